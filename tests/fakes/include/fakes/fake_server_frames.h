/*
 * Turns plain values into the JSON text of socket messages. Builders that return a QString fill a
 * payload and pass it to frame(), which adds the envelope and serialises it. Those that return
 * ordered_json make pieces for a caller to nest in such a payload. Nothing is stored between
 * calls, and ordered_json keeps the keys in the order they are written here. Values go in
 * unchecked, so ids, times and indexes are the caller's to get right.
 */
#pragma once

// Realtime socket frames in the shapes the servers send them (Jellyfin 10.10 and
// Emby 4.8), with the extra keys real frames carry ("MessageId",
// "ControllingUserId", ...). Header-only: tests and fake sockets build the
// frame texts from the values they later expect to read back.

#include "fakes/fake_media_server.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace tarvo::test::frames {

// toStdString() yields UTF-8, the encoding dump() needs for its strings.
inline std::string str(const QString &text) { return text.toStdString(); }

inline nlohmann::ordered_json strings(const QStringList &list)
{
    // Starts as an explicit array so that an empty list is written as [] and not as null.
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const QString &s : list)
        out.push_back(str(s));
    return out;
}

// A frame as the server writes it. Jellyfin puts "MessageId" after "Data";
// Emby sends no message id.
inline QString frame(FakeFlavour flavour, const QString &type, std::optional<nlohmann::ordered_json> data)
{
    nlohmann::ordered_json f = nlohmann::ordered_json::object();
    f["MessageType"] = str(type);
    // Without data the key is left out altogether; a json null passed as data would still be
    // written as "Data":null.
    if (data)
        f["Data"] = *data;
    // The id is a new random UUID without its dashes, so two frames built from the same values
    // differ in text. Compare parsed fields, not whole strings.
    if (flavour == FakeFlavour::jellyfin)
        f["MessageId"] = str(QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-')));
    return QString::fromStdString(f.dump());
}

inline QString libraryChanged(FakeFlavour flavour, const QStringList &added)
{
    // The same ids go out as both added and updated, so a reader sees each one in two lists. With
    // no ids the frame is still sent, with empty lists and "IsEmpty" true.
    return frame(flavour, QStringLiteral("LibraryChanged"),
                 nlohmann::ordered_json{{"FoldersAddedTo", nlohmann::ordered_json::array()},
                                        {"FoldersRemovedFrom", nlohmann::ordered_json::array()},
                                        {"ItemsAdded", strings(added)},
                                        {"ItemsRemoved", nlohmann::ordered_json::array()},
                                        {"ItemsUpdated", strings(added)},
                                        {"CollectionFolders", nlohmann::ordered_json::array()},
                                        {"IsEmpty", added.isEmpty()}});
}

// One user-data entry as the servers send it.
inline nlohmann::ordered_json userData(const QString &itemId, qint64 positionTicks, bool played, bool favorite)
{
    // The play count follows the flag: played gives 1, unplayed gives 0. The position is in ticks
    // of 100 ns and is not converted, so one minute is 600000000. "Key" repeats the item id, and
    // the last played date is set even for an unplayed item.
    return nlohmann::ordered_json{{"Rating", nullptr},
                                  {"PlayedPercentage", nullptr},
                                  {"UnplayedItemCount", nullptr},
                                  {"PlaybackPositionTicks", positionTicks},
                                  {"PlayCount", played ? 1 : 0},
                                  {"IsFavorite", favorite},
                                  {"Likes", nullptr},
                                  {"LastPlayedDate", "2024-05-01T12:00:00.0000000Z"},
                                  {"Played", played},
                                  {"Key", str(itemId)},
                                  {"ItemId", str(itemId)}};
}

inline QString userDataChanged(FakeFlavour flavour, const QString &userId, const nlohmann::ordered_json &entries)
{
    // The entries go in as given, so pass a json array of userData() results even for one item; a
    // lone object would be written as an object where a list belongs.
    return frame(flavour, QStringLiteral("UserDataChanged"),
                 nlohmann::ordered_json{{"UserId", str(userId)}, {"UserDataList", entries}});
}

inline QString play(FakeFlavour flavour, const QStringList &itemIds, qint64 startTicks, const QString &command,
                    int startIndex, int audio, int subtitle, const QString &mediaSourceId)
{
    // The three int parameters run start index, audio, subtitle, while the keys below are in
    // another order; swapped arguments would compile unnoticed. Each key is always written, so an
    // empty media source id goes out as "".
    return frame(flavour, QStringLiteral("Play"),
                 nlohmann::ordered_json{{"ItemIds", strings(itemIds)},
                                        {"StartPositionTicks", startTicks},
                                        {"PlayCommand", str(command)},
                                        {"ControllingUserId", "u-remote"},
                                        {"SubtitleStreamIndex", subtitle},
                                        {"AudioStreamIndex", audio},
                                        {"MediaSourceId", str(mediaSourceId)},
                                        {"StartIndex", startIndex}});
}

inline QString playstate(FakeFlavour flavour, const QString &command, std::optional<qint64> seekTicks)
{
    // Built in steps so that the optional seek position lands between the other two keys. Without
    // a value the key is absent; a value of 0 is still written.
    nlohmann::ordered_json data{{"Command", str(command)}};
    if (seekTicks)
        data["SeekPositionTicks"] = *seekTicks;
    data["ControllingUserId"] = "u-remote";
    return frame(flavour, QStringLiteral("Playstate"), data);
}

inline QString generalCommand(FakeFlavour flavour, const QString &name,
                              const QList<std::pair<QString, QString>> &arguments)
{
    // Argument values stay strings, so ("Volume", "50") gives {"Volume":"50"}. A name given twice
    // keeps its last value, and an empty list gives {}.
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
    for (const auto &[k, v] : arguments)
        args[str(k)] = str(v);
    return frame(flavour, QStringLiteral("GeneralCommand"),
                 nlohmann::ordered_json{{"Name", str(name)}, {"ControllingUserId", "u-remote"}, {"Arguments", args}});
}

inline QString syncPlayCommand(const QString &groupId, const QString &playlistItemId, const QString &when,
                               qint64 positionTicks, const QString &command, const QString &emittedAt)
{
    // Takes no flavour: the frame is always a Jellyfin one and so carries a message id. Both times
    // are written as the text given.
    return frame(FakeFlavour::jellyfin, QStringLiteral("SyncPlayCommand"),
                 nlohmann::ordered_json{{"GroupId", str(groupId)},
                                        {"PlaylistItemId", str(playlistItemId)},
                                        {"When", str(when)},
                                        {"PositionTicks", positionTicks},
                                        {"Command", str(command)},
                                        {"EmittedAt", str(emittedAt)}});
}

inline QString syncPlayGroupUpdate(const QString &groupId, const QString &type,
                                   std::optional<nlohmann::ordered_json> data)
{
    // The update has its own "Data" inside the frame's "Data", so a reader unwraps two levels.
    // Without a value the inner key is left out, but the outer one is still there.
    nlohmann::ordered_json update{{"GroupId", str(groupId)}, {"Type", str(type)}};
    if (data)
        update["Data"] = *data;
    return frame(FakeFlavour::jellyfin, QStringLiteral("SyncPlayGroupUpdate"), update);
}

inline nlohmann::ordered_json syncPlayGroup(const QString &groupId, const QString &name, const QString &state,
                                            const QStringList &participants)
{
    // Returns json and not a finished frame, so it can serve as the data of syncPlayGroupUpdate().
    return nlohmann::ordered_json{{"GroupId", str(groupId)},
                                  {"GroupName", str(name)},
                                  {"State", str(state)},
                                  {"Participants", strings(participants)},
                                  {"LastUpdatedAt", "2024-05-01T12:00:00.0000000Z"}};
}

inline nlohmann::ordered_json syncPlayQueue(const QString &reason, const QList<std::pair<QString, QString>> &items,
                                            int playingIndex, qint64 startTicks, bool playing, const QString &shuffle,
                                            const QString &repeat)
{
    nlohmann::ordered_json playlist = nlohmann::ordered_json::array();
    // Each pair is (item id, playlist item id); the second tells apart two entries of the same
    // item. As the target is an array, the two braced pairs are appended as one object.
    for (const auto &[itemId, playlistItemId] : items)
        playlist.push_back({{"ItemId", str(itemId)}, {"PlaylistItemId", str(playlistItemId)}});
    // The playing index is not compared with the playlist's length. "LastUpdate" is fixed, so two
    // queues cannot be ordered by it.
    return nlohmann::ordered_json{{"Reason", str(reason)},
                                  {"LastUpdate", "2024-05-01T12:00:00.0000000Z"},
                                  {"Playlist", playlist},
                                  {"PlayingItemIndex", playingIndex},
                                  {"StartPositionTicks", startTicks},
                                  {"IsPlaying", playing},
                                  {"ShuffleMode", str(shuffle)},
                                  {"RepeatMode", str(repeat)}};
}

inline QString sessionEnded(FakeFlavour flavour, const QString &sessionId)
{
    // Only the session id varies; the user and device are the same in every frame.
    return frame(flavour, QStringLiteral("SessionEnded"),
                 nlohmann::ordered_json{{"Id", str(sessionId)},
                                        {"UserId", "u1"},
                                        {"Client", "Other Client"},
                                        {"DeviceName", "Other Device"}});
}

inline QString scheduledTaskEnded(FakeFlavour flavour, const QString &taskId, const QString &name, const QString &status)
{
    // The times are fixed one minute apart, and "Key" stays the same whatever the task's id and
    // name, so tell tasks apart by those.
    return frame(flavour, QStringLiteral("ScheduledTaskEnded"),
                 nlohmann::ordered_json{{"StartTimeUtc", "2024-05-01T12:00:00.0000000Z"},
                                        {"EndTimeUtc", "2024-05-01T12:01:00.0000000Z"},
                                        {"Status", str(status)},
                                        {"Name", str(name)},
                                        {"Key", "RefreshLibrary"},
                                        {"Id", str(taskId)}});
}

// Jellyfin sends activity entries as a list under "Data"; the plugin's events
// carry an object.
inline QString serverEvent(FakeFlavour flavour, const QString &type, const nlohmann::ordered_json &data)
{
    // Type and payload pass through unchanged, so the caller picks the list or the object form.
    return frame(flavour, type, data);
}

inline QString keepAlive(FakeFlavour flavour)
{
    // The parentheses matter: ordered_json(60) is the bare number, giving "Data":60, while braces
    // could make it the list [60]. The other flavour's frame has no "Data" at all.
    if (flavour == FakeFlavour::emby)
        return frame(flavour, QStringLiteral("ForceKeepAlive"), nlohmann::ordered_json(60));
    return frame(flavour, QStringLiteral("KeepAlive"), std::nullopt);
}

} // namespace tarvo::test::frames
