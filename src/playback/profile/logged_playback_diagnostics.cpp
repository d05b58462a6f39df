/*
 * Gathers what a playback decision does not carry itself, the audio output's capabilities and the
 * viewer's audio settings, and hands it all to the diagnostics object in one call. Both are read
 * when the decision arrives, so the record shows the state in force at that moment. Plain messages
 * bypass that object and go straight to a debug log category.
 */
#include "playback/profile/logged_playback_diagnostics.h"

#include "playback/backend/mpv_player_backend.h"
#include "playback/profile/audio_capability_profile.h"
#include "playback/profile/playback_profile_diagnostics.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "util/device/platform_detection.h"

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlaybackDecisions, "tarvotv.playback")

LoggedPlaybackDiagnostics::LoggedPlaybackDiagnostics(std::shared_ptr<PlaybackProfileDiagnostics> diagnostics,
                                                     std::shared_ptr<UserPreferences> preferences,
                                                     QString libmpvBackendName)
    : m_diagnostics(std::move(diagnostics)), m_preferences(std::move(preferences)),
      m_libmpvBackendName(std::move(libmpvBackendName))
{
}

void LoggedPlaybackDiagnostics::message(const QString &text) { qCDebug(lcPlaybackDecisions).noquote() << text; }

void LoggedPlaybackDiagnostics::decisionMade(const PlaybackDecisionContext &context)
{
    const QVariantMap capabilities = PlatformDetection::audioCapabilitiesSnapshot();
    // An empty map selects the fallback profile; the same map is passed on below, so the log can
    // still tell a fallback from detected capabilities.
    const AudioCapabilityProfile profile = capabilities.isEmpty() ? AudioCapabilityProfile::fallback()
                                                                  : AudioCapabilityProfile::fromMap(capabilities);
    QStringList passthrough;
    QVariantMap snapshot;
    // Without preferences the snapshot and the codec list stay empty, and the decision is logged
    // all the same.
    if (m_preferences) {
        const bool downmix = m_preferences->get(UserPreferences::downmixToStereo);
        const QList<pref::PassthroughCodec> codecs = m_preferences->derived().resolvedPassthroughCodecs();
        // Stays empty for another backend, while the snapshot below lists the resolved codecs
        // whichever backend plays.
        if (context.backendName == m_libmpvBackendName)
            passthrough = MpvPlayerBackend::passthroughCodecsFromSet(codecs, downmix);
        QStringList codecNames;
        for (pref::PassthroughCodec codec : codecs)
            codecNames << pref::codecId(codec);
        const pref::AudioPassthroughMode mode = m_preferences->get(PreferenceDeclarations::audioPassthroughMode);
        snapshot.insert(QStringLiteral("passthroughMode"),
                        QString::fromLatin1(EnumTraits<pref::AudioPassthroughMode>::names[std::size_t(mode)]));
        snapshot.insert(QStringLiteral("passthroughCodecs"), codecNames);
        snapshot.insert(QStringLiteral("downmixToStereo"), downmix);
        snapshot.insert(QStringLiteral("prefMaxAudioChannels"), m_preferences->derived().resolveMaxAudioChannels());
    }
    // The snapshot and the capabilities have the same type, so the compiler would not notice them
    // swapped.
    m_diagnostics->logPlaybackDecision(profile, snapshot, passthrough, context, capabilities);
}

} // namespace tarvo
