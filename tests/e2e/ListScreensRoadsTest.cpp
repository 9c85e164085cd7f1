#include "RealTimeApp.h"

#include "account/MoreViewController.h"
#include "account/VornFirstViewController.h"
#include "patrol/VornALLLineViewController.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "repair/CheckMoreViewController.h"
#include "repair/MyListOrderViewController.h"
#include "repair/MyListViewController.h"
#include "repair/OwnersRepairViewController.h"
#include "repair/RepairCircleButton.h"
#include "ui/TarnRefreshView.h"
#include "viewkit/TableView.h"

#include <QImage>
#include <QPointer>

// The list screens walked in and out by their back buttons, at each phone
// width: each is drawn on its fills, and each goes with its table (the table
// is its child and it is the table's data source) without a call into it.
using namespace realtime;

namespace {

class ListScreensRoads : public WidthRoads
{
protected:
    QString shot(const char *name) const
    {
        return QStringLiteral("e2e-%1-%2").arg(QString::fromLatin1(name)).arg(int(GetParam().width()));
    }

    // The window's pixel at a point of `widget`.
    QColor pixelOn(QWidget *widget, QPointF at)
    {
        const QImage picture = window()->grab().toImage();
        return picture.pixelColor(widget->mapTo(window(), at.toPoint()));
    }

    // Back from `screen` to `to`, and `screen` is deleted.
    template <class T>
    void backTo(ViewController *screen, T *to)
    {
        QPointer<ViewController> gone(screen);
        tapBack(screen);
        ASSERT_EQ(waitForScreen<T>(), to);
        EXPECT_TRUE(spinUntil([&] { return gone.isNull(); })) << "the screen left is still there";
    }
};

TEST_P(ListScreensRoads, EachListOpensOnItsFillsAndGoesWithItsTable)
{
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);

    // The patrol's tasks and a task's points.
    finger->tap(hub->tile(0));
    auto *tasks = waitForScreen<VornALLLineViewController>();
    ASSERT_NE(tasks, nullptr);
    ASSERT_TRUE(spinUntil([&] {
        const int state = tasks->refreshView()->state();
        return tasks->lineArray().size() == 6 && !tasks->pageState().isLoading() && state == TarnRefreshView::Idle;
    }));
    saveShot(window(), shot("list-patrol-tasks"));
    // The sample day's task in progress.
    TableView *taskTable = tasks->patrolTableView();
    taskTable->scrollToRow({0, 5});
    const QRectF row = taskTable->rectForRow({0, 5}).translated(-taskTable->contentOffset());
    finger->tap(finger->on(taskTable, row.topLeft() + QPointF(150, 20)));
    auto *points = waitForScreen<VornDevicePatrolViewController>();
    ASSERT_NE(points, nullptr);
    ASSERT_TRUE(spinUntil([&] { return points->patrolArray().size() == 6; }));
    saveShot(window(), shot("list-patrol-points"));
    backTo(points, tasks);
    backTo(tasks, hub);

    // Settings.
    finger->tap(hub->infoButton());
    auto *more = waitForScreen<MoreViewController>();
    ASSERT_NE(more, nullptr);
    ASSERT_FALSE(more->tableView()->visibleCells().isEmpty());
    backTo(more, hub);

    // The repair home's own orders and its income, whose band is a fill.
    finger->tap(hub->tile(2));
    auto *home = waitForScreen<OwnersRepairViewController>();
    ASSERT_NE(home, nullptr);
    finger->tap(home->buttonMyList());
    auto *orders = waitForScreen<MyListViewController>();
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(spinUntil([&] {
        const MyListOrderViewController *page = orders->tabs().at(0);
        return !page->pageState().isLoading() && !page->myListArray().isEmpty() &&
               page->refreshView()->state() == TarnRefreshView::Idle;
    }));
    saveShot(window(), shot("list-my-orders"));
    const QList<QPointer<MyListOrderViewController>> pages(orders->tabs().cbegin(), orders->tabs().cend());
    backTo(orders, home);
    for (const QPointer<MyListOrderViewController> &page : pages)
        EXPECT_TRUE(page.isNull());

    finger->tap(home->buttonCheckMore());
    auto *income = waitForScreen<CheckMoreViewController>();
    ASSERT_NE(income, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !income->rows().isEmpty() && !income->pageState().isLoading(); }));
    saveShot(window(), shot("list-income"));
    EXPECT_EQ(pixelOn(income, {4, 68}), QColor(255, 90, 95));
    backTo(income, home);
    backTo(home, hub);
}

INSTANTIATE_TEST_SUITE_P(Widths, ListScreensRoads,
                         ::testing::Values(QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)),
                         [](const ::testing::TestParamInfo<QSizeF> &info) {
                             return "W" + std::to_string(int(info.param.width()));
                         });

}
