/*
 * Holds the latest known user data per item id and lays it over items that were loaded earlier.
 * Socket messages and refreshFromServer() both end in publishAll(), which stores the patches in
 * m_cache and emits changed() once per call that altered something; apply() and applyAll() merge
 * the stored patches into items. m_order lists the ids of m_cache by arrival and decides which go
 * when the cache is full. MemberListChanges is a separate process-wide signal for saved list
 * memberships.
 */
#include "data/services/user_data_sync.h"

#include "auth/services/socket_handler.h"

#include "server_core/api/items_api.h"
#include "server_core/media_server_client.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUserDataSync, "tarvotv.data.userdata")

namespace tarvo {

using json = nlohmann::json;

namespace {

// The server sends an item's whole user data and leaves out the values it no
// longer has (a film played to its end has no percentage). Written over an
// item's older user data, such a key would keep its old value, so a whole
// entry says so with a null.
json wholeServerEntry(json entry)
{
    // {"Played": true} gains the three keys as null, and apply() then writes null over an old
    // percentage of 40.
    for (const char *key : {"PlayedPercentage", "Rating", "Likes"})
        if (!entry.contains(key))
            entry[key] = nullptr;
    return entry;
}

} // namespace

UserDataSync::UserDataSync(QObject *parent) : QObject(parent) {}

// With `replace` set a patch becomes the whole entry; without it, its keys are written over the
// stored ones and the rest stay. An entry that ends up equal to the stored one raises no signal.
void UserDataSync::publishAll(const QList<std::pair<QString, Patch>> &patches, bool replace)
{
    bool anything = false;
    for (const auto &[itemId, patch] : patches) {
        if (itemId.isEmpty() || !patch.is_object() || patch.empty())
            continue;
        auto existing = m_cache.constFind(itemId);
        json entry = replace || existing == m_cache.cend() ? json::object() : *existing;
        for (auto it = patch.begin(); it != patch.end(); ++it)
            entry[it.key()] = it.value();
        if (existing != m_cache.cend() && *existing == entry)
            continue;
        if (existing == m_cache.cend())
            m_order.append(itemId);
        m_cache.insert(itemId, std::move(entry));
        anything = true;
    }
    if (!anything)
        return;
    // An update does not move an id in m_order, so the id that arrived first goes first, however
    // recently it changed.
    while (m_order.size() > kMaxEntries)
        m_cache.remove(m_order.takeFirst());
    emit changed();
}

std::optional<UserDataSync::Patch> UserDataSync::patchFor(const QString &itemId) const
{
    auto it = m_cache.constFind(itemId);
    return it == m_cache.cend() ? std::nullopt : std::optional<Patch>(*it);
}

AggregatedItem UserDataSync::apply(const AggregatedItem &item) const
{
    auto it = m_cache.constFind(item.id());
    if (it == m_cache.cend())
        return item;
    const json &patch = *it;
    const json *userData = item.raw("UserData");
    const bool isMap = userData && userData->is_object();
    // The patch already holds if each key has the same value in the item, or is null and absent
    // there: {"Played": true, "Rating": null} over {"Played": true} returns the item as it is.
    // contains() comes first because operator[] on a const json requires the key to exist.
    bool holds = true;
    for (auto p = patch.begin(); p != patch.end() && holds; ++p) {
        if (isMap && userData->contains(p.key()))
            holds = (*userData)[p.key()] == p.value();
        else
            holds = p.value().is_null();
    }
    if (holds)
        return item;
    json merged = isMap ? *userData : json::object();
    for (auto p = patch.begin(); p != patch.end(); ++p)
        merged[p.key()] = p.value();
    return item.withUserData(std::move(merged));
}

std::optional<AggregatedItem> UserDataSync::applyOrNull(const std::optional<AggregatedItem> &item) const
{
    return item ? std::optional<AggregatedItem>(apply(*item)) : std::nullopt;
}

// The list is copied at the first item that differs, so an unaffected list comes back as given.
// `changed`, if not null, is written on each path.
QList<AggregatedItem> UserDataSync::applyAll(const QList<AggregatedItem> &items, bool *changed) const
{
    if (changed)
        *changed = false;
    if (m_cache.isEmpty() || items.isEmpty())
        return items;
    QList<AggregatedItem> copy;
    bool copied = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        AggregatedItem overlaid = apply(items[i]);
        if (overlaid.sameRawData(items[i]))
            continue;
        if (!copied) {
            copy = items;
            copied = true;
        }
        copy[i] = std::move(overlaid);
    }
    if (changed)
        *changed = copied;
    return copied ? copy : items;
}

// Makes "AB-12" and "ab12" equal, so ids compare the same with or without dashes.
QString UserDataSync::normalizeUserId(const QString &id)
{
    QString out = id;
    out.remove(QLatin1Char('-'));
    return out.toLower();
}

void UserDataSync::bindTo(SocketHandler &socket, const QString &userId)
{
    // Drops the former subscription first, so messages come from one socket at a time; the cached
    // entries stay until reset().
    QObject::disconnect(m_subscription);
    m_boundUser = normalizeUserId(userId);
    m_subscription = connect(&socket, &SocketHandler::events, this, &UserDataSync::handleMessage);
}

void UserDataSync::handleMessage(const ServerWebSocketMessage &message)
{
    const auto *change = std::get_if<UserDataChangedMessage>(&message);
    if (!change)
        return;
    const QString sender = normalizeUserId(change->userId);
    if (!sender.isEmpty() && !m_boundUser.isEmpty() && sender != m_boundUser)
        return;
    QList<std::pair<QString, Patch>> patches;
    for (const json &entry : change->userDataList) {
        auto id = entry.find("ItemId");
        if (id == entry.end() || id->is_null())
            continue;
        const QString itemId = id->is_string() ? QString::fromStdString(id->get<std::string>())
                                               : QString::fromStdString(id->dump());
        if (itemId.isEmpty())
            continue;
        // ItemId goes so that it is not laid into the item's user data. The empty test comes
        // before wholeServerEntry(), which adds keys and would make each entry non-empty.
        json copy = entry;
        copy.erase("ItemId");
        if (!copy.empty())
            patches.append({itemId, wholeServerEntry(std::move(copy))});
    }
    publishAll(patches, true);
}

QCoro::Task<void> UserDataSync::refreshFromServer(std::shared_ptr<MediaServerClient> client, QStringList itemIds)
{
    QStringList ids;
    for (const QString &id : itemIds)
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    // Batches run one after another and each publishes its own result: 5 ids at a batch size of 2
    // would go as 2, 2 and 1.
    for (qsizetype start = 0; start < ids.size(); start += kBatchSize) {
        ItemsQuery query;
        query.ids = ids.mid(start, kBatchSize);
        query.fields = QStringLiteral("UserData");
        query.recursive = true;
        query.limit = int(query.ids->size());
        query.enableTotalRecordCount = false;
        try {
            const nlohmann::json answer = co_await client->itemsApi().getItems(std::move(query));
            publishBatch(answer);
        } catch (const std::exception &error) {
            // Skipped; the next batch is still asked.
            qCDebug(lcUserDataSync) << "a user-data batch failed:" << error.what();
        }
    }
}

// Elements without a non-empty string Id or without a UserData object are passed over; an answer
// without an Items array publishes nothing.
void UserDataSync::publishBatch(const json &answer)
{
    QList<std::pair<QString, Patch>> patches;
    auto items = answer.find("Items");
    if (items == answer.end() || !items->is_array())
        return;
    for (const json &element : *items) {
        if (!element.is_object())
            continue;
        auto id = element.find("Id");
        auto userData = element.find("UserData");
        if (id == element.end() || !id->is_string() || id->get<std::string>().empty() || userData == element.end()
            || !userData->is_object())
            continue;
        patches.append({QString::fromStdString(id->get<std::string>()), wholeServerEntry(*userData)});
    }
    publishAll(patches, true);
}

void UserDataSync::reset()
{
    QObject::disconnect(m_subscription);
    m_boundUser.clear();
    if (m_cache.isEmpty())
        return;
    m_cache.clear();
    m_order.clear();
    emit changed();
}

bool MemberListChange::belongsTo(const MediaServerClient &client) const
{
    // Both the user and the server address must match exactly; an empty userId matches no client.
    return !userId.isEmpty() && client.userId() && userId == *client.userId() && serverUrl == client.baseUrl();
}

MemberListChanges &MemberListChanges::events()
{
    static MemberListChanges changes;
    return changes;
}

void MemberListChanges::saved(const MediaServerClient &client, const QString &itemId, MemberListKind kind, bool added)
{
    // Without a user no signal goes out, since belongsTo() could match such a change to no client.
    const std::optional<QString> userId = client.userId();
    if (!userId || userId->isEmpty())
        return;
    emit events().changed(MemberListChange{client.baseUrl(), *userId, itemId, kind, added});
}

} // namespace tarvo
