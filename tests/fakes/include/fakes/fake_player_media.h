#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace tarvo::test {

// The remote subtitle providers' answers for one item.
struct FakeRemoteSubtitles {
    // Status of the search; anything but 200 answers an error.
    int searchStatus = 200;
    nlohmann::json results = nlohmann::json::array();
    // Reads of the item after a download before the new stream is listed.
    int readsBeforeStream = 2;
    // The subtitle stream a download adds to the item.
    nlohmann::json newStream = nlohmann::json::object();
};

// What the fake media server answers the video player with: trickplay sheets
// (Jellyfin: drawn from the item's own "Trickplay" description, 404 without
// one), thumbnail sets (Emby: 404 for an item without one), remote subtitles
// and the downloads asked for.
struct FakePlayerMedia {
    QMap<QString, nlohmann::json> thumbnailSets;
    // Media segments of an item in place of the one intro every episode has.
    QMap<QString, nlohmann::json> segments;
    // Items whose sheets answer bytes that are no image.
    QSet<QString> corruptSheets;
    QMap<QString, FakeRemoteSubtitles> remoteSubtitles;
    // "<item id>/<subtitle id>" of every download asked for.
    QStringList downloads;
    // Items with a download whose stream is not listed yet: reads left.
    QMap<QString, int> pendingStreams;
    // Items whose direct play ("Static=true") answers bytes no player can
    // decode, as a stream the device cannot show; a transcode plays.
    QSet<QString> undecodableDirectPlay;
    // Items whose stream goes silent (connections stay open, nothing more is
    // sent) once this byte of the file is reached; removing the entry makes
    // later requests answer in full again.
    QMap<QString, qint64> silentFromByte;
    // Items whose stream goes out at this many bytes a second after a first
    // second's worth, as a live source delivers it.
    QMap<QString, qint64> pacedBytesPerSecond;
};

} // namespace tarvo::test
