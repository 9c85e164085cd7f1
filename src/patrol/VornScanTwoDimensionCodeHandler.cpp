#include "patrol/VornScanTwoDimensionCodeHandler.h"

#include "core/LoginRecord.h"
#include "core/StatusAnswer.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/Log.h"
#include "ui/VornTapImageView.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

namespace {
void send(const ZepHttpRequest &request, HandlerCallback<VornScanTwoDimensionCodeModel> callback)
{
    request.startAsynchronousWithFinished(
        [callback](const std::optional<QJsonObject> &answer) {
            callback(VornScanTwoDimensionCodeHandler::resultFor(answer));
        },
        [callback] { callback(HandlerError::requestFailed()); });
}
}

HandlerResult<VornScanTwoDimensionCodeModel>
VornScanTwoDimensionCodeHandler::resultFor(const std::optional<QJsonObject> &answer)
{
    if (!answer)
        return HandlerError::requestFailed();
    if (!StatusAnswer(*answer).isSuccess()) {
        const QString msg = StatusAnswer(*answer).msg().left(kMaxMessageLength);
        return msg.trimmed().isEmpty() ? HandlerError::requestFailed() : HandlerError{msg};
    }
    return RequestHandler::resultFor<VornScanTwoDimensionCodeModel>(
        answer, RequestHandler::wholeAnswer<VornScanTwoDimensionCodeModel>(), RequestHandler::Refusal::ServerMessage);
}

void VornScanTwoDimensionCodeHandler::getReadDeviceData(const QString &planId, const QString &lineId,
                                                        const QString &pointId, const QString &labelId,
                                                        const QString &date, const QString &type,
                                                        HandlerCallback<VornScanTwoDimensionCodeModel> callback)
{
    ZepHttpRequest request(setHOST(QStringLiteral("index.php/Home/Guardtour/readDevice")));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(planId, QStringLiteral("plan_id"));
    request.setPostValue(lineId, QStringLiteral("line_id"));
    request.setPostValue(pointId, QStringLiteral("point_id"));
    request.setPostValue(labelId, QStringLiteral("label_id"));
    request.setPostValue(date, QStringLiteral("date"));
    request.setPostValue(type, QStringLiteral("type"));
    request.setPostValue(QStringLiteral("ios"), QStringLiteral("phonetype"));
    request.setPostValue(QStringLiteral("2"), QStringLiteral("flag"));
    send(request, std::move(callback));
}

void VornScanTwoDimensionCodeHandler::reportDeviceData(const QString &planId, const QString &pointId,
                                                       const QString &lineId, const QString &date, const QString &type,
                                                       const QString &status, const QString &content,
                                                       const QList<QObject *> &photoArray, const QString &lng,
                                                       const QString &lat, const QString &flag,
                                                       HandlerCallback<VornScanTwoDimensionCodeModel> callback)
{
    ZepHttpRequest request(setHOST(QStringLiteral("index.php/Home/Guardtour/report")));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(planId, QStringLiteral("plan_id"));
    request.setPostValue(pointId, QStringLiteral("point_id"));
    request.setPostValue(lineId, QStringLiteral("line_id"));
    request.setPostValue(date, QStringLiteral("date"));
    request.setPostValue(type, QStringLiteral("type"));
    request.setPostValue(QStringLiteral("ios"), QStringLiteral("phonetype"));
    request.setPostValue(status, QStringLiteral("status"));
    request.setPostValue(content, QStringLiteral("content"));
    request.setPostValue(lng, QStringLiteral("lng"));
    request.setPostValue(lat, QStringLiteral("lat"));
    request.setPostValue(flag, QStringLiteral("flag"));
    const QMap<QString, QString> files = photoFileFields(photoArray);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        request.setFile(it.value(), it.key());
    send(request, std::move(callback));
}

QString VornScanTwoDimensionCodeHandler::cacheFilePath(int index)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QDir(dir).filePath(QStringLiteral("IDImageCache_%1.png").arg(index));
}

QMap<QString, QString> VornScanTwoDimensionCodeHandler::photoFileFields(const QList<QObject *> &photoArray)
{
    QMap<QString, QString> fields;
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    for (int i = 0; i < photoArray.size(); ++i) {
        auto *view = qobject_cast<VornTapImageView *>(photoArray.at(i));
        if (!view)
            continue;
        const QString path = cacheFilePath(i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            Log::line(QStringLiteral("无法写入图片：%1").arg(path));
            continue;
        }
        view->image().toImage().save(&file, "PNG");
        const qint64 size = file.size();
        file.close();
        Log::line(QStringLiteral("图片大小：%1").arg(size / 1024));
        fields.insert(QStringLiteral("img%1").arg(i + 1), path);
    }
    return fields;
}
