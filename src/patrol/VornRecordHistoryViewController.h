#pragma once

#include "viewkit/ViewController.h"

#include <QString>

// "历史记录": the check-in records of one point or device.
// For now a plain screen with its title and back button.
class VornRecordHistoryViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VornRecordHistoryViewController(QWidget *parent = nullptr) : ViewController(parent) {}

    QString point_id() const { return m_point_id; }
    void setPoint_id(const QString &value) { m_point_id = value; }
    // 1: back to the screen it was opened from; otherwise back to the point list.
    int comeTypeInt() const { return m_comeTypeInt; }
    void setComeTypeInt(int value) { m_comeTypeInt = value; }
    // 1: device inspection; otherwise patrol.
    unsigned recordHistoryViewType() const { return m_recordHistoryViewType; }
    void setRecordHistoryViewType(unsigned value) { m_recordHistoryViewType = value; }

protected:
    void viewDidLoad() override;

private:
    QString m_point_id;
    int m_comeTypeInt = 0;
    unsigned m_recordHistoryViewType = 0;
};
