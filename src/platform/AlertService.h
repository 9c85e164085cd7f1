#pragma once

#include <QList>
#include <QObject>
#include <QWidget>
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
    int tag = 0;
    // Index of the pressed button, and the field's text when there is one.
    std::function<void(int index, const QString &text)> callback;
};

// Every alert of the app goes through this one service. With a host widget
// set (the app window) each alert is drawn over it; tests read open alerts and
// answer them without a display.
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

    int show(const Alert &alert);
    // The common form: "提示", the message, one button "确定".
    int showMessage(const QString &message, const QString &title = QStringLiteral("提示"));
    void answer(int id, int buttonIndex, const QString &text = QString());
    // Answers the newest open alert; false when none is open.
    bool answerLast(int buttonIndex, const QString &text = QString());

    QList<Open> openAlerts() const { return m_open; }
    const Open *lastOpen() const { return m_open.isEmpty() ? nullptr : &m_open.last(); }
    void closeAllForTesting();

    void setHost(QWidget *host);
    QWidget *host() const { return m_host; }

signals:
    void alertShown(int id);
    void alertClosed(int id);

private:
    AlertService() = default;
    QList<Open> m_open;
    int m_nextId = 1;
    QPointer<QWidget> m_host;
};
