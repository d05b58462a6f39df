/*
 * Declares the marker values and the repository that fetches, caches and hands them out. The two
 * coroutines may go to the network, while the peek and state functions answer at once from the
 * same caches, so a view can draw from peek and await a get when nothing is there yet. Series and
 * items have separate caches and failure stamps but share the placement, the HTTP client and the
 * feature-wide pause.
 */
#pragma once

#include <async_support/flow_guard.h>
#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>


namespace tarvo {

class Clock;
class Timer;
class MediaServerClient;
class PluginHttp;
template <typename T>
class SharedOutcome;

enum class AnimeEpisodeKind { mangaCanon, animeCanon, mixed, filler };
enum class AnimeAudioKind { subbed, dubbed, subbedAndDubbed };
enum class AnimeMarkerPlacement { below, beside, thumbnail };

// Each field is independent: a recap may have no kind, and a marker may carry audio alone. Markers
// with none of the three are not stored.
struct AnimeEpisodeMarker {
    std::optional<AnimeEpisodeKind> kind;
    bool recap = false;
    std::optional<AnimeAudioKind> audio;
    bool operator==(const AnimeEpisodeMarker &) const = default;
};

// Normalised episode id -> marker.
using AnimeSeriesMarkers = QHash<QString, AnimeEpisodeMarker>;

std::optional<AnimeEpisodeKind> animeEpisodeKindFromWire(const QString &text);
std::optional<AnimeAudioKind> animeAudioKindFromWire(const QString &text);
AnimeMarkerPlacement animeMarkerPlacementFromWire(const QString &text);

// Anime episode markers and audio kinds from the companion plugin on the
// active server. Whole series come in one request; per-item questions are
// batched (60 ms, at most 100 ids). Nothing fails toward the caller: failures
// give none and back off (3 minutes per series or item, 10 minutes for the
// whole feature when the plugin route is missing or the feature is off).
class AnimeMarkerRepository {
public:
    static constexpr int kSeriesCacheSize = 32;
    // The ids of a batch travel in one query value joined by commas, so this also bounds the
    // length of the request.
    static constexpr int kBatchSize = 100;
    static constexpr std::chrono::milliseconds kBatchDelay{60};
    static constexpr std::chrono::milliseconds kBackoff{180000};
    static constexpr std::chrono::milliseconds kUnavailableBackoff{600000};

    // clock: its wall time stamps the failures (the system's when empty).
    explicit AnimeMarkerRepository(std::shared_ptr<MediaServerClient> client, QByteArray pinnedCertificateSha256 = {},
                                   std::shared_ptr<Clock> clock = {});
    // Defined in the source file because Timer is only declared here, and unique_ptr needs the
    // complete type to destroy it.
    ~AnimeMarkerRepository();
    AnimeMarkerRepository(const AnimeMarkerRepository &) = delete;
    AnimeMarkerRepository &operator=(const AnimeMarkerRepository &) = delete;

    // None covers failure, pending and paused alike; an empty hash means that the server answered
    // without a usable marker.
    QCoro::Task<std::optional<AnimeSeriesMarkers>> getForSeries(QString seriesId);
    QCoro::Task<std::optional<AnimeAudioKind>> getForItem(QString itemId);

    std::optional<AnimeEpisodeMarker> peek(const QString &episodeId, const QString &seriesId) const;
    std::optional<AnimeAudioKind> peekSeason(const QString &seasonId, const QString &seriesId) const;
    std::optional<AnimeAudioKind> peekItem(const QString &itemId) const;
    bool isPending(const QString &seriesId) const;
    // Not const, because asking may end an expired pause.
    bool isResolved(const QString &seriesId);
    bool isItemResolved(const QString &itemId) const;
    // Taken from the latest usable series or item reply, and below until one has come.
    AnimeMarkerPlacement placement() const { return m_placement; }

    void clearCache();
    // Final: the HTTP client stays closed, and the get functions then answer none. The destructor
    // calls it too.
    void dispose();

    // Dashes removed, lower case.
    static QString normalizeId(const QString &id);

private:
    // Milliseconds since the epoch on the clock.
    qint64 nowMs() const;
    struct ItemWaiter;
    using SeriesOutcome = SharedOutcome<std::optional<AnimeSeriesMarkers>>;

    bool unavailable();
    bool hasToken() const;
    // Started without being awaited; the result reaches the callers through the outcome.
    static QCoro::Task<void> runSeries(AnimeMarkerRepository *self, FlowTicket alive,
                                       std::shared_ptr<PluginHttp> http, QString baseUrl, QString token,
                                       QString seriesId, std::shared_ptr<SeriesOutcome> outcome);
    std::optional<AnimeSeriesMarkers> applySeriesReply(const QString &seriesId, const nlohmann::json &reply);
    void seriesFailed(const QString &seriesId, const std::exception_ptr &error);
    void finishSeries(const QString &seriesId, const std::shared_ptr<SeriesOutcome> &outcome);
    void cacheSeries(const QString &seriesId, AnimeSeriesMarkers markers, QHash<QString, AnimeAudioKind> seasons);

    void scheduleFlush();
    void flushItemBatch();
    static QCoro::Task<void> runBatch(AnimeMarkerRepository *self, FlowTicket alive,
                                      std::shared_ptr<PluginHttp> http, QString baseUrl, QString token,
                                      QStringList batch, QList<std::shared_ptr<ItemWaiter>> released);
    void applyItemsReply(const QStringList &batch, const nlohmann::json &reply);
    void itemsFailed(const QStringList &batch, const std::exception_ptr &error);
    void release(const QList<std::shared_ptr<ItemWaiter>> &released);

    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<PluginHttp> m_http;
    std::shared_ptr<Clock> m_clock;
    AnimeMarkerPlacement m_placement = AnimeMarkerPlacement::below;

    // Keyed by the series id as the caller wrote it, the inner hash by normalised episode id.
    QHash<QString, AnimeSeriesMarkers> m_series;
    QStringList m_seriesOrder; // least recently used first
    // Series id, then normalised season id; filled and evicted together with m_series.
    QHash<QString, QHash<QString, AnimeAudioKind>> m_seasonAudio;
    QHash<QString, std::shared_ptr<SeriesOutcome>> m_seriesInFlight;
    // Time of the last failure or pending reply, in milliseconds since the epoch.
    QHash<QString, qint64> m_seriesFailures;
    QSet<QString> m_pendingSeries;

    // An entry may itself hold none, when the server named the item with an unknown audio text.
    QHash<QString, std::optional<AnimeAudioKind>> m_itemAudio;
    QSet<QString> m_resolvedItems;
    QHash<QString, qint64> m_itemFailures;
    QStringList m_batchQueue;
    // The same ids as m_batchQueue, kept as a set for a quick duplicate test; the two must change
    // together.
    QSet<QString> m_queued;
    // Only waiters whose batch has not started yet.
    QList<std::shared_ptr<ItemWaiter>> m_waiters;
    std::unique_ptr<Timer> m_batchTimer;

    // None while the feature is not paused.
    std::optional<qint64> m_unavailableSince;
    // Its tickets tell a coroutine that resumes after a wait whether the repository may still be
    // used.
    FlowGeneration m_lifetime;
};

} // namespace tarvo
