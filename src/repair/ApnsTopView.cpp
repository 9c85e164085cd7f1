/*
 * Builds the new-order banner: a coloured band with a picture, a white divider and three text
 * lines, covered by a button as large as the band, over a half-transparent dim of the whole frame.
 * refreshViewAfterGetList fills the lines from the first order in the answer's "list". A
 * public-area order shows a fixed title and its content instead of the time and address. Both the
 * Ticker timeout and a tap end in removeTheView, which cancels the timer and schedules deletion; a
 * tap then also pushes a repair home.
 */
#include "repair/ApnsTopView.h"

#include "core/RequestHandler.h"
#include "device/Resources.h"
#include "repair/OpenOrderModel.h"
#include "repair/OwnersRepairViewController.h"
#include "repair/RepairLook.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/AppWindow.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

ApnsTopView::ApnsTopView(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    FrameQuick::setFrame(this, frame);
    const double w = frame.width();

    auto *panel = new FilledView(VornColorHelper::colorForSelect(), this);
    FrameQuick::setFrame(panel, QRectF(0, 0, w, kPanelHeight));

    auto *picture = new QLabel(panel);
    FrameQuick::setFrame(picture, QRectF(0, 0, 90, 90));
    picture->setPixmap(Resources::image(QStringLiteral("ApnsTop")));
    picture->setScaledContents(true);

    auto *divider = new FilledView(Qt::white, panel);
    FrameQuick::setFrame(divider, QRectF(95, 20, 1.5, 60));

    // The text starts 10 points right of the divider's right edge, 95 + 1.5.
    const double textLeft = 96.5 + 10;
    // This leaves 13.5 points on the right: 106.5 + (w - 120) = w - 13.5.
    const double textWidth = w - 90 - 30;
    m_labelProj =
        ViewPlacement::plainLabel(panel, VornFontHelper::systemFont(18), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_labelProj, QRectF(textLeft, 15, textWidth, 30));
    m_labelTime =
        ViewPlacement::plainLabel(panel, VornFontHelper::systemFont(16), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_labelTime, QRectF(textLeft, 45, textWidth, 20));
    m_labelAdress =
        ViewPlacement::plainLabel(panel, VornFontHelper::systemFont(16), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_labelAdress, QRectF(textLeft, 65, textWidth, 20));

    m_button = new PlainButton(this);
    // The button lies over the labels and covers the whole band, so a tap anywhere on the band is
    // a click.
    FrameQuick::setFrame(m_button, QRectF(0, 0, w, kPanelHeight));
    connect(m_button, &PlainButton::clicked, this, &ApnsTopView::btnClick);

    // The handle is kept so that removeTheView can cancel the timeout when a tap comes first.
    m_showTime = Ticker::after(this, kLifetimeMs, [this] { removeTheView(); });
}

void ApnsTopView::refreshViewAfterGetList(const QJsonObject &answer)
{
    const std::optional<QList<OpenOrderModel>> list =
        RequestHandler::listAt<OpenOrderModel>(QStringLiteral("list"))(answer);
    // A missing or empty list leaves the lines as they were built.
    if (!list || list->isEmpty())
        return;
    const OpenOrderModel &order = list->first();
    if (order.type == OpenOrderModel::kTypePublicArea) {
        m_labelProj->setText(QStringLiteral("公区报修"));
        // The time line is hidden, and the address line carries the order's content.
        m_labelTime->hide();
        m_labelAdress->setText(order.content);
        return;
    }
    m_labelProj->setText(order.bxname);
    m_labelTime->setText(RepairLook::orderTimeText(order.ordertime));
    m_labelAdress->setText(order.serviceadd);
}

void ApnsTopView::paintEvent(QPaintEvent *)
{
    // Dims whatever lies below; touches on it go nowhere (mousePressEvent).
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 128));
}

void ApnsTopView::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from the widgets below the dim; presses on the band reach the
    // button first.
    event->accept();
}

void ApnsTopView::btnClick()
{
    // Without a current app window, the banner only closes.
    removeTheView();
    AppWindow *window = AppWindow::current();
    if (!window)
        return;
    auto *repair = new OwnersRepairViewController;
    repair->setComeFromWhere(OwnersRepairViewController::kComeFromApnsTopView);
    window->nav()->pushViewController(repair, true);
}

void ApnsTopView::removeTheView()
{
    // Cancelling means the timeout cannot call removeTheView again once a tap has already removed
    // the banner; the zero handle marks that no timer is pending.
    Ticker::cancel(m_showTime);
    m_showTime = 0;
    hide();
    setParent(nullptr);
    deleteLater();
}
