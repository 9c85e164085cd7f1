#pragma once

#include "core/PageState.h"
#include "repair/VornIncomeModel.h"
#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <QList>
#include <QString>

#include <optional>

class MoreDataView;
class QLabel;
class TarnRefreshView;

// "我的收入": the worker's total income and the finished orders behind it,
// newest first across every page loaded.
class CheckMoreViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    explicit CheckMoreViewController(QWidget *parent = nullptr) : ViewController(parent) {}

    // The rows sorted by finishing time, latest first (equal times keep their order).
    static void sortByEndtime(QList<VornIncomeModel> &rows);
    // The total's text for an answer: its "money" with two decimals; 0.00
    // when it is missing or unreadable; nothing (keep the text) when null.
    static std::optional<QString> totalText(const std::optional<VornIncomeAnswerModel> &answer);

    // Pull-down (page 0) and pull-up (the next page).
    void refresh();
    void loadMore();

    QLabel *labelIncome() const { return m_labelIncome; }
    TableView *tableView() const { return m_tableView; }
    TarnRefreshView *refreshView() const { return m_refreshView; }
    MoreDataView *moreView() const { return m_moreView; }
    const QList<VornIncomeModel> &rows() const { return m_rows; }
    const PageState &pageState() const { return m_pages; }

    // TableViewDataSource / TableViewDelegate
    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *, int) override { return 1; }
    double heightForRow(TableView *, const IndexPath &) override { return 88; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    double heightForHeader(TableView *, int) override { return 15; }
    double heightForFooter(TableView *, int) override { return 1; }
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void loadData(const PageState::Ticket &ticket);
    void applyAnswer(const PageState::Ticket &ticket, const std::optional<QJsonObject> &answer);
    void showTotal(const std::optional<VornIncomeAnswerModel> &answer);
    void endLoading();

    QLabel *m_labelIncome = nullptr;
    TableView *m_tableView = nullptr;
    TarnRefreshView *m_refreshView = nullptr;
    MoreDataView *m_moreView = nullptr;
    // Finished orders come in at the end: every pull-up asks again.
    PageState m_pages{0, PageState::AfterEnd::AskAgain};
    std::optional<VornIncomeAnswerModel> m_dicData;
    QList<VornIncomeModel> m_rows;
};
