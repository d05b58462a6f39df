#pragma once

// What the home screen's featured carousel shows: the load state with its
// slides, and three small caches the bar's styles fill on demand (external
// ratings of a slide, the bookshelf and the gallery detail of an item). One
// instance per signed-in user; the composition root builds it.
//
// A load that starts without slides to keep shows the loading state; a
// reload keeps the slides on screen, and a failed reload keeps them too. The
// stored copy of the last slides shows at once while the servers are asked.
// Every load leaves the loading state within the source's time budget: a
// load that outlives it ends as an error, and its late result is dropped.

#include "data/models/media_bar_detail.h"
#include "data/models/shared_models.h"
#include "data/repositories/media_bar_source.h"
#include "async_support/flow_guard.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo {

class MdbListRepository;
class MediaServerClient;
class Timer;
class Clock;
class UserPreferences;

class MediaBarViewModel : public QObject {
    Q_OBJECT
public:
    using RatingMap = QMap<QString, double>;
    using ImageWarmer = std::function<void(const QString &url)>;

    struct Collaborators {
        std::shared_ptr<MediaBarSource> source;            // required
        std::shared_ptr<UserPreferences> preferences;      // required
        std::shared_ptr<Clock> timers;       // the event loop's when absent
        std::shared_ptr<MdbListRepository> ratings;        // no external ratings when absent
        std::shared_ptr<MediaServerClient> client;         // no item details when absent
        ImageWarmer warmImage;                             // the early slides' artwork is not warmed when absent
    };

    explicit MediaBarViewModel(Collaborators collaborators, QObject *parent = nullptr);
    ~MediaBarViewModel() override;

    const MediaBarState &state() const { return m_state; }
    // The slides of a ready state, else none.
    const std::vector<MediaBarSlideItem> &slides() const;
    bool isLoading() const { return m_loading; }
    bool isDisposed() const { return m_disposed; }

    // Starts a load nobody waits for (failures are logged).
    void load(bool force = false, bool preserveCurrent = true);
    // The load itself; ends when it finished or was skipped. An exception of
    // the source reaches the caller.
    QCoro::Task<void> loadNow(bool force = false, bool preserveCurrent = true);

    void ensureRatings(const QString &itemId);
    RatingMap ratingsFor(const QString &itemId) const { return m_ratings.value(itemId); }
    void ensureBookshelfDetail(const QString &itemId);
    void ensureGalleryDetail(const QString &itemId);
    std::optional<BookshelfDetail> bookshelfDetailFor(const QString &itemId) const;
    std::optional<GalleryDetail> galleryDetailFor(const QString &itemId) const;

    void dispose();

signals:
    // The state (and with it the slides) changed.
    void stateChanged();
    // A cache gained an entry: ratings or a detail.
    void cachesChanged();

private:
    struct Remembered {
        QString mode;
        QString contentType;
        QString itemCount;
        QString sources;
        bool operator==(const Remembered &) const = default;
    };
    Remembered remembered() const;
    void onPreferencesChanged();
    void setState(MediaBarState state);
    void clearCaches();
    void endLoad(const FlowTicket &ticket);
    void timedOut(const FlowTicket &load);
    QCoro::Task<void> loadRatings(std::vector<MediaBarSlideItem> slides);
    QCoro::Task<void> loadOneRating(MediaBarSlideItem slide, bool notify);
    QCoro::Task<void> fetchDetail(QString itemId, bool bookshelf);
    bool ratingsEnabled() const;

    Collaborators m_c;
    MediaBarState m_state = MediaBarLoading{};
    bool m_loading = false;
    bool m_disposed = false;
    FlowGeneration m_loads;
    // The slides a running load keeps on screen, and its time limit.
    std::optional<MediaBarReady> m_kept;
    std::unique_ptr<Timer> m_deadline;
    Remembered m_last;
    QMetaObject::Connection m_watch;
    QHash<QString, RatingMap> m_ratings;
    QSet<QString> m_ratingsInFlight;
    QHash<QString, BookshelfDetail> m_bookshelf;
    QSet<QString> m_bookshelfInFlight;
    QHash<QString, GalleryDetail> m_gallery;
    QSet<QString> m_galleryInFlight;
};

// A media-bar state as one word, for logs and tests: "loading", "ready",
// "error" or "disabled".
QString mediaBarStateName(const MediaBarState &state);

} // namespace tarvo
