/*
 * Builds an HTML page around the site's IFrame player, serves it from a loopback server and turns
 * the page's reports into signals. start() runs once per object: it arms the watchdog, binds,
 * builds the HTML from the current videoId and siteOrigin, and only then publishes pageUrl, so
 * both properties must be set before it. answer() sends the stored HTML to the web view, and
 * receive() takes what the page's script reports back. Failures end in fail(), where m_failed
 * latches the object into its fallback state.
 */
#include "ui/components/playback/loopback_trailer_page.h"

#include "platform/platform_info.h"

#include <async_support/clock.h>

#include <QHostAddress>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <stdexcept>

namespace tarvo {

Q_LOGGING_CATEGORY(lcLoopbackTrailer, "tarvotv.playback.trailer.embed")

namespace {

void note(const QString &line) { qCInfo(lcLoopbackTrailer).noquote() << "Windows YouTube embed: " + line; }

// A request head is read up to this size; anything longer is answered 404.
constexpr qsizetype kHeadLimit = 16 * 1024;

} // namespace

QString loopbackTrailerHtml(const QString &videoId, const QUrl &loopbackOrigin, const QString &siteOrigin,
                            const QString &applicationOrigin)
{
    static const QRegularExpression idForm(QStringLiteral("^[a-zA-Z0-9_-]{11}$"));
    if (!idForm.match(videoId).hasMatch())
        throw std::invalid_argument("Invalid argument (videoId): " + videoId.toStdString());
    // QUrl::port() gives -1 when the URL names no port, so the test also refuses an origin without
    // one.
    if (loopbackOrigin.scheme() != QLatin1String("http") || loopbackOrigin.host() != QLatin1String("127.0.0.1")
        || loopbackOrigin.port() <= 0)
        throw std::invalid_argument("Invalid argument (origin): " + loopbackOrigin.toString().toStdString());
    // Rebuilt from the port alone, so a path or trailing slash on loopbackOrigin does not reach
    // the player.
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(loopbackOrigin.port());
    QString site = siteOrigin;
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    // The four values go in through one arg() call, which does not rescan inserted text, so a "%2"
    // inside a value stays as it is. The CSS "100%" survives because no digit follows the sign.
    // The placeholders carry no quotes of their own and rely on scriptJsonText() for them.
    // onYouTubeIframeAPIReady stands before the API script because that script calls it by name
    // once loaded.
    return QStringLiteral(
               "<!DOCTYPE html>\n"
               "<html><head><meta charset=\"utf-8\">"
               "<meta name=\"referrer\" content=\"strict-origin-when-cross-origin\">"
               "<style>html,body,#player{margin:0;width:100%;height:100%;background:#000;overflow:hidden}</style>"
               "</head><body><div id=\"player\"></div>\n"
               "<script>\n"
               "function notify(state){var h=window.tarvoHost;if(h&&h.tarvoTrailer){h.tarvoTrailer(state);}}\n"
               "function onYouTubeIframeAPIReady(){\n"
               " new YT.Player('player',{videoId:%1,width:'100%',height:'100%',\n"
               "  playerVars:{autoplay:1,controls:1,playsinline:1,origin:%2,widget_referrer:%3},\n"
               "  events:{onReady:function(){notify('ready');},\n"
               "   onStateChange:function(e){if(e.data===1){notify('playing');}else if(e.data===0){notify('ended');}},\n"
               "   onError:function(e){notify('error:'+e.data);}}});\n"
               "}\n"
               "</script>\n"
               "<script src=%4></script>\n"
               "</body></html>\n")
        .arg(scriptJsonText(videoId), scriptJsonText(origin), scriptJsonText(applicationOrigin),
             scriptJsonText(site + QStringLiteral("/iframe_api")));
}

LoopbackTrailerPage::LoopbackTrailerPage(QObject *parent) : LoopbackTrailerPage(Clock::system(), parent) {}

// A null clock is replaced by the system clock, so start() uses m_clock without a test.
LoopbackTrailerPage::LoopbackTrailerPage(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : Clock::system())
{
}

LoopbackTrailerPage::~LoopbackTrailerPage()
{
    // The watchdog's callback captures this, so the timer goes before the server and the remaining
    // members are torn down.
    m_lifetime.close();
    m_watchdog.reset();
    if (m_started)
        note(QStringLiteral("closed"));
    closeServer();
}

void LoopbackTrailerPage::setVideoId(const QString &videoId)
{
    if (videoId == m_videoId)
        return;
    // A change after start() updates the property only; the page already built keeps its id.
    m_videoId = videoId;
    emit videoIdChanged();
}

void LoopbackTrailerPage::setSiteOrigin(const QString &origin)
{
    if (origin == m_siteOrigin)
        return;
    m_siteOrigin = origin;
    emit siteOriginChanged();
}

quint16 LoopbackTrailerPage::port() const { return m_server ? m_server->serverPort() : 0; }

void LoopbackTrailerPage::start()
{
    if (m_started)
        return;
    m_started = true;
    note(QStringLiteral("starting build 30000191"));
    // Armed before the bind, so the 25 s cover the page load and the player's start as well. Only
    // "ready", "playing" or a failure ends it early.
    m_watchdog = m_clock->singleShot(kWatchdog, [this] { fail(); });
    auto *server = new QTcpServer(this);
    // Port 0 lets the system choose a free port, which is why the origin below is read back from
    // serverPort().
    if (!server->listen(QHostAddress::LocalHost, 0)) {
        note(QStringLiteral("local player page initialization failed"));
        delete server;
        fail();
        return;
    }
    m_server = server;
    note(QStringLiteral("local player page ready"));
    QUrl origin;
    origin.setScheme(QStringLiteral("http"));
    origin.setHost(QStringLiteral("127.0.0.1"));
    origin.setPort(server->serverPort());
    try {
        // The HTML is stored before newConnection is connected, so answer() has a page to send
        // from the first request on.
        m_html = loopbackTrailerHtml(m_videoId, origin, m_siteOrigin, PlatformInfo::applicationOrigin());
    } catch (const std::invalid_argument &error) {
        note(QStringLiteral("local player page initialization failed"));
        qCDebug(lcLoopbackTrailer) << error.what();
        fail();
        return;
    }
    connect(server, &QTcpServer::newConnection, this, [this, server] {
        // One newConnection signal may stand for several waiting sockets, hence the loop. The
        // server owns the sockets; deleteLater frees each one as soon as it disconnects instead of
        // when the server goes.
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    connect(server, &QTcpServer::acceptError, this, [this] { fail(); });
    // The trailing slash is part of the address that allowsNavigation() and pageLoadFailed()
    // compare exactly. It is published last, when requests can already be answered.
    m_pageUrl = origin.toString() + QLatin1Char('/');
    emit pageUrlChanged();
}

void LoopbackTrailerPage::answer(QTcpSocket *socket)
{
    // readyRead can fire again after the reply was written; the property keeps a socket to one
    // answer.
    if (socket->property("answered").toBool())
        return;
    // peek() leaves the bytes in the socket, so when a head arrives in pieces each call sees it
    // again from its start and no buffer per socket is needed.
    const QByteArray head = socket->peek(kHeadLimit);
    const bool complete = head.contains("\r\n\r\n");
    if (!complete && head.size() < kHeadLimit)
        return; // more of the head to come
    socket->setProperty("answered", true);
    // "GET /?a=1 HTTP/1.1" splits into three parts, and cutting the query leaves the path "/",
    // which gets the page. A request line with another number of parts leaves the path empty and
    // ends in the 404.
    const QList<QByteArray> request = head.left(head.indexOf("\r\n")).split(' ');
    QByteArray path = request.size() == 3 ? request.at(1) : QByteArray();
    if (const qsizetype query = path.indexOf('?'); query >= 0)
        path.truncate(query);
    const bool page = complete && request.size() == 3 && request.at(0) == "GET" && path == "/";
    QByteArray out;
    if (page) {
        // Content-Length counts bytes, so the size is taken from the UTF-8 form, not from the
        // QString.
        const QByteArray body = m_html.toUtf8();
        out = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
              "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    } else {
        out = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    socket->write(out);
    // Closes only after the pending bytes are written; abort() here could cut the page short.
    socket->disconnectFromHost();
}

bool LoopbackTrailerPage::allowsNavigation(const QUrl &url, bool mainFrame) const
{
    if (!mainFrame)
        return true;
    // Before start() has published an address m_pageUrl is empty, and without the isEmpty() test
    // an empty url would equal it and pass.
    return url == QUrl(QStringLiteral("about:blank")) || (!m_pageUrl.isEmpty() && url == m_pageUrl);
}

void LoopbackTrailerPage::receive(const QVariantList &arguments)
{
    // The type must be exactly QString, so a number is dropped rather than converted. After a
    // failure late reports from the page are dropped too.
    if (m_failed || arguments.size() != 1 || arguments.constFirst().typeId() != QMetaType::QString)
        return;
    const QString state = arguments.constFirst().toString();
    static const QRegularExpression errorForm(QStringLiteral("^error:\\d+$"));
    // "error:5" matches, is logged with its code and fails; a bare "error" reaches the last branch
    // below and fails without that line. Other unknown texts do nothing.
    if (errorForm.match(state).hasMatch()) {
        note(state);
        fail();
        return;
    }
    if (state == u"ready" || state == u"playing" || state == u"ended")
        note(state);
    if (state == u"ready" || state == u"playing") {
        m_watchdog.reset();
        emit playbackStarted();
    } else if (state == u"ended") {
        emit ended();
    } else if (state == u"error") {
        fail();
    }
}

void LoopbackTrailerPage::pageLoadFailed(const QUrl &url, int errorCode)
{
    // Only the page's own load: a refused navigation elsewhere is no failure.
    if (m_pageUrl.isEmpty() || url != m_pageUrl)
        return;
    note(QStringLiteral("main page load failed (%1)").arg(errorCode));
    fail();
}

// Leaves the watchdog running, since a loaded page does not yet mean that the player started.
void LoopbackTrailerPage::pageLoaded() { note(QStringLiteral("player page loaded")); }

void LoopbackTrailerPage::fail()
{
    if (m_failed)
        return;
    // Set before the signals, so a handler reading failed() or pageUrl() already sees true and an
    // empty URL, and a nested call returns above.
    m_failed = true;
    note(QStringLiteral("unavailable; using trailer fallback"));
    m_watchdog.reset();
    emit failedChanged();
    emit pageUrlChanged();
    // Queued: the owner removes the view (and this) when it hears of it.
    QMetaObject::invokeMethod(this, [this] { emit fallback(); }, Qt::QueuedConnection);
}

void LoopbackTrailerPage::closeServer()
{
    if (!m_server)
        return;
    // The list is a copy, so sockets may disconnect while it is walked. Deleting the server
    // afterwards clears the QPointer, and port() answers 0 again.
    const QList<QTcpSocket *> open = m_server->findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : open)
        socket->abort();
    m_server->close();
    delete m_server.data();
}

} // namespace tarvo
