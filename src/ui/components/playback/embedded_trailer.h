#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <QQmlParserStatus>

#include <chrono>
#include <memory>

namespace tarvo {

class Clock;
class Timer;

// What the embedded video-site page is built with.
struct EmbeddedTrailerPageOptions {
    QString videoId;
    bool muted = true;
    bool showControls = false;
    bool captionsEnabled = false;
    bool loop = false;
    bool ignorePointer = false;
};

// The site player's parameters as a JSON object text, keys in the player's
// documented order ("autoplay" … "rel", then "playlist" only when looping).
QString embeddedTrailerPlayerParameters(const EmbeddedTrailerPageOptions &options, const QString &origin);

// The page: a 1920×1080 stage scaled to cover the view, the site's IFrame
// player from `siteOrigin` + "/iframe_api", its reports posted as JSON text
// to the channel "VelkoraYt", and the bridge "__velkoraYtBridge" (load by id,
// mute, stop) for the host.
QString embeddedTrailerHtml(const EmbeddedTrailerPageOptions &options, const QString &origin,
                            const QString &siteOrigin);

// One video-site video in an embedded web view, for previews: the page is
// built from text with the application origin as its base address and
// reports back over the channel; the view (EmbeddedTrailerView.qml) shows
// the web view and carries out loadPage and runScript. Each load (page load
// or video swap) reports playbackStarted once, ended unless looping, and at
// most one of autoplayFailed / embeddedUnavailable; a swapped-out video's
// late reports are dropped. Changing the id or the mute state uses the
// bridge and keeps the page; controls, captions or looping rebuild it.
class EmbeddedTrailer : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY videoIdChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(bool showControls READ showControls WRITE setShowControls NOTIFY showControlsChanged)
    Q_PROPERTY(bool captionsEnabled READ captionsEnabled WRITE setCaptionsEnabled NOTIFY captionsEnabledChanged)
    Q_PROPERTY(bool loop READ loop WRITE setLoop NOTIFY loopChanged)
    Q_PROPERTY(bool ignorePointer READ ignorePointer WRITE setIgnorePointer NOTIFY ignorePointerChanged)
    Q_PROPERTY(bool suspended READ suspended WRITE setSuspended NOTIFY suspendedChanged)
    // Milliseconds; zero or less switches the autoplay watchdog off.
    Q_PROPERTY(int autoplayTimeout READ autoplayTimeout WRITE setAutoplayTimeout NOTIFY autoplayTimeoutChanged)
    // The video site's origin: the player's host and where its API script is read.
    Q_PROPERTY(QString siteOrigin READ siteOrigin WRITE setSiteOrigin NOTIFY siteOriginChanged)
    // A web view has been handed the page: the view shows it.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    // The 700 ms black mask over the site's start-up chrome.
    Q_PROPERTY(bool maskVisible READ maskVisible NOTIFY maskVisibleChanged)

public:
    static constexpr std::chrono::milliseconds kMaskDuration{700};
    static inline const QString kStopScript = QStringLiteral("window.__velkoraYtBridge?.stop();");

    explicit EmbeddedTrailer(QObject *parent = nullptr);
    EmbeddedTrailer(std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~EmbeddedTrailer() override;

    QString videoId() const { return m_options.videoId; }
    void setVideoId(const QString &videoId);
    bool muted() const { return m_options.muted; }
    void setMuted(bool muted);
    bool showControls() const { return m_options.showControls; }
    void setShowControls(bool on);
    bool captionsEnabled() const { return m_options.captionsEnabled; }
    void setCaptionsEnabled(bool on);
    bool loop() const { return m_options.loop; }
    void setLoop(bool on);
    bool ignorePointer() const { return m_options.ignorePointer; }
    void setIgnorePointer(bool on);
    bool suspended() const { return m_suspended; }
    void setSuspended(bool on);
    int autoplayTimeout() const { return m_autoplayTimeout; }
    void setAutoplayTimeout(int ms);
    QString siteOrigin() const { return m_siteOrigin; }
    void setSiteOrigin(const QString &origin);
    bool active() const { return m_controller; }
    bool maskVisible() const { return m_maskVisible; }

    // The application origin the page is based on; empty before the web
    // view is attached or when the identifier is not a dotted lower-case name.
    QString origin() const { return m_origin; }

    void classBegin() override {}
    void componentComplete() override;

    // The view has a web view: the page is built and handed to loadPage.
    Q_INVOKABLE void attachWebView();
    // The platform has no web view: nothing is shown, and the owner is told
    // the video cannot play embedded once the current frame is done.
    Q_INVOKABLE void webViewUnavailable();
    // A text the page posted to "VelkoraYt".
    Q_INVOKABLE void receive(const QString &message);
    // The view could not run a script: the page is loaded again.
    Q_INVOKABLE void scriptFailed();
    // The web view's own load failed (logged only: the watchdog decides).
    Q_INVOKABLE void pageLoadFailed(int errorCode, bool mainFrame);

signals:
    void videoIdChanged();
    void mutedChanged();
    void showControlsChanged();
    void captionsEnabledChanged();
    void loopChanged();
    void ignorePointerChanged();
    void suspendedChanged();
    void autoplayTimeoutChanged();
    void siteOriginChanged();
    void activeChanged();
    void maskVisibleChanged();

    void playbackStarted();
    void ended();
    void autoplayFailed();
    void embeddedUnavailable();

    // For the view: load this page text with this base address; run this
    // script in the page.
    void loadPage(const QString &html, const QUrl &baseUrl);
    void runScript(const QString &script);

private:
    enum class Change { id, mute, page };
    void changed(Change change);
    void initializeController();
    void loadHtml();
    void restartAutoplayTimer();
    void handleError(int code);
    void reportPlaybackStarted();
    void reportAutoplayFailed();
    void reportEmbeddedUnavailable();
    void showStartupMask();
    void setMaskVisible(bool visible);
    void resetPlaybackTracking();
    void loadVideoById();
    void sendMuted();

    std::shared_ptr<Clock> m_clock;
    EmbeddedTrailerPageOptions m_options;
    bool m_suspended = false;
    int m_autoplayTimeout = 0;
    QString m_siteOrigin = QStringLiteral("https://www.youtube.com");
    QString m_origin;
    // The mute state the page was last given.
    bool m_mutedOnPage = true;
    bool m_complete = false;
    bool m_webViewAttached = false;
    bool m_unsupported = false;
    bool m_controller = false;
    std::unique_ptr<Timer> m_autoplayTimer;
    std::unique_ptr<Timer> m_maskTimer;
    bool m_playbackStarted = false;
    bool m_autoplayFailed = false;
    bool m_embeddedUnavailable = false;
    bool m_maskVisible = false;
};

} // namespace tarvo
