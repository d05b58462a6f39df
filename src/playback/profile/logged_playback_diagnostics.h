#pragma once

#include "playback_core/playback_collaborators.h"

#include <QString>

#include <memory>

namespace tarvo {

class PlaybackProfileDiagnostics;
class UserPreferences;

// The manager's messages go to the playback log; each playback decision is
// logged with what the audio output can do and the viewer's audio settings
// (the passthrough codecs when the libmpv engine, named libmpvBackendName,
// plays).
class LoggedPlaybackDiagnostics final : public PlaybackDiagnosticsSink {
public:
    LoggedPlaybackDiagnostics(std::shared_ptr<PlaybackProfileDiagnostics> diagnostics,
                              std::shared_ptr<UserPreferences> preferences, QString libmpvBackendName);

    void message(const QString &text) override;
    void decisionMade(const PlaybackDecisionContext &context) override;

private:
    std::shared_ptr<PlaybackProfileDiagnostics> m_diagnostics;
    std::shared_ptr<UserPreferences> m_preferences;
    QString m_libmpvBackendName;
};

} // namespace tarvo
