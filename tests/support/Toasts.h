#pragma once

#include "ui/TarnShowView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QStringList>

namespace testsupport {

// The texts of the toasts shown on `parent` and still alive, oldest first.
inline QStringList toastTexts(const QWidget *parent)
{
    QStringList texts;
    for (const TarnShowView *toast : parent->findChildren<TarnShowView *>())
        if (toast->isVisible())
            texts << toast->labelTS()->text();
    return texts;
}

// Every toast shown while it lives, in order. A toast lives 2 s of real
// time, which a loaded machine may spend before a road looks for it.
class ToastLog : public QObject
{
public:
    ToastLog() { QCoreApplication::instance()->installEventFilter(this); }
    ~ToastLog() override { QCoreApplication::instance()->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *toast = qobject_cast<TarnShowView *>(watched))
                texts.append(toast->labelTS()->text());
        return false;
    }
};
}
