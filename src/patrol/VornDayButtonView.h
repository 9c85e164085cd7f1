#pragma once

#include "viewkit/WeakDelegate.h"

#include <QDate>
#include <QWidget>

class QLabel;
class VornDayButtonView;

class VornDayButtonViewDelegate
{
public:
    virtual ~VornDayButtonViewDelegate() = default;
    virtual void dayButtonPressed(VornDayButtonView *dayButton) = 0;
};

// One day of the history calendar: the day number above, its state text
// below. A tap anywhere on it presses it.
class VornDayButtonView : public QWidget
{
    Q_OBJECT
public:
    explicit VornDayButtonView(const QRectF &frame, QWidget *parent = nullptr);

    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QDate buttonDate() const { return m_buttonDate; }
    void setButtonDate(const QDate &date) { m_buttonDate = date; }
    // Not owned; a delegate that is gone is not called.
    void setDelegate(VornDayButtonViewDelegate *delegate) { m_delegate.set(delegate); }

    void press();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeLabels();

    QLabel *m_dateLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    QDate m_buttonDate;
    WeakDelegate<VornDayButtonViewDelegate> m_delegate;
};
