#include "chat/ChatWorkQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

ChatWorkQueue &ChatWorkQueue::instance()
{
    // Never destroyed: work still on a worker thread at exit finds it there.
    static auto *queue = new ChatWorkQueue;
    return *queue;
}

ChatWorkQueue::ChatWorkQueue()
{
    // Codec work yields to the UI thread: fewer threads than cores, and
    // below its priority, so a page of long notes never starves it.
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount() / 2));
    m_pool.setThreadPriority(QThread::LowPriority);
}

void ChatWorkQueue::submit(std::function<Apply()> work)
{
    submitSteps([work = std::move(work)]() -> Step {
        Apply apply = work();
        return [apply = std::move(apply)] {
            if (apply)
                apply();
            return false;
        };
    });
}

void ChatWorkQueue::submitSteps(std::function<Step()> work)
{
    const quint64 serial = m_nextSerial++;
    m_slots.emplace(serial, std::nullopt);
    m_pool.start([this, serial, work = std::move(work)] {
        Step step = work();
        QMetaObject::invokeMethod(
            this, [this, serial, step = std::move(step)]() mutable { deliver(serial, std::move(step)); },
            Qt::QueuedConnection);
    });
}

void ChatWorkQueue::submitMain(Apply apply)
{
    const quint64 serial = m_nextSerial++;
    m_slots.emplace(serial, std::nullopt);
    deliver(serial, [apply = std::move(apply)] {
        if (apply)
            apply();
        return false;
    });
}

void ChatWorkQueue::deliver(quint64 serial, Step step)
{
    m_slots[serial] = step ? std::move(step) : Step([] { return false; });
    drain();
}

void ChatWorkQueue::drain()
{
    // An apply may submit more work; it joins the line behind.
    if (m_draining)
        return;
    m_draining = true;
    while (!m_slots.empty()) {
        auto first = m_slots.begin();
        if (first->first != m_nextApply || !first->second)
            break;
        Step &step = *first->second;
        if (step()) {
            // More to do: the next turn of the event loop goes on with it.
            m_draining = false;
            QMetaObject::invokeMethod(
                this, [this] { drain(); }, Qt::QueuedConnection);
            return;
        }
        m_slots.erase(m_nextApply);
        ++m_nextApply;
    }
    m_draining = false;
}

bool ChatWorkQueue::waitIdle(int guardMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!isIdle() && timer.elapsed() < guardMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        m_pool.waitForDone(2);
    }
    QCoreApplication::processEvents();
    return isIdle();
}
