/*
 * Watches a server client's failed requests for answers that its access token is refused. An
 * interceptor added by watch passes each error on unchanged and, for a 401 outside sign-in while a
 * token is held, queues a call to tell, which emits the signal. The interceptor refers weakly to
 * the client state and the TokenRejections object, so it keeps neither alive.
 */
#include "auth/services/token_rejections.h"

#include "server_core/http_client.h"
#include "server_core/server_client_base.h"

#include <QPointer>

namespace tarvo {

namespace {

// Sign-in requests are answered 401 for a wrong password, whatever the
// session's token: they say nothing about it.
bool signsIn(const RequestOptions &request)
{
    // Just the path is compared, so a query string cannot match: "/Users/AuthenticateByName"
    // counts as a sign-in, "/Users/Me" does not.
    const QString path = request.uri().path();
    return path.contains(QLatin1String("/Authenticate"), Qt::CaseInsensitive)
        || path.contains(QLatin1String("/QuickConnect/"), Qt::CaseInsensitive);
}

class RejectionInterceptor final : public Interceptor {
public:
    RejectionInterceptor(std::weak_ptr<ServerClientState> state, QString serverId,
                         std::weak_ptr<TokenRejections> rejections)
        : m_state(std::move(state)), m_serverId(std::move(serverId)), m_rejections(std::move(rejections))
    {
    }

    QCoro::Task<ErrorDecision> onError(HttpError error) override
    {
        const std::shared_ptr<ServerClientState> state = m_state.lock();
        // The token is looked up when the error arrives; a client that is gone or holds none by
        // then tells nothing.
        const bool withToken = state && state->accessToken && !state->accessToken->isEmpty();
        if (withToken && error.response && error.response->statusCode == 401 && !signsIn(error.request)) {
            if (const std::shared_ptr<TokenRejections> rejections = m_rejections.lock()) {
                // The strong reference ends with this block, so the object may be gone when the
                // queued call runs; target is null then.
                const QPointer<TokenRejections> target(rejections.get());
                QMetaObject::invokeMethod(
                    rejections.get(),
                    [target, serverId = m_serverId] {
                        if (target)
                            target->tell(serverId);
                    },
                    Qt::QueuedConnection);
            }
        }
        co_return ErrorDecision::next(std::move(error));
    }

private:
    std::weak_ptr<ServerClientState> m_state;
    QString m_serverId;
    std::weak_ptr<TokenRejections> m_rejections;
};

} // namespace

void TokenRejections::watch(MediaServerClient &client, const QString &serverId,
                            std::shared_ptr<TokenRejections> rejections)
{
    auto *stock = dynamic_cast<ServerClientBase *>(&client);
    if (!stock || !rejections)
        return;
    stock->http().addInterceptor(
        std::make_shared<RejectionInterceptor>(stock->core().state(), serverId, std::move(rejections)));
}

// Emits at once on the caller's stack; the interceptor does its own queueing.
void TokenRejections::tell(const QString &serverId) { emit rejected(serverId); }

SessionRejectedError::SessionRejectedError(QString serverId, QString serverName)
    : std::runtime_error("The server no longer accepts this session"), m_serverId(std::move(serverId)),
      m_serverName(std::move(serverName))
{
}

} // namespace tarvo
