/*
 * Builds a full-width bar on the keyboard line with a done button that emits done(), and keeps the
 * bar's visibility in step with the keyboard monitor and the application focus. The bar shows only
 * while the focused widget is the followed input or lies inside it, and it hides whenever the
 * keyboard hides.
 */
#include "ui/KeyboardBar.h"

#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/VornColorHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ViewController.h"

#include <QApplication>

double KeyboardBar::barHeight()
{
    return 35 * designScale();
}

KeyboardBar::KeyboardBar(ViewController *screen, const Look &look) : QWidget(screen)
{
    const double s = designScale();
    const double w = DisplaySize::width();
    FilledView::fill(this, VornColorHelper::colorForViewControllerBackground());
    // This is only a first placement: showOver() reads the line from KeyboardMonitor again on
    // every showing.
    FrameQuick::setFrame(this, QRectF(0, KeyboardMonitor::barTop(barHeight()), w, barHeight()));
    m_done = new PlainButton(this);
    FrameQuick::setFrame(m_done, QRectF(w - 60 * s, 4 * s, 50 * s, 27 * s));
    m_done->setTitle(QStringLiteral("确定"));
    m_done->setTitleColor(look.titleColor);
    m_done->setFont(look.font);
    // An invalid colour leaves the button's background as PlainButton has it.
    if (look.buttonColor.isValid())
        m_done->setBackgroundColor(look.buttonColor);
    m_done->setCornerRadius(4 * s);
    connect(m_done, &PlainButton::clicked, this, &KeyboardBar::done);
    connect(&KeyboardMonitor::instance(), &KeyboardMonitor::keyboardWillShow, this, [this] {
        if (serves(QApplication::focusWidget()))
            showOver();
    });
    connect(&KeyboardMonitor::instance(), &KeyboardMonitor::keyboardWillHide, this, [this] { hide(); });
    // The keyboard stays up while the focus goes from one input to another:
    // into one of ours the bar comes, to anyone else's it goes.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            // Only focus moves onto a text input while the keyboard is up matter here; the
            // keyboard's own show and hide signals cover the rest.
            if (!KeyboardMonitor::instance().isVisible() || !KeyboardMonitor::isTextInput(now))
                return;
            if (serves(now))
                showOver();
            else
                hide();
        });
    }
    // Hidden until the keyboard appears for a served input.
    hide();
}

bool KeyboardBar::serves(const QWidget *focus) const
{
    // False when nothing is followed or the followed widget was deleted, because the QPointer is
    // then null.
    return m_input && focus && (focus == m_input || m_input->isAncestorOf(focus));
}

void KeyboardBar::showOver()
{
    FrameQuick::setTop(this, KeyboardMonitor::barTop(barHeight()));
    show();
    // Raised so that siblings added after the bar do not cover it.
    raise();
}
