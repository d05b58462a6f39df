/*
 * Reads the server's JSON answers about box sets and playlists into plain entries and ids, and
 * sends the requests that bring those answers. The parsing functions treat an unexpected shape as
 * empty or missing instead of throwing. The listing and search coroutines await one request and
 * pass its answer to them, so only the request itself is expected to fail. That exception goes to
 * the caller, who can turn it into a sentence with collectionErrorMessage. No state is kept
 * between calls.
 */
#include "data/repositories/item_lists.h"

#include "l10n/app_localizations.h"
#include "server_core/answer_json.h"
#include "server_core/api/items_api.h"
#include "server_core/http_client_exception.h"
#include "server_core/media_server_client.h"
#include "data/text/error_description.h"

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcItemLists, "tarvotv.data.lists")

namespace tarvo::item_lists {

namespace {

using nlohmann::json;

// Ids arrive as text or as numbers, so both become text: 42 and "42" give the same id. Null,
// objects and lists give an empty string, which the callers below take as no id.
QString idText(const json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    if (value.is_number_float())
        return QString::number(value.get<double>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

const json &itemsOf(const json &answer)
{
    // The result is a reference, so the fallback has to outlive the call. In the other case it
    // points into the answer, which the caller must keep alive while reading it.
    static const json none = json::array();
    if (!answer.is_object())
        return none;
    const auto it = answer.find("Items");
    return it != answer.end() && it->is_array() ? *it : none;
}

QString textOrEmpty(const json &obj, const char *key)
{
    const auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

QList<ItemListEntry> entriesOf(const json &answer)
{
    QList<ItemListEntry> out;
    for (const json &element : itemsOf(answer)) {
        if (!element.is_object()) {
            // A blank entry holds the place of an unreadable element, so the result has as many
            // entries as the server's list, at the same positions.
            out.append(ItemListEntry());
            continue;
        }
        const auto id = element.find("Id");
        out.append({id != element.end() ? idText(*id) : QString(), textOrEmpty(element, "Name")});
    }
    return out;
}

std::optional<QString> collectionIdFromCreateAnswer(const json &answer)
{
    if (!answer.is_object())
        return std::nullopt;
    for (const char *key : {"Id", "id", "CollectionId", "collectionId", "ItemId", "itemId"}) {
        const auto it = answer.find(key);
        if (it == answer.end())
            continue;
        // A key that is present but unusable does not end the search: {"Id": null, "CollectionId":
        // 42} passes over "Id" and gives "42".
        const QString id = idText(*it);
        if (!id.isEmpty())
            return id;
    }
    return std::nullopt;
}

std::optional<QString> createdCollectionAmong(const json &answer, const QString &name)
{
    const QString target = name.trimmed().toLower();
    // Holds the first usable id while the loop goes on looking for an exact name. Searching "
    // noir" among "Film Noir" (id 7) and "Noir" (id 9) gives 9; with "Film Noir" alone it gives 7.
    std::optional<QString> fallback;
    for (const json &element : itemsOf(answer)) {
        if (!element.is_object())
            continue;
        const auto idAt = element.find("Id");
        const QString id = idAt != element.end() ? idText(*idAt) : QString();
        if (id.isEmpty())
            continue;
        if (textOrEmpty(element, "Name").trimmed().toLower() == target)
            return id;
        if (!fallback)
            fallback = id;
    }
    return fallback;
}

QString collectionErrorMessage(const std::exception_ptr &error, const AppLocalizations &l10n)
{
    // Rethrowing is how the stored exception gets its type back. A null error throws nothing and,
    // like an HTTP failure without detail or status, ends at the general sentence below.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        if (const std::optional<QString> detail = serverErrorDetail(e.responseBody().value_or(QByteArray())))
            return *detail;
        // Asked only after the server's own message, so a 403 that explains itself keeps its
        // explanation.
        if (e.statusCode() == 403)
            return l10n.collectionManagementNotAllowed();
        if (e.statusCode())
            return describeError(error, l10n);
    } catch (const std::exception &e) {
        qCDebug(lcItemLists) << "a collection change failed:" << e.what();
    } catch (...) {
        qCDebug(lcItemLists) << "a collection change failed without a reason";
    }
    return l10n.failedToLoad();
}

QCoro::Task<QList<ItemListEntry>> collections(std::shared_ptr<MediaServerClient> client)
{
    ItemsQuery query;
    query.includeItemTypes = QStringList{QStringLiteral("BoxSet")};
    query.recursive = true;
    query.sortBy = QStringLiteral("SortName");
    query.sortOrder = QStringLiteral("Ascending");
    const json answer = co_await client->itemsApi().getItems(std::move(query));
    co_return entriesOf(answer);
}

QCoro::Task<QList<ItemListEntry>> playlists(std::shared_ptr<MediaServerClient> client)
{
    const json answer = co_await client->itemsApi().getPlaylists();
    co_return entriesOf(answer);
}

QCoro::Task<std::optional<QString>> findCreatedCollection(std::shared_ptr<MediaServerClient> client, QString name)
{
    ItemsQuery query;
    query.includeItemTypes = QStringList{QStringLiteral("BoxSet")};
    query.recursive = true;
    // Copied, not moved: the name is needed again after the await to pick the match. With the
    // newest first, the fallback of createdCollectionAmong is the latest box set the search found.
    query.searchTerm = name;
    query.sortBy = QStringLiteral("DateCreated");
    query.sortOrder = QStringLiteral("Descending");
    query.limit = 25;
    const json answer = co_await client->itemsApi().getItems(std::move(query));
    co_return createdCollectionAmong(answer, name);
}

QCoro::Task<bool> createPlaylist(std::shared_ptr<MediaServerClient> client, QStringList itemIds, QString name)
{
    const json answer = co_await client->itemsApi().createPlaylist(std::move(itemIds), std::move(name));
    // An empty object, null or a list counts as not created, though the request itself did not
    // fail.
    co_return answer.is_object() && !answer.empty();
}

QCoro::Task<void> addToPlaylist(std::shared_ptr<MediaServerClient> client, QString playlistId, QStringList itemIds)
{
    co_await client->itemsApi().addToPlaylist(std::move(playlistId), std::move(itemIds));
}

} // namespace tarvo::item_lists
