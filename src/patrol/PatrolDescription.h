#pragma once

#include <QColor>
#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class PlainButton;
class QLabel;
class ViewController;

// The text that a guard types on the result and report screens: an optional
// length limit in UTF-16 units, asked before every change (typing, paste,
// input-method commits) and applied after it. Kept by the screen, so that
// "the first cut" is counted over the screen's life, not per input.
class DescriptionRule
{
public:
    static inline const QString kTooLong = QStringLiteral("字数请限制在80字内");

    // 0: no limit.
    explicit DescriptionRule(int limit = 0) : m_limit(limit) {}
    int limit() const { return m_limit; }

    // Whether replacing rangeLength units of a text of length units by
    // replacementLength units may happen. Below the limit everything may;
    // from it on only what makes the text shorter.
    static bool mayChange(int limit, int length, int rangeLength, int replacementLength);
    // The longest prefix of at most limit units that keeps a two-unit
    // character whole.
    static int cutLength(const QString &text, int limit);

    // The screen's side: a refusal is told every time, a cut only the first time.
    bool shouldChange(int length, int rangeLength, int replacementLength) const;
    // The length the text is to be cut to, if any; tells the first cut.
    std::optional<int> cutAfterChange(const QString &text);
    bool toldCut() const { return m_toldCut; }

private:
    int m_limit;
    bool m_toldCut = false;
};

// A multi-line input that follows a DescriptionRule and shows a placeholder
// label at its top (the label is a child; the text never holds it).
class DescriptionTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    DescriptionTextView(std::shared_ptr<DescriptionRule> rule, const QFont &font, const QString &placeholder,
                        const QFont &placeholderFont, QWidget *parent = nullptr);

    QLabel *textViewLabel() const { return m_placeholder; }
    void setPlaceholderShown(bool shown);
    // Composition of the input method not yet committed.
    QString markedText() const;

signals:
    void didBeginEditing();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    int selectionLength() const;
    bool allows(int replacementLength) const;
    void applyCut();

    std::shared_ptr<DescriptionRule> m_rule;
    QLabel *m_placeholder;
    QString m_placeholderText;
    bool m_cutting = false;
};
