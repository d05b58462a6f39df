/*
 * Keeps the known servers and their users in one JSON document, held in memory and stored as a
 * single preference string, while access tokens go to the credential store. init loads the
 * document and moves any tokens still inside it to the credential store; it has to run first,
 * because save writes nothing before. Reads build Server and PrivateUser values from the memory
 * copy. Each change replaces the "servers" object in memory, then awaits the credential work and
 * the save, so readers see it before it is on disk.
 */
#include "auth/store/authentication_store.h"

#include "auth/store/credential_store.h"

#include <typed_preference_store/preference_store.h>

#include <QLoggingCategory>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcAuthStore, "tarvotv.auth.store")

namespace tarvo {

using ojson = nlohmann::ordered_json;

// The ordered JSON type keeps keys in insertion order, so servers and users are listed in the
// order they were first stored, and updating one does not move it.
struct AuthenticationStore::Doc {
    ojson json = emptyDocument();
    static ojson emptyDocument() { return ojson{{"version", kVersion}, {"servers", ojson::object()}}; }
    // Null when "servers" is absent or not an object, which callers treat as no servers. The
    // pointer reaches into json and must not be used after "servers" is replaced.
    const ojson *servers() const
    {
        auto it = json.find("servers");
        return it != json.end() && it->is_object() ? &*it : nullptr;
    }
};

namespace {

// A missing key and a value of another type both read as an empty string, so a damaged field does
// not throw.
QString str(const ojson &o, const char *key)
{
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

std::optional<QString> optStr(const ojson &o, const char *key)
{
    auto it = o.find(key);
    if (it == o.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<bool> optBool(const ojson &o, const char *key)
{
    auto it = o.find(key);
    if (it == o.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

// An unset value is written as null rather than left out. optStr and optBool read null back as
// unset because its type does not match.
ojson nullable(const std::optional<QString> &v) { return v ? ojson(v->toStdString()) : ojson(nullptr); }
ojson nullable(const std::optional<bool> &v) { return v ? ojson(*v) : ojson(nullptr); }

Server serverFrom(const std::string &id, const ojson &entry)
{
    Server s;
    s.id = QString::fromStdString(id);
    s.name = str(entry, "name");
    s.address = str(entry, "address");
    s.version = str(entry, "version");
    // An unknown or missing type name counts as Jellyfin.
    s.serverType = serverTypeFromName(str(entry, "serverType")).value_or(ServerType::jellyfin);
    s.loginDisclaimer = optStr(entry, "loginDisclaimer");
    s.splashscreenEnabled = optBool(entry, "splashscreenEnabled").value_or(false);
    // Without the field a server counts as set up; only a stored false says otherwise.
    s.setupCompleted = optBool(entry, "setupCompleted").value_or(true);
    s.dateAdded = AuthenticationStore::parseDateTime(str(entry, "dateAdded"));
    if (!s.dateAdded.isValid())
        s.dateAdded = QDateTime::currentDateTime();
    s.dateLastAccessed = AuthenticationStore::parseDateTime(str(entry, "dateLastAccessed"));
    // Falls back to dateAdded, which therefore has to be settled first.
    if (!s.dateLastAccessed.isValid())
        s.dateLastAccessed = s.dateAdded;
    s.pinnedCertificateSha256 = str(entry, "certificateSha256");
    return s;
}

// The access token is not filled in here; resolveToken finds it. The optional rights stay unset
// when absent, which differs from a stored false.
PrivateUser userFrom(const QString &serverId, const std::string &id, const ojson &entry)
{
    PrivateUser u;
    u.id = QString::fromStdString(id);
    u.serverId = serverId;
    u.name = str(entry, "name");
    u.lastUsed = AuthenticationStore::parseDateTime(str(entry, "lastUsed"));
    if (!u.lastUsed.isValid())
        u.lastUsed = QDateTime::currentDateTime();
    u.imageTag = optStr(entry, "imageTag");
    u.isAdministrator = optBool(entry, "isAdministrator");
    u.canDownload = optBool(entry, "canDownload");
    u.canManageSubtitles = optBool(entry, "canManageSubtitles");
    u.canManageCollections = optBool(entry, "canManageCollections");
    return u;
}

} // namespace

AuthenticationStore::AuthenticationStore(PreferenceStore &store, std::shared_ptr<CredentialStore> credentials)
    : m_store(store), m_credentials(std::move(credentials)), d(std::make_unique<Doc>())
{
}

// Defined here because the unique_ptr can destroy Doc only where the type is complete.
AuthenticationStore::~AuthenticationStore() = default;

QString AuthenticationStore::formatDateTime(const QDateTime &time)
{
    // Written as local time without an offset: on a machine two hours ahead of UTC, 12:00 UTC
    // becomes 14:00:00.000. parseDateTime reads text without an offset as local time again.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QDateTime AuthenticationStore::parseDateTime(const QString &text)
{
    // Empty or unreadable text gives an invalid date, and the callers then put in their own
    // default.
    if (text.isEmpty())
        return {};
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid()) {
        // Microsecond fractions: keep the milliseconds.
        static const QRegularExpression fraction(QStringLiteral("(\\.\\d{3})\\d+"));
        QString trimmed = text;
        // Cuts the digits after the third: ".123456" becomes ".123". A fraction of three digits or
        // fewer does not match and stays.
        trimmed.replace(fraction, QStringLiteral("\\1"));
        t = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    }
    return t;
}

void AuthenticationStore::loadText(const QString &text)
{
    // Blank text leaves the document as it is, which is the empty one after construction.
    if (text.trimmed().isEmpty())
        return;
    try {
        ojson parsed = ojson::parse(text.toStdString());
        if (!parsed.is_object())
            throw std::runtime_error("the document is not a JSON object");
        auto version = parsed.find("version");
        // Compared as a double, so the same version matches whether it was written as an integer
        // or with a decimal point.
        if (version == parsed.end() || !version->is_number() || version->get<double>() != kVersion)
            return; // older versions are not migrated
        // Replaced only after all checks, so a document of another version never reaches memory.
        d->json = std::move(parsed);
    } catch (const std::exception &error) {
        qCWarning(lcAuthStore) << "The stored servers could not be read:" << error.what();
        d->json = Doc::emptyDocument();
    }
}

QCoro::Task<void> AuthenticationStore::init()
{
    if (!m_store.isInitialized())
        co_await m_store.init();
    // Has to be set before the migration, whose save would otherwise write nothing.
    m_opened = true;
    loadText(m_store.getString(QString::fromLatin1(kDocumentKey)).value_or(QString()));
    co_await migrateTokens(usersWithDocumentTokens());
}

QStringList AuthenticationStore::usersWithDocumentTokens() const
{
    QStringList out; // "serverId\nuserId"
    const ojson *servers = d->servers();
    if (!servers)
        return out;
    for (auto s = servers->begin(); s != servers->end(); ++s) {
        // find gives end() on a value that is not an object, so a malformed server entry is
        // skipped without an exception.
        auto users = s.value().find("users");
        if (!s.value().is_object() || users == s.value().end() || !users->is_object())
            continue;
        for (auto u = users->begin(); u != users->end(); ++u) {
            // Only a non-empty string counts as a token to move. Server "s1" with user "u1" gives
            // "s1\nu1", which migrateTokens splits at the first line break.
            if (!optStr(u.value(), "accessToken").value_or(QString()).isEmpty())
                out.append(QString::fromStdString(s.key()) + QLatin1Char('\n') + QString::fromStdString(u.key()));
        }
    }
    return out;
}

// May return an empty string when the field is stored empty, so callers test for that as well as
// for no value.
std::optional<QString> AuthenticationStore::documentToken(const QString &serverId, const QString &userId) const
{
    const ojson *servers = d->servers();
    if (!servers)
        return std::nullopt;
    auto s = servers->find(serverId.toStdString());
    if (s == servers->end() || !s->is_object())
        return std::nullopt;
    auto users = s->find("users");
    if (users == s->end() || !users->is_object())
        return std::nullopt;
    auto u = users->find(userId.toStdString());
    if (u == users->end() || !u->is_object())
        return std::nullopt;
    return optStr(*u, "accessToken");
}

void AuthenticationStore::dropDocumentToken(const QString &serverId, const QString &userId)
{
    // Changes a copy and puts it back whole; the user's other fields stay.
    ojson servers = d->json["servers"];
    servers[serverId.toStdString()]["users"][userId.toStdString()].erase("accessToken");
    d->json["servers"] = std::move(servers);
}

// The list is taken by value so that it outlives the awaits in the loop.
QCoro::Task<void> AuthenticationStore::migrateTokens(QStringList pending)
{
    m_movedTokens = 0;
    for (int i = 0; i < pending.size(); ++i)
        co_await moveToken(pending.at(i).section(QLatin1Char('\n'), 0, 0), pending.at(i).section(QLatin1Char('\n'), 1));
    // One save for the whole run: with three pending tokens and one refused, the count is 2 and
    // the document is written once, still holding the third. With none moved nothing is written.
    if (m_movedTokens > 0)
        co_await save();
}

QCoro::Task<void> AuthenticationStore::moveToken(QString serverId, QString userId)
{
    // The result is dropped on purpose: a report left from earlier work must not be taken for a
    // failure of the write below.
    m_credentials->consumeSecureStorageUnavailable();
    co_await m_credentials->saveToken(serverId, userId, documentToken(serverId, userId).value_or(QString()));
    finishTokenMove(serverId, userId);
}

void AuthenticationStore::finishTokenMove(const QString &serverId, const QString &userId)
{
    // A refused write keeps the token readable from the document; it is moved
    // again at the next start.
    if (m_credentials->consumeSecureStorageUnavailable())
        return;
    // The token leaves the document only after the credential store took it. If the program stops
    // before migrateTokens saves, the stored document still has the token and the next start moves
    // it again.
    dropDocumentToken(serverId, userId);
    ++m_movedTokens;
}

QCoro::Task<void> AuthenticationStore::save()
{
    // Before init the memory copy does not reflect the stored document, and writing it would
    // overwrite the saved servers.
    if (!m_opened)
        co_return;
    co_await m_store.setString(QString::fromLatin1(kDocumentKey), documentText());
}

QString AuthenticationStore::documentText() const { return QString::fromStdString(d->json.dump()); }

QList<Server> AuthenticationStore::getServers() const
{
    QList<Server> out;
    if (const ojson *servers = d->servers()) {
        // Entries that are not objects are skipped here but remain in the document.
        for (auto it = servers->begin(); it != servers->end(); ++it)
            if (it.value().is_object())
                out.append(serverFrom(it.key(), it.value()));
    }
    return out;
}

std::optional<Server> AuthenticationStore::getServer(const QString &id) const
{
    const ojson *servers = d->servers();
    if (!servers)
        return std::nullopt;
    auto it = servers->find(id.toStdString());
    if (it == servers->end() || !it->is_object())
        return std::nullopt;
    return serverFrom(it.key(), *it);
}

QCoro::Task<void> AuthenticationStore::putServer(Server server)
{
    ojson servers = d->servers() ? *d->servers() : ojson::object();
    // The entry is built anew, so a field that is neither listed here nor carried over below is
    // dropped.
    ojson entry = {
        {"name", server.name.toStdString()},
        {"address", server.address.toStdString()},
        {"version", server.version.toStdString()},
        {"serverType", serverTypeName(server.serverType).toStdString()},
        {"loginDisclaimer", nullable(server.loginDisclaimer)},
        {"splashscreenEnabled", server.splashscreenEnabled},
        {"setupCompleted", server.setupCompleted},
        {"dateAdded", formatDateTime(server.dateAdded).toStdString()},
        {"dateLastAccessed", formatDateTime(server.dateLastAccessed).toStdString()},
    };
    // Left out when empty, so putting a server without a pin removes one stored earlier;
    // serverFrom reads the missing field as empty.
    if (!server.pinnedCertificateSha256.isEmpty())
        entry["certificateSha256"] = server.pinnedCertificateSha256.toStdString();
    const std::string key = server.id.toStdString();
    auto existing = servers.find(key);
    // Server does not hold its users, so they are taken over from the old entry; without this,
    // updating a server would lose them all.
    if (existing != servers.end() && existing->is_object() && existing->contains("users"))
        entry["users"] = (*existing)["users"];
    servers[key] = std::move(entry);
    d->json["servers"] = std::move(servers);
    co_await save();
}

QCoro::Task<void> AuthenticationStore::removeServer(QString id)
{
    QStringList userIds;
    // The ids are collected before the entry is erased, because getUsers reads them from the
    // document and their tokens are deleted by id afterwards.
    for (const PrivateUser &user : getUsers(id))
        userIds.append(user.id);
    ojson servers = d->servers() ? *d->servers() : ojson::object();
    servers.erase(id.toStdString());
    d->json["servers"] = std::move(servers);
    co_await deleteTokens(id, userIds);
    co_await save();
}

QCoro::Task<void> AuthenticationStore::deleteTokens(QString serverId, QStringList userIds)
{
    for (int i = 0; i < userIds.size(); ++i)
        co_await m_credentials->deleteToken(serverId, userIds.at(i));
    // Also deletes the token stored for the server without a user, the last one resolveToken would
    // fall back to.
    co_await m_credentials->deleteToken(serverId);
}

QList<PrivateUser> AuthenticationStore::getUsers(const QString &serverId) const
{
    QList<PrivateUser> out;
    const ojson *servers = d->servers();
    if (!servers)
        return out;
    auto s = servers->find(serverId.toStdString());
    if (s == servers->end() || !s->is_object())
        return out;
    auto users = s->find("users");
    if (users == s->end() || !users->is_object())
        return out;
    for (auto it = users->begin(); it != users->end(); ++it)
        if (it.value().is_object())
            out.append(userFrom(serverId, it.key(), it.value()));
    return out;
}

// Searches the list from getUsers, so an entry that is not an object is not found here either.
std::optional<PrivateUser> AuthenticationStore::getUser(const QString &serverId, const QString &userId) const
{
    for (const PrivateUser &u : getUsers(serverId))
        if (u.id == userId)
            return u;
    return std::nullopt;
}

QCoro::Task<void> AuthenticationStore::putUser(PrivateUser user)
{
    ojson servers = d->servers() ? *d->servers() : ojson::object();
    const std::string serverKey = user.serverId.toStdString();
    // Starts from the existing server entry so that its other fields survive. For an unknown
    // server an entry holding just "users" is created.
    ojson entry = servers.contains(serverKey) && servers[serverKey].is_object() ? servers[serverKey] : ojson::object();
    ojson users = entry.contains("users") && entry["users"].is_object() ? entry["users"] : ojson::object();
    // Replaces the whole user entry. The access token is not among the fields; it goes to the
    // credential store below.
    users[user.id.toStdString()] = ojson{
        {"name", user.name.toStdString()},
        {"lastUsed", formatDateTime(user.lastUsed).toStdString()},
        {"imageTag", nullable(user.imageTag)},
        {"isAdministrator", nullable(user.isAdministrator)},
        {"canDownload", nullable(user.canDownload)},
        {"canManageSubtitles", nullable(user.canManageSubtitles)},
        {"canManageCollections", nullable(user.canManageCollections)},
    };
    entry["users"] = std::move(users);
    servers[serverKey] = std::move(entry);
    d->json["servers"] = std::move(servers);
    // An empty token means none was given: the one already in the credential store is left alone,
    // so a user read with getUser can be put back without losing it.
    if (!user.accessToken.isEmpty())
        co_await m_credentials->saveToken(user.serverId, user.id, user.accessToken);
    co_await save();
}

QCoro::Task<void> AuthenticationStore::removeUser(QString serverId, QString userId)
{
    const ojson *servers = d->servers();
    // For an unknown server nothing is changed, and the credential store is not asked either.
    if (!servers || !servers->contains(serverId.toStdString()))
        co_return;
    ojson copy = *servers;
    ojson &entry = copy[serverId.toStdString()];
    if (entry.is_object() && entry.contains("users") && entry["users"].is_object())
        entry["users"].erase(userId.toStdString());
    // The servers pointer is not used from here on, since this assignment replaces the object it
    // points to.
    d->json["servers"] = std::move(copy);
    co_await m_credentials->deleteToken(serverId, userId);
    co_await save();
}

// Tries three places and returns the first non-empty token: the user's own credential, then the
// document, then the server's credential without a user. An empty string counts as not found at
// each step, so a returned token is never empty.
QCoro::Task<std::optional<QString>> AuthenticationStore::resolveToken(QString serverId, QString userId)
{
    const std::optional<QString> own = co_await m_credentials->getToken(serverId, userId);
    if (own && !own->isEmpty())
        co_return own;
    // Covers a token that the migration could not move: with no credential for the user and "abc"
    // in the document, "abc" is returned.
    const std::optional<QString> inDocument = documentToken(serverId, userId);
    if (inDocument && !inDocument->isEmpty())
        co_return inDocument;
    // This token belongs to the server and not to one user, so every user of the server without a
    // token of their own gets the same one.
    const std::optional<QString> legacy = co_await m_credentials->getToken(serverId, std::nullopt);
    if (legacy && !legacy->isEmpty())
        co_return legacy;
    co_return std::nullopt;
}

} // namespace tarvo
