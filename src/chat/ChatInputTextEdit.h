#pragma once

#include <QPlainTextEdit>

// The conversation's text input: the return key sends (sendKey) instead of
// starting a new line; pasted text, newlines included, goes in as it is.
class ChatInputTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ChatInputTextEdit(QWidget *parent = nullptr);

signals:
    void sendKey();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
