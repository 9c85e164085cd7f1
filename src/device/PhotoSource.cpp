#include "device/PhotoSource.h"

#include "device/ImageDownloader.h"

#include <QCamera>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

namespace {
PhotoSource::Provider &provider()
{
    static PhotoSource::Provider p;
    return p;
}

std::function<bool(PhotoSource::Kind)> &availability()
{
    static std::function<bool(PhotoSource::Kind)> a;
    return a;
}

// A small capture window: the live picture, "拍照" and "取消".
void openCamera(QWidget *presenter, std::function<void(const QImage &)> picked)
{
    auto *dialog = new QDialog(presenter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("拍照"));
    auto *preview = new QLabel(dialog);
    preview->setMinimumSize(320, 240);
    preview->setAlignment(Qt::AlignCenter);
    auto *shoot = new QPushButton(QStringLiteral("拍照"), dialog);
    auto *cancel = new QPushButton(QStringLiteral("取消"), dialog);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(shoot);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(preview);
    layout->addLayout(buttons);

    auto *camera = new QCamera(QMediaDevices::defaultVideoInput(), dialog);
    auto *session = new QMediaCaptureSession(dialog);
    auto *capture = new QImageCapture(dialog);
    auto *sink = new QVideoSink(dialog);
    session->setCamera(camera);
    session->setImageCapture(capture);
    session->setVideoSink(sink);
    QObject::connect(sink, &QVideoSink::videoFrameChanged, preview, [preview](const QVideoFrame &frame) {
        const QImage img = frame.toImage();
        if (!img.isNull())
            preview->setPixmap(QPixmap::fromImage(img.scaled(preview->size(), Qt::KeepAspectRatio)));
    });
    QObject::connect(shoot, &QPushButton::clicked, capture, [capture] { capture->capture(); });
    QObject::connect(capture, &QImageCapture::imageCaptured, dialog, [dialog, picked](int, const QImage &img) {
        dialog->close();
        if (!img.isNull())
            picked(img);
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::close);
    camera->start();
    dialog->open();
}

void openAlbum(QWidget *presenter, std::function<void(const QImage &)> picked)
{
    auto *dialog = new QFileDialog(presenter, QStringLiteral("从手机相册选择"),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                   QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [picked](const QString &path) {
        const QImage img = PhotoSource::readPicture(path);
        if (!img.isNull())
            picked(img);
    });
    dialog->open();
}
}

bool PhotoSource::isAvailable(Kind kind)
{
    if (availability())
        return availability()(kind);
    if (kind == Camera)
        return !QMediaDevices::videoInputs().isEmpty();
    return true;
}

void PhotoSource::pick(Kind kind, QWidget *presenter, std::function<void(const QImage &)> picked)
{
    QPointer<QWidget> guard(presenter);
    auto deliver = [guard, picked](const QImage &img) {
        if (guard && picked)
            picked(img);
    };
    if (provider()) {
        provider()(kind, presenter, deliver);
        return;
    }
    if (kind == Camera)
        openCamera(presenter, deliver);
    else
        openAlbum(presenter, deliver);
}

void PhotoSource::setProviderForTesting(Provider p)
{
    provider() = std::move(p);
}

void PhotoSource::setAvailabilityForTesting(std::function<bool(Kind)> a)
{
    availability() = std::move(a);
}

QImage PhotoSource::readPicture(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ImageDownloader::decode(f.read(ImageDownloader::kMaxBytes + 1));
}
