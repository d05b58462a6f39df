#pragma once

// The summary of what a library holds ("12 Series • 30 Seasons • 300
// episodes"), counted on the library's server and kept per locale, server and
// library. Concurrent asks for one library share one computation; the kept
// summaries are dropped when a server reports a library change and on a
// session switch, so counts never stay stale after a scan.

#include "l10n/app_localizations.h"
#include "server_core/models/server_websocket_message.h"
#include "server_core/shared_outcome.h"
#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AggregatedItem;

enum class SummaryLabel { movie, collection, series, season, episode, album, track, video, playlist, book, audiobook,
                          folder, channel };

struct SummaryQuery {
    QStringList itemTypes;
    SummaryLabel label;
};

// The counts to make for a library of that collection type, in order.
QList<SummaryQuery> summaryQueriesFor(const QString &collectionType);
// One part of a summary in the catalogue's language ("12 Movies", "1 episode").
QString summaryPart(SummaryLabel label, int count, const AppLocalizations &l10n);

class LibrarySummaryService : public QObject {
    Q_OBJECT

public:
    // The number of items of those types under the library on its server;
    // may throw (a failure counts 0).
    using Counter = std::function<QCoro::Task<int>(QString serverId, QString libraryId, QStringList itemTypes)>;

    explicit LibrarySummaryService(Counter counter, QObject *parent = nullptr);

    // The kept summary, if any.
    std::optional<QString> cached(const QString &locale, const QString &serverId, const QString &libraryId) const;
    // The library's summary in that catalogue's language: kept, shared with a
    // computation under way, or counted now (up to three non-zero parts).
    // Empty for an item that is no library, or when every count is 0 or
    // failed; empty summaries are not kept.
    QCoro::Task<QString> summary(AggregatedItem library, AppLocalizations l10n);

    // A library changed on a server: what was counted may be stale.
    void handleMessage(const ServerWebSocketMessage &message);
    // Drops every kept summary (session switch, library change).
    void clear();

    static QString key(const QString &locale, const QString &serverId, const QString &libraryId);

private:
    QCoro::Task<QString> compute(QString serverId, QString libraryId, QString collectionType, AppLocalizations l10n);

    Counter m_counter;
    QHash<QString, QString> m_cache;
    QHash<QString, std::shared_ptr<SharedOutcome<QString>>> m_pending;
    // Bumped by clear(): a computation started before it is not kept.
    FlowGeneration m_cacheLife;
};

} // namespace tarvo
