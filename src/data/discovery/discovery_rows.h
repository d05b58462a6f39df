#pragma once

// The rows of one catalogue of the discovery tab: one list per chosen
// subject or genre, which rows are loading and which failed, and the load
// passes over the whole choice. A row loads at most once at a time; a pass
// asked for while one runs follows it. The audiobook covers are resolved by
// DiscoveryCoverResolver, whose map outlives changes of the choice.

#include "data/discovery/catalogue_records.h"
#include "data/discovery/discovery_log.h"

#include <server_core/errors.h>

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <vector>
#include <optional>

namespace tarvo {

template <class Book>
class DiscoveryRowStore {
public:
    using Loader = std::function<QCoro::Task<QList<Book>>(QString entry)>;
    // `changed` after every change; `loaded` with a row's list once it is in.
    DiscoveryRowStore(QStringList choice, Loader loader, std::function<void()> changed,
                      std::function<void(const QList<Book> &)> loaded = {})
        : m_choice(std::move(choice)), m_loader(std::move(loader)), m_changed(std::move(changed)),
          m_loaded(std::move(loaded))
    {
    }
    ~DiscoveryRowStore() { m_alive.close(); }
    DiscoveryRowStore(const DiscoveryRowStore &) = delete;
    DiscoveryRowStore &operator=(const DiscoveryRowStore &) = delete;

    const QStringList &choice() const { return m_choice; }
    QList<Book> rowOf(const QString &entry) const { return m_rows.value(entry); }
    bool isLoading(const QString &entry) const { return m_loading.contains(entry); }
    bool isFailed(const QString &entry) const { return m_failed.contains(entry); }
    bool bootstrapping() const { return m_bootstrapping; }
    bool ready() const { return m_ready; }
    // The spinner of the whole card: the first pass of this choice runs.
    bool showsSpinner() const { return m_bootstrapping && !m_ready; }
    // Every book of every row of the choice, in row order.
    QList<Book> allBooks() const
    {
        QList<Book> out;
        for (const QString &entry : m_choice)
            out += m_rows.value(entry);
        return out;
    }

    // A new choice: rows, flags and readiness start afresh.
    void applyChoice(QStringList choice)
    {
        m_choice = std::move(choice);
        m_ready = false;
        m_rows.clear();
        m_loading.clear();
        m_failed.clear();
        notify();
    }
    // Stops every load: what ends later changes nothing.
    void close() { m_alive.close(); }

    // One pass over the current choice; a pass asked for while one runs
    // starts when it ends (one waiting pass is enough).
    QCoro::Task<> loadPass()
    {
        if (m_bootstrapping) {
            m_passWaiting = true;
            co_return;
        }
        const FlowTicket alive = m_alive.join();
        if (!alive)
            co_return;
        m_bootstrapping = true;
        notify();
        do {
            m_passWaiting = false;
            std::vector<QCoro::Task<>> loads;
            for (const QString &entry : m_choice)
                loads.push_back(loadRow(entry));
            for (QCoro::Task<> &load : loads)
                co_await std::move(load);
            if (!alive)
                co_return;
            m_ready = true;
        } while (m_passWaiting);
        m_bootstrapping = false;
        notify();
    }

    // One row; never throws. A row already loading sends nothing.
    QCoro::Task<> loadRow(QString entry)
    {
        if (m_loading.contains(entry))
            co_return;
        const FlowTicket alive = m_alive.join();
        if (!alive)
            co_return;
        m_loading.insert(entry);
        m_failed.remove(entry);
        m_rows.insert(entry, {});
        notify();
        std::optional<QList<Book>> books;
        try {
            books = co_await m_loader(entry);
        } catch (...) {
            qCWarning(lcDiscovery) << "a discovery row could not be loaded:" << failureReason();
            books.reset();
        }
        if (!alive)
            co_return;
        if (books)
            m_rows.insert(entry, *books);
        else
            m_failed.insert(entry);
        m_loading.remove(entry);
        notify();
        if (books && m_loaded)
            m_loaded(*books);
    }

private:
    void notify()
    {
        if (m_changed)
            m_changed();
    }

    QStringList m_choice;
    Loader m_loader;
    std::function<void()> m_changed;
    std::function<void(const QList<Book> &)> m_loaded;
    QHash<QString, QList<Book>> m_rows;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
    bool m_bootstrapping = false;
    bool m_ready = false;
    bool m_passWaiting = false;
    FlowGeneration m_alive;
};

// Audiobook covers: the archive image, else the ISBN cover, else a search by
// title and author in batches of eight. A book looked for once (found or
// not) is not looked for again while the resolver lives.
class DiscoveryCoverResolver {
public:
    static constexpr int kBatch = 8;
    using Direct = std::function<std::optional<QString>(const LibrivoxBook &)>;
    using Search = std::function<QCoro::Task<std::optional<QString>>(LibrivoxBook)>;

    DiscoveryCoverResolver(Direct direct, Search search, std::function<void()> changed);
    ~DiscoveryCoverResolver() { m_alive.close(); }

    // Id to address (none: looked for, not found); a missing id: not looked for.
    const QHash<QString, std::optional<QString>> &covers() const { return m_covers; }
    std::optional<QString> coverOf(const QString &id) const { return m_covers.value(id); }
    bool resolved(const QString &id) const { return m_covers.contains(id); }
    void close() { m_alive.close(); }

    QCoro::Task<> resolve(QList<LibrivoxBook> books);

private:
    Direct m_direct;
    Search m_search;
    std::function<void()> m_changed;
    QHash<QString, std::optional<QString>> m_covers;
    FlowGeneration m_alive;
};

} // namespace tarvo
