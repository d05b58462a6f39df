#pragma once

#include <QString>

namespace tarvo {

// What the player reads of the session around it: casting, SyncPlay and the
// signed-in user's rights. Asked each time the player decides; the defaults
// are a session without a cast target, outside any group, whose user may not
// fetch subtitles.
class PlayerSessionFacts {
public:
    virtual ~PlayerSessionFacts() = default;

    // A cast or remote target is active.
    virtual bool castActive() const { return !castKind().isEmpty(); }
    // The kind of the active cast target ("googleCast", "airPlay", "dlna",
    // "jellyfinSession"); empty without one.
    virtual QString castKind() const { return {}; }
    // The viewer is in a SyncPlay group.
    virtual bool syncPlayInGroup() const { return false; }
    // The signed-in user may fetch subtitles from the server's providers.
    virtual bool canManageSubtitles() const { return false; }
};

} // namespace tarvo
