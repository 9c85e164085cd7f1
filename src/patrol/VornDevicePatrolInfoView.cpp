/*
 * Builds the point list's header once, from the frame, the optional task detail, the task's row
 * and the day string. It makes a white band 85 design units tall with a hairline at its top and
 * bottom edges, and stacks three labels in it for the day, the task name and the progress. Nothing
 * in the view updates afterwards, so a new answer needs a new view. The widget's own paint fills
 * the rest of its frame with the screen background.
 */
#include "patrol/VornDevicePatrolInfoView.h"

#include "patrol/PatrolLook.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/TarnTool.h"
#include "ui/TextRunsLabel.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"

#include <QLabel>
#include <QPainter>

VornDevicePatrolInfoView::VornDevicePatrolInfoView(const QRectF &frame,
                                                   const std::optional<VornDevicePatrolInfoModel> &model, int index,
                                                   const QString &currentTime, QWidget *parent)
    : QWidget(parent)
{
    // Every offset below is in design units multiplied by s. At s = 1 in a 375-wide frame, the
    // labels sit at x = 10 with width 355, at y = 5, 30 and 55.
    const double s = designScale();
    FrameQuick::setFrame(this, frame);
    const double w = frame.width();

    m_backView = FilledView::add(this, QRectF(0, 0, w, 85 * s), Qt::white);
    FilledView::add(m_backView, QRectF(0, 0, w, 0.5), VornColorHelper::colorForLine());
    FilledView::add(m_backView, QRectF(0, 85 * s - 0.5, w, 0.5), VornColorHelper::colorForLine());

    const double labelW = w - 20 * s;
    m_timeLabel = ViewPlacement::plainLabel(m_backView, VornFontHelper::fontForSubTitle(),
                                            VornColorHelper::colorForNormal(), Qt::AlignRight | Qt::AlignVCenter);
    FrameQuick::setFrame(m_timeLabel, QRectF(10 * s, 5 * s, labelW, 20 * s));
    const std::optional<QDateTime> day = TarnTool::getDateFromString(currentTime);
    // When the day string does not parse, the label shows the string and two spaces with no
    // weekday.
    m_timeLabel->setText(QStringLiteral("%1  %2").arg(currentTime, day ? TarnTool::getWeekday(*day) : QString()));

    m_nameLabel = ViewPlacement::elidedLabel(m_backView, VornFontHelper::boldFontFor36(),
                                             VornColorHelper::colorForBlack(), Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_nameLabel, QRectF(10 * s, 30 * s, labelW, 20 * s));
    const QString linename = model ? model->linename : QString();
    // Row 0 shows as 任务1, and an absent model or empty route name falls back to a fixed
    // placeholder text.
    m_nameLabel->setText(
        QStringLiteral("任务%1  %2").arg(index + 1).arg(linename.isEmpty() ? QStringLiteral("路线名") : linename));

    m_planLabel = new TextRunsLabel(m_backView);
    m_planLabel->setFont(VornFontHelper::fontFor28());
    FrameQuick::setFrame(m_planLabel, QRectF(10 * s, 55 * s, labelW, 20 * s));
    const QString checkCount = model ? model->check_count : QString();
    const QString pointCount = model ? model->point_count : QString();
    const QColor normal = VornColorHelper::colorForNormal();
    // Each count and time goes through orDash. The checked count is coloured from a comparison
    // against the planned count, while the surrounding text stays in the normal colour.
    m_planLabel->setRuns({
        {QStringLiteral("巡检数:"), normal},
        {PatrolLook::orDash(checkCount), PatrolLook::countColor(checkCount, pointCount)},
        {QStringLiteral("/%1  计划时间:%2-%3")
             .arg(PatrolLook::orDash(pointCount), PatrolLook::orDash(model ? model->plan_start : QString()),
                  PatrolLook::orDash(model ? model->plan_end : QString())),
         normal},
    });
}

void VornDevicePatrolInfoView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), VornColorHelper::colorForViewControllerBackground());
}
