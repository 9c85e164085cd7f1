#pragma once

#include "viewkit/ViewController.h"

#include <QString>

// The report of a point that could not be checked, with its review.
// For now a plain screen with its title and back button.
class VornProblemDetailViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VornProblemDetailViewController(QWidget *parent = nullptr) : ViewController(parent) {}

    QString point_id() const { return m_point_id; }
    void setPoint_id(const QString &value) { m_point_id = value; }
    QString plan_id() const { return m_plan_id; }
    void setPlan_id(const QString &value) { m_plan_id = value; }
    QString mid() const { return m_mid; }
    void setMid(const QString &value) { m_mid = value; }
    QString currentTime() const { return m_currentTime; }
    void setCurrentTime(const QString &value) { m_currentTime = value; }
    int comeTypeInt() const { return m_comeTypeInt; }
    void setComeTypeInt(int value) { m_comeTypeInt = value; }
    unsigned problemDetailViewType() const { return m_problemDetailViewType; }
    void setProblemDetailViewType(unsigned value) { m_problemDetailViewType = value; }

protected:
    void viewDidLoad() override;

private:
    QString m_point_id;
    QString m_plan_id;
    QString m_mid;
    QString m_currentTime;
    int m_comeTypeInt = 0;
    unsigned m_problemDetailViewType = 0;
};
