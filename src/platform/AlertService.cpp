/*
 * Keeps the open alerts in the order they were shown, with ids from 1. show adds one and draws an
 * AlertView over the host when a host is set; answer removes it and only then runs its callback.
 * closeAllForTesting closes every alert without calling any callback.
 */
#include "platform/AlertService.h"

#include "platform/AlertView.h"

AlertService &AlertService::instance()
{
    static AlertService service;
    return service;
}

int AlertService::show(const Alert &alert)
{
    const int id = m_nextId++;
    m_open.append(Open{id, alert});
    if (m_host)
        new AlertView(id, alert, m_host);
    emit alertShown(id);
    return id;
}

int AlertService::showMessage(const QString &message, const QString &title)
{
    Alert a;
    a.title = title;
    a.message = message;
    a.buttons = {QStringLiteral("确定")};
    return show(a);
}

void AlertService::answer(int id, int buttonIndex, const QString &text)
{
    for (int i = 0; i < m_open.size(); ++i) {
        if (m_open[i].id != id)
            continue;
        // Removed before the callback runs, so a callback that shows a new alert finds this one
        // already gone; an unknown id changes nothing.
        const Alert alert = m_open.takeAt(i).alert;
        emit alertClosed(id);
        if (alert.callback)
            alert.callback(buttonIndex, text);
        return;
    }
}

bool AlertService::answerLast(int buttonIndex, const QString &text)
{
    if (m_open.isEmpty())
        return false;
    answer(m_open.last().id, buttonIndex, text);
    return true;
}

void AlertService::closeAllForTesting()
{
    while (!m_open.isEmpty()) {
        const int id = m_open.takeLast().id;
        emit alertClosed(id);
    }
}

void AlertService::setHost(QWidget *host)
{
    m_host = host;
}
