#pragma once

#include <QMetaObject>
#include <QString>

#include <functional>

class QObject;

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
    // Calls changed (in context) whenever the cast or group facts may have
    // changed, so a control shown by them follows at once; facts that never
    // change connect nothing.
    virtual QMetaObject::Connection watch(QObject *context, std::function<void()> changed) const
    {
        (void)context;
        (void)changed;
        return {};
    }
};

} // namespace tarvo
