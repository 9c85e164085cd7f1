#pragma once

#include "patrol/VornDevicePatrolInfoModel.h"

#include <QWidget>
#include <optional>

class QLabel;
class TextRunsLabel;

// The point list's header: a white band with the day and its weekday, the
// task's number and route, and the progress with the planned times.
class VornDevicePatrolInfoView : public QWidget
{
    Q_OBJECT
public:
    // model: the task detail, none before the first answer; index: the
    // task's row in the task list, from 0.
    VornDevicePatrolInfoView(const QRectF &frame, const std::optional<VornDevicePatrolInfoModel> &model, int index,
                             const QString &currentTime, QWidget *parent = nullptr);

    QWidget *backView() const { return m_backView; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *nameLabel() const { return m_nameLabel; }
    TextRunsLabel *planLabel() const { return m_planLabel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_backView = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    TextRunsLabel *m_planLabel = nullptr;
};
