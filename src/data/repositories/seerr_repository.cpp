/*
 * Gives typed access to the request service through the plugin's proxy client and keeps the
 * current user's link to that service. Queries build a SeerrCall and hand it to call(), which runs
 * ensureInitialized() first and then sends it; callAs, callList and their relatives turn the JSON
 * into records. Initialisation steps run one after another and rebuild the client when the user
 * has changed or the client is gone. Once the instance is no longer current, call() answers null
 * and the readers return empty records. Coroutines keep the repository alive through
 * shared_from_this(), so it must be owned by a std::shared_ptr.
 */
#include "data/repositories/seerr_repository.h"

#include <async_support/clock.h>

#include "server_core/json_readers.h"
#include "data/repositories/repository_support.h"
#include "data/services/user_data_sync.h"

#include "server_core/errors.h"
#include "server_core/media_server_client.h"
#include "server_core/shared_outcome.h"

#include <typed_preference_store/preference_store.h>

#include <QRegularExpression>
#include <async_support/co_return_copy.h>

namespace tarvo {

namespace {

// The "take" of getIssues: a caller reaches the second page with skip 20.
constexpr int kSeerrIssuesPerPage = 20;

// Leaves the method at SeerrCall's default, GET. The operation name is not sent; it labels
// failures, as in "getRequest: HTTP 404".
SeerrCall seerrGet(const char *operation, QString path, QueryParams query = {})
{
    SeerrCall call;
    call.operation = QLatin1String(operation);
    call.path = std::move(path);
    call.query = std::move(query);
    return call;
}

using OrderedJson = nlohmann::ordered_json;

// Leaves requestChange off: a failing status arrives as HttpClientException, and 202 counts as
// success. Use seerrChange where refusals need their own kind.
SeerrCall seerrSend(const char *operation, QByteArray method, QString path, std::optional<OrderedJson> body = {})
{
    SeerrCall call;
    call.operation = QLatin1String(operation);
    call.method = std::move(method);
    call.path = std::move(path);
    call.body = std::move(body);
    return call;
}

QueryParams seerrPageQuery(int page) { return QueryParams().add(QStringLiteral("page"), page); }

// The page holding the entry at offset; a page size below 1 fails before anything is asked.
int seerrPageOf(int pageSize, int offset)
{
    if (pageSize < 1)
        throw ArgumentError("The page size must be at least 1");
    // Pages count from 1. With a page size of 20, offset 0 gives page 1 and offset 40 gives page
    // 3; offset 45 also gives 3, so the page may start before the requested entry.
    return offset / pageSize + 1;
}

// A request change: refusals arrive as SeerrRequestException.
SeerrCall seerrChange(const char *operation, QByteArray method, QString path, std::optional<OrderedJson> body = {})
{
    SeerrCall call = seerrSend(operation, std::move(method), std::move(path), std::move(body));
    call.requestChange = true;
    return call;
}

QString seerrId(qint64 id) { return QString::number(id); }

// A real number always with its fractional part: 7 is "7.0".
QString realText(double value)
{
    // 7 prints as "7" and gets ".0", while 7.5 stays as it is. The test for 'e' leaves exponent
    // forms such as "1e+20" alone, and the one for 'n' does the same for "nan" and "inf".
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

// Adds just the filters that are set. The series flag picks the parameter names, since the same
// filter is called differently for films and for series.
void addDiscoverFilters(QueryParams &query, const SeerrDiscoverFilters &f, bool series)
{
    if (f.genreIds)
        query.add(QStringLiteral("genre"), *f.genreIds);
    if (f.companyId)
        query.add(series ? QStringLiteral("network") : QStringLiteral("studio"), *f.companyId);
    if (f.keywordId)
        query.add(QStringLiteral("keywords"), *f.keywordId);
    if (f.language)
        query.add(QStringLiteral("language"), *f.language);
    // Films have no such parameter here, so a status filter passed for them is ignored.
    if (series && f.seriesStatuses)
        query.add(QStringLiteral("status"), *f.seriesStatuses);
    if (f.voteAverageGte)
        query.add(QStringLiteral("voteAverageGte"), realText(*f.voteAverageGte));
    if (f.voteCountGte)
        query.add(QStringLiteral("voteCountGte"), *f.voteCountGte);
    if (f.runtimeGte)
        query.add(QStringLiteral("withRuntimeGte"), *f.runtimeGte);
    if (f.runtimeLte)
        query.add(QStringLiteral("withRuntimeLte"), *f.runtimeLte);
    // The same date bound becomes the first air date for series and the primary release date for
    // films.
    if (f.dateGte)
        query.add(series ? QStringLiteral("firstAirDateGte") : QStringLiteral("primaryReleaseDateGte"), *f.dateGte);
    if (f.dateLte)
        query.add(series ? QStringLiteral("firstAirDateLte") : QStringLiteral("primaryReleaseDateLte"), *f.dateLte);
}

// The failure of a step, or null; the step's failure does not stop the chain.
struct SeerrStepOutcome {
    std::exception_ptr failure;
};

// Turns a failing task into a value, so the caller can finish its own bookkeeping before raising
// the failure again. The exception pointer keeps the original type for that later rethrow.
QCoro::Task<SeerrStepOutcome> seerrSettled(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &) {
        co_return SeerrStepOutcome{std::current_exception()};
    }
    co_return SeerrStepOutcome{};
}

// The answer, or none when the look-up failed.
template <class R>
QCoro::Task<std::optional<R>> seerrAnswerOrNone(QCoro::Task<R> task)
{
    // For look-ups whose absence the caller can bear: the failure is logged and becomes none. A
    // task that succeeds with an empty record still counts as an answer.
    try {
        R answer = co_await std::move(task);
        co_return answer;
    } catch (const std::exception &) {
        qCDebug(lcRepositories).noquote() << "[Seerr] request failed:" << failureReason();
        co_return std::nullopt;
    }
}

// Holds the client through its own parameter, so a resetClient() during the wait cannot destroy it
// in mid-call.
QCoro::Task<std::optional<VelkoraQuickConnectResult>> seerrQuickConnectOrNone(std::shared_ptr<SeerrProxyClient> client,
                                                                             QString username)
{
    try {
        VelkoraQuickConnectResult result = co_await client->velkoraQuickConnectLogin(username);
        co_return result;
    } catch (const std::exception &) {
        qCDebug(lcRepositories).noquote() << "[Seerr] plugin Quick Connect sign-in failed:" << failureReason();
        co_return std::nullopt;
    }
}

} // namespace

// An empty factory falls back to the HTTP client and an empty clock to the system's. The
// preferences are held by reference and must outlive the repository.
SeerrRepository::SeerrRepository(PreferenceStore &preferences, CurrentUser currentUserId,
                                 std::shared_ptr<MediaServerClient> serverClient, SeerrProxyClientFactory clientFactory,
                                 std::shared_ptr<Clock> clock)
    : m_preferences(preferences),
      m_currentUserId(std::move(currentUserId)),
      m_serverClient(std::move(serverClient)),
      m_clientFactory(clientFactory ? std::move(clientFactory)
                                    : SeerrProxyClientFactory([](const VelkoraProxyConfig &config) {
                                          // Passes no pinned certificate; a caller that needs one
                                          // has to supply its own factory.
                                          return makeSeerrProxyHttpClient(config);
                                      })),
      m_clock(clock ? std::move(clock) : Clock::system())
{
}

SeerrRepository::~SeerrRepository()
{
    // A call in flight may hold its own pointer to the client, so dropping this one would not end
    // it; close() does.
    if (m_client)
        m_client->close();
}

// With no check installed the instance counts as current.
bool SeerrRepository::isCurrent() const { return !m_isCurrent || m_isCurrent(); }

// Closes and drops the client but leaves m_initialized alone. A later ensureInitialized() notices
// the missing client and sets up again, provided the instance is still current and has a user.
void SeerrRepository::dispose() { resetClient(); }

QString SeerrRepository::userKey(const QString &name) const
{
    // The user is asked for at each call, which gives every user separate entries: "enabled" for
    // user "u1" is stored as "seerr_enabled_u1". Without a user the key ends in the underscore.
    const std::optional<QString> user = m_currentUserId ? m_currentUserId() : std::nullopt;
    return QStringLiteral("seerr_") + name + QLatin1Char('_') + user.value_or(QString());
}

void SeerrRepository::resetClient()
{
    // Closed before it is released, because calls in flight may share ownership.
    if (m_client)
        m_client->close();
    m_client.reset();
}

void SeerrRepository::initClient(const VelkoraProxyConfig &config)
{
    resetClient();
    m_client = m_clientFactory(config);
    // The cached settings were read through the previous client and may describe another server or
    // user.
    m_publicSettings.reset();
}

// ---- initialisation --------------------------------------------------------------

QCoro::Task<void> SeerrRepository::ensureInitialized(bool force)
{
    // Keeps the repository alive while this coroutine waits; initStep() takes no such hold of its
    // own.
    auto self = shared_from_this();
    // Steps run one after another, each seeing what the previous one left.
    auto previous = m_initChainTail;
    auto mine = std::make_shared<SharedOutcome<bool>>();
    // The tail is replaced before the first wait, so whoever arrives meanwhile queues behind this
    // caller. With A running, B waits for A and C waits for B.
    m_initChainTail = mine;
    if (previous && !previous->isDone())
        co_await SharedOutcome<bool>::wait(previous);
    // The failure is caught here instead of leaving the function, since everyone queued behind
    // waits for "mine" to get its value.
    const SeerrStepOutcome outcome = co_await seerrSettled(self->initStep(force));
    // Set for success and failure alike, and before the rethrow; otherwise the next caller in the
    // chain would wait for ever.
    mine->setValue(true);
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
}

// Runs inside the chain of ensureInitialized(), so no two steps overlap. It first clears
// m_initialized where the old state no longer holds, then returns early or builds the link anew.
QCoro::Task<void> SeerrRepository::initStep(bool force)
{
    const std::optional<QString> user = m_currentUserId ? m_currentUserId() : std::nullopt;
    // A forced step forgets the client and the sign-in, so none of the shortcuts below applies.
    if (force) {
        m_initialized = false;
        resetClient();
        m_isSignedIn = false;
    }
    // The client carries the token it was built with, so a change of user needs a new one. Having
    // no user at all does not trigger this reset.
    if (m_initialized && user && user != m_clientUserId) {
        m_initialized = false;
        resetClient();
        m_isSignedIn = false;
    }
    // Covers a client dropped by dispose() and an earlier step that ended without one.
    if (m_initialized && !m_client)
        m_initialized = false;
    // A signed-out result is kept for kStatusRetryMs, so a burst of calls does not ask the plugin
    // for its status each time. Once that time has passed, the next call builds a new client and
    // asks again.
    if (m_initialized && !m_isSignedIn && nowMs() - m_lastInitAttempt > kStatusRetryMs) {
        m_initialized = false;
        resetClient();
    }
    if (m_initialized)
        co_return;
    // A client signed in outside this chain, for instance by configureWithVelkora(), is taken over
    // as it is.
    if (m_client && m_isSignedIn) {
        m_initialized = true;
        co_return;
    }
    // Noted before the attempt starts, so a failed one also delays the next.
    m_lastInitAttempt = nowMs();
    if (!user || !isCurrent()) {
        // No user, or a session that has moved on: the service is unavailable here.
        m_isSignedIn = false;
        m_isPluginSeerrEnabled = false;
        // The step counts as done even without a client; in that case the check for a missing
        // client above clears the flag on the next call.
        m_initialized = true;
        co_return;
    }
    // Remembered before the wait, so a later step compares against the user this client was built
    // for.
    m_clientUserId = user;
    try {
        // initVelkoraMode() handles a failed status request itself. What arrives here is a failure
        // around it, such as the factory throwing.
        co_await initVelkoraMode();
    } catch (const std::exception &) {
        qCDebug(lcRepositories).noquote() << "[Seerr] plugin mode not set up:" << failureReason();
        m_isSignedIn = false;
    }
    // Set after a failure as well: it means the attempt has been made, while m_isSignedIn tells
    // whether it worked.
    m_initialized = true;
}

// Builds a client from the media server's session and asks the plugin for the link's state. A
// failure to get the status is not raised: it leaves both flags false.
QCoro::Task<void> SeerrRepository::initVelkoraMode()
{
    const QString baseUrl = m_serverClient ? m_serverClient->baseUrl() : QString();
    const std::optional<QString> token = m_serverClient ? m_serverClient->accessToken() : std::nullopt;
    // Without an address or a token there is nothing to sign requests with, so no client is built.
    // Past this check m_serverClient is known to exist, since the token came from it.
    if (baseUrl.isEmpty() || !token || token->isEmpty()) {
        m_isSignedIn = false;
        co_return;
    }
    initClient(VelkoraProxyConfig{baseUrl, *token, m_serverClient->deviceInfo()});
    // Another path may replace m_client during the wait; the local copy keeps the one in use
    // alive.
    std::shared_ptr<SeerrProxyClient> client = m_client;
    try {
        const VelkoraStatusResponse status = co_await client->getVelkoraStatus();
        // Here authenticated alone decides the sign-in; whether the plugin offers the service is
        // kept in a separate flag.
        m_isSignedIn = status.authenticated;
        m_isPluginSeerrEnabled = status.enabled;
    } catch (const std::exception &) {
        // The client is kept although the status failed, so a later password sign-in can still use
        // it.
        qCDebug(lcRepositories).noquote() << "[Seerr] plugin status unavailable:" << failureReason();
        m_isSignedIn = false;
        m_isPluginSeerrEnabled = false;
    }
}

// ---- configuration and sign-in ------------------------------------------------------

QCoro::Task<VelkoraStatusResponse> SeerrRepository::configureWithVelkora(QString serverBaseUrl, QString accessToken)
{
    // Unlike the chained step, this works with the address and token it is given and lets a failed
    // status request reach the caller. It replaces the client at once, without waiting for a
    // running step.
    auto self = shared_from_this();
    const std::optional<QString> user = m_currentUserId ? m_currentUserId() : std::nullopt;
    if (!user)
        throw StateError("No active user");
    // A stale instance asks nothing and stores nothing; the default record reads as neither
    // enabled nor authenticated.
    if (!isCurrent())
        co_return VelkoraStatusResponse{};
    m_clientUserId = user;
    initClient(VelkoraProxyConfig{serverBaseUrl, accessToken, m_serverClient ? m_serverClient->deviceInfo() : DeviceInfo{}});
    std::shared_ptr<SeerrProxyClient> client = m_client;
    const VelkoraStatusResponse status = co_await client->getVelkoraStatus();
    // Both flags are needed: an authenticated user of a switched-off service does not count as
    // signed in.
    const bool signedIn = status.enabled && status.authenticated;
    m_isPluginSeerrEnabled = status.enabled;
    co_await m_preferences.setBool(userKey(QStringLiteral("velkora_mode")), true);
    // There are three cases: signed in stores true, a switched-off plugin stores false, and a
    // plugin that is on but lacks a sign-in leaves the stored value as it was.
    if (signedIn)
        co_await m_preferences.setBool(userKey(QStringLiteral("enabled")), true);
    else if (!status.enabled)
        co_await m_preferences.setBool(userKey(QStringLiteral("enabled")), false);
    co_await m_preferences.setString(userKey(QStringLiteral("auth_method")), QStringLiteral("velkora"));
    if (signedIn) {
        // A signed-in answer without an id leaves the stored one untouched, whereas recordSignIn()
        // overwrites it with an empty text.
        if (status.seerrUserId)
            co_await m_preferences.setString(userKey(QStringLiteral("velkora_user_id")),
                                             QString::number(*status.seerrUserId));
        m_isSignedIn = true;
    } else {
        m_isSignedIn = false;
    }
    co_return status;
}

// The shared end of password and quick-connect sign-in. It uses members after waiting but takes no
// hold of the repository, so its callers must keep "self" alive.
QCoro::Task<void> SeerrRepository::recordSignIn(std::optional<QString> displayName, std::optional<qint64> seerrUserId)
{
    const QString userIdText = seerrUserId ? QString::number(*seerrUserId) : QString();
    // A missing name or id is stored as an empty text, so nothing of a previous sign-in remains.
    co_await m_preferences.setString(userKey(QStringLiteral("velkora_display_name")), displayName.value_or(QString()));
    co_await m_preferences.setString(userKey(QStringLiteral("velkora_user_id")), userIdText);
    co_await m_preferences.setString(userKey(QStringLiteral("auth_method")), QStringLiteral("velkora"));
    co_await m_preferences.setBool(userKey(QStringLiteral("enabled")), true);
    co_await m_preferences.setBool(userKey(QStringLiteral("last_connection_success")), true);
    // The flags change after the preferences are written, so a write that throws does not leave
    // the repository marked as signed in by this call.
    m_isSignedIn = true;
    m_isPluginSeerrEnabled = true;
}

QCoro::Task<VelkoraLoginResponse> SeerrRepository::loginWithQuorvane(QString username, QString password,
                                                                     QString authType)
{
    auto self = shared_from_this();
    // Initialisation may end without a client, for instance when no address or token was there
    // yet; the lines below try once more to build one.
    co_await ensureInitialized();
    if (!m_client && isCurrent())
        co_await initVelkoraMode();
    if (!m_client || !isCurrent())
        throw StateError("Velkora plugin proxy unavailable (no active Jellyfin session)");
    std::shared_ptr<SeerrProxyClient> client = m_client;
    // A refused sign-in throws here, before anything is stored or any flag changes.
    const VelkoraLoginResponse login = co_await client->velkoraLogin(authType, username, password);
    co_await recordSignIn(login.displayName, login.seerrUserId);
    co_return login;
}

QCoro::Task<bool> SeerrRepository::tryQuickConnectSignIn(QString username)
{
    auto self = shared_from_this();
    // Does not initialise by itself: without a client from an earlier step it simply answers
    // false.
    if (m_quickConnectUnsupported || !m_client || !isCurrent())
        co_return false;
    const std::optional<VelkoraQuickConnectResult> result = co_await seerrQuickConnectOrNone(m_client, username);
    // A failed attempt, unlike a refusal by the plugin, says nothing about support, so quick
    // connect stays open for a later try.
    if (!result)
        co_return false;
    if (result->success) {
        co_await recordSignIn(result->displayName, result->seerrUserId);
        co_return true;
    }
    // These two codes speak about the server's set-up and not about this user, so later calls give
    // up at the first check without asking again.
    if (result->errorCode == QStringLiteral("sso_unsupported") || result->errorCode == QStringLiteral("quickconnect_disabled"))
        m_quickConnectUnsupported = true;
    co_return false;
}

QCoro::Task<void> SeerrRepository::bootstrapVelkoraSso(QString serverBaseUrl, QString accessToken,
                                                       std::optional<QString> password, QString username)
{
    auto self = shared_from_this();
    // Brings the link up with the least effort: check the status first, then sign in by password
    // if one is at hand, otherwise by quick connect. A failing status request ends the whole
    // attempt.
    const VelkoraStatusResponse status = co_await configureWithVelkora(serverBaseUrl, accessToken);
    // Nothing is left to do when the user is already signed in, and nothing would help when the
    // plugin has the service switched off.
    if (status.authenticated || !status.enabled)
        co_return;
    if (!username.isEmpty() && password && !password->isEmpty()) {
        try {
            co_await loginWithQuorvane(username, *password, QStringLiteral("jellyfin"));
        } catch (const std::exception &) {
            repositoryDebug(QStringLiteral("[Seerr] Password sign-in through the plugin failed"));
        }
        // Returns even after a failed password sign-in: quick connect is meant for the case
        // without a name or password, not as a second try.
        co_return;
    }
    co_await tryQuickConnectSignIn(username);
}

QCoro::Task<void> SeerrRepository::logoutVelkora()
{
    auto self = shared_from_this();
    if (!isCurrent())
        co_return;
    if (m_client) {
        std::shared_ptr<SeerrProxyClient> client = m_client;
        try {
            // A failed remote sign-out is logged and passed over, so the local state below is
            // cleared even when the plugin cannot be reached.
            co_await client->velkoraLogout();
        } catch (const std::exception &) {
            repositoryDebug(QStringLiteral("[Seerr] Plugin sign-out failed"));
        }
    }
    // The name and id are emptied, while the sign-in method and the mode are written again so that
    // the plugin remains the chosen way to sign in.
    co_await m_preferences.setString(userKey(QStringLiteral("velkora_display_name")), QString());
    co_await m_preferences.setString(userKey(QStringLiteral("velkora_user_id")), QString());
    co_await m_preferences.setBool(userKey(QStringLiteral("enabled")), false);
    co_await m_preferences.setString(userKey(QStringLiteral("auth_method")), QStringLiteral("velkora"));
    co_await m_preferences.setBool(userKey(QStringLiteral("velkora_mode")), true);
    // The client itself stays. Since the repository is now signed out, initStep() replaces it once
    // the retry time has passed.
    m_isSignedIn = false;
}

QCoro::Task<VelkoraStatusResponse> SeerrRepository::checkVelkoraStatus()
{
    auto self = shared_from_this();
    co_await ensureInitialized();
    if (!isCurrent())
        co_return VelkoraStatusResponse{};
    if (!m_client)
        throw StateError("Seerr HTTP client not initialized");
    std::shared_ptr<SeerrProxyClient> client = m_client;
    // The fresh status goes to the caller alone; m_isSignedIn and m_isPluginSeerrEnabled are not
    // updated from it.
    const VelkoraStatusResponse status = co_await client->getVelkoraStatus();
    co_return status;
}

// ---- caches ------------------------------------------------------------------------

QCoro::Task<int> SeerrRepository::getActionableBadgeCount(bool force)
{
    auto self = shared_from_this();
    // A fetch time of 0 means nothing has been fetched yet. Within kBadgeLifetimeMs the stored
    // count is returned without a request, unless force is set.
    if (!force && m_badgeFetchedAt > 0 && nowMs() - m_badgeFetchedAt < kBadgeLifetimeMs)
        co_return copyOf(m_badgeCount);
    const std::optional<SeerrUser> user = co_await seerrAnswerOrNone(getCurrentUser());
    int count = 0;
    // Each part is asked for only when the user may act on it. With 3 pending requests and 2 open
    // issues, a user holding both rights sees 5, and one who may only manage requests sees 3.
    if (user && user->holdsAny({seerr_permission::manageRequests})) {
        if (const auto requests = co_await seerrAnswerOrNone(getRequestCount()))
            count += int(requests->pending);
    }
    if (user && user->canManageIssues()) {
        if (const auto issues = co_await seerrAnswerOrNone(getIssueCount()))
            count += int(issues->open);
    }
    // A look-up that failed added 0, and that sum is kept for the full lifetime like any other;
    // force asks again sooner.
    m_badgeCount = count;
    m_badgeFetchedAt = nowMs();
    co_return count;
}

QCoro::Task<std::optional<SeerrMediaSummary>> SeerrRepository::getMediaSummary(qint64 tmdbId, QString mediaType)
{
    auto self = shared_from_this();
    // Films and series are numbered separately, so the kind belongs in the key: "movie:42" and
    // "tv:42" are different titles.
    const QString key = mediaType + QLatin1Char(':') + seerrId(tmdbId);
    if (auto it = m_summaries.constFind(key); it != m_summaries.constEnd()) {
        const SeerrMediaSummary cached = *it;
        co_return cached;
    }
    SeerrMediaSummary summary;
    if (mediaType == QStringLiteral("tv")) {
        const auto details = co_await seerrAnswerOrNone(getTvDetails(tmdbId));
        // A failure is not stored, so the next call for this title asks again.
        if (!details)
            co_return std::nullopt;
        // The series name comes first, then its title, then an empty text. Any mediaType other
        // than "tv" is looked up as a film.
        summary = {details->name.value_or(details->title.value_or(QString())), details->posterPath};
    } else {
        const auto details = co_await seerrAnswerOrNone(getMovieDetails(tmdbId));
        if (!details)
            co_return std::nullopt;
        summary = {details->title, details->posterPath};
    }
    m_summaries.insert(key, summary);
    co_return summary;
}

QCoro::Task<Json> SeerrRepository::getPublicSettings()
{
    auto self = shared_from_this();
    if (m_publicSettings) {
        // Copied before returning, since initClient() may clear the cache at any time.
        const Json cached = *m_publicSettings;
        co_return cached;
    }
    const Json settings = co_await call(seerrGet("getPublicSettings", QStringLiteral("settings/public")));
    // A null answer from a stale instance is not an object and so is never cached. The client is
    // checked because it may have been dropped during the wait, and the settings would then belong
    // to no current link.
    if (settings.is_object() && m_client)
        m_publicSettings = settings;
    co_return settings;
}

// ---- the guarded call ------------------------------------------------------------------

QCoro::Task<Json> SeerrRepository::call(SeerrCall request)
{
    // The single gate for requests to the service's operations: it initialises, checks that the
    // session is current and then sends. Sign-in, sign-out and status requests go to the client
    // directly.
    auto self = shared_from_this();
    co_await ensureInitialized();
    // Checked after the wait, because the session may have moved on during initialisation. The
    // null returned here is the signal the readers below look for.
    if (!isCurrent())
        co_return Json();
    // The instance is current but has no client, for example because there is no user or no token;
    // this is reported as an error, not as an empty answer.
    if (!m_client)
        throw StateError("Seerr HTTP client not initialized");
    // The copy keeps this client alive during the wait. If m_client is closed meanwhile, the
    // request fails instead of running on a destroyed object.
    std::shared_ptr<SeerrProxyClient> client = m_client;
    Json answer = co_await client->send(std::move(request));
    co_return answer;
}

template <class R>
QCoro::Task<R> SeerrRepository::callAs(SeerrCall request)
{
    auto self = shared_from_this();
    const Json answer = co_await call(std::move(request));
    // Null alone is not enough, since an empty reply also decodes to null. Only together with a
    // stale session does it mean "not asked"; otherwise fromJson judges it.
    if (answer.is_null() && !isCurrent())
        co_return R{};
    co_return R::fromJson(answer);
}

template <class R>
QCoro::Task<std::vector<R>> SeerrRepository::callList(SeerrCall request)
{
    auto self = shared_from_this();
    // Copied now because the request is moved away on the next line, and the name is still needed
    // for the error text.
    const QString operation = request.operation;
    const Json answer = co_await call(std::move(request));
    std::vector<R> out;
    if (answer.is_null() && !isCurrent())
        co_return out;
    // An empty reply in a current session is null and ends here too, so a missing list is not
    // mistaken for an empty one.
    if (!answer.is_array())
        throw SeerrRecordError((operation + QStringLiteral(": the answer is not a list")).toStdString());
    out.reserve(answer.size());
    for (const Json &entry : answer)
        out.push_back(R::fromJson(entry));
    co_return out;
}

template <class R>
QCoro::Task<std::pair<R, bool>> SeerrRepository::detailsWithWatchlist(SeerrCall request)
{
    // Reads one answer twice, as the details record and for the watchlist flag beside it, which
    // saves a second request.
    auto self = shared_from_this();
    const Json answer = co_await call(std::move(request));
    if (answer.is_null() && !isCurrent())
        co_return std::make_pair(R{}, false);
    R details = R::fromJson(answer);
    const Json *flag = jsonread::find(answer, "onUserWatchlist");
    // A missing or null flag means "not on the list"; any other type than a boolean fails instead
    // of being read as false.
    if (flag && !flag->is_null() && !flag->is_boolean())
        throw SeerrRecordError("\"onUserWatchlist\" must be true or false");
    co_return std::make_pair(std::move(details), jsonread::isTrue(flag));
}

QCoro::Task<void> SeerrRepository::changeWatchlist(SeerrCall request, QString itemId, bool added)
{
    auto self = shared_from_this();
    // The user is noted before the wait. If another one has signed in by the time the reply
    // arrives, the change must not be announced on that user's behalf.
    const std::optional<QString> userBefore = m_serverClient ? m_serverClient->userId() : std::nullopt;
    // A refused change throws here, so listeners hear of a change only after the service has
    // accepted it.
    co_await call(std::move(request));
    if (m_serverClient && isCurrent() && m_serverClient->userId() == userBefore)
        MemberListChanges::saved(*m_serverClient, itemId, MemberListKind::watchlist, added);
}

// ---- queries and actions -----------------------------------------------------------------

QCoro::Task<SeerrUser> SeerrRepository::getCurrentUser() { return callAs<SeerrUser>(seerrGet("getCurrentUser", QStringLiteral("auth/me"))); }

QCoro::Task<SeerrDiscoverPage> SeerrRepository::search(QString query, int limit)
{
    // Always the first page; the limit only has to be a page size.
    const int page = seerrPageOf(limit, 0);
    SeerrDiscoverPage answer = co_await callAs<SeerrDiscoverPage>(seerrGet("search", QStringLiteral("search"),
                                         QueryParams().add(QStringLiteral("query"), query).add(QStringLiteral("page"), page)));
    co_return answer;
}

QCoro::Task<SeerrDiscoverPage> SeerrRepository::getTrending(int pageSize, int offset)
{
    // pageSize turns the offset into a page and is not sent: size 20 with offset 40 asks for page
    // 3. Passing a size other than the service's own page length would therefore select the wrong
    // entries.
    const int page = seerrPageOf(pageSize, offset);
    SeerrDiscoverPage answer = co_await callAs<SeerrDiscoverPage>(seerrGet("getTrending", QStringLiteral("discover/trending"), seerrPageQuery(page)));
    co_return answer;
}

QCoro::Task<SeerrDiscoverPage> SeerrRepository::getTrendingMovies(int pageSize, int offset)
{
    const int page = seerrPageOf(pageSize, offset);
    SeerrDiscoverPage answer = co_await callAs<SeerrDiscoverPage>(seerrGet("getTrendingMovies", QStringLiteral("discover/movies"), seerrPageQuery(page)));
    co_return answer;
}

QCoro::Task<SeerrDiscoverPage> SeerrRepository::getTrendingTv(int pageSize, int offset)
{
    const int page = seerrPageOf(pageSize, offset);
    SeerrDiscoverPage answer = co_await callAs<SeerrDiscoverPage>(seerrGet("getTrendingTv", QStringLiteral("discover/tv"), seerrPageQuery(page)));
    co_return answer;
}

QCoro::Task<SeerrDiscoverPage> SeerrRepository::getUpcomingMovies(int page)
{
    // Not a coroutine itself: it hands on callAs's task, which owns the request and keeps the
    // repository alive.
    return callAs<SeerrDiscoverPage>(seerrGet("getUpcomingMovies", QStringLiteral("discover/movies/upcoming"), seerrPageQuery(page)));
}

QCoro::Task<SeerrDiscoverPage> SeerrRepository::getUpcomingTv(int page)
{
    return callAs<SeerrDiscoverPage>(seerrGet("getUpcomingTv", QStringLiteral("discover/tv/upcoming"), seerrPageQuery(page)));
}

QCoro::Task<SeerrDiscoverPage> SeerrRepository::getWatchlist(int page)
{
    // Cannot use callAs, because watchlist entries are shaped differently from discover results
    // and are rewritten before SeerrDiscoverPage reads them.
    auto self = shared_from_this();
    const Json answer = co_await call(seerrGet("getWatchlist", QStringLiteral("discover/watchlist"), seerrPageQuery(page)));
    Json page_ = answer;
    if (page_.is_null() && !isCurrent())
        co_return SeerrDiscoverPage{};
    if (!page_.is_object())
        throw FormatError("getWatchlist: the answer is not an object");
    Json results = Json::array();
    // A missing or null list gives an empty page; a value of another type is an error.
    if (const Json *entries = jsonread::find(page_, "results"); entries && !entries->is_null()) {
        if (!entries->is_array())
            throw FormatError("getWatchlist: \"results\" is not a list");
        for (Json entry : *entries) {
            if (!entry.is_object())
                throw FormatError("getWatchlist: an entry is not an object");
            // The entry's own id is replaced by its TMDB number, so {"id": 9, "tmdbId": 603} is
            // read as title 603. An entry without that number keeps its id.
            if (const Json *tmdb = jsonread::find(entry, "tmdbId"); tmdb && !tmdb->is_null())
                entry["id"] = *tmdb;
            // The state stored under "media" is offered under the other name too, unless the entry
            // already has a "mediaInfo", which wins.
            if (entry.contains("media") && !entry.contains("mediaInfo"))
                entry["mediaInfo"] = entry["media"];
            results.push_back(std::move(entry));
        }
    }
    // Replaced after the loop, because "entries" points into this same object and would dangle if
    // the list were exchanged while it is being walked.
    page_["results"] = std::move(results);
    co_return SeerrDiscoverPage::fromJson(page_);
}

QCoro::Task<std::vector<SeerrMedia>> SeerrRepository::getRecentlyAdded(int count)
{
    auto self = shared_from_this();
    const Json answer = co_await call(seerrGet("getRecentlyAdded", QStringLiteral("media"),
                                               QueryParams()
                                                   .add(QStringLiteral("filter"), "allavailable")
                                                   .add(QStringLiteral("sort"), "mediaAdded")
                                                   .add(QStringLiteral("take"), count)));
    std::vector<SeerrMedia> entries;
    if (answer.is_null() && !isCurrent())
        co_return entries;
    // The list sits inside a page object, which is why callList does not fit. A missing "results"
    // gives an empty list, while an entry that fromJson refuses fails the whole call.
    if (!answer.is_object())
        throw SeerrRecordError("getRecentlyAdded: the answer is not an object");
    if (const Json *results = jsonread::find(answer, "results"); results && !results->is_null()) {
        if (!results->is_array())
            throw SeerrRecordError("getRecentlyAdded: \"results\" is not a list");
        for (const Json &entry : *results)
            entries.push_back(SeerrMedia::fromJson(entry));
    }
    co_return entries;
}

QCoro::Task<SeerrDiscoverPage> SeerrRepository::discoverMovies(int page, QString sortBy, SeerrDiscoverFilters filters)
{
    QueryParams query = seerrPageQuery(page);
    query.add(QStringLiteral("sortBy"), sortBy);
    // false selects the film names of the filters, such as "studio", and leaves out the series
    // status.
    addDiscoverFilters(query, filters, false);
    return callAs<SeerrDiscoverPage>(seerrGet("discoverMovies", QStringLiteral("discover/movies"), std::move(query)));
}

QCoro::Task<SeerrDiscoverPage> SeerrRepository::discoverTv(int page, QString sortBy, SeerrDiscoverFilters filters)
{
    QueryParams query = seerrPageQuery(page);
    query.add(QStringLiteral("sortBy"), sortBy);
    // true selects the series names, such as "network" and "firstAirDateGte".
    addDiscoverFilters(query, filters, true);
    return callAs<SeerrDiscoverPage>(seerrGet("discoverTv", QStringLiteral("discover/tv"), std::move(query)));
}

QCoro::Task<std::vector<SeerrGenre>> SeerrRepository::getGenreSliderMovies()
{
    return callList<SeerrGenre>(seerrGet("getGenreSliderMovies", QStringLiteral("discover/genreslider/movie")));
}

QCoro::Task<std::vector<SeerrGenre>> SeerrRepository::getGenreSliderTv()
{
    return callList<SeerrGenre>(seerrGet("getGenreSliderTv", QStringLiteral("discover/genreslider/tv")));
}

QCoro::Task<SeerrMovieDetails> SeerrRepository::getMovieDetails(qint64 tmdbId)
{
    return callAs<SeerrMovieDetails>(seerrGet("getMovieDetails", QStringLiteral("movie/") + seerrId(tmdbId)));
}

QCoro::Task<SeerrTvDetails> SeerrRepository::getTvDetails(qint64 tmdbId)
{
    return callAs<SeerrTvDetails>(seerrGet("getTvDetails", QStringLiteral("tv/") + seerrId(tmdbId)));
}

QCoro::Task<SeerrTvDetails> SeerrRepository::getTvDetailsByTvdb(qint64 tvdbId)
{
    // Takes a TVDB number, which is not interchangeable with the TMDB number that getTvDetails()
    // expects.
    return callAs<SeerrTvDetails>(seerrGet("getTvDetailsByTvdb", QStringLiteral("tv/tvdb/") + seerrId(tvdbId)));
}

QCoro::Task<std::pair<SeerrMovieDetails, bool>> SeerrRepository::getMovieDetailsWithWatchlist(qint64 tmdbId)
{
    // Shares its path and operation name with getMovieDetails(), so failures of the two read
    // alike.
    return detailsWithWatchlist<SeerrMovieDetails>(seerrGet("getMovieDetails", QStringLiteral("movie/") + seerrId(tmdbId)));
}

QCoro::Task<std::pair<SeerrTvDetails, bool>> SeerrRepository::getTvDetailsWithWatchlist(qint64 tmdbId)
{
    return detailsWithWatchlist<SeerrTvDetails>(seerrGet("getTvDetails", QStringLiteral("tv/") + seerrId(tmdbId)));
}

QCoro::Task<SeerrDiscoverPage> SeerrRepository::getMovieRecommendations(qint64 tmdbId)
{
    // Asks for the first page and offers no way to a later one; the similar-title queries below do
    // the same.
    return callAs<SeerrDiscoverPage>(seerrGet("getMovieRecommendations", QStringLiteral("movie/%1/recommendations").arg(tmdbId), seerrPageQuery(1)));
}

QCoro::Task<SeerrDiscoverPage> SeerrRepository::getTvRecommendations(qint64 tmdbId)
{
    return callAs<SeerrDiscoverPage>(seerrGet("getTvRecommendations", QStringLiteral("tv/%1/recommendations").arg(tmdbId), seerrPageQuery(1)));
}

QCoro::Task<SeerrDiscoverPage> SeerrRepository::getSimilarMovies(qint64 tmdbId)
{
    return callAs<SeerrDiscoverPage>(seerrGet("getSimilarMovies", QStringLiteral("movie/%1/similar").arg(tmdbId), seerrPageQuery(1)));
}

QCoro::Task<SeerrDiscoverPage> SeerrRepository::getSimilarTv(qint64 tmdbId)
{
    return callAs<SeerrDiscoverPage>(seerrGet("getSimilarTv", QStringLiteral("tv/%1/similar").arg(tmdbId), seerrPageQuery(1)));
}

QCoro::Task<SeerrCollection> SeerrRepository::getCollectionDetails(qint64 collectionId)
{
    return callAs<SeerrCollection>(seerrGet("getCollectionDetails", QStringLiteral("collection/") + seerrId(collectionId)));
}

QCoro::Task<SeerrPersonDetails> SeerrRepository::getPersonDetails(qint64 personId)
{
    return callAs<SeerrPersonDetails>(seerrGet("getPersonDetails", QStringLiteral("person/") + seerrId(personId)));
}

QCoro::Task<SeerrPersonCombinedCredits> SeerrRepository::getPersonCombinedCredits(qint64 personId)
{
    return callAs<SeerrPersonCombinedCredits>(seerrGet("getPersonCombinedCredits", QStringLiteral("person/%1/combined_credits").arg(personId)));
}

QCoro::Task<SeerrRequestListResponse> SeerrRepository::getRequests(int take, std::optional<qint64> requestedBy,
                                               std::optional<QString> filter, std::optional<QString> sort, int offset)
{
    // Pages by entries and not by page number: offset 40 with take 20 skips 40 entries and returns
    // the next 20.
    QueryParams query;
    query.add(QStringLiteral("skip"), offset).add(QStringLiteral("take"), take);
    if (filter)
        query.add(QStringLiteral("filter"), *filter);
    if (sort)
        query.add(QStringLiteral("sort"), *sort);
    if (requestedBy)
        query.add(QStringLiteral("requestedBy"), *requestedBy);
    SeerrCall request = seerrGet("getRequests", QStringLiteral("request"), std::move(query));
    // Lets the client accept an answer sent as text, and turns an empty one into {} before the
    // record is read.
    request.mapAnswer = true;
    return callAs<SeerrRequestListResponse>(std::move(request));
}

QCoro::Task<SeerrRequest> SeerrRepository::getRequest(qint64 requestId)
{
    return callAs<SeerrRequest>(seerrGet("getRequest", QStringLiteral("request/") + seerrId(requestId)));
}

QCoro::Task<SeerrRequest> SeerrRepository::createRequest(qint64 tmdbId, QString mediaType, bool is4k,
                                                 SeerrRequestOptions options)
{
    OrderedJson body = OrderedJson::object();
    body["mediaId"] = tmdbId;
    body["mediaType"] = mediaType.toStdString();
    body["is4k"] = is4k;
    // Optional choices are left out of the body when unset, never sent as null.
    if (options.profileId)
        body["profileId"] = *options.profileId;
    if (options.rootFolder)
        body["rootFolder"] = options.rootFolder->toStdString();
    if (options.serverId)
        body["serverId"] = *options.serverId;
    if (mediaType == QStringLiteral("tv")) {
        // allSeasons wins over a given list, and having no list also means "all". Seasons 1 and 3
        // are sent as [1,3], while a list that is present but empty is sent as [].
        if (options.allSeasons || !options.seasons) {
            body["seasons"] = "all";
        } else {
            OrderedJson seasons = OrderedJson::array();
            for (int season : *options.seasons)
                seasons.push_back(season);
            body["seasons"] = std::move(seasons);
        }
    }
    // Marked as a request change, so a 409 arrives as SeerrRequestException of kind duplicate and
    // a 202 as noSeasonsAvailable, not as a created request.
    return callAs<SeerrRequest>(seerrChange("createRequest", "POST", QStringLiteral("request"), body));
}

QCoro::Task<void> SeerrRepository::approveRequest(qint64 requestId)
{
    // The answer is dropped; success means that nothing was thrown. On a stale instance call()
    // returns without sending, so this also ends quietly with nothing approved. The three changes
    // below behave the same way.
    co_await call(seerrChange("approveRequest", "POST", QStringLiteral("request/%1/approve").arg(requestId)));
}

QCoro::Task<void> SeerrRepository::declineRequest(qint64 requestId)
{
    co_await call(seerrChange("declineRequest", "POST", QStringLiteral("request/%1/decline").arg(requestId)));
}

QCoro::Task<void> SeerrRepository::retryRequest(qint64 requestId)
{
    co_await call(seerrChange("retryRequest", "POST", QStringLiteral("request/%1/retry").arg(requestId)));
}

QCoro::Task<void> SeerrRepository::deleteRequest(qint64 requestId)
{
    co_await call(seerrChange("deleteRequest", "DELETE", QStringLiteral("request/") + seerrId(requestId)));
}

QCoro::Task<SeerrRequestCounts> SeerrRepository::getRequestCount()
{
    return callAs<SeerrRequestCounts>(seerrGet("getRequestCount", QStringLiteral("request/count")));
}

QCoro::Task<SeerrIssueListResponse> SeerrRepository::getIssues(std::optional<QString> filter, int skip)
{
    QueryParams query;
    // skip counts entries, so going one page further adds kSeerrIssuesPerPage to it.
    query.add(QStringLiteral("skip"), skip).add(QStringLiteral("take"), kSeerrIssuesPerPage);
    if (filter)
        query.add(QStringLiteral("filter"), *filter);
    SeerrCall request = seerrGet("getIssues", QStringLiteral("issue"), std::move(query));
    request.mapAnswer = true;
    return callAs<SeerrIssueListResponse>(std::move(request));
}

QCoro::Task<SeerrIssue> SeerrRepository::getIssue(qint64 issueId)
{
    return callAs<SeerrIssue>(seerrGet("getIssue", QStringLiteral("issue/") + seerrId(issueId)));
}

QCoro::Task<SeerrIssue> SeerrRepository::createIssue(int issueType, qint64 mediaId, QString message, int problemSeason,
                                               int problemEpisode)
{
    OrderedJson body = OrderedJson::object();
    body["issueType"] = issueType;
    body["message"] = message.toStdString();
    body["mediaId"] = mediaId;
    // Season and episode are sent whatever their value, 0 included.
    body["problemSeason"] = problemSeason;
    body["problemEpisode"] = problemEpisode;
    // Issues go through seerrSend, so their failures are plain HTTP exceptions without a refusal
    // kind.
    return callAs<SeerrIssue>(seerrSend("createIssue", "POST", QStringLiteral("issue"), body));
}

QCoro::Task<SeerrIssue> SeerrRepository::commentOnIssue(qint64 issueId, QString message)
{
    return callAs<SeerrIssue>(seerrSend("commentOnIssue", "POST", QStringLiteral("issue/%1/comment").arg(issueId),
                          OrderedJson{{"message", message.toStdString()}}));
}

QCoro::Task<SeerrIssue> SeerrRepository::setIssueStatus(qint64 issueId, QString status)
{
    // The status becomes a path segment: only the service's plain words pass.
    static const QRegularExpression plainWord(QStringLiteral("^[A-Za-z]+$"));
    // "resolved" passes, while an empty text or "a/b" is refused before anything is sent; a slash
    // would otherwise lead the request to another route.
    if (!plainWord.match(status).hasMatch())
        throw ArgumentError("Unknown issue status");
    SeerrIssue answer = co_await callAs<SeerrIssue>(seerrSend("setIssueStatus", "POST", QStringLiteral("issue/%1/").arg(issueId) + status));
    co_return answer;
}

QCoro::Task<void> SeerrRepository::deleteIssue(qint64 issueId)
{
    co_await call(seerrSend("deleteIssue", "DELETE", QStringLiteral("issue/") + seerrId(issueId)));
}

QCoro::Task<SeerrIssueCounts> SeerrRepository::getIssueCount() { return callAs<SeerrIssueCounts>(seerrGet("getIssueCount", QStringLiteral("issue/count"))); }

QCoro::Task<SeerrQuota> SeerrRepository::getUserQuota(qint64 seerrUserId)
{
    return callAs<SeerrQuota>(seerrGet("getUserQuota", QStringLiteral("user/%1/quota").arg(seerrUserId)));
}

QCoro::Task<std::vector<SeerrLanguage>> SeerrRepository::getLanguages()
{
    // Reads the list more leniently than callList does: one unusable entry does not cost the
    // caller the rest.
    auto self = shared_from_this();
    const Json answer = co_await call(seerrGet("getLanguages", QStringLiteral("languages")));
    std::vector<SeerrLanguage> languages;
    if (answer.is_null() && !isCurrent())
        co_return languages;
    if (!answer.is_array())
        throw SeerrRecordError("getLanguages: the answer is not a list");
    for (const Json &entry : answer) {
        if (!entry.is_object())
            continue;
        SeerrLanguage language = SeerrLanguage::fromJson(entry);
        // Entries without a language code are dropped, since the code is what a language filter is
        // set by.
        if (!language.isoCode.isEmpty())
            languages.push_back(std::move(language));
    }
    co_return languages;
}

QCoro::Task<std::vector<SeerrServiceServer>> SeerrRepository::getRadarrServers()
{
    return callList<SeerrServiceServer>(seerrGet("getRadarrServers", QStringLiteral("service/radarr")));
}

QCoro::Task<std::vector<SeerrServiceServer>> SeerrRepository::getSonarrServers()
{
    return callList<SeerrServiceServer>(seerrGet("getSonarrServers", QStringLiteral("service/sonarr")));
}

QCoro::Task<SeerrServiceServerDetails> SeerrRepository::getRadarrServerDetails(qint64 serverId)
{
    return callAs<SeerrServiceServerDetails>(seerrGet("getRadarrServerDetails", QStringLiteral("service/radarr/") + seerrId(serverId)));
}

QCoro::Task<SeerrServiceServerDetails> SeerrRepository::getSonarrServerDetails(qint64 serverId)
{
    return callAs<SeerrServiceServerDetails>(seerrGet("getSonarrServerDetails", QStringLiteral("service/sonarr/") + seerrId(serverId)));
}

QCoro::Task<std::vector<SeerrRadarrSettings>> SeerrRepository::getRadarrSettings()
{
    // Reads the settings route, not the service route that getRadarrServers() uses, and yields a
    // different record.
    return callList<SeerrRadarrSettings>(seerrGet("getRadarrSettings", QStringLiteral("settings/radarr")));
}

QCoro::Task<std::vector<SeerrSonarrSettings>> SeerrRepository::getSonarrSettings()
{
    return callList<SeerrSonarrSettings>(seerrGet("getSonarrSettings", QStringLiteral("settings/sonarr")));
}

QCoro::Task<Json> SeerrRepository::getRadarrCalendar(QDate start, QDate end)
{
    // Dates go out in ISO form, year, month and day; an invalid QDate becomes an empty text.
    SeerrCall request = seerrGet("getRadarrCalendar", QStringLiteral("Radarr/Calendar"),
                                 QueryParams()
                                     .add(QStringLiteral("start"), start.toString(Qt::ISODate))
                                     .add(QStringLiteral("end"), end.toString(Qt::ISODate)));
    // The plugin answers this route itself: the path gets no "Api/" prefix and the reply is not
    // unwrapped from an envelope.
    request.plugin = true;
    return call(std::move(request));
}

QCoro::Task<Json> SeerrRepository::getSonarrCalendar(QDate start, QDate end)
{
    SeerrCall request = seerrGet("getSonarrCalendar", QStringLiteral("Sonarr/Calendar"),
                                 QueryParams()
                                     .add(QStringLiteral("start"), start.toString(Qt::ISODate))
                                     .add(QStringLiteral("end"), end.toString(Qt::ISODate)));
    // As with the film calendar, leaving this out would send the path to the forwarded service.
    request.plugin = true;
    return call(std::move(request));
}

QCoro::Task<void> SeerrRepository::addToWatchlist(QString mediaType, qint64 tmdbId)
{
    SeerrCall request = seerrSend("addToWatchlist", "POST", QStringLiteral("watchlist"),
                                  OrderedJson{{"tmdbId", tmdbId}, {"mediaType", mediaType.toStdString()}});
    // The item id given to listeners joins kind and number, as in "movie:603", the same form
    // getMediaSummary() uses for its keys.
    return changeWatchlist(std::move(request), mediaType + QLatin1Char(':') + seerrId(tmdbId), true);
}

QCoro::Task<void> SeerrRepository::removeFromWatchlist(QString mediaType, qint64 tmdbId)
{
    SeerrCall request = seerrSend("removeFromWatchlist", "DELETE", QStringLiteral("watchlist/") + seerrId(tmdbId));
    // The path holds just the number, which a film and a series can share, so the kind goes along
    // in the query.
    request.query.add(QStringLiteral("mediaType"), mediaType);
    return changeWatchlist(std::move(request), mediaType + QLatin1Char(':') + seerrId(tmdbId), false);
}

// All ages and retry times in this class come from here, so an injected clock governs them
// together.
qint64 SeerrRepository::nowMs() const { return m_clock->now().toMSecsSinceEpoch(); }

} // namespace tarvo
