/*
 * Runs the scanning screen for one point of a task. viewDidLoad lays out the dimmed surround, the
 * moving line, the hints and the red report button. Appearing starts the line ticker, and once the
 * slide is over the camera starts; disappearing drops both. A read code stops the scanner and the
 * line and goes to readDeviceID, whose answer either pushes a result screen or opens a refusal
 * alert whose button starts line and camera again. The CodeScanner lives as long as the screen,
 * while the preview widget is built anew by each setupCamera, which runs dropCamera first.
 */
#include "patrol/VornScanTwoDimensionCodeViewController.h"

#include "device/AlertService.h"
#include "device/CodeScanner.h"
#include "device/Log.h"
#include "device/Resources.h"
#include "patrol/PatrolLook.h"
#include "patrol/VornCheckDeviceSucceedViewController.h"
#include "patrol/VornCheckSuccessViewController.h"
#include "patrol/VornReportProblemViewController.h"
#include "patrol/VornScanTwoDimensionCodeHandler.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"
#include "viewkit/VideoPreview.h"

#include <QLabel>

namespace {
// The background and the camera preview both take this rectangle, full width from y = 64 to the
// bottom of the display, so the see-through box lines up with the picture.
QRectF cameraArea()
{
    return QRectF(0, 64, DisplaySize::width(), DisplaySize::height() - 64);
}
}

VornScanTwoDimensionCodeViewController::VornScanTwoDimensionCodeViewController(QWidget *parent) : ViewController(parent)
{}

VornScanTwoDimensionCodeViewController::~VornScanTwoDimensionCodeViewController()
{
    // Cancelling the ticker keeps animation1 from running on a destroyed screen; the scanner is
    // deleted here because it is kept across camera restarts.
    Ticker::cancel(m_timer);
    delete m_scanner;
}

void VornScanTwoDimensionCodeViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double s = designScale();
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, PatrolLook::scannerTitle(m_scanViewType));

    // The dimmed surround with its see-through scan box, over the camera picture.
    m_background = new ImageView(Resources::image(QStringLiteral("Vorn_DevicePatrol_Scan_BG")), this);
    m_background->setContentMode(ImageView::ScaleToFill);
    FrameQuick::setFrame(m_background, cameraArea());

    m_line = new ImageView(Resources::image(QStringLiteral("Vorn_DevicePatrol_Scan_Line")), this);
    m_line->setContentMode(ImageView::ScaleToFill);
    FrameQuick::setFrame(m_line, ScanLine::firstFrame());

    // Under the box: below the lowest place of the line.
    const double boxBottom = 64 + ScanLine::bounds().bottom;
    m_hintLabel =
        ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForWhite(), Qt::AlignCenter);
    FrameQuick::setFrame(m_hintLabel, QRectF(0, boxBottom + 15 * s, w, 20 * s));
    m_hintLabel->setText(QStringLiteral("将二维码放入方框内，即可自动扫描"));

    // With h = 800 and s = 1.5 the button's top is 800 - 45 - 45 = 710; its height of 45 is not
    // scaled.
    const double buttonTop = h - 30 * s - 45;
    m_noResponseLabel = ViewPlacement::plainLabel(this, VornFontHelper::fontFor32(),
                                                  VornColorHelper::colorForButtonRed(), Qt::AlignCenter);
    // The question label ends 10 * s above the button: 30 * s above its top, 20 * s tall.
    FrameQuick::setFrame(m_noResponseLabel, QRectF(0, buttonTop - 30 * s, w, 20 * s));
    m_noResponseLabel->setText(QStringLiteral("扫二维码没反应?"));

    m_reportButton = new PlainButton(this);
    FrameQuick::setFrame(m_reportButton, QRectF(10 * s, buttonTop, w - 20 * s, 45));
    m_reportButton->setBackgroundColor(VornColorHelper::colorForButtonRed());
    m_reportButton->setTitle(PatrolLook::reportButtonTitle(m_scanViewType));
    m_reportButton->setTitleColor(Qt::white);
    m_reportButton->setFont(VornFontHelper::fontFor36());
    m_reportButton->setCornerRadius(4);
    // btnClick tells buttons apart by tag, and only kTagReport opens a screen.
    m_reportButton->setTag(kTagReport);
    connect(m_reportButton, &PlainButton::clicked, this, [this] { btnClick(m_reportButton); });
}

void VornScanTwoDimensionCodeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Runs on every appearance, so the line moves again when a pushed screen is popped back to
    // this one.
    startLine();
}

void VornScanTwoDimensionCodeViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Once the slide is over: opening the camera (its media back end, the
    // first conversion of a frame) must not hold the slide up.
    setupCamera();
}

void VornScanTwoDimensionCodeViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // Both go off whenever the screen leaves, by a push or a pop, so no camera or timer runs
    // behind another screen.
    dropCamera();
    stopLine();
}

void VornScanTwoDimensionCodeViewController::startLine()
{
    // Cancelling first keeps two tickers from driving the line when startLine is called twice
    // without a stopLine in between.
    Ticker::cancel(m_timer);
    m_timer = Ticker::every(this, ScanLine::kTickMs, [this] { animation1(); });
}

void VornScanTwoDimensionCodeViewController::stopLine()
{
    Ticker::cancel(m_timer);
    // Reset to 0, the value the member starts with, so isLineMoving asks about no ticker.
    m_timer = 0;
}

void VornScanTwoDimensionCodeViewController::animation1()
{
    // The line goes on from where it stopped: its state is kept across restarts.
    ScanLine::step(m_lineState);
    // Each tick moves the state on one step and then places the line at the frame for that state.
    FrameQuick::setFrame(m_line, ScanLine::frame(m_lineState));
}

void VornScanTwoDimensionCodeViewController::setupCamera()
{
    // A new capture chain each time; the scanner itself stays, so that it
    // knows the code it last read.
    dropCamera();
    // Made on the first setup only, so its signals are connected once however often the camera
    // restarts.
    if (!m_scanner) {
        m_scanner = new CodeScanner(this);
        connect(m_scanner, &CodeScanner::codeFound, this, &VornScanTwoDimensionCodeViewController::codeFound);
        // A camera that cannot start is logged with its reason and told with the no-camera text;
        // the screen stays open.
        connect(m_scanner, &CodeScanner::cameraFailed, this, [](const QString &reason) {
            Log::line(QStringLiteral("扫描无法启动：%1").arg(reason));
            AlertService::instance().showMessage(TarnTool::noCameraText());
        });
    }
    auto *preview = new VideoPreview(this);
    preview->follow(m_scanner->sink());
    m_preview = preview;
    FrameQuick::setFrame(m_preview, cameraArea());
    // lower() puts the picture beneath the background and the line, which were made before it, so
    // the dimmed surround and the line are drawn over it.
    m_preview->lower();
    m_preview->show();
    m_scanner->start();
}

void VornScanTwoDimensionCodeViewController::dropCamera()
{
    // m_preview is a QPointer and becomes null once its widget is deleted, so the repeated calls
    // from setupCamera, showRefusal and viewDidDisappear delete nothing twice.
    if (m_preview)
        delete m_preview;
    if (m_scanner)
        m_scanner->stop();
}

void VornScanTwoDimensionCodeViewController::codeFound(const QString &text)
{
    // A symbol without text is no label: keep scanning.
    if (text.isEmpty()) {
        // The scanner was paused on the empty read and has to be told to go on.
        if (m_scanner)
            m_scanner->resume();
        return;
    }
    // The picture stays as it was; nothing more is read until readDevice answers.
    if (m_scanner)
        m_scanner->stop();
    // Stopping scanner and line before the request keeps a second read from sending another
    // readDevice while the first is still waiting.
    stopLine();
    readDeviceID(text);
}

void VornScanTwoDimensionCodeViewController::readDeviceID(const QString &text)
{
    // All values are copied into the request lambda, so later changes to the models do not change
    // a request already sent; date is today's as yyyy-MM-dd and type is the scan view type in
    // decimal.
    const QString planId = m_aLLLineModel.plan_id;
    const QString lineId = m_aLLLineModel.line_id;
    const QString pointId = m_deviceModel.deviceId;
    const QString date = TarnTool::getCurrentDayString(QStringLiteral("yyyy-MM-dd"));
    const QString type = QString::number(m_scanViewType);
    ScreenRequest::handle<VornScanTwoDimensionCodeModel>(
        this,
        [=](HandlerCallback<VornScanTwoDimensionCodeModel> done) {
            VornScanTwoDimensionCodeHandler::getReadDeviceData(planId, lineId, pointId, text, date, type,
                                                               std::move(done));
        },
        [this, text](const HandlerResult<VornScanTwoDimensionCodeModel> &result) {
            // A model pushes the result screen; any error shows its domain text as the alert
            // title.
            if (const auto *model = std::get_if<VornScanTwoDimensionCodeModel>(&result))
                gotoCheckDeviceSucceedView(*model, text);
            else
                showRefusal(std::get<HandlerError>(result).domain);
        });
}

void VornScanTwoDimensionCodeViewController::showRefusal(const QString &text)
{
    Alert alert;
    alert.title = text;
    alert.buttons = {QStringLiteral("确定")};
    alert.tag = kRefusalAlertTag;
    // The alert can outlive the screen; the QPointer becomes null then and the callback does
    // nothing.
    QPointer<VornScanTwoDimensionCodeViewController> self(this);
    alert.callback = [self](int, const QString &) {
        // Scanning again: a new line timer and a new capture chain.
        if (!self)
            return;
        self->startLine();
        self->setupCamera();
    };
    AlertService::instance().show(alert);
    // Removing the preview while the alert is open leaves the screen without a picture until the
    // button is pressed, when setupCamera builds a new one.
    dropCamera();
    stopLine();
}

void VornScanTwoDimensionCodeViewController::gotoCheckDeviceSucceedView(const VornScanTwoDimensionCodeModel &model,
                                                                        const QString &deviceID)
{
    ViewController *result = nullptr;
    // Both result screens get the same four values; which one opens depends only on
    // PatrolLook::isInspection.
    if (PatrolLook::isInspection(m_scanViewType)) {
        auto *device = new VornCheckDeviceSucceedViewController;
        device->setALLLineModel(m_aLLLineModel);
        device->setDeviceModel(m_deviceModel);
        device->setReadDeviceModel(model);
        device->setDeviceID(deviceID);
        result = device;
    } else {
        auto *patrol = new VornCheckSuccessViewController;
        patrol->setALLLineModel(m_aLLLineModel);
        patrol->setDeviceModel(m_deviceModel);
        patrol->setReadDeviceModel(model);
        patrol->setDeviceID(deviceID);
        result = patrol;
    }
    // A result screen that cannot be pushed is deleted rather than left without an owner.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(result, true);
    else
        delete result;
}

void VornScanTwoDimensionCodeViewController::btnClick(PlainButton *sender)
{
    if (!sender)
        return;
    NavigationController *nav = navigationController();
    // Outside a navigation stack the button does nothing.
    if (!nav)
        return;
    if (sender->tag() == kTagReport) {
        auto *report = new VornReportProblemViewController;
        report->setALLLineModel(m_aLLLineModel);
        report->setDeviceModel(m_deviceModel);
        // The report screen gets the type that PatrolLook::passedOn derives from this screen's
        // scan type.
        report->setReportProblemType(PatrolLook::passedOn(m_scanViewType));
        nav->pushViewController(report, true);
    }
}
