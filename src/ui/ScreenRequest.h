#pragma once

#include "core/RequestHandler.h"
#include "core/ZepHttpRequest.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// How a screen sends a request: the progress overlay over the screen while it
// runs, hidden when the answer comes, and the screen's callbacks run only
// while the screen still lives. Work that must happen whatever became of the
// screen (keeping a stored value in step with the server) goes in `always`,
// which runs first.
//
//   ScreenRequest::send(this, request, [this](const std::optional<QJsonObject> &answer) { ... });
//   ScreenRequest::handle<QList<Model>>(this,
//       [&](auto done) { SomeHandler::load(page, done); },
//       [this](const HandlerResult<QList<Model>> &result) { ... });
namespace ScreenRequest {

struct Options
{
    bool overlay = true;
    // Runs for every answer (not for a failure), before the screen's callback
    // and even when the screen is gone.
    std::function<void(const std::optional<QJsonObject> &answer)> always;
    // A form's name: while a send of this form from this screen waits for its
    // answer, another one is dropped, so a double click or a second Enter
    // sends once.
    QString form;

    static Options forForm(const QString &name)
    {
        Options options;
        options.form = name;
        return options;
    }
};

// Shows the overlay and takes it down again; nothing when there is no screen.
void showOverlay(QWidget *screen, bool shown);

void send(QWidget *screen, const ZepHttpRequest &request, ZepHttpRequest::Finished finished,
          ZepHttpRequest::Failed failed = {}, Options options = {});

// A request class's call for a screen: `start` sends it with the callback it
// is given; `done` gets the result only while the screen lives.
template <class T>
void handle(QWidget *screen, const std::function<void(HandlerCallback<T>)> &start,
            std::function<void(const HandlerResult<T> &)> done, bool overlay = true)
{
    if (overlay)
        showOverlay(screen, true);
    QPointer<QWidget> guard(screen);
    start([guard, overlay, done = std::move(done)](const HandlerResult<T> &result) {
        if (!guard)
            return;
        if (overlay)
            showOverlay(guard, false);
        if (done)
            done(result);
    });
}

// Marks `form` of `screen` as waiting for its answer; false (and a log line)
// when it already waits. `releaseForm` ends the wait.
bool claimForm(QWidget *screen, const QString &form);
void releaseForm(QWidget *screen, const QString &form);

// The same for a form's send through a request class.
template <class T>
void handle(QWidget *screen, const std::function<void(HandlerCallback<T>)> &start,
            std::function<void(const HandlerResult<T> &)> done, const Options &options)
{
    if (!options.form.isEmpty() && !claimForm(screen, options.form))
        return;
    handle<T>(
        screen, start,
        [screen = QPointer<QWidget>(screen), form = options.form, done = std::move(done)](const HandlerResult<T> &r) {
            releaseForm(screen, form);
            if (done)
                done(r);
        },
        options.overlay);
}

// The alert for a refused answer: the server's "msg", or the fallback when
// there is none (or no answer at all).
void alertRefusal(const std::optional<QJsonObject> &answer, const QString &fallback = QString());

}
