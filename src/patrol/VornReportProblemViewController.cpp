/*
 * Runs the "上报问题" screen, where a point that cannot be checked is reported with a written reason
 * and site photos. viewDidLoad lays out a scroll view holding a white panel (reason text, photo
 * row) and a submit button. btnClick routes the history, submit and add-photo buttons by tag.
 * submit checks the input with submitRefusal, sends the report through
 * VornScanTwoDimensionCodeHandler, and on success opens the problem's detail. onKeyBoardDown drops
 * the keyboard before sheets, navigation and submits.
 */
#include "patrol/VornReportProblemViewController.h"

#include "core/LoginRecord.h"
#include "device/AlertService.h"
#include "patrol/PatrolLook.h"
#include "patrol/PatrolPhotoRow.h"
#include "patrol/VornProblemDetailViewController.h"
#include "patrol/VornRecordHistoryViewController.h"
#include "patrol/VornScanTwoDimensionCodeHandler.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardInset.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"

#include <QLabel>

// The same rule object, holding the 80-character limit, is shared with the description text view
// created in viewDidLoad.
VornReportProblemViewController::VornReportProblemViewController(QWidget *parent)
    : ViewController(parent),
      m_rule(std::make_shared<DescriptionRule>(kReasonLimit))
{}

QString VornReportProblemViewController::submitRefusal(const QString &reason, int photoCount)
{
    // Only an empty reason is refused: a reason of spaces alone passes this check. ("", 0) returns
    // the reason message, not the photo one.
    if (reason.isEmpty())
        return QStringLiteral("请输入无法完成签到的理由");
    // Only a count of exactly zero is refused.
    if (photoCount == 0)
        return QStringLiteral("请上传现场图片");
    return {};
}

void VornReportProblemViewController::viewDidLoad()
{
    const double s = designScale();
    const double W = DisplaySize::width();
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("上报问题"));
    m_navBar->btnLeft()->setTag(kTagBack);

    m_scrollView = new ScrollView(this);
    FrameQuick::setFrame(m_scrollView, QRectF(0, 64, W, DisplaySize::height() - 64));
    m_scrollView->setAlwaysBounceVertical(true);
    // Lowered so the nav bar, added first, stays drawn above the scrolling content.
    m_scrollView->lower();

    m_problemView = new FilledView(VornColorHelper::colorForWhite());
    // The white panel is 280*s tall and holds the reason box (10*s to 140*s), the photo label
    // (150*s to 170*s) and the photo row.
    m_scrollView->addSubview(m_problemView, QRectF(0, 0, W, 280 * s));

    m_describeTextView = new DescriptionTextView(m_rule, VornFontHelper::fontFor28(), kPlaceholder,
                                                 VornFontHelper::fontFor28(), m_problemView);
    FrameQuick::setFrame(m_describeTextView, QRectF(10 * s, 10 * s, W - 20 * s, 130 * s));
    // Emptied when editing begins and not brought back.
    connect(m_describeTextView, &DescriptionTextView::didBeginEditing, this,
            [this] { m_describeTextView->setPlaceholderShown(false); });

    QLabel *photoLabel = ViewPlacement::plainLabel(m_problemView, VornFontHelper::fontFor28(),
                                                   VornColorHelper::colorForBlack(), Qt::AlignLeft | Qt::AlignVCenter);
    photoLabel->setText(QStringLiteral("请上传现场图片"));
    FrameQuick::setFrame(photoLabel, QRectF(10 * s, 150 * s, W - 20 * s, 20 * s));

    // The photo row's first cell starts 10*s under the photo label, at 180*s, and is 40*s square.
    m_photoRow = new PatrolPhotoRow(
        m_problemView, this, QRectF(10 * s, FrameQuick::bottom(photoLabel) + 10 * s, 40 * s, 40 * s),
        {QStringLiteral("温馨提示"), QStringLiteral("确定删除?"), {QStringLiteral("取消"), QStringLiteral("删除")}},
        false);
    // The keyboard is dropped before the photo sheet opens.
    connect(m_photoRow, &PatrolPhotoRow::willShowSheet, this, &VornReportProblemViewController::onKeyBoardDown);

    m_submitButton = new PlainButton;
    m_submitButton->setTag(kTagSubmit);
    m_submitButton->setTitle(QStringLiteral("提交审核"));
    m_submitButton->setTitleColor(Qt::white);
    m_submitButton->setFont(VornFontHelper::fontFor36());
    m_submitButton->setBackgroundColor(VornColorHelper::colorForSelect());
    m_submitButton->setCornerRadius(4 * s);
    connect(m_submitButton, &PlainButton::clicked, this, [this] { btnClick(m_submitButton); });
    // The button sits 30*s below the panel. At s = 1, 310 + 45 gives a bottom of 355, and the
    // content height set below is 360.
    const QRectF submitFrame(10 * s, 280 * s + 30 * s, W - 20 * s, 45 * s);
    m_scrollView->addSubview(m_submitButton, submitFrame);
    m_scrollView->setContentSize(QSizeF(W, submitFrame.bottom() + 5 * s));

    m_keyboardBar = new KeyboardBar(this, {VornColorHelper::colorForSelect(), QColor(), VornFontHelper::fontFor32()});
    m_keyboardBar->follow(m_describeTextView);
    // Insets the scroll view by the keyboard plus the bar's height, so the bar does not cover the
    // reason box.
    new KeyboardInset(m_scrollView, KeyboardBar::barHeight());
    connect(m_keyboardBar, &KeyboardBar::done, this, &VornReportProblemViewController::onKeyBoardDown);

    // The history button exists only for inspection reports. m_reportProblemType must therefore be
    // set before the view loads.
    if (PatrolLook::isInspection(m_reportProblemType)) {
        m_historyBtn = new PlainButton(m_navBar);
        m_historyBtn->setTag(kTagHistory);
        m_historyBtn->setTitle(QStringLiteral("历史记录"));
        m_historyBtn->setTitleColor(VornColorHelper::colorForSelect());
        m_historyBtn->setFont(VornFontHelper::fontFor28());
        connect(m_historyBtn, &PlainButton::clicked, this, [this] { btnClick(m_historyBtn); });
    }
    // The photo row's add view is raised above its siblings in the panel.
    m_photoRow->addImgView()->raise();
}

void VornReportProblemViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (m_historyBtn) {
        const double s = designScale();
        // The history button is placed at the right of the nav bar. At W = 375 and s = 1 it spans
        // x 305 to 365, and its top is a fixed 15 that does not scale.
        FrameQuick::setFrame(m_historyBtn, QRectF(DisplaySize::width() - 70 * s, 15, 60 * s, 44 * s));
        m_historyBtn->show();
    }
}

void VornReportProblemViewController::onKeyBoardDown()
{
    // Focus is cleared only when the box has it, so repeated calls are harmless.
    if (m_describeTextView->hasFocus())
        m_describeTextView->clearFocus();
}

void VornReportProblemViewController::btnClick(PlainButton *sender)
{
    if (!sender)
        return;
    const int tag = sender->tag();
    if (tag == kTagHistory) {
        NavigationController *nav = navigationController();
        // Returns before anything is allocated when there is no navigation controller.
        if (!nav)
            return;
        onKeyBoardDown();
        auto *history = new VornRecordHistoryViewController;
        history->setPoint_id(m_deviceModel.deviceId);
        // Come type 1 makes the history screen's back button return here, since this class is in
        // its list.
        history->setComeTypeInt(1);
        history->setRecordHistoryViewType(PatrolLook::isInspection(m_reportProblemType) ? 1 : 2);
        nav->pushViewController(history, true);
    } else if (tag == kTagSubmit) {
        submit();
    } else if (tag >= PatrolPhotoRow::kTagAddPhoto) {
        m_photoRow->showSheet();
    }
}

void VornReportProblemViewController::submit()
{
    onKeyBoardDown();
    const QString reason = m_describeTextView->toPlainText();
    // The photo list is taken now. The request closure below copies it and the strings by value.
    const QList<QObject *> photos = m_photoRow->photoObjects();
    const QString refusal = submitRefusal(reason, int(photos.size()));
    if (!refusal.isEmpty()) {
        AlertService::instance().showMessage(refusal);
        return;
    }
    const QString planId = m_aLLLineModel.plan_id;
    const QString pointId = m_deviceModel.deviceId;
    const QString lineId = m_aLLLineModel.line_id;
    const QString date = TarnTool::getCurrentDayString(QStringLiteral("yyyy-MM-dd"));
    const QString type = QString::number(m_reportProblemType);
    ScreenRequest::handle<VornScanTwoDimensionCodeModel>(
        this,
        [=](HandlerCallback<VornScanTwoDimensionCodeModel> done) {
            // The report is sent with status "2", an empty position and flag "0".
            VornScanTwoDimensionCodeHandler::reportDeviceData(planId, pointId, lineId, date, type, QStringLiteral("2"),
                                                              reason, photos, QString(), QString(), QStringLiteral("0"),
                                                              std::move(done));
        },
        [this](const HandlerResult<VornScanTwoDimensionCodeModel> &result) {
            // Any model in the answer counts as success and opens the problem detail. A failure
            // shows the handler error's text.
            if (std::holds_alternative<VornScanTwoDimensionCodeModel>(result))
                openProblemDetail();
            else
                AlertService::instance().showMessage(std::get<HandlerError>(result).domain);
        },
        ScreenRequest::Options::forForm(QStringLiteral("report")));
}

void VornReportProblemViewController::openProblemDetail()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *detail = new VornProblemDetailViewController;
    detail->setPoint_id(m_deviceModel.deviceId);
    detail->setPlan_id(m_aLLLineModel.plan_id);
    detail->setCurrentTime(TarnTool::getCurrentDayString(QStringLiteral("yyyy-MM-dd")));
    // Come type 2 for a detail opened after a report, unlike the 1 that the history screen passes.
    detail->setComeTypeInt(2);
    // The manage id comes from the login record, as in the report request itself.
    detail->setMid(LoginRecord::manageId());
    detail->setProblemDetailViewType(PatrolLook::isInspection(m_reportProblemType) ? 1 : 2);
    nav->pushViewController(detail, true);
}
