#pragma once

#include "data/models/aggregated_item.h"

#include <async_support/flow_guard.h>
#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class MediaServerClient;
class PluginHttp;
class TmdbRepository;
template <typename T>
class SharedOutcome;

// Source name ("imdb", "tomatoes_audience", "tmdb_episode", ...) -> rating above zero.
using RatingMap = QMap<QString, double>;

// External ratings of movies and series (keyed by TMDB id) through the
// companion plugin on the active server, a title's TMDB id, and episodes sent
// to the episode rating. Never fails toward the caller: failures give none and
// back off (3 minutes per title, 5 minutes for the whole route after a 404).
class MdbListRepository {
public:
    static constexpr int kRatingsCacheSize = 64;
    static constexpr int kTmdbIdCacheSize = 512;
    static constexpr std::chrono::milliseconds kFailureBackoff{180000};
    static constexpr std::chrono::milliseconds kMissingRouteBackoff{300000};

    // The device profile the plugin is told; always "desktop" on this build.
    static QString deviceProfileName();

    // clock: its wall time stamps the failures (the system's when empty).
    MdbListRepository(std::shared_ptr<MediaServerClient> client, std::shared_ptr<TmdbRepository> tmdb,
                      QByteArray pinnedCertificateSha256 = {}, std::shared_ptr<Clock> clock = {});
    ~MdbListRepository();
    MdbListRepository(const MdbListRepository &) = delete;
    MdbListRepository &operator=(const MdbListRepository &) = delete;

    // itemType: "Movie"/"movie" or "Series"/"show"; anything else gives none.
    QCoro::Task<std::optional<RatingMap>> getRatings(QString itemType, QString tmdbId);
    QCoro::Task<std::optional<RatingMap>> getRatingsForItem(AggregatedItem item, bool allowEpisodeRatings,
                                                            std::shared_ptr<MediaServerClient> resolveClient = {});
    QCoro::Task<std::optional<QString>> resolveTmdbId(QString itemId, std::optional<QString> knownTmdbId,
                                                      std::optional<QString> serverId,
                                                      std::shared_ptr<MediaServerClient> client = {});

    void clearCache();
    void dispose();

private:
    // Milliseconds since the epoch on the clock.
    qint64 nowMs() const;
    using RatingsOutcome = SharedOutcome<std::optional<RatingMap>>;

    static QCoro::Task<void> runRatings(MdbListRepository *self, FlowTicket alive,
                                        std::shared_ptr<PluginHttp> http, QString baseUrl, QString token, QString kind,
                                        QString tmdbId, QString key, std::shared_ptr<RatingsOutcome> outcome);
    std::optional<RatingMap> keepRatings(const QString &key, const nlohmann::json &reply);
    void ratingsFailed(const QString &key, const std::exception_ptr &error);
    void finishRatings(const QString &key, const std::shared_ptr<RatingsOutcome> &outcome);
    QCoro::Task<std::optional<RatingMap>> episodeRating(AggregatedItem item,
                                                        std::shared_ptr<MediaServerClient> client);
    void keepTmdbId(const QString &key, const std::optional<QString> &tmdbId);

    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<TmdbRepository> m_tmdb;
    std::shared_ptr<PluginHttp> m_http;
    std::shared_ptr<Clock> m_clock;
    QHash<QString, RatingMap> m_ratings;
    QStringList m_ratingsOrder; // least recently used first
    QHash<QString, std::shared_ptr<RatingsOutcome>> m_inFlight;
    QHash<QString, qint64> m_failures;
    QHash<QString, std::optional<QString>> m_tmdbIds;
    QStringList m_tmdbIdOrder; // oldest insertion first
    std::optional<qint64> m_pluginMissingSince;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
