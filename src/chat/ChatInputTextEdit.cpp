/*
 * Keeps the plain text edit frameless and without scroll bars, wrapping at its own width, and
 * turns an unmodified Return or Enter into sendKey.
 */
#include "chat/ChatInputTextEdit.h"

#include <QKeyEvent>

ChatInputTextEdit::ChatInputTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
}

void ChatInputTextEdit::keyPressEvent(QKeyEvent *event)
{
    // With Shift, Control or Alt held, Return goes to the base class, which inserts a line break
    // as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        // The send key, enabled only while there is text.
        if (!toPlainText().isEmpty())
            emit sendKey();
        // The key is accepted even when the text is empty, so a bare Return never adds a line.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
