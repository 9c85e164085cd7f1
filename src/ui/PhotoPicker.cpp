/*
 * Chooses what answers a pick: a test provider when one is set, otherwise a camera screen, or an
 * album inside a navigation controller. The real screens are presented from the nearest view
 * controller at or above presenter. Every path receives deliver, which wraps picked so it does
 * nothing once presenter has been destroyed.
 */
#include "ui/PhotoPicker.h"

#include "ui/PhotoAlbumViewController.h"
#include "ui/PhotoCameraViewController.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ViewController.h"

#include <QPointer>

namespace {
ViewController *screenOf(QWidget *w)
{
    // The walk starts at the widget itself, so a presenter that is a view controller is returned
    // as it is.
    for (; w; w = w->parentWidget()) {
        if (auto *vc = qobject_cast<ViewController *>(w))
            return vc;
    }
    return nullptr;
}

PhotoPicker::Provider &provider()
{
    // A function-local static that stays empty until a test sets it, so by default the real
    // screens are used.
    static PhotoPicker::Provider p;
    return p;
}
}

void PhotoPicker::pick(PhotoSource::Kind kind, QWidget *presenter, std::function<void(const QImage &)> picked)
{
    QPointer<QWidget> guard(presenter);
    auto deliver = [guard, picked](const QImage &img) {
        if (guard && picked)
            picked(img);
    };
    if (provider()) {
        provider()(kind, presenter, deliver);
        return;
    }
    ViewController *screen = screenOf(presenter);
    // With no view controller above presenter, nothing is shown and picked never runs.
    if (!screen)
        return;
    ViewController *picker = nullptr;
    if (kind == PhotoSource::Camera)
        picker = new PhotoCameraViewController(deliver);
    else
        picker = new NavigationController(new PhotoAlbumViewController(deliver));
    screen->presentViewController(picker, true);
}

void PhotoPicker::setProviderForTesting(Provider p)
{
    // Setting an empty Provider brings back the real picker screens.
    provider() = std::move(p);
}
