/*
 * Fills the base record screen with one white card. The card shows the reported text and its photo
 * row, then the reporter and time aligned right, a divider, and the review state with its lines. A
 * running y tracks the height, and the card and scroll content are sized once y is final. Back
 * either pops one screen or returns to the point list. Photos go into the card once it exists.
 */
#include "patrol/VornProblemDetailViewController.h"

#include "patrol/PatrolLook.h"
#include "patrol/RecordDetailLook.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/TarnTool.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ScrollView.h"

#include <QLabel>

QString VornProblemDetailViewController::screenTitle() const
{
    // The title follows PatrolLook::isInspection on the type.
    return PatrolLook::isInspection(m_problemDetailViewType) ? QStringLiteral("巡检详情") : QStringLiteral("巡更详情");
}

void VornProblemDetailViewController::buildCards(const VornProblemDetailModel &model)
{
    m_detailModel = model;
    const double s = designScale();
    const double w = DisplaySize::width();
    const auto &check = model.checkinfoModel;
    const QColor normal = VornColorHelper::colorForNormal();
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    const double cardW = w - 20 * s;
    const double lineW = cardW - 20 * s;
    m_checkInfoView = addBox(scrollView(), QRectF(10 * s, 10 * s, cardW, 0), Qt::white, true);

    // The text height is measured first so the photo row and every line below can start at its
    // bottom.
    const double textH = TarnTool::heightForString(check.content, VornFontHelper::fontFor32(), lineW);
    addLine(m_checkInfoView, QRectF(10 * s, 10 * s, lineW, textH), VornFontHelper::fontFor32(), normal,
            Qt::AlignLeft | Qt::AlignVCenter, check.content, true);
    const double textBottom = 10 * s + textH;
    // The photo row goes 10 units below the text; q is its height and is added into y below.
    const double q = addPhotoRow(m_checkInfoView, textBottom + 10 * s, cardW, check);

    // With q = 0 the reporter line sits 15 units below the text; otherwise it also clears the
    // photo row.
    double y = textBottom + 15 * s + q;
    addLine(m_checkInfoView, QRectF(10 * s, y, lineW, 20 * s), VornFontHelper::fontFor28(), normal, right,
            QStringLiteral("上报人：%1").arg(PatrolLook::orDash(model.userinfoModel.name)));
    y += 25 * s;
    addLine(m_checkInfoView, QRectF(10 * s, y, lineW, 20 * s), VornFontHelper::fontFor28(), normal, right,
            QStringLiteral("上报时间：%1").arg(RecordDetailLook::timeText(check.ctime)));
    y += 30 * s;
    // A 0.5-unit-high box across the card serves as a divider.
    addBox(m_checkInfoView, QRectF(0, y, cardW, 0.5), VornColorHelper::colorForLine());
    y += 0.5 + 12 * s;

    const RecordDetailLook::Review review = RecordDetailLook::review(check);
    addLine(m_checkInfoView, QRectF(10 * s, y, lineW, 20 * s), VornFontHelper::fontFor36(), review.color, right,
            review.state);
    y += 20 * s;
    // y advances by each label's actual frame height after addLine, so a line that came out taller
    // pushes the following ones down.
    for (const QString &line : review.lines) {
        y += 10 * s;
        QLabel *label = addLine(m_checkInfoView, QRectF(10 * s, y, lineW, 20 * s), VornFontHelper::fontForSubTitle(),
                                normal, right, line, true);
        y += FrameQuick::frame(label).height();
    }
    y += 10 * s;
    FrameQuick::setFrame(m_checkInfoView, QRectF(10 * s, 10 * s, cardW, y));
    // The card starts 10 units down and keeps a 10-unit margin below it.
    scrollView()->setContentSize(QSizeF(w, 10 * s + y + 10 * s));
}

void VornProblemDetailViewController::goBack()
{
    // For any other value, backNavigation gets the point list's meta-object as the screen type to
    // return to on the stack.
    if (m_comeTypeInt == 1)
        RecordDetailScreen::goBack();
    else
        TarnTool::backNavigation(navigationController(), {&VornDevicePatrolViewController::staticMetaObject});
}

QWidget *VornProblemDetailViewController::photoContainer()
{
    // Before buildCards has run there is no card, so photos fall back to the screen itself.
    return m_checkInfoView ? m_checkInfoView : this;
}
