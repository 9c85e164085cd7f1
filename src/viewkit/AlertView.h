#pragma once

#include "device/AlertService.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;

// The drawn form of one alert: a dimmed backdrop over the host and a centred
// card with the title, the message, an optional text field and the buttons.
// It takes the keyboard while open: Enter answers the default button (the
// last), Escape the cancel button (the first; the only one when alone). When
// it closes, the widget that had the focus before has it again. Its field
// has the focus however the alert was brought: no press inside the alert
// takes it away (the second click of a double click lands on it). The card
// stays within the host: a message taller than the room left scrolls.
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

    // The height of the message's area, for a message `messageHeight` high
    // in a host `hostHeight` high, when the rest of the card (title, field,
    // buttons) is `restHeight`: what is left within the host's edges, at
    // least a line.
    static double messageAreaHeight(double messageHeight, double restHeight, double hostHeight, double lineHeight);
    static constexpr double kEdge = 20;
    // The card as drawn, and the message's area (null without a message).
    QWidget *card() const { return m_card; }
    QScrollArea *messageArea() const { return m_messageArea; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // True when the key answered the alert.
    bool answerKey(int key);
    void restoreFocus();
    // Sizes the card for the host's size and centres it.
    void layoutCard();

    int m_id;
    int m_buttons = 0;
    QLineEdit *m_field = nullptr;
    QWidget *m_card = nullptr;
    QScrollArea *m_messageArea = nullptr;
    QLabel *m_message = nullptr;
    QPointer<QWidget> m_focusBefore;
    qint64 m_shownAt = 0; // Ticker time
};
