#pragma once

#include "device/AlertService.h"

#include <QWidget>

class QLineEdit;

// The drawn form of one alert: a dimmed backdrop over the host and a centred
// card with the title, the message, an optional text field and the buttons.
class AlertView : public QWidget
{
    Q_OBJECT
public:
    AlertView(int id, const Alert &alert, QWidget *host);
    // What AlertService::setHost takes to draw its alerts as this view.
    static AlertService::Presenter presenter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_id;
    QLineEdit *m_field = nullptr;
};
