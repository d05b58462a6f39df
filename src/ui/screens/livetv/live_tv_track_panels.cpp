/*
 * Connects the channel player's track choices to the playback manager and the mpv engine. The
 * audio and subtitle openers list the tracks, show the overlay and open the shared picker, whose
 * answer returns to chosen() as a kind and an entry number. Audio and server subtitle choices go
 * to the manager as detached tasks, while a caption track is set on the engine directly. That
 * caption is also remembered in m_captionNumber, so that onPlayerTracksChanged() can apply it
 * again when a new track list offers it.
 */
#include "ui/screens/livetv/live_tv_track_panels.h"

#include "l10n/app_localizations.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "ui/screens/livetv/live_tv_player_state.h"
#include "ui/screens/livetv/live_tv_player_tracks.h"

#include <async_support/detached_task.h>

namespace tarvo {

// The player must have its collaborators in place before it makes this object, since the manager
// is dereferenced here. The engine may be null, which is why mpv() is tested before use.
LiveTvTrackPanels::LiveTvTrackPanels(LiveTvPlayerState &player)
    : QObject(&player)
    , m_player(player)
    , m_picker(new TrackPicker(*player.collaborators().manager, this))
    , m_info(player.collaborators().mpvBackend, this)
{
    connect(m_picker, &TrackPicker::chosen, this, &LiveTvTrackPanels::chosen);
}

PlaybackManager &LiveTvTrackPanels::manager() const { return *m_player.collaborators().manager; }

MpvPlayerBackend *LiveTvTrackPanels::mpv() const { return m_player.collaborators().mpvBackend.get(); }

bool LiveTvTrackPanels::audioChoices() const
{
    const std::optional<StreamResolutionResult> &r = manager().currentResolution();
    if (!r)
        return false;
    // One audio stream leaves nothing to choose, so two are needed. For subtitles a single track
    // is enough, because turning it off is a choice as well.
    return livetvtracks::streamsOfType(liveMediaStreamsOf(r->mediaStreams), "Audio").size() > 1;
}

bool LiveTvTrackPanels::subtitleChoices() const
{
    const std::optional<StreamResolutionResult> &r = manager().currentResolution();
    if (r && !livetvtracks::streamsOfType(liveMediaStreamsOf(r->mediaStreams), "Subtitle").isEmpty())
        return true;
    return mpv() && !mpv()->embeddedCaptionTracks().isEmpty();
}

namespace {

livetvtracks::Streams currentStreams(const PlaybackManager &manager)
{
    const std::optional<StreamResolutionResult> &r = manager.currentResolution();
    return r ? liveMediaStreamsOf(r->mediaStreams) : livetvtracks::Streams();
}

} // namespace

void LiveTvTrackPanels::openAudioPicker()
{
    const AppLocalizations l10n = currentAppLocalizations();
    const livetvtracks::Picker picker =
        livetvtracks::audioPicker(currentStreams(manager()), manager().audioStreamIndex(), l10n);
    // The overlay first: the dialog opening over it keeps the keys.
    m_player.osd()->showInfo();
    m_picker->open(QStringLiteral("audio"), l10n.audioTrack(), picker.entries, picker.selected);
}

void LiveTvTrackPanels::openSubtitlePicker()
{
    const AppLocalizations l10n = currentAppLocalizations();
    const QList<EmbeddedCaptionTrack> captions =
        mpv() ? mpv()->embeddedCaptionTracks() : QList<EmbeddedCaptionTrack>();
    const livetvtracks::Picker picker = livetvtracks::subtitlePicker(
        currentStreams(manager()), captions, manager().subtitleStreamIndex(), m_captionNumber, l10n);
    m_player.osd()->showInfo();
    m_picker->open(QStringLiteral("subtitle"), l10n.subtitleTrack(), picker.entries, picker.selected);
}

void LiveTvTrackPanels::openBitratePicker()
{
    m_player.osd()->showInfo();
    m_picker->openBitrate();
}

void LiveTvTrackPanels::chosen(const QString &kind, int entry)
{
    // Its Back is not taken twice; a bitrate is the picker's own.
    m_player.suppressBackNavigation();
    if (kind == QLatin1String("audio"))
        audioChosen(entry);
    else if (kind == QLatin1String("subtitle"))
        subtitleChosen(entry);
}

void LiveTvTrackPanels::audioChosen(int entry)
{
    // The entry is a position among the audio streams, not a stream index: with video at index 0
    // and audio at 1 and 2, entry 1 means index 2. The list is read afresh, so the range check
    // covers one that shrank while the picker was open, as well as the -1 of a dismissal.
    const livetvtracks::Streams audio = livetvtracks::streamsOfType(currentStreams(manager()), "Audio");
    if (entry < 0 || entry >= int(audio.size()))
        return;
    if (const std::optional<int> index = audio.at(entry).index)
        runDetached(manager().changeAudioTrack(*index), lcLivePlayer, "audio track");
}

void LiveTvTrackPanels::subtitleChosen(int entry)
{
    // A dismissal has to leave before the resets below, or closing the picker would forget the
    // remembered caption track.
    if (entry < 0)
        return;
    const QList<EmbeddedCaptionTrack> captions =
        mpv() ? mpv()->embeddedCaptionTracks() : QList<EmbeddedCaptionTrack>();
    const livetvtracks::SubtitleChoice choice =
        livetvtracks::subtitleChoice(entry, currentStreams(manager()), captions);
    // Choosing off or a server subtitle leaves the number empty, so a later track list does not
    // bring the old caption back.
    m_captionNumber.reset();
    m_captionApplied = false;
    if (const auto *caption = std::get_if<livetvtracks::CaptionTrack>(&choice)) {
        m_captionNumber = caption->number;
        m_captionApplied = true;
        if (mpv())
            mpv()->setEmbeddedCaptionTrack(caption->number);
    } else if (const auto *stream = std::get_if<livetvtracks::ServerSubtitle>(&choice)) {
        if (const std::optional<int> index = stream->stream.index)
            runDetached(manager().changeSubtitleTrack(*index), lcLivePlayer, "subtitle track");
    } else {
        runDetached(manager().disableSubtitles(), lcLivePlayer, "subtitles off");
    }
    m_player.publish();
}

// Applies the remembered caption when the engine's list first offers it. With caption 2 chosen,
// channelOpening() clears m_captionApplied; a list holding just caption 1 leaves the choice
// waiting, and a later list with 2 sets it. An empty list clears the flag, so tracks that vanish
// and return get the choice again.
void LiveTvTrackPanels::onPlayerTracksChanged()
{
    const QList<EmbeddedCaptionTrack> captions =
        mpv() ? mpv()->embeddedCaptionTracks() : QList<EmbeddedCaptionTrack>();
    if (captions.isEmpty()) {
        m_captionApplied = false;
    } else if (!m_captionApplied && m_captionNumber) {
        for (const EmbeddedCaptionTrack &c : captions) {
            if (c.number == *m_captionNumber) {
                // Set before the engine call, so a track change reported from inside that call
                // would not apply the caption twice. mpv() needs no test here, as captions is
                // empty without an engine.
                m_captionApplied = true;
                mpv()->setEmbeddedCaptionTrack(c.number);
                break;
            }
        }
    }
    m_player.publish();
}

QList<StreamInfoSection> LiveTvTrackPanels::streamInfoSections() const
{
    livetvtracks::InfoInputs in;
    in.channelNumber = m_player.channelNumber();
    in.channelName = m_player.channelName();
    in.programName = m_player.programme()->current() ? m_player.programme()->current()->name : QString();
    in.resolution = manager().currentResolution();
    in.audioIndex = manager().audioStreamIndex();
    in.subtitleIndex = manager().subtitleStreamIndex();
    in.playerName = manager().backend() ? manager().backend()->name() : QString();
    const PlayerState &ps = manager().state();
    in.playing = ps.isPlaying();
    in.buffering = ps.isBuffering();
    in.positionMs = ps.positionMs();
    in.durationMs = ps.durationMs();
    return livetvtracks::streamInfoSections(in, currentAppLocalizations());
}

void LiveTvTrackPanels::openStreamInfo()
{
    m_info.show(streamInfoSections());
    m_player.osd()->showInfo();
}

bool LiveTvTrackPanels::statsShown() const { return m_info.statsShown(); }

void LiveTvTrackPanels::toggleStats()
{
    m_info.toggleStats();
    m_player.publish();
}

} // namespace tarvo
