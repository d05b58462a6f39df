#include "playback/backend/mpv_player_backend.h"

#include "playback/backend/engine_filters.h"

#include "playback/engine/mpv_api.h"
#include "playback/engine/mpv_conf.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "async_support/detached_task.h"
#include <async_support/clock.h>
#include <server_core/server_transport.h>

#include <QLoggingCategory>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tarvo {


Q_LOGGING_CATEGORY(lcMpvBackend, "tarvotv.playback.mpv")

namespace {

std::optional<int> intValue(const QVariant &value)
{
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!value.isValid() || !ok)
        return std::nullopt;
    return int(n);
}

// A track property ("vid", "aid", "sid") that selects none: the engine reads
// "no" back as the flag false.
bool trackOff(const QVariant &value)
{
    if (!value.isValid())
        return true;
    if (value.typeId() == QMetaType::Bool)
        return !value.toBool();
    return value.toString() == QLatin1String("no");
}

// A header the engine may send: no line breaks (they would start a header of
// their own), a name without a colon.
bool safeHeader(const QString &name, const QString &value)
{
    auto breaks = [](const QString &s) { return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')); };
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char(':')) && !breaks(name) && !breaks(value);
}

// The network protocols the engine's demuxers and streams may use: http and
// https (with what https runs over, and the decryption of encrypted segments).
const QLatin1String kNetworkProtocols("http,https,tcp,tls,crypto");

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// Where a seek after a track switch goes, in ms: the engine's position, or
// -1 when it has none (the backend's own is used then).
QVariant landingPosition(MpvCore::Engine &engine)
{
    const QVariant at = engine.property(QStringLiteral("time-pos"));
    return at.isValid() ? at.toDouble() * 1000.0 : -1.0;
}

} // namespace

QString mpvColor(quint32 argb)
{
    return QLatin1Char('#') + QString::number(argb, 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

int mpvSubtitleFontSize(double size)
{
    if (!(size > 0))
        size = 24;
    return int(std::lround(55.0 * size / 24.0));
}

int mpvSubtitlePosition(double offset)
{
    if (!std::isfinite(offset))
        offset = 0;
    return std::clamp(int(std::lround(100.0 - 100.0 * offset)), 0, 100);
}

bool subtitlesFollowPicture(double topMargin, double bottomMargin)
{
    const double picture = 1.0 - topMargin - bottomMargin;
    return std::isfinite(picture) && picture > 0 && picture < 0.5;
}

double subtitleOffsetAbove(double offset, double clearance, double topMargin, double bottomMargin)
{
    const double picture = 1.0 - topMargin - bottomMargin;
    const double covered = clearance - bottomMargin; // of the picture, as a share of the view
    if (!std::isfinite(picture) || !std::isfinite(covered) || picture <= 0 || covered <= 0)
        return offset;
    return std::clamp(covered / picture + offset, 0.0, 1.0);
}

MpvPlayerBackend::MpvPlayerBackend(std::shared_ptr<UserPreferences> preferences, Options options,
                                             QObject *parent)
    : m_preferences(std::move(preferences)), m_options(std::move(options)),
      m_clock(m_options.clock ? m_options.clock : Clock::system())
{
    setParent(parent);
    HdrOutput::Hooks hooks;
    hooks.restartVideo = [this] { restartVideoOutput(); };
    hooks.hideStats = [this] {
        if (m_statsVisible)
            toggleMpvStats();
    };
    m_hdr = std::make_unique<HdrOutput>(m_options.clock, std::move(hooks));
    connect(m_hdr.get(), &HdrOutput::statusChanged, this, &MpvPlayerBackend::hdrOutputStatusChanged);
    connect(m_hdr.get(), &HdrOutput::renegotiatingChanged, this, &MpvPlayerBackend::renegotiatingChanged);
    if (m_preferences) {
        // The native HDR output follows its setting at once: the engine tells
        // the display the picture's colours where its output can.
        const auto followHdrSetting = [this] {
            const bool on = m_preferences->get(UserPreferences::nativeHdrOutput);
            m_hdr->setOutputEnabled(on);
            setEngineProperty("target-colorspace-hint", on);
        };
        followHdrSetting();
        m_preferences->watch(this, followHdrSetting, UserPreferences::nativeHdrOutput);
    }
}

MpvPlayerBackend::~MpvPlayerBackend() = default;

MpvCore *MpvPlayerBackend::core()
{
    ensureCore();
    return m_core->isValid() ? m_core.get() : nullptr;
}

std::optional<MpvPlayerBackend::ConfChoice> MpvPlayerBackend::confChoice() const
{
    // The user's mpv.conf, read only while its switch is on.
    if (!m_preferences || !m_preferences->get(UserPreferences::customMpvConfEnabled))
        return std::nullopt;
    const QString path = m_preferences->get(UserPreferences::customMpvConfPath).trimmed();
    if (path.isEmpty())
        return std::nullopt;
    return ConfChoice{path, m_preferences->get(UserPreferences::customMpvConfUnsafeAdvanced)};
}

MpvCore::Options MpvPlayerBackend::builtInOptions() const
{
    MpvCore::Options options{
        {"config", "no"},
        {"terminal", "no"},
        {"idle", "yes"},
        // The last frame stays at the end (next-up shows over it); the end is
        // told by "eof-reached".
        {"keep-open", "yes"},
        // ... without pausing the engine: the next file starts as asked.
        {"keep-open-pause", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osc", "no"},
        {"ytdl", "no"},
        {"load-scripts", "no"},
        // A playlist from a server names only what any other address may
        // name: no special protocols, no devices, no local files.
        {"load-unsafe-playlists", "no"},
        {"stream-lavf-o", QByteArray("protocol_whitelist=[") + QByteArray(kNetworkProtocols.data()) + "]"},
        {"demuxer-lavf-o", QByteArray("protocol_whitelist=[") + QByteArray(kNetworkProtocols.data()) + "]"},
        {"sub-create-cc-track", "yes"},
        {"audio-pitch-correction", "yes"},
        // A song's cover picture inside its file is no video to show: the
        // screens show the server's artwork (with it, a song started where
        // no video is drawn failed to open the video output).
        {"audio-display", "no"},
        {"hwdec", m_options.videoOutput == "null" ? "no" : "auto-safe"},
    };
    if (!m_options.videoOutput.isEmpty())
        options.append({"vo", m_options.videoOutput});
    if (!m_options.audioOutput.isEmpty())
        options.append({"ao", m_options.audioOutput});
    return options;
}

void MpvPlayerBackend::ensureCore()
{
    if (m_core)
        return;
    // libmpv is loaded and mpv.conf read on the engine's thread, which
    // then makes the engine; calls made meanwhile wait there behind it.
    MpvCore::Options builtIn = builtInOptions();
    MpvCore::Options extra = m_options.engine;
    const std::optional<ConfChoice> conf = confChoice();
    auto prepare = [builtIn, extra, conf] {
        MpvCore::Setup setup;
        setup.library = MpvApi::load();
        setup.options = builtIn;
        if (conf) {
            const MpvConfFile file = MpvConfFile::read(conf->path, conf->advanced);
            for (const QString &line : file.skipped)
                qCWarning(lcMpvBackend).noquote() << "mpv.conf" << line;
            setup.options.append(file.options);
        }
        setup.options.append(extra);
        return setup;
    };
    m_core = std::make_unique<MpvCore>(std::move(prepare));
    MpvCore *core = m_core.get();
    connect(core, &MpvCore::started, this, &MpvPlayerBackend::onEngineStarted);
    connect(core, &MpvCore::propertyChanged, this, &MpvPlayerBackend::onPropertyChanged);
    connect(core, &MpvCore::startFile, this, [this](qint64 entry) {
        m_engineEntry = entry;
        // The open item was a playlist: its first entry the engine starts
        // takes its place.
        if (std::exchange(m_followsPlaylist, false) && m_loading)
            m_entry = entry;
    });
    connect(core, &MpvCore::fileLoaded, this, &MpvPlayerBackend::onFileLoaded);
    connect(core, &MpvCore::hookReached, this, [this](const QString &name, const QVariantMap &values) {
        if (name == QLatin1String("on_preloaded"))
            onPreloaded(values);
    });
    const QStringList trackList{QStringLiteral("track-list")};
    core->setEventProperties(MpvEvent::hook, trackList);
    core->setEventProperties(MpvEvent::fileLoaded, trackList);
    core->setEventProperties(MpvEvent::playbackRestart,
                             {QStringLiteral("time-pos"), QStringLiteral("duration"), QStringLiteral("pause"),
                              QStringLiteral("eof-reached")});
    if (m_options.choosesTracks)
        core->addHook(QStringLiteral("on_preloaded"));
    connect(core, &MpvCore::playbackRestart, this, &MpvPlayerBackend::onRestart);
    connect(core, &MpvCore::endFile, this, &MpvPlayerBackend::onEndFile);
    connect(core, &MpvCore::commandFinished, this, [this](quint64 id, const QString &error) {
        // A seek the engine refused ends like one that finished, with its error.
        if (!error.isEmpty() && m_seeking && id == m_seekCommand) {
            m_seeking = false;
            if (!m_pendingSeek)
                endVideoRestart();
            if (m_pendingSeek)
                sendSeek(*std::exchange(m_pendingSeek, std::nullopt));
            else
                emit seekFinished(QStringLiteral("the engine refused the seek: ") + error);
        }
    });
    connect(core, &MpvCore::logLine, this, [this](const QString &level, const QString &text) {
        if (m_loading && (level == QLatin1String("error") || level == QLatin1String("fatal")))
            m_lastEngineError = text;
    });
    for (const char *name : {"time-pos", "duration", "pause", "paused-for-cache", "eof-reached", "track-list", "sid",
                             "video-params/gamma", "demuxer-cache-time", "osd-dimensions/mt", "osd-dimensions/mb",
                             "osd-dimensions/h"})
        core->observe(QString::fromLatin1(name));
    // The output the engine draws with: the further options may name
    // another one (a headless engine draws with "null" and never waits for,
    // nor goes without, a picture of the application's).
    QByteArray output = m_options.videoOutput;
    for (const auto &[name, value] : std::as_const(m_options.engine))
        if (name == "vo")
            output = value;
    if (output == "libmpv") {
        m_video = std::make_unique<MpvVideoOutput>(core, m_options.softwareVideo ? MpvVideoOutput::Api::software
                                                                                 : MpvVideoOutput::Api::openGl);
        connect(m_video.get(), &MpvVideoOutput::ready, this, &MpvPlayerBackend::onVideoReady);
        connect(m_video.get(), &MpvVideoOutput::released, this, &PlayerBackend::pictureChanged);
        connect(m_video.get(), &MpvVideoOutput::itemDetached, this, [this] {
            // The last item that was about to draw went away: the load waits
            // for nothing any more (and starts without video, as there is no
            // render context).
            if (m_waitingForVideo && m_video->itemCount() == 0) {
                m_waitingForVideo = false;
                m_videoWait.reset();
                if (m_loading)
                    load(m_video->isReady());
            }
        });
    }
    auto *barCrop = new BlackBarCrop(core, m_clock, core);
    connect(barCrop, &BlackBarCrop::croppedChanged, this, &MpvPlayerBackend::applyZoomMode);
    core->setProperty(QStringLiteral("volume"), m_volume);
    core->setProperty(QStringLiteral("speed"), m_speed);
    core->setProperty(QStringLiteral("audio-delay"), m_audioDelay);
    core->setProperty(QStringLiteral("sub-delay"), m_subtitleDelay);
    applySubtitleStyle();
    applyZoomMode();
}

void MpvPlayerBackend::onEngineStarted(bool ok)
{
    if (!ok)
        qCWarning(lcMpvBackend).noquote() << m_core->errorString();
    // The open that waited for the engine goes on, unless stopped meanwhile.
    if (m_loading)
        continueOpen();
}

std::optional<QString> MpvPlayerBackend::openableTarget(const QString &address) const
{
    const QUrl url(address);
    if (isWebAddress(url))
        return address;
    // A local file: by file URL or absolute path, inside a download folder
    // once links and dots are resolved.
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (QDir::isAbsolutePath(address) && url.scheme().isEmpty())
        path = address;
    if (path.isEmpty())
        return std::nullopt;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    QStringList folders = m_options.localMediaFolders;
    if (m_options.moreMediaFolders)
        folders += m_options.moreMediaFolders();
    for (const QString &folder : folders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (!root.isEmpty() && canonical.startsWith(root + QLatin1Char('/')))
            return canonical;
    }
    return std::nullopt;
}

void MpvPlayerBackend::open(const MediaOpenRequest &request)
{
    const bool wasSeeking = m_seeking || m_pendingSeek;
    m_request = request;
    m_entry = 0;
    m_loading = true;
    m_soundOutputFailed = false;
    m_ready = false;
    m_seeking = false;
    m_pendingSeek.reset();
    m_positionMs = request.startMs;
    m_durationMs = 0;
    m_lastEngineError.clear();
    m_eofReached = false;
    m_videoRestarting = false;
    m_subtitleEngineId.reset();
    m_tracksChosen = false;
    m_followsPlaylist = false;
    m_opens.cancel();
    if (wasSeeking)
        emit seekFinished(QStringLiteral("another item was opened"));
    const std::optional<QString> target = openableTarget(request.url);
    if (!target) {
        qCWarning(lcMpvBackend).noquote() << "refused to open a source that is neither http, https nor a download:"
                                          << QUrl(request.url).scheme();
        m_loading = false;
        if (m_core && m_core->isValid())
            m_core->command({QStringLiteral("stop")});
        emit failed(currentAppLocalizations().mediaSourceRefused());
        return;
    }
    m_target = *target;
    const bool localStream = !isWebAddress(QUrl(request.url));
    if (localStream)
        m_request.headers.clear(); // nothing to send them to
    // Subtitle files the engine may open, and only those on the stream's
    // origin when the request carries credentials: the engine sends the
    // stream's headers with every address of the item.
    m_request.externalSubtitles.clear();
    m_subtitleTargets.clear();
    for (const ExternalSubtitle &subtitle : request.externalSubtitles) {
        const std::optional<QString> file = openableTarget(subtitle.url);
        const bool foreign = file && !localStream && isWebAddress(QUrl(subtitle.url))
                             && !isSameOrigin(QUrl(subtitle.url), QUrl(request.url)) && !m_request.headers.isEmpty();
        if (!file || foreign) {
            qCWarning(lcMpvBackend).noquote() << "subtitle file left out:"
                                              << (file ? "on another origin than the stream" : "not http, https nor a download");
            continue;
        }
        m_request.externalSubtitles.append(subtitle);
        m_subtitleTargets.append(*file);
    }
    ensureCore();
    // The first open waits for the engine to start on its thread.
    if (m_core->isStarted() || !m_core->isValid())
        continueOpen();
}

void MpvPlayerBackend::continueOpen()
{
    if (!m_core->isValid()) {
        m_loading = false;
        emit failed(m_core->errorString());
        return;
    }
    // A file loaded before the render context exists plays without video:
    // while an item is about to draw, the load waits for its first frame.
    m_waitingForVideo = m_video && m_video->itemCount() > 0 && !m_video->isReady();
    if (!m_waitingForVideo) {
        m_videoWait.reset();
        // No item about to draw and no render context (the player's page
        // shows its item a moment after the open, or no page draws at all):
        // the file starts with its video track off, as the engine would end
        // it on a video output it cannot start, and gets it back once an item
        // draws.
        load(!m_video || m_video->isReady());
        return;
    }
    // The items' first draw makes the render context: ask for it, as nothing
    // else may make them draw (no frame comes before it). A window that still
    // does not draw holds the item back only for a while; it then starts
    // with its video track off (the engine would end the file on a video
    // output it cannot start) and gets it back once the context exists.
    m_video->requestFrame();
    m_videoWait = m_clock->singleShot(std::chrono::milliseconds(kVideoWaitMs), [this] {
        m_videoWait.reset();
        if (!std::exchange(m_waitingForVideo, false) || !m_loading)
            return;
        qCWarning(lcMpvBackend) << "the video output did not start in time: the item starts without video";
        load(false);
    });
}

bool MpvPlayerBackend::showsPicture() const
{
    // The software API draws on request, for headless checks.
    if (!m_video || m_video->api() == MpvVideoOutput::Api::software || !m_ready)
        return true;
    bool hasPicture = false;
    bool pictureOn = false;
    for (const Track &t : m_tracks) {
        if (t.type != QLatin1String("video") || t.albumArt)
            continue;
        hasPicture = true;
        pictureOn = pictureOn || t.selected;
    }
    return !hasPicture || (pictureOn && m_video->isReady());
}

void MpvPlayerBackend::onVideoReady()
{
    emit pictureChanged();
    m_videoWait.reset();
    if (std::exchange(m_waitingForVideo, false) && m_loading) {
        load();
        return;
    }
    // A file that started without a render context gets its video back (one
    // whose load the engine has not answered yet gets it with the answer).
    if (m_entry == 0)
        return;
    restoreVideo();
}

void MpvPlayerBackend::restoreVideo()
{
    m_core->call([](MpvCore::Engine &engine) -> QVariant {
        if (!trackOff(engine.property(QStringLiteral("vid"))))
            return {};
        return switchEngineTrack(engine, QStringLiteral("vid"), QStringLiteral("auto"));
    }, this, [this](const QVariant &landing) { afterTrackSwitch(landing); });
}

void MpvPlayerBackend::load(bool withVideo)
{
    const MediaOpenRequest &request = m_request;

    QStringList fields;
    QString userAgent = m_core->defaultUserAgent();
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        if (!safeHeader(it.key(), it.value())) {
            qCWarning(lcMpvBackend) << "header left out of the stream request:" << it.key();
            continue;
        }
        if (it.key().compare(QLatin1String("User-Agent"), Qt::CaseInsensitive) == 0)
            userAgent = it.value();
        else
            fields << it.key().trimmed() + QStringLiteral(": ") + it.value().trimmed();
    }
    const QStringList subtitleFiles = m_subtitleTargets;
    // File access for the demuxers only while a download plays.
    const bool localStream = !isWebAddress(QUrl(request.url));
    const QString protocols = QStringLiteral("protocol_whitelist=[%1%2]")
                                  .arg(kNetworkProtocols, localStream ? QStringLiteral(",file") : QString());
    // A request with the server's credentials follows no redirect: the
    // stream library would send them to wherever it points, another origin
    // too. Such a stream fails to open instead.
    const QString streamOptions = QStringLiteral("protocol_whitelist=[%1]%2")
                                      .arg(kNetworkProtocols, fields.isEmpty() ? QString() : QStringLiteral(",max_redirects=0"));
    // The per-file options and the load go to the engine's thread as one
    // job: nothing else runs between them there.
    QList<std::pair<QString, QVariant>> properties{
        {QStringLiteral("http-header-fields"), fields},
        {QStringLiteral("user-agent"), userAgent},
        {QStringLiteral("start"), request.startMs > 0
                                      ? QStringLiteral("+%1").arg(double(request.startMs) / 1000.0, 0, 'f', 3)
                                      : QStringLiteral("none")},
        {QStringLiteral("sub-files"), subtitleFiles},
        {QStringLiteral("vid"), withVideo ? QStringLiteral("auto") : QStringLiteral("no")},
        {QStringLiteral("aid"), QStringLiteral("auto")},
        {QStringLiteral("sid"), QStringLiteral("no")},
        {QStringLiteral("pause"), !request.autoPlay},
        {QStringLiteral("network-timeout"), request.isLive ? kLiveNetworkTimeoutSeconds : kNetworkTimeoutSeconds},
        {QStringLiteral("loop-file"), m_repeatOne ? QStringLiteral("inf") : QStringLiteral("no")},
        {QStringLiteral("demuxer-lavf-o"), protocols},
        {QStringLiteral("stream-lavf-o"), streamOptions},
    };
    // What the device profile told the server: the codecs passed through
    // undecoded, and the stereo downmix.
    const AudioOutputOptions audio = audioOutputOptions();
    properties.append({QStringLiteral("audio-spdif"), audio.spdifCodecs.join(QLatin1Char(','))});
    properties.append({QStringLiteral("audio-channels"), audio.channels});
    // The picture's colours told to the display (native HDR output).
    properties.append({QStringLiteral("target-colorspace-hint"), m_hdr->outputEnabled()});
    // The loudness gain the server measured for the stream, then night
    // mode's compressor, each a filter of its own.
    QStringList audioFilters;
    if (request.normalizationGainDb && std::isfinite(*request.normalizationGainDb))
        audioFilters << normalizationFilter(*request.normalizationGainDb);
    if (m_preferences && m_preferences->get(UserPreferences::audioNightMode))
        audioFilters << engine_filters::nightMode();
    // The bar detector waits in the video chain of a file that starts without
    // its picture too, for when it comes.
    const bool cropBars = m_preferences && m_preferences->get(UserPreferences::cropBlackBars);
    const QString target = m_target;
    const FlowTicket open = m_opens.join(this);
    m_core->call([properties, target, audioFilters, cropBars](MpvCore::Engine &engine) -> QVariant {
        for (const auto &[name, value] : properties) {
            const QString refused = engine.setProperty(name, value);
            if (!refused.isEmpty())
                qCWarning(lcMpvBackend).noquote() << "engine property" << name << "refused:" << refused;
        }
        engine_filters::removeLabelled(engine, QStringLiteral("af"), {kGainFilterLabel, engine_filters::kNightModeLabel});
        for (const QString &filter : audioFilters)
            engine.command({QStringLiteral("af"), QStringLiteral("add"), filter});
        BlackBarCrop::prepareFile(engine, cropBars);
        QVariant answer;
        const QString error = engine.command({QStringLiteral("loadfile"), target, QStringLiteral("replace")}, &answer);
        if (!error.isEmpty())
            return QVariantMap{{QStringLiteral("error"), error}};
        return answer;
    }, this, [this, open, withVideo](const QVariant &result) {
        if (!open || !m_loading)
            return; // stopped, or another item opened meanwhile
        const QVariantMap answer = result.toMap();
        if (answer.contains(QStringLiteral("error"))) {
            m_loading = false;
            emit failed(QStringLiteral("the player could not open the stream: ")
                        + answer.value(QStringLiteral("error")).toString());
            return;
        }
        m_entry = answer.value(QStringLiteral("playlist_entry_id")).toLongLong();
        // Started without video, and the render context came meanwhile.
        if (!withVideo && m_video && m_video->isReady())
            restoreVideo();
    });
}

MpvPlayerBackend::AudioOutputOptions MpvPlayerBackend::audioOutputOptions() const
{
    AudioOutputOptions out;
    if (!m_preferences)
        return out;
    const bool stereo = m_preferences->get(UserPreferences::downmixToStereo);
    out.spdifCodecs = passthroughCodecsFromSet(m_preferences->derived().resolvedPassthroughCodecs(), stereo);
    if (stereo)
        out.channels = QStringLiteral("stereo");
    return out;
}

QString MpvPlayerBackend::normalizationFilter(double gainDb)
{
    return QString::fromLatin1(kGainFilterLabel) + QStringLiteral(":lavfi=[volume=%1dB]").arg(gainDb, 0, 'f', 2);
}

void MpvPlayerBackend::onPreloaded(const QVariantMap &values)
{
    if (!m_loading || m_engineEntry != m_entry || m_entry == 0)
        return;
    chooseRequestedTracks(values.value(QStringLiteral("track-list")));
}

void MpvPlayerBackend::chooseRequestedTracks(const QVariant &trackList)
{
    // Chosen before the engine picks its own and starts the decoders: a
    // switch once the file runs would restart the demuxer with a refresh
    // seek, which the engine can get stuck in while the file starts.
    m_tracksChosen = true;
    onPropertyChanged(QStringLiteral("track-list"), trackList);
    if (m_request.audioStreamIndex && !m_request.transcoded) {
        if (const auto id = engineTrackFor(QStringLiteral("audio"), *m_request.audioStreamIndex))
            m_core->setProperty(QStringLiteral("aid"), *id);
    }
    if (m_request.subtitleStreamIndex && *m_request.subtitleStreamIndex >= 0) {
        if (const auto id = engineTrackFor(QStringLiteral("sub"), *m_request.subtitleStreamIndex))
            m_core->setProperty(QStringLiteral("sid"), *id);
    }
}

void MpvPlayerBackend::onFileLoaded(const QVariantMap &values)
{
    if (!m_loading || m_engineEntry != m_entry)
        return;
    const QVariant trackList = values.value(QStringLiteral("track-list"));
    if (!m_tracksChosen) { // the hook did not come for this file: switch now
        chooseRequestedTracks(trackList);
        return;
    }
    onPropertyChanged(QStringLiteral("track-list"), trackList);
}

void MpvPlayerBackend::onRestart(const QVariantMap &values)
{
    if (m_engineEntry != m_entry || m_entry == 0)
        return;
    if (m_loading) {
        m_loading = false;
        m_ready = true;
        // Lines of the start say nothing of what may go wrong later.
        m_lastEngineError.clear();
        m_positionMs = qRound64(values.value(QStringLiteral("time-pos")).toDouble() * 1000.0);
        m_durationMs = qRound64(values.value(QStringLiteral("duration")).toDouble() * 1000.0);
        m_paused = values.value(QStringLiteral("pause")).toBool();
        // This file's own flag from here on: the last file's end may still be
        // the last value the engine told, and a flag that went off and on
        // again at once (a file opened where it ends) would never be reported.
        m_eofReached = values.value(QStringLiteral("eof-reached")).toBool();
        m_core->reobserve(QStringLiteral("eof-reached"));
        emit durationChanged(m_durationMs);
        emit positionChanged(m_positionMs);
        emit loaded();
        emit pictureChanged();
        if (!m_paused)
            emit playingChanged(true);
        // A file that ran out while it started (opened where a cut stream
        // ends) ends once it is up.
        if (m_eofReached)
            endOfFileSoon();
        if (m_pendingSeek)
            sendSeek(*std::exchange(m_pendingSeek, std::nullopt));
        return;
    }
    if (m_videoRestarting && !m_pendingSeek) {
        // Running again after the output was rebuilt: an end told meanwhile
        // counts only if the engine still says so now.
        m_eofReached = values.value(QStringLiteral("eof-reached")).toBool();
        endVideoRestart();
    }
    if (m_seeking) {
        m_seeking = false;
        if (m_pendingSeek) {
            sendSeek(*std::exchange(m_pendingSeek, std::nullopt));
            return;
        }
        // Landed: where the engine really is (near the target, on a keyframe or clamped).
        const QVariant at = values.value(QStringLiteral("time-pos"));
        if (at.isValid())
            onPropertyChanged(QStringLiteral("time-pos"), at);
        emit seekFinished({});
    }
}

void MpvPlayerBackend::onEndFile(MpvEndReason reason, const QString &error, qint64 entry)
{
    if (entry != m_entry || m_entry == 0)
        return;
    if (reason == MpvEndReason::redirect && m_loading) {
        m_followsPlaylist = true;
        return;
    }
    if (reason == MpvEndReason::stop || reason == MpvEndReason::quit || reason == MpvEndReason::redirect)
        return;
    m_soundOutputFailed = reason == MpvEndReason::soundOutputFailed;
    const bool wasLoading = std::exchange(m_loading, false);
    const bool wasPlaying = isPlaying();
    const bool wasSeeking = m_seeking || m_pendingSeek;
    m_ready = false;
    m_seeking = false;
    m_pendingSeek.reset();
    m_entry = 0;
    if (wasPlaying)
        emit playingChanged(false);
    if (wasSeeking)
        emit seekFinished(QStringLiteral("the item ended while seeking"));
    if (reason == MpvEndReason::eof && !wasLoading) {
        // Where it really ended: the manager tells a cut stream from the end.
        emit completed();
        emit ended(PlaybackEndReason::endOfFile, {});
        return;
    }
    const QString message = loadFailure(reason == MpvEndReason::eof ? QStringLiteral("no playable media") : error);
    qCWarning(lcMpvBackend).noquote() << "playback failed:" << message;
    emit failed(message);
    emit ended(PlaybackEndReason::failed, message);
}

void MpvPlayerBackend::endVideoRestart()
{
    if (std::exchange(m_videoRestarting, false) && m_ready && m_eofReached)
        endOfFileSoon();
}

void MpvPlayerBackend::endOfFileSoon()
{
    // After what the item's start does on loaded(): a file may run out just
    // as it came up.
    QMetaObject::invokeMethod(this, [this, entry = m_entry] {
        if (m_ready && m_entry == entry && m_eofReached)
            endOfFile();
    }, Qt::QueuedConnection);
}

void MpvPlayerBackend::endOfFile()
{
    const bool wasPlaying = isPlaying();
    m_ready = false;
    m_seeking = false;
    m_pendingSeek.reset();
    if (wasPlaying)
        emit playingChanged(false);
    emit completed();
    emit ended(PlaybackEndReason::endOfFile, {});
}

QString MpvPlayerBackend::loadFailure(const QString &engineError) const
{
    QString message = engineError.isEmpty() ? QStringLiteral("playback failed") : engineError;
    if (!m_lastEngineError.isEmpty())
        message += QStringLiteral(" (") + m_lastEngineError + QLatin1Char(')');
    return message;
}

void MpvPlayerBackend::onPropertyChanged(const QString &name, const QVariant &value)
{
    if (name == QLatin1String("time-pos")) {
        // While a seek runs the position is its target: a report of the
        // position before it (or of an earlier seek of a chain) is stale.
        if (!value.isValid() || !m_ready || m_seeking)
            return;
        const qint64 ms = qRound64(value.toDouble() * 1000.0);
        if (ms != m_positionMs) {
            m_positionMs = ms;
            emit positionChanged(ms);
        }
    } else if (name == QLatin1String("duration")) {
        const qint64 ms = value.isValid() ? qRound64(value.toDouble() * 1000.0) : 0;
        if (ms != m_durationMs && m_ready) {
            m_durationMs = ms;
            emit durationChanged(ms);
        }
    } else if (name == QLatin1String("pause")) {
        const bool wasPlaying = isPlaying();
        m_paused = value.toBool();
        if (wasPlaying != isPlaying())
            emit playingChanged(isPlaying());
    } else if (name == QLatin1String("eof-reached")) {
        // The file ran out (kept open on its last frame): at the position it
        // reached, which the manager compares with the item's runtime.
        m_eofReached = value.toBool();
        if (m_eofReached && m_ready && !m_loading && m_entry != 0 && !m_videoRestarting)
            endOfFileSoon();
    } else if (name == QLatin1String("paused-for-cache")) {
        if (m_ready)
            emit bufferingChanged(value.toBool());
    } else if (name == QLatin1String("track-list")) {
        QList<Track> tracks;
        for (const QVariant &entry : value.toList()) {
            const QVariantMap map = entry.toMap();
            Track track;
            track.id = map.value(QStringLiteral("id")).toInt();
            track.type = map.value(QStringLiteral("type")).toString();
            track.ffIndex = intValue(map.value(QStringLiteral("ff-index")));
            track.external = map.value(QStringLiteral("external")).toBool();
            track.externalFilename = map.value(QStringLiteral("external-filename")).toString();
            track.title = map.value(QStringLiteral("title")).toString();
            track.language = map.value(QStringLiteral("lang")).toString();
            track.selected = map.value(QStringLiteral("selected")).toBool();
            track.albumArt = map.value(QStringLiteral("albumart")).toBool();
            tracks << track;
        }
        const bool changed = tracks.size() != m_tracks.size()
                             || !std::equal(tracks.cbegin(), tracks.cend(), m_tracks.cbegin(), [](const Track &a, const Track &b) {
                                    return a.id == b.id && a.type == b.type && a.title == b.title
                                           && a.externalFilename == b.externalFilename;
                                });
        m_tracks = tracks;
        if (changed)
            emit tracksChanged();
        emit pictureChanged();
    } else if (name == QLatin1String("sid")) {
        m_subtitleEngineId = intValue(value);
    } else if (name == QLatin1String("demuxer-cache-time")) {
        const double seconds = value.toDouble();
        const qint64 ms = value.isValid() && std::isfinite(seconds) && seconds > 0 ? qRound64(seconds * 1000.0) : 0;
        if (ms != m_bufferedMs) {
            m_bufferedMs = ms;
            emit bufferedPositionChanged(ms);
        }
    } else if (name == QLatin1String("video-params/gamma")) {
        m_hdr->setContentTransfer(value.toString());
    } else if (name.startsWith(QLatin1String("osd-dimensions/"))) {
        const double pixels = value.toDouble();
        double &target = name.endsWith(QLatin1String("/mt"))   ? m_subtitlePlacement.pictureTop
                         : name.endsWith(QLatin1String("/mb")) ? m_subtitlePlacement.pictureBottom
                                                               : m_subtitlePlacement.viewHeight;
        const double next = value.isValid() && std::isfinite(pixels) ? pixels : 0;
        if (next != target) {
            target = next;
            applySubtitlePosition();
        }
    }
}

bool MpvPlayerBackend::isPlaying() const { return m_ready && !m_paused; }

void MpvPlayerBackend::play()
{
    setEngineProperty("pause", false);
}

void MpvPlayerBackend::pause()
{
    setEngineProperty("pause", true);
}

void MpvPlayerBackend::seek(qint64 ms)
{
    if (!m_core || (!m_ready && !m_loading)) {
        emit seekFinished(QStringLiteral("nothing is open to seek in"));
        return;
    }
    ms = std::max<qint64>(0, ms);
    // Only the latest target counts while a seek runs (or before the item is up).
    if (m_seeking || m_loading) {
        m_pendingSeek = ms;
        return;
    }
    sendSeek(ms);
}

void MpvPlayerBackend::sendSeek(qint64 ms)
{
    m_seeking = true;
    ++m_seekCommands;
    m_positionMs = ms;
    emit positionChanged(ms);
    m_seekCommand = m_core->commandAsync({QStringLiteral("seek"), double(ms) / 1000.0, QStringLiteral("absolute")});
}

void MpvPlayerBackend::stop()
{
    const bool wasPlaying = isPlaying();
    const bool wasSeeking = m_seeking || m_pendingSeek;
    m_waitingForVideo = false;
    m_videoWait.reset();
    m_entry = 0;
    m_followsPlaylist = false;
    m_loading = false;
    m_ready = false;
    m_seeking = false;
    m_pendingSeek.reset();
    if (m_core && m_core->isValid())
        m_core->command({QStringLiteral("stop")});
    if (wasSeeking)
        emit seekFinished(QStringLiteral("playback stopped"));
    if (wasPlaying)
        emit playingChanged(false);
}

void MpvPlayerBackend::setSpeed(double speed)
{
    if (!std::isfinite(speed))
        return;
    m_speed = std::clamp(speed, kMinSpeed, kMaxSpeed);
    setEngineProperty("speed", m_speed);
}

void MpvPlayerBackend::setEngineProperty(const char *name, const QVariant &value)
{
    if (m_core && m_core->isValid())
        m_core->setProperty(QString::fromLatin1(name), value);
}

void MpvPlayerBackend::setVolume(int volume)
{
    m_volume = std::clamp(volume, 0, 100);
    setEngineProperty("volume", m_volume);
}

void MpvPlayerBackend::setAudioDelay(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    m_audioDelay = seconds;
    setEngineProperty("audio-delay", seconds);
}

void MpvPlayerBackend::setSubtitleDelay(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    m_subtitleDelay = seconds;
    setEngineProperty("sub-delay", seconds);
}

void MpvPlayerBackend::setRepeatOne(bool repeat)
{
    m_repeatOne = repeat;
    setEngineProperty("loop-file", repeat ? QStringLiteral("inf") : QStringLiteral("no"));
}

std::optional<int> MpvPlayerBackend::engineTrackFor(const QString &type, int serverIndex) const
{
    if (type == QLatin1String("sub")) {
        // Subtitle files served beside the stream: by their address, else by the order they were added in.
        int order = 0;
        for (const ExternalSubtitle &subtitle : m_request.externalSubtitles) {
            if (subtitle.index == serverIndex) {
                for (const Track &t : m_tracks) {
                    if (t.type == type && t.external && t.externalFilename == subtitle.url)
                        return t.id;
                }
                int seen = 0;
                for (const Track &t : m_tracks) {
                    if (t.type == type && t.external && seen++ == order)
                        return t.id;
                }
                return std::nullopt;
            }
            ++order;
        }
    }
    // A transcode's tracks are numbered by the transcode, not by the source.
    if (m_request.transcoded)
        return std::nullopt;
    for (const Track &t : m_tracks) {
        if (t.type == type && !t.external && t.ffIndex == serverIndex)
            return t.id;
    }
    return std::nullopt;
}

bool MpvPlayerBackend::selectTrack(const QString &type, int serverIndex)
{
    if (!m_core || !m_core->isValid())
        return false;
    const QString property = type == QLatin1String("audio") ? QStringLiteral("aid") : QStringLiteral("sid");
    if (type == QLatin1String("sub") && serverIndex < 0) {
        m_core->setProperty(property, QStringLiteral("no"));
        return true;
    }
    const std::optional<int> id = engineTrackFor(type, serverIndex);
    if (!id) {
        const QString message = QStringLiteral("no %1 track with index %2").arg(type == QLatin1String("audio") ? QStringLiteral("audio") : QStringLiteral("subtitle")).arg(serverIndex);
        qCWarning(lcMpvBackend).noquote() << message;
        emit errorOccurred(message);
        return false;
    }
    switchTrack(property, *id, type == QLatin1String("sub"));
    return true;
}

QVariant MpvPlayerBackend::switchEngineTrack(MpvCore::Engine &engine, const QString &property, const QVariant &track)
{
    const QVariant before = engine.property(property);
    engine.setProperty(property, track);
    if (engine.property(property) == before)
        return {};
    return landingPosition(engine);
}

void MpvPlayerBackend::switchTrack(const QString &property, const QVariant &track, bool showSubtitles)
{
    m_core->call([property, track, showSubtitles](MpvCore::Engine &engine) {
        const QVariant landing = switchEngineTrack(engine, property, track);
        if (showSubtitles)
            engine.setProperty(QStringLiteral("sub-visibility"), true);
        return landing;
    }, this, [this](const QVariant &landing) { afterTrackSwitch(landing); });
}

void MpvPlayerBackend::afterTrackSwitch(const QVariant &landing)
{
    // A track turned on while the file runs makes the engine re-read the
    // stream from a little before the position (a refresh seek), and now and
    // then it stays there, its demuxer idle with nothing queued. A plain seek
    // to the position, sent right after, takes the re-read's place.
    if (!landing.isValid() || !m_ready) {
        // Nothing was switched, or nothing runs: no restart will come.
        endVideoRestart();
        return;
    }
    if (m_seeking) {
        if (!m_pendingSeek)
            m_pendingSeek = m_positionMs;
        return;
    }
    const double at = landing.toDouble();
    sendSeek(std::isfinite(at) && at >= 0 ? qRound64(at) : m_positionMs);
}

void MpvPlayerBackend::setAudioTrack(int serverIndex) { selectTrack(QStringLiteral("audio"), serverIndex); }

void MpvPlayerBackend::setSubtitleTrack(int serverIndex) { selectTrack(QStringLiteral("sub"), serverIndex); }

std::optional<int> MpvPlayerBackend::activeSubtitleServerIndex() const
{
    if (!m_subtitleEngineId)
        return std::nullopt;
    for (const Track &t : m_tracks) {
        if (t.id != *m_subtitleEngineId || t.type != QLatin1String("sub"))
            continue;
        if (t.external) {
            for (const ExternalSubtitle &subtitle : m_request.externalSubtitles) {
                if (subtitle.url == t.externalFilename)
                    return subtitle.index;
            }
            return std::nullopt;
        }
        if (!m_request.transcoded)
            return t.ffIndex;
    }
    return std::nullopt;
}

QList<EmbeddedCaptionTrack> MpvPlayerBackend::embeddedCaptionTracks() const
{
    QList<EmbeddedCaptionTrack> out;
    for (const Track &t : m_tracks) {
        if (t.type != QLatin1String("sub"))
            continue;
        EmbeddedCaptionTrack track;
        track.number = int(out.size()) + 1;
        track.label = t.title.isEmpty() ? QStringLiteral("CC") + QString::number(track.number) : t.title;
        if (!t.language.isEmpty())
            track.language = t.language;
        out << track;
    }
    return out;
}

void MpvPlayerBackend::setEmbeddedCaptionTrack(int number)
{
    int seen = 0;
    for (const Track &t : m_tracks) {
        if (t.type != QLatin1String("sub") || ++seen != number)
            continue;
        switchTrack(QStringLiteral("sid"), t.id, true);
        return;
    }
}

void MpvPlayerBackend::configureSubtitleStyle(quint32 backgroundArgb, int fontWeight, quint32 outlineArgb,
                                                   quint32 textArgb, double fontSize, double verticalOffset)
{
    m_subtitleStyle = SubtitleLook{textArgb, backgroundArgb, outlineArgb, fontSize, fontWeight, verticalOffset};
    applySubtitleStyle();
}

void MpvPlayerBackend::applySubtitleStyle()
{
    if (!m_subtitleStyle || !m_core || !m_core->isValid())
        return;
    const SubtitleLook &s = *m_subtitleStyle;
    m_core->setProperty(QStringLiteral("sub-color"), mpvColor(s.textColor));
    m_core->setProperty(QStringLiteral("sub-back-color"), mpvColor(s.backgroundColor));
    m_core->setProperty(QStringLiteral("sub-border-color"), mpvColor(s.outlineColor));
    m_core->setProperty(QStringLiteral("sub-bold"), s.weight >= 700);
    m_core->setProperty(QStringLiteral("sub-font-size"), mpvSubtitleFontSize(s.size));
    // Placed within the shown picture, measured from its bottom, not from
    // the window's (below a letterboxed picture on a tall window).
    m_core->setProperty(QStringLiteral("sub-use-margins"), false);
    applySubtitlePosition();
}

void MpvPlayerBackend::setSubtitleClearance(double share)
{
    if (!std::isfinite(share))
        share = 0;
    share = std::clamp(share, 0.0, 1.0);
    if (share == m_subtitlePlacement.clearance)
        return;
    m_subtitlePlacement.clearance = share;
    applySubtitlePosition();
}

void MpvPlayerBackend::applySubtitlePosition()
{
    if (!m_subtitleStyle || !m_core || !m_core->isValid())
        return;
    SubtitlePlacement &placement = m_subtitlePlacement;
    const bool measured = placement.viewHeight > 0;
    const double top = measured ? placement.pictureTop / placement.viewHeight : 0;
    const double bottom = measured ? placement.pictureBottom / placement.viewHeight : 0;
    m_core->setProperty(QStringLiteral("sub-pos"),
                        mpvSubtitlePosition(subtitleOffsetAbove(m_subtitleStyle->offset, placement.clearance, top, bottom)));
    // A picture in a small band of a tall view (a phone held upright): the
    // text is sized to the picture, not to the view. Told only once it moves
    // from the engine's own choice, which a user's mpv.conf may have set.
    const bool followPicture = measured && subtitlesFollowPicture(top, bottom);
    if (followPicture != placement.followsPicture) {
        placement.followsPicture = followPicture;
        m_core->setProperty(QStringLiteral("sub-scale-with-window"), !followPicture);
    }
}

void MpvPlayerBackend::setZoomMode(pref::ZoomMode mode)
{
    m_zoomMode = mode;
    applyZoomMode();
}

void MpvPlayerBackend::applyZoomMode()
{
    if (!m_core || !m_core->isValid())
        return;
    // Fit keeps the picture whole, crop fills the view cutting the bars off,
    // stretch fills it ignoring the aspect ratio. A picture whose encoded
    // bars were cropped off fills the view as well, or it would only show
    // the bars again around itself.
    const auto *barCrop = m_core->findChild<BlackBarCrop *>(QString(), Qt::FindDirectChildrenOnly);
    const bool fill = m_zoomMode == pref::ZoomMode::autoCrop || (barCrop && barCrop->cropped());
    m_core->setProperty(QStringLiteral("keepaspect"), m_zoomMode != pref::ZoomMode::stretch);
    m_core->setProperty(QStringLiteral("panscan"), fill ? 1.0 : 0.0);
}

QStringList MpvPlayerBackend::passthroughCodecsFromSet(const QList<pref::PassthroughCodec> &codecs,
                                                           bool downmixToStereo)
{
    QStringList out;
    if (downmixToStereo)
        return out;
    for (pref::PassthroughCodec codec : codecs) {
        const QString id = pref::codecId(codec);
        if (!out.contains(id))
            out << id;
    }
    return out;
}

DeviceProfileInputs MpvPlayerBackend::profileInputs() const
{
    DeviceProfileInputs inputs;
    if (!m_preferences)
        return inputs;
    bool ok = false;
    const qint64 mbps = m_preferences->get(UserPreferences::maxBitrate).trimmed().toLongLong(&ok);
    if (ok && mbps > 0)
        inputs.maxStreamingBitrate = mbps * 1'000'000;
    const pref::VideoSize size = pref::videoSize(m_preferences->get(UserPreferences::maxVideoResolution));
    if (size.width > 0 && size.height > 0) {
        inputs.maxWidth = size.width;
        inputs.maxHeight = size.height;
    }
    inputs.passthroughAudioCodecs = passthroughCodecsFromSet(m_preferences->derived().resolvedPassthroughCodecs(),
                                                             m_preferences->get(UserPreferences::downmixToStereo));
    if (m_preferences->get(UserPreferences::downmixToStereo))
        inputs.maxAudioChannels = 2;
    return inputs;
}

std::optional<nlohmann::json> MpvPlayerBackend::deviceProfile() const
{
    return nlohmann::json(DeviceProfileBuilder::build(profileInputs()));
}

void MpvPlayerBackend::restartVideoOutput()
{
    if (!m_core || !m_core->isValid() || m_entry == 0)
        return;
    m_videoRestarting = true;
    m_core->call([](MpvCore::Engine &engine) -> QVariant {
        const QVariant track = engine.property(QStringLiteral("vid"));
        if (trackOff(track))
            return {};
        engine.setProperty(QStringLiteral("vid"), QStringLiteral("no"));
        engine.setProperty(QStringLiteral("vid"), track);
        return landingPosition(engine);
    }, this, [this](const QVariant &landing) { afterTrackSwitch(landing); });
}

std::optional<bool> MpvPlayerBackend::isCurrentOutputHdr() const
{
    if (m_hdr->status() != HdrOutputStatus::active)
        return std::nullopt;
    return true;
}

void MpvPlayerBackend::toggleMpvStats()
{
    ensureCore();
    if (!m_core->isValid())
        return;
    m_core->call([](MpvCore::Engine &engine) {
        return engine.command({QStringLiteral("script-binding"), QStringLiteral("stats/display-stats-toggle")}).isEmpty();
    }, this, [this](const QVariant &toggled) {
        if (!toggled.toBool())
            return;
        m_statsVisible = !m_statsVisible;
        emit mpvStatsVisibleChanged();
    });
}

} // namespace tarvo
