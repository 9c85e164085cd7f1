#include "device/AlertService.h"

#include "device/TextBound.h"

AlertService &AlertService::instance()
{
    static AlertService service;
    return service;
}

int AlertService::show(const Alert &given)
{
    // Whatever brought it (a server's message, a push), an alert's texts
    // are cut where every alert passes: one of megabytes hung the app.
    Alert alert = given;
    alert.title = TextBound::cut(alert.title, kMaxTitle);
    alert.message = TextBound::cut(alert.message, TextBound::kShort);
    // The same alert waiting already (forty identical pushes) is one alert:
    // a person answers it once. One like the alert on screen still waits
    // behind it, so what came after that was seen is not lost.
    if (!alert.hasTextField) {
        for (qsizetype i = 1; i < m_open.size(); ++i) {
            const Alert &a = m_open.at(i).alert;
            if (!a.hasTextField && a.tag == alert.tag && a.title == alert.title && a.message == alert.message &&
                a.buttons == alert.buttons)
                return m_open.at(i).id;
        }
    }
    const int id = m_nextId++;
    m_open.append(Open{id, alert});
    presentFirst();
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
        const Alert alert = m_open.takeAt(i).alert;
        emit alertClosed(id);
        if (alert.callback)
            alert.callback(buttonIndex, text);
        // After the callback, so that an alert it shows waits its turn.
        presentFirst();
        return;
    }
}

bool AlertService::answerLast(int buttonIndex, const QString &text)
{
    if (m_open.isEmpty())
        return false;
    answer(m_open.first().id, buttonIndex, text);
    return true;
}

void AlertService::closeAllForTesting()
{
    while (!m_open.isEmpty()) {
        const int id = m_open.takeLast().id;
        emit alertClosed(id);
    }
    m_presentedId = 0;
}

void AlertService::setHost(QObject *host, Presenter present)
{
    m_host = host;
    m_present = host ? std::move(present) : Presenter();
    presentFirst();
}

// The first open alert comes on screen once nothing else is there; a drawing
// lost with its host is drawn again on the next one.
void AlertService::presentFirst()
{
    if (m_open.isEmpty())
        return;
    const Open &first = m_open.first();
    if (first.id == m_presentedId && (m_view || !m_host || !m_present))
        return;
    const bool announce = first.id != m_presentedId;
    m_presentedId = first.id;
    if (m_host && m_present)
        m_view = m_present(first.id, first.alert, m_host);
    if (announce)
        emit alertShown(first.id);
}
