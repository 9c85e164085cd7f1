#pragma once

#include "patrol/RecordDetailScreen.h"

#include <optional>

// The report of a point that could not be checked: the reported text, its
// photos, the reporter, and the state of its review.
class VornProblemDetailViewController : public RecordDetailScreen
{
    Q_OBJECT
public:
    explicit VornProblemDetailViewController(QWidget *parent = nullptr) : RecordDetailScreen(parent) {}

    // 1: back pops one screen; otherwise back to the point list.
    int comeTypeInt() const { return m_comeTypeInt; }
    void setComeTypeInt(int value) { m_comeTypeInt = value; }
    // 1: inspection ("巡检详情"); otherwise patrol ("巡更详情").
    unsigned problemDetailViewType() const { return m_problemDetailViewType; }
    void setProblemDetailViewType(unsigned value) { m_problemDetailViewType = value; }

    const std::optional<VornProblemDetailModel> &detailModel() const { return m_detailModel; }
    QWidget *checkInfoView() const { return m_checkInfoView; }

protected:
    QString screenTitle() const override;
    void buildCards(const VornProblemDetailModel &model) override;
    void goBack() override;
    QWidget *photoContainer() override;

private:
    int m_comeTypeInt = 0;
    unsigned m_problemDetailViewType = 0;
    std::optional<VornProblemDetailModel> m_detailModel;
    QWidget *m_checkInfoView = nullptr;
};
