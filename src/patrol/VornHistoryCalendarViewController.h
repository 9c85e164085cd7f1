#pragma once

#include "patrol/DDCalendarView.h"
#include "viewkit/ViewController.h"

#include <QString>

class NavBarView;

// The month calendar of check-in outcomes of one kind (1 inspection, 2
// patrol). A tap on a day opens that day's task list.
class VornHistoryCalendarViewController : public ViewController, public DDCalendarViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kCalendarTag = 10;

    explicit VornHistoryCalendarViewController(QWidget *parent = nullptr) : ViewController(parent) {}

    unsigned historyCalendarViewType() const { return m_historyCalendarViewType; }
    void setHistoryCalendarViewType(unsigned value) { m_historyCalendarViewType = value; }

    NavBarView *navBar() const { return m_navBar; }
    DDCalendarView *calendarView() const { return m_calendarView; }

    void dayButtonPressed(VornDayButtonView *dayButton) override;

protected:
    void viewDidLoad() override;

private:
    unsigned m_historyCalendarViewType = 0;
    NavBarView *m_navBar = nullptr;
    DDCalendarView *m_calendarView = nullptr;
};
