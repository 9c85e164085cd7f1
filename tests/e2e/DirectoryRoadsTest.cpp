#include "RealTimeApp.h"

#include "desk/ContactsLook.h"
#include "desk/ContactsSearchBar.h"
#include "desk/ContactsTableViewCell.h"
#include "desk/ContactsViewController.h"
#include "fakeservice/SampleJson.h"
#include "ui/DesignScale.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/TableView.h"

#include <QLabel>
#include <QLineEdit>

// The owners' directory as a hand meets it, in real time at each phone width:
// dragged and pulled from its closed buildings' headers (buttons), scrolled
// from a row's call button, turned to the top with the wheel, its row lines
// at every scroll position, and a building past the directory's bound.
using namespace realtime;

namespace {

const std::string kGetMember = "index.php/Manage/getmember";
constexpr int kContactsTile = 7;
const QColor kRowLine(230, 229, 226);

class DirectoryRoads : public WidthRoads
{
protected:
    QString shot(const char *name) const
    {
        return QStringLiteral("%1-%2").arg(QString::fromLatin1(name)).arg(int(GetParam().width()));
    }

    // The directory opened from the hub, its first answer shown: every
    // building closed, the search bar just out of view.
    ContactsViewController *openDirectory()
    {
        launch();
        VornFirstViewController *hub = signIn();
        if (!hub)
            return nullptr;
        finger->tap(hub->tile(kContactsTile));
        auto *contacts = waitForScreen<ContactsViewController>();
        if (!contacts)
            return nullptr;
        EXPECT_TRUE(spinUntil([&] {
            return contacts->dicData() && contacts->requestsInFlight() == 0 && !contacts->refreshView()->isLoading() &&
                   !contacts->tableView()->isDecelerating() &&
                   contacts->tableView()->contentOffset().y() == ContactsSearchBar::kHeight;
        }));
        return contacts;
    }

    VornFirstViewController *backToHub(ViewController *screen)
    {
        tapBack(screen);
        return waitForScreen<VornFirstViewController>();
    }

    bool settled(TableView *table)
    {
        return spinUntil([&] { return !table->isDragging() && !table->isDecelerating(); });
    }

    // A point on the header of `section` (the list at its offset).
    QPoint onHeader(TableView *table, int section) const
    {
        const double header = 35 * designScale();
        const double y = ContactsSearchBar::kHeight + header * (section + 0.5) - table->contentOffset().y();
        return finger->on(table, QPointF(table->width() * 0.4, y));
    }

    // A finger down at `from`, moved by `by` a frame at a time, held there
    // while `whileHeld` looks, then lifted.
    template <class Look>
    void drag(QPoint from, QPoint by, Look whileHeld)
    {
        constexpr int kSteps = 12;
        finger->press(from);
        for (int i = 1; i <= kSteps; ++i) {
            QTest::qWait(Finger::kFrameMs);
            finger->moveTo(from + by * i / kSteps);
        }
        QTest::qWait(Finger::kFrameMs);
        whileHeld();
        finger->release(from + by);
    }
};

TEST_P(DirectoryRoads, AClosedBuildingsHeaderDragsTheListAndPullsItDownToReload)
{
    ContactsViewController *contacts = openDirectory();
    ASSERT_NE(contacts, nullptr);
    TableView *table = contacts->tableView();
    ASSERT_EQ(contacts->intSectionSelect(), -1);
    ASSERT_EQ(requestCount(kGetMember), 1u);

    // Up from "1栋"'s header: the list follows the finger, and the header's
    // button, pressed first, opens nothing.
    const double start = table->contentOffset().y();
    drag(onHeader(table, 1), QPoint(0, -120), [&] {
        EXPECT_TRUE(table->isDragging());
        EXPECT_GT(table->contentOffset().y(), start + 20);
    });
    ASSERT_TRUE(settled(table));
    EXPECT_EQ(contacts->intSectionSelect(), -1);

    // Down from the same header, far: the header's pull reloads.
    drag(onHeader(table, 1), QPoint(0, 260), [&] {
        EXPECT_LT(table->contentOffset().y(), -RefreshView::kHeight);
        EXPECT_EQ(contacts->refreshView()->statusText(), "松开即刷新...");
    });
    ASSERT_TRUE(spinUntil([&] { return requestCount(kGetMember) == 2u; }));
    ASSERT_TRUE(spinUntil([&] { return contacts->requestsInFlight() == 0 && !contacts->refreshView()->isLoading(); }));
    ASSERT_TRUE(settled(table));
    EXPECT_EQ(contacts->intSectionSelect(), -1);
    EXPECT_EQ(table->numberOfSections(), 7);

    // A tap on the header still opens its building; a drag from a row's
    // call button scrolls the rows and calls no one.
    finger->tap(onHeader(table, 1));
    ASSERT_TRUE(spinUntil([&] { return contacts->intSectionSelect() == 1; }));
    auto *cell = qobject_cast<ContactsTableViewCell *>(table->cellForRow({1, 1}));
    ASSERT_NE(cell, nullptr);
    const double before = table->contentOffset().y();
    drag(finger->centreOf(cell->callButton()), QPoint(0, -150),
         [&] { EXPECT_GT(table->contentOffset().y(), before + 100); });
    ASSERT_TRUE(settled(table));
    EXPECT_GT(table->contentOffset().y(), before + 100);
    EXPECT_TRUE(dialled.isEmpty());
    EXPECT_EQ(alertTexts(), QString());
    ASSERT_NE(backToHub(contacts), nullptr);
    expectAlive();
}

TEST_P(DirectoryRoads, TheWheelTurnedUpAtTheTopShowsTheSearchBarAndReloadsNothing)
{
    ContactsViewController *contacts = openDirectory();
    ASSERT_NE(contacts, nullptr);
    TableView *table = contacts->tableView();
    const QPoint over = onHeader(table, 2);
    for (int notch = 0; notch < 5; ++notch) {
        finger->wheel(over, 1);
        QTest::qWait(30);
    }
    // Past the time a wheel's pull would have been let go.
    QTest::qWait(400);
    ASSERT_TRUE(settled(table));
    EXPECT_EQ(table->contentOffset().y(), 0);
    EXPECT_EQ(contacts->searchBar()->mapTo(table, QPoint(0, 0)).y(), 0) << "the search bar in view";
    EXPECT_TRUE(contacts->searchBar()->isVisible());
    EXPECT_EQ(requestCount(kGetMember), 1u);
    EXPECT_FALSE(contacts->refreshView()->isLoading());
    expectAlive();
}

// Each visible row's lines, in a picture of the list, at offsets that place
// the rows on fractions of a pixel.
TEST_P(DirectoryRoads, RowLinesStayAtEveryScrollPosition)
{
    ContactsViewController *contacts = openDirectory();
    ASSERT_NE(contacts, nullptr);
    TableView *table = contacts->tableView();
    finger->tap(onHeader(table, 1));
    ASSERT_TRUE(spinUntil([&] { return contacts->intSectionSelect() == 1; }));
    const double s = designScale();
    for (const double offset : {100.0, 100.25, 100.5, 100.75, 137.3, 171.9}) {
        table->setContentOffset(QPointF(0, offset));
        QCoreApplication::processEvents();
        const QImage picture = table->grab().toImage();
        int rows = 0;
        for (TableViewCell *c : table->visibleCells()) {
            const QRect at(c->mapTo(table, QPoint(0, 0)), c->size());
            if (at.top() < 0 || at.bottom() >= table->height())
                continue;
            ++rows;
            const int x = int(60 * s);
            EXPECT_EQ(picture.pixelColor(x, at.bottom()), kRowLine)
                << "bottom line of row " << c->indexPath().row << " at offset " << offset;
            const int left = at.left() + int(std::lround(10 * s));
            EXPECT_EQ(picture.pixelColor(left, at.top() + at.height() / 2), kRowLine)
                << "left line of row " << c->indexPath().row << " at offset " << offset;
        }
        EXPECT_GE(rows, 3) << "at offset " << offset;
    }
    table->setContentOffset(QPointF(0, 100.5));
    QCoreApplication::processEvents();
    saveShot(contacts, shot("directory-rows"));
    expectAlive();
}

// A building past the directory's bound: its header counts every owner the
// server sent, the list says how many were left out, and a search for one
// of them says it was not searched.
TEST_P(DirectoryRoads, ABuildingPastTheBoundSaysSoOnScreen)
{
    const int owners = int(ContactsLook::kMaxOwners) + 3;
    std::string answer = R"({"status":0,"volist":[{"balcony":"9栋","list":[)";
    answer.reserve(size_t(owners) * 48);
    for (int i = 0; i < owners; ++i) {
        if (i)
            answer += ',';
        answer +=
            R"({"userid":")" + std::to_string(13900000000LL + i) + R"(","address":")" + std::to_string(i) + R"("})";
    }
    answer += "]}]}";
    service.handle(kGetMember, [answer](const fake::RecordedRequest &) { return fake::json(answer); });

    ContactsViewController *contacts = openDirectory();
    ASSERT_NE(contacts, nullptr);
    TableView *table = contacts->tableView();
    ASSERT_EQ(table->numberOfSections(), 1);
    QStringList texts;
    for (QLabel *l : table->findChildren<QLabel *>())
        if (l->isVisible())
            texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("共%1户").arg(owners))) << texts.join('|').toStdString();
    ASSERT_NE(contacts->leftOutNote(), nullptr);
    EXPECT_TRUE(contacts->leftOutNote()->isVisible());
    EXPECT_EQ(contacts->leftOutNote()->text(), "另有3户超出上限，未列出、未搜索");
    saveShot(contacts, shot("directory-past-bound"));

    // The last owner read is found; one past the bound is not, and the alert says why.
    finger->wheel(onHeader(table, 0), 1);
    ASSERT_TRUE(spinUntil([&] { return table->contentOffset().y() == 0; }));
    QLineEdit *field = contacts->searchBar()->field();
    finger->tap(field);
    ASSERT_TRUE(spinUntil([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, QString::number(13900000000LL + ContactsLook::kMaxOwners - 1));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return contacts->dicData() && contacts->dicData()->volist.size() == 1; }));
    EXPECT_EQ(contacts->dicData()->volist.first().list.size(), 1);
    field->clear();
    finger->tap(field);
    QTest::keyClicks(field, QString::number(13900000000LL + owners - 1));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
    EXPECT_EQ(alertTexts(), "提示/未搜索到相关业主\n（另有3户超出上限，未搜索）/确定");
    saveShot(contacts, shot("directory-past-bound-search"));
    answerAlert(QStringLiteral("确定"));
    ASSERT_NE(backToHub(contacts), nullptr);
    expectAlive();
}

INSTANTIATE_TEST_SUITE_P(Widths, DirectoryRoads,
                         ::testing::Values(QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)),
                         [](const ::testing::TestParamInfo<QSizeF> &info) {
                             return "W" + std::to_string(int(info.param.width()));
                         });

}
