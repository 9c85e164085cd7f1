#pragma once

#include "device/AlertService.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

// The drawn form of one alert: a dimmed backdrop over the host and a centred
// card with the title, the message, an optional text field and the buttons.
// It takes the keyboard while open: Enter answers the default button (the
// last), Escape the cancel button (the first; the only one when alone). When
// it closes, the widget that had the focus before has it again.
class AlertView : public QWidget
{
    Q_OBJECT
public:
    AlertView(int id, const Alert &alert, QWidget *host);
    // What AlertService::setHost takes to draw its alerts as this view.
    static AlertService::Presenter presenter();

    // The buttons Enter and Escape answer, for `count` buttons (-1: none).
    static int defaultIndex(int count) { return count - 1; }
    static int cancelIndex(int count) { return count > 0 ? 0 : -1; }

    // Whether its buttons take a press yet: the click right after the one
    // that brought the alert (a double click) must not answer it, so
    // presses wait until a screen slide's time (ScreenTransition) has passed
    // since it appeared, as the phone's alert takes touches once it is in.
    bool takesPresses() const;
    // The alert view a widget is in, or null.
    static AlertView *holding(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // True when the key answered the alert.
    bool answerKey(int key);
    void restoreFocus();

    int m_id;
    int m_buttons = 0;
    QLineEdit *m_field = nullptr;
    QPointer<QWidget> m_focusBefore;
    qint64 m_shownAt = 0; // Ticker time
};
