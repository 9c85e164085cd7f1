#pragma once

#include "viewkit/ImageView.h"

#include <QString>

// A received picture full screen over the conversation; a tap closes it.
class ChatPictureViewer : public ImageView
{
    Q_OBJECT
public:
    explicit ChatPictureViewer(QWidget *screen);

    // Shows the base64 picture `big` once decoded: off the UI thread, as a
    // received picture may be large.
    void showBase64(const QString &big);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
