#pragma once

#include "auth/repositories/session_listeners.h"
#include "data/models/aggregated_item.h"
#include "server_core/models/server_websocket_message.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace tarvo {

class MediaServerClient;
class SocketHandler;

// The application's cache of user-data patches by item id (played, favourite,
// position, rating...), fed by local edits and the server's UserDataChanged
// messages; view models overlay it on their item lists.
class UserDataSync : public QObject, public SessionSocketListener {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 2000;
    static constexpr int kBatchSize = 100;

    using Patch = nlohmann::json; // an object

    explicit UserDataSync(QObject *parent = nullptr);

    void publish(const QString &itemId, const Patch &patch) { publishAll({{itemId, patch}}); }
    void publishAll(const QList<std::pair<QString, Patch>> &patches, bool replace = false);

    AggregatedItem apply(const AggregatedItem &item) const;
    std::optional<AggregatedItem> applyOrNull(const std::optional<AggregatedItem> &item) const;
    // The same list object when nothing changed; otherwise a copy whose unchanged
    // items are the same records.
    QList<AggregatedItem> applyAll(const QList<AggregatedItem> &items, bool *changed = nullptr) const;

    void bindTo(SocketHandler &socket, const QString &userId) override;
    QCoro::Task<void> refreshFromServer(std::shared_ptr<MediaServerClient> client, QStringList itemIds);
    void reset() override;
    void dispose() { reset(); }

    int size() const { return int(m_order.size()); }
    std::optional<Patch> patchFor(const QString &itemId) const;

    // The user-data change of a socket message, when it is for this user.
    void handleMessage(const ServerWebSocketMessage &message);
    static QString normalizeUserId(const QString &id);

signals:
    void changed();

private:
    void publishBatch(const nlohmann::json &answer);

    QHash<QString, Patch> m_cache;
    QStringList m_order; // first insertion order
    QMetaObject::Connection m_subscription;
    QString m_boundUser;
};

enum class MemberListKind { favorite, watchlist };

struct MemberListChange {
    QString serverUrl;
    QString userId;
    QString itemId;
    MemberListKind kind = MemberListKind::favorite;
    bool added = false;

    bool belongsTo(const MediaServerClient &client) const;
};

// Announces that an item joined or left one of the user's lists.
class MemberListChanges : public QObject {
    Q_OBJECT
public:
    static MemberListChanges &events();
    static void saved(const MediaServerClient &client, const QString &itemId, MemberListKind kind, bool added);

signals:
    void changed(const tarvo::MemberListChange &change);
};

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::MemberListChange)
