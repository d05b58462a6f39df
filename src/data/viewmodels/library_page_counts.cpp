/*
 * Tracks where the next page starts, how many items to show as the total and whether more may
 * follow.
 */
#include "data/viewmodels/library_page_counts.h"

namespace tarvo {

bool LibraryPageCounts::firstSeen(const QString &id)
{
    if (m_seen.contains(id))
        return false;
    m_seen.insert(id);
    return true;
}

void LibraryPageCounts::pageAnswered(int start, int answered, int pageSize, std::optional<qint64> serverTotal,
                                     int loaded)
{
    m_nextStart = start + answered;
    if (serverTotal) {
        m_totalKnown = true;
        m_total = int(*serverTotal) - m_dropped;
        m_mayHaveMore = loaded < m_total;
    } else {
        // Without a server total a full page hints at more: 50 of 50 answered with 50 loaded gives
        // 51, a next page of 20 gives 70.
        m_totalKnown = false;
        m_mayHaveMore = answered == pageSize;
        m_total = loaded + (m_mayHaveMore ? 1 : 0);
    }
}

void LibraryPageCounts::merged(std::optional<qint64> serverTotal, int loaded)
{
    if (!serverTotal)
        return;
    // Compares the position asked up to, not the loaded count: at 100 of 100 with 90 loaded,
    // nothing is left and the total becomes 90.
    m_mayHaveMore = m_nextStart < *serverTotal;
    m_total = m_mayHaveMore ? int(*serverTotal) - m_dropped : loaded;
}

void LibraryPageCounts::ended(int loaded)
{
    m_total = loaded;
    m_totalKnown = true;
    m_mayHaveMore = false;
}

} // namespace tarvo
