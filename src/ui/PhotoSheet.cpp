/*
 * Slides a panel up from the bottom of a full-height sheet, slides it back down on cancel, and on
 * a source choice closes at once and opens the picker. show and cancel animate the panel's top
 * with Ticker, and m_slide holds the running animation so each new move cancels the last. The
 * picker's image goes through pickerDidFinish to PhotoShrink and then to the subclass's deliver.
 */
#include "ui/PhotoSheet.h"
#include "ui/FrameQuick.h"

#include "device/AlertService.h"
#include "ui/PhotoPicker.h"
#include "ui/PhotoShrink.h"
#include "ui/TarnTool.h"

#include <QMouseEvent>

PhotoSheet::PhotoSheet(QWidget *parent) : QWidget(parent) {}

void PhotoSheet::setPanel(QWidget *panel, const QRectF &frame)
{
    m_panel = panel;
    FrameQuick::setFrame(panel, frame);
}

QRectF PhotoSheet::panelFrame() const
{
    return FrameQuick::frame(m_panel);
}

void PhotoSheet::movePanelTop(double y)
{
    QRectF f = panelFrame();
    f.moveTop(y);
    FrameQuick::setFrame(m_panel, f);
}

void PhotoSheet::show()
{
    QWidget *s = screen();
    // The sheet takes the delegate screen's height, or keeps its own when there is no screen.
    const double h = s ? FrameQuick::frame(s).height() : FrameQuick::frame(this).height();
    QRectF mine = FrameQuick::frame(this);
    mine.setHeight(h);
    FrameQuick::setFrame(this, mine);
    // The panel starts just below the sheet's bottom edge.
    movePanelTop(h);
    QWidget::show();
    raise();
    // The slide ends with the panel's bottom on the sheet's bottom. For a height of 568 and a
    // 200-point panel, the top moves from 568 to 368.
    const double from = h, to = h - panelFrame().height();
    Ticker::cancel(m_slide);
    m_slide = Ticker::animate(this, kShowMs, [this, from, to](double t) { movePanelTop(from + (to - from) * t); });
}

void PhotoSheet::cancel()
{
    // Starting from the panel's current top lets a cancel during show continue from where the
    // panel is.
    const double from = panelFrame().top(), to = FrameQuick::frame(this).height();
    Ticker::cancel(m_slide);
    m_slide = Ticker::animate(
        this, kHideMs, [this, from, to](double t) { movePanelTop(from + (to - from) * t); }, [this] { hide(); });
}

void PhotoSheet::choose(PhotoSource::Kind kind)
{
    // The running slide is cancelled so it cannot move the panel after the hide. The panel is then
    // parked below the bottom so the next show starts from the same place.
    Ticker::cancel(m_slide);
    hide();
    movePanelTop(FrameQuick::frame(this).height());
    // An unavailable source opens nothing; only the camera gets a message.
    if (!PhotoSource::isAvailable(kind)) {
        // Said as the scanner says it; an album is always there.
        if (kind == PhotoSource::Camera)
            AlertService::instance().showMessage(TarnTool::noCameraText());
        return;
    }
    // If the sheet is destroyed before the picker answers, the image is ignored.
    QPointer<PhotoSheet> self(this);
    // Without a delegate screen, the sheet's window presents the picker.
    PhotoPicker::pick(kind, screen() ? screen() : window(), [self](const QImage &image) {
        if (self)
            self->pickerDidFinish(image);
    });
}

void PhotoSheet::pickerDidFinish(const QImage &image)
{
    const QImage shrunk = PhotoShrink::shrink(image);
    // shrink returns a null image only for a null input, so deliver runs only with a real picture.
    if (!shrunk.isNull())
        deliver(shrunk);
}

void PhotoSheet::mousePressEvent(QMouseEvent *e)
{
    e->accept(); // touches on the backdrop do nothing
}
