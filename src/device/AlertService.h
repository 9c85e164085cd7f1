#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

struct Alert
{
    QString title;
    QString message;
    QStringList buttons;
    bool hasTextField = false;
    QString textPlaceholder;
    // The field masks what is typed (a password).
    bool secureTextEntry = false;
    int tag = 0;
    // Index of the pressed button, and the field's text when there is one.
    std::function<void(int index, const QString &text)> callback;
};

// Every alert of the app goes through this one service. Alerts wait in line
// as on a phone: one is on screen, the next appears once it is answered.
// With a host set (the app window) the one on screen is drawn over it by
// the view kit's presenter; tests read open alerts and answer them without a
// display. Host and drawing are objects here: this service draws nothing.
class AlertService : public QObject
{
    Q_OBJECT
public:
    struct Open
    {
        int id;
        Alert alert;
    };

    static AlertService &instance();
    static constexpr qsizetype kMaxTitle = 100;

    // An alert like one waiting already (same texts, buttons and tag, no
    // text field) is not queued again: the waiting one's id comes back.
    // Its title is cut at kMaxTitle, its message at TextBound::kShort: the
    // drawing scrolls the message, and the title stays a few lines high.
    int show(const Alert &alert);
    // The common form: "提示", the message, one button "确定".
    int showMessage(const QString &message, const QString &title = QStringLiteral("提示"));
    // Answers the alert with this id, on screen or waiting; an answered
    // alert on screen makes way for the next.
    void answer(int id, int buttonIndex, const QString &text = QString());
    // Answers the alert on screen, as a person would; false when none is open.
    bool answerLast(int buttonIndex, const QString &text = QString());

    // The one on screen first, then those waiting, oldest first.
    QList<Open> openAlerts() const { return m_open; }
    int queuedCount() const { return m_open.isEmpty() ? 0 : int(m_open.size()) - 1; }
    // The alert on screen: the one a person answers next.
    const Open *lastOpen() const { return m_open.isEmpty() ? nullptr : &m_open.first(); }
    void closeAllForTesting();

    // Draws the alert on screen over host; the view kit supplies it.
    using Presenter = std::function<QObject *(int id, const Alert &alert, QObject *host)>;
    // Alerts are drawn over host by present, when none is drawn there yet;
    // without a presenter they are only queued and answered.
    void setHost(QObject *host, Presenter present = {});
    QObject *host() const { return m_host; }

signals:
    // An alert came on screen.
    void alertShown(int id);
    void alertClosed(int id);

private:
    AlertService() = default;
    void presentFirst();

    QList<Open> m_open;
    int m_nextId = 1;
    int m_presentedId = 0;
    QPointer<QObject> m_host;
    Presenter m_present;
    QPointer<QObject> m_view;
};
