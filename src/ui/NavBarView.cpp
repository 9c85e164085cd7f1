/*
 * Builds the standard top bar with fixed positions: the buttons and title sit 15 points down and
 * are 44 design points high, and a half-point line lies at y 63.5. addTo() creates the bar on a
 * screen, sets its title and wires the back button either to a given callback or to popping the
 * screen.
 */
#include "ui/NavBarView.h"

#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

NavBarView::NavBarView(QWidget *parent) : QWidget(parent)
{
    const double w = DisplaySize::width();
    const double s = designScale();
    // The bar height stays 64 unscaled, and so do the x 10 and y 15 offsets; only the parts' sizes
    // use the design scale.
    FrameQuick::setFrame(this, QRectF(0, 0, w, 64));

    m_btnLeft = new PlainButton(this);
    FrameQuick::setFrame(m_btnLeft, QRectF(10, 15, 45 * s, 44 * s));
    m_btnLeft->setImage(Resources::image(QStringLiteral("All03.png")), PlainButton::Normal);
    m_btnLeft->setImage(Resources::image(QStringLiteral("All01.png")), PlainButton::Highlighted);

    m_line = new FilledView(VornColorHelper::colorForLine(), this);
    m_line->setObjectName(QStringLiteral("navBarLine"));
    // A 0.5-point hairline on the bar's last half point; FrameQuick keeps at least one pixel of
    // it.
    FrameQuick::setFrame(m_line, QRectF(0, 63.5, w, 0.5));

    m_btnRight = new PlainButton(this);
    FrameQuick::setFrame(m_btnRight, QRectF(w - 55 * s, 15, 45 * s, 44 * s));

    m_labelTitle = new QLabel(this);
    // Centred: it is 200*s wide and starts at (w - 200*s)/2, so w 375 with s 1 gives x 87.5.
    FrameQuick::setFrame(m_labelTitle, QRectF((w - 200 * s) / 2, 15, 200 * s, 44 * s));
    // Titles may come from the server: never read as markup.
    m_labelTitle->setTextFormat(Qt::PlainText);
    m_labelTitle->setAlignment(Qt::AlignCenter);
    m_labelTitle->setFont(VornFontHelper::fontFor36());
    QPalette titlePalette = m_labelTitle->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::black);
    m_labelTitle->setPalette(titlePalette);
    m_labelTitle->setAttribute(Qt::WA_TranslucentBackground);
}

NavBarView::NavBarView(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    FrameQuick::setFrame(this, frame);
}

NavBarView *NavBarView::addTo(ViewController *screen, const QString &title, std::function<void()> back)
{
    auto *bar = new NavBarView(screen);
    bar->labelTitle()->setText(title);
    // With a callback, the back button calls only that callback; nothing here pops the screen.
    if (back) {
        QObject::connect(bar->btnLeft(), &PlainButton::clicked, screen, std::move(back));
        return bar;
    }
    // Without a navigation controller the back button does nothing. The connection's context is
    // the screen, so it ends with the screen.
    QObject::connect(bar->btnLeft(), &PlainButton::clicked, screen, [screen] {
        if (NavigationController *nav = screen->navigationController())
            nav->popViewControllerAnimated(true);
    });
    return bar;
}
