/*
 * Keeps one server-and-user scope's messages and read marks in memory and synchronises them with a
 * cache file, the preference store and the plugin. refresh() sets the scope first, loads that
 * scope's read marks, shows the cached list if nothing is held, then replaces it with the fetched
 * one and rewrites the file. The mark methods change the set in memory, announce it through
 * changed() and then store it under the scope's key. Because refresh() is a coroutine that
 * suspends, it compares its own copy of the scope with m_scope before installing a list, so a
 * clear() or scope change meanwhile discards the result.
 */
#include "data/services/server_messages_service.h"

#include <async_support/flow_guard.h>
#include "auth/services/log_service.h"
#include "data/repositories/plugin_http.h"

#include <server_core/media_server_client.h>

#include <typed_preference_store/preference_store.h>

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

namespace tarvo {

Q_LOGGING_CATEGORY(lcServerMessages, "tarvotv.messages")

namespace {

const QString kReadIdsPrefix = QStringLiteral("pref_server_messages_read_");

// The file's messages; none when it is missing, too large or unreadable.
QList<ServerMessage> readCacheFile(const QString &path)
{
    // Runs on a worker thread through QtConcurrent, so it touches no member of the service. A file
    // of exactly 4194304 bytes is still read; one byte more is ignored.
    QFile file(path);
    if (path.isEmpty() || !file.exists() || file.size() > ServerMessagesService::kMaxCacheBytes
        || !file.open(QIODevice::ReadOnly))
        return {};
    // With exceptions turned off, malformed text gives a discarded value, which becomes an empty
    // list.
    const Json body = Json::parse(file.readAll().toStdString(), nullptr, false);
    return body.is_discarded() ? QList<ServerMessage>() : ServerMessagesService::parse(body);
}

bool writeCacheFile(const QString &path, const QByteArray &text)
{
    QSaveFile file(path); // a new file, then renamed over the old one
    // Without commit() QSaveFile drops the temporary file, so a short write leaves the previous
    // cache as it was.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

} // namespace

ServerMessagesService::ServerMessagesService(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
{
}

ServerMessagesService::~ServerMessagesService() = default;

QString ServerMessagesService::scopeKeyFor(const QString &baseUrl, const std::optional<QString> &serverId,
                                           const QString &lastUserId)
{
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    // A server id keeps its case and punctuation; only an address is normalised. Address
    // "Box:80/tv" with user "u1" gives "box_80_tv_u1", and without a user "box_80_tv".
    QString key = serverId && !serverId->trimmed().isEmpty() ? serverId->trimmed()
                                                             : baseUrl.toLower().trimmed().replace(others, QStringLiteral("_"));
    if (!lastUserId.trimmed().isEmpty())
        key += QLatin1Char('_') + lastUserId.trimmed();
    return key;
}

// An "items" value that is not an array does not stop the search: "Items" is tried next. Elements
// that are no objects, or that fromJson rejects, are skipped, so one bad entry does not lose the
// rest.
QList<ServerMessage> ServerMessagesService::parse(const Json &body)
{
    const Json *list = &body;
    if (body.is_object()) {
        auto items = body.find("items");
        if (items == body.end() || !items->is_array())
            items = body.find("Items");
        if (items == body.end() || !items->is_array())
            return {};
        list = &*items;
    }
    if (!list->is_array())
        return {};
    QList<ServerMessage> out;
    for (const Json &element : *list) {
        if (!element.is_object())
            continue;
        if (std::optional<ServerMessage> message = ServerMessage::fromJson(element))
            out.append(*message);
    }
    return out;
}

int ServerMessagesService::unreadCount() const
{
    int count = 0;
    for (const ServerMessage &m : m_messages)
        count += m_readIds.contains(m.id) ? 0 : 1;
    return count;
}

QList<ServerMessage> ServerMessagesService::pendingPopups() const
{
    QList<ServerMessage> out;
    for (const ServerMessage &m : m_messages) {
        if (m.delivery == ServerMessageDelivery::popup && !m_readIds.contains(m.id))
            out.append(m);
    }
    return out;
}

QString ServerMessagesService::readIdsKey() const { return kReadIdsPrefix + m_scope.value_or(QString()); }

QCoro::Task<QString> ServerMessagesService::cacheFile()
{
    if (!m_scope || !m_c.cacheFolder)
        co_return QString();
    // Copied before the suspension, since m_scope may be reset or replaced while the folder is
    // awaited.
    const QString scope = *m_scope;
    const QString folder = co_await m_c.cacheFolder();
    if (folder.isEmpty())
        co_return QString();
    // The scope names a file: ids holding a path or other characters are made
    // safe here (the preference keeps the scope as it is).
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]+"));
    QString stem = scope;
    stem.replace(unsafe, QStringLiteral("_"));
    co_return QDir(folder).filePath(stem + QStringLiteral(".json"));
}

void ServerMessagesService::setSupported(bool supported)
{
    if (m_supported == supported)
        return;
    m_supported = supported;
    emit changed();
}

QCoro::Task<void> ServerMessagesService::refresh(std::shared_ptr<MediaServerClient> client, std::optional<QString> serverId)
{
    if (!client || !m_c.store)
        co_return;
    // The ticket turns false once the service is gone, so it is tested after each co_await before
    // a member is used again.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const QString lastUser = m_c.store->getString(QStringLiteral("pref_last_user_id")).value_or(QString());
    const QString scope = scopeKeyFor(client->baseUrl(), serverId, lastUser);
    // Set before the first suspension: cacheFile() and saveReadIds() both take the scope from this
    // member.
    m_scope = scope;
    const QStringList stored = m_c.store->getStringList(kReadIdsPrefix + scope).value_or(QStringList());
    m_readIds = QSet<QString>(stored.begin(), stored.end());
    try {
        // The file only fills an empty list, so a later refresh never puts cached messages over
        // ones already held.
        if (m_messages.isEmpty()) {
            const QString path = co_await cacheFile();
            if (!alive)
                co_return;
            QFuture<QList<ServerMessage>> reading = QtConcurrent::run(readCacheFile, path);
            const QList<ServerMessage> cached = co_await reading;
            if (!alive || m_scope != scope)
                co_return;
            if (!cached.isEmpty()) {
                m_messages = cached;
                emit changed();
            }
        }
        const std::optional<QString> token = client->accessToken();
        // Without plugin support or a token the refresh stops here, leaving the cached list and
        // the read marks in place.
        if (!m_supported || !token || token->isEmpty())
            co_return;
        if (!m_http)
            m_http = std::make_shared<PluginHttp>(client->deviceInfo(), std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                                  m_c.certificatePin ? m_c.certificatePin() : QByteArray());
        const std::shared_ptr<PluginHttp> http = m_http;
        // Stays unset when the request fails, which differs from a fetched empty list: a failure
        // keeps the present messages, an empty answer removes them.
        std::optional<QList<ServerMessage>> fetched;
        try {
            const Json body = co_await http->get(client->baseUrl(), QStringLiteral("/Velkora/Messages"), {}, *token);
            fetched = parse(body);
        } catch (const std::exception &error) {
            qCDebug(lcServerMessages) << "the messages were not fetched:" << redactedErrorText(error);
        }
        if (!alive || !fetched || m_scope != scope)
            co_return;
        m_messages = *fetched;
        QSet<QString> current;
        for (const ServerMessage &m : m_messages)
            current.insert(m.id);
        // With marks a, b, c and fetched ids b, d, only b is kept. The result is a subset of the
        // old marks, so comparing sizes (1 against 3) is enough to detect a change and avoid a
        // needless write.
        const QSet<QString> kept = m_readIds & current;
        if (kept.size() != m_readIds.size()) {
            m_readIds = kept; // marks of messages the plugin no longer sends are forgotten
            co_await saveReadIds();
            if (!alive)
                co_return;
        }
        // Written as a bare array, one of the forms parse() accepts when the file is read back.
        Json array = Json::array();
        for (const ServerMessage &m : m_messages)
            array.push_back(m.toJson());
        const QByteArray text = QByteArray::fromStdString(array.dump());
        const QString path = co_await cacheFile();
        if (!alive)
            co_return;
        if (!path.isEmpty()) {
            QFuture<bool> writing = QtConcurrent::run(writeCacheFile, path, text);
            if (!co_await writing)
                qCDebug(lcServerMessages) << "the messages were not cached";
            if (!alive)
                co_return;
        }
        // Reached even when the cache could not be written, since the fetched list is valid
        // without it.
        emit changed();
    } catch (const std::exception &error) {
        qCDebug(lcServerMessages) << "the messages were not refreshed:" << error.what();
    }
}

QCoro::Task<void> ServerMessagesService::saveReadIds()
{
    if (!m_scope || !m_c.store)
        co_return;
    QStringList ids(m_readIds.begin(), m_readIds.end());
    // QSet has no defined order; sorting gives the same stored list for the same marks.
    ids.sort();
    co_await m_c.store->setStringList(readIdsKey(), ids);
}

// The id need not belong to a held message; such a mark is dropped by the next refresh that
// fetches a list without it. Memory is updated before changed(), so listeners already see the new
// unread count. If a listener calls clear(), the scope is gone and saveReadIds() writes nothing.
QCoro::Task<void> ServerMessagesService::markRead(QString id)
{
    if (m_readIds.contains(id))
        co_return;
    QSet<QString> next = m_readIds;
    next.insert(id);
    m_readIds = next;
    emit changed();
    co_await saveReadIds();
}

QCoro::Task<void> ServerMessagesService::markAllRead()
{
    QSet<QString> next = m_readIds;
    for (const ServerMessage &m : m_messages)
        next.insert(m.id);
    // The set only grows here, so an equal size means no message was unread and neither a signal
    // nor a write is needed.
    if (next.size() == m_readIds.size())
        co_return;
    m_readIds = next;
    emit changed();
    co_await saveReadIds();
}

QCoro::Task<void> ServerMessagesService::markPopupsRead()
{
    const QList<ServerMessage> popups = pendingPopups();
    if (popups.isEmpty())
        co_return;
    QSet<QString> next = m_readIds;
    for (const ServerMessage &m : popups)
        next.insert(m.id);
    m_readIds = next;
    emit changed();
    co_await saveReadIds();
}

// The stored marks and the cache file stay, so a later refresh() for the same scope finds them
// again. Resetting the scope also makes a refresh that is waiting for its cache read or its fetch
// give up.
void ServerMessagesService::clear()
{
    m_messages.clear();
    m_readIds.clear();
    m_scope.reset();
    m_supported = false;
    emit changed();
}

} // namespace tarvo
