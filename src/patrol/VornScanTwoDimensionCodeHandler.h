#pragma once

#include "core/RequestHandler.h"
#include "patrol/VornScanTwoDimensionCodeModel.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// The check-in requests: readDevice (a scanned label for a point of a task)
// and report (the outcome with its photos). A refusal gives the server's
// "msg"; a refusal without one, or an answer that is no JSON object, gives
// "请求失败，请稍后重试" like a failed request, so that no alert is empty.
class VornScanTwoDimensionCodeHandler
{
public:
    VornScanTwoDimensionCodeHandler() = delete;

    // A server "msg" longer than this is cut before it becomes an alert.
    static constexpr int kMaxMessageLength = 200;

    static void getReadDeviceData(const QString &planId, const QString &lineId, const QString &pointId,
                                  const QString &labelId, const QString &date, const QString &type,
                                  HandlerCallback<VornScanTwoDimensionCodeModel> callback);

    // photoArray: the screen's photo views; elements that are not picture
    // views are skipped (their number still counts). The photos are encoded
    // and written off the UI thread; a photo that cannot be written stops the
    // report before anything is sent, with kPhotoNotSaved.
    static void reportDeviceData(const QString &planId, const QString &pointId, const QString &lineId,
                                 const QString &date, const QString &type, const QString &status,
                                 const QString &content, const QList<QObject *> &photoArray, const QString &lng,
                                 const QString &lat, const QString &flag,
                                 HandlerCallback<VornScanTwoDimensionCodeModel> callback);

    // What an answer of either request gives its caller.
    static HandlerResult<VornScanTwoDimensionCodeModel> resultFor(const std::optional<QJsonObject> &answer);

    static inline const QString kPhotoNotSaved = QStringLiteral("相片保存失败，请重新上传");

    // Writes each picture view's PNG to "IDImageCache_<i>.png" in the caches
    // folder (private) and returns file field -> path: "img<i+1>" for
    // position i. A photo that cannot be written is left out, never sent empty.
    static QMap<QString, QString> photoFileFields(const QList<QObject *> &photoArray);
    static QString cacheFilePath(int index);

    // One photo of a report: its position in the list and its picture.
    struct Photo
    {
        int index;
        QImage image;
    };
    static QList<Photo> photosOf(const QList<QObject *> &photoArray);
    // Encodes and writes one photo (any thread); its size in bytes, or -1.
    static qint64 writePhoto(const QString &folder, const Photo &photo);
};
