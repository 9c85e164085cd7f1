#pragma once

#include "patrol/VornDevicePatrolALLLineModel.h"
#include "patrol/VornDevicePatrolLineModel.h"
#include "patrol/VornScanTwoDimensionCodeModel.h"
#include "viewkit/ViewController.h"

#include <QString>

// The inspection result: the read device, the result choice, the problem text and photos.
// For now a plain screen with its title and back button.
class VornCheckDeviceSucceedViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VornCheckDeviceSucceedViewController(QWidget *parent = nullptr) : ViewController(parent) {}

    VornDevicePatrolALLLineModel aLLLineModel() const { return m_aLLLineModel; }
    void setALLLineModel(const VornDevicePatrolALLLineModel &value) { m_aLLLineModel = value; }
    VornDevicePatrolLineModel deviceModel() const { return m_deviceModel; }
    void setDeviceModel(const VornDevicePatrolLineModel &value) { m_deviceModel = value; }
    VornScanTwoDimensionCodeModel readDeviceModel() const { return m_readDeviceModel; }
    void setReadDeviceModel(const VornScanTwoDimensionCodeModel &value) { m_readDeviceModel = value; }
    QString deviceID() const { return m_deviceID; }
    void setDeviceID(const QString &value) { m_deviceID = value; }

protected:
    void viewDidLoad() override;

private:
    VornDevicePatrolALLLineModel m_aLLLineModel;
    VornDevicePatrolLineModel m_deviceModel;
    VornScanTwoDimensionCodeModel m_readDeviceModel;
    QString m_deviceID;
};
