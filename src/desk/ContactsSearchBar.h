#pragma once

#include <QWidget>

class PlainButton;
class QLineEdit;

// The directory's search bar: a grey bar with a rounded field and, while the
// field is edited, a "取消" button at its right. Enter is the search button.
class ContactsSearchBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kHeight = 41;

    explicit ContactsSearchBar(QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    PlainButton *cancelButton() const { return m_cancel; }
    QString text() const;
    void setText(const QString &text);
    void setPlaceholder(const QString &text);
    void setShowsCancelButton(bool shown);
    bool showsCancelButton() const;
    // Gives up the keyboard.
    void resignFirstResponder();

signals:
    void searchButtonClicked();
    void textDidBeginEditing();
    void textDidEndEditing();
    void cancelButtonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();

    QLineEdit *m_field;
    PlainButton *m_cancel;
};
