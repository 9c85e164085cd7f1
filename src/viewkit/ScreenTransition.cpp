#include "viewkit/ScreenTransition.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPropertyAnimation>

namespace {
int &duration()
{
    static int ms = 300;
    return ms;
}

QList<QPointer<ScreenTransition>> &running()
{
    static QList<QPointer<ScreenTransition>> list;
    return list;
}

// Slides started so far, and how many had started at the last press.
quint64 &slidesStarted()
{
    static quint64 n = 0;
    return n;
}

quint64 &slidesAtLastPress()
{
    static quint64 n = 0;
    return n;
}

bool startsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Swallows the input that starts a gesture while its receiver slides, and
// the second press of a double click whose first press started a slide: on
// a starved machine that slide may have ended before the second press is
// handled, which then lands on the screen that came. Releases and moves
// pass: a press that was swallowed leaves nothing for them to end.
class SlideInputGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::MouseButtonPress)
            slidesAtLastPress() = slidesStarted();
        else if (event->type() == QEvent::MouseButtonDblClick && slidesAtLastPress() != slidesStarted())
            return true;
        if (!startsInput(event->type()) || running().isEmpty())
            return false;
        return ScreenTransition::isSliding(static_cast<QWidget *>(watched));
    }
};

void guardInput()
{
    static QPointer<SlideInputGuard> guard;
    if (guard || !QCoreApplication::instance())
        return;
    guard = new SlideInputGuard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(guard);
}
}

bool ScreenTransition::isSliding(const QWidget *widget)
{
    if (!widget)
        return false;
    for (const QPointer<ScreenTransition> &t : running()) {
        if (!t)
            continue;
        for (const Move &m : t->m_moves) {
            if (m.widget && (m.widget == widget || m.widget->isAncestorOf(widget)))
                return true;
        }
    }
    return false;
}

int ScreenTransition::durationMs()
{
    return duration();
}
void ScreenTransition::setDurationMs(int ms)
{
    duration() = qMax(0, ms);
}

int ScreenTransition::runningCount()
{
    running().removeAll(nullptr);
    return int(running().size());
}

void ScreenTransition::run(QObject *owner, const QList<Move> &moves, bool animated, std::function<void()> done)
{
    if (!animated || duration() == 0 || !owner) {
        for (const Move &m : moves) {
            if (m.widget)
                m.widget->move(m.to);
        }
        if (done)
            done();
        return;
    }
    guardInput();
    auto *t = new ScreenTransition(owner, moves, std::move(done));
    t->setProgress(0);
    auto *anim = new QPropertyAnimation(t, "progress", t);
    anim->setDuration(duration());
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QPropertyAnimation::finished, t, [t] { t->finish(); });
    anim->start();
}

void ScreenTransition::finishAll()
{
    // A `done` may start another transition; that one is finished as well.
    while (true) {
        running().removeAll(nullptr);
        if (running().isEmpty())
            return;
        QPointer<ScreenTransition> t = running().takeFirst();
        if (t)
            t->finish();
    }
}

ScreenTransition::ScreenTransition(QObject *owner, const QList<Move> &moves, std::function<void()> done)
    : QObject(owner),
      m_moves(moves),
      m_done(std::move(done))
{
    ++slidesStarted();
    running().append(this);
}

ScreenTransition::~ScreenTransition()
{
    running().removeAll(this);
}

void ScreenTransition::setProgress(double p)
{
    m_progress = p;
    for (const Move &m : m_moves) {
        if (!m.widget)
            continue;
        const QPointF pos = QPointF(m.from) + (QPointF(m.to) - QPointF(m.from)) * p;
        m.widget->move(pos.toPoint());
    }
}

void ScreenTransition::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    running().removeAll(this);
    for (QObject *child : children()) {
        if (auto *anim = qobject_cast<QPropertyAnimation *>(child))
            anim->stop();
    }
    setProgress(1);
    auto done = std::move(m_done);
    deleteLater();
    if (done)
        done();
}
