/*
 * Hands out one QNetworkAccessManager per thread, made on first use and held in a thread_local
 * QPointer, so a call after the manager was deleted makes a new one. The main thread's manager
 * goes in a post routine; a worker thread's goes with its thread.
 */
#include "platform/NetworkAccess.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>

QNetworkAccessManager *NetworkAccess::manager()
{
    thread_local QPointer<QNetworkAccessManager> shared;
    if (!shared) {
        QCoreApplication *app = QCoreApplication::instance();
        QThread *thread = QThread::currentThread();
        if (app && app->thread() == thread) {
            shared = new QNetworkAccessManager;
            // Goes before the application does, and lets the network thread
            // finish its own clean-up while events still run.
            qAddPostRoutine([] {
                if (QNetworkAccessManager *m = shared.data()) {
                    m->clearConnectionCache();
                    delete m;
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
            });
        } else {
            // Worker threads get no post routine; their manager is deleted later once the thread's
            // finished signal fires.
            shared = new QNetworkAccessManager;
            QObject::connect(thread, &QThread::finished, shared.data(), &QObject::deleteLater);
        }
    }
    return shared;
}
