#pragma once

// Internal to the multi-server repository's source files: the operations its
// parts share. The parts' per-server requests are free coroutines that hold
// their client, so a late answer never touches the repository.

#include "data/repositories/multi_server_repository.h"
#include "data/repositories/repository_support.h"
#include "data/catalogue/parental_filter.h"

#include "server_core/api/items_api.h"
#include "server_core/shared_outcome.h"

#include <QSet>

namespace tarvo {

class AppLocalizations;
class ParentalFilter;
class UserPreferences;

// The operations every part of the fan-out shares: the signed-in sessions and
// their clients, the gather under the time limit, and the rows' bookkeeping.
struct MultiServerOps {
    using Repo = MultiServerRepository;
    using ServerRows = MultiServerRepository::ServerRows;

    static QCoro::Task<ServerUserSessions> buildSessions(Repo &repo);
    static QCoro::Task<std::optional<std::pair<QString, QString>>> chooseUser(
        std::shared_ptr<SignedInServerDirectory> directory, Server server, std::optional<QString> currentServer,
        std::optional<QString> currentUser);
    static std::shared_ptr<MediaServerClient> clientFor(Repo &repo, const Server &server, const QString &userId,
                                                        const QString &token);
    static std::vector<AggregatedItemList> settleGather(std::vector<Settled<AggregatedItemList>> settled,
                                                        const QString &label);
    static QString fromLabel(const QString &label, const ServerUserSession &session);
    static HomeRow makeRow(QString id, QString title, AggregatedItemList items, HomeRowType type, qint64 total,
                           bool isAudio);
    static qint64 sumRowTotals(const Repo &repo, const ServerUserSessions &sessions, const QString &rowId);
    static void recordTotals(Repo &repo, const QString &rowId, const ServerUserSessions &sessions,
                             const std::vector<Settled<ServerRows>> &rows);
    static AggregatedItemList joined(std::vector<AggregatedItemList> lists);
    static AggregatedItemList joinedRows(std::vector<ServerRows> rows);
    static ItemsQuery rowQuery();
    static std::optional<qint64> totalRecordCount(const Json &answer);

    // Starts fn for every session at once under the time limit; a stale
    // repository starts nothing and gets empty answers.
    template <class T, class Fn>
    static std::vector<QCoro::Task<T>> launch(const Repo &repo, const ServerUserSessions &sessions,
                                              const QString &label, Fn fn)
    {
        std::vector<QCoro::Task<T>> tasks;
        tasks.reserve(std::size_t(sessions->size()));
        for (const ServerUserSession &session : *sessions) {
            QCoro::Task<T> task = repo.isCurrent() ? fn(session) : readyTask(T{});
            tasks.push_back(withTimeLimit(std::move(task), repo.serverTimeLimit(), repo.clock(), fromLabel(label, session)));
        }
        return tasks;
    }

};

} // namespace tarvo
