/*
 * Paging state machine: refresh and loadMore hand out tickets and hold the one pending request,
 * and succeeded or failed act only on the ticket still awaited, clearing it so the next request
 * can go out.
 */
#include "core/PageState.h"

PageState PageState::replacingEach(int firstPage)
{
    PageState state(firstPage, AfterEnd::AskAgain);
    state.m_replacesEach = true;
    return state;
}

PageState::Ticket PageState::refresh()
{
    // Bumping the generation makes every earlier ticket stale, so a page 2 still on its way is
    // dropped by awaits once this refresh starts.
    ++m_generation;
    m_pending = Ticket{m_firstPage, true, m_generation, ++m_serial};
    if (m_replacesEach)
        m_lastPage = m_firstPage;
    return *m_pending;
}

std::optional<PageState::Ticket> PageState::loadMore()
{
    // One request at a time, so a pull-up during a refresh gets nothing. With AskAgain the end
    // flag does not block: after an empty page 3, lastPage is still 2 and the next call asks for
    // page 3 again.
    if (m_pending || (m_atEnd && m_afterEnd == AfterEnd::Stop))
        return std::nullopt;
    m_pending = Ticket{m_lastPage + 1, false, m_generation, ++m_serial};
    if (m_replacesEach)
        m_lastPage = m_pending->page;
    return m_pending;
}

bool PageState::awaits(const Ticket &ticket) const
{
    return m_pending && m_pending->serial == ticket.serial && m_pending->generation == ticket.generation;
}

PageState::Apply PageState::succeeded(const Ticket &ticket, int count)
{
    if (!awaits(ticket))
        return Apply::Drop;
    m_pending.reset();
    if (m_replacesEach)
        return Apply::Replace;
    if (ticket.replace) {
        m_lastPage = ticket.page;
        // A successful refresh lifts the end, so a list ended at page 5 can be paged again from
        // page 1.
        m_atEnd = false;
        return Apply::Replace;
    }
    if (count <= 0) {
        m_atEnd = true;
        return Apply::Drop;
    }
    m_lastPage = ticket.page;
    return Apply::Append;
}

bool PageState::failed(const Ticket &ticket, bool noMoreData)
{
    if (!awaits(ticket))
        return false;
    m_pending.reset();
    // A refresh that found nothing leaves the rows as they are (the screen
    // decides); only a later page marks the end.
    if (noMoreData && !ticket.replace && !m_replacesEach)
        m_atEnd = true;
    return true;
}
