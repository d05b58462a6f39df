#pragma once

// The list a track sheet acts on: the item page's tracks (an album, a
// playlist, an audiobook) or a library's song list. The sheet reads the
// tracks through it and runs its entries through the services it names (the
// item page's).

#include "data/models/aggregated_item.h"

#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class DownloadService;
class ItemDetailViewModel;
class OfflineRepository;
class UserPreferences;

// What a track sheet's entries run through.
class TrackSheetServices {
public:
    virtual ~TrackSheetServices() = default;

    // Downloads of the tracks; none: no download entries.
    virtual std::shared_ptr<DownloadService> sheetDownloads() const = 0;
    // The offline store's rows: whether a track's copy is complete.
    virtual std::shared_ptr<OfflineRepository> sheetOffline() const = 0;
    // Whether the signed-in user's rights let them download; none without a user.
    virtual std::optional<bool> sheetUserMayDownload() const = 0;
    // The track after the playing item, or at the end of the queue.
    virtual void sheetPlayNext(const AggregatedItem &track) = 0;
    virtual void sheetAddToQueue(const AggregatedItem &track) = 0;
    // Opens the add-to-playlist dialog for the track.
    virtual void sheetAddToPlaylist(const AggregatedItem &track) = 0;
    // Turns the track's favourite over.
    virtual void sheetToggleFavorite(const AggregatedItem &track) = 0;
    // A short message (for `durationMs` when above 0).
    virtual void sheetTell(const QString &text, int durationMs) = 0;
};

class TrackSheetHost {
public:
    virtual ~TrackSheetHost() = default;

    virtual int sheetTrackCount() const = 0;
    virtual std::optional<AggregatedItem> sheetTrackAt(int index) const = 0;
    // The services the entries run through; none: the entries do nothing.
    virtual TrackSheetServices *sheetServices() const = 0;
    // Whether the user may download here; none: no download entries.
    virtual std::shared_ptr<UserPreferences> sheetPreferences() const = 0;
    // Play: the list from that track, as the list's own Select does.
    virtual void playSheetTrack(int index) = 0;
    // The playlist whose entries the sheet removes and moves; none for lists
    // that are no editable playlist.
    virtual ItemDetailViewModel *sheetPlaylist() const { return nullptr; }
};

} // namespace tarvo
