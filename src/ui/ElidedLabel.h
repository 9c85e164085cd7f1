#pragma once

#include <QLabel>

// One line of plain text that ends in "…" where it does not fit, instead of
// being cut off at its ends; text() keeps the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    // What is drawn: the text, elided to the label's width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
