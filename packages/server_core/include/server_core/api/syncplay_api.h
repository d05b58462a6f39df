#pragma once

#include "server_core/models/syncplay.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

// The server's SyncPlay interface (Jellyfin only). The server answers group
// changes and commands over the realtime socket, not in these replies.
class SyncPlayApi {
public:
    virtual ~SyncPlayApi() = default;

    virtual QCoro::Task<QList<SyncPlayGroupInfo>> getGroups() = 0;
    virtual QCoro::Task<SyncPlayGroupInfo> getGroup(QString groupId) = 0;
    virtual QCoro::Task<void> createGroup(QString groupName) = 0;
    virtual QCoro::Task<void> joinGroup(QString groupId) = 0;
    virtual QCoro::Task<void> leaveGroup() = 0;

    virtual QCoro::Task<void> setNewQueue(QStringList itemIds, qint64 playingItemPosition, qint64 startPositionTicks) = 0;
    virtual QCoro::Task<void> setIgnoreWait(bool ignoreWait) = 0;
    // "When" is the given instant, or now, written in UTC.
    virtual QCoro::Task<void> sendReady(bool isPlaying, QString playlistItemId, qint64 positionTicks,
                                        std::optional<QDateTime> when = std::nullopt) = 0;
    virtual QCoro::Task<void> sendBuffering(bool isPlaying, QString playlistItemId, qint64 positionTicks,
                                            std::optional<QDateTime> when = std::nullopt) = 0;
    virtual QCoro::Task<void> sendPing(qint64 pingMs) = 0;
    virtual QCoro::Task<void> sendPause() = 0;
    virtual QCoro::Task<void> sendUnpause() = 0;
    virtual QCoro::Task<void> sendStop() = 0;
    virtual QCoro::Task<void> sendSeek(qint64 positionTicks) = 0;
    virtual QCoro::Task<void> nextItem(QString playlistItemId) = 0;
    virtual QCoro::Task<void> previousItem(QString playlistItemId) = 0;

    // Queue edits; entries are named by their playlist item ids.
    virtual QCoro::Task<void> setPlaylistItem(QString playlistItemId) = 0;
    virtual QCoro::Task<void> movePlaylistItem(QString playlistItemId, qint64 newIndex) = 0;
    virtual QCoro::Task<void> removeFromPlaylist(QStringList playlistItemIds) = 0;
    virtual QCoro::Task<void> setShuffleMode(SyncPlayShuffleMode mode) = 0;
    virtual QCoro::Task<void> setRepeatMode(SyncPlayRepeatMode mode) = 0;

    // The server clock ("/GetUtcTime").
    virtual QCoro::Task<UtcTimeResponse> getUtcTime() = 0;
};

} // namespace tarvo
