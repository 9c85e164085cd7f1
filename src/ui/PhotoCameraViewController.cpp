/*
 * Shows the camera feed in a preview, turns the frame on screen into a still when shooting, and
 * swaps the preview and shoot button for the still with its retake and use buttons. The camera
 * runs only while the screen is visible and no still is held. It starts after the appear
 * animation, stops on disappear, shoot and close, and restarts on retake. usePhoto hands the still
 * to the picked callback at most once and dismisses. A camera failure is reported once and also
 * dismisses.
 */
#include "ui/PhotoCameraViewController.h"

#include "device/AlertService.h"
#include "device/CameraSource.h"
#include "device/Log.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/TarnTool.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"
#include "viewkit/VideoPreview.h"

namespace {
// A white-titled bottom-bar button framed in points; callers restyle it where needed.
PlainButton *barButton(QWidget *parent, const QString &title, const QRectF &frame)
{
    auto *button = new PlainButton(parent);
    FrameQuick::setFrame(button, frame);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setFont(VornFontHelper::fontFor32());
    return button;
}
}

PhotoCameraViewController::PhotoCameraViewController(std::function<void(const QImage &)> picked, QWidget *parent)
    : ViewController(parent),
      m_picked(std::move(picked))
{}

PhotoCameraViewController::~PhotoCameraViewController() = default;

void PhotoCameraViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double s = designScale();
    setBackgroundColor(Qt::black);
    m_navBar = NavBarView::addTo(this, QStringLiteral("拍照"), [this] { close(); });
    // The bar is filled white over the screen's black background.
    FilledView::fill(m_navBar, VornColorHelper::colorForWhite());

    // Between the 64-point bar and the bottom bar. The preview and the still share this frame, so
    // swapping them does not move the picture.
    const QRectF picture(0, 64, w, h - 64 - kBottomBarHeight);
    m_camera = new CameraSource(this);
    m_preview = new VideoPreview(this);
    // The whole frame, letterboxed as the still is: what is seen is what is taken.
    m_preview->setScaling(VideoPreview::Scaling::Fit);
    m_preview->follow(m_camera->sink());
    FrameQuick::setFrame(m_preview, picture);
    m_stillView = new ImageView(this);
    m_stillView->setContentMode(ImageView::AspectFit);
    m_stillView->setBackgroundColor(Qt::black);
    FrameQuick::setFrame(m_stillView, picture);
    m_stillView->hide();

    const double barTop = h - kBottomBarHeight;
    // The shoot button is a 64-point circle centred in the bottom bar: with the bar at 100 high,
    // its top is barTop + 18.
    const double side = 64;
    m_shootButton = barButton(this, QStringLiteral("拍照"),
                              QRectF((w - side) / 2, barTop + (kBottomBarHeight - side) / 2, side, side));
    m_shootButton->setBackgroundColor(VornColorHelper::colorForWhite());
    m_shootButton->setTitleColor(VornColorHelper::colorForTitle());
    m_shootButton->setCornerRadius(side / 2);
    m_retakeButton = barButton(this, QStringLiteral("重拍"), QRectF(10 * s, barTop + 25, 90 * s, 50));
    m_useButton = barButton(this, QStringLiteral("使用照片"), QRectF(w - 100 * s, barTop + 25, 90 * s, 50));
    connect(m_shootButton, &PlainButton::clicked, this, &PhotoCameraViewController::shoot);
    connect(m_retakeButton, &PlainButton::clicked, this, &PhotoCameraViewController::retake);
    connect(m_useButton, &PlainButton::clicked, this, &PhotoCameraViewController::usePhoto);
    // Starts in preview mode: shoot is visible, retake and use are hidden.
    showStill(false);

    connect(m_camera, &CameraSource::failed, this, [this](const QString &reason) {
        Log::line(QStringLiteral("拍照无法启动：%1").arg(reason));
        // Every failure is logged, but the message and the close happen only for the first one.
        if (m_failed)
            return;
        m_failed = true;
        AlertService::instance().showMessage(TarnTool::noCameraText());
        close();
    });
}

void PhotoCameraViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // After the slide: opening a camera must not hold the slide up.
    if (!hasStill() && !m_failed)
        m_camera->start();
}

void PhotoCameraViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    m_camera->stop();
}

void PhotoCameraViewController::showStill(bool shown)
{
    m_stillView->setVisible(shown);
    m_preview->setVisible(!shown);
    m_shootButton->setVisible(!shown);
    m_retakeButton->setVisible(shown);
    m_useButton->setVisible(shown);
}

bool PhotoCameraViewController::shoot()
{
    if (hasStill())
        return false;
    // The still is the frame the preview holds now; before any frame arrives the image is null and
    // nothing is taken.
    const QImage frame = m_preview->image();
    if (frame.isNull())
        return false;
    // Converted to RGB32 so the still has one fixed format whatever the camera delivers.
    m_still = frame.convertToFormat(QImage::Format_RGB32);
    // Stopped so the camera stays idle while the still is reviewed.
    m_camera->stop();
    m_stillView->setImage(QPixmap::fromImage(m_still));
    showStill(true);
    return true;
}

void PhotoCameraViewController::retake()
{
    if (!hasStill())
        return;
    // Clearing m_still makes hasStill() false, which lets shoot() run again.
    m_still = QImage();
    m_stillView->setImage(QPixmap());
    showStill(false);
    m_camera->start();
}

void PhotoCameraViewController::usePhoto()
{
    if (!hasStill())
        return;
    // Handed over once; the picker closes.
    auto picked = std::exchange(m_picked, {});
    // m_picked is empty before the call, so a second tap on use cannot hand the still over again.
    if (picked)
        picked(m_still);
    close();
}

void PhotoCameraViewController::close()
{
    // Stopped here as well as in viewDidDisappear, so the camera does not run during the dismiss
    // animation.
    m_camera->stop();
    dismissViewController(true);
}
