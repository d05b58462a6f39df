#pragma once

#include "data/models/shared_models.h"
#include "data/repositories/media_bar_source.h"
#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace tarvo {

class Clock;
class MediaServerClient;
class UserPreferences;
struct ItemsQuery;

// The last media-bar selection, kept under a key describing the settings it
// was made for (the home rows' spotlight cache).
class MediaBarSelectionCache {
public:
    virtual ~MediaBarSelectionCache() = default;
    // The stored raw items for exactly this key, or none (also on any failure).
    virtual QCoro::Task<std::optional<std::vector<Json>>> read(QString key) = 0;
    // Failures are the cache's own business.
    virtual QCoro::Task<void> write(QString key, std::vector<Json> items) = 0;
};

// Whether a user view may serve as a media-bar source.
bool supportsMediaBarLibrary(const Json &view, const QStringList &allowedCollectionTypes);

// Chooses the home media bar's slides: reads the media-bar settings of the
// profile, resolves the libraries and collections to draw from, fetches
// candidates from the active server within a fixed time budget (with an early
// result from the cache or from the first source that answers), keeps items
// with a backdrop that no filter removes, and picks a random selection.
// A failed query never reaches the caller; it becomes an empty list or a
// simpler query.
class MediaBarRepository final : public MediaBarSource {
public:
    // The permitted subset of library ids, in the same order (all of them when unknown).
    using PermittedLibraries = std::function<QCoro::Task<QStringList>(QStringList)>;
    using ImageWarmer = std::function<void(const QString &url)>;

    struct Timing {
        std::chrono::milliseconds views{4000};
        std::chrono::milliseconds perSource{8000};
        std::chrono::milliseconds perQuery{15000};
        std::chrono::milliseconds catalogue{10000};
    };

    static constexpr int kWindowSize = 40;
    static constexpr int kFallbackCap = 24;
    static constexpr int kDatedLimit = 40;
    static constexpr int kPreviewCount = 10;
    static const QString &itemFields();

    MediaBarRepository(std::shared_ptr<MediaServerClient> client, UserPreferences &preferences,
                       std::mt19937 random = std::mt19937(std::random_device{}()),
                       std::shared_ptr<MediaBarSelectionCache> cache = {}, std::shared_ptr<Clock> clock = {});
    ~MediaBarRepository() override;
    MediaBarRepository(const MediaBarRepository &) = delete;
    MediaBarRepository &operator=(const MediaBarRepository &) = delete;

    void setTiming(Timing timing) { m_timing = timing; }
    void setPermittedLibraries(PermittedLibraries permitted) { m_permitted = std::move(permitted); }
    // Whether this instance still serves the current session; a stale one asks
    // nothing more, and a load still running when it turns stale (a sign-out,
    // the application's shutdown) ends without touching the settings or the
    // cache again.
    void setCurrentCheck(std::function<bool()> check) { m_isCurrent = std::move(check); }
    bool isCurrent() const { return !m_isCurrent || m_isCurrent(); }

    QCoro::Task<MediaBarState> loadItems(EarlyResult onEarly = {}) override;
    // The longest a load can take: the views, the catalogue and two queries.
    std::chrono::milliseconds timeBudget() const override;
    // The ten newest movies and series as slides, unfiltered; empty on failure.
    QCoro::Task<std::vector<MediaBarSlideItem>> fetchPreviewItems();
    // Starts loading the backdrop and logo of the first two slides.
    static void precacheImages(const std::vector<MediaBarSlideItem> &slides, const ImageWarmer &warm);

    void dispose() {}

    struct Load;

private:
    QCoro::Task<MediaBarState> catalogue(std::shared_ptr<Load> load);
    QCoro::Task<void> resolveSources(std::shared_ptr<Load> load);
    QCoro::Task<std::vector<Json>> perSource(std::shared_ptr<Load> load, QString sourceId);
    QCoro::Task<std::vector<Json>> withinBudget(std::shared_ptr<Load> load, QCoro::Task<std::vector<Json>> fetch);
    QCoro::Task<std::vector<Json>> fetchItems(QStringList itemTypes, int limit, QString parentId, QString sourceType);
    QCoro::Task<std::vector<Json>> fetchWindow(QStringList itemTypes, QString parentId);
    QCoro::Task<std::vector<Json>> fetchDatedItems(QString sourceType, QStringList itemTypes, int limit,
                                                   QString parentId);
    QCoro::Task<std::vector<Json>> fetchFromFallbackSource(QStringList itemTypes, int limit, QString parentId);
    QCoro::Task<std::vector<Json>> fetchFromFirstSeriesOrMoviesLibrary(QStringList itemTypes, int limit,
                                                                       QStringList collectionTypes,
                                                                       QString sourceType);
    QCoro::Task<Json> userViews();
    QCoro::Task<Json> query(ItemsQuery request);

    std::vector<Json> select(const std::vector<Json> &items, const Load &load);
    MediaBarReady slides(const std::vector<Json> &items) const;
    void keep(const std::shared_ptr<Load> &load, const std::vector<Json> &selection);

    std::shared_ptr<MediaServerClient> m_client;
    UserPreferences &m_preferences;
    std::mt19937 m_random;
    std::shared_ptr<MediaBarSelectionCache> m_cache;
    std::shared_ptr<Clock> m_clock;
    PermittedLibraries m_permitted;
    std::function<bool()> m_isCurrent;
    Timing m_timing;
    // A fetch that outlived its time limit runs on, and can resume after the
    // repository is gone: its ticket says so before it touches a member.
    FlowGeneration m_lifetime;
};

} // namespace tarvo
