#pragma once

#include "patrol/VornCheckResultForm.h"

class PlainButton;
class QLabel;

// The inspection result: the scanned device (label, name, place and
// position), then the shared result form with a description of at most 80
// characters. "历史记录" and a successful report open the point's records.
class VornCheckDeviceSucceedViewController : public VornCheckResultForm
{
    Q_OBJECT
public:
    static constexpr int kTagLocation = 11;
    static constexpr int kDescriptionLimit = 80;

    explicit VornCheckDeviceSucceedViewController(QWidget *parent = nullptr);

    QWidget *deviceInfoView() const { return header(); }
    QLabel *deviceIdLabel() const { return m_deviceIdLabel; }
    QLabel *deviceNameLabel() const { return m_deviceNameLabel; }
    QLabel *locationLabel() const { return m_locationLabel; }
    PlainButton *historyBtn() const { return m_historyBtn; }
    // The point whose records open: the read point, else the device.
    QString historyPointId() const;

    // Choosing: true means problem, false normal.
    void refreshSelfView(bool problem);

protected:
    QWidget *makeHeader() override;
    QRectF headerFrame() const override;
    void showPosition(float longitude, float latitude) override;
    void reportSucceeded() override;
    void decorateBar(NavBarView *bar) override;
    void openHistory() override { goToVornRecordHistory(1); }

private:
    void goToVornRecordHistory(int comeTypeInt);

    QLabel *m_deviceIdLabel = nullptr;
    QLabel *m_deviceNameLabel = nullptr;
    QLabel *m_locationLabel = nullptr;
    PlainButton *m_historyBtn = nullptr;
};
