/*
 * Declares the Jellyfin implementation of the SyncPlay interface, a thin layer whose calls each
 * become one HTTP request. Queries yield parsed values, while commands yield a task without a
 * value, so a group's new state is not part of their result.
 */
#pragma once

#include "server_core/api/syncplay_api.h"

#include <memory>

namespace tarvo {

// A forward declaration is enough for the shared_ptr member; the source file includes the full
// type.
class HttpClient;

class JellyfinSyncPlayApi : public SyncPlayApi {
public:
    // Takes shared ownership of the client, which is also passed on to each running request.
    explicit JellyfinSyncPlayApi(std::shared_ptr<HttpClient> http) : m_http(std::move(http)) {}

    QCoro::Task<QList<SyncPlayGroupInfo>> getGroups() override;
    QCoro::Task<SyncPlayGroupInfo> getGroup(QString groupId) override;
    QCoro::Task<void> createGroup(QString groupName) override;
    QCoro::Task<void> joinGroup(QString groupId) override;
    QCoro::Task<void> leaveGroup() override;
    QCoro::Task<void> setNewQueue(QStringList itemIds, qint64 playingItemPosition, qint64 startPositionTicks) override;
    QCoro::Task<void> setIgnoreWait(bool ignoreWait) override;
    // An empty time means that the moment of the call is used, here and in sendBuffering.
    QCoro::Task<void> sendReady(bool isPlaying, QString playlistItemId, qint64 positionTicks,
                                std::optional<QDateTime> when) override;
    QCoro::Task<void> sendBuffering(bool isPlaying, QString playlistItemId, qint64 positionTicks,
                                    std::optional<QDateTime> when) override;
    QCoro::Task<void> sendPing(qint64 pingMs) override;
    QCoro::Task<void> sendPause() override;
    QCoro::Task<void> sendUnpause() override;
    QCoro::Task<void> sendStop() override;
    QCoro::Task<void> sendSeek(qint64 positionTicks) override;
    QCoro::Task<void> nextItem(QString playlistItemId) override;
    QCoro::Task<void> previousItem(QString playlistItemId) override;
    QCoro::Task<void> setPlaylistItem(QString playlistItemId) override;
    QCoro::Task<void> movePlaylistItem(QString playlistItemId, qint64 newIndex) override;
    // Removes the listed entries without asking the server to clear the playlist or the playing
    // item.
    QCoro::Task<void> removeFromPlaylist(QStringList playlistItemIds) override;
    QCoro::Task<void> setShuffleMode(SyncPlayShuffleMode mode) override;
    QCoro::Task<void> setRepeatMode(SyncPlayRepeatMode mode) override;
    QCoro::Task<UtcTimeResponse> getUtcTime() override;

private:
    std::shared_ptr<HttpClient> m_http;
};

} // namespace tarvo
