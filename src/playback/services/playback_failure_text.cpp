/*
 * Turns a playback exception into one sentence for the viewer by rethrowing it and matching its
 * type. The method only chooses the catalogue; the free function does the matching for both
 * choices.
 */
#include "playback/services/playback_failure_text.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "playback_core/playback_manager.h"
#include "playback_core/stream_resolution.h"

namespace tarvo {

QString PlaybackFailureText::describe(std::exception_ptr error)
{
    if (m_l10n)
        return describePlaybackFailure(error, *m_l10n);
    return describePlaybackFailure(error, currentAppLocalizations());
}

QString describePlaybackFailure(std::exception_ptr error, const AppLocalizations &l10n)
{
    try {
        // Rethrowing a null pointer is undefined, so a null error skips the handlers and reaches
        // the last return.
        if (error)
            std::rethrow_exception(error);
    } catch (const StreamInterrupted &) {
        return l10n.playbackStreamLost();
    } catch (const PlaybackOpenError &e) {
        switch (e.reason()) {
        case PlaybackOpenError::Reason::timedOut: return l10n.playbackStartTimedOut();
        case PlaybackOpenError::Reason::soundOutputFailed: return l10n.playbackNoSoundDevice();
        // Leaves the switch for the general sentence below.
        case PlaybackOpenError::Reason::engineFailed: break;
        }
        return l10n.playbackStartFailed();
    } catch (const StreamUnavailableError &e) {
        // Codes match exactly, case included; an unlisted one gets the general start failure.
        if (e.code() == QLatin1String("NotAllowed"))
            return l10n.playbackNotAllowed();
        if (e.code() == QLatin1String("NoCompatibleStream"))
            return l10n.playbackNoCompatibleStream();
        if (e.code() == QLatin1String("RateLimitExceeded"))
            return l10n.playbackTooManyStreams();
        return l10n.playbackStartFailed();
    } catch (...) {
        // Passes on the original pointer, so the exception's type is not lost here.
        return describeError(error, l10n);
    }
    return describeError(error, l10n);
}

} // namespace tarvo
