/*
 * Tests PageState, which paces the loading of a paged list. refresh and loadMore hand out Tickets
 * for a page. succeeded tells the caller to Replace, Append or Drop a ticket's rows, and failed
 * can mark the list as ended. Screen replays steps, keeping every ticket and the rows shown, so
 * each case checks in one pass which answers landed, what was asked for, and whether the list is
 * at its end or loading. Further tests cover the AskAgain mode, the replacingEach mode and lists
 * counting from page 1.
 */
#include "core/PageState.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace {

// A list screen's page road written as steps; rows are page numbers, so the
// shown list tells which answers landed and in which order.
struct Step
{
    // Refresh and More may issue a ticket. Answer, Fail and NoMore settle an earlier ticket by its
    // index.
    enum Kind { Refresh, More, Answer, Fail, NoMore } kind;
    int ticket = -1; // index into the tickets issued so far (Answer, Fail, NoMore)
    int rows = 1;    // rows in an answered page
};

// atEnd and loading are compared with the state's flags after the last step.
struct Case
{
    const char *name;
    QList<Step> steps;
    QStringList shown; // rows on screen at the end
    QList<int> asked;  // pages asked for, in order (-1: nothing asked)
    bool atEnd;
    bool loading;
};

class Screen
{
public:
    void run(const Step &s)
    {
        switch (s.kind) {
        case Step::Refresh:
            // A refresh always issues a ticket, unlike loadMore.
            tickets << state.refresh();
            asked << tickets.last().page;
            break;
        case Step::More:
            // An empty result means no request was allowed, which the cases show during a refresh,
            // while a page is on its way, and after the end. It is recorded as -1.
            if (auto t = state.loadMore()) {
                tickets << *t;
                asked << t->page;
            } else {
                asked << -1;
            }
            break;
        case Step::Answer: {
            const PageState::Ticket &t = tickets.at(s.ticket);
            QStringList rows;
            for (int i = 0; i < s.rows; ++i)
                rows << QStringLiteral("p%1.%2").arg(t.page).arg(i);
            // Rows are page-tagged, so an answer appended, replaced or dropped shows in the final
            // list.
            switch (state.succeeded(t, int(rows.size()))) {
            case PageState::Apply::Replace:
                shown = rows;
                break;
            case PageState::Apply::Append:
                shown += rows;
                break;
            case PageState::Apply::Drop:
                break;
            }
            break;
        }
        case Step::Fail:
        case Step::NoMore:
            // NoMore passes true, telling the state that the server has no more data; a plain Fail
            // passes false.
            state.failed(tickets.at(s.ticket), s.kind == Step::NoMore);
            break;
        }
    }

    PageState state;
    QList<PageState::Ticket> tickets;
    QStringList shown;
    QList<int> asked;
};

using S = Step;

TEST(PageState, PagesOfAListScreen)
{
    // For example, in "refresh while a page is loading drops that page", ticket 1 (page 1) is
    // outdated by ticket 2 (page 0). Its 3 rows are dropped and ticket 2's answer replaces the
    // list with p0.0.
    const Case cases[] = {
        {"first page", {{S::Refresh}, {S::Answer, 0, 2}}, {"p0.0", "p0.1"}, {0}, false, false},
        {"next page appends",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::Answer, 1, 2}},
         {"p0.0", "p1.0", "p1.1"},
         {0, 1},
         false,
         false},
        {"a refresh replaces every page and starts again at 0",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::Answer, 1}, {S::Refresh}, {S::Answer, 2}, {S::More}},
         {"p0.0"},
         {0, 1, 0, 1},
         false,
         true},
        {"an empty later page ends the list",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::Answer, 1, 0}, {S::More}},
         {"p0.0"},
         {0, 1, -1},
         true,
         false},
        {"no more data from the server ends the list",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::NoMore, 1}, {S::More}},
         {"p0.0"},
         {0, 1, -1},
         true,
         false},
        {"a successful refresh opens an ended list again",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::NoMore, 1}, {S::Refresh}, {S::Answer, 2}, {S::More}},
         {"p0.0"},
         {0, 1, 0, 1},
         false,
         true},
        {"refresh while a page is loading drops that page",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::Refresh}, {S::Answer, 1, 3}, {S::Answer, 2}},
         {"p0.0"},
         {0, 1, 0},
         false,
         false},
        {"a stale page arriving after the refresh's answer is dropped",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::Refresh}, {S::Answer, 2, 2}, {S::Answer, 1}},
         {"p0.0", "p0.1"},
         {0, 1, 0},
         false,
         false},
        {"a second refresh outdates the first",
         {{S::Refresh}, {S::Refresh}, {S::Answer, 1}, {S::Answer, 0, 3}},
         {"p0.0"},
         {0, 0},
         false,
         false},
        {"one pull-up at a time, and none during a refresh",
         {{S::Refresh}, {S::More}, {S::Answer, 0}, {S::More}, {S::More}, {S::Answer, 1}},
         {"p0.0", "p1.0"},
         {0, -1, 1, -1},
         false,
         false},
        {"a failed page is asked for again",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::Fail, 1}, {S::More}, {S::Answer, 2}},
         {"p0.0", "p1.0"},
         {0, 1, 1},
         false,
         false},
        {"a failed refresh keeps the rows and the place",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::Answer, 1}, {S::Refresh}, {S::Fail, 2}, {S::More}},
         {"p0.0", "p1.0"},
         {0, 1, 0, 2},
         false,
         true},
        {"an answer that comes twice counts once",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::Answer, 1}, {S::Answer, 1}},
         {"p0.0", "p1.0"},
         {0, 1},
         false,
         false},
        {"a failure of an outdated request changes nothing",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::Refresh}, {S::NoMore, 1}, {S::Answer, 2}, {S::More}},
         {"p0.0"},
         {0, 1, 0, 1},
         false,
         true},
    };
    // Each case starts from a fresh Screen, so no tickets or rows carry over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        for (const Step &s : c.steps)
            screen.run(s);
        EXPECT_EQ(screen.shown, c.shown);
        EXPECT_EQ(screen.asked, c.asked);
        EXPECT_EQ(screen.state.atEnd(), c.atEnd);
        EXPECT_EQ(screen.state.isLoading(), c.loading);
    }
}

// A list whose end can move: each pull-up after the end asks for the next page again.
TEST(PageState, ListsThatAskAgainAfterTheEnd)
{
    // Pages count from 0. After the end, each pull-up still asks for page 1 again. An empty answer
    // gives Drop, and the next pull-up asks for page 1 once more.
    PageState state(0, PageState::AfterEnd::AskAgain);
    const auto first = state.refresh();
    EXPECT_EQ(state.succeeded(first, 3), PageState::Apply::Replace);
    const auto second = state.loadMore();
    ASSERT_TRUE(second);
    EXPECT_TRUE(state.awaits(*second));
    // failed returns true for the ticket the state was awaiting, and afterwards that ticket is no
    // longer awaited.
    EXPECT_TRUE(state.failed(*second, true));
    EXPECT_FALSE(state.awaits(*second));
    EXPECT_TRUE(state.atEnd());
    const auto again = state.loadMore();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->page, 1);
    EXPECT_EQ(state.succeeded(*again, 0), PageState::Apply::Drop) << "an empty page adds nothing";
    EXPECT_EQ(state.loadMore()->page, 1);
}

// The staff list: every page stands alone, so each awaited answer replaces
// the rows, in order or out of it, and a pull-up goes on from the last page
// asked for whatever its answer was.
TEST(PageState, ListsWhoseEveryAnswerReplaces)
{
    // In this mode every awaited answer replaces the rows, so an empty last page leaves none
    // shown. Pages asked for keep rising (0, 1, 2, 3) past failures and refusals.
    const Case cases[] = {
        {"each answer replaces, an empty one too",
         {{S::Refresh}, {S::Answer, 0, 2}, {S::More}, {S::Answer, 1, 3}, {S::More}, {S::Answer, 2, 0}},
         {},
         {0, 1, 2},
         false,
         false},
        {"a failed or refused page does not roll the page back, nor end the list",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::NoMore, 1}, {S::More}, {S::Fail, 2}, {S::More}, {S::Answer, 3}},
         {"p3.0"},
         {0, 1, 2, 3},
         false,
         false},
        {"one load at a time: a pull-up while a page is on its way asks nothing",
         {{S::Refresh}, {S::More}, {S::Answer, 0}, {S::More}, {S::More}, {S::Answer, 1}},
         {"p1.0"},
         {0, -1, 1, -1},
         false,
         false},
        {"a pull-down outdates the page on its way, which lands late and is dropped",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::Refresh}, {S::Answer, 2, 2}, {S::Answer, 1, 3}},
         {"p0.0", "p0.1"},
         {0, 1, 0},
         false,
         false},
        {"a pull-down starts again from the first page",
         {{S::Refresh}, {S::Answer, 0}, {S::More}, {S::Answer, 1}, {S::Refresh}, {S::Answer, 2}, {S::More}},
         {"p0.0"},
         {0, 1, 0, 1},
         false,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        // The mode comes from the replacingEach factory, assigned over the default state.
        screen.state = PageState::replacingEach();
        for (const Step &s : c.steps)
            screen.run(s);
        EXPECT_EQ(screen.shown, c.shown);
        EXPECT_EQ(screen.asked, c.asked);
        EXPECT_EQ(screen.state.atEnd(), c.atEnd);
        EXPECT_EQ(screen.state.isLoading(), c.loading);
    }
}

TEST(PageState, ListsThatCountFromOne)
{
    // With first page 1, lastPage is 0 before any load, a refresh asks for page 1, and the next
    // pull-up asks for page 2.
    PageState state(1);
    EXPECT_EQ(state.lastPage(), 0);
    const auto first = state.refresh();
    EXPECT_EQ(first.page, 1);
    EXPECT_TRUE(state.isRefreshing());
    EXPECT_EQ(state.succeeded(first, 5), PageState::Apply::Replace);
    EXPECT_EQ(state.loadMore()->page, 2);
}

}
