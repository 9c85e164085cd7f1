#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

class PlainButton;
class ViewController;

// The bar that rides on the keyboard while a text is edited, with "确定" at
// its right ending the editing. It sits at KeyboardMonitor::barTop: over the
// phone's keyboard, at the window's bottom on a desktop.
class KeyboardBar : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QColor titleColor;
        QColor buttonColor; // invalid: clear
        QFont font;
    };
    KeyboardBar(ViewController *screen, const Look &look);
    PlainButton *doneButton() const { return m_done; }
    // The input it serves, or a form whose inputs it all serves: shown over
    // the keyboard while one of them has it, also when the focus moves on
    // from one to another with the keyboard up.
    void follow(QWidget *input) { m_input = input; }
    static double barHeight();

signals:
    void done();

private:
    bool serves(const QWidget *focus) const;
    void showOver();

    PlainButton *m_done;
    QPointer<QWidget> m_input;
};
