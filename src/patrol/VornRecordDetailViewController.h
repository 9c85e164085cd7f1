#pragma once

#include "patrol/RecordDetailScreen.h"

#include <optional>

// "巡检详情": one device inspection of a point on a day: the device, its
// position, the inspector and the time, then the result with its text and photos.
class VornRecordDetailViewController : public RecordDetailScreen
{
    Q_OBJECT
public:
    explicit VornRecordDetailViewController(QWidget *parent = nullptr) : RecordDetailScreen(parent) {}

    const std::optional<VornProblemDetailModel> &deviceModel() const { return m_deviceModel; }
    QWidget *deviceInfoView() const { return m_deviceInfoView; }
    QWidget *resultInfoView() const { return m_resultInfoView; }
    QWidget *bgView() const { return m_bgView; }

protected:
    QString screenTitle() const override { return QStringLiteral("巡检详情"); }
    void buildCards(const VornProblemDetailModel &model) override;

private:
    std::optional<VornProblemDetailModel> m_deviceModel;
    QWidget *m_deviceInfoView = nullptr;
    QWidget *m_resultInfoView = nullptr;
    QWidget *m_bgView = nullptr;
};
