#pragma once

#include "data/catalogue/trailer_helpers.h"
#include "playback/services/youtube_stream_resolver.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class PlayerActivity;
class Timer;
class TrailerStream;

// Where the video site lives: settings, so that tests point them at loopback.
struct TrailerSiteSettings {
    // Which links name the site and carry a video id.
    YouTubeHosts hosts;
    YouTubeResolverOptions resolver;
    // The watch page handed to the system browser ("<base>/watch?v=<id>").
    QString watchPageBase = QStringLiteral("https://www.youtube.com");
    // The site's player (its "/iframe_api" script) inside the loopback page.
    QString playerOrigin = QStringLiteral("https://www.youtube.com");
};

// What the trailer page is made with.
struct TrailerPlayerCollaborators {
    std::shared_ptr<Clock> clock;
    TrailerSiteSettings site;
    // The page's own player for direct links, made when one is to play and
    // kept by the caller beyond the page: its picture outlives the page's
    // video item.
    std::function<TrailerStream *()> stream;
    // The headers a direct link is opened with: the signed-in server's
    // credentials for its own origin only, none for any other host.
    std::function<QMap<QString, QString>(const QUrl &)> requestHeaders;
    // Hands a watch page to the system browser; true once it took it.
    std::function<QCoro::Task<bool>(QString)> launchExternally;
    // False in kids mode: a failure never opens the browser by itself.
    std::function<bool()> canAutoFallback;
    // While the page is open: the screensaver is told playback is active,
    // theme music that another player's sound plays, and the main playback
    // pauses.
    std::shared_ptr<PlayerActivity> activity;
    std::function<void()> pauseMainPlayback;
};

// "/player/trailer": one trailer, a video-site id in the loopback page, any
// other address in a player of the page's own; on a failure the browser
// hand-off, the failure panel or a close with false. The route's result:
// true once played to the end or handed to the browser, false for a failure
// with `closeOnFailure`, no value when the viewer left.
class TrailerPlayerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the trailer page's screen model")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The failure panel's text; empty while there is none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // The panel offers the browser: a video-site id is known.
    Q_PROPERTY(bool canOpenInBrowser READ canOpenInBrowser CONSTANT)
    Q_PROPERTY(bool useEmbeddedPlayer READ useEmbeddedPlayer CONSTANT)
    Q_PROPERTY(QString embeddedVideoId READ embeddedVideoId CONSTANT)
    Q_PROPERTY(QString playerOrigin READ playerOrigin CONSTANT)
    Q_PROPERTY(QObject *videoOutput READ videoOutput NOTIFY videoOutputChanged)

public:
    static constexpr std::chrono::milliseconds kLoadWatchdog{25000};
    static constexpr std::chrono::milliseconds kOpenLimit{12000};

    struct Route {
        QString videoId;
        QString url;
        bool closeOnFailure = false;
    };

    TrailerPlayerState(TrailerPlayerCollaborators collaborators, Route route, QObject *parent = nullptr);
    ~TrailerPlayerState() override;

    // Chooses the source and starts it (the page has been made).
    void start();

    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    bool canOpenInBrowser() const { return m_videoId.has_value(); }
    bool useEmbeddedPlayer() const { return m_useEmbedded; }
    QString embeddedVideoId() const { return m_useEmbedded ? *m_videoId : QString(); }
    QObject *videoOutput() const;
    QString playerOrigin() const { return m_c.site.playerOrigin; }
    bool closing() const { return m_closing; }
    // The video site's watch page of an id.
    static QString watchPageAddress(const QString &base, const QString &videoId);

    // The loopback page's reports.
    Q_INVOKABLE void embeddedStarted();
    Q_INVOKABLE void embeddedEnded();
    Q_INVOKABLE void embeddedFellBack();
    // The back button: stops and closes without a result.
    Q_INVOKABLE void back();
    // The panel's "Open in YouTube".
    Q_INVOKABLE void openInBrowser();

signals:
    void loadingChanged();
    void errorTextChanged();
    void videoOutputChanged();
    // The page closes with this result (invalid: no value); at most once.
    void closeRequested(const QVariant &result);

private:
    void startStreamPath();
    void openTrailer();
    void fail(const QString &message);
    void showFailure(const QString &message);
    QCoro::Task<void> launchFallback(QString address, QString message);
    QCoro::Task<void> openFromPanel(QString address);
    void close(const QVariant &result);
    void cancelTimers();

    TrailerPlayerCollaborators m_c;
    Route m_route;
    std::optional<QString> m_videoId;
    QPointer<TrailerStream> m_stream;
    std::unique_ptr<Timer> m_watchdog;
    std::unique_ptr<Timer> m_openLimit;
    bool m_started = false;
    bool m_closing = false;
    bool m_closed = false;
    bool m_fallbackTried = false;
    bool m_loading = true;
    QString m_errorText;
    bool m_useEmbedded = false;
    bool m_embeddedFellBack = false;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
