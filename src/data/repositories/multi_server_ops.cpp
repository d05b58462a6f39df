// The operations the multi-server repository's parts share: the signed-in
// sessions and their clients, the gather's labels and results, and the rows'
// bookkeeping.

#include "data/repositories/multi_server_ops.h"

#include "data/repositories/signed_in_server_directory.h"

#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

namespace tarvo {

QCoro::Task<ServerUserSessions> MultiServerOps::buildSessions(Repo &repo)
{
    auto sessions = std::make_shared<QList<ServerUserSession>>();
    const std::shared_ptr<SignedInServerDirectory> directory = repo.directory();
    const QList<Server> servers = directory->getServers();
    const std::optional<QString> currentServer = directory->currentServerId();
    const std::optional<QString> currentUser = directory->currentUserId();
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const Server server = servers.at(i);
        try {
            const std::optional<std::pair<QString, QString>> chosen =
                co_await chooseUser(directory, server, currentServer, currentUser);
            if (chosen)
                sessions->append(ServerUserSession{server, clientFor(repo, server, chosen->first, chosen->second)});
        } catch (const std::exception &) {
            repositoryWarning(QStringLiteral("MultiServer: Error checking server %1: %2")
                .arg(server.name, failureText(std::current_exception())));
        }
    }
    co_return ServerUserSessions(std::move(sessions));
}

QCoro::Task<std::optional<std::pair<QString, QString>>> MultiServerOps::chooseUser(
    std::shared_ptr<SignedInServerDirectory> directory, Server server, std::optional<QString> currentServer,
    std::optional<QString> currentUser)
{
    const QList<PrivateUser> users = directory->getUsers(server.id);
    if (users.isEmpty())
        co_return std::nullopt;
    if (currentServer == server.id && currentUser) {
        for (qsizetype i = 0; i < users.size(); ++i) {
            if (users.at(i).id != *currentUser)
                continue;
            const QString userId = users.at(i).id;
            const std::optional<QString> token = co_await directory->resolveToken(server.id, userId);
            if (token && !token->isEmpty())
                co_return std::make_pair(userId, *token);
            break;
        }
    }
    for (qsizetype i = 0; i < users.size(); ++i) {
        const QString userId = users.at(i).id;
        const std::optional<QString> token = co_await directory->resolveToken(server.id, userId);
        if (token && !token->isEmpty())
            co_return std::make_pair(userId, *token);
    }
    co_return std::nullopt;
}

std::shared_ptr<MediaServerClient> MultiServerOps::clientFor(Repo &repo, const Server &server, const QString &userId,
                                                             const QString &token)
{
    auto holds = [&](const std::shared_ptr<MediaServerClient> &client) {
        return client && client->userId() == userId && client->accessToken() == token;
    };
    // The application's client of this server is used as it is when it is
    // signed in as the chosen user; it is never re-pointed at another user.
    const std::shared_ptr<MediaServerClient> registered = repo.directory()->registeredClient(server.id);
    if (holds(registered))
        return registered;
    if (auto own = repo.ownClient(server.id); holds(own))
        return own;
    if (!registered) {
        // The server's client from now on, for the application too: its
        // items are played, shown and changed through it.
        std::shared_ptr<MediaServerClient> client = repo.directory()->registerClient(server);
        if (!client)
            throw StateError("No client for this server");
        client->setAccessToken(token);
        client->setUserId(userId);
        return client;
    }
    // Signed in there as another user: a client of this repository's own.
    std::shared_ptr<MediaServerClient> client = repo.directory()->createClient(server);
    if (!client)
        throw StateError("No client for this server");
    client->setAccessToken(token);
    client->setUserId(userId);
    repo.keepOwnClient(server.id, client);
    return client;
}

QString MultiServerOps::fromLabel(const QString &label, const ServerUserSession &session)
{
    return label + QStringLiteral(" from ") + session.server.name;
}

std::vector<AggregatedItemList> MultiServerOps::settleGather(std::vector<Settled<AggregatedItemList>> settled,
                                                             const QString &label)
{
    std::vector<AggregatedItemList> lists;
    lists.reserve(settled.size());
    std::size_t failures = 0;
    for (auto &s : settled) {
        if (s.error) {
            ++failures;
            lists.emplace_back();
        } else {
            lists.push_back(std::move(*s.value));
        }
    }
    if (!settled.empty() && failures == settled.size())
        throw StateError(("MultiServer: all servers failed to load " + label).toStdString());
    return lists;
}

AggregatedItemList MultiServerOps::joined(std::vector<AggregatedItemList> lists)
{
    AggregatedItemList all;
    for (auto &list : lists)
        all.insert(all.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    return all;
}

AggregatedItemList MultiServerOps::joinedRows(std::vector<ServerRows> rows)
{
    AggregatedItemList all;
    for (auto &row : rows)
        all.insert(all.end(), std::make_move_iterator(row.items.begin()), std::make_move_iterator(row.items.end()));
    return all;
}

HomeRow MultiServerOps::makeRow(QString id, QString title, AggregatedItemList items, HomeRowType type, qint64 total,
                                bool isAudio)
{
    HomeRow row;
    row.id = std::move(id);
    row.title = std::move(title);
    row.items = std::move(items);
    row.rowType = type;
    row.isLoading = false;
    row.totalCount = total;
    row.isAudio = isAudio;
    return row;
}

qint64 MultiServerOps::sumRowTotals(const Repo &repo, const ServerUserSessions &sessions, const QString &rowId)
{
    qint64 sum = 0;
    for (const ServerUserSession &session : *sessions)
        sum += repo.rowTotal(rowId + QLatin1Char('_') + session.server.id).value_or(0);
    return sum;
}

void MultiServerOps::recordTotals(Repo &repo, const QString &rowId, const ServerUserSessions &sessions,
                                  const std::vector<Settled<ServerRows>> &rows)
{
    for (std::size_t i = 0; i < rows.size() && i < std::size_t(sessions->size()); ++i) {
        if (rows[i].error || !rows[i].value->total)
            continue;
        repo.setRowTotal(rowId + QLatin1Char('_') + sessions->at(qsizetype(i)).server.id, *rows[i].value->total);
    }
}

ItemsQuery MultiServerOps::rowQuery()
{
    ItemsQuery query;
    query.recursive = true;
    query.fields = Repo::rowItemFields();
    query.enableImageTypes = Repo::rowImageTypes();
    query.imageTypeLimit = 1;
    return query;
}

std::optional<qint64> MultiServerOps::totalRecordCount(const Json &answer)
{
    const Json *total = jsonread::find(answer, "TotalRecordCount");
    if (!total || !total->is_number())
        return std::nullopt;
    return jsonread::toInt(total);
}
} // namespace tarvo
