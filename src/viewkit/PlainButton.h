#pragma once

#include <QColor>
#include <QMap>
#include <QPixmap>
#include <QPushButton>

// A button drawn only from what its screen gives it: pictures, title and
// colours per state, no bevel. clicked() is the touch-up-inside action.
class PlainButton : public QPushButton
{
    Q_OBJECT
public:
    enum State { Normal, Highlighted, Selected, Disabled };

    explicit PlainButton(QWidget *parent = nullptr);

    // Per state; a state without its own value falls back to Normal.
    void setImage(const QPixmap &image, State state = Normal);
    QPixmap image(State state = Normal) const { return m_images.value(state); }
    void setBackgroundImage(const QPixmap &image, State state = Normal);
    void setTitle(const QString &title, State state = Normal);
    QString title(State state = Normal) const;
    void setTitleColor(const QColor &color, State state = Normal);
    QColor titleColor(State state = Normal) const;
    void setBackgroundColor(const QColor &color);
    void setCornerRadius(double radius);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The state the button is drawn in now.
    State currentState() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // A finger held still clicks what it pressed, even when a list slid the
    // button from under it meanwhile, as a touch-up-inside does.
    bool hitButton(const QPoint &pos) const override;

private:
    template <class T>
    T pick(const QMap<State, T> &map) const;

    QMap<State, QPixmap> m_images;
    QMap<State, QPixmap> m_backgrounds;
    QMap<State, QString> m_titles;
    QMap<State, QColor> m_titleColors;
    QColor m_background;
    double m_radius = 0;
    int m_tag = 0;
    bool m_selected = false;
    QPointF m_pressAt; // on the screen
};
