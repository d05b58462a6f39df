#include "network/network_worker.h"

#include "network/platform_reply.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslError>

namespace tarvo::detail {

struct WorkerCall {
    // On the worker thread only.
    QPointer<QNetworkReply> reply;
    bool abortRequested = false;
    std::optional<QString> certificateRefused;
    // On the thread that made the worker only.
    bool abandoned = false;
};

namespace {

WorkerReplyState stateOf(QNetworkReply &reply, WorkerReplyState::Event event)
{
    WorkerReplyState state;
    state.event = event;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    state.hasStatus = status.isValid();
    state.statusCode = status.toInt();
    for (const auto &pair : reply.rawHeaderPairs())
        state.headers.append({pair.first, pair.second});
    bool known = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known)
        state.declaredLength = length;
    state.url = reply.url();
    state.bytesAvailable = reply.bytesAvailable();
    return state;
}

} // namespace

NetworkWorker::NetworkWorker()
    : m_inbox(std::make_unique<QObject>())
    , m_home(new QObject)
{
    m_thread.setObjectName(QStringLiteral("tarvo network worker"));
    m_inbox->moveToThread(&m_thread);
    m_thread.start();
}

NetworkWorker::~NetworkWorker()
{
    post([this] {
        m_manager.reset();
        m_thread.quit();
    });
    m_thread.wait();
    m_home->deleteLater();
}

void NetworkWorker::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_inbox.get(), std::move(job), Qt::QueuedConnection);
}

QNetworkAccessManager &NetworkWorker::manager()
{
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *m_manager;
}

std::shared_ptr<WorkerCall> NetworkWorker::start(Start start, Listener listener)
{
    auto call = std::make_shared<WorkerCall>();
    QObject *home = m_home;
    // Each word of the reply goes home as a copy, in the order said.
    auto tell = [home, call, listener = std::move(listener)](WorkerReplyState state) {
        QMetaObject::invokeMethod(
            home,
            [call, listener, state = std::move(state)]() mutable {
                if (!call->abandoned)
                    listener(std::move(state));
            },
            Qt::QueuedConnection);
    };
    post([this, call, tell, start = std::move(start)]() {
        QNetworkReply *reply = manager().sendCustomRequest(start.request, start.method, start.body);
        call->reply = reply;
        reply->setReadBufferSize(start.readBufferSize);
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [call, reply, url = start.url, baseUrl = start.baseUrl,
                          pin = start.pinnedCertificateSha256](const QList<QSslError> &errors) {
                             if (auto refused = refuseUnpinnedCertificate(*reply, errors, url, baseUrl, pin))
                                 call->certificateRefused = std::move(refused);
                         });
        QObject::connect(reply, &QNetworkReply::requestSent, reply,
                         [reply, tell] { tell(stateOf(*reply, WorkerReplyState::Event::sent)); });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                         [reply, tell] { tell(stateOf(*reply, WorkerReplyState::Event::metaData)); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [reply, tell] { tell(stateOf(*reply, WorkerReplyState::Event::readyRead)); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [call, reply, tell] {
            WorkerReplyState state = stateOf(*reply, WorkerReplyState::Event::finished);
            state.error = reply->error();
            state.errorText = scrubbedErrorText(*reply);
            state.certificateRefused = call->certificateRefused;
            // An aborted reply's body is not read (its device is closed).
            if (!call->abortRequested && !isTransportLevel(state.error))
                state.body = reply->readAll();
            tell(std::move(state));
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            reply->deleteLater();
        });
    });
    return call;
}

void NetworkWorker::abort(const std::shared_ptr<WorkerCall> &call)
{
    post([call] {
        call->abortRequested = true;
        if (call->reply && !call->reply->isFinished())
            call->reply->abort();
    });
}

void NetworkWorker::abandon(const std::shared_ptr<WorkerCall> &call)
{
    call->abandoned = true;
    post([call] {
        call->abortRequested = true;
        if (QNetworkReply *reply = call->reply) {
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            if (!reply->isFinished())
                reply->abort();
            reply->deleteLater();
        }
    });
}

} // namespace tarvo::detail
