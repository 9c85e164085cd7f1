#pragma once

#include "ui/TarnShowView.h"

#include <QLabel>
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

}
