#pragma once

// The paging counters of a library grid, kept honest while items are left
// out: the length the grid counts (the server's total less the items
// dropped as blocked, duplicate or of another category, or what was loaded
// and one more while a server gives no total), the server index the next
// page starts at, and the ids listed so far.

#include <QSet>
#include <QString>

#include <optional>

namespace tarvo {

class LibraryPageCounts {
public:
    // Back to before the first page.
    void reset() { *this = LibraryPageCounts(); }

    int total() const { return m_total; }
    int dropped() const { return m_dropped; }
    int nextStart() const { return m_nextStart; }
    // Whether a further page may hold more, with `loaded` items listed.
    bool hasMore(int loaded) const { return m_totalKnown ? loaded < m_total : m_mayHaveMore; }

    // True the first time an id is listed.
    bool firstSeen(const QString &id);
    void drop(int count) { m_dropped += count; }
    // A page starting at `start` answered `answered` entries of the
    // `pageSize` asked, with the server's total when it gave one; `loaded`
    // items are listed with it.
    void pageAnswered(int start, int answered, int pageSize, std::optional<qint64> serverTotal, int loaded);
    // The listed items were merged down to `loaded` (copies of one title
    // from several sources): the total follows the server's again.
    void merged(std::optional<qint64> serverTotal, int loaded);
    // A page brought the start no further: the list ends with what is listed.
    void ended(int loaded);

private:
    int m_total = 0;
    int m_dropped = 0;
    int m_nextStart = 0;
    QSet<QString> m_seen;
    bool m_totalKnown = true;
    bool m_mayHaveMore = false;
};

} // namespace tarvo
