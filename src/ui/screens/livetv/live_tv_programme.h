#pragma once

// The programme on now and next of the channel the player shows: loading
// until the first answer for a channel (a failed fetch ends the loading
// with nothing shown), and the lines the information overlay reads.

#include "data/livetv/guide_records.h"
#include "data/livetv/live_tv_requests.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class MediaServerClient;
class UserPreferences;

class LiveTvProgramme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LiveTvPlayerState")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString nowTitle READ nowTitle NOTIFY changed)
    Q_PROPERTY(QString nowTime READ nowTime NOTIFY changed)
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY changed)
    Q_PROPERTY(QString nextTime READ nextTime NOTIFY changed)
    Q_PROPERTY(QString episodeTitle READ episodeTitle NOTIFY changed)
    Q_PROPERTY(bool hasTimer READ hasTimer NOTIFY changed)

public:
    // preferences may be none: a 12-hour clock then.
    LiveTvProgramme(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<Clock> clock,
                    QObject *parent = nullptr);
    ~LiveTvProgramme() override;

    bool loading() const { return m_loading; }
    const std::optional<GuideProgram> &current() const { return m_current; }
    const std::optional<UpcomingProgramme> &next() const { return m_next; }
    QString nowTitle() const;
    QString nowTime() const;
    QString nextTitle() const;
    QString nextTime() const;
    QString episodeTitle() const;
    bool hasTimer() const { return m_current && m_current->hasTimer; }
    // A time of day in the viewer's clock.
    QString formatTime(const QDateTime &t) const;

    // Another channel: nothing known, loading again.
    void clear();
    // Asks the channel's programmes around now; the answer is taken only
    // while `stillWanted` says so.
    QCoro::Task<void> fetch(std::shared_ptr<MediaServerClient> client, QString channelId,
                            std::function<bool()> stillWanted);

signals:
    void changed();

private:
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<Clock> m_clock;
    std::optional<GuideProgram> m_current;
    std::optional<UpcomingProgramme> m_next;
    bool m_loading = true;
    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
