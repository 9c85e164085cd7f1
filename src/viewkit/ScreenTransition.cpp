#include "viewkit/ScreenTransition.h"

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
