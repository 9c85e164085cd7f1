/*
 * Builds the about screen: a navigation bar over a scroll view holding the logo, a version line, a
 * white panel with the service phone number and a call button, and a slogan. Sizes scale with
 * designScale and the display's width and height. The call button routes through btnClick, which
 * dials the configured service number when the sender carries the call tag.
 */
#include "account/AboutViewController.h"

#include "device/Dialer.h"
#include "device/Resources.h"
#include "quorvel_config.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ViewPlacement.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"

#include <QCoreApplication>
#include <QLabel>

namespace {
enum Tag { kTagCall = 2 };
const QColor kGrey(152, 152, 152);
const QColor kDark(64, 64, 64);
}

AboutViewController::AboutViewController(QWidget *parent) : ViewController(parent) {}

QString AboutViewController::shortVersion()
{
    const QString v = QCoreApplication::applicationVersion();
    // An empty application version falls back to the build-time version from the config header.
    return v.isEmpty() ? QString::fromUtf8(QuorvelConfig::kVersion) : v;
}

void AboutViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double s = designScale();

    setBackgroundColor(QColor(248, 248, 248));

    auto *bar = NavBarView::addTo(this, QStringLiteral("关于我们"));

    auto *scroll = new ScrollView(this);
    const QRectF scrollFrame(0, FrameQuick::bottom(bar), w, h - 64);
    FrameQuick::setFrame(scroll, scrollFrame);
    // Content height is the frame's bottom edge plus 20, which is more than the frame's own
    // height, so the content is always taller than the visible area.
    scroll->setContentSize(QSizeF(w, scrollFrame.bottom() + 20));
    // The scroll view is added after the bar, so the bar is raised to stay drawn on top of it.
    bar->raise();

    // With s = 1 and w = 375, x = (375 − 83) / 2 = 146 and the 113-wide box reaches 259.
    const QRectF logoFrame((w - 83 * s) / 2, 35, 113 * s, 113 * s);
    auto *logo = new ImageView(Resources::image(QStringLiteral("Vorn_AboutUs")));
    logo->setContentMode(ImageView::AspectFit);
    scroll->addSubview(logo, logoFrame);

    // The 40-high version band begins 20 above the logo box's bottom edge.
    const QRectF versionFrame(0, logoFrame.bottom() - 20, w, 40);
    m_versionLabel = ViewPlacement::plainLabel(nullptr, VornFontHelper::fontFor32(), kGrey, Qt::AlignCenter);
    m_versionLabel->setText(QStringLiteral("Quorvel物业版V%1").arg(shortVersion()));
    scroll->addSubview(m_versionLabel, versionFrame);

    const double panelH = 90 * s;
    auto *panel = new FilledView(Qt::white);
    scroll->addSubview(panel, QRectF(0, versionFrame.bottom() + 50, w, panelH));

    QLabel *phoneTitle =
        ViewPlacement::plainLabel(panel, VornFontHelper::fontFor32(), kGrey, Qt::AlignLeft | Qt::AlignVCenter);
    const QRectF phoneTitleFrame(20, 10 * s, 80, 40);
    FrameQuick::setFrame(phoneTitle, phoneTitleFrame);
    phoneTitle->setText(QStringLiteral("客服电话："));
    QLabel *phone =
        ViewPlacement::plainLabel(panel, VornFontHelper::fontFor36(), kDark, Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(phone, QRectF(20, phoneTitleFrame.bottom(), 180, 40));
    phone->setText(QString::fromUtf8(QuorvelConfig::kServicePhone));

    m_callButton = new PlainButton(panel);
    m_callButton->setTag(kTagCall);
    // The 42-point button sits 10 from the right edge and is centred vertically in the panel: with
    // s = 1, panelH = 90 and y = 24.
    FrameQuick::setFrame(m_callButton, QRectF(w - 52, (panelH - 42) / 2, 42, 42));
    m_callButton->setImage(Resources::image(QStringLiteral("Vorn_AboutUs_Call")));
    // btnClick receives the button itself, so its tag decides the action there.
    connect(m_callButton, &PlainButton::clicked, this, [this] { btnClick(m_callButton); });

    QLabel *slogan = ViewPlacement::plainLabel(nullptr, VornFontHelper::systemFont(16), kDark, Qt::AlignCenter);
    slogan->setText(QStringLiteral("Quorvel·物业好帮手"));
    // y is the scroll frame's height minus 100, so before any scrolling the slogan sits 100 above
    // the visible bottom.
    scroll->addSubview(slogan, QRectF(0, scrollFrame.height() - 100, w, 30));
}

void AboutViewController::btnClick(PlainButton *sender)
{
    // Only the call tag triggers an action; any other tag is ignored.
    if (sender->tag() == kTagCall)
        Dialer::call(QString::fromUtf8(QuorvelConfig::kServicePhone));
}
