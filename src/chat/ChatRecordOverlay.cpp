/*
 * Builds the recording overlay from two children, the large picture and the level bar, and
 * switches between its states through the picture and its tag. `begin` shows it at zero level,
 * `fingerOff` and `fingerBack` flip the tag between 0 and 1 and change the picture, `showTooShort`
 * swaps the picture, and `reset` hides the overlay and restores the microphone state. Because
 * `isRecording` is just visibility, the finger calls do nothing once the overlay is hidden.
 */
#include "chat/ChatRecordOverlay.h"

#include "chat/BottomImageView.h"
#include "chat/ChatLook.h"
#include "device/Resources.h"
#include "ui/FrameQuick.h"
#include "viewkit/ImageView.h"

ChatRecordOverlay::ChatRecordOverlay(QWidget *parent) : QWidget(parent)
{
    const double s = ChatLook::scale();
    FrameQuick::setFrame(this, QRectF(s * 80, s * 160, s * 160, s * 160));
    // Mouse events pass through the overlay to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imgRecord = new ImageView(Resources::image(QStringLiteral("Chat12.png")), this);
    FrameQuick::setFrame(m_imgRecord, QRectF(0, 0, s * 160, s * 160));
    m_imgPercentage = new BottomImageView(Resources::image(QStringLiteral("Chat15.png")), this);
    // A starting frame only; `begin` and `setLevel` place the bar through
    // `ChatLook::levelBarFrame`.
    FrameQuick::setFrame(m_imgPercentage, QRectF(s * 100, s * 28, s * 24, s * 76));
    m_imgPercentage->hide();
    hide();
}

void ChatRecordOverlay::begin()
{
    show();
    raise();
    // Set to level 0 before the bar is shown, so the last recording's height never appears.
    FrameQuick::setFrame(m_imgPercentage, ChatLook::levelBarFrame(0));
    m_imgPercentage->show();
    m_imgRecord->setTag(0);
}

void ChatRecordOverlay::setLevel(float level)
{
    FrameQuick::setFrame(m_imgPercentage, ChatLook::levelBarFrame(level));
}

bool ChatRecordOverlay::fingerOff()
{
    if (!isRecording() || m_imgRecord->tag() != 0)
        return false;
    m_imgPercentage->hide();
    m_imgRecord->setTag(1);
    m_imgRecord->setImage(Resources::image(QStringLiteral("Chat13.png")));
    return true;
}

bool ChatRecordOverlay::fingerBack()
{
    if (!isRecording() || m_imgRecord->tag() != 1)
        return false;
    m_imgPercentage->show();
    m_imgRecord->setImage(Resources::image(QStringLiteral("Chat12.png")));
    m_imgRecord->setTag(0);
    return true;
}

void ChatRecordOverlay::reset()
{
    hide();
    // The bar is made visible again while the overlay itself stays hidden, undoing the hide done
    // by `fingerOff` or `showTooShort`.
    m_imgPercentage->show();
    m_imgRecord->setImage(Resources::image(QStringLiteral("Chat12.png")));
    m_imgRecord->setTag(0);
}

void ChatRecordOverlay::showTooShort()
{
    m_imgPercentage->hide();
    m_imgRecord->setImage(Resources::image(QStringLiteral("Chat14.png")));
}
