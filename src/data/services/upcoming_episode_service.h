#pragma once

// The next episode of a series to air, and when: from the Sonarr calendar
// behind the request service when it is available, else from the movie
// database (directly with the user's own API key, else through the companion
// plugin). Answers, "nothing known" included, are kept for 30 minutes per
// series (an answer whose day has passed sooner); concurrent questions about
// one series share one lookup. User-scoped; never fails toward the caller.

#include "data/models/shared_models.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;

class HttpClient;
class MediaServerClient;
class SeerrRepository;
class UserPreferences;
template <typename T>
class SharedOutcome;

class UpcomingEpisodeService : public std::enable_shared_from_this<UpcomingEpisodeService> {
public:
    static constexpr qint64 kCacheLifetimeMs = 30 * 60 * 1000;
    static constexpr int kCalendarDays = 90;

    struct Collaborators {
        std::shared_ptr<MediaServerClient> client; // none: the plugin route is not asked
        std::shared_ptr<UserPreferences> preferences;
        // Whether the request service is reachable through the companion plugin.
        std::function<bool()> seerrAvailable;
        std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> seerr;
        // The movie database's API host root; its paths begin with "/3/".
        QString movieDatabaseRoot = QStringLiteral("https://api.themoviedb.org");
        std::shared_ptr<Clock> clock; // the system's when empty
    };

    static std::shared_ptr<UpcomingEpisodeService> create(Collaborators collaborators);
    ~UpcomingEpisodeService();

    QCoro::Task<std::optional<UpcomingEpisodeInfo>> resolveUpcomingEpisode(QMap<QString, QString> providerIds,
                                                                           QString seriesId);
    // The cached answer while it holds, else none.
    std::optional<UpcomingEpisodeInfo> getCached(const QString &seriesId) const;
    // Forgets answers and the calendar; lookups under way finish.
    void clearCache();
    // clearCache, and requests under way are aborted.
    void dispose();

private:
    using Answer = std::optional<UpcomingEpisodeInfo>;
    struct Entry {
        QDateTime at;
        Answer info;
    };
    explicit UpcomingEpisodeService(Collaborators collaborators);
    QDateTime now() const;
    bool holds(const Entry &entry) const;
    QCoro::Task<void> runLookup(QMap<QString, QString> providerIds, QString seriesId,
                                std::shared_ptr<SharedOutcome<Answer>> outcome);
    QCoro::Task<Answer> lookup(QMap<QString, QString> providerIds, QString seriesId);
    QCoro::Task<void> loadCalendar();
    QCoro::Task<Answer> nextFromMovieDatabase(QString movieDatabaseId);

    Collaborators m_c;
    std::shared_ptr<HttpClient> m_http;
    QHash<QString, Entry> m_results;
    QHash<QString, std::shared_ptr<SharedOutcome<Answer>>> m_inFlight;
    QHash<qint64, UpcomingEpisodeInfo> m_calendar;
    std::optional<QDateTime> m_calendarAt;
};

} // namespace tarvo
