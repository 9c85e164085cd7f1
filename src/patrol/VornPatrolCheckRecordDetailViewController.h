#pragma once

#include "patrol/RecordDetailScreen.h"

#include <optional>

// "巡更详情": one patrol check-in of a point on a day: the point, its
// coordinates and the time, then the result with its text and photos.
class VornPatrolCheckRecordDetailViewController : public RecordDetailScreen
{
    Q_OBJECT
public:
    explicit VornPatrolCheckRecordDetailViewController(QWidget *parent = nullptr) : RecordDetailScreen(parent) {}

    int patrolCheckRecordDetailType() const { return m_patrolCheckRecordDetailType; }
    void setPatrolCheckRecordDetailType(int value) { m_patrolCheckRecordDetailType = value; }

    const std::optional<VornProblemDetailModel> &deviceModel() const { return m_deviceModel; }
    QWidget *deviceInfoView() const { return m_deviceInfoView; }
    QWidget *resultInfoView() const { return m_resultInfoView; }
    QWidget *bgView() const { return m_bgView; }

protected:
    QString screenTitle() const override { return QStringLiteral("巡更详情"); }
    void buildCards(const VornProblemDetailModel &model) override;

private:
    int m_patrolCheckRecordDetailType = 0;
    std::optional<VornProblemDetailModel> m_deviceModel;
    QWidget *m_deviceInfoView = nullptr;
    QWidget *m_resultInfoView = nullptr;
    QWidget *m_bgView = nullptr;
};
