#pragma once

#include "device/Ticker.h"
#include "ui/FilledView.h"

#include <QPointer>

class QLabel;
class QPlainTextEdit;

// The one-line reply box at the foot of the order detail. It rides on the
// keyboard with the list above it shrinking to match; its Send key (Return)
// hands the text over, empties the box and puts the keyboard away, and a tap
// anywhere else on the screen puts the keyboard away too.
class OrderReplyBox : public FilledView
{
    Q_OBJECT
public:
    // On `screen`, at its foot; `list` is the view whose height follows the box.
    OrderReplyBox(QWidget *screen, QWidget *list);
    ~OrderReplyBox() override;

    QPlainTextEdit *textView() const { return m_textView; }
    QLabel *placeholderLabel() const { return m_placeholderLabel; }

    // Makes the input the keyboard's target.
    void focusInput();
    // The input gives up the keyboard; the placeholder goes.
    void putAway();
    // Over `durationMs`: onto a keyboard `height` high, or down below the screen.
    void rideUp(double height, int durationMs);
    void rideDown(int durationMs);

signals:
    // The Send key, with the text as it was.
    void sendPressed(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePlaceholder();
    void moveTo(double top, double listHeight, int durationMs);

    QPointer<QWidget> m_list;
    QPlainTextEdit *m_textView = nullptr;
    QLabel *m_placeholderLabel = nullptr;
    Ticker::Handle m_move = 0;
};
