/*
 * Adds to RealTimeApp the way to a task's point list. openPoints taps the hub's tile 0, waits for
 * six task lines with loading and refresh finished, scrolls row 5 into view and taps it, then
 * hands over to pointsAtRest. pointsAtRest waits for the point screen with six points and its
 * table resting at the top, so later row taps land where rectForRow says.
 */
#pragma once

#include "RealTimeApp.h"

#include "patrol/VornALLLineViewController.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "ui/TarnRefreshView.h"
#include "viewkit/TableView.h"

namespace realtime {

// The patrol roads' way in: the hub's patrol tile, the sample day's task in
// progress, its points.
class PatrolRoadsApp : public RealTimeApp
{
protected:
    VornDevicePatrolViewController *openPoints(VornFirstViewController *hub)
    {
        finger->tap(hub->tile(0));
        auto *tasks = waitForScreen<VornALLLineViewController>();
        if (!tasks)
            return nullptr;
        // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning
        // void.
        EXPECT_TRUE(spinUntil([&] {
            const int state = tasks->refreshView()->state();
            return tasks->lineArray().size() == 6 && !tasks->pageState().isLoading() &&
                   state != TarnRefreshView::Opening && state != TarnRefreshView::Loading;
        }));
        TableView *table = tasks->patrolTableView();
        bringIntoView(table, 5);
        const QRectF row = table->rectForRow({0, 5});
        // Taps 150 by 20 pixels into row 5; subtracting the content offset turns content
        // coordinates into table coordinates.
        finger->tap(finger->on(table, row.topLeft() + QPointF(150, 20) - table->contentOffset()));
        return pointsAtRest();
    }

    VornDevicePatrolViewController *pointsAtRest()
    {
        auto *points = waitForScreen<VornDevicePatrolViewController>();
        if (!points)
            return nullptr;
        EXPECT_TRUE(spinUntil([&] {
            const TableView *list = points->patrolTableView();
            // No inset, no inset animation and offset 0: the table rests at its top.
            return points->patrolArray().size() == 6 && list->contentInset().top() == 0 && !list->isAnimatingInset() &&
                   list->contentOffset().y() == 0;
        }));
        return points;
    }

    // On a small phone a row may lie below the fold: drags up bring it.
    void bringIntoView(TableView *table, int row)
    {
        // At most four drags of 200 pixels, stopping once the row's bottom, less the offset, fits
        // the table's height.
        for (int i = 0; i < 4 && table->rectForRow({0, row}).bottom() - table->contentOffset().y() > table->height();
             ++i) {
            const QPoint low = finger->on(table, QPointF(table->width() / 2, table->height() - 30));
            finger->drag(low, low - QPoint(0, 200), 12);
            spinUntil([&] { return !table->isDragging() && !table->isDecelerating(); });
        }
    }
};

}
