#include "ui/PromptOverlay.h"

#include "viewkit/PlainButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

void PromptOverlay::btnClick(QObject *sender)
{
    auto *b = qobject_cast<PlainButton *>(sender);
    if (!b || b->tag() != 123)
        return;
    QPointer<PromptOverlay> self(this);
    if (finishBlock)
        finishBlock(b);
    // The callback may have removed the overlay already.
    if (self) {
        hide();
        setParent(nullptr);
        deleteLater();
    }
}

void PromptOverlay::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(248, 248, 248));
}

void PromptOverlay::mousePressEvent(QMouseEvent *e)
{
    e->accept(); // the list beneath is covered
}
