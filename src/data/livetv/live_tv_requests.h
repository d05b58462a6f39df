#pragma once

// The live TV answers the channel player and the carousel read beyond the
// guide's lineup: one channel by its id, and what a channel shows now and
// next. Each request raises what the server raises.

#include "data/livetv/guide_records.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

// The channel's item as a lineup entry; none when the answer is no object.
QCoro::Task<std::optional<GuideChannel>> fetchGuideChannel(std::shared_ptr<MediaServerClient> client, QString channelId);

// The programme that comes after the one on now: its name (empty when the
// server gave none as text) and its two dates.
struct UpcomingProgramme {
    QString name;
    QDateTime start;
    QDateTime end;
    bool operator==(const UpcomingProgramme &) const = default;
};

// A channel's programmes from half an hour before the moment to three hours
// after, with their overviews, as the server answered them.
class ChannelProgrammeWindow {
public:
    ChannelProgrammeWindow() = default;
    explicit ChannelProgrammeWindow(QString channelId, SharedJson items);

    struct NowNext {
        std::optional<GuideProgram> now; // its channel id set to the window's channel
        std::optional<UpcomingProgramme> next;
    };
    // What is on at t and what comes next; nothing of an answer without a
    // list of items.
    NowNext at(const QDateTime &t) const;

private:
    QString m_channelId;
    SharedJson m_items;
};

QCoro::Task<ChannelProgrammeWindow> fetchChannelProgrammes(std::shared_ptr<MediaServerClient> client, QString channelId,
                                                           QDateTime moment);

} // namespace tarvo
