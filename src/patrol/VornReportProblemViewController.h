#pragma once

#include "patrol/VornDevicePatrolALLLineModel.h"
#include "patrol/VornDevicePatrolLineModel.h"
#include "viewkit/ViewController.h"

#include <QString>

// Reports a point that cannot be checked (1 inspection, 2 patrol): the reason and photos.
// For now a plain screen with its title and back button.
class VornReportProblemViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VornReportProblemViewController(QWidget *parent = nullptr) : ViewController(parent) {}

    VornDevicePatrolALLLineModel aLLLineModel() const { return m_aLLLineModel; }
    void setALLLineModel(const VornDevicePatrolALLLineModel &value) { m_aLLLineModel = value; }
    VornDevicePatrolLineModel deviceModel() const { return m_deviceModel; }
    void setDeviceModel(const VornDevicePatrolLineModel &value) { m_deviceModel = value; }
    unsigned reportProblemType() const { return m_reportProblemType; }
    void setReportProblemType(unsigned value) { m_reportProblemType = value; }

protected:
    void viewDidLoad() override;

private:
    VornDevicePatrolALLLineModel m_aLLLineModel;
    VornDevicePatrolLineModel m_deviceModel;
    unsigned m_reportProblemType = 0;
};
