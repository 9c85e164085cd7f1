/*
 * Covers a parent widget with a dark box, a spinner and optional text, swallowing presses meant
 * for the screen beneath. Static show reuses the parent's direct-child overlay or creates one;
 * static hide removes it. A Ticker advances the spinner angle and repaints, and a filter on the
 * parent keeps the overlay sized to it.
 */
#include "viewkit/ProgressOverlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

ProgressOverlay::ProgressOverlay(QWidget *parent) : QWidget(parent)
{
    // The parent must not be null; show returns before creating one for a null parent.
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    m_spin = Ticker::every(this, 80, [this] {
        // 12 spokes are 30 degrees apart, so each tick moves the pattern one spoke: a full turn
        // takes 12 ticks of 80 ms, about 0.96 s.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

ProgressOverlay *ProgressOverlay::find(QWidget *parent)
{
    // Only direct children count, so an overlay on a nested widget is not found from its ancestor.
    return parent ? parent->findChild<ProgressOverlay *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

ProgressOverlay *ProgressOverlay::show(QWidget *parent, const QString &text)
{
    if (!parent)
        return nullptr;
    ProgressOverlay *o = find(parent);
    if (!o)
        o = new ProgressOverlay(parent);
    o->m_text = text;
    // The base show is named because the static show hides it.
    o->QWidget::show();
    o->raise();
    o->update();
    return o;
}

void ProgressOverlay::hide(QWidget *parent)
{
    if (ProgressOverlay *o = find(parent)) {
        o->QWidget::hide();
        o->deleteLater();
        // Unparenting at once means a show before the deferred deletion builds a fresh overlay
        // instead of finding the dying one.
        o->setParent(nullptr);
    }
}

bool ProgressOverlay::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == parentWidget() && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Returning false lets the parent still handle its own resize.
    return false;
}

void ProgressOverlay::mousePressEvent(QMouseEvent *e)
{
    e->accept(); // the screen beneath waits for the request
}

void ProgressOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(font());
    // With text, the width is the text width plus 30, held between 100 and the parent width minus
    // 60: text 150 wide on a 320 parent gives 180. On a parent narrower than 160 the floor of 100
    // wins.
    const double w = m_text.isEmpty() ? 80 : qMax(100, qMin(width() - 60, fm.horizontalAdvance(m_text) + 30));
    const double h = m_text.isEmpty() ? 80 : 100;
    const QRectF box((width() - w) / 2, (height() - h) / 2, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 190));
    p.drawRoundedRect(box, 8, 8);
    const QPointF c(box.center().x(), box.top() + 40);
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(c);
        p.rotate(m_angle + i * 30);
        // Alpha rises 18 per spoke, from 40 to 238, so the spokes fade behind the brightest.
        p.setBrush(QColor(255, 255, 255, 40 + i * 18));
        p.drawRoundedRect(QRectF(-1.5, -16, 3, 8), 1.5, 1.5);
        p.restore();
    }
    if (!m_text.isEmpty()) {
        p.setPen(Qt::white);
        p.drawText(QRectF(box.left() + 8, box.top() + 64, box.width() - 16, 28), Qt::AlignCenter,
                   fm.elidedText(m_text, Qt::ElideRight, int(box.width() - 16)));
    }
}
