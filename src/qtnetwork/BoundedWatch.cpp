#include "qtnetwork/BoundedWatch.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

ModuleHost g_host;

struct Watch
{
    BoundedReply::Limits limits;
    std::function<void(QNetworkReply *, const BoundedReply::Result &)> done;
    // A declared length is reserved once and the body read into it, so that
    // it is never held twice; otherwise the pieces as they came (one growing
    // array could be copied at each step), joined at the end.
    QByteArray body;
    QByteArrayList pieces;
    qint64 received = 0;
    BoundedReply::Outcome stopped = BoundedReply::Outcome::Complete;
    QString reason;
    bool finished = false;
};

void stop(QNetworkReply *reply, Watch &w, BoundedReply::Outcome why, const QString &reason)
{
    if (w.stopped != BoundedReply::Outcome::Complete)
        return;
    w.stopped = why;
    w.reason = reason;
    reply->abort();
}

void drain(QNetworkReply *reply, Watch &w)
{
    if (w.stopped != BoundedReply::Outcome::Complete)
        return;
    const qint64 available = reply->bytesAvailable();
    if (available <= 0)
        return;
    if (available > w.limits.maxBytes - w.received) {
        stop(reply, w, BoundedReply::Outcome::TooLarge,
             QStringLiteral("answer larger than %1 bytes").arg(w.limits.maxBytes));
        return;
    }
    if (w.pieces.isEmpty() && w.body.capacity() >= w.received + available) {
        // Straight into the reserved array: no piece is made on the way, and
        // each page is touched once.
        const qsizetype at = w.body.size();
        w.body.resize(at + available);
        const qint64 read = reply->read(w.body.data() + at, available);
        w.body.resize(at + std::max<qint64>(read, 0));
        w.received = w.body.size();
    } else {
        w.pieces.append(reply->readAll());
        w.received += w.pieces.last().size();
    }
}

}

void BoundedReply::watch(QNetworkReply *reply, Limits limits, std::function<void(QNetworkReply *, const Result &)> done)
{
    auto w = std::make_shared<Watch>();
    w->limits = limits;
    w->done = std::move(done);
    reply->setReadBufferSize(kReadBufferBytes);

    // The size set on a reply that has not started yet never reaches Qt's
    // network thread, which then reads the body as fast as it comes, in
    // chunks of megabytes that the UI thread copies. Once the request is on
    // its way the network thread's side exists and takes it.
    QObject::connect(reply, &QNetworkReply::requestSent, reply,
                     [reply] { reply->setReadBufferSize(kReadBufferBytes); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, w] {
        // Qt's network thread may take the buffer size only once its own side
        // of the reply exists, which is certain by the time headers arrive.
        reply->setReadBufferSize(kReadBufferBytes);
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        bool ok = false;
        const qint64 length = declared.toLongLong(&ok);
        if (declared.isValid() && ok && length > w->limits.maxBytes)
            stop(reply, *w, Outcome::TooLarge,
                 QStringLiteral("declared answer of %1 bytes is larger than %2").arg(length).arg(w->limits.maxBytes));
        else if (declared.isValid() && ok && length > w->body.capacity())
            w->body.reserve(length);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, w] { drain(reply, *w); });
    if (limits.deadlineMs > 0) {
        auto expire = [reply, w] {
            if (!w->finished)
                stop(reply, *w, Outcome::DeadlinePassed,
                     QStringLiteral("no whole answer within %1 ms").arg(w->limits.deadlineMs));
        };
        if (g_host.after)
            g_host.after(reply, limits.deadlineMs, expire);
        else
            QTimer::singleShot(limits.deadlineMs, reply, expire);
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, w] {
        if (w->finished)
            return;
        w->finished = true;
        drain(reply, *w);
        Result result;
        result.outcome = w->stopped;
        result.reason = w->reason;
        if (w->stopped == Outcome::Complete) {
            if (reply->error() != QNetworkReply::NoError) {
                result.outcome = Outcome::Failed;
                result.reason = reply->errorString();
            } else if (w->pieces.isEmpty()) {
                result.body = std::move(w->body);
            } else {
                result.body = w->body + (w->pieces.size() == 1 ? w->pieces.first() : w->pieces.join());
            }
        }
        w->body = QByteArray();
        w->pieces.clear();
        reply->deleteLater();
        const auto done = std::move(w->done);
        if (done)
            done(reply, result);
    });
}

void BoundedReply::setHost(const ModuleHost &host)
{
    g_host = host;
}
