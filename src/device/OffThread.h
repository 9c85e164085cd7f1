#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <utility>

#include <malloc.h>

// Slow work (decoding, listing folders) on the pool; its result comes back on
// the main thread, and only while the receiver still lives.
namespace OffThread {
// Called once before any thread starts. The allocator gives each pool thread
// that decodes pictures a heap of its own and keeps what was freed in it: an
// estate's thousand photos left 10-20 MB so held. Two heaps serve all threads.
inline void shareHeaps()
{
    mallopt(M_ARENA_MAX, 2);
}

template <class Result>
void run(QObject *receiver, std::function<Result()> work, std::function<void(const Result &)> done)
{
    QPointer<QObject> guard(receiver);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        Result result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done = std::move(done), result = std::move(result)] {
                if (guard)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}
}
