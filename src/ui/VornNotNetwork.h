#pragma once

#include "ui/PromptOverlay.h"

#include <QWidget>
#include <functional>

class ImageView;
class PlainButton;
class QLabel;

// The no-network overlay: picture, "网络连接异常", "请检查网络设置或稍后再试"
// and a "重新加载" button (tag 123) that runs the retry callback and then
// removes the overlay.
class VornNotNetwork : public PromptOverlay
{
    Q_OBJECT
public:
    static VornNotNetwork *showView(QWidget *parent, const QRectF &frame, ClickBlock click);

    explicit VornNotNetwork(const QRectF &frame, QWidget *parent = nullptr);

    ImageView *picture() const { return m_picture; }
    QLabel *firstLine() const { return m_first; }
    QLabel *secondLine() const { return m_second; }
    PlainButton *button() const { return m_button; }

private:
    ImageView *m_picture;
    QLabel *m_first;
    QLabel *m_second;
    PlainButton *m_button;
};
