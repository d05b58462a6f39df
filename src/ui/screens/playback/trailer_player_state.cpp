/*
 * Runs one trailer from its start to a single close. With a video id the view plays it and reports
 * back through the embedded calls; otherwise startStreamPath() opens the address in a stream under
 * two timers. Failures of both ways meet in fail(), which may try the external launch once and
 * otherwise closes or shows the error text. m_closing holds off late events while a close or an
 * automatic launch is under way, and m_closed lets closeRequested out only once.
 */
#include "ui/screens/playback/trailer_player_state.h"

#include "l10n/app_localizations.h"
#include "ui/components/player/player_services.h"
#include "ui/screens/playback/trailer_stream.h"

#include <async_support/clock.h>

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcTrailerPage, "tarvotv.playback.trailer")

TrailerPlayerState::TrailerPlayerState(TrailerPlayerCollaborators collaborators, Route route, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators)), m_route(std::move(route))
{
    if (!m_c.clock)
        m_c.clock = Clock::system();
    // The id the page plays by: the one it was given, else the one of a site link.
    if (!m_route.videoId.isEmpty())
        m_videoId = m_route.videoId;
    else if (!m_route.url.isEmpty())
        m_videoId = YouTubeStreamResolver::extractVideoId(m_route.url, m_c.site.resolver);
    // An empty id counts as none, so the page goes the stream way instead.
    if (m_videoId && m_videoId->isEmpty())
        m_videoId.reset();
    m_useEmbedded = m_videoId.has_value();
    m_notifier.start();
}

TrailerPlayerState::~TrailerPlayerState()
{
    // Closed first, so a launch still awaited finds its ticket dead and leaves this object alone.
    m_lifetime.close();
    cancelTimers();
    // Only start() raises these two flags, so a page never started must not lower them for another
    // player.
    if (m_started && m_c.activity) {
        m_c.activity->playbackActive(false);
        m_c.activity->externalAudioActive(false);
    }
    if (m_stream)
        m_stream->stop();
}

QString TrailerPlayerState::watchPageAddress(const QString &base, const QString &videoId)
{
    // The base's path, query and fragment are dropped. The id is percent-encoded, so an id "a&b"
    // ends as "v=a%26b" and cannot add a parameter.
    const QString origin = QUrl(base).adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    return origin + QStringLiteral("/watch?v=") + QString::fromLatin1(QUrl::toPercentEncoding(videoId));
}

QObject *TrailerPlayerState::videoOutput() const { return m_stream ? m_stream->videoOutput() : nullptr; }

void TrailerPlayerState::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_c.activity) {
        m_c.activity->playbackActive(true);
        m_c.activity->externalAudioActive(true);
    }
    if (m_c.pauseMainPlayback)
        m_c.pauseMainPlayback();
    if (m_useEmbedded)
        return; // the view shows the loopback page and reports back
    startStreamPath();
}

void TrailerPlayerState::startStreamPath()
{
    // Runs from before the open until the position first passes 0, so a stream that loads but
    // never moves still fails after 25 seconds.
    m_watchdog = m_c.clock->singleShot(kLoadWatchdog, [this] {
        if (!m_closing)
            fail(currentAppLocalizations().trailerTimedOut());
    });
    if (!m_stream && m_c.stream) {
        m_stream = m_c.stream();
        if (m_stream) {
            connect(m_stream.data(), &TrailerStream::positionChanged, this, [this](qint64 ms) {
                if (ms > 0)
                    m_watchdog.reset();
            });
            connect(m_stream.data(), &TrailerStream::completed, this, [this] {
                if (m_closing)
                    return;
                m_closing = true;
                close(true);
            });
            connect(m_stream.data(), &TrailerStream::failed, this, [this](const QString &message) {
                qCInfo(lcTrailerPage) << "the trailer's player failed:" << message;
                fail(currentAppLocalizations().playbackFailedForTrailer());
            });
            connect(m_stream.data(), &TrailerStream::loaded, this, [this] {
                // Ends the 12-second limit on opening; the watchdog goes on until the picture
                // moves.
                m_openLimit.reset();
                if (m_closing)
                    return;
                m_loading = false;
                m_notifier.publish();
            });
            m_notifier.publish();
        }
    }
    openTrailer();
}

void TrailerPlayerState::openTrailer()
{
    // Without a video-site id the address plays as it is.
    const QString address = m_route.url.trimmed();
    if (address.isEmpty()) {
        fail(currentAppLocalizations().unableToLoadTrailerStream());
        return;
    }
    const QMap<QString, QString> headers = m_c.requestHeaders ? m_c.requestHeaders(QUrl(address)) : QMap<QString, QString>();
    if (!m_stream || !m_stream->open(address, headers)) {
        fail(currentAppLocalizations().playbackFailedForTrailer());
        return;
    }
    m_openLimit = m_c.clock->singleShot(kOpenLimit, [this] {
        if (!m_closing)
            fail(currentAppLocalizations().trailerTimedOut());
    });
}

void TrailerPlayerState::fail(const QString &message)
{
    // m_closing is also set while the automatic launch is awaited, so a second error in that time
    // cannot start another.
    if (m_closing || m_closed)
        return;
    cancelTimers();
    m_loading = false;
    m_errorText = message;
    m_notifier.publish();
    // An unset canAutoFallback counts as permission.
    const bool autoFallback = !m_fallbackTried && m_videoId && (!m_c.canAutoFallback || m_c.canAutoFallback());
    const QString watch = m_videoId ? watchPageAddress(m_c.site.watchPageBase, *m_videoId) : QString();
    YouTubeHosts hosts = m_c.site.hosts;
    // The configured watch page may lie on a host outside the list, such as loopback; adding it
    // lets the address built from it be recognised below.
    if (const QString host = QUrl(m_c.site.watchPageBase).host().toLower(); !host.isEmpty() && !hosts.mainHosts.contains(host))
        hosts.mainHosts.append(host);
    if (autoFallback && youtubeTrailerId(watch, hosts)) {
        m_closing = true;
        m_fallbackTried = true;
        QCoro::connect(launchFallback(watch, message), this, [] {});
        return;
    }
    showFailure(message);
}

void TrailerPlayerState::showFailure(const QString &message)
{
    if (m_route.closeOnFailure) {
        m_closing = true;
        close(false);
        return;
    }
    m_loading = false;
    m_errorText = message;
    m_notifier.publish();
}

QCoro::Task<void> TrailerPlayerState::launchFallback(QString address, QString message)
{
    const FlowTicket alive = m_lifetime.join(this);
    if (m_stream)
        m_stream->stop();
    // A copy in the coroutine's frame, like the parameters taken by value, because the page may be
    // destroyed during the await.
    const auto launch = m_c.launchExternally;
    const bool launched = launch ? co_await launch(address) : false;
    if (!alive)
        co_return;
    if (launched) {
        close(true);
        co_return;
    }
    // Events count again from here. m_fallbackTried stays set, so a later failure goes straight to
    // showFailure().
    m_closing = false;
    showFailure(message);
}

void TrailerPlayerState::openInBrowser()
{
    if (!m_videoId)
        return;
    QCoro::connect(openFromPanel(watchPageAddress(m_c.site.watchPageBase, *m_videoId)), this, [] {});
}

QCoro::Task<void> TrailerPlayerState::openFromPanel(QString address)
{
    const FlowTicket alive = m_lifetime.join(this);
    const auto launch = m_c.launchExternally;
    const bool launched = launch ? co_await launch(address) : false;
    // A launch that was refused leaves the panel as it is, and with m_closing set another path has
    // already taken over the close.
    if (!alive || !launched || m_closing)
        co_return;
    m_closing = true;
    close(QVariant());
}

void TrailerPlayerState::embeddedStarted()
{
    if (!m_loading)
        return;
    m_loading = false;
    m_notifier.publish();
}

void TrailerPlayerState::embeddedEnded()
{
    if (m_closing)
        return;
    m_closing = true;
    close(true);
}

void TrailerPlayerState::embeddedFellBack()
{
    // Only the first report counts, so repeats do not raise the failure again.
    if (!m_useEmbedded || m_embeddedFellBack)
        return;
    m_embeddedFellBack = true;
    fail(currentAppLocalizations().playbackFailedForTrailer());
}

void TrailerPlayerState::back()
{
    // Set without testing it first: the viewer can leave even while a launch is awaited, and
    // close() then ignores what that launch brings.
    m_closing = true;
    cancelTimers();
    if (m_stream)
        m_stream->stop();
    close(QVariant());
}

void TrailerPlayerState::close(const QVariant &result)
{
    if (m_closed)
        return;
    // Set before the signal, so a receiver calling back into this object cannot cause a second
    // request.
    m_closed = true;
    cancelTimers();
    emit closeRequested(result);
}

void TrailerPlayerState::cancelTimers()
{
    m_watchdog.reset();
    m_openLimit.reset();
}

} // namespace tarvo
