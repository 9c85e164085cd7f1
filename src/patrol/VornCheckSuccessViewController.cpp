/*
 * Supplies the patrol version of the result form. patrolLook fills in its texts, fonts and report
 * type; makeHeader builds a card with a picture and four centred lines; showPosition rewrites the
 * coordinate line and moves the time line. A successful report returns to the
 * VornDevicePatrolViewController screen.
 */
#include "patrol/VornCheckSuccessViewController.h"

#include "device/Resources.h"
#include "patrol/PatrolPositionFix.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"

#include <QLabel>

namespace {
VornCheckResultForm::Look patrolLook()
{
    VornCheckResultForm::Look look;
    look.title = QStringLiteral("巡更签到");
    look.standardTitle = QStringLiteral("巡更标准");
    // Added unscaled between the standard section and the result section.
    look.resultGap = 10;
    look.resultTitle = QStringLiteral("巡更情况");
    look.resultTitleFont = VornFontHelper::fontForNorm();
    look.okText = QStringLiteral("巡更完毕，一切正常");
    look.descriptionFont = VornFontHelper::fontForNorm();
    look.keyboardBar = {Qt::white, QColor(255, 90, 95), VornFontHelper::systemFont(15)};
    look.photoLabelFont = VornFontHelper::fontForService();
    look.photoLabelColor = VornColorHelper::colorForNormal();
    look.question = {
        QStringLiteral("温馨提示"), QStringLiteral("删除图片？"), {QStringLiteral("否"), QStringLiteral("是")}};
    look.sureFont = VornFontHelper::systemFont(15);
    look.reportType = QStringLiteral("2");
    return look;
}

// In design points; each header line is kLineHeight times the scale.
constexpr double kLineHeight = 20;
}

VornCheckSuccessViewController::VornCheckSuccessViewController(QWidget *parent)
    : VornCheckResultForm(patrolLook(), parent)
{}

QWidget *VornCheckSuccessViewController::makeHeader()
{
    const double s = designScale();
    const double width = DisplaySize::width() - 20 * s;
    auto *card = new FilledView(VornColorHelper::colorForWhite());

    m_picture = new ImageView(Resources::image(QStringLiteral("checkSuccess")), card);
    m_picture->setContentMode(ImageView::AspectFit);
    // The width is the card's, so (width - 80s) / 2 centres the 80s picture.
    FrameQuick::setFrame(m_picture, QRectF((width - 80 * s) / 2, 15 * s, 80 * s, 80 * s));

    auto makeLine = [&](const QFont &font, const QColor &color, int tag) {
        QLabel *l = ViewPlacement::plainLabel(card, font, color, Qt::AlignCenter);
        l->setProperty("tag", tag);
        return l;
    };
    m_nameLabel = makeLine(VornFontHelper::fontFor32(), VornColorHelper::colorForBlack(), 0);
    m_nameLabel->setText(QStringLiteral("%1签到成功").arg(deviceModel().name));
    m_placeLabel = makeLine(VornFontHelper::fontFor28(), VornColorHelper::colorForNormal(), 0);
    m_placeLabel->setText(QStringLiteral("签到点: %1").arg(readDeviceModel().location));
    m_coordinateLabel = makeLine(VornFontHelper::fontFor28(), VornColorHelper::colorForNormal(), kTagCoordinate);
    m_coordinateLabel->setText(QStringLiteral("经纬度: --"));
    m_timeLabel = makeLine(VornFontHelper::fontFor24(), VornColorHelper::colorForNormal(), kTagTime);
    m_timeLabel->setText(QStringLiteral("上报时间:%1")
                             .arg(TarnTool::timeToStringForSecond(double(readDeviceModel().nowTime.toLongLong()))));
    // The lines start 10s under the picture; with s = 1 they sit at 105, 125, 145 and 165, so the
    // time line ends at 185.
    const double top = 15 * s + 80 * s + 10 * s;
    int i = 0;
    for (QLabel *l : {m_nameLabel, m_placeLabel, m_coordinateLabel, m_timeLabel})
        FrameQuick::setFrame(l, QRectF(0, top + kLineHeight * s * i++, width, kLineHeight * s));
    return card;
}

QRectF VornCheckSuccessViewController::headerFrame() const
{
    const double s = designScale();
    // Before makeHeader the time label is null and the card is 10s high; with s = 1 and four lines
    // it is 195 high at y 10, so the sections start at 205.
    const double lastBottom = m_timeLabel ? FrameQuick::bottom(m_timeLabel) : 0;
    return QRectF(10 * s, 10 * s, DisplaySize::width() - 20 * s, lastBottom + 10 * s);
}

void VornCheckSuccessViewController::showPosition(float longitude, float latitude)
{
    const double s = designScale();
    const double top = 15 * s + 80 * s + 10 * s;
    // A position of exactly 0 and 0 counts as no fix.
    const bool none = longitude == 0 && latitude == 0;
    if (!none) {
        m_coordinateLabel->setText(
            QStringLiteral("经纬度：%1-%2")
                .arg(PatrolPositionFix::longitudeText(longitude), PatrolPositionFix::latitudeText(latitude)));
    }
    m_coordinateLabel->setVisible(!none);
    // With the coordinate hidden the time line takes row 2 (145 at s = 1), otherwise row 3 (165);
    // headerFrame reads its bottom, so relayout moves every section with it.
    FrameQuick::setTop(m_timeLabel, top + kLineHeight * s * (none ? 2 : 3));
    relayout();
}

void VornCheckSuccessViewController::refreshSelfView(bool normal)
{
    // True maps to kNormal and false to kProblem.
    choose(normal ? kNormal : kProblem);
}

void VornCheckSuccessViewController::reportSucceeded()
{
    // Goes back through the navigation controller to the VornDevicePatrolViewController screen.
    TarnTool::backNavigation(navigationController(), {&VornDevicePatrolViewController::staticMetaObject});
}
