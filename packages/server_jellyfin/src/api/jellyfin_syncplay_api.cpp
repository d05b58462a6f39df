/*
 * Talks to Jellyfin's SyncPlay endpoints to list, join and steer groups that watch together.
 * Commands go through post, which sends an optional JSON body and returns no value. Queries go
 * through a fetch coroutine that turns the JSON answer into a group, a list of groups or a server
 * time. The class keeps no group state of its own; ids, positions and modes come from the caller
 * each time.
 */
#include "api/jellyfin_syncplay_api.h"

#include "server_core/api_support.h"
#include "server_core/errors.h"
#include "server_core/http_client.h"
#include "server_core/json_readers.h"

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

using nlohmann::ordered_json;

// With no body given, none is set on the request, which differs from sending an empty object. This
// is not a coroutine, so path and body are used up before it returns and need not outlive the
// call.
QCoro::Task<void> post(std::shared_ptr<HttpClient> http, const char *path, std::optional<ordered_json> body = std::nullopt)
{
    RequestOptions options = api::request("POST", QString::fromLatin1(path));
    if (body)
        options.setJsonBody(*body);
    return api::fetchVoid(std::move(http), std::move(options));
}

ordered_json textArray(const QStringList &list)
{
    // Starts as an explicit array, so an empty list is sent as []; a default ordered_json would be
    // null.
    ordered_json out = ordered_json::array();
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

// A null answer means no groups. Entries that are not objects are skipped, so an array of one
// object and one number gives one group, while the order of the rest is kept.
QList<SyncPlayGroupInfo> groupsFrom(const nlohmann::json &body)
{
    QList<SyncPlayGroupInfo> out;
    if (body.is_null())
        return out;
    jsonread::requireArray(body, "SyncPlay groups");
    for (const auto &entry : body) {
        if (entry.is_object())
            out << SyncPlayGroupInfo::fromJson(entry);
    }
    return out;
}

// The coroutine owns the client pointer and the options while it waits; the parsing itself is left
// to groupsFrom.
QCoro::Task<QList<SyncPlayGroupInfo>> fetchGroups(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    const nlohmann::json body = co_await api::fetchJson(std::move(http), std::move(options));
    co_return groupsFrom(body);
}

// An empty body reads as the empty object.
const nlohmann::json &objectOrEmpty(const nlohmann::json &body, const char *context)
{
    // Static because a reference is returned: it must stay valid after the call. In the other case
    // the reference points into body, so the caller has to keep body alive while using the result.
    static const nlohmann::json empty = nlohmann::json::object();
    if (body.is_null())
        return empty;
    return jsonread::requireObject(body, context);
}

// The body is a local in the coroutine frame, so the reference from objectOrEmpty holds until
// fromJson is done.
QCoro::Task<SyncPlayGroupInfo> fetchGroup(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    const nlohmann::json body = co_await api::fetchJson(std::move(http), std::move(options));
    co_return SyncPlayGroupInfo::fromJson(objectOrEmpty(body, "SyncPlay group"));
}

// An empty answer is parsed as {}, so what it yields is up to UtcTimeResponse::fromJson.
QCoro::Task<UtcTimeResponse> fetchTime(std::shared_ptr<HttpClient> http, RequestOptions options)
{
    const nlohmann::json body = co_await api::fetchJson(std::move(http), std::move(options));
    co_return UtcTimeResponse::fromJson(objectOrEmpty(body, "server time"));
}

// Shared body of the ready and buffering reports, which differ in their path alone.
ordered_json readyBody(bool isPlaying, const QString &playlistItemId, qint64 positionTicks,
                       const std::optional<QDateTime> &when)
{
    // Without a time from the caller, the report is stamped with the current time as the request
    // is built.
    const QString time = when ? SyncPlayUtils::isoUtc(*when) : SyncPlayUtils::nowIsoUtc();
    ordered_json body = ordered_json::object();
    body["When"] = time.toStdString();
    body["PositionTicks"] = positionTicks;
    body["IsPlaying"] = isPlaying;
    body["PlaylistItemId"] = playlistItemId.toStdString();
    return body;
}

} // namespace

QCoro::Task<QList<SyncPlayGroupInfo>> JellyfinSyncPlayApi::getGroups()
{
    return fetchGroups(m_http, api::request("GET", QStringLiteral("/SyncPlay/List")));
}

// The group id is part of the path here, whereas joinGroup sends it in the body.
QCoro::Task<SyncPlayGroupInfo> JellyfinSyncPlayApi::getGroup(QString groupId)
{
    return fetchGroup(m_http, api::request("GET", QStringLiteral("/SyncPlay/") + api::segment(groupId)));
}

QCoro::Task<void> JellyfinSyncPlayApi::createGroup(QString groupName)
{
    return post(m_http, "/SyncPlay/New", ordered_json{{"GroupName", groupName.toStdString()}});
}

QCoro::Task<void> JellyfinSyncPlayApi::joinGroup(QString groupId)
{
    return post(m_http, "/SyncPlay/Join", ordered_json{{"GroupId", groupId.toStdString()}});
}

QCoro::Task<void> JellyfinSyncPlayApi::leaveGroup() { return post(m_http, "/SyncPlay/Leave"); }

// Sends the whole queue with the entry to play and where to start in it. Position and ticks are
// passed on unchecked and unconverted; a Jellyfin tick is 100 nanoseconds, so 5 seconds is
// 50000000.
QCoro::Task<void> JellyfinSyncPlayApi::setNewQueue(QStringList itemIds, qint64 playingItemPosition, qint64 startPositionTicks)
{
    ordered_json body = ordered_json::object();
    body["PlayingQueue"] = textArray(itemIds);
    body["PlayingItemPosition"] = playingItemPosition;
    body["StartPositionTicks"] = startPositionTicks;
    return post(m_http, "/SyncPlay/SetNewQueue", body);
}

QCoro::Task<void> JellyfinSyncPlayApi::setIgnoreWait(bool ignoreWait)
{
    return post(m_http, "/SyncPlay/SetIgnoreWait", ordered_json{{"IgnoreWait", ignoreWait}});
}

// Pass the time the state was reached if it is known; otherwise the moment of this call is
// reported.
QCoro::Task<void> JellyfinSyncPlayApi::sendReady(bool isPlaying, QString playlistItemId, qint64 positionTicks,
                                                 std::optional<QDateTime> when)
{
    return post(m_http, "/SyncPlay/Ready", readyBody(isPlaying, playlistItemId, positionTicks, when));
}

QCoro::Task<void> JellyfinSyncPlayApi::sendBuffering(bool isPlaying, QString playlistItemId, qint64 positionTicks,
                                                     std::optional<QDateTime> when)
{
    return post(m_http, "/SyncPlay/Buffering", readyBody(isPlaying, playlistItemId, positionTicks, when));
}

// The value is sent as given, in milliseconds, unlike positions, which are in ticks.
QCoro::Task<void> JellyfinSyncPlayApi::sendPing(qint64 pingMs)
{
    return post(m_http, "/SyncPlay/Ping", ordered_json{{"Ping", pingMs}});
}

QCoro::Task<void> JellyfinSyncPlayApi::sendPause() { return post(m_http, "/SyncPlay/Pause"); }
QCoro::Task<void> JellyfinSyncPlayApi::sendUnpause() { return post(m_http, "/SyncPlay/Unpause"); }
QCoro::Task<void> JellyfinSyncPlayApi::sendStop() { return post(m_http, "/SyncPlay/Stop"); }

QCoro::Task<void> JellyfinSyncPlayApi::sendSeek(qint64 positionTicks)
{
    return post(m_http, "/SyncPlay/Seek", ordered_json{{"PositionTicks", positionTicks}});
}

// The id names an entry of the group's playlist, as it does in the other playlist commands below;
// setNewQueue is the one that takes item ids.
QCoro::Task<void> JellyfinSyncPlayApi::nextItem(QString playlistItemId)
{
    return post(m_http, "/SyncPlay/NextItem", ordered_json{{"PlaylistItemId", playlistItemId.toStdString()}});
}

QCoro::Task<void> JellyfinSyncPlayApi::previousItem(QString playlistItemId)
{
    return post(m_http, "/SyncPlay/PreviousItem", ordered_json{{"PlaylistItemId", playlistItemId.toStdString()}});
}

QCoro::Task<void> JellyfinSyncPlayApi::setPlaylistItem(QString playlistItemId)
{
    return post(m_http, "/SyncPlay/SetPlaylistItem", ordered_json{{"PlaylistItemId", playlistItemId.toStdString()}});
}

// The index is sent without a range check, so an index outside the list is for the server to
// judge.
QCoro::Task<void> JellyfinSyncPlayApi::movePlaylistItem(QString playlistItemId, qint64 newIndex)
{
    ordered_json body = ordered_json::object();
    body["PlaylistItemId"] = playlistItemId.toStdString();
    body["NewIndex"] = newIndex;
    return post(m_http, "/SyncPlay/MovePlaylistItem", body);
}

QCoro::Task<void> JellyfinSyncPlayApi::removeFromPlaylist(QStringList playlistItemIds)
{
    ordered_json body = ordered_json::object();
    body["PlaylistItemIds"] = textArray(playlistItemIds);
    // Both clear flags are sent as false, so the request is limited to the listed entries.
    body["ClearPlaylist"] = false;
    body["ClearPlayingItem"] = false;
    return post(m_http, "/SyncPlay/RemoveFromPlaylist", body);
}

// The body key is Mode for shuffle and repeat alike; the path tells the server which is meant.
// wireText gives the text for the enum value.
QCoro::Task<void> JellyfinSyncPlayApi::setShuffleMode(SyncPlayShuffleMode mode)
{
    return post(m_http, "/SyncPlay/SetShuffleMode", ordered_json{{"Mode", wireText(mode).toStdString()}});
}

QCoro::Task<void> JellyfinSyncPlayApi::setRepeatMode(SyncPlayRepeatMode mode)
{
    return post(m_http, "/SyncPlay/SetRepeatMode", ordered_json{{"Mode", wireText(mode).toStdString()}});
}

// The endpoint lies outside /SyncPlay, but its clock reading serves the same interface.
QCoro::Task<UtcTimeResponse> JellyfinSyncPlayApi::getUtcTime()
{
    return fetchTime(m_http, api::request("GET", QStringLiteral("/GetUtcTime")));
}

} // namespace tarvo
