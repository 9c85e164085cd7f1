/*
 * Sends a request on behalf of a screen, with an optional progress overlay and an optional
 * per-form lock. The lock is a named child QObject on the screen, so a second send of the same
 * form while the first is pending is dropped. It is removed on success or failure, and goes away
 * with the screen. Both answer paths release the lock and the overlay, and call the screen's
 * callbacks, only while the screen still exists.
 */
#include "ui/ScreenRequest.h"

#include "core/StatusAnswer.h"
#include "device/AlertService.h"
#include "device/Log.h"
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

namespace {
QString formMark(const QString &form)
{
    // The prefix keeps these lock objects apart from the screen's other named children.
    return QStringLiteral("quorvel-form:") + form;
}
}

bool ScreenRequest::claimForm(QWidget *screen, const QString &form)
{
    // Without a screen or a form name, there is no lock and every send goes ahead.
    if (!screen || form.isEmpty())
        return true;
    // Only direct children are searched, matching where claimForm puts the mark.
    if (screen->findChild<QObject *>(formMark(form), Qt::FindDirectChildrenOnly)) {
        Log::line(QStringLiteral("send: %1 waits for its answer").arg(form));
        return false;
    }
    // Parented to the screen, so the mark is destroyed along with it.
    auto *mark = new QObject(screen);
    mark->setObjectName(formMark(form));
    return true;
}

void ScreenRequest::releaseForm(QWidget *screen, const QString &form)
{
    if (!screen || form.isEmpty())
        return;
    // Deleting null is a no-op, so releasing a form that holds no mark does nothing.
    delete screen->findChild<QObject *>(formMark(form), Qt::FindDirectChildrenOnly);
}

void ScreenRequest::send(QWidget *screen, const ZepHttpRequest &request, ZepHttpRequest::Finished finished,
                         ZepHttpRequest::Failed failed, Options options)
{
    // Read before options.always is moved into the lambda.
    const bool overlay = options.overlay;
    const QString form = options.form;
    // A duplicate send returns without calling any callback.
    if (!claimForm(screen, form))
        return;
    if (overlay)
        showOverlay(screen, true);
    QPointer<QWidget> guard(screen);
    request.startAsynchronousWithFinished(
        [guard, overlay, form, always = std::move(options.always),
         finished = std::move(finished)](const std::optional<QJsonObject> &answer) {
            // always runs even after the screen is gone, and only on the answer path, never on
            // failure.
            if (always)
                always(answer);
            if (!guard)
                return;
            // The lock is released before finished runs, so finished may send the same form again.
            releaseForm(guard, form);
            if (overlay)
                showOverlay(guard, false);
            if (finished)
                finished(answer);
        },
        [guard, overlay, form, failed = std::move(failed)] {
            if (!guard)
                return;
            releaseForm(guard, form);
            if (overlay)
                showOverlay(guard, false);
            if (failed)
                failed();
        });
}

void ScreenRequest::alertRefusal(const std::optional<QJsonObject> &answer, const QString &fallback)
{
    // With no answer, or an empty message in it, the fallback text is shown.
    QString text = answer ? StatusAnswer(*answer).msg() : QString();
    if (text.isEmpty())
        text = fallback;
    AlertService::instance().showMessage(text);
}
