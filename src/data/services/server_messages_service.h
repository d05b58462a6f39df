#pragma once

// The administrator's messages of the signed-in server, through the companion
// plugin: the list of the current server and user, kept on disk so that it is
// there at the next start, and the ids the user has read, remembered per
// server and user across restarts. Notices for the inbox and pop-ups.

#include "data/models/shared_models.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class PluginHttp;
class PreferenceStore;

class ServerMessagesService : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        PreferenceStore *store = nullptr;
        // The folder the message lists are cached in ("messages" under the
        // offline root), created when missing; empty when it cannot be had.
        std::function<QCoro::Task<QString>()> cacheFolder;
        // The self-signed certificate the user confirmed for the session's server.
        std::function<QByteArray()> certificatePin;
    };

    static constexpr qint64 kMaxCacheBytes = 4 << 20;

    explicit ServerMessagesService(Collaborators collaborators, QObject *parent = nullptr);
    ~ServerMessagesService() override;

    const QList<ServerMessage> &messages() const { return m_messages; }
    const QSet<QString> &readIds() const { return m_readIds; }
    bool supported() const { return m_supported; }
    std::optional<QString> scopeKey() const { return m_scope; }
    int unreadCount() const;
    QList<ServerMessage> pendingPopups() const;

    // Switches to the scope of the server (its id, else its address) and the
    // last user, shows the cached list when nothing is shown yet, then the
    // plugin's list when the plugin serves messages. Never raises.
    QCoro::Task<void> refresh(std::shared_ptr<MediaServerClient> client, std::optional<QString> serverId);
    void setSupported(bool supported);
    QCoro::Task<void> markRead(QString id);
    QCoro::Task<void> markAllRead();
    QCoro::Task<void> markPopupsRead();
    // Forgets the list, the read marks in memory and the scope (sign-out, switch).
    void clear();

    // The scope of a server id (trimmed) or, when blank, of its address; and
    // the last user's id when one is stored.
    static QString scopeKeyFor(const QString &baseUrl, const std::optional<QString> &serverId, const QString &lastUserId);
    // A JSON array of messages, or an object holding it under "items" or "Items".
    static QList<ServerMessage> parse(const Json &body);

signals:
    void changed();

private:
    QString readIdsKey() const;
    QCoro::Task<void> saveReadIds();
    QCoro::Task<QString> cacheFile();

    Collaborators m_c;
    std::shared_ptr<PluginHttp> m_http;
    QList<ServerMessage> m_messages;
    QSet<QString> m_readIds;
    std::optional<QString> m_scope;
    bool m_supported = false;
};

} // namespace tarvo
