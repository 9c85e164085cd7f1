/*
 * Builds a full-screen photo-source sheet from a translucent dimming layer, a white panel handed
 * to PhotoSheet at the screen's bottom edge, and three buttons. A button's tag routes its click
 * through btnClick to PhotoSheet's choose or cancel. The shrunk image that PhotoSheet hands to
 * deliver is passed on to the delegate, which is held through WeakDelegate.
 */
#include "ui/AddImgView.h"

#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/PlainButton.h"

AddImgView::AddImgView(QWidget *parent) : PhotoSheet(parent)
{
    const double s = designScale();
    const double W = DisplaySize::width(), H = DisplaySize::height();
    FrameQuick::setFrame(this, QRectF(0, 0, W, H));
    hide();
    // Black at 40% opacity, which is alpha 102.
    m_viewBG = new FilledView(QColor(0, 0, 0, int(0.4 * 255)), this);
    FrameQuick::setFrame(m_viewBG, QRectF(0, 0, W, 600));
    auto *alert = new FilledView(Qt::white, this);
    setPanel(alert, QRectF(0, H, W, 145 * s));
    struct Row
    {
        const char *title;
        double y;
        const char *bg;
        const char *bgHighlighted;
        QColor color;
    };
    const Row rows[] = {
        {"从相册中获取", 10, "Button22_15.png", nullptr, Qt::black},
        {"使用相机拍摄", 49, "Button22_15.png", nullptr, Qt::black},
        {"取消", 100, "Button44_17.png", "Button33_17.png", Qt::white},
    };
    // Each button's tag is its row index, and both btnClick and buttonWithTag rely on that.
    for (int i = 0; i < 3; ++i) {
        auto *b = new PlainButton(alert);
        b->setTag(i);
        b->setTitle(QString::fromUtf8(rows[i].title));
        b->setTitleColor(rows[i].color);
        b->setBackgroundImage(Resources::image(rows[i].bg));
        if (rows[i].bgHighlighted)
            b->setBackgroundImage(Resources::image(rows[i].bgHighlighted), PlainButton::Highlighted);
        FrameQuick::setFrame(b, QRectF(10 * s, rows[i].y * s, 300 * s, 40 * s));
        connect(b, &PlainButton::clicked, this, [this, b] { btnClick(b->tag()); });
        m_buttons.append(b);
    }
}

PlainButton *AddImgView::buttonWithTag(int tag) const
{
    // A tag outside 0–2 gives null.
    return tag >= 0 && tag < m_buttons.size() ? m_buttons[tag] : nullptr;
}

void AddImgView::setDelegate(AddImgDelegate *delegate)
{
    m_delegate.set(delegate);
}

void AddImgView::btnClick(int tag)
{
    if (tag == 0)
        choose(PhotoSource::Album);
    else if (tag == 1)
        choose(PhotoSource::Camera);
    else
        cancel();
}

QWidget *AddImgView::screen() const
{
    // The delegate counts as the screen when it is a widget; otherwise the sheet's parent does.
    if (auto *w = qobject_cast<QWidget *>(m_delegate.object()))
        return w;
    return parentWidget();
}

void AddImgView::deliver(const QImage &shrunk)
{
    // A vanished screen gets nothing rather than a crash.
    if (AddImgDelegate *d = m_delegate.get())
        d->addImgViewSelectImg(shrunk);
}
