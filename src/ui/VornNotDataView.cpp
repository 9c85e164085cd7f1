/*
 * Builds the empty-state overlay and lays its parts out in a column centred in its frame: picture,
 * title, reason and button. Each part is tagged so that viewWithTag can find it. The static
 * showView creates an overlay, fills it through refreshTS, stores the click callback and places it
 * in the parent. hideView removes overlays that are direct children of a widget, and showWhenEmpty
 * calls hideView first and then adds one overlay while the list is empty. A button click goes to
 * btnClick.
 */
#include "ui/VornNotDataView.h"
#include "ui/FrameQuick.h"

#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/ViewPlacement.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The same red as VornColorHelper::colorForSelect, defined here on its own.
const QColor kRed(255, 90, 95);
}

VornNotDataView::VornNotDataView(const QRectF &frame, QWidget *parent) : PromptOverlay(parent)
{
    FrameQuick::setFrame(this, frame);
    const double s = designScale();
    const double w = frame.width(), h = frame.height(), W = DisplaySize::width();
    m_picture = new ImageView(Resources::image("Prompt"), this);
    m_picture->setTag(120);
    m_picture->setContentMode(ImageView::ScaleToFill);
    // The 127 x 72 picture is centred horizontally and sits 40 scaled units above the vertical
    // centre.
    const QRectF pic((w - 127 * s) / 2, (h - 72 * s) / 2 - 40 * s, 127 * s, 72 * s);
    FrameQuick::setFrame(m_picture, pic);

    m_title = ViewPlacement::plainLabel(this, VornFontHelper::fontFor32(), kRed, Qt::AlignCenter);
    m_title->setProperty("tag", 121);
    // The title and reason start at x 0 and span the display width W, not the overlay width w.
    const QRectF title(0, pic.bottom() + 10, W, 25);
    FrameQuick::setFrame(m_title, title);

    // The reason may wrap onto two lines.
    m_reason = ViewPlacement::plainLabel(this, VornFontHelper::systemFont(17), kRed, Qt::AlignCenter, 2);
    m_reason->setProperty("tag", 122);
    const QRectF reason(0, title.bottom(), W, 25);
    FrameQuick::setFrame(m_reason, reason);

    m_button = new PlainButton(this);
    m_button->setTag(123);
    m_button->setBackgroundColor(kRed);
    m_button->setCornerRadius(5);
    m_button->setTitleColor(Qt::white);
    m_button->setFont(VornFontHelper::systemFont(18));
    FrameQuick::setFrame(m_button, QRectF((w - 130) / 2, reason.bottom() + 30, 130, 44));
    connect(m_button, &PlainButton::clicked, this, [this] { btnClick(m_button); });
}

VornNotDataView *VornNotDataView::showView(QWidget *parent, const QRectF &frame, const QString &ts,
                                           const QString &becauser, const QString &sure, bool close, ClickBlock click)
{
    // The overlay is created without a parent; place adds it to the parent.
    auto *v = new VornNotDataView(frame);
    v->refreshTS(ts, becauser, sure, close);
    v->finishBlock = std::move(click);
    ViewPlacement::place(parent, v, frame);
    return v;
}

VornNotDataView *VornNotDataView::showView(QWidget *parent, const QRectF &frame, const QString &imageName,
                                           const QString &ts, const QString &becauser, const QString &sure, bool close,
                                           ClickBlock click)
{
    auto *v = new VornNotDataView(frame);
    v->refreshTS(ts, imageName, becauser, sure, close);
    v->finishBlock = std::move(click);
    ViewPlacement::place(parent, v, frame);
    return v;
}

void VornNotDataView::showWhenEmpty(QWidget *parent, bool empty, const QRectF &frame, const QString &imageName,
                                    const QString &title)
{
    hideView(parent);
    // An empty button text and close = false give a picture and title with no button, and the
    // click callback does nothing.
    if (empty)
        showView(parent, frame, imageName, title, QString(), QString(), false, [](PlainButton *) {});
}

bool VornNotDataView::isShown(const QWidget *parent)
{
    // Only overlays that are direct children count.
    return parent && !parent->findChildren<VornNotDataView *>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

void VornNotDataView::hideView(QWidget *view)
{
    if (!view)
        return;
    // A ScrollView gets scrolling turned back on, even when it holds no overlay.
    if (auto *sv = qobject_cast<ScrollView *>(view))
        sv->setScrollEnabled(true);
    const auto overlays = view->findChildren<VornNotDataView *>(QString(), Qt::FindDirectChildrenOnly);
    for (VornNotDataView *o : overlays) {
        o->hide();
        // Detaching at once means isShown and findChildren stop seeing the overlay before the
        // deferred delete.
        o->setParent(nullptr);
        o->deleteLater();
    }
}

void VornNotDataView::refreshTS(const QString &ts, const QString &becauser, const QString &sure, bool flag)
{
    // flag true hides the picture.
    m_picture->setVisible(!flag);
    if (!ts.isEmpty()) {
        m_title->setText(ts);
        m_title->show();
        if (!becauser.isEmpty()) {
            // The title is light grey when a reason follows and dark grey when it stands alone;
            // either way this replaces the constructor's red.
            ViewPlacement::setLabelColor(m_title, QColor(213, 213, 213));
            m_reason->setText(becauser);
            m_reason->show();
        } else {
            ViewPlacement::setLabelColor(m_title, QColor(64, 64, 64));
            m_reason->hide();
        }
    } else {
        // With no title, the reason is shown only when it has text.
        m_title->hide();
        m_reason->setText(becauser);
        m_reason->setVisible(!becauser.isEmpty());
    }
    if (!sure.isEmpty()) {
        m_button->setTitle(sure);
        m_button->show();
    } else {
        m_button->hide();
    }
}

void VornNotDataView::refreshTS(const QString &ts, const QString &imageName, const QString &becauser,
                                const QString &sure, bool flag)
{
    m_picture->setImage(Resources::image(imageName));
    const QRectF f = FrameQuick::frame(this);
    // An empty stored frame falls back to the widget's own size.
    const double w = f.isEmpty() ? width() : f.width(), h = f.isEmpty() ? height() : f.height();
    // Centres a 100 x 100 picture over a column 100 + 64 + 50 = 214 high; h = 600 gives y = 193.
    // The title and reason keep the constructor's positions.
    FrameQuick::setFrame(m_picture, QRectF((w - 100) / 2, (h - 100 - 64 - 50) / 2, 100, 100));
    refreshTS(ts, becauser, sure, flag);
}

QWidget *VornNotDataView::viewWithTag(int tag) const
{
    // The tags match those set in the constructor; any other tag gives null.
    switch (tag) {
    case 120:
        return m_picture;
    case 121:
        return m_title;
    case 122:
        return m_reason;
    case 123:
        return m_button;
    default:
        return nullptr;
    }
}
