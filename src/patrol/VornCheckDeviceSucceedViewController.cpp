/*
 * Inspection version of the shared result form. inspectionLook fills the form's titles, fonts,
 * limits and delete question, and the overrides supply the device header card, the history button
 * in the bar and the two hand-offs to the records screen. The header shows the device id and name
 * and a location line that showPosition rewrites when a position arrives. openHistory pushes the
 * point's records with come type 1, a successful report with come type 2; both use historyPointId.
 */
#include "patrol/VornCheckDeviceSucceedViewController.h"

#include "patrol/PatrolPositionFix.h"
#include "patrol/VornRecordHistoryViewController.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

namespace {
VornCheckResultForm::Look inspectionLook()
{
    VornCheckResultForm::Look look;
    look.title = QStringLiteral("设备结果");
    look.standardTitle = QStringLiteral("巡检标准");
    // No extra gap above the result section.
    look.resultGap = 0;
    look.resultTitle = QStringLiteral("检查结果");
    look.resultTitleFont = VornFontHelper::fontFor28();
    look.okText = QStringLiteral("巡检完毕，一切正常");
    look.descriptionFont = VornFontHelper::fontFor28();
    // Descriptions are held to the class's 80-character limit.
    look.descriptionLimit = VornCheckDeviceSucceedViewController::kDescriptionLimit;
    look.keyboardBar = {VornColorHelper::colorForSelect(), QColor(), VornFontHelper::fontFor32()};
    look.photoLabelFont = VornFontHelper::fontFor28();
    look.photoLabelColor = VornColorHelper::colorForBlack();
    look.photoLabelWidth = 200;
    look.fillAddPicture = true;
    look.question = {
        QStringLiteral("温馨提示"), QStringLiteral("确定删除?"), {QStringLiteral("取消"), QStringLiteral("删除")}};
    look.sureFont = VornFontHelper::fontFor36();
    look.reportType = QStringLiteral("1");
    return look;
}
}

VornCheckDeviceSucceedViewController::VornCheckDeviceSucceedViewController(QWidget *parent)
    : VornCheckResultForm(inspectionLook(), parent)
{}

void VornCheckDeviceSucceedViewController::decorateBar(NavBarView *bar)
{
    const double s = designScale();
    m_historyBtn = new PlainButton(bar);
    m_historyBtn->setTag(kTagHistory);
    m_historyBtn->setTitle(QStringLiteral("历史记录"));
    m_historyBtn->setTitleColor(VornColorHelper::colorForSelect());
    m_historyBtn->setFont(VornFontHelper::fontFor28());
    // The button is placed from the display width: on a 375-point screen with designScale 1, x is
    // 305.
    FrameQuick::setFrame(m_historyBtn, QRectF(DisplaySize::width() - 70 * s, 15, 60 * s, 44 * s));
    m_historyBtn->show();
    connect(m_historyBtn, &PlainButton::clicked, this, [this] { btnClick(m_historyBtn); });
}

QWidget *VornCheckDeviceSucceedViewController::makeHeader()
{
    const double s = designScale();
    const double W = DisplaySize::width();
    auto *card = new FilledView(VornColorHelper::colorForWhite());
    // Line i sits at 15s + 25s x i, so the three lines start at 15, 40 and 65 for designScale 1,
    // each 20s high with 10s in from each side.
    auto makeLine = [&](const QFont &font, int i) {
        QLabel *l = ViewPlacement::elidedLabel(card, font, VornColorHelper::colorForNormal(), Qt::AlignCenter);
        FrameQuick::setFrame(l, QRectF(10 * s, 15 * s + i * 25 * s, W - 20 * s, 20 * s));
        return l;
    };
    m_deviceIdLabel = makeLine(VornFontHelper::fontFor28(), 0);
    m_deviceIdLabel->setText(QStringLiteral("当前设备ID：%1").arg(deviceID()));
    m_deviceNameLabel = makeLine(VornFontHelper::fontFor36(), 1);
    m_deviceNameLabel->setText(QStringLiteral("当前设备名：%1").arg(deviceModel().name));
    m_locationLabel = makeLine(VornFontHelper::fontFor24(), 2);
    // The tag property lets the location label be found by kTagLocation.
    m_locationLabel->setProperty("tag", kTagLocation);
    // The position stays "--" until showPosition runs.
    m_locationLabel->setText(QStringLiteral("设备所在位置或经纬度：--"));
    return card;
}

QRectF VornCheckDeviceSucceedViewController::headerFrame() const
{
    const double s = designScale();
    // The card is 100 x designScale high, 10 x designScale under the top.
    return QRectF(0, 10 * s, DisplaySize::width(), 100 * s);
}

void VornCheckDeviceSucceedViewController::showPosition(float longitude, float latitude)
{
    // The place text comes from the read device model, not from deviceModel.
    const QString location = readDeviceModel().location;
    // An exact 0, 0 counts as no fix: the line shows the place alone.
    if (longitude == 0 && latitude == 0) {
        m_locationLabel->setText(QStringLiteral("设备所在位置或经纬度：%1").arg(location));
        return;
    }
    // Otherwise the place is followed by the formatted longitude and latitude in brackets.
    m_locationLabel->setText(
        QStringLiteral("设备所在位置或经纬度：%1 (%2-%3)")
            .arg(location, PatrolPositionFix::longitudeText(longitude), PatrolPositionFix::latitudeText(latitude)));
}

void VornCheckDeviceSucceedViewController::refreshSelfView(bool problem)
{
    choose(problem ? kProblem : kNormal);
}

QString VornCheckDeviceSucceedViewController::historyPointId() const
{
    const QString read = readDeviceModel().point_id;
    // The device's own id is used when the read point id is empty.
    return read.isEmpty() ? deviceModel().deviceId : read;
}

void VornCheckDeviceSucceedViewController::goToVornRecordHistory(int comeTypeInt)
{
    NavigationController *nav = navigationController();
    // Without a navigation controller nothing happens and the keyboard is left as it is.
    if (!nav)
        return;
    // The keyboard is put away before the records screen is pushed.
    onKeyBoardDown();
    auto *history = new VornRecordHistoryViewController;
    history->setPoint_id(historyPointId());
    history->setComeTypeInt(comeTypeInt);
    // The records screen is opened with view type 1.
    history->setRecordHistoryViewType(1);
    nav->pushViewController(history, true);
}

void VornCheckDeviceSucceedViewController::reportSucceeded()
{
    goToVornRecordHistory(2);
}
