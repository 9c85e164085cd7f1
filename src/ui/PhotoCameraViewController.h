#pragma once

#include "viewkit/ViewController.h"

#include <QImage>
#include <QPointer>
#include <functional>

class CameraSource;
class ImageView;
class NavBarView;
class PlainButton;
class VideoPreview;

// The camera picker: what the camera (or the camera feed) sees, "拍照" takes
// a still; the still is shown with "重拍" and "使用照片". Without a camera it
// says so and closes. It is presented over the window; back closes it.
class PhotoCameraViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr double kBottomBarHeight = 100;

    explicit PhotoCameraViewController(std::function<void(const QImage &)> picked, QWidget *parent = nullptr);
    ~PhotoCameraViewController() override;

    // Takes the frame shown as the still; false before the first frame.
    bool shoot();
    void retake();
    void usePhoto();

    bool hasStill() const { return !m_still.isNull(); }
    QImage still() const { return m_still; }
    CameraSource *camera() const { return m_camera; }
    VideoPreview *preview() const { return m_preview; }
    ImageView *stillView() const { return m_stillView; }
    NavBarView *navBar() const { return m_navBar; }
    PlainButton *shootButton() const { return m_shootButton; }
    PlainButton *retakeButton() const { return m_retakeButton; }
    PlainButton *useButton() const { return m_useButton; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void showStill(bool shown);
    void close();

    std::function<void(const QImage &)> m_picked;
    QImage m_still;
    bool m_failed = false;
    CameraSource *m_camera = nullptr;
    NavBarView *m_navBar = nullptr;
    VideoPreview *m_preview = nullptr;
    ImageView *m_stillView = nullptr;
    PlainButton *m_shootButton = nullptr;
    PlainButton *m_retakeButton = nullptr;
    PlainButton *m_useButton = nullptr;
};
