#pragma once

#include "viewkit/ViewController.h"

#include <QString>

// The month calendar of check-in results of one kind (1 inspection, 2 patrol).
// For now a plain screen with its title and back button.
class VornHistoryCalendarViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VornHistoryCalendarViewController(QWidget *parent = nullptr) : ViewController(parent) {}

    unsigned historyCalendarViewType() const { return m_historyCalendarViewType; }
    void setHistoryCalendarViewType(unsigned value) { m_historyCalendarViewType = value; }

protected:
    void viewDidLoad() override;

private:
    unsigned m_historyCalendarViewType = 0;
};
