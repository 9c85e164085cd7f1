#pragma once

#include "ui/FilledView.h"

class PlainButton;
class QLineEdit;

// The price dialog: a dimming layer over the whole screen with a white panel
// holding the amount field and "确定", and the close button on the panel's
// top right corner. The screen wires the buttons and removes the dialog.
class OrderPriceDialog : public FilledView
{
    Q_OBJECT
public:
    explicit OrderPriceDialog(QWidget *screen);

    QLineEdit *textField() const { return m_textField; }
    PlainButton *confirmButton() const { return m_confirmButton; }
    PlainButton *closeButton() const { return m_closeButton; }

private:
    QLineEdit *m_textField = nullptr;
    PlainButton *m_confirmButton = nullptr;
    PlainButton *m_closeButton = nullptr;
};
