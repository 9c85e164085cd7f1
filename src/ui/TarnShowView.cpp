/*
 * Shows a toast that removes itself. The constructor schedules hiding, detaching and deletion
 * kLifetimeMs after creation. showView sets the text and centres a 250 × 60 box on the display
 * through ViewPlacement. The pointer it returns must not be used after that time.
 */
#include "ui/TarnShowView.h"
#include "ui/FrameQuick.h"

#include "ui/ViewPlacement.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

TarnShowView::TarnShowView(QWidget *parent) : QWidget(parent)
{
    m_label = ViewPlacement::plainLabel(this, VornFontHelper::systemFont(16), Qt::white, Qt::AlignCenter, 2);
    FrameQuick::setFrame(m_label, QRectF(10, 0, 230, 60));
    // The widget is detached from its parent before deleteLater, so it no longer shows in or
    // belongs to the screen it was placed on.
    Ticker::after(this, kLifetimeMs, [this] {
        hide();
        setParent(nullptr);
        deleteLater();
    });
}

TarnShowView *TarnShowView::showView(QWidget *parent, const QString &title)
{
    auto *toast = new TarnShowView;
    toast->m_label->setText(title);
    // Centred on the display. On a 375 × 667 display the box starts at (62.5, 303.5).
    const QRectF box((DisplaySize::width() - 250) / 2, (DisplaySize::height() - 60) / 2, 250, 60);
    ViewPlacement::place(parent, toast, box);
    return toast;
}

void TarnShowView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    // Black at 70 % opacity (alpha 178) with 5-point rounded corners.
    p.fillPath(path, QColor(0, 0, 0, int(0.7 * 255)));
}
