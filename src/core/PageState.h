#pragma once

#include <QtGlobal>

#include <optional>

// Where a paged list stands: which page to ask for next, whether an answer
// replaces the rows or is appended, whether the server has no more, and
// which answers are stale. A refresh (pull-down, page 0) outdates every page
// still on its way; an answer that is no longer awaited is dropped, so a
// late page can never land on a list that was refreshed in the meantime.
//
// A failed page is asked for again by the next pull-up; "no more data" ends
// the list until the next successful refresh, or, for a list whose end can
// move (new rows arrive at its end), only says so: the next pull-up asks for
// the page after the last one loaded again.
//
// A list whose every page stands alone (the staff list: each answer replaces
// the rows) is made with replacingEach(): every awaited answer replaces, a
// pull-up asks for the page after the last one asked for, whatever became of
// it (the page never rolls back), and no answer ends the list.
class PageState
{
public:
    enum class AfterEnd { Stop, AskAgain };
    struct Ticket
    {
        int page = 0;
        bool replace = false; // the answer replaces the rows (a refresh)
        quint64 generation = 0;
        quint64 serial = 0;
    };
    enum class Apply { Replace, Append, Drop };

    explicit PageState(int firstPage = 0, AfterEnd afterEnd = AfterEnd::Stop)
        : m_firstPage(firstPage),
          m_lastPage(firstPage - 1),
          m_afterEnd(afterEnd)
    {}
    static PageState replacingEach(int firstPage = 0);

    // Page 0 again; outdates whatever is on its way.
    Ticket refresh();
    // The page after the last one loaded; nothing while a request is on its
    // way, or once the server said there is no more when the end is final.
    std::optional<Ticket> loadMore();
    // Whether an answer for `ticket` is still awaited (false once it is stale or in).
    bool awaits(const Ticket &ticket) const;

    // What to do with a page of `count` rows that arrived for `ticket`. An
    // empty page after the first ends the list.
    Apply succeeded(const Ticket &ticket, int count);
    // A failed or refused page; `noMoreData` when the server said there is no
    // more (an empty or a 401 answer). False when the ticket was stale.
    bool failed(const Ticket &ticket, bool noMoreData);

    bool isLoading() const { return m_pending.has_value(); }
    bool isRefreshing() const { return m_pending && m_pending->replace; }
    bool atEnd() const { return m_atEnd; }
    // The last page whose rows are shown (replacingEach: the last one asked
    // for); firstPage - 1 before any.
    int lastPage() const { return m_lastPage; }
    int firstPage() const { return m_firstPage; }

private:
    int m_firstPage;
    int m_lastPage;
    AfterEnd m_afterEnd;
    bool m_replacesEach = false;
    bool m_atEnd = false;
    quint64 m_generation = 0;
    quint64 m_serial = 0;
    std::optional<Ticket> m_pending;
};
