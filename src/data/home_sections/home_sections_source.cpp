#include "data/home_sections/home_sections_source.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/playlist_helpers.h"
#include "data/home_sections/row_source_text.h"
#include "data/models/aggregated_item.h"
#include "preference/preference_enums.h"

#include "server_core/api/items_api.h"
#include "server_core/api/live_tv_api.h"
#include "server_core/api/user_views_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

#include <QLoggingCategory>

#include <vector>

Q_LOGGING_CATEGORY(lcHomeSectionsSource, "tarvotv.settings.homesections")

namespace tarvo {

namespace {

using pref::HomeSectionPluginSource;
using pref::HomeSectionType;

const Json &itemsOf(const Json &answer)
{
    static const Json empty = Json::array();
    if (!answer.is_object())
        return empty;
    const auto it = answer.find("Items");
    return it != answer.end() && it->is_array() ? *it : empty;
}

std::optional<long long> totalOf(const Json &answer)
{
    if (!answer.is_object())
        return std::nullopt;
    const auto it = answer.find("TotalRecordCount");
    if (it == answer.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<long long>();
}

// Lists built outside the coroutines: g++ 12 cannot keep an initializer
// list's array in a coroutine frame.
QStringList one(const char *text)
{
    return QStringList(QString::fromLatin1(text));
}

QStringList one(const QString &text)
{
    return QStringList(text);
}

ItemsQuery countQuery(QStringList types)
{
    ItemsQuery q;
    q.includeItemTypes = std::move(types);
    q.limit = 1;
    q.recursive = true;
    return q;
}

// How a section's probe answers: empty or not; none where it has no probe.
enum class Probe { none, views, resumeAudio, resumeBook, recordings, countZero, countAndItemsEmpty, audioPlaylists,
                   genresCount, studiosCount, channels };

class ServerHomeSectionsSource final : public HomeSectionsSource {
public:
    explicit ServerHomeSectionsSource(std::shared_ptr<MediaServerClient> client) : m_client(std::move(client)) {}

    QString baseUrl() const override { return m_client->baseUrl(); }

    QCoro::Task<std::optional<QList<DiscoveredRow>>> discover(HomeSectionPluginSource source,
                                                              QStringList genreItemTypes) override
    {
        const std::shared_ptr<MediaServerClient> client = m_client;
        QList<DiscoveredRow> rows;
        int start = 0;
        std::optional<long long> total;
        try {
            for (bool first = true;; first = false) {
                Json page;
                if (source == HomeSectionPluginSource::genres) {
                    GenresQuery q;
                    q.fields = QString::fromLatin1("ItemCounts");
                    q.includeItemTypes = genreItemTypes;
                    q.sortBy = QString::fromLatin1("SortName");
                    q.sortOrder = QString::fromLatin1("Ascending");
                    q.recursive = true;
                    q.startIndex = start;
                    q.limit = home_sections::kDiscoveryPageSize;
                    page = co_await client->itemsApi().getGenres(std::move(q));
                } else {
                    ItemsQuery q;
                    q.includeItemTypes = one(source == HomeSectionPluginSource::playlists ? "Playlist" : "BoxSet");
                    q.sortBy = QString::fromLatin1("SortName");
                    q.sortOrder = QString::fromLatin1("Ascending");
                    q.recursive = true;
                    q.startIndex = start;
                    q.limit = home_sections::kDiscoveryPageSize;
                    page = co_await client->itemsApi().getItems(std::move(q));
                }
                if (first)
                    total = totalOf(page);
                const Json &items = itemsOf(page);
                if (items.empty())
                    break;
                for (const Json &item : items) {
                    if (!item.is_object())
                        continue;
                    DiscoveredRow row{entryText(item, "Id"), entryText(item, "Name")};
                    if (!row.id.isEmpty() && !row.name.isEmpty())
                        rows.append(std::move(row));
                }
                if (int(items.size()) < home_sections::kDiscoveryPageSize)
                    break;
                start += int(items.size());
                if (total && start >= *total)
                    break;
            }
        } catch (...) {
            qCWarning(lcHomeSectionsSource) << "discovering home rows failed:" << failureReason();
            co_return std::nullopt;
        }
        co_return rows;
    }

    QCoro::Task<QSet<QString>> emptySections(QList<HomeSectionConfig> sections, QStringList genreItemTypes) override
    {
        const std::shared_ptr<MediaServerClient> client = m_client;
        std::vector<HomeSectionConfig> probed;
        QStringList ids;
        for (const HomeSectionConfig &section : sections) {
            if (probeOf(section) != Probe::none) {
                probed.push_back(section);
                ids.append(section.stableId());
            }
        }
        const int count = int(probed.size());
        if (count == 0)
            co_return QSet<QString>{};
        auto probeOne = [client, genreItemTypes](const HomeSectionConfig &section) {
            return isEmpty(client, section, genreItemTypes);
        };
        const std::vector<std::optional<bool>> answers = co_await mapBounded(std::move(probed), count, probeOne);
        QSet<QString> empty;
        for (int i = 0; i < count; ++i) {
            if (answers[std::size_t(i)].value_or(false))
                empty.insert(ids[i]);
        }
        co_return empty;
    }

private:
    static Probe probeOf(const HomeSectionConfig &section)
    {
        if (section.kind == pref::HomeSectionKind::pluginDynamic) {
            if (section.pluginAdditionalData.value_or(QString()).isEmpty())
                return Probe::none;
            if (section.pluginSource == HomeSectionPluginSource::collections
                || section.pluginSource == HomeSectionPluginSource::genres)
                return Probe::countZero;
            return Probe::none;
        }
        switch (section.type) {
        case HomeSectionType::libraryTilesSmall:
        case HomeSectionType::libraryButtons: return Probe::views;
        case HomeSectionType::resumeAudio: return Probe::resumeAudio;
        case HomeSectionType::resumeBook: return Probe::resumeBook;
        case HomeSectionType::activeRecordings: return Probe::recordings;
        case HomeSectionType::playlists:
        case HomeSectionType::collections:
        case HomeSectionType::favoriteMovies:
        case HomeSectionType::favoriteSeries:
        case HomeSectionType::favoriteEpisodes:
        case HomeSectionType::favoritePeople:
        case HomeSectionType::favoriteArtists:
        case HomeSectionType::favoriteMusicVideos:
        case HomeSectionType::favoriteAlbums:
        case HomeSectionType::favoriteSongs: return Probe::countZero;
        case HomeSectionType::audioArtists:
        case HomeSectionType::audioAlbums: return Probe::countAndItemsEmpty;
        case HomeSectionType::audioPlaylists: return Probe::audioPlaylists;
        case HomeSectionType::genres: return Probe::genresCount;
        case HomeSectionType::studios: return Probe::studiosCount;
        case HomeSectionType::liveTv: return Probe::channels;
        default: return Probe::none;
        }
    }

    static std::optional<QStringList> favoriteTypes(HomeSectionType type)
    {
        using F = pref::FavoriteTypeFilter;
        switch (type) {
        case HomeSectionType::favoriteMovies: return pref::itemTypes(F::movie);
        case HomeSectionType::favoriteSeries: return pref::itemTypes(F::series);
        case HomeSectionType::favoriteEpisodes: return pref::itemTypes(F::episode);
        case HomeSectionType::favoritePeople: return pref::itemTypes(F::person);
        case HomeSectionType::favoriteArtists: return pref::itemTypes(F::musicArtist);
        case HomeSectionType::favoriteMusicVideos: return pref::itemTypes(F::musicVideo);
        case HomeSectionType::favoriteAlbums: return pref::itemTypes(F::musicAlbum);
        case HomeSectionType::favoriteSongs: return pref::itemTypes(F::audio);
        default: return std::nullopt;
        }
    }

    // Whether the section is empty; none when its request failed.
    static QCoro::Task<std::optional<bool>> isEmpty(std::shared_ptr<MediaServerClient> client,
                                                    HomeSectionConfig section, QStringList genreItemTypes)
    {
        try {
            co_return co_await askEmpty(client, section, genreItemTypes);
        } catch (...) {
            qCInfo(lcHomeSectionsSource) << "probing" << section.stableId() << "failed:" << failureReason();
            co_return std::nullopt;
        }
    }

    static QCoro::Task<bool> askEmpty(std::shared_ptr<MediaServerClient> client, HomeSectionConfig section,
                                      QStringList genreItemTypes)
    {
        ItemsApi &items = client->itemsApi();
        if (section.kind == pref::HomeSectionKind::pluginDynamic) {
            ItemsQuery q;
            q.limit = 1;
            q.recursive = true;
            if (section.pluginSource == HomeSectionPluginSource::collections) {
                q.parentId = section.pluginAdditionalData;
            } else {
                q.genreIds = one(*section.pluginAdditionalData);
                q.includeItemTypes = genreItemTypes;
                q.excludeItemTypes = one("Episode");
            }
            co_return totalOf(co_await items.getItems(std::move(q))).value_or(0) == 0;
        }
        switch (probeOf(section)) {
        case Probe::views: co_return itemsOf(co_await client->userViewsApi().getUserViews()).empty();
        case Probe::resumeAudio: {
            ResumeQuery q;
            q.limit = 1;
            q.mediaTypes = QString::fromLatin1("Audio");
            co_return itemsOf(co_await items.getResumeItems(std::move(q))).empty();
        }
        case Probe::resumeBook: {
            ResumeQuery q;
            q.limit = 1;
            q.includeItemTypes = one("Book");
            co_return itemsOf(co_await items.getResumeItems(std::move(q))).empty();
        }
        case Probe::recordings: co_return itemsOf(co_await client->liveTvApi().getRecordings(1)).empty();
        case Probe::countZero: {
            ItemsQuery q;
            if (const std::optional<QStringList> types = favoriteTypes(section.type)) {
                q = countQuery(*types);
                q.isFavorite = true;
            } else {
                q = countQuery(one(section.type == HomeSectionType::playlists ? "Playlist" : "BoxSet"));
            }
            co_return totalOf(co_await items.getItems(std::move(q))).value_or(0) == 0;
        }
        case Probe::countAndItemsEmpty: {
            const Json answer = co_await items.getItems(countQuery(
                one(section.type == HomeSectionType::audioArtists ? "MusicArtist" : "MusicAlbum")));
            co_return totalOf(answer).value_or(0) == 0 && itemsOf(answer).empty();
        }
        case Probe::audioPlaylists: {
            ItemsQuery q;
            q.includeItemTypes = one("Playlist");
            q.recursive = true;
            q.fields = QString::fromLatin1("ChildCount,RecursiveItemCount");
            const Json answer = co_await items.getItems(std::move(q));
            AggregatedItemList playlists;
            for (const Json &item : itemsOf(answer)) {
                if (item.is_object())
                    playlists.push_back(AggregatedItem(entryText(item, "Id"), QString(), item));
            }
            const AggregatedItemList audio
                = co_await filterBrowsablePlaylists(items, std::move(playlists), QString::fromLatin1("Audio"));
            co_return audio.empty();
        }
        case Probe::genresCount: {
            GenresQuery q;
            q.userId = client->userId();
            q.recursive = true;
            q.limit = 1;
            q.includeItemTypes = genreItemTypes;
            co_return totalOf(co_await items.getGenres(std::move(q))).value_or(0) == 0;
        }
        case Probe::studiosCount: {
            StudiosQuery q;
            q.userId = client->userId();
            q.limit = 1;
            co_return totalOf(co_await items.getStudios(std::move(q))).value_or(0) == 0;
        }
        case Probe::channels: {
            ChannelsQuery q;
            q.userId = client->userId();
            q.limit = 1;
            co_return itemsOf(co_await client->liveTvApi().getChannels(std::move(q))).empty();
        }
        case Probe::none: break;
        }
        co_return false;
    }

    std::shared_ptr<MediaServerClient> m_client;
};

} // namespace

std::shared_ptr<HomeSectionsSource> home_sections::serverSource(std::shared_ptr<MediaServerClient> client)
{
    return std::make_shared<ServerHomeSectionsSource>(std::move(client));
}

} // namespace tarvo
