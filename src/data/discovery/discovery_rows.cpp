/*
 * Fills the map of covers in two steps: first the addresses that need no search, published
 * together, then searches in batches, each published when its answers are all in. The ticket from
 * m_alive guards the map after a close.
 */
#include "data/discovery/discovery_rows.h"

#include <QSet>

namespace tarvo {

DiscoveryCoverResolver::DiscoveryCoverResolver(Direct direct, Search search, std::function<void()> changed)
    : m_direct(std::move(direct)), m_search(std::move(search)), m_changed(std::move(changed))
{
}

QCoro::Task<> DiscoveryCoverResolver::resolve(QList<LibrivoxBook> books)
{
    const FlowTicket alive = m_alive.join();
    if (!alive)
        co_return;
    QHash<QString, std::optional<QString>> found;
    QList<LibrivoxBook> waiting;
    for (const LibrivoxBook &book : books) {
        if (m_covers.contains(book.id) || found.contains(book.id))
            continue;
        // An address found here spares the book a search; the others wait for the batches.
        if (std::optional<QString> address = m_direct(book))
            found.insert(book.id, std::move(address));
        else
            waiting.append(book);
    }
    if (!found.isEmpty()) {
        m_covers.insert(found);
        m_changed();
    }
    // Twenty waiting books make batches of 8, 8 and 4.
    for (qsizetype start = 0; start < waiting.size(); start += kBatch) {
        const QList<LibrivoxBook> batch = waiting.mid(start, kBatch);
        std::vector<QCoro::Task<std::optional<QString>>> searches;
        // QCoro tasks start when created, so a batch's searches overlap although awaited in turn.
        for (const LibrivoxBook &book : batch)
            searches.push_back(m_search(book));
        QList<std::optional<QString>> answers;
        for (QCoro::Task<std::optional<QString>> &search : searches)
            answers.append(co_await std::move(search));
        if (!alive)
            co_return;
        // An empty answer is stored too, which stops a second search.
        for (qsizetype i = 0; i < batch.size(); ++i)
            m_covers.insert(batch[i].id, answers[i]);
        m_changed();
    }
}

} // namespace tarvo
