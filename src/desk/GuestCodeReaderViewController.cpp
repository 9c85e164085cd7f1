/*
 * Runs the code-reading screen. The camera starts once the view has appeared. It stops when the
 * view is about to go, in the destructor, and before each restart. startCamera makes a CodeScanner
 * and a VideoPreview that follows the scanner's sink, placed beneath the scan frame. codeFound
 * takes the first code, stops the scanner and hands the text to the callback. m_picked keeps a
 * reader that has already picked a code from restarting the camera when it reappears.
 */
#include "desk/GuestCodeReaderViewController.h"

#include "device/AlertService.h"
#include "device/CodeScanner.h"
#include "device/Log.h"
#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/VideoPreview.h"

#include <QLabel>

GuestCodeReaderViewController::GuestCodeReaderViewController(QWidget *parent) : ViewController(parent) {}

GuestCodeReaderViewController::~GuestCodeReaderViewController()
{
    stopCamera();
}

void GuestCodeReaderViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double s = designScale();
    setBackgroundColor(Qt::black);

    // The back button only dismisses; the callback is not called.
    m_navBar = NavBarView::addTo(this, QStringLiteral("扫描二维码"), [this] { dismissViewController(true); });

    // The dimmed surround with its see-through box over the camera picture.
    auto *frame = new ImageView(Resources::image(QStringLiteral("Vorn_DevicePatrol_Scan_BG")), this);
    frame->setContentMode(ImageView::ScaleToFill);
    // The frame covers everything below the 64-high top bar.
    FrameQuick::setFrame(frame, QRectF(0, 64, w, h - 64));

    m_hintLabel =
        ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForWhite(), Qt::AlignCenter);
    FrameQuick::setFrame(m_hintLabel, QRectF(0, h - 60 * s, w, 20 * s));
    m_hintLabel->setText(QStringLiteral("将访客的二维码或条码放入框内，即可自动扫描"));
}

void GuestCodeReaderViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // After the slide: opening the camera never holds the slide up.
    if (!m_picked)
        startCamera();
}

void GuestCodeReaderViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    stopCamera();
}

void GuestCodeReaderViewController::startCamera()
{
    // Stopping first means a second appearance never leaves two scanners and previews.
    stopCamera();
    m_scanner = new CodeScanner(this, ZbarDecoder::Symbols::Defaults);
    auto *preview = new VideoPreview(this);
    preview->follow(m_scanner->sink());
    m_preview = preview;
    FrameQuick::setFrame(m_preview, QRectF(0, 64, DisplaySize::width(), DisplaySize::height() - 64));
    // Lowering puts the camera picture beneath the frame picture and the hint.
    m_preview->lower();
    m_preview->show();
    connect(m_scanner, &CodeScanner::codeFound, this, &GuestCodeReaderViewController::codeFound);
    // If the camera fails, the reason is logged, an alert shows and the reader closes itself.
    connect(m_scanner, &CodeScanner::cameraFailed, this, [this](const QString &reason) {
        Log::line(QStringLiteral("扫描无法启动：%1").arg(reason));
        AlertService::instance().showMessage(QStringLiteral("没有摄像头或摄像头不可用"));
        dismissViewController(true);
    });
    m_scanner->start();
}

void GuestCodeReaderViewController::stopCamera()
{
    // As a QPointer, m_preview turns null once its widget is gone, so a repeated stop skips it.
    if (m_preview)
        delete m_preview;
    if (m_scanner) {
        // Disconnected first, so a late code or failure signal from this scanner no longer reaches
        // the reader; the scanner itself is deleted later by the event loop.
        m_scanner->disconnect(this);
        m_scanner->stop();
        m_scanner->deleteLater();
        m_scanner = nullptr;
    }
}

void GuestCodeReaderViewController::codeFound(const QString &text)
{
    // One code per reading: the picture stays until the presenter closes the reader.
    if (m_picked)
        return;
    m_picked = true;
    if (m_scanner)
        m_scanner->stop();
    if (m_didFinishPicking)
        m_didFinishPicking(this, text);
}
