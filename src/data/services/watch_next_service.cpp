/*
 * Turns home-screen items into JSON payloads for a launcher's "watch next" list. buildItems
 * gathers items from the resume and next-up rows and hands them to buildPayloads, which filters,
 * deduplicates and caps them, then fills one object per item. Titles, numbers and image tags come
 * from the item's raw server JSON through small readers that report missing values as nullopt, so
 * optional keys are left out instead of written empty. posterOf picks the artwork, and its address
 * is stripped of secrets before it is stored.
 */
#include "data/services/watch_next_service.h"


#include "server_core/api/image_api.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"
#include "server_core/secret_masking.h"

#include <nlohmann/json.hpp>

#include <QSet>

namespace tarvo {

namespace {

using Payload = nlohmann::ordered_json;

std::optional<QString> text(const Json &raw, std::string_view key)
{
    const Json *value = jsonread::find(raw, key);
    if (!value || value->is_null())
        return std::nullopt;
    // Empty text counts as missing, so fallbacks apply: an episode whose SeriesName is empty gets
    // its own name as title, and an empty image tag doesn't yield a poster address.
    const QString out = jsonread::textForm(*value);
    return out.isEmpty() ? std::nullopt : std::optional<QString>(out);
}

std::optional<QString> firstOfList(const Json &raw, std::string_view key)
{
    const Json *list = jsonread::find(raw, key);
    // The type of the first element is checked before reading it, so an empty list or a non-text
    // entry simply means no tag.
    if (!list || !list->is_array() || list->empty() || !list->front().is_string())
        return std::nullopt;
    return jsonread::str(&list->front());
}

std::optional<QString> imageTag(const Json &raw, std::string_view type)
{
    const Json *tags = jsonread::find(raw, "ImageTags");
    return tags && tags->is_object() ? text(*tags, type) : std::nullopt;
}

// Lists the candidate images for the item's kind in order of preference and returns the first that
// exists. A candidate exists only if the server sent a tag for it, which avoids handing out an
// address for an image the item doesn't have.
std::optional<QString> posterOf(const AggregatedItem &item, const QString &kind, const ImageApi &images)
{
    const Json &raw = item.rawData();
    const QString id = item.id();
    const auto thumb = [&](const QString &owner, const std::optional<QString> &tag) -> std::optional<QString> {
        return tag ? std::optional<QString>(images.getThumbImageUrl(owner, 960, tag)) : std::nullopt;
    };
    const auto primaryTall = [&](const QString &owner, const std::optional<QString> &tag) -> std::optional<QString> {
        return tag ? std::optional<QString>(images.getPrimaryImageUrl(owner, std::nullopt, 720, tag)) : std::nullopt;
    };
    const auto backdrop = [&](const std::optional<QString> &owner, const std::optional<QString> &tag) -> std::optional<QString> {
        return owner && tag ? std::optional<QString>(images.getBackdropImageUrl(*owner, 960, 0, tag)) : std::nullopt;
    };
    const std::optional<QString> seriesId = text(raw, "SeriesId");
    std::vector<std::optional<QString>> choices;
    if (kind == QLatin1String("movie")) {
        choices = {thumb(id, imageTag(raw, "Thumb")), backdrop(id, firstOfList(raw, "BackdropImageTags")),
                   primaryTall(id, imageTag(raw, "Primary"))};
    } else if (kind == QLatin1String("series")) {
        // A thumb inherited from a parent needs both the parent's id and its tag; with either one
        // missing, the choice falls through to the series' own primary image.
        const std::optional<QString> parentThumb = text(raw, "ParentThumbItemId");
        choices = {thumb(id, imageTag(raw, "Thumb")),
                   parentThumb ? thumb(*parentThumb, text(raw, "ParentThumbImageTag")) : std::nullopt,
                   primaryTall(id, imageTag(raw, "Primary")),
                   seriesId ? primaryTall(*seriesId, text(raw, "SeriesPrimaryImageTag")) : std::nullopt,
                   backdrop(id, firstOfList(raw, "BackdropImageTags")),
                   backdrop(text(raw, "ParentBackdropItemId"), firstOfList(raw, "ParentBackdropImageTags"))};
    } else {
        // Episodes land here. Their own primary image comes first, then the series' thumb and
        // primary image; no backdrop is tried.
        const std::optional<QString> primary = imageTag(raw, "Primary");
        choices = {primary ? std::optional<QString>(images.getPrimaryImageUrl(id, 960, std::nullopt, primary)) : std::nullopt,
                   seriesId ? thumb(*seriesId, text(raw, "SeriesThumbImageTag")) : std::nullopt,
                   seriesId ? primaryTall(*seriesId, text(raw, "SeriesPrimaryImageTag")) : std::nullopt};
    }
    // Order in the list is the whole policy: a movie with no Thumb tag but with a backdrop and a
    // primary image gets the backdrop.
    for (const auto &choice : choices)
        if (choice)
            return choice;
    return std::nullopt;
}

} // namespace

std::vector<Payload> WatchNextService::buildItems(const std::vector<HomeRow> &rows, MediaServerClient &client,
                                                  qint64 nowMs)
{
    // Row order and item order are kept, and both matter later: with resume holding A, B and
    // next-up holding B, C, the result is A, B, C, with B taken from the resume row. Earlier rows
    // also fill the cap first.
    AggregatedItemList items;
    for (const HomeRow &row : rows) {
        if (row.rowType == HomeRowType::resume || row.rowType == HomeRowType::nextUp)
            items.insert(items.end(), row.items.begin(), row.items.end());
    }
    return buildPayloads(items, client, nowMs);
}

std::vector<Payload> WatchNextService::buildPayloads(const AggregatedItemList &items, MediaServerClient &client,
                                                     qint64 nowMs)
{
    std::vector<Payload> payloads;
    QSet<QString> seen;
    for (const AggregatedItem &item : items) {
        // The cap counts finished payloads, not items looked at, so skipped duplicates and
        // unsupported types don't use up places.
        if (int(payloads.size()) >= kMaxPayloads)
            break;
        const std::string_view type = item.rawType();
        if (item.id().isEmpty() || seen.contains(item.id()))
            continue;
        if (type != "Movie" && type != "Episode" && type != "Series")
            continue;
        // Marked only after the type check, so an entry of an unsupported type doesn't block a
        // later supported entry with the same id.
        seen.insert(item.id());
        const Json &raw = item.rawData();
        const QString kind = type == "Episode" ? QStringLiteral("episode") : type == "Series" ? QStringLiteral("series")
                                                                                               : QStringLiteral("movie");
        Payload payload;
        payload["id"] = item.id().toStdString();
        payload["serverId"] = item.serverId().toStdString();
        payload["kind"] = kind.toStdString();
        const QString name = item.name();
        if (kind == QLatin1String("episode")) {
            // For an episode the series name is the headline and the episode's own name goes into
            // a separate key; without a series name, both keys hold the episode name.
            payload["title"] = text(raw, "SeriesName").value_or(name).toStdString();
            payload["episodeTitle"] = name.toStdString();
            // A missing or unreadable number leaves the key out, while a real 0 is kept, because
            // the test is on the optional and not on its value.
            if (const auto season = jsonread::toInt(jsonread::find(raw, "ParentIndexNumber")))
                payload["seasonNumber"] = *season;
            if (const auto episode = jsonread::toInt(jsonread::find(raw, "IndexNumber")))
                payload["episodeNumber"] = *episode;
        } else {
            payload["title"] = name.toStdString();
        }
        if (const auto overview = text(raw, "Overview"))
            payload["description"] = overview->toStdString();
        // The launcher keeps and shows these addresses outside the app: they
        // carry no token (a secret in one the builder added is stripped too).
        const std::optional<QString> poster = posterOf(item, kind, client.imageApi());
        if (poster)
            payload["posterUri"] = stripSecretsFromUrl(*poster).toStdString();
        // Ticks are 100 ns units, 10,000 to a millisecond: 36,000,000,000 ticks become 3,600,000
        // ms, one hour. The position is always written, as 0 when unknown, whereas an unknown
        // duration is left out below.
        payload["resumePositionMs"] = item.playbackPositionTicks().value_or(0) / 10000;
        if (const auto runtime = item.runTimeTicks())
            payload["durationMs"] = *runtime / 10000;
        const std::optional<QDateTime> lastPlayed = item.lastPlayedDate();
        // Undated items get distinct, descending times that preserve list order: the first payload
        // would get nowMs, the third nowMs - 2. This must be computed before the push_back below,
        // since it uses the current count as the index.
        payload["lastEngagementMs"] = lastPlayed && lastPlayed->isValid() ? lastPlayed->toMSecsSinceEpoch()
                                                                          : nowMs - qint64(payloads.size());
        payloads.push_back(std::move(payload));
    }
    return payloads;
}

void WatchNextService::update(const std::vector<HomeRow> &)
{
    // No launcher on this platform: nothing to publish, no timer.
}

} // namespace tarvo
