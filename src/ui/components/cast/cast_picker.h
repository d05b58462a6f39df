#pragma once

// The play-to picker as the screens call it: the item pages' and the
// players' cast buttons open it with what they would play.

#include "data/services/cast/cast_types.h"

#include <QCoroTask>
#include <QPointer>

namespace tarvo {

class CastPicker {
public:
    virtual ~CastPicker() = default;
    // Opens the target sheet; completes once it closed and, when a target was
    // chosen, playback there started or failed (told while `screen` lives).
    virtual QCoro::Task<void> showPlayTo(CastPlayArguments arguments, QPointer<QObject> screen) = 0;
    // Pauses local playback when a target is active and the player plays.
    virtual QCoro::Task<void> pauseLocalPlaybackForCastHandoff() = 0;
    virtual bool castActive() const = 0;
    // The player's volume keys while a target is active: the target's level
    // (1.0 when unknown) moved by the delta.
    virtual void changeCastVolumeBy(double delta) = 0;
    // The active kind's name ("jellyfinSession"), empty when nothing is cast.
    virtual QString castKind() const = 0;
};

} // namespace tarvo
