#pragma once

#include "playback/engine/mpv_conf.h"
#include "playback/engine/mpv_core.h"
#include "playback/hdr/hdr_output.h"
#include "playback/profile/device_profile_builder.h"
#include "playback/profile/hdr_support.h"
#include "playback/video/mpv_video_output.h"
#include "preference/preference_enum_types.h"
#include "playback_core/player_backend.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class UserPreferences;

// A subtitle track the engine found in the stream (closed captions among
// them), numbered from 1 in track-list order.
struct EmbeddedCaptionTrack {
    int number = 0;
    QString label;
    std::optional<QString> language;
    bool operator==(const EmbeddedCaptionTrack &) const = default;
};

// How an item ended.
enum class PlaybackEndReason { endOfFile, failed };

struct MpvBackendOptions {
    // Video and audio outputs: "libmpv" draws into the application's video
    // items; "null" plays headless.
    QByteArray videoOutput = "libmpv";
    QByteArray audioOutput;
    // With "libmpv": draw through the software render API instead of
    // OpenGL (headless frame checks).
    bool softwareVideo = false;
    // Further engine options, applied after the built-in ones.
    MpvCore::Options engine;
    // Each file stops before its decoders start, so that the tracks the
    // request names are chosen first. The stop is answered from the UI
    // thread, and a busy one holds the file back meanwhile: an engine whose requests
    // never name tracks goes without it.
    bool choosesTracks = true;
    // The folders of the media the app downloaded itself: the only local
    // files the engine opens (none when empty). Anything else must be an
    // http or https address.
    QStringList localMediaFolders;
    // More such folders, asked at each open (the download folder chosen now
    // and the earlier ones stored downloads still lie in).
    std::function<QStringList()> moreMediaFolders;
    // The HDR renegotiation's delay runs on it (the system clock when empty).
    std::shared_ptr<Clock> clock;
};

// The libmpv engine behind the playback manager. One MpvCore, made on first
// use (libmpv is loaded then, not at start-up); each open resets the per-file
// options (headers, user agent, start, external subtitles). The engine opens
// only http and https addresses and the app's own downloads (the stream, its
// subtitle files and whatever a playlist names); a request for anything else
// fails with the catalogue's text, and headers go only to the stream's origin. The server's
// stream "Index" maps to the engine's "ff-index" for tracks inside the file,
// and to the added subtitle file for external subtitles.
//
// Large by design: the facade of the engine, one entry point per property
// and command the player backend has.
class MpvPlayerBackend final : public PlayerBackend {
    Q_OBJECT
public:
    using Options = MpvBackendOptions;

    static constexpr double kMinSpeed = 0.25;
    static constexpr double kMaxSpeed = 3.0;
    // Live items give up before the tuner's own 35 s limit.
    static constexpr int kLiveNetworkTimeoutSeconds = 25;
    static constexpr int kNetworkTimeoutSeconds = 60;
    // How long a load waits for the video items' first draw.
    static constexpr int kVideoWaitMs = 5000;

    explicit MpvPlayerBackend(std::shared_ptr<UserPreferences> preferences, Options options = {},
                                   QObject *parent = nullptr);
    ~MpvPlayerBackend() override;

    QString name() const override { return QStringLiteral("mpv"); }
    void open(const MediaOpenRequest &request) override;
    void play() override;
    void pause() override;
    void seek(qint64 ms) override;
    void stop() override;
    void setSpeed(double speed) override;
    void setVolume(int volume) override;
    void setAudioTrack(int serverIndex) override;
    void setSubtitleTrack(int serverIndex) override;
    void setRepeatOne(bool repeat) override;
    void setAudioDelay(double seconds) override;
    void setSubtitleDelay(double seconds) override;
    void configureSubtitleStyle(quint32 backgroundArgb, int fontWeight, quint32 outlineArgb, quint32 textArgb,
                                double fontSize, double verticalOffset) override;
    void setSubtitleClearance(double share) override;

    bool isPlaying() const override;
    qint64 positionMs() const override { return m_positionMs; }
    qint64 durationMs() const override { return m_durationMs; }
    std::optional<int> activeSubtitleServerIndex() const override;
    std::optional<bool> canChangeSpeed() const override { return true; }
    std::optional<double> speed() const override { return m_speed; }
    bool confirmsSeeks() const override { return true; }
    bool soundOutputFailed() const override { return m_soundOutputFailed; }
    bool showsPicture() const override;
    // The profile of DeviceProfileBuilder with the viewer's bitrate,
    // resolution and pass-through settings.
    std::optional<nlohmann::json> deviceProfile() const override;
    DeviceProfileInputs profileInputs() const;

    void setZoomMode(pref::ZoomMode mode);
    pref::ZoomMode zoomMode() const { return m_zoomMode; }
    QList<EmbeddedCaptionTrack> embeddedCaptionTracks() const;
    // Number from 1; out of range is ignored.
    void setEmbeddedCaptionTrack(int number);
    // The audio codecs handed to the output undecoded.
    static QStringList passthroughCodecsFromSet(const QList<pref::PassthroughCodec> &codecs, bool downmixToStereo);
    // The audio output the device profile advertises: "audio-spdif" codecs and
    // "audio-channels" ("stereo" for the downmix, else the engine's default).
    struct AudioOutputOptions {
        QStringList spdifCodecs;
        QString channels = QStringLiteral("auto-safe");
    };
    AudioOutputOptions audioOutputOptions() const;
    // The engine's audio filter that applies a stream's loudness gain.
    static constexpr const char *kGainFilterLabel = "@normgain";
    static QString normalizationFilter(double gainDb);

    HdrOutputStatus hdrOutputStatus() const { return m_hdr->status(); }
    // None unless the output is HDR, which it never is here.
    std::optional<bool> isCurrentOutputHdr() const;
    bool isRenegotiating() const { return m_hdr->isRenegotiating(); }
    HdrOutput &hdrOutput() const { return *m_hdr; }
    // The player screen that shows the picture; the native HDR output would
    // be engaged for it when content and display ask for HDR.
    void ensureNativeHdrForPresenter(const QObject *screen) { m_hdr->ensureForPresenter(screen); }
    // Only for the screen recorded: the statistics page goes, a pending
    // renegotiation is dropped, the screen is forgotten.
    void releaseNativeHdrPresenter(const QObject *screen) { m_hdr->releasePresenter(screen); }
    // The display's HDR mode changed: the video output is switched off and on
    // again 1500 ms later.
    void refreshNativeHdrForDisplayState() { m_hdr->refreshForDisplayState(); }
    void toggleMpvStats();
    bool mpvStatsVisible() const { return m_statsVisible; }

    // The engine, started now when it does not exist yet (it starts on its
    // own thread: MpvCore::started tells when); null once libmpv is known
    // to be missing.
    MpvCore *core();
    bool hasEngine() const { return m_core != nullptr; }
    // The picture for the video items; none until the engine exists (or
    // when it plays headless).
    MpvVideoOutput *videoOutput() const { return m_video.get(); }
    // Seek commands sent to the engine since it was made (coalesced seeks
    // send fewer).
    int seekCommandsSent() const { return m_seekCommands; }

signals:
    void ended(tarvo::PlaybackEndReason reason, const QString &message);
    // A request the engine could not follow (an unknown track); playback goes on.
    void errorOccurred(const QString &message);
    void tracksChanged();
    void hdrOutputStatusChanged();
    void renegotiatingChanged();
    void mpvStatsVisibleChanged();

private:
    struct Track {
        int id = 0;
        QString type;
        std::optional<int> ffIndex;
        bool external = false;
        QString externalFilename;
        QString title;
        QString language;
        bool selected = false;
        bool albumArt = false;
    };

    struct ConfChoice {
        QString path;
        bool advanced = false;
    };
    std::optional<ConfChoice> confChoice() const;
    MpvCore::Options builtInOptions() const;
    // Starts the engine on its thread when it does not exist yet.
    void ensureCore();
    void onEngineStarted(bool ok);
    void continueOpen();
    void load(bool withVideo = true);
    void onVideoReady();
    // Turns the video track back on where the file started without it.
    void restoreVideo();
    void onPropertyChanged(const QString &name, const QVariant &value);
    void onPreloaded(const QVariantMap &values);
    void chooseRequestedTracks(const QVariant &trackList);
    void onFileLoaded(const QVariantMap &values);
    void onRestart(const QVariantMap &values);
    void onEndFile(MpvEndReason reason, const QString &error, qint64 entry);
    void endOfFile();
    // The picture's output is rebuilt: an end the engine told meanwhile counts now.
    void endVideoRestart();
    void endOfFileSoon();
    void sendSeek(qint64 ms);
    void applySubtitleStyle();
    // "sub-pos" from the offset, the controls' clearance and the picture's bars.
    void applySubtitlePosition();
    // Sets an engine property when the engine exists (values given before
    // are applied when it is made).
    void setEngineProperty(const char *name, const QVariant &value);
    void applyZoomMode();
    // Rebuilds the video chain of the open item (its track off and on).
    void restartVideoOutput();
    std::optional<int> engineTrackFor(const QString &type, int serverIndex) const;
    bool selectTrack(const QString &type, int serverIndex);
    // Sets a track property of the running file (on the engine's thread); a
    // change is followed by a seek to the position (see afterTrackSwitch).
    void switchTrack(const QString &property, const QVariant &track, bool showSubtitles = false);
    // On the engine's thread: sets the track; answers where the re-seek goes
    // (ms, -1 for the backend's position) when the track changed, else none.
    static QVariant switchEngineTrack(MpvCore::Engine &engine, const QString &property, const QVariant &track);
    void afterTrackSwitch(const QVariant &landing);
    QString loadFailure(const QString &engineError) const;
    // An address the engine may open: http or https, or a file inside the
    // download folders (as a local path for the engine); none otherwise.
    std::optional<QString> openableTarget(const QString &address) const;

    std::shared_ptr<UserPreferences> m_preferences;
    Options m_options;
    std::unique_ptr<MpvCore> m_core;
    // Declared after the core: freed before it.
    std::unique_ptr<MpvVideoOutput> m_video;
    bool m_waitingForVideo = false;
    std::shared_ptr<void> m_videoWait; // the end of the wait for the first frame
    FlowGeneration m_opens; // an open's answers from the engine count while it is the latest

    std::shared_ptr<Clock> m_clock;

    MediaOpenRequest m_request;  // as opened: the subtitle files the engine may open
    QString m_target;            // what the engine is given to open
    QStringList m_subtitleTargets;
    qint64 m_entry = 0;         // the engine's playlist entry of the open item
    qint64 m_engineEntry = 0;   // the entry the engine last started
    bool m_loading = false;
    bool m_soundOutputFailed = false;
    bool m_followsPlaylist = false; // the open item was a playlist: its next started entry is the item
    bool m_tracksChosen = false; // the open's audio and subtitle tracks were set
    bool m_ready = false;
    bool m_paused = true;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;
    qint64 m_bufferedMs = 0;
    bool m_seeking = false;
    bool m_eofReached = false;
    // The picture's output is being rebuilt (its track off and on again): a
    // file without sound reports its end meanwhile, which is not one.
    bool m_videoRestarting = false;
    std::optional<qint64> m_pendingSeek;
    int m_seekCommands = 0;
    quint64 m_seekCommand = 0; // the engine command of the running seek
    QList<Track> m_tracks;
    std::optional<int> m_subtitleEngineId;
    QString m_lastEngineError;

    double m_speed = 1.0;
    int m_volume = 100;
    double m_audioDelay = 0;
    double m_subtitleDelay = 0;
    bool m_repeatOne = false;
    pref::ZoomMode m_zoomMode = pref::ZoomMode::fit;
    std::optional<SubtitleLook> m_subtitleStyle;
    // Where the subtitles sit: the share of the view the controls cover, the
    // shown picture's bars above and below it and the view's height, as the
    // engine reports them (engine pixels), and whether the text is sized to
    // the shown picture instead of the view.
    struct SubtitlePlacement {
        double clearance = 0;
        double pictureTop = 0, pictureBottom = 0, viewHeight = 0;
        bool followsPicture = false;
    };
    SubtitlePlacement m_subtitlePlacement;
    std::unique_ptr<HdrOutput> m_hdr;
    bool m_statsVisible = false;
};

// Subtitle look in the engine's terms: ARGB as "#AARRGGBB"; the size (relative
// to 24) scales the engine's 55-point default font: round(55 × size / 24); the
// offset (a fraction of the height above the bottom) becomes "sub-pos", the
// percentage from the top: round(100 − 100 × offset), kept within 0 to 100.
QString mpvColor(quint32 argb);
int mpvSubtitleFontSize(double size);
int mpvSubtitlePosition(double offset);
// The subtitles' offset above the bottom of the shown picture (a share of its
// height) that keeps `offset` above it and, when the bottom `clearance` share
// of the view is covered, `offset` above that; the picture's margins in the
// view (its black bars) are shares of the view's height.
double subtitleOffsetAbove(double offset, double clearance, double topMargin, double bottomMargin);
// Whether the subtitles' size follows the shown picture rather than the view:
// when the picture (between its bars, shares of the view's height) fills less
// than half of the view's height, text sized to the view would cover it.
bool subtitlesFollowPicture(double topMargin, double bottomMargin);

} // namespace tarvo
