/*
 * Lays out a patrol check-in record as two stacked boxes inside the base screen's scroll view.
 * Each box is created with height 0. A running y grows as each line is added, and the box frame is
 * set once y is final. The result box then starts just below the first one, and the scroll content
 * size is set last from the bottom of the result box.
 */
#include "patrol/VornPatrolCheckRecordDetailViewController.h"

#include "device/Resources.h"
#include "patrol/RecordDetailLook.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/ScrollView.h"

void VornPatrolCheckRecordDetailViewController::buildCards(const VornProblemDetailModel &model)
{
    // Kept so deviceModel() can return the record being shown.
    m_deviceModel = model;
    const double s = designScale();
    const double w = DisplaySize::width();
    const auto &point = model.pointinfoModel;
    const auto &check = model.checkinfoModel;
    const QColor normal = VornColorHelper::colorForNormal();
    const QColor black = VornColorHelper::colorForBlack();

    // The point checked in at, where and when.
    const double cardW = w - 20 * s;
    // Height 0 for now; the real height is set by setFrame once every line below is placed.
    m_deviceInfoView = addBox(scrollView(), QRectF(10 * s, 10 * s, cardW, 0), Qt::white);
    auto *picture = new ImageView(Resources::image(QStringLiteral("checkSuccess")));
    picture->setContentMode(ImageView::AspectFit);
    ViewPlacement::place(m_deviceInfoView, picture, QRectF((cardW - 80 * s) / 2, 15 * s, 80 * s, 80 * s));
    double y = 105 * s;
    addLine(m_deviceInfoView, QRectF(0, y, cardW, 20 * s), VornFontHelper::fontFor32(), black, Qt::AlignCenter,
            QStringLiteral("%1签到成功").arg(point.name));
    y += 20 * s;
    addLine(m_deviceInfoView, QRectF(0, y, cardW, 20 * s), VornFontHelper::fontFor28(), normal, Qt::AlignCenter,
            QStringLiteral("签到点: %1").arg(point.address));
    y += 20 * s;
    // The coordinates line, and its 20 units of y, appear only when patrolCoordinates gives a
    // value, so without it the time line moves up.
    if (const auto coordinates = RecordDetailLook::patrolCoordinates(check)) {
        addLine(m_deviceInfoView, QRectF(0, y, cardW, 20 * s), VornFontHelper::fontFor28(), normal, Qt::AlignCenter,
                *coordinates);
        y += 20 * s;
    }
    addLine(m_deviceInfoView, QRectF(0, y, cardW, 20 * s), VornFontHelper::fontFor24(), normal, Qt::AlignCenter,
            QStringLiteral("上报时间: %1").arg(RecordDetailLook::timeText(check.ctime)));
    // 30 rather than 20 leaves 10 units of bottom padding. With s = 1 and coordinates the card is
    // 105+20+20+20+30 = 195 high.
    y += 30 * s;
    FrameQuick::setFrame(m_deviceInfoView, QRectF(10 * s, 10 * s, cardW, y));
    // The card's top is at 10*s, so its bottom in the scroll view is 10*s plus its height.
    const double cardBottom = 10 * s + y;

    // The result: heading, then the box with the result text and the photos.
    const double resultTop = cardBottom + 5 * s;
    m_resultInfoView =
        addBox(scrollView(), QRectF(0, resultTop, w, 0), VornColorHelper::colorForViewControllerBackground());
    addLine(m_resultInfoView, QRectF(10 * s, 5 * s, w - 20 * s, 20 * s), VornFontHelper::fontFor24(), normal,
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("巡更情况"));
    const double boxW = w - 20 * s;
    m_bgView = addBox(m_resultInfoView, QRectF(10 * s, 30 * s, boxW, 0), Qt::white, true);
    const QString text = RecordDetailLook::patrolBoxText(check);
    const double textH = TarnTool::heightForString(text, VornFontHelper::fontFor28(), boxW - 20 * s);
    addLine(m_bgView, QRectF(10 * s, 10 * s, boxW - 20 * s, textH), VornFontHelper::fontFor28(), black,
            Qt::AlignLeft | Qt::AlignVCenter, text, true);
    // The photo row starts 5 units below the text; its returned height q decides the box height.
    const double q = addPhotoRow(m_bgView, 15 * s + textH, boxW, check);
    // With photos the box is 10 top, the text, a 5 gap, q and 15 bottom; without them it is 10
    // above and below the text. For s = 1, textH = 40 and q = 80 this gives 150; with q = 0 it
    // gives 60.
    const double boxH = q > 0 ? textH + q + 30 * s : textH + 20 * s;
    FrameQuick::setFrame(m_bgView, QRectF(10 * s, 30 * s, boxW, boxH));
    FrameQuick::setFrame(m_resultInfoView, QRectF(0, resultTop, w, 30 * s + boxH));
    // Content height is the result top, plus the 30-unit heading, plus the box, plus a 10-unit
    // bottom margin.
    scrollView()->setContentSize(QSizeF(w, resultTop + 30 * s + boxH + 10 * s));
}
