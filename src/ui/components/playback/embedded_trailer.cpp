/*
 * Builds a web page around the YouTube IFrame player and drives it from the host side. Property
 * setters store into one options struct and pass through changed(), which picks a page rebuild or
 * a bridge script; both leave as signals that the view carries out. The page's answers come back
 * through receive(), which turns them into playback, end and failure signals. Flags for the
 * current load keep those reports from repeating, and a watchdog timer stands in for a page that
 * never answers. Nothing is loaded until attachWebView() has been called.
 */
#include "ui/components/playback/embedded_trailer.h"

#include "data/catalogue/trailer_helpers.h"
#include "ui/components/playback/loopback_trailer_page.h"
#include "platform/platform_info.h"

#include <async_support/clock.h>

#include <QLoggingCategory>
#include <QStringList>

#include <cmath>
#include <stdexcept>
#include <utility>

namespace tarvo {

// The diagnostic lines of the embedded player, off unless asked for.
Q_LOGGING_CATEGORY(lcEmbeddedTrailer, "tarvotv.playback.trailer.embedded", QtWarningMsg)

namespace {

void embeddedNote(const QString &line) { qCDebug(lcEmbeddedTrailer).noquote() << QStringLiteral("TarvoTV YouTube: ") + line; }

// Gives a bare JSON number, since the page script tests PARAMS.mute===1 and the like; a quoted "1"
// would fail that strict comparison.
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

QString embeddedTrailerPlayerParameters(const EmbeddedTrailerPageOptions &o, const QString &origin)
{
    // QJsonObject sorts its keys; the player's order is kept by hand.
    const std::pair<const char *, QString> fields[] = {
        {"autoplay", QStringLiteral("1")},
        {"cc_load_policy", flag(o.captionsEnabled)},
        {"controls", flag(o.showControls)},
        {"disablekb", flag(!o.showControls)},
        {"enablejsapi", QStringLiteral("1")},
        {"fs", QStringLiteral("0")},
        {"iv_load_policy", QStringLiteral("3")},
        {"loop", flag(o.loop)},
        {"modestbranding", QStringLiteral("1")},
        {"mute", flag(o.muted)},
        {"origin", scriptJsonText(origin)},
        {"widget_referrer", scriptJsonText(origin)},
        {"playsinline", QStringLiteral("1")},
        {"rel", QStringLiteral("0")},
    };
    QStringList parts;
    for (const auto &[key, value] : fields)
        parts << QLatin1Char('"') + QLatin1String(key) + QStringLiteral("\":") + value;
    // The IFrame player loops a single video only when the playlist parameter names it too.
    if (o.loop)
        parts << QStringLiteral("\"playlist\":") + scriptJsonText(o.videoId);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString embeddedTrailerHtml(const EmbeddedTrailerPageOptions &o, const QString &origin, const QString &siteOrigin)
{
    QString site = siteOrigin;
    // The page appends '/iframe_api' to this text, so trailing slashes are cut to leave exactly
    // one between them.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    // The four values go in through one arg() call, which replaces all markers in a single pass,
    // so a "%1" inside an inserted value stays as it is. In the page, applyScale takes the larger
    // ratio so that the stage covers the window and is cropped evenly: at 960x600 the scale is
    // max(0.5, 0.556) = 0.556, the stage becomes about 1067 wide, and it is shifted left by about
    // 53. Every message carries currentVideoId, which receive() uses to recognise reports of a
    // replaced video.
    return QStringLiteral(
               "<!DOCTYPE html>\n"
               "<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
               "<meta name=\"referrer\" content=\"strict-origin-when-cross-origin\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, maximum-scale=1.0, "
               "user-scalable=no\">\n"
               "<style>html,body{margin:0;width:100%;height:100%;overflow:hidden;background:#000000}"
               "#velkora-stage{position:absolute;left:0;top:0;width:1920px;height:1080px;transform-origin:0 0}"
               "#velkora-player{width:100%;height:100%}</style>\n"
               "<title>TarvoTV YouTube Player</title></head><body>\n"
               "<script>\n"
               "(function(){\n"
               "var CHANNEL='VelkoraYt',BRIDGE='__velkoraYtBridge',PLAYER_ID='velkora-player',STAGE_ID='velkora-stage';\n"
               "var HOST=%1,POINTER=%2,PARAMS=%3,STAGE_WIDTH=1920,STAGE_HEIGHT=1080;\n"
               "var player=null,currentVideoId=%4;\n"
               "function postMessage(event,data){\n"
               " var text=JSON.stringify({event:event,data:data===undefined?null:data,videoId:currentVideoId});\n"
               " var channel=window[CHANNEL];\n"
               " if(channel&&typeof channel.postMessage==='function'){channel.postMessage(text);return;}\n"
               " var handlers=window.webkit&&window.webkit.messageHandlers;\n"
               " if(handlers&&handlers[CHANNEL]){handlers[CHANNEL].postMessage(text);}\n"
               "}\n"
               "function applyMute(){if(!player)return;if(PARAMS.mute===1){player.mute();}else{player.unMute();}}\n"
               "function applyCaptions(){if(!player)return;try{if(PARAMS.cc_load_policy===1){"
               "player.loadModule('captions');player.loadModule('cc');}else{"
               "player.unloadModule('captions');player.unloadModule('cc');}}catch(e){}}\n"
               "function loadCurrentVideo(){if(!player||!currentVideoId)return;"
               "player.loadVideoById(currentVideoId);applyMute();applyCaptions();}\n"
               "function applyScale(){var stage=document.getElementById(STAGE_ID);if(!stage)return;\n"
               " var w=window.innerWidth,h=window.innerHeight,s=Math.max(w/STAGE_WIDTH,h/STAGE_HEIGHT);\n"
               " stage.style.transform='translate('+((w-STAGE_WIDTH*s)/2)+'px,'+((h-STAGE_HEIGHT*s)/2)+'px) scale('+s+')';\n"
               "}\n"
               "window[BRIDGE]={\n"
               " loadVideoById:function(id){if(!id)return;currentVideoId=id;if(player)loadCurrentVideo();},\n"
               " setMuted:function(muted){PARAMS.mute=muted?1:0;applyMute();},\n"
               " stop:function(){if(!player)return;try{player.mute();}catch(e){}try{player.stopVideo();}catch(e){}}\n"
               "};\n"
               "document.documentElement.style.pointerEvents=POINTER;document.body.style.pointerEvents=POINTER;\n"
               "document.body.style.margin='0';document.body.style.width='100%';document.body.style.height='100%';\n"
               "var stage=document.createElement('div');stage.id=STAGE_ID;\n"
               "var holder=document.createElement('div');holder.id=PLAYER_ID;stage.appendChild(holder);\n"
               "document.body.appendChild(stage);applyScale();\n"
               "var api=document.createElement('script');api.src=HOST+'/iframe_api';\n"
               "api.onerror=function(){postMessage('PlayerError',-1);};\n"
               "var earlier=window.onYouTubeIframeAPIReady;\n"
               "window.onYouTubeIframeAPIReady=function(){\n"
               " if(typeof earlier==='function'){try{earlier();}catch(e){}}\n"
               " player=new YT.Player(PLAYER_ID,{host:HOST,width:STAGE_WIDTH,height:STAGE_HEIGHT,"
               "videoId:currentVideoId,playerVars:PARAMS,events:{\n"
               "  onReady:function(){postMessage('Ready');applyMute();applyCaptions();},\n"
               "  onApiChange:function(){applyCaptions();},\n"
               "  onStateChange:function(e){postMessage('StateChange',e.data);if(e.data===1){applyCaptions();}"
               "if(e.data===0&&PARAMS.loop===1){loadCurrentVideo();}},\n"
               "  onError:function(e){postMessage('PlayerError',e.data);},\n"
               "  onAutoplayBlocked:function(){postMessage('AutoplayBlocked');}\n"
               " }});\n"
               "};\n"
               "document.head.appendChild(api);\n"
               "window.addEventListener('resize',applyScale);\n"
               "})();\n"
               "</script>\n"
               "</body></html>\n")
        .arg(scriptJsonText(site), scriptJsonText(o.ignorePointer ? QStringLiteral("none") : QStringLiteral("auto")),
             embeddedTrailerPlayerParameters(o, origin), scriptJsonText(o.videoId));
}

EmbeddedTrailer::EmbeddedTrailer(QObject *parent) : EmbeddedTrailer(Clock::system(), parent) {}

// A null clock falls back to the system one, so the timer code can use m_clock without a check.
EmbeddedTrailer::EmbeddedTrailer(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : Clock::system())
{
}

// Defined here because the header only declares Timer, and unique_ptr needs the full type to
// delete it. Both timer callbacks capture this, so they are dropped before anything else is torn
// down.
EmbeddedTrailer::~EmbeddedTrailer()
{
    m_autoplayTimer.reset();
    m_maskTimer.reset();
}

// Until this flag is set, setters store and announce their values but changed() does nothing, so
// the initial QML assignments do not each cause a load.
void EmbeddedTrailer::componentComplete() { m_complete = true; }

void EmbeddedTrailer::setVideoId(const QString &videoId)
{
    if (m_options.videoId == videoId)
        return;
    // Stored before changed() runs, because the page and the scripts are built from m_options. The
    // other setters keep the same order.
    m_options.videoId = videoId;
    emit videoIdChanged();
    changed(Change::id);
}

void EmbeddedTrailer::setMuted(bool muted)
{
    if (m_options.muted == muted)
        return;
    m_options.muted = muted;
    emit mutedChanged();
    changed(Change::mute);
}

void EmbeddedTrailer::setShowControls(bool on)
{
    if (m_options.showControls == on)
        return;
    m_options.showControls = on;
    emit showControlsChanged();
    changed(Change::page);
}

void EmbeddedTrailer::setCaptionsEnabled(bool on)
{
    if (m_options.captionsEnabled == on)
        return;
    m_options.captionsEnabled = on;
    emit captionsEnabledChanged();
    changed(Change::page);
}

void EmbeddedTrailer::setLoop(bool on)
{
    if (m_options.loop == on)
        return;
    m_options.loop = on;
    emit loopChanged();
    changed(Change::page);
}

void EmbeddedTrailer::setIgnorePointer(bool on)
{
    // Read by the view; the page takes it at its next build.
    if (m_options.ignorePointer == on)
        return;
    m_options.ignorePointer = on;
    emit ignorePointerChanged();
}

void EmbeddedTrailer::setSuspended(bool on)
{
    if (m_suspended == on)
        return;
    m_suspended = on;
    emit suspendedChanged();
    if (!m_complete)
        return;
    if (m_unsupported) {
        reportEmbeddedUnavailable();
        return;
    }
    // Cleared in both directions: a suspended video must not leave its watchdog running, and a
    // resumed one reports its start anew.
    resetPlaybackTracking();
    if (on) {
        // The page is kept and only its player is stopped, so resuming needs no rebuild.
        if (m_controller)
            emit runScript(kStopScript);
        return;
    }
    if (!m_controller) {
        initializeController();
        return;
    }
    // An id set during suspension was stored without reaching the page, so the current one is sent
    // now. Loading also undoes the mute that the page's stop() applied, because loadCurrentVideo
    // applies PARAMS.mute again. A separate mute script is needed only when the wish itself
    // changed meanwhile.
    loadVideoById();
    if (m_options.muted != m_mutedOnPage)
        sendMuted();
}

void EmbeddedTrailer::setAutoplayTimeout(int ms)
{
    if (m_autoplayTimeout == ms)
        return;
    // A watchdog already running keeps its old length; the new value counts from the next restart.
    m_autoplayTimeout = ms;
    emit autoplayTimeoutChanged();
}

void EmbeddedTrailer::setSiteOrigin(const QString &origin)
{
    if (m_siteOrigin == origin)
        return;
    // Read by the next loadHtml(); a page already shown keeps the origin it was built with.
    m_siteOrigin = origin;
    emit siteOriginChanged();
}

void EmbeddedTrailer::changed(Change change)
{
    if (!m_complete)
        return;
    // Returns before the tracking reset, so m_embeddedUnavailable stays set and an owner already
    // told is not told again at each change.
    if (m_unsupported) {
        reportEmbeddedUnavailable();
        return;
    }
    if (m_suspended)
        return;
    // Must precede the load below, which starts a new watchdog that this reset would otherwise
    // cancel.
    resetPlaybackTracking();
    // Without a page there is nothing to adjust. The first build takes in all current options, so
    // the kind of change does not matter.
    if (!m_controller) {
        initializeController();
        return;
    }
    switch (change) {
    case Change::page:
        loadHtml();
        break;
    case Change::id:
        loadVideoById();
        break;
    case Change::mute:
        sendMuted();
        break;
    }
}

void EmbeddedTrailer::attachWebView()
{
    if (m_webViewAttached)
        return;
    m_webViewAttached = true;
    initializeController();
}

void EmbeddedTrailer::webViewUnavailable()
{
    if (m_unsupported)
        return;
    m_unsupported = true;
    reportEmbeddedUnavailable();
}

void EmbeddedTrailer::initializeController()
{
    if (!m_webViewAttached)
        return;
    // An identifier that cannot form an origin ends here with m_controller still false, so the
    // next change of a property that goes through changed() tries again.
    try {
        m_origin = youtubeEmbedOrigin(PlatformInfo::applicationIdentifier());
    } catch (const std::invalid_argument &error) {
        embeddedNote(QStringLiteral("initialization failed (invalid_argument)"));
        qCDebug(lcEmbeddedTrailer) << error.what();
        m_origin.clear();
        reportEmbeddedUnavailable();
        return;
    }
    // Set before loadPage is emitted, since a directly connected view may call back at once and
    // scriptFailed() ignores calls while this is false.
    m_controller = true;
    loadHtml();
    emit activeChanged();
}

void EmbeddedTrailer::loadHtml()
{
    // The mute state is written into the page text, so it is recorded here; setSuspended()
    // compares against it on resume.
    m_mutedOnPage = m_options.muted;
    emit loadPage(embeddedTrailerHtml(m_options, m_origin, m_siteOrigin), QUrl(m_origin + QLatin1Char('/')));
    restartAutoplayTimer();
}

// Keeps at most one watchdog. The old one is dropped before the checks, so a suspended player or a
// timeout of zero also ends a running wait. As receive() calls this again on "Ready", page loading
// does not eat into the player's time: with a timeout of 5000 and "Ready" after 3000 ms, it fires
// at 8000 ms.
void EmbeddedTrailer::restartAutoplayTimer()
{
    m_autoplayTimer.reset();
    if (m_suspended || m_autoplayTimeout <= 0)
        return;
    m_autoplayTimer = m_clock->singleShot(std::chrono::milliseconds(m_autoplayTimeout), [this] {
        if (!m_playbackStarted && !m_autoplayFailed)
            reportAutoplayFailed();
    });
}

void EmbeddedTrailer::receive(const QString &message)
{
    const std::optional<EmbeddedPlayerMessage> parsed = embeddedPlayerMessageOf(message);
    if (!parsed)
        return;
    const QString &event = parsed->event;
    const int data = parsed->data;
    const QString &videoId = parsed->videoId;
    // A message without an id counts as current. After a swap from "a" to "b", a state change
    // still in transit with "a" is dropped and cannot mark "b" as playing.
    const bool stale = !videoId.isEmpty() && videoId != m_options.videoId;
    if (event == u"Ready") {
        embeddedNote(QStringLiteral("player ready"));
        restartAutoplayTimer();
    } else if (event == u"StateChange") {
        if (stale)
            return;
        const int state = data;
        // In the IFrame API, 1 is playing and 0 is ended. When looping, the page itself loads the
        // video again on 0, so no end is reported.
        if (state == 1)
            reportPlaybackStarted();
        else if (state == 0 && !m_options.loop)
            emit ended();
    } else if (event == u"PlayerError") {
        if (!stale)
            handleError(data);
    } else if (event == u"AutoplayBlocked") {
        reportAutoplayFailed();
    }
}

void EmbeddedTrailer::handleError(int code)
{
    embeddedNote(QStringLiteral("player error %1").arg(code));
    // The listed codes give up on embedding this video; any other counts as a failed start. That
    // includes the -1 which the page posts when the API script cannot be loaded.
    switch (code) {
    case 100:
    case 101:
    case 105:
    case 150:
    case 152:
    case 153:
        reportEmbeddedUnavailable();
        break;
    default:
        reportAutoplayFailed();
    }
}

void EmbeddedTrailer::reportPlaybackStarted()
{
    // The player reports state 1 again after a pause or buffering; only the first one in a load
    // counts.
    if (m_playbackStarted)
        return;
    m_playbackStarted = true;
    embeddedNote(QStringLiteral("playing"));
    m_autoplayTimer.reset();
    // The mask goes up before the signal, so an owner that reveals the view in its handler finds
    // it already covered.
    showStartupMask();
    emit playbackStarted();
}

void EmbeddedTrailer::reportAutoplayFailed()
{
    if (m_playbackStarted || m_autoplayFailed || m_embeddedUnavailable)
        return;
    m_autoplayFailed = true;
    embeddedNote(QStringLiteral("autoplay blocked or timed out"));
    m_autoplayTimer.reset();
    emit autoplayFailed();
}

void EmbeddedTrailer::reportEmbeddedUnavailable()
{
    // A video already playing in this load is never called unavailable.
    if (m_embeddedUnavailable || m_playbackStarted)
        return;
    // Set now although the signal is queued, so a second failure before the event loop runs does
    // not queue another.
    m_embeddedUnavailable = true;
    m_autoplayTimer.reset();
    // After the current frame; dropped with this object.
    QMetaObject::invokeMethod(this, [this] { emit embeddedUnavailable(); }, Qt::QueuedConnection);
}

void EmbeddedTrailer::showStartupMask()
{
    // The mask only serves a player that shows no controls yet still takes pointer input; in the
    // other cases the video is visible from its first frame.
    if (!m_controller || m_options.ignorePointer || m_options.showControls)
        return;
    m_maskTimer.reset();
    setMaskVisible(true);
    m_maskTimer = m_clock->singleShot(kMaskDuration, [this] { setMaskVisible(false); });
}

void EmbeddedTrailer::setMaskVisible(bool visible)
{
    if (m_maskVisible == visible)
        return;
    m_maskVisible = visible;
    emit maskVisibleChanged();
}

// Starts a new load's bookkeeping with no timer left from the previous one. Callers run it before
// loading, and it does not touch the page.
void EmbeddedTrailer::resetPlaybackTracking()
{
    m_playbackStarted = false;
    m_autoplayFailed = false;
    m_embeddedUnavailable = false;
    setMaskVisible(false);
    m_autoplayTimer.reset();
    m_maskTimer.reset();
}

void EmbeddedTrailer::loadVideoById()
{
    // The ?. makes this a no-op while the page has not yet installed its bridge. If the bridge
    // exists but the player does not, the page only notes the id and creates the player with it
    // later. An empty id is ignored there, so the previous video stays loaded.
    emit runScript(QStringLiteral("window.__velkoraYtBridge?.loadVideoById(") + scriptJsonText(m_options.videoId)
                   + QStringLiteral(");"));
    restartAutoplayTimer();
}

void EmbeddedTrailer::sendMuted()
{
    // Recorded along with the script, so a later resume does not send it again. The page keeps the
    // value in PARAMS.mute and applies it to videos loaded afterwards.
    m_mutedOnPage = m_options.muted;
    emit runScript(QStringLiteral("window.__velkoraYtBridge?.setMuted(")
                   + (m_options.muted ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(");"));
}

void EmbeddedTrailer::scriptFailed()
{
    // A rebuilt page carries the current id and mute state, so whatever the failed script was to
    // change in them arrives anyway. Tracking is not reset, so a start already reported is not
    // reported twice.
    if (m_controller)
        loadHtml();
}

void EmbeddedTrailer::pageLoadFailed(int errorCode, bool mainFrame)
{
    embeddedNote(QStringLiteral("web error %1; mainFrame=%2").arg(errorCode).arg(mainFrame ? u"true" : u"false"));
}

} // namespace tarvo
