/*
 * Builds the readDevice and report POST requests, sends them, and turns each JSON answer into a
 * HandlerResult carrying the scan model or an error. For a report, the photo views are read into
 * images on the calling thread. A pool thread writes them as PNG files to the cache folder, then
 * the main thread attaches the files and sends the request, or fails the whole report if any write
 * fails. photoFileFields does the same writing synchronously and returns field-to-path pairs
 * instead.
 */
#include "patrol/VornScanTwoDimensionCodeHandler.h"

#include "core/LoginRecord.h"
#include "core/StatusAnswer.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/AppFolders.h"
#include "device/Log.h"
#include "ui/VornTapImageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>

#include <memory>

namespace {
void send(const ZepHttpRequest &request, HandlerCallback<VornScanTwoDimensionCodeModel> callback)
{
    request.startAsynchronousWithFinished(
        [callback](const std::optional<QJsonObject> &answer) {
            // Every answer, including a missing one, goes through resultFor. The failure handler
            // reports a generic request failure.
            callback(VornScanTwoDimensionCodeHandler::resultFor(answer));
        },
        [callback] { callback(HandlerError::requestFailed()); });
}
}

HandlerResult<VornScanTwoDimensionCodeModel>
VornScanTwoDimensionCodeHandler::resultFor(const std::optional<QJsonObject> &answer)
{
    // A missing answer counts as a request failure.
    if (!answer)
        return HandlerError::requestFailed();
    if (!StatusAnswer(*answer).isSuccess()) {
        // The server's message is shortened to kMaxMessageLength characters.
        const QString msg = StatusAnswer(*answer).msg().left(kMaxMessageLength);
        // A blank message, for example "   ", falls back to the generic request failure.
        return msg.trimmed().isEmpty() ? HandlerError::requestFailed() : HandlerError{msg};
    }
    // On success the whole answer is parsed as the model.
    return RequestHandler::resultFor<VornScanTwoDimensionCodeModel>(
        answer, RequestHandler::wholeAnswer<VornScanTwoDimensionCodeModel>(), RequestHandler::Refusal::ServerMessage);
}

void VornScanTwoDimensionCodeHandler::getReadDeviceData(const QString &planId, const QString &lineId,
                                                        const QString &pointId, const QString &labelId,
                                                        const QString &date, const QString &type,
                                                        HandlerCallback<VornScanTwoDimensionCodeModel> callback)
{
    ZepHttpRequest request(setHOST(QStringLiteral("index.php/Home/Guardtour/readDevice")));
    // mid comes from the login record, not from the caller.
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
    // Encoding three photos takes longer than a frame: a worker writes them,
    // the request leaves from the UI thread once they are on disk.
    const QList<Photo> photos = photosOf(photoArray);
    // The folder is the cache location, found from the path for index 0.
    const QString folder = QFileInfo(cacheFilePath(0)).absolutePath();
    QThreadPool::globalInstance()->start([request, photos, folder, callback = std::move(callback)]() mutable {
        // The sizes list is shared between the worker and the queued main-thread step.
        auto sizes = std::make_shared<QList<qint64>>();
        for (const Photo &photo : photos)
            sizes->append(writePhoto(folder, photo));
        // Queued to the application object, so attaching the files and sending run on the main
        // thread after the writes finish.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [request, photos, sizes, callback = std::move(callback)]() mutable {
                bool allWritten = true;
                // Every photo is checked, so each failed write is logged before the report is
                // failed.
                for (qsizetype i = 0; i < photos.size(); ++i) {
                    const QString path = cacheFilePath(photos.at(i).index);
                    if (sizes->at(i) < 0) {
                        Log::line(QStringLiteral("无法写入图片：%1").arg(path));
                        allWritten = false;
                        continue;
                    }
                    // The size is logged in whole KiB: 150000 bytes logs as 146.
                    Log::line(QStringLiteral("图片大小：%1").arg(sizes->at(i) / 1024));
                    // Field numbers come from each photo's place in photoArray. Entries that are
                    // not image views leave gaps: [image, other, image] gives img1 and img3.
                    request.setFile(path, QStringLiteral("img%1").arg(photos.at(i).index + 1));
                }
                if (!allWritten) {
                    // One failed write fails the whole report, and no request is sent.
                    callback(HandlerError{kPhotoNotSaved});
                    return;
                }
                send(request, std::move(callback));
            },
            Qt::QueuedConnection);
    });
}

QString VornScanTwoDimensionCodeHandler::cacheFilePath(int index)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The same index always maps to the same file, so each report overwrites the files of the one
    // before.
    return QDir(dir).filePath(QStringLiteral("IDImageCache_%1.png").arg(index));
}

QList<VornScanTwoDimensionCodeHandler::Photo>
VornScanTwoDimensionCodeHandler::photosOf(const QList<QObject *> &photoArray)
{
    QList<Photo> photos;
    for (int i = 0; i < photoArray.size(); ++i) {
        // Only VornTapImageView entries become photos, each keeping its index in the full list.
        if (auto *view = qobject_cast<VornTapImageView *>(photoArray.at(i)))
            photos.append(Photo{i, view->image().toImage()});
    }
    return photos;
}

qint64 VornScanTwoDimensionCodeHandler::writePhoto(const QString &folder, const Photo &photo)
{
    // The file name matches cacheFilePath's, so the written file is the one later attached from
    // that path. A negative return is treated by both callers as a failed write.
    return AppFolders::writePrivatePng(QDir(folder).filePath(QStringLiteral("IDImageCache_%1.png").arg(photo.index)),
                                       photo.image);
}

QMap<QString, QString> VornScanTwoDimensionCodeHandler::photoFileFields(const QList<QObject *> &photoArray)
{
    QMap<QString, QString> fields;
    const QString folder = QFileInfo(cacheFilePath(0)).absolutePath();
    for (const Photo &photo : photosOf(photoArray)) {
        const QString path = cacheFilePath(photo.index);
        const qint64 size = writePhoto(folder, photo);
        // Unlike reportDeviceData, a failed write here only leaves that photo's field out.
        if (size < 0) {
            Log::line(QStringLiteral("无法写入图片：%1").arg(path));
            continue;
        }
        Log::line(QStringLiteral("图片大小：%1").arg(size / 1024));
        fields.insert(QStringLiteral("img%1").arg(photo.index + 1), path);
    }
    return fields;
}
