/*
 * A QPushButton that paints itself from per-state maps of picture, background picture, title and
 * title colour, picked by currentState. A state with no entry of its own, or a null picture, falls
 * back to Normal. The Normal title is kept as the QPushButton text, so text() and sizeHint follow
 * it. The press position is recorded so that a press held still still clicks after its button has
 * slid away.
 */
#include "viewkit/PlainButton.h"

#include "viewkit/GestureRecognizers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

PlainButton::PlainButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Like the phone's plain button: white title until the screen says otherwise.
    m_titleColors[Normal] = Qt::white;
}

void PlainButton::setImage(const QPixmap &image, State state)
{
    m_images[state] = image;
    update();
}

void PlainButton::setBackgroundImage(const QPixmap &image, State state)
{
    m_backgrounds[state] = image;
    update();
}

void PlainButton::setTitle(const QString &title, State state)
{
    m_titles[state] = title;
    // title(Normal) reads text(), so a later setText also changes the Normal title.
    if (state == Normal)
        setText(title);
    update();
}

QString PlainButton::title(State state) const
{
    if (state == Normal)
        return text();
    return m_titles.value(state);
}

void PlainButton::setTitleColor(const QColor &color, State state)
{
    m_titleColors[state] = color;
    update();
}

QColor PlainButton::titleColor(State state) const
{
    // With no colour for the state or for Normal, the result is an invalid QColor.
    return m_titleColors.value(state, m_titleColors.value(Normal));
}

void PlainButton::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void PlainButton::setCornerRadius(double radius)
{
    m_radius = radius;
    update();
}

void PlainButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

PlainButton::State PlainButton::currentState() const
{
    // The order ranks states: disabled hides pressed and selected, and a pressed selected button
    // draws as Highlighted.
    if (!isEnabled())
        return Disabled;
    if (isDown())
        return Highlighted;
    if (m_selected)
        return Selected;
    return Normal;
}

template <class T>
T PlainButton::pick(const QMap<State, T> &map) const
{
    const State s = currentState();
    auto it = map.find(s);
    // A null entry counts as unset, so setting a null picture for a state brings back the Normal
    // one.
    if (it != map.end() && !it->isNull())
        return *it;
    return map.value(Normal);
}

void PlainButton::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->globalPosition();
    QPushButton::mousePressEvent(event);
}

bool PlainButton::hitButton(const QPoint &pos) const
{
    // A release outside the button still counts while it is down, if the pointer in screen
    // coordinates is within kTapSlop of the press, by Manhattan distance: a press at (100, 200)
    // released at (103, 204) is 7 away.
    return QPushButton::hitButton(pos) ||
           (isDown() && (QPointF(mapToGlobal(pos)) - m_pressAt).manhattanLength() <= kTapSlop);
}

QSize PlainButton::sizeHint() const
{
    const QPixmap img = m_images.value(Normal);
    const QSizeF imgSize = img.isNull() ? QSizeF() : img.deviceIndependentSize();
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    // Picture and title sit side by side with 8 px added each way: a 24x24 picture and 40x16 text
    // give 72x32.
    return QSize(int(imgSize.width()) + textSize.width() + 8, qMax(int(imgSize.height()), textSize.height()) + 8);
}

void PlainButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    // The clip makes the fill and the pictures follow the rounded corners.
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(area, m_radius, m_radius);
        p.setClipPath(clip);
    }
    if (m_background.isValid())
        p.fillRect(area, m_background);
    const QPixmap bg = pick(m_backgrounds);
    if (!bg.isNull())
        p.drawPixmap(area, bg, QRectF(bg.rect()));

    const QPixmap img = pick(m_images);
    QString label = text();
    const State s = currentState();
    // Another state's title replaces the text only when it is set and not empty.
    if (s != Normal && m_titles.contains(s) && !m_titles.value(s).isEmpty())
        label = m_titles.value(s);

    QSizeF imgSize = img.isNull() ? QSizeF() : img.deviceIndependentSize();
    // A picture larger than the button shrinks to fit, keeping its shape.
    if (imgSize.width() > area.width() || imgSize.height() > area.height())
        imgSize.scale(area.size(), Qt::KeepAspectRatio);
    const QFontMetricsF fm(font());
    // The title gets at most the width the picture leaves and is elided to it; picture and title
    // together are centred.
    const double textWidth = label.isEmpty() ? 0 : qMin(fm.horizontalAdvance(label), area.width() - imgSize.width());
    const double total = imgSize.width() + textWidth;
    double x = area.left() + (area.width() - total) / 2;
    if (!img.isNull()) {
        p.drawPixmap(QRectF(QPointF(x, area.top() + (area.height() - imgSize.height()) / 2), imgSize), img,
                     QRectF(img.rect()));
        x += imgSize.width();
    }
    if (!label.isEmpty()) {
        QColor c = m_titleColors.value(s, m_titleColors.value(Normal));
        // Highlighted with no colour of its own draws the Normal colour at half its alpha.
        if (s == Highlighted && !m_titleColors.contains(Highlighted))
            c.setAlphaF(c.alphaF() * 0.5);
        p.setPen(c);
        p.setFont(font());
        const QRectF textRect(x, area.top(), textWidth, area.height());
        p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, fm.elidedText(label, Qt::ElideRight, textWidth));
    }
}
