#include "ui/ScreenRequest.h"

#include "core/StatusAnswer.h"
#include "device/AlertService.h"
#include "viewkit/ProgressOverlay.h"

void ScreenRequest::showOverlay(QWidget *screen, bool shown)
{
    if (!screen)
        return;
    if (shown)
        ProgressOverlay::show(screen);
    else
        ProgressOverlay::hide(screen);
}

void ScreenRequest::send(QWidget *screen, const ZepHttpRequest &request, ZepHttpRequest::Finished finished,
                         ZepHttpRequest::Failed failed, Options options)
{
    const bool overlay = options.overlay;
    if (overlay)
        showOverlay(screen, true);
    QPointer<QWidget> guard(screen);
    request.startAsynchronousWithFinished(
        [guard, overlay, always = std::move(options.always),
         finished = std::move(finished)](const std::optional<QJsonObject> &answer) {
            if (always)
                always(answer);
            if (!guard)
                return;
            if (overlay)
                showOverlay(guard, false);
            if (finished)
                finished(answer);
        },
        [guard, overlay, failed = std::move(failed)] {
            if (!guard)
                return;
            if (overlay)
                showOverlay(guard, false);
            if (failed)
                failed();
        });
}

void ScreenRequest::alertRefusal(const std::optional<QJsonObject> &answer, const QString &fallback)
{
    QString text = answer ? StatusAnswer(*answer).msg() : QString();
    if (text.isEmpty())
        text = fallback;
    AlertService::instance().showMessage(text);
}
