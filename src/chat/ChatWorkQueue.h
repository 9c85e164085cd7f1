#pragma once

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <map>
#include <optional>

// Long chat work (voice codecs, pictures) runs on a worker thread; what it
// produces is applied on the main thread, strictly in the order the work was
// submitted, so a later answer never overtakes an earlier one. The queue
// lives for the whole run: whatever it applies must guard what it touches
// (a screen may be gone by then).
class ChatWorkQueue : public QObject
{
    Q_OBJECT
public:
    using Apply = std::function<void()>;
    // One step of a long apply; true while more steps remain. Later work
    // waits until the last step, while the UI thread runs between steps.
    using Step = std::function<bool()>;

    static ChatWorkQueue &instance();

    // `work` runs on a worker thread and returns what to apply.
    void submit(std::function<Apply()> work);
    void submitSteps(std::function<Step()> work);
    // Nothing to do off the main thread; applied after everything before it.
    void submitMain(Apply apply);

    bool isIdle() const { return m_slots.empty(); }
    // Applies finished work on the main thread until nothing is pending
    // (for tests and benchmarks).
    bool waitIdle(int guardMs = 15000);

private:
    ChatWorkQueue();
    void deliver(quint64 serial, Step step);
    void drain();

    quint64 m_nextSerial = 0;
    quint64 m_nextApply = 0;
    std::map<quint64, std::optional<Step>> m_slots;
    bool m_draining = false;
    QThreadPool m_pool;
};
