#pragma once

#include "chat/ChatListTableViewCell.h"
#include "ui/RefreshView.h"
#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class NavBarView;

// The conversation list ("对讲"): one card per conversation, loaded when the
// screen is built, each time it shows again, on a pull-down and when a chat
// message is pushed while it is on top (kNotification). A card opens its
// conversation.
class ChatListViewController : public ViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public RefreshViewDelegate
{
    Q_OBJECT
public:
    static inline const QString kNotification = QStringLiteral("ChatListViewControllerRefreshMessage");
    static inline const QString kPath = QStringLiteral("/index.php/Manage/getlist");

    explicit ChatListViewController(QWidget *parent = nullptr);
    ~ChatListViewController() override;

    // The pull-down's load: the header shows its loading state meanwhile.
    void loadData();
    void refreshViewDidCallBack() override;

    NavBarView *navBar() const { return m_navBar; }
    TableView *tableView() const { return m_tableView; }
    RefreshView *refreshView() const { return m_refreshView; }
    QWidget *noContentView() const { return m_noContentView; }
    const QJsonArray &conversations() const { return m_conversations; }
    bool hasKeptAnswer() const { return m_keptAnswer.has_value(); }
    // Requests whose answer or failure has not come yet.
    int requestsInFlight() const { return m_inFlight; }

    // TableViewDataSource / TableViewDelegate
    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    double heightForRow(TableView *table, const IndexPath &indexPath) override;
    double heightForHeader(TableView *table, int section) override;
    QWidget *viewForHeader(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void request(bool withHeader);
    void applyAnswer(const std::optional<QJsonObject> &answer);
    void pushNotification(const QVariant &object);
    void back();

    NavBarView *m_navBar = nullptr;
    TableView *m_tableView = nullptr;
    RefreshView *m_refreshView = nullptr;
    QWidget *m_noContentView = nullptr;
    std::optional<QJsonObject> m_keptAnswer;
    QJsonArray m_conversations;
    QList<ChatListTableViewCell::Card> m_cards;
    bool m_shownBefore = false;
    int m_inFlight = 0;
};
