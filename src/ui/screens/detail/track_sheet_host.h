#pragma once

// The list a track sheet acts on: the item page's tracks (an album, a
// playlist, an audiobook) or a library's song list. The sheet reads the
// tracks through it and runs its entries through the item page's services.

#include "data/models/aggregated_item.h"

#include <memory>
#include <optional>

namespace tarvo {

class ItemDetailServices;
class ItemDetailViewModel;
class UserPreferences;

class TrackSheetHost {
public:
    virtual ~TrackSheetHost() = default;

    virtual int sheetTrackCount() const = 0;
    virtual std::optional<AggregatedItem> sheetTrackAt(int index) const = 0;
    // The services the entries run through; none: the entries do nothing.
    virtual ItemDetailServices *sheetServices() const = 0;
    // Whether the user may download here; none: no download entries.
    virtual std::shared_ptr<UserPreferences> sheetPreferences() const = 0;
    // Play: the list from that track, as the list's own Select does.
    virtual void playSheetTrack(int index) = 0;
    // The playlist whose entries the sheet removes and moves; none for lists
    // that are no editable playlist.
    virtual ItemDetailViewModel *sheetPlaylist() const { return nullptr; }
};

} // namespace tarvo
