#pragma once

// The recording screens' records and view models: a card (a recording, the
// programme a timer records, or a bare timer), a timer, a series timer and a
// day of timers; the recordings by category with the timers of the next 24
// hours, every timer by day, and the series timers. Each screen makes its
// own, loads once and disposes them; nothing is cached between visits.

#include <nlohmann/json_fwd.hpp>

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class ImageApi;
class MediaServerClient;

using SharedRecordJson = std::shared_ptr<const nlohmann::json>;

struct RecordingItem {
    QString id;
    QString name;
    std::optional<QString> channelName;
    std::optional<QString> episodeTitle;
    bool hasThumbTag = false;
    std::optional<QString> primaryTag;
    std::optional<QString> parentThumbItemId;
    // The timer a schedule card stands for: cancelling the card cancels it.
    QString timerId;
    // A bare timer without its programme: there is no item page to open.
    bool timerOnly = false;
    SharedRecordJson rawData;

    static RecordingItem fromJson(const nlohmann::json &object);
    QString subtitle() const;
    QString imageUrl(const ImageApi &images) const;
    bool operator==(const RecordingItem &o) const
    {
        return id == o.id && name == o.name && channelName == o.channelName && episodeTitle == o.episodeTitle
               && hasThumbTag == o.hasThumbTag && primaryTag == o.primaryTag && parentThumbItemId == o.parentThumbItemId
               && timerId == o.timerId && timerOnly == o.timerOnly;
    }
};

struct TimerItem {
    QString id;
    QString name;
    std::optional<QString> channelName;
    std::optional<QDateTime> startDate;
    SharedRecordJson programInfo;
    SharedRecordJson rawData;

    static TimerItem fromJson(const nlohmann::json &object);
    // The card of the timer: its programme when the server sent one, else the timer itself.
    RecordingItem toCard() const;
};

struct SeriesTimerItem {
    QString id;
    QString name;
    std::optional<QString> channelName;
    std::optional<bool> recordAnyChannel;
    std::optional<QString> dayPattern;
    SharedRecordJson rawData;

    static SeriesTimerItem fromJson(const nlohmann::json &object);
    QString subtitle() const;
    bool operator==(const SeriesTimerItem &o) const
    {
        return id == o.id && name == o.name && channelName == o.channelName && recordAnyChannel == o.recordAnyChannel
               && dayPattern == o.dayPattern;
    }
};

struct ScheduleGroup {
    QString label;
    QList<RecordingItem> items;
};

// "Today", "Tomorrow", "Yesterday" in the user's language, else the day as
// "EEE, MMM d".
QString friendlyScheduleDate(const QDateTime &start, const QDateTime &now);

enum class RecordingsLoadState { loading, ready, error };

class RecordingsViewModel : public QObject {
    Q_OBJECT
public:
    RecordingsViewModel(std::shared_ptr<MediaServerClient> client, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~RecordingsViewModel() override;

    QCoro::Task<void> load();
    void setFocusedItem(const RecordingItem &) { notify(); }
    // A timer cancelled elsewhere on the screen leaves the next-24-hours row too.
    void removeTimer(const QString &timerId);
    void dispose();

    RecordingsLoadState state() const { return m_state; }
    const QList<RecordingItem> &recent() const { return m_recent; }
    const QList<RecordingItem> &series() const { return m_series; }
    const QList<RecordingItem> &movies() const { return m_movies; }
    const QList<RecordingItem> &sports() const { return m_sports; }
    const QList<RecordingItem> &kids() const { return m_kids; }
    const QList<RecordingItem> &upcoming() const { return m_upcoming; }
    const std::shared_ptr<MediaServerClient> &client() const { return m_client; }

signals:
    void changed();

private:
    enum class Category { recent, series, movies, sports, kids };
    static QCoro::Task<QList<RecordingItem>> fetchRecordings(std::shared_ptr<MediaServerClient> client, Category category);
    QCoro::Task<void> loadScheduledTimers();
    void notify();

    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<Clock> m_clock;
    RecordingsLoadState m_state = RecordingsLoadState::loading;
    QList<RecordingItem> m_recent, m_series, m_movies, m_sports, m_kids, m_upcoming;
    bool m_disposed = false;
    FlowGeneration m_lifetime;
};

class ScheduleViewModel : public QObject {
    Q_OBJECT
public:
    ScheduleViewModel(std::shared_ptr<MediaServerClient> client, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~ScheduleViewModel() override;

    QCoro::Task<void> load();
    // Cancels the card's timer on the server, then drops every card of that timer.
    QCoro::Task<void> cancelTimer(RecordingItem card);
    void setFocusedItem(std::optional<RecordingItem> item);
    void dispose();

    RecordingsLoadState state() const { return m_state; }
    const QList<ScheduleGroup> &groups() const { return m_groups; }
    const std::optional<RecordingItem> &focusedItem() const { return m_focused; }
    int cardCount() const;
    const std::shared_ptr<MediaServerClient> &client() const { return m_client; }

signals:
    void changed();

private:
    void notify();

    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<Clock> m_clock;
    RecordingsLoadState m_state = RecordingsLoadState::loading;
    QList<ScheduleGroup> m_groups;
    std::optional<RecordingItem> m_focused;
    bool m_disposed = false;
    FlowGeneration m_lifetime;
};

class SeriesRecordingsViewModel : public QObject {
    Q_OBJECT
public:
    explicit SeriesRecordingsViewModel(std::shared_ptr<MediaServerClient> client, QObject *parent = nullptr);
    ~SeriesRecordingsViewModel() override;

    QCoro::Task<void> load();
    QCoro::Task<void> cancelSeriesTimer(QString id);
    void setFocusedTimer(std::optional<SeriesTimerItem> item);
    void dispose();

    RecordingsLoadState state() const { return m_state; }
    const QList<SeriesTimerItem> &items() const { return m_items; }
    const std::optional<SeriesTimerItem> &focusedTimer() const { return m_focused; }

signals:
    void changed();

private:
    void notify();

    std::shared_ptr<MediaServerClient> m_client;
    RecordingsLoadState m_state = RecordingsLoadState::loading;
    QList<SeriesTimerItem> m_items;
    std::optional<SeriesTimerItem> m_focused;
    bool m_disposed = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
