#pragma once

#include "playback_core/playback_collaborators.h"

#include <QString>

#include <exception>

namespace tarvo {

class AppLocalizations;

// The sentence a failed start shows: a stream the server refused or the
// engine could not open, or one lost for good while playing, in the playback
// sentences of the catalogue; any other failure as describeError tells it.
QString describePlaybackFailure(std::exception_ptr error, const AppLocalizations &l10n);

// The playback manager's failure words: describePlaybackFailure in the given
// catalogue (kept by the caller), or in the language set at each failure.
class PlaybackFailureText final : public PlaybackFailureWords {
public:
    explicit PlaybackFailureText(const AppLocalizations *l10n = nullptr) : m_l10n(l10n) {}
    QString describe(std::exception_ptr error) override;

private:
    const AppLocalizations *m_l10n;
};

} // namespace tarvo
