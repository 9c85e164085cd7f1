#pragma once

#include "viewkit/ViewController.h"

#include <QString>

// The record of one patrol check-in of a point on a day.
// For now a plain screen with its title and back button.
class VornPatrolCheckRecordDetailViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VornPatrolCheckRecordDetailViewController(QWidget *parent = nullptr) : ViewController(parent) {}

    QString point_id() const { return m_point_id; }
    void setPoint_id(const QString &value) { m_point_id = value; }
    QString plan_id() const { return m_plan_id; }
    void setPlan_id(const QString &value) { m_plan_id = value; }
    QString mid() const { return m_mid; }
    void setMid(const QString &value) { m_mid = value; }
    QString currentTime() const { return m_currentTime; }
    void setCurrentTime(const QString &value) { m_currentTime = value; }
    int patrolCheckRecordDetailType() const { return m_patrolCheckRecordDetailType; }
    void setPatrolCheckRecordDetailType(int value) { m_patrolCheckRecordDetailType = value; }

protected:
    void viewDidLoad() override;

private:
    QString m_point_id;
    QString m_plan_id;
    QString m_mid;
    QString m_currentTime;
    int m_patrolCheckRecordDetailType = 0;
};
