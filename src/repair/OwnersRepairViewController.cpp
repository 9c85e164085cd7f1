/*
 * Runs the repair worker's home screen. On load and on every later return it fetches the duty
 * status and fills the count and income labels and the on-duty or off-duty look. Going on duty, or
 * a push notification, fetches open orders: one order shows as a grab card and several as a pick
 * list, each taken away by a Ticker after kOfferLifetimeMs. A tap on the main round button goes on
 * duty or grabs the card's order by m_orderID. The flags m_workOrRelax and m_haveListToPick are
 * set by taps, answers and timers, and they decide what the next tap does.
 */
#include "repair/OwnersRepairViewController.h"

#include "core/JsonModel.h"
#include "core/StatusAnswer.h"
#include "device/AlertService.h"
#include "device/Clock.h"
#include "device/NotificationCenter.h"
#include "device/Resources.h"
#include "device/SystemSounds.h"
#include "repair/CheckMoreViewController.h"
#include "repair/MyListViewController.h"
#include "repair/OwnersRepairHandler.h"
#include "repair/RepairCircleButton.h"
#include "repair/RepairDutyModel.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnShowView.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

OwnersRepairViewController::OwnersRepairViewController(QWidget *parent) : ViewController(parent) {}

OwnersRepairViewController::~OwnersRepairViewController()
{
    // The observer's lambda captures this, so it is removed before the screen goes away.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The cards are children and die with the screen; their timers are bound to it.
    if (m_oneListView)
        m_oneListView->setDelegate(nullptr);
    // Clearing the delegates keeps the card and the list from calling back into a screen that is
    // being destroyed.
    if (m_moreListView)
        m_moreListView->setDelegate(nullptr);
}

void OwnersRepairViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    NotificationCenter::defaultCenter().addObserver(this, kNotification,
                                                    [this](const QVariant &object) { pushNotification(object); });
    // The views are built before the first load, because its answer writes into the labels and
    // buttons.
    buildView();
    loadData();
}

void OwnersRepairViewController::buildView()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();

    // The nav bar's left button goes through the same btnClick switch as the screen's own buttons.
    m_navBar = NavBarView::addTo(this, QStringLiteral("业主报修"), [this] { btnClick(m_navBar->btnLeft()); });
    const double bar = FrameQuick::bottom(m_navBar);

    auto *background = new ImageView(Resources::image(QStringLiteral("RepairBackGround.png")), this);
    background->setBackgroundColor(Qt::white);
    FrameQuick::setFrame(background, QRectF(0, bar, w, h - FrameQuick::height(m_navBar)));
    // The background is lowered behind every sibling, so the labels and buttons stay on top.
    background->lower();

    const QDate today = Clock::now().toLocalTime().date();
    m_labelDate =
        ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    m_labelDate->setText(RepairLook::dateText(today));
    FrameQuick::setFrame(m_labelDate, QRectF(20, bar + 35, 80, 20));
    m_labelWeek =
        ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    m_labelWeek->setText(RepairLook::weekText(today));
    FrameQuick::setFrame(m_labelWeek, QRectF(FrameQuick::right(m_labelDate) + 20, bar + 35, 100, 20));
    // The date label first gets a fixed width so the week label can be placed. It is then shrunk
    // to fit its text, and the week label is moved to 10 scaled units past it.
    FrameQuick::setWidth(m_labelDate, TarnTool::widthForString(m_labelDate->text(), m_labelDate->font(), 20));
    FrameQuick::setLeft(m_labelWeek, FrameQuick::right(m_labelDate) + 10 * designScale());

    m_labelListCount =
        ViewPlacement::plainLabel(this, VornFontHelper::fontFor44(), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    // These are placeholders until the duty status answers; refreshView replaces each one only
    // when its value can be formatted.
    m_labelListCount->setText(QStringLiteral("接单--单"));
    FrameQuick::setFrame(m_labelListCount, QRectF(20, bar + 70, 200, 40));
    m_labelIncome =
        ViewPlacement::plainLabel(this, VornFontHelper::fontFor32(), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    m_labelIncome->setText(QStringLiteral("今日收入：￥--"));
    FrameQuick::setFrame(m_labelIncome, QRectF(20, FrameQuick::bottom(m_labelListCount) + 15, w - 120, 20));

    m_buttonCheckMore = new PlainButton(this);
    // The button sits 10 up from the income label, so its 40-high frame is centred on the label's
    // 20-high frame.
    FrameQuick::setFrame(m_buttonCheckMore,
                         QRectF(FrameQuick::right(m_labelIncome) + 10, FrameQuick::top(m_labelIncome) - 10, 80, 40));
    QFont underlined = VornFontHelper::fontFor28();
    underlined.setUnderline(true);
    m_buttonCheckMore->setFont(underlined);
    m_buttonCheckMore->setTitle(QStringLiteral("查看更多"));
    m_buttonCheckMore->setTitleColor(Qt::white);
    m_buttonCheckMore->setTag(kTagCheckMore);

    auto roundButton = [this](const QRectF &frame, int tag, const QString &title, const QFont &font) {
        auto *button = new RepairCircleButton(this);
        FrameQuick::setFrame(button, frame);
        button->setTag(tag);
        button->setTitle(title);
        button->setFont(font);
        return button;
    };
    m_buttonMyList =
        roundButton(QRectF(20, h - 110, 60, 60), kTagMyList, QStringLiteral("我的\n订单"), VornFontHelper::fontFor32());
    m_buttonMyList->setFill(Qt::white);
    m_buttonMyList->setBorder(VornColorHelper::colorForNormal());
    m_buttonMyList->setTitleColor(VornColorHelper::colorForTitle());

    // The main button is centred: with w = 375 it spans x 187.5 - 50 = 137.5 to 237.5.
    m_buttonWorkingRelax =
        roundButton(QRectF(w / 2 - 50, h - 130, 100, 100), kTagWorkingRelax, QString(), VornFontHelper::fontFor44());
    // The screen starts with the off-duty look until the duty status says otherwise.
    setMainLook(RepairLook::MainButton::OffDuty);

    m_buttonRelax =
        roundButton(QRectF(w - 80, h - 110, 60, 60), kTagRelax, QStringLiteral("收工"), VornFontHelper::fontFor32());
    m_buttonRelax->setFill(Qt::white);
    m_buttonRelax->setBorder(VornColorHelper::colorForNormal());
    m_buttonRelax->setTitleColor(VornColorHelper::colorForTitle());
    // The 收工 button is shown only while on duty. btnClick reads its hidden state as "off duty,
    // with no off-duty change pending".
    m_buttonRelax->hide();

    // Each button passes itself, so btnClick can switch on its tag.
    for (PlainButton *button :
         {m_buttonCheckMore, static_cast<PlainButton *>(m_buttonMyList),
          static_cast<PlainButton *>(m_buttonWorkingRelax), static_cast<PlainButton *>(m_buttonRelax)})
        connect(button, &PlainButton::clicked, this, [this, button] { btnClick(button); });
}

void OwnersRepairViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The build loads once; every later return to the screen loads again.
    if (m_isFirstTimeComeIn)
        loadData();
    m_isFirstTimeComeIn = true;
}

void OwnersRepairViewController::pushNotification(const QVariant &)
{
    loadPushListData();
}

void OwnersRepairViewController::setMainLook(RepairLook::MainButton look)
{
    // RepairLook sets the fill, title and title colour for each look; the border and font stay as
    // they were built.
    const RepairLook::ButtonLook l = RepairLook::mainButton(look);
    m_buttonWorkingRelax->setFill(l.fill);
    m_buttonWorkingRelax->setTitle(l.title);
    m_buttonWorkingRelax->setTitleColor(l.titleColor);
}

// Duty status

void OwnersRepairViewController::loadData()
{
    ScreenRequest::send(
        this, OwnersRepairHandler::dutyStatusRequest(),
        [this](const std::optional<QJsonObject> &answer) {
            // The value -1 stands for no JSON answer, so only a parsed answer with status 0 or
            // kNoMoreData refreshes the view.
            const int status = answer ? StatusAnswer(*answer).status() : -1;
            if (answer && (status == 0 || status == StatusAnswer::kNoMoreData))
                refreshView(*answer);
            else
                ScreenRequest::alertRefusal(answer);
        },
        [] { AlertService::instance().showMessage(QStringLiteral("获取订单失败")); });
}

void OwnersRepairViewController::refreshView(const QJsonObject &answer)
{
    const RepairDutyModel duty = JsonModel::fromJson<RepairDutyModel>(answer);
    // Each label keeps its current text when RepairLook cannot format the value.
    if (const std::optional<QString> count = RepairLook::grabbedCountText(duty.ordercount))
        m_labelListCount->setText(*count);
    if (const std::optional<QString> income = RepairLook::incomeText(duty.money))
        m_labelIncome->setText(*income);
    const std::optional<bool> onDuty = RepairLook::onDuty(duty.is_line);
    // An unreadable is_line leaves the duty flag and the buttons as they were.
    if (!onDuty)
        return;
    m_workOrRelax = *onDuty;
    if (m_workOrRelax) {
        m_buttonRelax->show();
        setMainLook(RepairLook::MainButton::Idle);
        // The worker is already on duty, so offers are fetched right away.
        loadPushListData();
    } else {
        m_buttonRelax->hide();
        setMainLook(RepairLook::MainButton::OffDuty);
    }
}

// Duty change

void OwnersRepairViewController::setWorkingOrRelax(bool working)
{
    // The flag was set by the tap; a change that does not go through gives it
    // back, so the worker can tap again.
    auto rollBack = [this, working] {
        // The flag is only undone if it still holds what this request set; a later tap may have
        // changed it since.
        if (m_workOrRelax == working)
            m_workOrRelax = !working;
    };
    ScreenRequest::send(
        this, OwnersRepairHandler::dutyChangeRequest(working),
        [this, working, rollBack](const std::optional<QJsonObject> &answer) {
            const int status = answer ? StatusAnswer(*answer).status() : -1;
            // As with the duty status, kNoMoreData counts as success here.
            if (answer && (status == 0 || status == StatusAnswer::kNoMoreData)) {
                applyDutyChange(working);
                return;
            }
            rollBack();
            ScreenRequest::alertRefusal(answer);
        },
        [rollBack] {
            rollBack();
            AlertService::instance().showMessage(QStringLiteral("设置状态失败"));
        },
        ScreenRequest::Options::forForm(QStringLiteral("duty")));
}

void OwnersRepairViewController::applyDutyChange(bool working)
{
    // The sound plays only after the server has accepted the change.
    palyTheVoice(working);
    if (working) {
        m_buttonRelax->show();
        setMainLook(RepairLook::MainButton::Idle);
        loadPushListData();
    } else {
        // Going off duty drops any pending grab; the 收工 tap has already closed the offer views.
        m_haveListToPick = false;
        m_buttonRelax->hide();
        setMainLook(RepairLook::MainButton::OffDuty);
        // The button is enabled again because a pick list may have disabled it, and the next tap
        // must be able to go on duty.
        m_buttonWorkingRelax->setEnabled(true);
    }
}

// Offers

void OwnersRepairViewController::loadPushListData()
{
    using Rows = QList<OpenOrderModel>;
    ScreenRequest::handle<Rows>(
        this, [](HandlerCallback<Rows> done) { OwnersRepairHandler::getRepairList(0, std::move(done)); },
        [this](const HandlerResult<Rows> &result) {
            // A refusal or a failure arrives as a non-list alternative. Like an empty page, it
            // leaves the offers on screen untouched.
            const auto *rows = std::get_if<Rows>(&result);
            if (!rows || rows->isEmpty())
                return;
            m_morePickList = *rows;
            refreshViewAfterGetList(*rows);
        },
        false);
}

void OwnersRepairViewController::refreshViewAfterGetList(const QList<OpenOrderModel> &list)
{
    if (list.isEmpty())
        return;
    // Both views are closed first, so the new offers replace whatever was shown.
    closeOneList();
    closeMoreList();
    // A single order skips the list and goes straight to the grab card.
    if (list.size() == 1) {
        showCard(list.first());
        return;
    }
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    auto *pickList = new ApnsPickListView(
        QRectF(0, h - kPickListBottomGap - ApnsPickListView::kPanelHeight, w, ApnsPickListView::kPanelHeight), this);
    pickList->setDelegate(this);
    pickList->setListDic(list);
    pickList->show();
    pickList->raise();
    m_moreListView = pickList;
    setMainLook(RepairLook::MainButton::Idle);
    // While the list is up, the main button is disabled; the worker picks a row instead, which
    // arrives as chooseWhichList.
    m_buttonWorkingRelax->setEnabled(false);
    m_haveListToPick = false;
    // After kOfferLifetimeMs (60 s) the list is taken away unpicked.
    m_showTimeForMoreList = Ticker::after(this, kOfferLifetimeMs, [this] { timeRemoveTheMoreListView(); });
}

void OwnersRepairViewController::showCard(const OpenOrderModel &order)
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    // Example: on a 667-high screen the card's top is at 667 - 150 - 280 = 237, and its foot is at
    // 517.
    auto *card = new ApnsOneListPick(QRectF(0, h - kCardBottomGap - kCardHeight, w, kCardHeight), this);
    card->setDelegate(this);
    card->refreshViewAfterGetList(order);
    card->showFailure(false);
    card->show();
    card->raise();
    m_oneListView = card;
    // The grab request reads this id, so it is set before the card enables the main button.
    m_orderID = order.id;
    setMainLook(RepairLook::MainButton::Offered);
    m_buttonWorkingRelax->setEnabled(true);
    // This flag being true makes the next main-button tap send the grab.
    m_haveListToPick = true;
    m_showTimeForOneList = Ticker::after(this, kOfferLifetimeMs, [this] { timeRemoveTheOneListView(); });
}

void OwnersRepairViewController::chooseWhichList(const OpenOrderModel &order)
{
    // Picking a row replaces the list with that order's card, which starts its own 60 s timer.
    closeMoreList();
    closeOneList();
    showCard(order);
}

void OwnersRepairViewController::dropOneList()
{
    // The QPointer is null if the card is already gone. deleteLater lets a card that is calling
    // this screen finish its call first.
    if (ApnsOneListPick *card = m_oneListView) {
        card->setDelegate(nullptr);
        card->hide();
        card->deleteLater();
    }
    m_oneListView = nullptr;
    Ticker::cancel(m_showTimeForOneList);
    m_showTimeForOneList = 0;
}

void OwnersRepairViewController::closeOneList()
{
    dropOneList();
    // The failure timer is cancelled too; otherwise a stale one would later close a newer card.
    Ticker::cancel(m_showTimeForFail);
    m_showTimeForFail = 0;
}

void OwnersRepairViewController::closeMoreList()
{
    if (ApnsPickListView *pickList = m_moreListView) {
        pickList->setDelegate(nullptr);
        pickList->hide();
        pickList->deleteLater();
    }
    m_moreListView = nullptr;
    Ticker::cancel(m_showTimeForMoreList);
    m_showTimeForMoreList = 0;
}

void OwnersRepairViewController::timeRemoveTheOneListView()
{
    dropOneList();
    // The offer timed out, so the main button goes back to idle and disabled.
    refreshViewAfterRemove();
}

void OwnersRepairViewController::refreshViewAfterRemove()
{
    m_haveListToPick = false;
    // The card can also call this as its delegate, so the method cancels the card's timer itself.
    Ticker::cancel(m_showTimeForOneList);
    m_showTimeForOneList = 0;
    setMainLook(RepairLook::MainButton::Idle);
    // The button stays disabled until a new card arrives or the worker goes off duty.
    m_buttonWorkingRelax->setEnabled(false);
}

void OwnersRepairViewController::timeRemoveTheMoreListView()
{
    closeMoreList();
    // The main button is left disabled, as the list had set it.
    m_haveListToPick = false;
}

void OwnersRepairViewController::removeTheOneListView()
{
    closeOneList();
    // This runs kFailureLifetimeMs after a lost grab and takes away the card that shows the
    // failure.
    m_haveListToPick = false;
}

// Grabbing

void OwnersRepairViewController::loadChooseOneListData()
{
    ScreenRequest::send(
        this, OwnersRepairHandler::grabRequest(m_orderID),
        [this](const std::optional<QJsonObject> &answer) {
            // A parsed answer of any status goes to grabAnswered; no answer at all is alerted as a
            // refusal.
            if (answer)
                grabAnswered(*answer);
            else
                ScreenRequest::alertRefusal(answer);
        },
        [] { AlertService::instance().showMessage(QStringLiteral("获取订单列表失败")); },
        ScreenRequest::Options::forForm(QStringLiteral("grab")));
}

void OwnersRepairViewController::grabAnswered(const QJsonObject &answer)
{
    const int status = StatusAnswer(answer).status();
    if (status == 0) {
        // On a win the card goes, with both of its timers, before the worker's own orders are
        // pushed.
        closeOneList();
        palyThePickListVoice(true);
        NavigationController *nav = navigationController();
        // The toast sits on the navigation controller when there is one, and on this screen
        // otherwise.
        TarnShowView::showView(nav ? static_cast<QWidget *>(nav) : this, QStringLiteral("抢单成功"));
        m_haveListToPick = false;
        setMainLook(RepairLook::MainButton::Idle);
        pushScreen(new MyListViewController);
    } else if (status == StatusAnswer::kNoMoreData) {
        m_haveListToPick = false;
        palyThePickListVoice(false);
        setMainLook(RepairLook::MainButton::Idle);
        // The card may have timed out in the meantime; in that case only the removal timer is set.
        if (m_oneListView)
            m_oneListView->showFailure(true);
        // Any earlier failure timer is cancelled, so only one is ever pending.
        Ticker::cancel(m_showTimeForFail);
        m_showTimeForFail = Ticker::after(this, kFailureLifetimeMs, [this] { removeTheOneListView(); });
    } else {
        // For any other status the card, the flags and the look stay as they are.
        ScreenRequest::alertRefusal(answer);
    }
}

// Sounds

void OwnersRepairViewController::palyTheVoice(bool working)
{
    const QString name = working ? QStringLiteral("BeginPickList.wav") : QStringLiteral("StopPickList.wav");
    SystemSounds::playFile(name);
    // Each sound file is played twice in a row, followed by a vibration.
    SystemSounds::playFile(name);
    SystemSounds::play(SystemSounds::kVibrate);
}

void OwnersRepairViewController::palyThePickListVoice(bool won)
{
    const QString name = won ? QStringLiteral("PickListSucceed.wav") : QStringLiteral("PickListFail.wav");
    SystemSounds::playFile(name);
    SystemSounds::playFile(name);
    SystemSounds::play(SystemSounds::kVibrate);
}

// Buttons

void OwnersRepairViewController::btnClick(PlainButton *sender)
{
    if (!sender)
        return;
    switch (sender->tag()) {
    case kTagBack:
        backToHub();
        break;
    case kTagCheckMore:
        closeOneList();
        closeMoreList();
        pushScreen(new CheckMoreViewController);
        break;
    case kTagMyList:
        closeOneList();
        closeMoreList();
        m_haveListToPick = false;
        pushScreen(new MyListViewController);
        break;
    case kTagWorkingRelax:
        // Off duty and no off-duty change on its way: this tap goes on duty,
        // and grabs in the same tap when an order is already offered.
        if (!m_workOrRelax && m_buttonRelax->isHidden()) {
            setWorkingOrRelax(true);
            // The flag is set at once, before the answer, so a second tap does not send another
            // change; rollBack in setWorkingOrRelax undoes it if the change fails.
            m_workOrRelax = true;
        }
        // This grabs only while a card is offered. With the pick list up, m_haveListToPick is
        // false.
        if (m_haveListToPick)
            loadChooseOneListData();
        break;
    case kTagRelax:
        // Going off duty is also applied ahead of the answer: the flag and the offer views change
        // before the server replies.
        setWorkingOrRelax(false);
        m_workOrRelax = false;
        closeOneList();
        closeMoreList();
        break;
    default:
        break;
    }
}

void OwnersRepairViewController::pushScreen(ViewController *screen)
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        delete screen;
}

void OwnersRepairViewController::backToHub()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The hub belongs to the account library, above this one: it is found by
    // its class name. Whatever lies between (a banner may have pushed this
    // screen over another one) is popped with it.
    for (ViewController *vc : nav->viewControllers()) {
        if (vc != this && vc->inherits("VornFirstViewController")) {
            nav->popToViewController(vc, true);
            return;
        }
    }
    // When there is no hub in the stack, the screen goes back to the root.
    nav->popToRootViewControllerAnimated(true);
}
