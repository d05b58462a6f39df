/*
 * Lets repository code run its full request path against fake HTTP servers on loopback. Fleet::add
 * starts a fake server, issues a token for its demo user and writes a matching Entry into the
 * shared TestDirectory; the code under test then reads servers, users and tokens from that
 * directory and gets its clients through it. The fakes record what they receive, so the request
 * helpers and tokenOf can show which server was asked and with which credential. LogCapture takes
 * over the process-wide message handler while it lives, and listAnswer and itemJson build answer
 * bodies for the fakes.
 */
#pragma once

// Shared pieces of the repository tests: a directory of signed-in servers over
// loopback fake servers, a capture of the repositories' log lines, and JSON
// helpers.

#include "data/repositories/signed_in_server_directory.h"

#include "fakes/fake_media_server.h"

#include "server_core/device_info.h"
#include "server_core/errors.h"
#include "server_core/http_client_exception.h"
#include "server_core/media_server_client.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <vector>

namespace tarvo::test {

using nlohmann::json;

inline DeviceInfo testDevice()
{
    return DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"), QStringLiteral("0.1.0")};
}

// Any type other than emby gets the Jellyfin client. The client comes back without a user or a
// token, so a caller that needs a signed-in one sets both before its first request.
inline std::shared_ptr<MediaServerClient> makeClient(ServerType type, const QString &baseUrl)
{
    if (type == ServerType::emby)
        return std::make_shared<EmbyMediaServerClient>(baseUrl, testDevice());
    return std::make_shared<JellyfinMediaServerClient>(baseUrl, testDevice());
}

// Stored servers and users held in memory; clients it creates are counted.
class TestDirectory : public SignedInServerDirectory {
public:
    struct Entry {
        Server server;
        QList<PrivateUser> users;
        std::map<QString, QString> tokens; // user id -> credential entry
    };

    std::vector<Entry> entries;
    std::optional<QString> currentServer;
    std::optional<QString> currentUser;
    std::map<QString, std::shared_ptr<MediaServerClient>> registered; // as the application's factory holds them
    std::shared_ptr<MediaServerClient> active;
    int created = 0;
    // Counts registerClient calls, while created counts createClient calls, so a test can tell
    // which of the two ways a client was obtained.
    int registeredHere = 0;
    int serverReads = 0;
    QStringList failingServers; // getUsers raises for these

    QList<Server> getServers() override
    {
        ++serverReads;
        QList<Server> servers;
        for (const auto &e : entries)
            servers.append(e.server);
        return servers;
    }
    QList<PrivateUser> getUsers(const QString &serverId) override
    {
        // Checked before the lookup, so a listed id fails even when an entry for it exists.
        if (failingServers.contains(serverId))
            throw GeneralError("store unreadable");
        for (const auto &e : entries)
            if (e.server.id == serverId)
                return e.users;
        return {};
    }
    QCoro::Task<std::optional<QString>> resolveToken(QString serverId, QString userId) override
    {
        for (const auto &e : entries) {
            if (e.server.id != serverId)
                continue;
            auto it = e.tokens.find(userId);
            // An empty stored token counts as none, so a user without a credential can be set up
            // by leaving the token out or by storing an empty string. Either way the search goes
            // on and ends in nullopt.
            if (it != e.tokens.end() && !it->second.isEmpty()) {
                const QString token = it->second;
                co_return token;
            }
        }
        co_return std::nullopt;
    }
    std::optional<QString> currentServerId() override { return currentServer; }
    std::optional<QString> currentUserId() override { return currentUser; }
    std::shared_ptr<MediaServerClient> registeredClient(const QString &key) override
    {
        auto it = registered.find(key);
        // Null stands for a key nobody registered, whereas activeClient throws StateError when it
        // has nothing to return.
        return it == registered.end() ? nullptr : it->second;
    }
    std::shared_ptr<MediaServerClient> activeClient() override
    {
        if (!active)
            throw StateError("No active server clients");
        return active;
    }
    std::shared_ptr<MediaServerClient> createClient(const Server &server) override
    {
        ++created;
        return makeClient(server.serverType, server.address);
    }
    // Registered as the application's, the active client left as it is.
    std::shared_ptr<MediaServerClient> registerClient(const Server &server) override
    {
        ++registeredHere;
        auto client = makeClient(server.serverType, server.address);
        // A second registration under the same server id replaces the first; whoever still holds
        // the earlier client keeps it alive.
        registered[server.id] = client;
        return client;
    }
};

// Several loopback fake servers, Jellyfin and Emby mixed, each with the demo
// user signed in.
struct Fleet {
    // add appends to this list and to directory->entries together, so index i means the same
    // server in both. The accessors below rely on that and do not check the range.
    std::vector<std::unique_ptr<FakeMediaServer>> servers;
    std::shared_ptr<TestDirectory> directory = std::make_shared<TestDirectory>();

    void add(FakeFlavour flavour, const QString &id, const QString &name)
    {
        auto server = std::make_unique<FakeMediaServer>(FakeMediaServerOptions{flavour});
        if (!server->start())
            qFatal("fake server did not start");
        TestDirectory::Entry entry;
        entry.server.id = id;
        entry.server.name = name;
        // Read after start has succeeded, so the entry holds the address of a running server.
        entry.server.address = server->baseUrl();
        entry.server.serverType = flavour == FakeFlavour::emby ? ServerType::emby : ServerType::jellyfin;
        PrivateUser user;
        user.id = server->demoUserId();
        user.name = QStringLiteral("demo");
        user.serverId = id;
        entry.users.append(user);
        entry.tokens[user.id] = server->issueToken(user.id);
        directory->entries.push_back(entry);
        // Moved last, because the steps above still read from server and it is null afterwards.
        servers.push_back(std::move(server));
    }

    FakeHttpServer &http(int i) { return servers[std::size_t(i)]->http(); }
    QString id(int i) const { return directory->entries[std::size_t(i)].server.id; }
    // add stores one token per server, so the first map entry is the demo user's.
    QString token(int i) const { return directory->entries[std::size_t(i)].tokens.begin()->second; }
    int requestsTo(int i, const QString &pathPattern) const
    {
        // The pattern is searched for anywhere in the path. "/Items" also matches "/Items/Latest",
        // so a test that means the end of a path closes the pattern with a dollar sign.
        const QRegularExpression re(pathPattern);
        int n = 0;
        for (const auto &r : servers[std::size_t(i)]->http().requests())
            n += re.match(r.path).hasMatch() ? 1 : 0;
        return n;
    }
    QList<FakeRequest> requestsMatching(int i, const QString &pathPattern) const
    {
        const QRegularExpression re(pathPattern);
        QList<FakeRequest> out;
        for (const auto &r : servers[std::size_t(i)]->http().requests())
            if (re.match(r.path).hasMatch())
                out.append(r);
        return out;
    }
};

// The token a fake request carried.
inline QString tokenOf(const FakeRequest &r)
{
    // Captures what stands between the quotes: a header holding Token="abc" gives abc.
    static const QRegularExpression pair(QStringLiteral("Token=\"([^\"]*)\""));
    // The first of the two headers that holds a Token pair wins, even if its value is empty; the
    // plain X-Emby-Token header is read only when neither has one.
    for (const QByteArray &name : {QByteArray("Authorization"), QByteArray("X-Emby-Authorization")}) {
        const auto m = pair.match(QString::fromUtf8(r.header(name)));
        if (m.hasMatch())
            return m.captured(1);
    }
    return QString::fromUtf8(r.header("X-Emby-Token"));
}

// Collects the warnings of the repositories while alive.
class LogCapture {
public:
    LogCapture()
    {
        // The list is static because a message handler is a plain function without an object.
        // Clearing it here keeps the lines of an earlier capture out of this one's counts.
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    // Puts back the handler found at construction, so nested captures must end in reverse order of
    // their creation.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList &lines()
    {
        static QStringList all;
        return all;
    }
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &l : lines())
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // The category may be null and is tested first. QByteArray makes the comparison one of
        // text, not of pointers. Messages of other categories are not passed on to the previous
        // handler.
        if (context.category && QByteArray(context.category) == "tarvotv.repositories")
            lines().append(message);
    }
    QtMessageHandler m_previous = nullptr;
};

inline json listAnswer(const json &items, std::optional<int> total = std::nullopt)
{
    // Without a total the count is that of the items given. A larger total describes a page cut
    // from a longer list.
    return json{{"Items", items}, {"TotalRecordCount", total.value_or(int(items.size()))}};
}

inline json itemJson(const QString &id, const QString &name, json extra = json::object())
{
    json item = {{"Id", id.toStdString()}, {"Name", name.toStdString()}, {"Type", "Movie"}};
    // Keys in extra replace the defaults, so {"Type", "Series"} turns the film into a series.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        item[it.key()] = it.value();
    return item;
}

} // namespace tarvo::test
