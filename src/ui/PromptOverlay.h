#pragma once

#include <QWidget>
#include <functional>

class PlainButton;

// What the empty-state and no-network overlays share: a grey backdrop that
// covers the list beneath, and a button (tag 123) that runs the callback and
// then removes the overlay.
class PromptOverlay : public QWidget
{
    Q_OBJECT
public:
    using ClickBlock = std::function<void(PlainButton *button)>;

    explicit PromptOverlay(QWidget *parent = nullptr) : QWidget(parent) {}

    // The button's action; only the control tagged 123 counts.
    void btnClick(QObject *sender);

    ClickBlock finishBlock;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
};
