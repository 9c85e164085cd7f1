/*
 * Lays out an inspection record as a full-width device card and a result card in the scroll view.
 * The heights follow a running y, each card's frame is set once y is known, and the result card
 * starts 5 units below the first. The scroll content size is set last. The problem text is
 * optional here, so without it the photo row moves up in the box.
 */
#include "patrol/VornRecordDetailViewController.h"

#include "patrol/RecordDetailLook.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/TarnTool.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ScrollView.h"

void VornRecordDetailViewController::buildCards(const VornProblemDetailModel &model)
{
    // Kept so deviceModel() can return the record being shown.
    m_deviceModel = model;
    const double s = designScale();
    const double w = DisplaySize::width();
    const auto &point = model.pointinfoModel;
    const auto &check = model.checkinfoModel;
    const QColor normal = VornColorHelper::colorForNormal();
    const QColor black = VornColorHelper::colorForBlack();
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;

    // The device, its place and who checked it when.
    m_deviceInfoView = addBox(scrollView(), QRectF(0, 10 * s, w, 0), Qt::white);
    const double lineW = w - 20 * s;
    double y = 20 * s;
    addLine(m_deviceInfoView, QRectF(10 * s, y, lineW, 20 * s), VornFontHelper::fontFor28(), normal, Qt::AlignCenter,
            QStringLiteral("当前设备ID：%1").arg(point.labelID));
    y += 25 * s;
    addLine(m_deviceInfoView, QRectF(10 * s, y, lineW, 20 * s), VornFontHelper::fontFor36(), normal, Qt::AlignCenter,
            QStringLiteral("当前设备名：%1").arg(point.name));
    y += 25 * s;
    addLine(m_deviceInfoView, QRectF(10 * s, y, lineW, 20 * s), VornFontHelper::fontFor24(), normal, Qt::AlignCenter,
            RecordDetailLook::inspectionPosition(point, check));
    // 40 units leaves extra space under the position line before the divider.
    y += 40 * s;
    // A 0.5-unit-high box across the full width serves as a divider.
    addBox(m_deviceInfoView, QRectF(0, y, w, 0.5), VornColorHelper::colorForLine());
    y += 0.5 + 12 * s;
    addLine(m_deviceInfoView, QRectF(10 * s, y, lineW, 20 * s), VornFontHelper::fontFor28(), black, left,
            QStringLiteral("巡检人：%1(%2)").arg(model.userinfoModel.name, model.userinfoModel.job));
    y += 25 * s;
    addLine(m_deviceInfoView, QRectF(10 * s, y, lineW, 20 * s), VornFontHelper::fontFor28(), black, left,
            QStringLiteral("巡检时间：%1").arg(RecordDetailLook::timeText(check.ctime)));
    y += 30 * s;
    addBox(m_deviceInfoView, QRectF(0, y, w, 0.5), VornColorHelper::colorForLine());
    // The bottom is the card top (10*s) plus y plus the last divider's 0.5. For s = 1, y is 177.5
    // here, so cardBottom is 188 and the card is 178 high.
    const double cardBottom = 10 * s + y + 0.5;
    FrameQuick::setFrame(m_deviceInfoView, QRectF(0, 10 * s, w, y + 0.5));

    // The result: heading, then the box with the problem text and the photos.
    const double resultTop = cardBottom + 5 * s;
    m_resultInfoView =
        addBox(scrollView(), QRectF(0, resultTop, w, 0), VornColorHelper::colorForViewControllerBackground());
    addLine(m_resultInfoView, QRectF(10 * s, 5 * s, lineW, 20 * s), VornFontHelper::fontFor24(), normal, left,
            RecordDetailLook::inspectionHeading(check));
    const double boxW = w - 20 * s;
    m_bgView = addBox(m_resultInfoView, QRectF(10 * s, 30 * s, boxW, 0), Qt::white, true);
    double textH = 0;
    double photoTop = 15 * s;
    // When inspectionBoxText gives nothing, textH stays 0 and the photos start 15 units down
    // instead of 20 units plus the text height.
    if (const auto text = RecordDetailLook::inspectionBoxText(check)) {
        textH = TarnTool::heightForString(*text, VornFontHelper::fontFor28(), boxW - 20 * s);
        addLine(m_bgView, QRectF(10 * s, 10 * s, boxW - 20 * s, textH), VornFontHelper::fontFor28(), black, left, *text,
                true);
        photoTop = 20 * s + textH;
    }
    const double q = addPhotoRow(m_bgView, photoTop, boxW, check);
    // This uses the patrol screen's formula. For s = 1 with no text and q = 80 the box is 110
    // high; with no text and no photos it is an empty 20-unit box.
    const double boxH = q > 0 ? textH + q + 30 * s : textH + 20 * s;
    FrameQuick::setFrame(m_bgView, QRectF(10 * s, 30 * s, boxW, boxH));
    FrameQuick::setFrame(m_resultInfoView, QRectF(0, resultTop, w, 30 * s + boxH));
    // Content height is the result top, plus the 30-unit heading, plus the box, plus a 10-unit
    // bottom margin.
    scrollView()->setContentSize(QSizeF(w, resultTop + 30 * s + boxH + 10 * s));
}
