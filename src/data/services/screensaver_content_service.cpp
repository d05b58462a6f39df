/*
 * Picks random items from the server and turns them into slides with backdrop and logo addresses,
 * and lists the sources a user can choose between. A batch reads the settings, draws one query
 * shape, runs it against each source, shuffles the joined replies, then filters and converts items
 * until enough slides exist. A chosen source that fails is dropped alone, while other failures
 * empty the batch. The picker functions work apart from the batch and let request errors reach
 * their caller.
 */
#include "data/services/screensaver_content_service.h"

#include "data/catalogue/parental_filter.h"
#include "preference/user_preferences.h"

#include <server_core/api/image_api.h>
#include <server_core/api/items_api.h>
#include <server_core/api/user_views_api.h>
#include <server_core/json_readers.h>
#include <server_core/media_server_client.h>

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSet>

#include <nlohmann/json.hpp>

#include <utility>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcScreensaverContent, "tarvotv.data.screensaver")

using Json = nlohmann::json;
using D = PreferenceDeclarations;

// One draw, shared by all sources of a batch, so they are all queried with the same sort and start
// offset.
struct ScreensaverQueryShape {
    QStringList itemTypes;
    QString sortBy;
    QString sortOrder;
    int startIndex = 0;
    std::optional<QString> maxOfficialRating;
    // Applied twice: as a filter in the query, and again on each item when its slide is built.
    bool requireRating = false;
};

// A content type other than the two named ones means both kinds.
QStringList screensaverItemTypes(const QString &contentType)
{
    if (contentType == QLatin1String("movies"))
        return {QStringLiteral("Movie")};
    if (contentType == QLatin1String("tvshows"))
        return {QStringLiteral("Series")};
    return {QStringLiteral("Movie"), QStringLiteral("Series")};
}

// Decides which of the user's views are searched when no source was chosen. An untyped view may
// hold anything, so it passes. The direct comparison works because the two content type values are
// spelled like the collection types: "movies" accepts a "movies" view and refuses "tvshows".
bool screensaverViewFits(const QString &collectionType, const QString &contentType)
{
    if (collectionType.isEmpty())
        return true;
    if (contentType == QLatin1String("movies") || contentType == QLatin1String("tvshows"))
        return collectionType == contentType;
    return collectionType == QLatin1String("movies") || collectionType == QLatin1String("tvshows");
}

// The reply's "Items"; a reply of another shape is a failure.
std::vector<Json> screensaverItemsOf(const Json &reply)
{
    const Json &object = jsonread::requireObject(reply, "screensaver items");
    const Json *items = jsonread::find(object, "Items");
    // A missing or null list counts as no items, so it does not end the batch the way a malformed
    // reply does.
    if (!items || items->is_null())
        return {};
    return jsonread::listOfMaps(&jsonread::requireArray(*items, "screensaver items"));
}

// The start is a parameter of its own, apart from shape.startIndex, so that the same shape can be
// asked again from 0.
QCoro::Task<std::vector<Json>> screensaverQuery(std::shared_ptr<MediaServerClient> client, ScreensaverQueryShape shape,
                                          std::optional<QString> parentId, int startIndex)
{
    ItemsQuery query;
    query.parentId = std::move(parentId);
    query.includeItemTypes = shape.itemTypes;
    query.sortBy = shape.sortBy;
    query.sortOrder = shape.sortOrder;
    query.recursive = true;
    query.startIndex = startIndex;
    query.limit = ScreensaverContentService::kBatchSize;
    // The genre and rating checks in loadBatch() read these fields from the reply, so dropping one
    // here would quietly weaken a filter.
    query.fields = QStringLiteral("ImageTags,BackdropImageTags,OfficialRating,Genres");
    query.enableTotalRecordCount = false;
    query.enableImageTypes = QStringLiteral("Backdrop,Logo");
    query.maxOfficialRating = shape.maxOfficialRating;
    // Left unset when ratings are optional, so that rated and unrated items both come back.
    if (shape.requireRating)
        query.hasParentalRating = true;
    const Json reply = co_await client->itemsApi().getItems(std::move(query));
    co_return screensaverItemsOf(reply);
}

// One query at the drawn start, and again at 0 when a small library had
// nothing there.
QCoro::Task<std::vector<Json>> screensaverFetch(std::shared_ptr<MediaServerClient> client, ScreensaverQueryShape shape,
                                          std::optional<QString> parentId)
{
    // With a start of 90, a library of 40 items returns nothing and is asked again from 0. With a
    // start of 30 it returns 10 items, and those are kept without a second query.
    std::vector<Json> items = co_await screensaverQuery(client, shape, parentId, shape.startIndex);
    if (items.empty() && shape.startIndex > 0)
        items = co_await screensaverQuery(client, shape, parentId, 0);
    co_return items;
}

// A selected source that fails contributes nothing.
QCoro::Task<std::vector<Json>> screensaverFetchSource(std::shared_ptr<MediaServerClient> client, ScreensaverQueryShape shape, QString parentId)
{
    try {
        // Awaited inside the try, because a failed request throws when the task is awaited;
        // handing the task on would carry the error past this catch.
        co_return co_await screensaverFetch(std::move(client), std::move(shape), std::move(parentId));
    } catch (const std::exception &error) {
        qCDebug(lcScreensaverContent) << "A screensaver source was left out:" << error.what();
        co_return std::vector<Json>{};
    }
}

// Genre names must match exactly, case included. An item without genres is not excluded, and
// entries that are not strings are skipped.
bool hasScreensaverExcludedGenre(const Json &item, const QSet<QString> &excluded)
{
    if (excluded.isEmpty())
        return false;
    const Json *genres = jsonread::find(item, "Genres");
    if (!genres || genres->is_null())
        return false;
    for (const Json &genre : jsonread::requireArray(*genres, "screensaver genres")) {
        if (genre.is_string() && excluded.contains(QString::fromStdString(genre.get<std::string>())))
            return true;
    }
    return false;
}

// Gives the first tag of an image list; a missing, null or empty list means the item has no such
// image.
std::optional<QString> firstImageTag(const Json &item, std::string_view key)
{
    const Json *tags = jsonread::find(item, key);
    if (!tags || tags->is_null())
        return std::nullopt;
    const Json &list = jsonread::requireArray(*tags, "screensaver image tags");
    if (list.empty())
        return std::nullopt;
    return jsonread::textForm(list.front());
}

// Builds the slide, or gives none when the item has no id, lacks a required rating, or has no
// backdrop of its own or of its parent. A missing logo does not reject the item.
std::optional<ScreensaverItem> screensaverItemOf(const MediaServerClient &client, const Json &item, bool requireRating)
{
    const QString id = jsonread::idText(jsonread::find(item, "Id")).value_or(QString());
    if (id.isEmpty())
        return std::nullopt;
    if (requireRating && jsonread::str(item, "OfficialRating").isEmpty())
        return std::nullopt;
    ImageApi &images = const_cast<MediaServerClient &>(client).imageApi();
    ScreensaverItem slide;
    if (const std::optional<QString> tag = firstImageTag(item, "BackdropImageTags")) {
        slide.backdropUrl = images.getBackdropImageUrl(id, ScreensaverContentService::kBackdropWidth, 0, *tag);
    } else {
        // The parent's id and the parent's tag go together in the address; both must be present,
        // since the tag belongs to the parent's image and not to the item's.
        const QString parent = jsonread::idText(jsonread::find(item, "ParentBackdropItemId")).value_or(QString());
        const std::optional<QString> parentTag = firstImageTag(item, "ParentBackdropImageTags");
        if (parent.isEmpty() || !parentTag)
            return std::nullopt;
        slide.backdropUrl = images.getBackdropImageUrl(parent, ScreensaverContentService::kBackdropWidth, 0, *parentTag);
    }
    if (const Json *tags = jsonread::object(item, "ImageTags")) {
        const QString logo = jsonread::str(*tags, "Logo");
        if (!logo.isEmpty())
            slide.logoUrl = images.getLogoImageUrl(id, ScreensaverContentService::kLogoWidth, logo);
    }
    slide.name = jsonread::str(item, "Name");
    return slide;
}

} // namespace

// " a, ,b," gives "a" and "b". An empty setting gives an empty list, which loadBatch() takes as no
// choice made.
QStringList splitScreensaverCsv(const QString &value)
{
    QStringList pieces;
    for (const QString &piece : value.split(QLatin1Char(','))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces << trimmed;
    }
    return pieces;
}

ScreensaverContentService::ScreensaverContentService(Collaborators collaborators) : m_c(std::move(collaborators))
{
    // Filled in once here, so loadBatch() can call the generator without testing it.
    if (!m_c.random)
        m_c.random = [](quint32 bound) { return QRandomGenerator::global()->bounded(bound); };
}

// Everything needed from the service is copied before the first co_await, and the members are not
// touched afterwards. Settings are read at the same point, so a change made during a load shows in
// the next batch.
QCoro::Task<QList<ScreensaverItem>> ScreensaverContentService::loadBatch()
{
    const std::shared_ptr<MediaServerClient> client = m_c.client ? m_c.client() : nullptr;
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    const std::function<quint32(quint32)> random = m_c.random;
    if (!client || !preferences)
        co_return {};
    const QString contentType = preferences->get(D::screensaverContentType);
    const QStringList libraries = splitScreensaverCsv(preferences->get(D::screensaverLibraryIds));
    const QStringList collections = splitScreensaverCsv(preferences->get(D::screensaverCollectionIds));
    const QStringList genreList = splitScreensaverCsv(preferences->get(D::screensaverExcludedGenres));
    const QSet<QString> excluded(genreList.cbegin(), genreList.cend());
    const QString maxRating = preferences->get(D::screensaverMaxAgeRating);
    const std::shared_ptr<const ParentalFilter> parental = parentalFilterOf(*preferences);

    ScreensaverQueryShape shape;
    shape.itemTypes = screensaverItemTypes(contentType);
    // "any" sends no limit at all; another value goes to the server as it is stored.
    shape.maxOfficialRating = maxRating == QLatin1String("any") ? std::nullopt : std::optional<QString>(maxRating);
    shape.requireRating = preferences->get(D::screensaverRequireRating);

    try {
        // Chosen libraries and collections are used as they are, without the view type check. The
        // user's views are asked for only when nothing was chosen.
        QStringList parents = libraries + collections;
        if (parents.isEmpty()) {
            const Json views = co_await client->userViewsApi().getUserViews();
            for (const Json &view : screensaverItemsOf(views)) {
                const QString id = jsonread::idText(jsonread::find(view, "Id")).value_or(QString());
                if (!id.isEmpty() && screensaverViewFits(jsonread::str(view, "CollectionType"), contentType))
                    parents << id;
            }
        }
        // The generator is called for the key, the direction and the start, in that order, and
        // then by the shuffle; a scripted generator has to supply its numbers in this order. The
        // start is 0, 30, 60 or 90, which with two keys and two directions makes 16 possible
        // draws.
        shape.sortBy = random(2) == 0 ? QStringLiteral("DateCreated") : QStringLiteral("CommunityRating");
        shape.sortOrder = random(2) == 0 ? QStringLiteral("Descending") : QStringLiteral("Ascending");
        shape.startIndex = int(random(4)) * 30;

        std::vector<Json> all;
        // No view fitted either, so the whole server is searched. There is no single source to
        // leave out here, so a failure goes to the outer catch and empties the batch.
        if (parents.isEmpty()) {
            all = co_await screensaverFetch(client, shape, std::nullopt);
        } else {
            // QCoro tasks start running when they are created, so filling this list first lets the
            // requests overlap. Awaiting them one by one afterwards only collects the results.
            std::vector<QCoro::Task<std::vector<Json>>> requests;
            requests.reserve(size_t(parents.size()));
            for (const QString &parent : std::as_const(parents))
                requests.push_back(screensaverFetchSource(client, shape, parent));
            for (QCoro::Task<std::vector<Json>> &request : requests) {
                std::vector<Json> part = co_await std::move(request);
                std::move(part.begin(), part.end(), std::back_inserter(all));
            }
        }
        // Fisher-Yates over the whole draw.
        for (size_t i = all.size(); i > 1; --i)
            std::swap(all[i - 1], all[size_t(random(quint32(i)))]);

        QList<ScreensaverItem> slides;
        for (const Json &item : all) {
            // The cut comes after the shuffle, so the slides are a mix of all sources: three full
            // sources give 180 candidates for 60 places. Rejected items take no place.
            if (slides.size() >= kBatchSize)
                break;
            if (hasScreensaverExcludedGenre(item, excluded) || parental->isBlockedRaw(item))
                continue;
            if (std::optional<ScreensaverItem> slide = screensaverItemOf(*client, item, shape.requireRating))
                slides << std::move(*slide);
        }
        co_return slides;
    } catch (const std::exception &error) {
        qCDebug(lcScreensaverContent) << "The screensaver's batch is empty:" << error.what();
        co_return {};
    }
}

QCoro::Task<ScreensaverSourceList> loadScreensaverSources(std::shared_ptr<MediaServerClient> client,
                                                          ScreensaverSourceKind kind, QString unknownName)
{
    ScreensaverSourceList out;
    if (!client)
        co_return out;
    // The reference to unknownName stays valid across the awaits, because the parameter is held by
    // value in the coroutine's frame.
    const auto named = [&unknownName](const Json &entry) {
        const QString name = jsonread::str(entry, "Name");
        return ScreensaverSourceOption{jsonread::idText(jsonread::find(entry, "Id")).value_or(QString()),
                                       name.isEmpty() ? unknownName : name};
    };
    switch (kind) {
    case ScreensaverSourceKind::libraries: {
        const Json views = co_await client->userViewsApi().getUserViews();
        for (const Json &view : screensaverItemsOf(views)) {
            const QString type = jsonread::str(view, "CollectionType");
            // The same types that screensaverViewFits() accepts for mixed content, whatever
            // content type is set at the moment.
            if (type.isEmpty() || type == QLatin1String("movies") || type == QLatin1String("tvshows"))
                out.options << named(view);
        }
        break;
    }
    case ScreensaverSourceKind::collections: {
        ItemsQuery query;
        query.includeItemTypes = QStringList{QStringLiteral("BoxSet")};
        query.sortBy = QStringLiteral("SortName");
        query.sortOrder = QStringLiteral("Ascending");
        query.recursive = true;
        query.limit = 100;
        const Json reply = co_await client->itemsApi().getItems(std::move(query));
        const std::vector<Json> items = screensaverItemsOf(reply);
        for (const Json &item : items)
            out.options << named(item);
        // A full page may have been cut short, so exactly 100 collections also count as truncated.
        out.truncated = items.size() >= 100;
        break;
    }
    case ScreensaverSourceKind::genres: {
        GenresQuery query;
        query.sortBy = QStringLiteral("SortName");
        query.sortOrder = QStringLiteral("Ascending");
        const Json reply = co_await client->itemsApi().getGenres(std::move(query));
        QSet<QString> seen;
        for (const Json &genre : screensaverItemsOf(reply)) {
            // Trimmed before the comparison, so "Drama " and "Drama" become one choice.
            const QString name = jsonread::str(genre, "Name").trimmed();
            if (name.isEmpty() || seen.contains(name))
                continue;
            seen.insert(name);
            // The name doubles as the id because excluded genres are stored and matched by name.
            out.options << ScreensaverSourceOption{name, name};
        }
        break;
    }
    }
    co_return out;
}

// Each distinct selected id lands in exactly one list, in the order of selection. With a and b
// offered, selecting b, x, b keeps b and makes x stale; if the offer was truncated, x is preserved
// instead, since it may lie beyond the fetched part.
ScreensaverSourceReconciliation reconcileScreensaverSources(const QStringList &offered, const QStringList &selected,
                                                            bool truncated)
{
    const QSet<QString> offeredSet(offered.cbegin(), offered.cend());
    ScreensaverSourceReconciliation out;
    QSet<QString> seen;
    for (const QString &id : selected) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        if (offeredSet.contains(id))
            out.kept << id;
        else if (truncated)
            out.preserved << id;
        else
            out.stale << id;
    }
    return out;
}

} // namespace tarvo
