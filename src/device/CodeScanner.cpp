#include "device/CodeScanner.h"

#include "device/CameraSink.h"
#include "device/CameraSource.h"
#include "device/Log.h"
#include "device/Ticker.h"
#include "device/ZbarDecoder.h"

#include <QMutex>
#include <QThreadPool>

#include <optional>

namespace {

// What a decode job shares with its scanner. The job holds it alive, so a
// scanner destroyed mid-decode leaves the job a decoder to finish with and
// no one to tell.
struct DecodeShared
{
    DecodeShared(CodeScanner *scanner, ZbarDecoder::Symbols symbols) : receiver(scanner), decoder(symbols) {}

    QMutex mutex;
    CodeScanner *receiver = nullptr; // under mutex; cleared by the scanner's destructor
    ZbarDecoder decoder;             // used by the one job in flight
};

}

class CodeScanner::Private
{
public:
    Private(CodeScanner *owner, ZbarDecoder::Symbols symbols)
        : q(owner),
          source(new CameraSource(owner)),
          shared(std::make_shared<DecodeShared>(owner, symbols))
    {}

    void onFrame(const CameraFrame &frame);
    void onDecoded(quint64 generation, const std::optional<QString> &text);

    CodeScanner *q;
    CameraSource *source;
    std::shared_ptr<DecodeShared> shared;

    bool running = false;
    bool paused = false;   // a symbol was reported; waiting for resume()
    bool inFlight = false; // a frame is being decoded or its result is on its way
    // Results of frames taken before the last start or stop are dropped.
    quint64 generation = 0;
    bool toldOversize = false;
    // The last report, and since when (Ticker ms) scanning has not seen it; -1 while it is in sight.
    std::optional<QString> lastText;
    qint64 outOfSightSince = -1;
};

void CodeScanner::Private::onFrame(const CameraFrame &frame)
{
    if (!frame.isValid() || !running || paused || inFlight)
        return;
    if (frame.width() > ZbarDecoder::kMaxFrameSide || frame.height() > ZbarDecoder::kMaxFrameSide) {
        if (!toldOversize)
            Log::line(QStringLiteral("code scanner: %1x%2 frames are larger than %3 on a side; not read")
                          .arg(frame.width())
                          .arg(frame.height())
                          .arg(ZbarDecoder::kMaxFrameSide));
        toldOversize = true;
        return;
    }
    inFlight = true;
    const quint64 taken = generation;
    QThreadPool::globalInstance()->start([shared = shared, frame, taken] {
        const GreyImage grey = frame.grey();
        const std::optional<QString> text = shared->decoder.decode(grey);
        const QMutexLocker lock(&shared->mutex);
        if (!shared->receiver)
            return;
        // Queued to the scanner: if it is destroyed first, Qt drops the call.
        CodeScanner *scanner = shared->receiver;
        QMetaObject::invokeMethod(
            scanner, [scanner, taken, text] { scanner->d->onDecoded(taken, text); }, Qt::QueuedConnection);
    });
}

void CodeScanner::Private::onDecoded(quint64 taken, const std::optional<QString> &text)
{
    inFlight = false;
    if (taken != generation || !running || paused)
        return;
    const qint64 now = Ticker::now();
    if (lastText && text != lastText) {
        if (outOfSightSince < 0)
            outOfSightSince = now;
    }
    if (!text)
        return;
    if (text == lastText) {
        const bool longGone = outOfSightSince >= 0 && now - outOfSightSince >= kRepeatPauseMs;
        outOfSightSince = -1;
        if (!longGone)
            return;
    }
    lastText = text;
    outOfSightSince = -1;
    paused = true;
    emit q->codeFound(*text);
}

CodeScanner::CodeScanner(QObject *parent, ZbarDecoder::Symbols symbols)
    : QObject(parent),
      d(std::make_unique<Private>(this, symbols))
{
    connect(d->source->sink(), &CameraSink::frameChanged, this,
            [this](const CameraFrame &frame) { d->onFrame(frame); });
    connect(d->source, &CameraSource::failed, this, [this](const QString &reason) {
        d->running = false;
        ++d->generation;
        emit cameraFailed(reason);
    });
}

CodeScanner::~CodeScanner()
{
    const QMutexLocker lock(&d->shared->mutex);
    d->shared->receiver = nullptr;
}

bool CodeScanner::start()
{
    if (d->running)
        return true;
    ++d->generation;
    d->paused = false;
    d->running = true;
    // Out of sight counts only what scanning saw.
    d->outOfSightSince = -1;
    return d->source->start();
}

void CodeScanner::stop()
{
    if (!d->running)
        return;
    d->source->stop();
    d->running = false;
    d->outOfSightSince = -1;
    ++d->generation;
}

void CodeScanner::resume()
{
    d->paused = false;
}

bool CodeScanner::isRunning() const
{
    return d->running;
}

QString CodeScanner::lastReported() const
{
    return d->lastText.value_or(QString());
}

CameraSink *CodeScanner::sink() const
{
    return d->source->sink();
}

CameraSource *CodeScanner::source() const
{
    return d->source;
}
