/*
 * Shows the conversation list screen: a table with one section per conversation, pull-to-refresh,
 * and empty and no-network states. Every load goes through request: the set-up, a reappearance, a
 * pull, a retry and a pushed notification. Every answer goes through applyAnswer, which rebuilds
 * the cards from the records that ChatListRequest reads. Only loads with the header start and stop
 * the refresh view, while pushes fetch silently. Selecting a card opens the conversation screen
 * with that card's record.
 */
#include "chat/ChatListViewController.h"

#include "chat/ChatListRequest.h"
#include "chat/ChatViewController.h"
#include "core/LoginRecord.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/NotificationCenter.h"
#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "ui/VornNotDataView.h"
#include "ui/VornNotNetwork.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/NavigationController.h"

#include <QLabel>

ChatListViewController::ChatListViewController(QWidget *parent) : ViewController(parent) {}

ChatListViewController::~ChatListViewController()
{
    // The observer's callback uses this, so it is removed here as well, whether or not back ran.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ChatListViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double s = designScale();
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("对讲"), [this] { back(); });

    m_tableView = new TableView(this);
    // The table starts below the nav bar; its height is the screen height less 64.
    FrameQuick::setFrame(m_tableView, QRectF(0, FrameQuick::bottom(m_navBar), w, h - 64));
    FilledView::fill(m_tableView, VornColorHelper::colorForViewControllerBackground());
    m_tableView->setSeparatorsVisible(false);
    // The row height matches the card's 90-point layout; the 15-point section headers make the
    // gaps between cards.
    m_tableView->setRowHeight(90);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    m_refreshView = new RefreshView;
    m_refreshView->setupWithOwner(m_tableView, this);

    // The no-content view inside the list, for a 401 answer.
    const double listHeight = FrameQuick::height(m_tableView);
    m_noContentView = new QWidget;
    // The no-content view is added inside the table at the list's full height, so its picture and
    // text are placed against the list.
    m_tableView->addSubview(m_noContentView, QRectF(0, 0, w, listHeight));
    auto *prompt = new ImageView(Resources::image(QStringLiteral("Prompt.png")), m_noContentView);
    prompt->setContentMode(ImageView::AspectFit);
    // The label sits 30 points above the list's middle and the picture just below it. For example,
    // with a list 600 high at scale 1, the label is at 270 and the picture at 331.
    FrameQuick::setFrame(prompt, QRectF(w / 2 - 63 * s, (listHeight + 62 * s) / 2, 126 * s, 72 * s));
    auto *label =
        ViewPlacement::plainLabel(m_noContentView, VornFontHelper::systemFont(17), QColor(64, 64, 64), Qt::AlignCenter);
    label->setText(QStringLiteral("您还没有相关的内容"));
    FrameQuick::setFrame(label, QRectF(0, listHeight / 2 - 30, w, 20));
    m_noContentView->hide();

    // An empty reload comes first, so the table shows zero sections until an answer arrives.
    m_tableView->reloadData();
    loadData();

    // Each pushed notification fetches again without the refresh header.
    NotificationCenter::defaultCenter().addObserver(this, kNotification,
                                                    [this](const QVariant &object) { pushNotification(object); });
}

void ChatListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The first showing follows the load the set-up started.
    if (m_shownBefore)
        loadData();
    m_shownBefore = true;
}

void ChatListViewController::loadData()
{
    // m_refreshView is null until viewDidLoad creates it.
    if (m_refreshView)
        m_refreshView->startLoading();
    request(true);
}

// The pull-to-refresh callback is a load like any other, with the spinner.
void ChatListViewController::refreshViewDidCallBack()
{
    loadData();
}

void ChatListViewController::pushNotification(const QVariant &object)
{
    Q_UNUSED(object);
    request(false);
}

void ChatListViewController::request(bool withHeader)
{
    const ZepHttpRequest request =
        ChatListRequest::request(setNewVersionHOST(kPath), LoginRecord::manageId(), LoginRecord::eid());
    ScreenRequest::Options options;
    // No overlay covers the screen during the fetch; the only progress shown is the refresh view,
    // and only for header loads.
    options.overlay = false;
    // m_inFlight counts requests sent and not yet answered; both callbacks decrement it.
    ++m_inFlight;
    ScreenRequest::send(
        this, request,
        [this, withHeader](const std::optional<QJsonObject> &answer) {
            --m_inFlight;
            if (withHeader)
                m_refreshView->stopLoading();
            applyAnswer(answer);
        },
        [this, withHeader] {
            --m_inFlight;
            if (withHeader)
                m_refreshView->stopLoading();
            // One no-network overlay at a time; its retry loads with the header.
            for (VornNotNetwork *old : findChildren<VornNotNetwork *>(QString(), Qt::FindDirectChildrenOnly))
                old->deleteLater();
            // The overlay covers the table's frame, and its retry calls loadData.
            VornNotNetwork::showView(this, FrameQuick::frame(m_tableView), [this](PlainButton *) { loadData(); });
        },
        options);
}

void ChatListViewController::applyAnswer(const std::optional<QJsonObject> &answer)
{
    // A missing answer, or a refusal other than the none-yet one, leaves the cards and views as
    // they are; only the empty state is decided again.
    const ChatListRequest::Reading reading = ChatListRequest::read(answer);
    if (reading.conversations) {
        // The kept answer marks that a list has come and is never cleared, so the empty state
        // stays away after the first list.
        m_keptAnswer = *answer;
        m_conversations = *reading.conversations;
        m_cards.clear();
        m_cards.reserve(m_conversations.size());
        for (const QJsonValue &c : std::as_const(m_conversations))
            m_cards.append(ChatListTableViewCell::cardFor(c.toObject()));
        m_tableView->reloadData();
        m_noContentView->hide();
        // A list that loads again leaves no stale overlay over it.
        for (VornNotNetwork *old : findChildren<VornNotNetwork *>(QString(), Qt::FindDirectChildrenOnly))
            old->deleteLater();
    } else if (reading.noneYet) {
        // A none-yet answer raises the no-content view over the list, and any earlier cards stay
        // beneath it.
        m_noContentView->show();
        m_noContentView->raise();
    }
    // Until a list has come, the empty state covers the table; one overlay,
    // gone with the first list.
    VornNotDataView::showWhenEmpty(this, !m_keptAnswer, FrameQuick::frame(m_tableView), QStringLiteral("Prompt"),
                                   QStringLiteral("您还没有相关对讲内容哦~"));
}

void ChatListViewController::back()
{
    // The observer is removed before popping, so no push reaches the screen while it leaves.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

int ChatListViewController::numberOfSections(TableView *)
{
    // Each card is its own section of one row, so the section headers space the cards apart.
    return int(m_cards.size());
}

int ChatListViewController::numberOfRows(TableView *, int)
{
    return 1;
}

double ChatListViewController::heightForRow(TableView *, const IndexPath &)
{
    return 90;
}

double ChatListViewController::heightForHeader(TableView *, int)
{
    return 15;
}

QWidget *ChatListViewController::viewForHeader(TableView *, int)
{
    // There is no header view: the header is blank space only.
    return nullptr;
}

TableViewCell *ChatListViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell =
        static_cast<ChatListTableViewCell *>(table->dequeueReusableCell(ChatListTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = new ChatListTableViewCell;
    // The bounds check keeps a stale index from reading past m_cards; in that case the cell keeps
    // what it showed before.
    if (indexPath.section >= 0 && indexPath.section < m_cards.size())
        cell->refresh(m_cards.at(indexPath.section));
    return cell;
}

void ChatListViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath);
    // m_conversations is rebuilt together with m_cards, so a card and its record share a section
    // index.
    if (indexPath.section < 0 || indexPath.section >= m_conversations.size())
        return;
    auto *chat = new ChatViewController;
    // The conversation screen receives the whole record as the server sent it.
    chat->setDicDataLast(m_conversations.at(indexPath.section).toObject());
    // Without a navigation controller, the new screen is deleted instead of shown.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(chat, true);
    else
        delete chat;
}
