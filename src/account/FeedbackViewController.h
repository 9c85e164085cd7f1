#pragma once

#include "viewkit/ViewController.h"

class PlainButton;
class QLabel;
class QPlainTextEdit;

// Sends the staff member's feedback text (at most 100 UTF-16 code units).
class FeedbackViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 100;
    static inline const QString kHint = QStringLiteral("请留下您的意见...");

    explicit FeedbackViewController(QWidget *parent = nullptr);
    ~FeedbackViewController() override;

    QPlainTextEdit *textViewContent() const { return m_textViewContent; }
    QLabel *leftWordLabel() const { return m_leftWordLabel; }
    PlainButton *submitButton() const { return m_submitButton; }
    QWidget *keyboardBar() const { return m_keyboardBar; }

    // Text-view callbacks, called by the text view itself.
    void textViewDidBeginEditing();
    void textViewDidEndEditing();
    // Whether replacing rangeLength code units by replacementLength may happen.
    bool shouldChangeText(int rangeLength, int replacementLength) const;
    void textViewDidChange();
    // Composition of the input method not yet committed.
    QString markedText() const;

    void onKeyBoardDown();
    void btnClick(PlainButton *sender);
    void loadData();

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setHintText(const QString &text);

    QPlainTextEdit *m_textViewContent = nullptr;
    QLabel *m_leftWordLabel = nullptr;
    PlainButton *m_submitButton = nullptr;
    QWidget *m_keyboardBar = nullptr;
    bool m_settingText = false;
};
