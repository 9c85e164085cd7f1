#pragma once

#include <QString>
#include <QWidget>

class PlainButton;
class QLineEdit;

// A search bar: a rounded field with a magnifier and a placeholder on a grey
// bar, and a "取消" button at the right while its owner shows it. Editing
// begins and ends with the field's focus; Enter is the keyboard's search key
// and Escape presses the cancel button while it is shown.
class SearchBar : public QWidget
{
    Q_OBJECT
public:
    explicit SearchBar(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &text);
    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shown);
    bool isEditing() const;
    // Ends editing: the field gives up the focus (the keyboard goes).
    void endEditing();

    QLineEdit *textField() const { return m_field; }
    PlainButton *cancelButton() const { return m_cancel; }

    static constexpr double kCancelWidth = 50;

    // Where the parts sit. Without the magnifier the bar draws no box: the
    // field takes the box's place and draws itself.
    struct Look
    {
        bool magnifier = true;
        double fieldInset = 6.5; // above and below the field's box
        double cancelWidth = kCancelWidth;
        double cancelInset = 4; // right of the cancel button
    };
    void setLook(const Look &look);

signals:
    void textDidBeginEditing();
    void textDidChange(const QString &text);
    void searchButtonClicked();
    void cancelButtonClicked();
    void textDidEndEditing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    QRectF fieldBox() const;

    QLineEdit *m_field;
    PlainButton *m_cancel;
    bool m_showsCancel = false;
    Look m_look;
};
