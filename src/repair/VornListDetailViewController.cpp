/*
 * Drives the order detail screen. loadData posts the order id to the detail endpoint, applyOrder
 * parses the answer into the order model and rebuilds the header and bottom bar, and the table
 * lists the replies. A load serial lets only the newest answer be applied and end the
 * pull-to-refresh header. Taps from the nav bar, header, bottom bar and price dialog route by tag
 * through btnClick or Tap, and each action's request goes through OrderActionsHandler, reloading
 * or leaving the screen on success. The notification observer is removed on back, on leaving after
 * completion and in the destructor.
 */
#include "repair/VornListDetailViewController.h"

#include "core/StatusAnswer.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/AlertService.h"
#include "device/Dialer.h"
#include "device/Log.h"
#include "device/NotificationCenter.h"
#include "device/Ticker.h"
#include "repair/OrderActionsHandler.h"
#include "repair/OrderDetailHeader.h"
#include "repair/OrderDetailLook.h"
#include "repair/OrderPriceDialog.h"
#include "repair/OrderReplyBox.h"
#include "repair/OrderVoicePlayer.h"
#include "repair/VornListDetailReplyCell.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnShowView.h"
#include "ui/VornColorHelper.h"
#include "ui/VornImageDisplayView.h"
#include "ui/VornPageController.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QLineEdit>

VornListDetailViewController::VornListDetailViewController(QWidget *parent)
    : ViewController(parent),
      m_voice(std::make_unique<OrderVoicePlayer>(this))
{
    // Every post of kNotification reloads the shown order until stopObserving removes the
    // observer.
    NotificationCenter::defaultCenter().addObserver(this, kNotification,
                                                    [this](const QVariant &) { refreshNotification(); });
    connect(m_voice.get(), &OrderVoicePlayer::changed, this, [this] { syncVoice(); });
    connect(m_voice.get(), &OrderVoicePlayer::refused, this, [this](const QString &text) { toast(text); });
}

VornListDetailViewController::~VornListDetailViewController()
{
    stopObserving();
    m_voice.reset();
}

void VornListDetailViewController::stopObserving()
{
    NotificationCenter::defaultCenter().removeObserver(this, kNotification);
}

void VornListDetailViewController::viewDidLoad()
{
    const double W = DisplaySize::width(), H = DisplaySize::height();
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("订单详情"), [this] { btnClick(kTagBack); });

    m_tableView = new TableView(this);
    // The table fills the screen between the 64-high nav bar and a 50-high strip at the bottom; on
    // a screen 667 high it is 553 tall.
    FrameQuick::setFrame(m_tableView, QRectF(0, 64, W, H - 64 - 50));
    FilledView::fill(m_tableView, VornColorHelper::colorForViewControllerBackground());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();

    m_replyBox = new OrderReplyBox(this, m_tableView);
    connect(m_replyBox, &OrderReplyBox::sendPressed, this, [this](const QString &text) { replyWithContent(text); });
    m_replyBox->show();
    // refreshUI runs before any answer, so an empty order already has a header and a bar; the
    // table must exist first because buildHeader sets its header view.
    refreshUI();

    m_refreshView = new TarnRefreshView;
    m_refreshView->addWithScrollView(m_tableView, [this] { loadData(); });
    m_refreshView->loadDataRefresh();

    connect(&KeyboardMonitor::instance(), &KeyboardMonitor::keyboardWillShow, this, [this](double height, int ms) {
        // Keyboard signals are global, so a screen that isn't on screen ignores them and its reply
        // box stays where it is.
        if (!isOnScreen())
            return;
        m_replyBox->rideUp(height, ms);
        // Raised after the box rides up, so the price dialog stays above it.
        raisePriceDialog();
    });
    connect(&KeyboardMonitor::instance(), &KeyboardMonitor::keyboardWillHide, this, [this](double, int ms) {
        if (isOnScreen())
            m_replyBox->rideDown(ms);
    });
}

void VornListDetailViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Voice playback stops whenever the screen is about to disappear.
    m_voice->stop();
}

void VornListDetailViewController::refreshNotification()
{
    loadData();
}

void VornListDetailViewController::loadData()
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/orderDetail")));
    request.setPostValue(m_listID, QStringLiteral("id"));
    // Each load takes a new serial. With loads 1 and 2 in flight, answer 1 arriving last is
    // dropped in applyOrder and leaves the header alone.
    const quint64 serial = ++m_loadSerial;
    auto finish = [this, serial] {
        // Only the newest load ends the header.
        if (serial == m_loadSerial && m_refreshView)
            m_refreshView->endRefresh();
    };
    // The answer comes in once the header is open.
    auto whenOpen = [this](std::function<void()> apply) {
        if (m_refreshView)
            m_refreshView->whenOpen(std::move(apply));
        else
            apply();
    };
    ScreenRequest::send(
        this, request,
        [this, serial, finish, whenOpen](const std::optional<QJsonObject> &answer) {
            // The answer is captured by value because the deferred call can run after this
            // callback returns.
            whenOpen([this, serial, finish, answer] { applyOrder(serial, answer, finish); });
        },
        [finish, whenOpen] {
            // On failure the header is ended only if this is still the newest load, and a message
            // is shown.
            whenOpen([finish] {
                finish();
                AlertService::instance().showMessage(QStringLiteral("获取订单失败"));
            });
        });
    // The overlay holds the screen, not the way out: a long answer (a voice
    // description) must not keep the back button from working.
    if (m_navBar)
        m_navBar->raise();
}

void VornListDetailViewController::applyOrder(quint64 serial, const std::optional<QJsonObject> &answer,
                                              const std::function<void()> &finish)
{
    if (serial != m_loadSerial)
        return; // a newer load is on its way
    // A missing answer, or one whose status isn't success, keeps the previous order data but still
    // rebuilds the header and the bar.
    if (answer && StatusAnswer(*answer).isSuccess()) {
        const QJsonValue info = answer->value(QStringLiteral("info"));
        VornListDetailModel order = JsonModel::fromJson<VornListDetailModel>(info.toObject());
        // The phone number changes only when uinfo is present; an answer without it keeps the
        // earlier number.
        if (order.uinfo)
            m_telPhone = order.uinfo->userid;
        m_dataDictionary = order;
        m_replyArray = order.reply_list;
        refreshUI();
        // The replies are stored before reloadData so the table reads the new list.
        m_tableView->reloadData();
    } else {
        ScreenRequest::alertRefusal(answer);
        refreshUI();
    }
    finish();
}

void VornListDetailViewController::refreshUI()
{
    buildHeader();
    buildBottomBar();
}

void VornListDetailViewController::buildHeader()
{
    const VornListDetailModel &order = m_dataDictionary;
    // A new header is built from the order on each call; when it has a price button, that button
    // leads to kTagPrice.
    auto *header = new OrderDetailHeader(order, DisplaySize::width(), this);
    if (PlainButton *price = header->buttonChangeMoney()) {
        price->setTag(kTagPrice);
        connect(header, &OrderDetailHeader::priceClicked, this, [this] { btnClick(kTagPrice); });
    }
    connect(header, &OrderDetailHeader::voiceTapped, this, [this] { PlayAudio(); });
    // The header is replaced as a whole; the table deletes the old one.
    m_header = header;
    m_tableView->setTableHeaderView(header);

    // Only a residence's or a public area's order has its note played.
    const bool voiced = !order.vod.isEmpty() && order.type >= 1 && order.type <= 2;
    // An empty source is set when there is no voice data or the type is outside 1..2; type 3 with
    // voice data plays nothing.
    m_voice->setSource(voiced ? order.vod : QString());
    syncVoice();
}

void VornListDetailViewController::buildBottomBar()
{
    // The old bar is deleted before the new one is made, so two bars never overlap; the QPointer
    // is null if the old bar is already gone.
    if (m_bottomBar)
        delete m_bottomBar.data();
    auto *bar = new OrderBottomBar(m_dataDictionary.checkid, m_dataDictionary.ser_status, this);
    connect(bar, &OrderBottomBar::tapped, this, [this](int tag) {
        // The handled button goes through btnClick to its confirmation; the other items go through
        // Tap.
        if (tag == kTagHandledButton)
            btnClick(tag);
        else
            Tap(tag);
    });
    m_bottomBar = bar;
    bar->show();
    bar->raise();
    // The price dialog stays over everything while it is open.
    raisePriceDialog();
}

void VornListDetailViewController::syncVoice()
{
    // The icon follows the player, however the playback ended.
    if (m_header)
        m_header->showVoice(m_voice->seconds(), m_voice->isPlaying());
}

void VornListDetailViewController::PlayAudio()
{
    Log::line(QStringLiteral("播放录音"));
    m_voice->tap();
}

void VornListDetailViewController::playFinish()
{
    syncVoice();
}

void VornListDetailViewController::playFailed()
{
    syncVoice();
    // A failed playback resets the icon and shows the no-speaker text.
    toast(AudioPlay::resultText(AudioPlay::Result::NoSpeaker));
}

void VornListDetailViewController::tappedWithObject(VornTapImageView *view)
{
    if (!view || !m_header)
        return;
    // The image viewer is created on the first tap and reused after that.
    if (!m_imageDisplay) {
        m_imageDisplay = new VornImageDisplayView(QRectF(0, 0, DisplaySize::width(), DisplaySize::height()), this);
    }
    m_imageDisplay->cellInAllView(m_header, view, m_header->photoUrls(), VornImageDisplayView::kBaseTag);
}

void VornListDetailViewController::Tap(int tag)
{
    switch (tag) {
    case kTagCall:
        // Only a telephone number is dialled, and only after the person confirms.
        if (m_telPhone.isEmpty() || !Dialer::call(m_telPhone))
            toast(QStringLiteral("该小区暂时没有客服电话"));
        break;
    case kTagReply:
        m_replyBox->focusInput();
        break;
    case kTagHandled:
        // The handled item and the handled button lead to the same confirmation.
        btnClick(kTagHandledButton);
        break;
    default:
        break;
    }
}

void VornListDetailViewController::btnClick(int tag)
{
    switch (tag) {
    case kTagBack:
        // Observing stops before the pop, so a notification during the pop animation doesn't start
        // a load.
        stopObserving();
        if (NavigationController *nav = navigationController())
            nav->popViewControllerAnimated(true);
        break;
    case kTagPrice:
        changeListMoney();
        break;
    case kTagPriceConfirm:
        confirmPrice();
        break;
    case kTagPriceClose:
        closePriceDialog();
        break;
    case kTagHandledButton: {
        Alert alert;
        alert.message = QStringLiteral("确定该报修已经处理？");
        alert.buttons = {QStringLiteral("取消"), QStringLiteral("确定")};
        alert.tag = kTagHandledAlert;
        QPointer<VornListDetailViewController> self(this);
        // The QPointer makes a tap after the screen is destroyed do nothing; index 1 is 确定.
        alert.callback = [self](int index, const QString &) {
            if (self && index == 1)
                self->repairProcessed();
        };
        AlertService::instance().show(alert);
        break;
    }
    default:
        break;
    }
}

void VornListDetailViewController::toast(const QString &text)
{
    TarnShowView::showView(this, text);
}

void VornListDetailViewController::KeyboardDown()
{
    m_replyBox->putAway();
}

// ---- The actions

void VornListDetailViewController::replyWithContent(const QString &content)
{
    // On success a toast shows and the order reloads, so the new reply appears in the list.
    m_replyBox->raise();
    OrderActionsHandler::reply(this, m_listID, content, [this] {
        toast(QStringLiteral("回复成功"));
        loadData();
    });
}

void VornListDetailViewController::changeListMoney()
{
    // One price dialog at a time; a second tap while it is open does nothing.
    if (m_priceDialog)
        return;
    m_priceDialog = new OrderPriceDialog(this);
    m_priceDialog->confirmButton()->setTag(kTagPriceConfirm);
    m_priceDialog->closeButton()->setTag(kTagPriceClose);
    connect(m_priceDialog->confirmButton(), &PlainButton::clicked, this, [this] { btnClick(kTagPriceConfirm); });
    connect(m_priceDialog->closeButton(), &PlainButton::clicked, this, [this] { btnClick(kTagPriceClose); });
    m_priceDialog->show();
    m_priceDialog->raise();
}

void VornListDetailViewController::raisePriceDialog()
{
    if (m_priceDialog)
        m_priceDialog->raise();
}

void VornListDetailViewController::closePriceDialog()
{
    if (!m_priceDialog)
        return;
    m_priceDialog->hide();
    // deleteLater rather than delete, because this runs from the dialog's own button click; the
    // pointer is cleared so a new dialog can open.
    m_priceDialog->deleteLater();
    m_priceDialog = nullptr;
}

void VornListDetailViewController::confirmPrice()
{
    if (!m_priceDialog)
        return;
    // priceRefusal gives a message for an amount it refuses; an empty message lets the request go.
    if (const QString refusal = OrderDetailLook::priceRefusal(m_priceDialog->textField()->text()); !refusal.isEmpty()) {
        AlertService::instance().showMessage(refusal);
        return;
    }
    changeLisetMoneyByRequset();
}

void VornListDetailViewController::changeLisetMoneyByRequset()
{
    // The text is read before closePriceDialog clears the dialog pointer.
    const QString typed = m_priceDialog ? m_priceDialog->textField()->text() : QString();
    closePriceDialog();
    // Sent exactly as typed; only the shown amount is rounded.
    OrderActionsHandler::offer(this, m_listID, typed, [this, typed] {
        if (QLabel *amount = moneyLabel())
            amount->setText(OrderDetailLook::quotedAmountText(typed));
        if (PlainButton *price = buttonChangeMoney())
            price->setTitle(QStringLiteral("改价"));
    });
}

void VornListDetailViewController::repairProcessed()
{
    OrderActionsHandler::finish(this, m_listID, [this] {
        toast(QStringLiteral("订单已完成"));
        // Bound to this screen: gone, it never runs.
        Ticker::after(this, kCloseDelayMs, [this] { leaveStack(); });
    });
}

void VornListDetailViewController::leaveStack()
{
    stopObserving();
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // Exactly this screen leaves, wherever it stands by now; whatever was
    // pushed over it meanwhile stays.
    QList<ViewController *> stack = nav->viewControllers();
    // Already gone from the stack, so there is nothing to do.
    if (!stack.contains(this))
        return;
    if (nav->topViewController() == this) {
        nav->popViewControllerAnimated(true);
        return;
    }
    // A screen covered by others is removed without animation: a stack of list, detail, photo
    // becomes list, photo.
    stack.removeAll(this);
    nav->setViewControllers(stack, false);
}

// ---- Reply rows

int VornListDetailViewController::numberOfRows(TableView *, int)
{
    return int(m_replyArray.size());
}

double VornListDetailViewController::heightForRow(TableView *, const IndexPath &indexPath)
{
    // Rows outside the reply list get zero height; the content wraps in the screen width minus the
    // cell's 70-point left column.
    if (indexPath.row < 0 || indexPath.row >= m_replyArray.size())
        return 0;
    return OrderDetailLook::replyRowHeight(m_replyArray.at(indexPath.row).content, DisplaySize::width() - 70);
}

TableViewCell *VornListDetailViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = static_cast<VornListDetailReplyCell *>(table->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new VornListDetailReplyCell(kCellIdentifier);
    if (indexPath.row >= 0 && indexPath.row < m_replyArray.size())
        cell->refreshView(m_replyArray.at(indexPath.row), heightForRow(table, indexPath));
    return cell;
}

void VornListDetailViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // Rows are deselected at once; tapping a reply does nothing else.
    table->deselectRow(indexPath);
}
