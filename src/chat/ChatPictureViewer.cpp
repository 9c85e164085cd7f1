/*
 * Full-screen white image view that stays hidden until `showBase64` decodes a picture on the work
 * queue; if the viewer still exists it then sets the picture and comes to the front. Any mouse
 * release hides it again.
 */
#include "chat/ChatPictureViewer.h"

#include "chat/ChatPictures.h"
#include "chat/ChatWorkQueue.h"
#include "ui/FrameQuick.h"
#include "viewkit/DisplaySize.h"

#include <QMouseEvent>
#include <QPointer>

ChatPictureViewer::ChatPictureViewer(QWidget *screen) : ImageView(screen)
{
    // Covers the whole display; AspectFit keeps the picture's proportions inside it.
    FrameQuick::setFrame(this, QRectF(0, 0, DisplaySize::width(), DisplaySize::height()));
    setContentMode(ImageView::AspectFit);
    setBackgroundColor(Qt::white);
    setUserInteractionEnabled(true);
    hide();
}

void ChatPictureViewer::showBase64(const QString &big)
{
    QPointer<ChatPictureViewer> self(this);
    ChatWorkQueue::instance().submit([self, big]() -> ChatWorkQueue::Apply {
        const QImage image = ChatPictures::decodeBase64(big);
        // A picture that fails to decode still opens the viewer, with a null pixmap.
        return [self, image] {
            if (!self)
                return;
            self->setImage(QPixmap::fromImage(image));
            self->show();
            self->raise();
        };
    });
}

void ChatPictureViewer::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted so the release is not passed on to the widgets below.
    event->accept();
    hide();
}
