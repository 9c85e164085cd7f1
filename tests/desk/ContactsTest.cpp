/*
 * Tests the owner directory in two layers. The first is pure ContactsLook logic: search, row
 * texts, call refusals and the owner bound. The second is ContactsViewController against the fake
 * service's desk samples. Screen tests open the controller with open(), which waits for its member
 * request to settle, then drive it by real clicks and by btnClick02, which toggles a building's
 * section. The samples give seven sections: an unnamed building at section 0 and named ones after
 * it, and each building opened here holds twelve owners.
 */
#include "DeskTestSupport.h"

#include "core/ZepHttpRequest.h"
#include "desk/ContactsLook.h"
#include "desk/ContactsSearchBar.h"
#include "desk/ContactsTableViewCell.h"
#include "desk/ContactsViewController.h"
#include "fakeservice/SampleDesk.h"
#include "ui/RefreshView.h"

#include <QLabel>
#include <QLineEdit>

using namespace desktest;

namespace {

// Builds the model straight from JSON, without going through ContactsLook::read.
ContactsDirectoryModel directory(const char *json)
{
    return JsonModel::fromJson<ContactsDirectoryModel>(object(json));
}

// "building:phone,phone|building:phone" for a search result.
std::string summary(const ContactsDirectoryModel &d)
{
    std::string out;
    for (const ContactsBuildingModel &b : d.volist) {
        if (!out.empty())
            out += "|";
        out += b.balconyText().toStdString() + ":";
        for (qsizetype i = 0; i < b.list.size(); ++i)
            out += (i ? "," : "") + b.list[i].userid.toStdString();
    }
    return out;
}

TEST(ContactsSearch, FindsBuildingsWholeAndOwnersByNumberOrRoomBelowIndex50)
{
    // Forty-nine dots put X at index 49 of its address; the extra dot before Y puts it at index
    // 50.
    const QString pad49(49, u'.');
    const QString json = QStringLiteral(R"({"status":0,"volist":[
        {"balcony":"1栋","list":[{"userid":"13900000001","address":"1单元101"},
                                 {"userid":"","address":"1单元102"},
                                 {"userid":"13800000002","address":"2单元201"}]},
        {"balcony":"","list":[{"userid":"13900000003","address":"101"}]},
        {"list":[{"userid":"13900000004","address":"101"}]},
        {"balcony":"5栋","list":[{"userid":"13512345678","address":"3单元101"},
                                 {"userid":"15000000000","address":"%1X"},
                                 {"userid":"15000000001","address":"%1.Y"},
                                 {"userid":15000000002,"address":1010}]}]})")
                             .arg(pad49);
    const ContactsDirectoryModel base = directory(json.toUtf8().constData());
    // A building-name match brings the whole building; otherwise only matching owners are kept
    // under their building. In the "101" case, the two unnamed buildings are left out although
    // their addresses match, and the address 1010, sent as a number, matches as text.
    const std::pair<const char *, const char *> cases[] = {
        {"1栋", "1栋:13900000001,,13800000002"},
        {"栋", "1栋:13900000001,,13800000002|5栋:13512345678,15000000000,15000000001,15000000002"},
        {"101", "1栋:13900000001|5栋:13512345678,15000000002"},
        {"102", ""}, // only an owner without a number has it
        {"1380", "1栋:13800000002"},
        {"X", "5栋:15000000000"}, // at index 49
        {"Y", ""},                // at index 50
        {"", ""},
        {"x", ""}, // case-sensitive
        {"zzz", ""},
    };
    for (const auto &[needle, expected] : cases)
        EXPECT_EQ(summary(ContactsLook::search(base, QString::fromUtf8(needle))), expected) << needle;
}

TEST(ContactsSearch, MatchesOnlyWhereTheFirstOccurrenceStartsBelow50)
{
    // 48 'a' then "bcbc": bc starts at 48, cb and cbc at 49, abc at 47, all below 50, so later
    // repeats don't matter.
    const QString text = QString(48, u'a') + "bcbc";
    const std::pair<const char *, bool> cases[] = {{"bc", true},  {"cb", true}, {"bcbc", true},  {"cbc", true},
                                                   {"abc", true}, {"", false},  {"bcbcb", false}};
    for (const auto &[needle, expected] : cases)
        EXPECT_EQ(ContactsLook::matches(text, QString::fromUtf8(needle)), expected) << needle;
    // Index 50 is the first start refused; 49 is the last start accepted.
    EXPECT_FALSE(ContactsLook::matches(QString(50, u'a') + "c", "c"));
    EXPECT_TRUE(ContactsLook::matches(QString(49, u'a') + "c", "c"));
}

TEST(ContactsRows, HeadersCountsRoomsAndCallRefusals)
{
    // An empty balcony gives 未分组, a null or missing one gives an empty title, and a number is
    // shown as its text.
    const ContactsDirectoryModel d = directory(
        R"({"volist":[{"balcony":"","list":[{},{}]},{"balcony":null,"list":[]},{"list":[]},{"balcony":12,"list":[{}]}]})");
    ASSERT_EQ(d.volist.size(), 4);
    EXPECT_EQ(d.volist[0].headerTitle(), "未分组");
    EXPECT_EQ(d.volist[1].headerTitle(), "");
    EXPECT_EQ(d.volist[2].headerTitle(), "");
    EXPECT_EQ(d.volist[3].headerTitle(), "12");
    EXPECT_EQ(ContactsLook::countText(d.volist[0]), "共2户");
    // The four fields are positional; the second, the address, feeds the room text.
    EXPECT_EQ(ContactsLook::roomText(ContactsMemberModel{"", "3单元101", "", ""}), "房间号 : 3单元101");

    // An empty number gets its own refusal. Landlines, wrong prefixes, and short or spaced numbers
    // share the incorrect-number refusal. A valid mobile gets an empty refusal, meaning the call
    // may go ahead.
    const std::pair<const char *, const char *> calls[] = {
        {"", "无电话号码"},
        {"021-62345678", "电话号码不正确"},
        {"17012345678", "电话号码不正确"},
        {"1391234567", "电话号码不正确"},
        {"139 1234 5678", "电话号码不正确"},
        {"15412345678", "电话号码不正确"},
        {"13912345678", ""},
        {"18600001111", ""},
    };
    for (const auto &[number, refusal] : calls)
        EXPECT_EQ(ContactsLook::callRefusal(QString::fromUtf8(number)), QString::fromUtf8(refusal)) << number;

    // One building open at a time.
    EXPECT_EQ(ContactsLook::toggledSection(-1, 2), 2);
    EXPECT_EQ(ContactsLook::toggledSection(2, 3), 3);
    EXPECT_EQ(ContactsLook::toggledSection(3, 3), -1);
}

// Past the bound, owners are counted (headers, the note under the list, the
// no-match alert) but neither read nor searched; the bound holds over all
// buildings together.
TEST(ContactsRead, OwnersPastTheBoundAreCountedAndSaidNotRead)
{
    // The bare 7 in volist is not an object and is skipped, so the summaries show three buildings.
    const QJsonObject answer = object(R"({"status":0,"volist":[
        {"balcony":"1栋","list":[{"userid":"13900000001"},{"userid":"13900000002"},{"userid":"13900000003"}]},
        7,
        {"balcony":"2栋","list":[{"userid":"13900000004"},{"userid":"13900000005"}]},
        {"balcony":"3栋","list":[{"userid":"13900000006"}]}]})");
    const std::optional<ContactsDirectoryModel> whole = ContactsLook::read(answer);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(summary(*whole), "1栋:13900000001,13900000002,13900000003|2栋:13900000004,13900000005|3栋:13900000006");
    EXPECT_EQ(whole->leftOut, 0);
    EXPECT_EQ(ContactsLook::leftOutText(*whole), "");
    EXPECT_EQ(ContactsLook::noMatchText(*whole), "未搜索到相关业主");

    // A bound of four keeps the first four owners in order: all three of 1栋, one of 2栋 and none of
    // 3栋, leaving two out.
    const std::optional<ContactsDirectoryModel> cut = ContactsLook::read(answer, 4);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(summary(*cut), "1栋:13900000001,13900000002,13900000003|2栋:13900000004|3栋:");
    EXPECT_EQ(cut->leftOut, 2);
    // Counts come from the owners sent, not those kept, so a partly read building still says 共2户.
    EXPECT_EQ(ContactsLook::countText(cut->volist[1]), "共2户") << "the owners the server sent";
    EXPECT_EQ(ContactsLook::countText(cut->volist[2]), "共1户");
    EXPECT_EQ(ContactsLook::leftOutText(*cut), "另有2户超出上限，未列出、未搜索");
    EXPECT_EQ(summary(ContactsLook::search(*cut, "13900000005")), "");
    EXPECT_EQ(ContactsLook::noMatchText(*cut), "未搜索到相关业主\n（另有2户超出上限，未搜索）");
    // A result over a cut directory keeps saying so; a building found whole keeps its count.
    const ContactsDirectoryModel found = ContactsLook::search(*cut, "2栋");
    EXPECT_EQ(found.leftOut, 2);
    ASSERT_EQ(found.volist.size(), 1);
    EXPECT_EQ(ContactsLook::countText(found.volist[0]), "共2户");
    // The general bound of other answers does not reach the directory.
    QString many = QStringLiteral(R"({"status":0,"volist":[{"balcony":"9栋","list":[)");
    for (int i = 0; i < 1200; ++i)
        many += QStringLiteral(R"(%1{"userid":"%2"})").arg(i ? "," : "").arg(13900000000LL + i);
    many += "]}]}";
    // Without an explicit bound, all 1200 owners are read, so the directory's default bound is at
    // least that size.
    const std::optional<ContactsDirectoryModel> big = ContactsLook::read(object(many.toUtf8().constData()));
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(big->volist[0].list.size(), 1200);
    EXPECT_EQ(big->leftOut, 0);
}

class ContactsScreen : public DeskWindowTest
{
protected:
    // Every screen test starts from the desk samples; a test that needs other answers overrides
    // them after SetUp.
    void SetUp() override
    {
        DeskWindowTest::SetUp();
        fake::loadDeskSamples(*s_service);
    }

    ContactsViewController *open()
    {
        auto *vc = push<ContactsViewController>();
        // Waits for the member request, so tests see a loaded or failed list rather than one still
        // loading.
        EXPECT_TRUE(spinUntil([&] { return vc->requestsInFlight() == 0; }));
        return vc;
    }

    static int rowsShown(ContactsViewController *vc)
    {
        int rows = 0;
        for (int s = 0; s < vc->tableView()->numberOfSections(); ++s)
            rows += vc->tableView()->numberOfRows(s);
        return rows;
    }

    static void search(ContactsViewController *vc, const QString &text)
    {
        // Clicking the field must first show the cancel button; Return then runs the search on the
        // typed text.
        click(vc->searchBar()->field());
        EXPECT_TRUE(vc->searchBar()->showsCancelButton());
        vc->searchBar()->field()->setText(text);
        QTest::keyClick(vc->searchBar()->field(), Qt::Key_Return);
    }
};

TEST_F(ContactsScreen, AsksForItsEstateByAccountKind)
{
    // estateOffice sends its estate_id, 31, instead of its eid. The other kinds send eid, and a
    // JSON-number eid goes out as text.
    const std::pair<QJsonObject, const char *> cases[] = {
        {estateOffice(), "31"}, {staffAccount(), "8"}, {numericEid(), "8"}};
    for (const auto &[record, eid] : cases) {
        s_service->clearRequests();
        // The record is changed before open so the new controller reads it.
        useRecord(record);
        ContactsViewController *vc = open();
        ASSERT_EQ(requestCount(kGetMember), 1u);
        const fake::RecordedRequest r = lastRequest(kGetMember);
        EXPECT_EQ(r.field("eid"), eid);
        EXPECT_FALSE(vc->refreshView()->isLoading());
        // Popped and deleted so each round builds a fresh controller for the next record.
        nav()->popViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(ContactsScreen, BuildingsOpenOneAtATime)
{
    ContactsViewController *vc = open();
    TableView *table = vc->tableView();
    ASSERT_EQ(table->numberOfSections(), 7);
    EXPECT_EQ(rowsShown(vc), 0) << "every building closed at first";
    // The table starts scrolled by the search bar's height, which keeps the bar just above the
    // visible list.
    EXPECT_EQ(table->contentOffset().y(), ContactsSearchBar::kHeight) << "the search bar just out of view";

    // A real tap on the header of "1栋" (section 1).
    PlainButton *header = nullptr;
    // Section headers are the visible full-width PlainButtons whose tag is their section.
    for (PlainButton *b : table->findChildren<PlainButton *>())
        if (b->tag() == 1 && b->isVisible() && b->width() == table->width())
            header = b;
    ASSERT_NE(header, nullptr);
    click(header);
    EXPECT_EQ(vc->intSectionSelect(), 1);
    EXPECT_EQ(table->numberOfRows(1), 12);
    EXPECT_EQ(rowsShown(vc), 12);
    saveShot(vc, "contacts-open");

    // Opening section 2 closes section 1, and a second tap on section 2 closes everything.
    vc->btnClick02(2);
    EXPECT_EQ(table->numberOfRows(1), 0);
    EXPECT_EQ(table->numberOfRows(2), 12);
    vc->btnClick02(2);
    EXPECT_EQ(rowsShown(vc), 0);

    // Headers: the unnamed building and a count.
    vc->btnClick02(0);
    const QList<QLabel *> labels = table->findChildren<QLabel *>();
    const auto shows = [&](const QString &text) {
        return std::any_of(labels.begin(), labels.end(),
                           [&](QLabel *l) { return l->isVisible() && l->text() == text; });
    };
    EXPECT_TRUE(shows("未分组"));
    EXPECT_TRUE(shows("共12户"));
    auto *cell = qobject_cast<ContactsTableViewCell *>(table->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->roomLabel()->text(), "房间号 : 1单元101");
    EXPECT_FALSE(cell->phoneLabel()->text().isEmpty());
}

TEST_F(ContactsScreen, SearchRunsOverTheWholeDirectoryAndCancelBringsItBack)
{
    ContactsViewController *vc = open();
    vc->btnClick02(1);
    // With section 1 open, a name search narrows the table to one building, but the open index is
    // kept rather than reset.
    search(vc, QStringLiteral("3栋"));
    ASSERT_TRUE(vc->dicData().has_value());
    ASSERT_EQ(vc->tableView()->numberOfSections(), 1);
    EXPECT_EQ(vc->dicData()->volist[0].balconyText(), "3栋");
    EXPECT_EQ(vc->dicData()->volist[0].list.size(), 12);
    EXPECT_EQ(vc->intSectionSelect(), 1) << "the open index stays";

    // A room: owners under their buildings, never an owner without a number.
    search(vc, QStringLiteral("1单元101"));
    int found = 0;
    for (const ContactsBuildingModel &b : vc->dicData()->volist) {
        EXPECT_FALSE(b.balconyText().isEmpty());
        for (const ContactsMemberModel &m : b.list) {
            EXPECT_TRUE(m.address.contains("1单元101"));
            EXPECT_FALSE(m.userid.isEmpty());
            ++found;
        }
    }
    EXPECT_EQ(found, 6) << "one in each named building";
    // Opens the first result building so the screenshot shows rows.
    vc->btnClick02(0);
    saveShot(vc, "contacts-search");

    // A number sent as a JSON number is found by its text.
    search(vc, QStringLiteral("13600001111"));
    ASSERT_EQ(vc->tableView()->numberOfSections(), 1);
    EXPECT_EQ(vc->dicData()->volist[0].list[0].address, "1203");

    // No match shows the alert and an empty table, but keeps the typed text in the bar.
    search(vc, QStringLiteral("没有的人"));
    EXPECT_EQ(lastAlert(), "提示/未搜索到相关业主/确定");
    EXPECT_EQ(vc->tableView()->numberOfSections(), 0);
    AlertService::instance().closeAllForTesting();
    EXPECT_EQ(vc->searchBar()->text(), "没有的人");

    // Cancel clears the text, restores the whole directory and takes focus off the field.
    click(vc->searchBar()->field());
    click(vc->searchBar()->cancelButton());
    EXPECT_EQ(vc->searchBar()->text(), "");
    EXPECT_EQ(vc->tableView()->numberOfSections(), 7);
    EXPECT_FALSE(vc->searchBar()->field()->hasFocus());
}

// A building of thousands (an answer read off the UI thread, past the bound
// of other answers) is listed and searched whole.
TEST_F(ContactsScreen, ABuildingOfThousandsIsListedAndSearchedWhole)
{
    // 3000 owners make the answer larger than kParseInPlaceBytes, so it is parsed off the UI
    // thread, and also larger than the general bound of other answers.
    constexpr int kOwners = 3000;
    std::string answer = R"({"status":0,"volist":[{"balcony":"9栋","list":[)";
    for (int i = 0; i < kOwners; ++i)
        answer += (i ? "," : "") + std::string(R"({"userid":")") + std::to_string(13900000000LL + i) +
                  R"(","address":"9栋2单元)" + std::to_string(i) + R"(","nickname":"业主"})";
    answer += "]}]}";
    ASSERT_GT(answer.size(), size_t(ZepHttpRequest::kParseInPlaceBytes));
    s_service->answer(kGetMember, fake::Reply{200, "application/json", answer});
    ContactsViewController *vc = open();
    vc->btnClick02(0);
    EXPECT_EQ(vc->tableView()->numberOfRows(0), kOwners);
    // No left-out note appears, since no owner was dropped.
    EXPECT_EQ(vc->leftOutNote(), nullptr);
    const QList<QLabel *> labels = vc->tableView()->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == "共3000户"; }));
    // The last owner's number must be found, which shows no bound cut the tail of the list.
    search(vc, QString::number(13900000000LL + kOwners - 1));
    ASSERT_TRUE(vc->dicData().has_value());
    EXPECT_EQ(vc->dicData()->volist.size(), 1);
    EXPECT_EQ(lastAlert(), "");
}

TEST_F(ContactsScreen, AFailedLoadKeepsTheListAndASearchBeforeAnyAnswerDoesNothing)
{
    // A non-zero status leaves the controller without data.
    s_service->answer(kGetMember, fake::Reply{200, "application/json", R"({"status":1,"msg":"x"})"});
    ContactsViewController *vc = open();
    // A search before any directory arrived neither sets data nor raises an alert.
    search(vc, QStringLiteral("1栋"));
    EXPECT_FALSE(vc->dicData().has_value());
    EXPECT_EQ(lastAlert(), "");

    fake::loadDeskSamples(*s_service);
    vc->refreshViewDidCallBack();
    ASSERT_TRUE(spinUntil([&] { return vc->requestsInFlight() == 0; }));
    ASSERT_EQ(vc->tableView()->numberOfSections(), 7);
    // Each broken reload (HTTP 500, a JSON array, a non-zero status) keeps the seven sections
    // already shown and stops the refresh view loading.
    for (const fake::Reply &broken : {fake::Reply{500, "text/html", "x"}, fake::Reply{200, "application/json", "[]"},
                                      fake::Reply{200, "application/json", R"({"status":2})"}}) {
        s_service->answer(kGetMember, broken);
        vc->refreshViewDidCallBack();
        ASSERT_TRUE(spinUntil([&] { return vc->requestsInFlight() == 0; }));
        EXPECT_EQ(vc->tableView()->numberOfSections(), 7);
        EXPECT_FALSE(vc->refreshView()->isLoading());
    }
}

TEST_F(ContactsScreen, ACallGoesToTheRowsOwnerOnlyWithAMobileNumber)
{
    ContactsViewController *vc = open();
    // Opens the section, scrolls the row into view so its cell exists, taps call, and returns the
    // number the cell shows.
    const auto callRow = [&](int section, int row) {
        vc->btnClick02(section);
        vc->tableView()->scrollToRow({section, row});
        auto *cell = qobject_cast<ContactsTableViewCell *>(vc->tableView()->cellForRow({section, row}));
        EXPECT_NE(cell, nullptr);
        if (cell)
            click(cell->callButton());
        return cell ? cell->phoneLabel()->text() : QString();
    };
    // The sample's owner without a number (1栋, last) and its landline (2栋, one before last).
    callRow(1, 11);
    EXPECT_EQ(lastAlert(), "提示/无电话号码/确定");
    AlertService::instance().closeAllForTesting();
    callRow(2, 10);
    EXPECT_EQ(lastAlert(), "提示/电话号码不正确/确定");
    AlertService::instance().closeAllForTesting();
    const QString number = callRow(1, 0);
    // A callable number opens an alert titled with the number, with cancel and call buttons.
    // Choosing call dials a tel: URL through the dialer the fixture intercepts.
    EXPECT_EQ(lastAlert(), number + "//取消,呼叫");
    answer(QStringLiteral("呼叫"));
    EXPECT_EQ(dialled, QStringList{"tel:" + number});

    // In a search result, the row's own owner.
    dialled.clear();
    // Row 0 of the search result must dial the found owner, not whoever sits at that index in the
    // whole directory.
    search(vc, QStringLiteral("13600001111"));
    vc->btnClick02(0);
    auto *cell = qobject_cast<ContactsTableViewCell *>(vc->tableView()->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    click(cell->callButton());
    answer(QStringLiteral("呼叫"));
    EXPECT_EQ(dialled, QStringList{"tel:13600001111"});
}

}
