#pragma once

#include "data/text/script_json.h"

#include <async_support/flow_guard.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace tarvo {

class Clock;
class Timer;

// The video site's player page for one id, served to the web view from
// loopback: the site's IFrame player in the element "player", reporting
// "ready", "playing", "ended" and "error:<code>" to the host handler
// "tarvoTrailer". Raises std::invalid_argument naming "videoId" for an id
// that is not 11 letters, digits, "-" or "_", and naming "origin" for an
// origin that is not http on 127.0.0.1 with a port. `siteOrigin` hosts the
// player's API script ("/iframe_api"); `applicationOrigin` is the referrer
// the player is told.
QString loopbackTrailerHtml(const QString &videoId, const QUrl &loopbackOrigin, const QString &siteOrigin,
                            const QString &applicationOrigin);

// One video-site trailer in the web view: a server of its own on 127.0.0.1
// (a system-chosen port) that answers GET "/" with the player page and 404
// otherwise, the page's reports turned into playbackStarted / ended /
// fallback, and a 25 s watchdog. After its one fallback it shows nothing and
// ignores the page. The web view itself is the view's; this decides.
class LoopbackTrailerPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY videoIdChanged)
    Q_PROPERTY(QString siteOrigin READ siteOrigin WRITE setSiteOrigin NOTIFY siteOriginChanged)
    // The page's address once served; empty before, and after a fallback.
    Q_PROPERTY(QUrl pageUrl READ pageUrl NOTIFY pageUrlChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

public:
    static constexpr std::chrono::milliseconds kWatchdog{25000};

    explicit LoopbackTrailerPage(QObject *parent = nullptr);
    LoopbackTrailerPage(std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~LoopbackTrailerPage() override;

    QString videoId() const { return m_videoId; }
    void setVideoId(const QString &videoId);
    QString siteOrigin() const { return m_siteOrigin; }
    void setSiteOrigin(const QString &origin);
    QUrl pageUrl() const { return m_failed ? QUrl() : m_pageUrl; }
    bool failed() const { return m_failed; }
    // The bound port; 0 before the server is up.
    quint16 port() const;

    // Binds the server and serves the page; a bad id or a failed bind falls back.
    Q_INVOKABLE void start();
    // A main-frame navigation goes only to the page itself or "about:blank";
    // sub-frames go anywhere.
    Q_INVOKABLE bool allowsNavigation(const QUrl &url, bool mainFrame) const;
    // The host handler "tarvoTrailer": one text argument, else ignored.
    Q_INVOKABLE void receive(const QVariantList &arguments);
    // The web view's own load of the page failed (not a refused navigation).
    Q_INVOKABLE void pageLoadFailed(const QUrl &url, int errorCode);
    Q_INVOKABLE void pageLoaded();

signals:
    void videoIdChanged();
    void siteOriginChanged();
    void pageUrlChanged();
    void failedChanged();
    // "ready" or "playing" (each time: the trailer page takes repeats).
    void playbackStarted();
    void ended();
    // The page cannot play the trailer; at most once, after the current event.
    void fallback();

private:
    void fail();
    void answer(QTcpSocket *socket);
    void closeServer();

    std::shared_ptr<Clock> m_clock;
    QString m_videoId;
    QString m_siteOrigin = QStringLiteral("https://www.youtube.com");
    QString m_html;
    QUrl m_pageUrl;
    QPointer<QTcpServer> m_server;
    std::unique_ptr<Timer> m_watchdog;
    bool m_started = false;
    bool m_failed = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
