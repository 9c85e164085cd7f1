#pragma once

#include "core/RequestHandler.h"
#include "device/CodeScanner.h"
#include "device/Ticker.h"
#include "patrol/ScanLine.h"
#include "patrol/VornDevicePatrolALLLineModel.h"
#include "patrol/VornDevicePatrolLineModel.h"
#include "patrol/VornScanTwoDimensionCodeModel.h"
#include "viewkit/ViewController.h"

#include <QPointer>

class ImageView;
class NavBarView;
class PlainButton;
class QLabel;

// The camera scanner of one point of a task: the first code read goes to
// the server (readDevice) and, when accepted, the result screen of the kind
// opens; a refusal is told and scanning starts again when its alert closes.
// The code just read is not read again while it stays in front of the camera
// (CodeScanner), so back always leaves. The camera starts once the slide-in
// is over.
// The red button reports a point that cannot be checked.
class VornScanTwoDimensionCodeViewController : public ViewController
{
    Q_OBJECT
public:
    enum Tag { kTagReport = 12 };
    static constexpr int kRefusalAlertTag = 111;

    explicit VornScanTwoDimensionCodeViewController(QWidget *parent = nullptr);
    ~VornScanTwoDimensionCodeViewController() override;

    // Set by the point list before the push.
    VornDevicePatrolALLLineModel aLLLineModel() const { return m_aLLLineModel; }
    void setALLLineModel(const VornDevicePatrolALLLineModel &model) { m_aLLLineModel = model; }
    VornDevicePatrolLineModel deviceModel() const { return m_deviceModel; }
    void setDeviceModel(const VornDevicePatrolLineModel &model) { m_deviceModel = model; }
    unsigned scanViewType() const { return m_scanViewType; }
    void setScanViewType(unsigned type) { m_scanViewType = type; }

    NavBarView *navBar() const { return m_navBar; }
    CodeScanner *scanner() const { return m_scanner; }
    // The camera picture; none while the refusal alert is open.
    QWidget *preview() const { return m_preview; }
    ImageView *line() const { return m_line; }
    PlainButton *reportButton() const { return m_reportButton; }
    bool isLineMoving() const { return Ticker::isActive(m_timer); }
    ScanLine::State lineState() const { return m_lineState; }

    void btnClick(PlainButton *sender);
    // What the camera read.
    void codeFound(const QString &text);
    void readDeviceID(const QString &text);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void setupCamera();
    void dropCamera();
    void startLine();
    void stopLine();
    void animation1();
    void gotoCheckDeviceSucceedView(const VornScanTwoDimensionCodeModel &model, const QString &deviceID);
    void showRefusal(const QString &text);

    VornDevicePatrolALLLineModel m_aLLLineModel;
    VornDevicePatrolLineModel m_deviceModel;
    unsigned m_scanViewType = 0;
    NavBarView *m_navBar = nullptr;
    QPointer<CodeScanner> m_scanner;
    QPointer<QWidget> m_preview;
    ImageView *m_background = nullptr;
    ImageView *m_line = nullptr;
    QLabel *m_hintLabel = nullptr;
    QLabel *m_noResponseLabel = nullptr;
    PlainButton *m_reportButton = nullptr;
    Ticker::Handle m_timer = 0;
    ScanLine::State m_lineState;
};
