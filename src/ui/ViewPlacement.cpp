/*
 * Places child widgets and builds the labels the screens use. A ScrollView parent takes the child
 * through addSubview, and any other parent takes it directly at the given frame. Labels are plain
 * text, see-through and let clicks pass; their colour lives in the palette's WindowText role,
 * which labelColor and setLabelColor read and write.
 */
#include "ui/ViewPlacement.h"

#include "ui/ElidedLabel.h"
#include "ui/FrameQuick.h"
#include "viewkit/ScrollView.h"

#include <QLabel>

void ViewPlacement::place(QWidget *parent, QWidget *child, const QRectF &frame)
{
    if (!parent || !child)
        return;
    // A scroll view places the child through addSubview rather than as a direct child.
    if (auto *sv = qobject_cast<ScrollView *>(parent)) {
        sv->addSubview(child, frame);
        return;
    }
    child->setParent(parent);
    FrameQuick::setFrame(child, frame);
    child->show();
    // raise puts the new child above its earlier siblings.
    child->raise();
}

namespace {
QLabel *configured(QLabel *l, const QFont &font, const QColor &color, Qt::Alignment align, int lines)
{
    // Plain text, so text from a server is never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(align);
    // Any value other than 1 turns on wrapping; no line count is enforced here.
    l->setWordWrap(lines != 1);
    l->setAttribute(Qt::WA_TranslucentBackground);
    // Clicks reach the widget underneath the label.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    ViewPlacement::setLabelColor(l, color);
    return l;
}
}

QLabel *ViewPlacement::plainLabel(QWidget *parent, const QFont &font, const QColor &color, Qt::Alignment align,
                                  int lines)
{
    return configured(new QLabel(parent), font, color, align, lines);
}

QLabel *ViewPlacement::elidedLabel(QWidget *parent, const QFont &font, const QColor &color, Qt::Alignment align)
{
    return configured(new ElidedLabel(parent), font, color, align, 1);
}

QColor ViewPlacement::labelColor(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

void ViewPlacement::setLabelColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}
