/*
 * A plain-text editor with a length limit and a placeholder label. Before an edit, a typed key, a
 * paste or an input-method commit is checked by DescriptionRule::shouldChange. Once the text is at
 * the limit, that check refuses anything that adds length and shows a message. After each change,
 * applyCut asks cutAfterChange whether the text is too long and removes the overflow, telling the
 * person only the first time. The cut waits while an input method is composing.
 */
#include "patrol/PatrolDescription.h"

#include "device/AlertService.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/TextLimit.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ViewController.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

bool DescriptionRule::mayChange(int limit, int length, int rangeLength, int replacementLength)
{
    // A limit of 0 or less means no limit; below the limit any edit passes, even one that
    // overshoots and is cut later. At the limit, an edit passes only if it shortens: with the
    // limit at 100 and length 100, typing 1 over 3 selected characters passes, but typing 1 with
    // nothing selected does not.
    if (limit <= 0 || length < limit)
        return true;
    return replacementLength < rangeLength;
}

int DescriptionRule::cutLength(const QString &text, int limit)
{
    return TextLimit::cutLength(text, limit);
}

bool DescriptionRule::shouldChange(int length, int rangeLength, int replacementLength) const
{
    if (mayChange(m_limit, length, rangeLength, replacementLength))
        return true;
    AlertService::instance().showMessage(kTooLong);
    return false;
}

std::optional<int> DescriptionRule::cutAfterChange(const QString &text)
{
    if (m_limit <= 0 || text.size() <= m_limit)
        return std::nullopt;
    // The message shows once for the life of the rule; nothing here resets m_toldCut.
    if (!m_toldCut) {
        m_toldCut = true;
        AlertService::instance().showMessage(kTooLong);
    }
    return cutLength(text, m_limit);
}

DescriptionTextView::DescriptionTextView(std::shared_ptr<DescriptionRule> rule, const QFont &font,
                                         const QString &placeholder, const QFont &placeholderFont, QWidget *parent)
    : QPlainTextEdit(parent),
      m_rule(std::move(rule)),
      m_placeholderText(placeholder)
{
    setFont(font);
    // Editing begins with a touch, never because the screen came up.
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QColor line = VornColorHelper::colorForLine();
    const QColor black = VornColorHelper::colorForBlack();
    setStyleSheet(QStringLiteral("QPlainTextEdit { border: 0.5px solid rgb(%1, %2, %3); background: transparent; "
                                 "color: rgb(%4, %5, %6); }")
                      .arg(line.red())
                      .arg(line.green())
                      .arg(line.blue())
                      .arg(black.red())
                      .arg(black.green())
                      .arg(black.blue()));
    m_placeholder = ViewPlacement::plainLabel(this, placeholderFont, VornColorHelper::colorForNormal(),
                                              Qt::AlignLeft | Qt::AlignTop);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholder->setText(placeholder);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { applyCut(); });
}

void DescriptionTextView::setPlaceholderShown(bool shown)
{
    m_placeholder->setText(shown ? m_placeholderText : QString());
}

int DescriptionTextView::selectionLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

bool DescriptionTextView::allows(int replacementLength) const
{
    // Without a rule every edit is allowed.
    return !m_rule || m_rule->shouldChange(int(toPlainText().size()), selectionLength(), replacementLength);
}

QString DescriptionTextView::markedText() const
{
    const QTextBlock block = textCursor().block();
    // The preedit text of the cursor's block; it is not empty while an input method is composing.
    return block.layout() ? block.layout()->preeditAreaText() : QString();
}

void DescriptionTextView::keyPressEvent(QKeyEvent *e)
{
    // Only keys that insert text are checked; deletions and navigation pass.
    if (TextLimit::insertsText(e) && !allows(int(e->text().size()))) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void DescriptionTextView::insertFromMimeData(const QMimeData *source)
{
    // Pasted text is checked against the selection it replaces.
    if (source && source->hasText() && !allows(int(source->text().size())))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

void DescriptionTextView::inputMethodEvent(QInputMethodEvent *e)
{
    const QString commit = e->commitString();
    if (!commit.isEmpty() && !allows(int(commit.size()))) {
        // Keep the composition going, drop only the refused commit.
        QInputMethodEvent withoutCommit(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&withoutCommit);
    } else {
        QPlainTextEdit::inputMethodEvent(e);
    }
    // A composition that ends without new text changes nothing in the
    // document, yet the cut may be due now.
    applyCut();
}

void DescriptionTextView::applyCut()
{
    // removeSelectedText emits textChanged again, which m_cutting stops; cutting during a
    // composition would break the preedit.
    if (m_cutting || !m_rule || !markedText().isEmpty())
        return;
    const QString text = toPlainText();
    const std::optional<int> cut = m_rule->cutAfterChange(text);
    if (!cut)
        return;
    // Removes from the cut position to the end, then puts the caret at the end.
    QTextCursor cursor(document());
    cursor.setPosition(*cut);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    m_cutting = true;
    cursor.removeSelectedText();
    m_cutting = false;
    moveCursor(QTextCursor::End);
}

void DescriptionTextView::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    emit didBeginEditing();
}

void DescriptionTextView::resizeEvent(QResizeEvent *e)
{
    QPlainTextEdit::resizeEvent(e);
    const double s = designScale();
    // The placeholder sits 5 px in and 4 px down, its width never below 0 in a narrow view.
    FrameQuick::setFrame(m_placeholder, QRectF(5, 4, std::max(0.0, width() - 10.0), 20 * s));
}
