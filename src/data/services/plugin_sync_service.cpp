/*
 * Keeps the device's preferences in step with the companion plugin on the media server, in both
 * directions, and carries the plugin's themes, request-service switch and live events along. A
 * sign-in loads cached themes, pings the plugin, fetches the resolved profile, applies it and then
 * opens the settings stream; local changes go the other way through a debounced push. The two
 * directions share a snapshot of the last profile text per server and profile, which tells whether
 * there is anything to send, and a counter that marks writes coming from the server so that they
 * are not pushed back. Coroutines take a ticket before they wait and test it afterwards, since the
 * service may have been closed or the refresh cancelled meanwhile. Most failures are logged and
 * end in an empty or false result instead of reaching the caller.
 */
#include "data/services/plugin_sync_service.h"

#include "auth/services/log_service.h"
#include "data/repositories/plugin_http.h"
#include "data/repositories/repository_support.h"
#include "data/repositories/seerr_repository.h"
#include "data/services/plugin_home_sections.h"
#include "data/services/plugin_themes.h"
#include "data/services/server_messages_service.h"
#include "data/services/settings_stream.h"
#include "preference/preference_enums.h"
#include "preference/preference_platform.h"
#include "preference/seerr_preferences.h"
#include "preference/seerr_row_config.h"
#include "preference/preference_text_readers.h"
#include "preference/user_preferences.h"
#include "async_support/detached_task.h"

#include <server_core/media_server_client.h>
#include <server_core/server_capabilities.h>

#include <design/theme_registry.h>

#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <array>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPluginSync, "tarvotv.plugin")

using D = PreferenceDeclarations;
using OJson = nlohmann::ordered_json;

namespace {

// Looks the key up as written, then with its first letter raised, so "version" also finds
// "Version". A null value under the written key counts as found and ends the search. The result
// points into the object and is valid only while that object lives unchanged.
template <class J>
const J *lenient(const J &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    if (auto it = object.find(key); it != object.end())
        return &*it;
    std::string upper(key);
    // An empty key has no first letter to raise, and writing to position 0 of an empty string is
    // undefined.
    if (upper.empty())
        return nullptr;
    // The cast is needed because toupper is undefined for negative values, which a plain char can
    // hold.
    upper[0] = char(std::toupper(static_cast<unsigned char>(upper[0])));
    if (auto it = object.find(upper); it != object.end())
        return &*it;
    return nullptr;
}

// Strict about the type: a 1 or the text "true" gives none, the same as a missing key, so callers
// choose their own default with value_or.
template <class J>
std::optional<bool> readBool(const J &object, const char *key)
{
    const J *value = lenient(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->template get<bool>();
}

// A number or null gives none rather than its text. An empty string is a value, so callers that
// need content test for it themselves.
template <class J>
std::optional<QString> readString(const J &object, const char *key)
{
    const J *value = lenient(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->template get<std::string>());
}

// The plugin's answer on a route when it is a JSON object; none otherwise and on any failure.
QCoro::Task<std::optional<OJson>> pluginObject(std::shared_ptr<PluginHttp> http, QString baseUrl, QString path,
                                               PluginHttp::Query query, QString token)
{
    try {
        const Json answer = co_await http->get(std::move(baseUrl), std::move(path), std::move(query), std::move(token));
        // The text round trip turns the answer into the ordered JSON type that the profile code
        // works with. An answer that is valid JSON but no object falls through to none.
        if (answer.is_object())
            co_return OJson::parse(answer.dump());
    } catch (const std::exception &error) {
        qCDebug(lcPluginSync) << "[PluginSyncService] request failed:" << redactedErrorText(error);
    }
    co_return std::nullopt;
}

// The plugin's ping: its answer object, or none; `missing` tells that the
// server answered the route is not there (no plugin installed).
QCoro::Task<std::optional<OJson>> pluginPing(std::shared_ptr<PluginHttp> http, QString baseUrl, QString token,
                                             bool &missing)
{
    // Cleared first, so that an answer of the wrong shape returns none without being taken for a
    // server that lacks the plugin.
    missing = false;
    try {
        const Json answer = co_await http->get(std::move(baseUrl), QStringLiteral("/Velkora/Ping"), {}, std::move(token));
        if (answer.is_object())
            co_return OJson::parse(answer.dump());
    } catch (const std::exception &error) {
        // current_exception is only meaningful inside the handler, so the kind of failure has to
        // be read here, before the coroutine returns.
        missing = isMissingPluginRoute(std::current_exception());
        qCDebug(lcPluginSync) << "[PluginSyncService] ping failed:" << redactedErrorText(error);
    }
    co_return std::nullopt;
}

// A null client, a missing token and an empty token all come out as none, which lets callers use
// this one test before they touch the client.
std::optional<QString> tokenOf(const std::shared_ptr<MediaServerClient> &client)
{
    std::optional<QString> token = client ? client->accessToken() : std::nullopt;
    if (!token || token->isEmpty())
        return std::nullopt;
    return token;
}

// Rating sources whose ids differ between this client and the plugin.
constexpr std::array<std::pair<const char *, const char *>, 4> kRatingSources{{
    {"metacriticuser", "metacriticUser"},
    {"myanimelist", "myAnimeList"},
    {"rogerebert", "rogerEbert"},
    {"anilist", "aniList"},
}};

// Ids outside the table pass through unchanged, so only the differing spellings need an entry:
// "anilist" becomes "aniList", any unlisted id stays as it is.
QString toPluginRatingSource(const QString &id)
{
    for (const auto &[local, plugin] : kRatingSources) {
        if (id == QLatin1String(local))
            return QString::fromLatin1(plugin);
    }
    return id;
}

// The inverse of toPluginRatingSource over the same table; a pair added there works in both
// directions. "aniList" comes back as "anilist".
QString fromPluginRatingSource(const QString &id)
{
    for (const auto &[local, plugin] : kRatingSources) {
        if (id == QLatin1String(plugin))
            return QString::fromLatin1(local);
    }
    return id;
}

// The literal text "null" counts as no key, like an empty one. Both the push and the apply rely on
// this test.
bool isSetKey(const QString &key) { return !key.isEmpty() && key != QLatin1String("null"); }

// The number of a value of the since-you-watched row count.
std::optional<pref::SinceYouWatchedNumRows> sinceYouWatchedRowsOf(qint64 count)
{
    // Searches by the count each enum value stands for. A count that no value has gives none, and
    // the caller then keeps the present setting instead of rounding to a neighbour.
    for (pref::SinceYouWatchedNumRows value : enumValues<pref::SinceYouWatchedNumRows>()) {
        if (pref::rowCount(value) == count)
            return value;
    }
    return std::nullopt;
}

// Left is kept everywhere, bottom only on a phone layout, and anything else becomes top. A profile
// shared between devices can therefore carry "bottom" to a desktop, where it turns into top.
pref::NavbarPosition sanitizedNavbarPosition(pref::NavbarPosition position)
{
    if (position == pref::NavbarPosition::left)
        return position;
    if (position == pref::NavbarPosition::bottom && PreferencePlatform::current().isPhoneLayout())
        return position;
    return pref::NavbarPosition::top;
}

// The wait before each sign-in attempt, not after it: the first runs at once, and all four
// together wait at most 0 + 3 + 6 + 10 = 19 seconds besides the requests themselves.
constexpr std::array<std::chrono::seconds, 4> kSeerrAttemptDelays{std::chrono::seconds(0), std::chrono::seconds(3),
                                                                  std::chrono::seconds(6), std::chrono::seconds(10)};

} // namespace

PluginSyncService::PluginSyncService(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
{
    // The timers below use the clock without a null test, so one has to be there from the start.
    if (!m_c.clock)
        m_c.clock = Clock::system();
    // The user's own request-service switch is one of the inputs of seerrAvailable().
    if (m_c.preferences) {
        m_c.preferences->watch(this, [this] { emit changed(); }, D::seerrEnabled);
        // Connected to the general change signal; onPreferencesChanged decides whether a change
        // leads to a push.
        connect(m_c.preferences.get(), &UserPreferences::changed, this, &PluginSyncService::onPreferencesChanged);
    }
}

PluginSyncService::~PluginSyncService()
{
    // The tickets are closed before anything else is taken down, so a coroutine that resumes later
    // finds its ticket void and leaves the members alone.
    m_lifetime.close();
    m_refreshes.close();
    stopSettingsStream();
}

void PluginSyncService::dispose()
{
    m_disposed = true;
    // The application ends: a flow still under way (the themes a worker
    // reads) touches nothing of it afterwards, the theme registry included.
    m_lifetime.close();
    if (m_c.preferences)
        disconnect(m_c.preferences.get(), nullptr, this, nullptr);
    // Dropping the handles cancels a waiting push and a waiting retry. Steps already queued by
    // afterTimer are stopped by the disposed flag instead.
    m_pushDebounce.reset();
    m_syncRetryTimer.reset();
    stopSettingsStream();
}

const Json *PluginSyncService::readValue(const Json &object, const char *key) { return lenient(object, key); }
const OJson *PluginSyncService::readValue(const OJson &object, const char *key) { return lenient(object, key); }

// Needs all three at once: a plugin that answered, the service enabled on the server's side, and
// the user's own switch. Without preferences the answer is no.
bool PluginSyncService::seerrAvailable() const
{
    return m_pluginAvailable && m_pluginSeerrEnabled && m_c.preferences && m_c.preferences->get(D::seerrEnabled);
}

QString PluginSyncService::seerrLabel() const
{
    const std::shared_ptr<SeerrPreferences> seerr = m_c.seerrPreferences ? m_c.seerrPreferences() : nullptr;
    return seerr ? seerr->labelOrDefault() : QStringLiteral("Seerr");
}

// The names the plugin's profile routes are used with, compared case-sensitively. Callers test a
// name here before they append it to a route.
bool PluginSyncService::isProfileName(const QString &name)
{
    return name == QLatin1String("global") || name == QLatin1String("desktop") || name == QLatin1String("mobile")
        || name == QLatin1String("tv");
}

QString PluginSyncService::deviceProfileName()
{
    // The TV test comes first, so a platform that answers yes to both questions gets the "tv"
    // profile.
    const PreferencePlatform &platform = PreferencePlatform::current();
    if (platform.isTv())
        return QStringLiteral("tv");
    if (platform.isPhoneLayout())
        return QStringLiteral("mobile");
    return QStringLiteral("desktop");
}

// Until a profile is chosen explicitly this follows the device's kind. Pushes use the selected
// profile, whereas the sign-in sync and the settings event read the device's own.
QString PluginSyncService::selectedCustomizationProfile() const { return m_selectedProfile.value_or(deviceProfileName()); }

void PluginSyncService::setSelectedCustomizationProfile(const QString &name)
{
    // An unset choice never equals a name, so picking the device's own profile for the first time
    // is still stored and announced.
    if (!isProfileName(name) || m_selectedProfile == name)
        return;
    m_selectedProfile = name;
    emit changed();
}

// The trimmed server id wins; without one the address is made into a key. "My-Host:8096/" is
// lowered, then every run of other characters becomes one underscore: "my_host_8096_". The result
// names stored marks and theme folders, so changing the scheme would orphan both.
QString PluginSyncService::serverSyncKey(const QString &baseUrl, const std::optional<QString> &serverId)
{
    if (serverId && !serverId->trimmed().isEmpty())
        return serverId->trimmed();
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    return baseUrl.toLower().trimmed().replace(others, QStringLiteral("_"));
}

std::shared_ptr<PluginHttp> PluginSyncService::http(const MediaServerClient &client) const
{
    const QByteArray pin = m_c.certificatePin ? m_c.certificatePin() : QByteArray();
    // The HTTP helper is reused until the certificate pin or the device identity it was built with
    // changes. Requests under way hold their own shared pointer, so replacing it here does not
    // pull it from under them.
    if (!m_http || pin != m_httpPin || client.deviceInfo() != m_httpDevice) {
        m_http = std::make_shared<PluginHttp>(client.deviceInfo(), kConnectTimeout, kReceiveTimeout, pin);
        const_cast<PluginSyncService *>(this)->m_httpDevice = client.deviceInfo();
        const_cast<PluginSyncService *>(this)->m_httpPin = pin;
    }
    return m_http;
}

// Forgets what the plugin answered, yet leaves the absent flag, the current server id and the
// stream alone, because a refresh calls this too and decides about those by its outcome.
void PluginSyncService::clearAnswers()
{
    m_pluginAvailable = false;
    m_pluginVersion.reset();
    m_pluginSeerrEnabled = false;
    m_mdblistAvailable = false;
    m_tmdbAvailable = false;
    m_recommendationsSupported = false;
    // Without snapshots the next push is sent even when nothing changed, as it is no longer known
    // what the server holds.
    m_pushedSnapshots.clear();
    m_syncRetryTimer.reset();
}

void PluginSyncService::resetState(bool notify, bool stopStream)
{
    m_refreshes.cancel(); // a refresh still waiting belongs to the state just forgotten
    clearAnswers();
    // Kept while a refresh asks again (it does not flicker), forgotten with the session.
    m_pluginAbsent = false;
    // Kept through a refresh of the answers: later theme refreshes of the
    // session write to the folder its sign-in read.
    m_currentServerId.reset();
    if (stopStream)
        stopSettingsStream();
    // A silent reset stops here and leaves the user's request-service switch as it was; only an
    // announced one turns it off.
    if (!notify)
        return;
    setLocalSeerrEnabled(false);
    emit changed();
}

void PluginSyncService::setLocalSeerrEnabled(bool enabled)
{
    // The callback is told the value on every call, even when the stored preference already has it
    // and the write below is skipped.
    if (m_c.setUserSeerrEnabled)
        m_c.setUserSeerrEnabled(enabled);
    if (!m_c.preferences || m_c.preferences->get(D::seerrEnabled) == enabled)
        return;
    // Not awaited: the value in memory changes at once, the file follows.
    runDetached(m_c.preferences->set(D::seerrEnabled, enabled), lcPluginSync, "writing the request-service switch");
}

// Asks for the ping, then for the request-service configuration. "Unknown" means no usable answer
// and lets the sign-in try again later; "unavailable" means the plugin itself reported that it is
// not installed or does not sync. The signal goes out once, when the outcome is settled; a
// cancelled refresh returns without it.
QCoro::Task<PluginSyncService::Availability> PluginSyncService::refreshAvailability(std::shared_ptr<MediaServerClient> client)
{
    // Each refresh starts from a cleared state, without telling anyone yet.
    clearAnswers();
    const FlowTicket refresh = m_refreshes.join(this);
    const std::optional<QString> token = tokenOf(client);
    if (!token) {
        m_pluginAbsent = false;
        stopSettingsStream();
        emit changed();
        co_return Availability::unknown;
    }
    const QString baseUrl = client->baseUrl();
    const std::shared_ptr<PluginHttp> plugin = http(*client);
    bool missing = false;
    const std::optional<OJson> ping = co_await pluginPing(plugin, baseUrl, *token, missing);
    // The refresh was cancelled while it waited, so the answer belongs to a state already
    // forgotten and must not be written into the new one.
    if (!refresh)
        co_return Availability::unknown;
    // The absent flag is set only when the route was missing. A timeout or a malformed answer
    // clears it, and the result is "unknown" in either case.
    if (!ping) {
        m_pluginAbsent = missing;
        stopSettingsStream();
        emit changed();
        co_return Availability::unknown;
    }
    // Comparing with false matches only an explicit false. A ping that lacks one of these keys
    // gives none, which is not equal to false, and the plugin counts as usable.
    if (readBool(*ping, "installed") == false || readBool(*ping, "settingsSyncEnabled") == false) {
        m_pluginAbsent = true;
        stopSettingsStream();
        setLocalSeerrEnabled(false);
        emit changed();
        co_return Availability::unavailable;
    }
    // Set before the second request, so while that one is under way other code already sees the
    // plugin as available.
    m_pluginAvailable = true;
    m_pluginAbsent = false;
    m_pluginVersion = readString(*ping, "version");
    // A capability the ping does not mention counts as missing, so an answer without these keys
    // switches none of them on.
    m_pluginSeerrEnabled = readBool(*ping, "seerrEnabled").value_or(false);
    m_mdblistAvailable = readBool(*ping, "mdblistAvailable").value_or(false);
    m_tmdbAvailable = readBool(*ping, "tmdbAvailable").value_or(false);
    m_recommendationsSupported = readBool(*ping, "recommendationsSupported").value_or(false);
    if (m_c.messages) {
        if (const std::shared_ptr<ServerMessagesService> messages = m_c.messages())
            messages->setSupported(readBool(*ping, "messagesSupported").value_or(false));
    }

    const std::optional<OJson> config =
        co_await pluginObject(plugin, baseUrl, QStringLiteral("/Velkora/Seerr/Config"), {}, *token);
    if (!refresh)
        co_return Availability::unknown;
    // The configuration refines the ping: its "enabled" replaces the ping's value, and the user's
    // switch changes only when "userEnabled" is present. A blank variant or name is ignored and
    // the stored one stays.
    if (config) {
        if (const std::optional<bool> enabled = readBool(*config, "enabled"))
            m_pluginSeerrEnabled = *enabled;
        if (const std::optional<bool> userEnabled = readBool(*config, "userEnabled"))
            setLocalSeerrEnabled(*userEnabled);
        const std::shared_ptr<SeerrPreferences> seerr = m_c.seerrPreferences ? m_c.seerrPreferences() : nullptr;
        const std::optional<QString> variant = readString(*config, "variant");
        if (seerr && variant && !variant->trimmed().isEmpty())
            runDetached(seerr->setVelkoraVariant(*variant), lcPluginSync, "storing the request-service variant");
        const std::optional<QString> displayName = readString(*config, "displayName");
        if (seerr && displayName && !displayName->trimmed().isEmpty())
            runDetached(seerr->setVelkoraDisplayName(*displayName), lcPluginSync, "storing the request-service name");
    } else {
        // With no configuration to read, the user's switch follows what the ping said about the
        // service.
        setLocalSeerrEnabled(m_pluginSeerrEnabled);
    }
    emit changed();
    co_return Availability::available;
}

// ---- push ---------------------------------------------------------------------

void PluginSyncService::onPreferencesChanged()
{
    // A raised applying counter means that the change came from the server, and sending it back
    // would start a loop. The disposed flag is tested first, before the preferences are touched.
    if (m_disposed || m_applying > 0 || !m_pluginAvailable || !m_c.preferences->get(D::pluginSyncEnabled))
        return;
    // Replacing the handle drops the timer already waiting, so a burst of changes ends in one push
    // after the last of them. The push checks availability and the sync switch again when it runs.
    m_pushDebounce = m_c.clock->singleShot(kPushDebounce, [this] { afterTimer([this] { pushWhenProfileRead(); }); });
}

// Posts the step to this object's event loop, so it runs on the object's thread and is discarded
// by Qt if the object is destroyed first.
void PluginSyncService::afterTimer(std::function<void()> step)
{
    // Not inside the timer's own callback: the step may replace that timer.
    // A step queued before dispose() (the application shutting down) runs
    // no more: what it would ask for is gone.
    QMetaObject::invokeMethod(this, [this, step = std::move(step)] {
        if (!m_disposed)
            step();
    }, Qt::QueuedConnection);
}

void PluginSyncService::pushWhenProfileRead()
{
    // Waits another debounce period and asks again for as long as a sign-in sync runs. Pushing
    // earlier would overwrite the server's profile with local values before it had been read.
    if (m_signInRuns > 0) {
        // The server's profile is read first; the push follows the sign-in sync.
        m_pushDebounce = m_c.clock->singleShot(kPushDebounce, [this] { afterTimer([this] { pushWhenProfileRead(); }); });
        return;
    }
    const std::shared_ptr<MediaServerClient> client = m_c.currentClient ? m_c.currentClient() : nullptr;
    // Signed out: this push is dropped without a new timer. The next local change starts one
    // again.
    if (!tokenOf(client))
        return;
    runDetached(pushSettings(client), lcPluginSync, "pushing the settings");
}

QCoro::Task<void> PluginSyncService::pushSettings(std::shared_ptr<MediaServerClient> client, bool force)
{
    co_await pushSettingsForProfile(std::move(client), selectedCustomizationProfile(), force);
}

// Built from the address alone, without the server id, in the form "my_host_8096_/tv". Writing and
// reading snapshots both go through here, so the keys agree. The client must not be null.
QString PluginSyncService::snapshotKey(const std::shared_ptr<MediaServerClient> &client, const QString &profile) const
{
    return serverSyncKey(client->baseUrl()) + QLatin1Char('/') + profile;
}

// Tells "never recorded" from a recorded text, which value() with its empty default would blur.
std::optional<QString> PluginSyncService::pushedSnapshot(const QString &key) const
{
    const auto it = m_pushedSnapshots.constFind(key);
    return it == m_pushedSnapshots.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

// Sends the whole local profile, not a difference. An empty outcome covers a successful push as
// well as one skipped for lack of a plugin, a token or a change; only a failed request or a
// failure to build the profile carries an exception.
QCoro::Task<PluginSyncService::PushOutcome> PluginSyncService::pushSettingsForProfile(
    std::shared_ptr<MediaServerClient> client, QString profile, bool force)
{
    if (m_disposed || !m_pluginAvailable || !m_c.preferences->get(D::pluginSyncEnabled) || !isProfileName(profile))
        co_return PushOutcome{};
    const std::optional<QString> token = tokenOf(client);
    if (!token)
        co_return PushOutcome{};
    const FlowTicket alive = m_lifetime.join(this);
    try {
        OJson settings = buildProfileFromLocal();
        const QString key = snapshotKey(client, profile);
        // Taken before the settings are moved into the body, and before the wait. A change made
        // during the request is thus not in the recorded text and still counts as unsent.
        const QString text = QString::fromStdString(settings.dump());
        if (!force && m_pushedSnapshots.value(key) == text && m_pushedSnapshots.contains(key))
            co_return PushOutcome{};
        OJson body = OJson::object();
        body["profile"] = std::move(settings);
        body["clientId"] = m_c.clientId.toStdString();
        // Held locally across the wait, because http() may replace the shared helper while this
        // request is still running.
        const std::shared_ptr<PluginHttp> plugin = http(*client);
        co_await plugin->postJson(client->baseUrl(), QStringLiteral("/Velkora/Settings/Profile/") + profile,
                                  std::move(body), *token);
        // Recorded only after the server took the profile. Doing it earlier would make a failed
        // push look sent, and the same values would be skipped from then on.
        if (alive)
            m_pushedSnapshots.insert(key, text);
    } catch (const std::exception &error) {
        // Dropped; the snapshot stays, so the next change or save sends again.
        qCDebug(lcPluginSync) << "[PluginSyncService] push dropped:" << redactedErrorText(error);
        co_return PushOutcome{std::current_exception()};
    }
    co_return PushOutcome{};
}

// Builds the profile in a fixed sequence of keys. That matters because snapshots are compared as
// text: the same settings in another order would look like a change and be sent again.
OJson PluginSyncService::buildProfileFromLocal() const
{
    const UserPreferences &prefs = *m_c.preferences;
    const QString mode = PreferenceTextReaders::normalizeMediaBarMode(prefs.get(D::mediaBarMode()));
    OJson out = OJson::object();
    // Receive-only fields are taken from the server but never reported back to it.
    for (const SyncedField &field : syncedFields()) {
        if (!field.extras.receiveOnly)
            out[field.key] = encodeSyncedValue(field, field.read(prefs));
    }
    // The values from here on need a conversion or come from several places, so applyUnbatched has
    // a matching branch for them outside the field loop. A new one has to be added on both sides,
    // and to the removal on a reset.
    out["sinceYouWatchedNumRows"] = pref::rowCount(prefs.get(D::sinceYouWatchedNumRows));
    out["mediaBarEnabled"] = PreferenceTextReaders::isMediaBarModeEnabled(mode);
    out["mediaBarMode"] = mode.toStdString();
    out["mediaBarContentType"] = PreferenceTextReaders::normalizeMediaBarContentType(prefs.get(D::mediaBarContentType)).toStdString();
    OJson ratings = OJson::array();
    for (const QString &id : csvItems(prefs.get(D::enabledRatings)))
        ratings.push_back(toPluginRatingSource(id).toStdString());
    out["mdblistRatingSources"] = std::move(ratings);
    OJson order = OJson::array();
    for (const HomeSectionConfig &section : prefs.homeSectionsConfig()) {
        // The plain order lists only enabled rows, while "homeSections" below carries the stored
        // sections with their own switches.
        if (section.enabled)
            order.push_back(pref::serializedId(section.type).toStdString());
    }
    out["homeRowOrder"] = std::move(order);
    const QList<HomeSectionConfig> stored = HomeSectionConfig::fromJsonString(prefs.get(D::homeSectionsJson));
    // Reading the stored text into sections and writing it out again gives one form for the same
    // rows, however the preference was spelled.
    out["homeSections"] = OJson::parse(HomeSectionConfig::toJsonString(stored).toStdString());
    OJson rowOrder = OJson::array();
    // Without request-service preferences an empty order is sent. applyUnbatched ignores an empty
    // order, so a device in that state does not clear the rows of another.
    if (const std::shared_ptr<SeerrPreferences> seerr = m_c.seerrPreferences ? m_c.seerrPreferences() : nullptr) {
        for (pref::SeerrRowType type : seerr->activeRows())
            rowOrder.push_back(pref::serializedId(type).toStdString());
    }
    out["seerrRows"] = OJson{{"rowOrder", std::move(rowOrder)}};
    // An unset key is left out instead of being sent as empty text.
    if (const QString key = prefs.get(D::mdblistApiKey); isSetKey(key))
        out["mdblistApiKey"] = key.toStdString();
    if (const QString key = prefs.get(D::tmdbApiKey); isSetKey(key))
        out["tmdbApiKey"] = key.toStdString();
    return out;
}

// ---- apply --------------------------------------------------------------------

QCoro::Task<std::optional<OJson>> PluginSyncService::fetchResolvedProfile(std::shared_ptr<MediaServerClient> client,
                                                                          QString profile)
{
    const std::optional<QString> token = tokenOf(client);
    if (!token)
        co_return std::nullopt;
    // The route carries the name of a profile and answers with the settings to use for it. Any
    // failure arrives here as none, already logged, so callers cannot tell it from an answer that
    // is no object.
    co_return co_await pluginObject(http(*client), client->baseUrl(), QStringLiteral("/Velkora/Settings/Resolved/") + profile, {},
                                    *token);
}

// Runs the writes with the applying counter raised, so onPreferencesChanged ignores the changes
// they cause. A counter and not a flag: with two writers under way, the first to finish must not
// reopen pushing for the second.
QCoro::Task<void> PluginSyncService::writeUnpushed(std::function<QCoro::Task<void>()> writes)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    ++m_applying; // one guard per writer: overlapping ones never push each other's writes
    // The exception is kept and thrown again below, so that the counter falls on success and
    // failure alike. Leaving it raised would block pushes for good.
    std::exception_ptr failure;
    try {
        co_await preferences->batchNotifications(writes);
    } catch (...) {
        failure = std::current_exception();
    }
    // The service is closed or gone, so not even the counter may be touched, and a failure is
    // dropped with it.
    if (!alive)
        co_return;
    --m_applying;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> PluginSyncService::applyServerSettings(std::shared_ptr<MediaServerClient> client, QString profile,
                                                         OJson settings)
{
    const FlowTicket alive = m_lifetime.join(this);
    // Named: g++ 12 destroys a temporary argument of a coroutine twice.
    const std::function<QCoro::Task<void>()> writes = [this, settings]() { return applyUnbatched(settings); };
    // A failure of the writes passes on to the caller, and no snapshot is then taken of a
    // half-applied profile.
    co_await writeUnpushed(writes);
    if (!alive)
        co_return;
    try {
        // The snapshot is of the local settings encoded anew, not of the text received, since a
        // push compares with exactly that encoding. With it recorded, a device that only received
        // settings has nothing to send to this profile.
        m_pushedSnapshots.insert(snapshotKey(client, profile), QString::fromStdString(buildProfileFromLocal().dump()));
    } catch (const std::exception &error) {
        qCDebug(lcPluginSync) << "[PluginSyncService] no snapshot after an apply:" << error.what();
    }
}

// Takes the settings by value because missing keys are filled in below. To be run through
// writeUnpushed, which keeps these writes from being pushed.
QCoro::Task<void> PluginSyncService::applyUnbatched(OJson settings)
{
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    const std::shared_ptr<SeerrPreferences> seerr = m_c.seerrPreferences ? m_c.seerrPreferences() : nullptr;
    UserPreferences &prefs = *preferences;
    const QString lastServer = prefs.store().getString(QStringLiteral("pref_last_server_id")).value_or(QString());
    // With no last server stored, the single fields are skipped, while the composite settings
    // further down are still applied.
    if (!lastServer.trimmed().isEmpty()) {
        // An empty server key never erases a local one.
        for (const auto &[key, preference] : {std::pair{"tmdbApiKey", D::tmdbApiKey}, std::pair{"mdblistApiKey", D::mdblistApiKey}}) {
            // Where the server has no usable key, the local one is put into the received settings.
            // If the server sends "" and the device holds a key, the field loop then compares the
            // key with itself and writes nothing.
            const auto it = settings.find(key);
            const bool serverHasKey = it != settings.end() && it->is_string() && isSetKey(QString::fromStdString(it->get<std::string>()));
            if (serverHasKey)
                continue;
            if (const QString local = prefs.get(preference); isSetKey(local))
                settings[key] = local.toStdString();
        }
        // Every write starts at once and they are awaited together: the
        // store saves them in one go instead of once for each.
        std::vector<QCoro::Task<void>> writes;
        for (const SyncedField &field : syncedFields()) {
            const auto it = settings.find(field.key);
            if (it == settings.end())
                continue;
            const PreferenceValue local = field.read(prefs);
            // The decoder also gets the present local value. A value it cannot decode is skipped,
            // so one bad entry does not stop the rest of the profile.
            const std::optional<PreferenceValue> value = decodeSyncedValue(field, *it, local);
            if (!value)
                continue;
            // A value the device already has is not written: a default stays a
            // default (a fresh installation's theme follows from none of the
            // theme settings being stored), and nothing rebuilds for it.
            if (*value != local)
                writes.push_back(field.write(prefs, *value));
            // Told even when the stored value was already right and nothing was written. The field
            // has to hold a bool here, or std::get throws and the apply ends.
            if (field.preferenceKey == D::seerrEnabled.key() && m_c.setUserSeerrEnabled)
                m_c.setUserSeerrEnabled(std::get<bool>(*value));
        }
        for (QCoro::Task<void> &write : writes)
            co_await std::move(write);
    }
    // Only a JSON integer is taken; the text "5" or a 5.0 is ignored, as is an integer for which
    // no enum value exists.
    if (const auto it = settings.find("sinceYouWatchedNumRows"); it != settings.end() && it->is_number_integer()) {
        if (const auto rows = sinceYouWatchedRowsOf(it->get<qint64>()))
            co_await prefs.set(D::sinceYouWatchedNumRows, *rows);
    }
    const std::optional<QString> mode = readString(settings, "mediaBarMode");
    // A mode that is present decides the switch too. Only without one does the older-style switch
    // imply a mode: true gives "velkora", false gives "off". Either way both preferences are
    // written, so they cannot disagree.
    if (mode && !mode->trimmed().isEmpty()) {
        const QString normalized = PreferenceTextReaders::normalizeMediaBarMode(*mode);
        co_await prefs.set(D::mediaBarMode(), normalized);
        co_await prefs.set(D::mediaBarEnabled, PreferenceTextReaders::isMediaBarModeEnabled(normalized));
    } else if (const std::optional<bool> enabled = readBool(settings, "mediaBarEnabled")) {
        co_await prefs.set(D::mediaBarEnabled, *enabled);
        const QString implied = *enabled ? QStringLiteral("velkora") : QStringLiteral("off");
        co_await prefs.set(D::mediaBarMode(), implied);
    }
    if (const std::optional<QString> contentType = readString(settings, "mediaBarContentType"))
        co_await prefs.set(D::mediaBarContentType, PreferenceTextReaders::normalizeMediaBarContentType(*contentType));
    // All or nothing: the ids are written only if every element is a string. An empty list is well
    // formed and clears the enabled sources, unlike a missing key, which leaves them.
    if (const auto it = settings.find("mdblistRatingSources"); it != settings.end() && it->is_array()) {
        QStringList ids;
        bool wellFormed = true;
        for (const OJson &element : *it) {
            wellFormed = wellFormed && element.is_string();
            if (wellFormed)
                ids.append(fromPluginRatingSource(QString::fromStdString(element.get<std::string>())));
        }
        if (wellFormed) // a malformed list leaves the sources as they are
            co_await prefs.set(D::enabledRatings, ids.join(QLatin1Char(',')));
    }
    co_await plugin_home::applyHomeSections(preferences, seerr, settings);
    if (const auto rows = settings.find("seerrRows"); seerr && rows != settings.end() && rows->is_object()) {
        const auto order = rows->find("rowOrder");
        // An empty order changes nothing, since taking it literally would switch every row off.
        if (order != rows->end() && order->is_array() && !order->empty()) {
            QList<SeerrRowConfig> configs;
            QSet<int> listed;
            for (const OJson &name : *order) {
                const QString text = name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString();
                const pref::SeerrRowType type = pref::seerrRowTypeFromSerialized(text);
                listed.insert(int(type));
                configs.append({type, true, int(configs.size())});
            }
            // Types the server did not name follow in enum order, switched off. If the order names
            // B and A out of A, B and C, the result is B at 0, A at 1 and C at 2, the last
            // disabled.
            for (pref::SeerrRowType type : enumValues<pref::SeerrRowType>()) {
                if (!listed.contains(int(type)))
                    configs.append({type, false, int(configs.size())});
            }
            co_await seerr->setRowsConfig(configs);
        }
    }
    // Announced whichever branches ran above, so listeners of the home rows hear of an apply even
    // if the rows arrived unchanged.
    prefs.notifyListeners(D::homeSectionsJson.key());
    const pref::NavbarPosition stored = prefs.get(D::navbarPosition);
    // Checked after the profile is written, because the position may have been chosen on a device
    // with another layout. It is stored again only if it had to change.
    const pref::NavbarPosition sanitized = sanitizedNavbarPosition(stored);
    if (sanitized != stored)
        co_await prefs.set(D::navbarPosition, sanitized);
    // Published even when the position is the same as before. The queued call holds copies of the
    // function and the value, so it does not depend on this coroutine's frame.
    if (m_c.publishNavbarPosition) {
        // After the next frame, so that the shell moves its bar once the screens rebuilt.
        const std::function<void(pref::NavbarPosition)> publish = m_c.publishNavbarPosition;
        QMetaObject::invokeMethod(this, [publish, sanitized] { publish(sanitized); }, Qt::QueuedConnection);
    }
}

// Themes are fetched before the settings, so a custom theme that the profile selects can be
// registered by the time it is chosen. True is returned only once the profile has been applied.
QCoro::Task<bool> PluginSyncService::pullSettingsForProfile(std::shared_ptr<MediaServerClient> client, QString profile)
{
    if (!isProfileName(profile) || !m_pluginAvailable)
        co_return false;
    const FlowTicket alive = m_lifetime.join(this);
    try {
        co_await refreshCustomThemes(client, std::nullopt);
        if (!alive)
            co_return false;
        const std::optional<OJson> settings = co_await fetchResolvedProfile(client, profile);
        if (!alive || !settings)
            co_return false;
        co_await applyServerSettings(client, profile, *settings);
        co_return true;
    } catch (const std::exception &error) {
        qCDebug(lcPluginSync) << "[PluginSyncService] pull failed:" << error.what();
        co_return false;
    }
}

namespace {

// Every synced setting that is sent (its profile and its bare value), the
// home and media-bar composites, and the request-service rows back to
// their defaults.
QCoro::Task<void> removeSyncedSettings(std::shared_ptr<UserPreferences> preferences,
                                       std::shared_ptr<SeerrPreferences> seerr)
{
    UserPreferences &prefs = *preferences;
    std::vector<QCoro::Task<void>> removals; // saved together, as an apply's writes
    // Receive-only fields are left alone, so only what this device would itself send goes back to
    // its default.
    for (const SyncedField &field : syncedFields()) {
        if (!field.extras.receiveOnly)
            removals.push_back(field.remove(prefs));
    }
    for (QCoro::Task<void> &removal : removals)
        co_await std::move(removal);
    co_await prefs.removePreference(D::sinceYouWatchedNumRows);
    co_await prefs.removePreference(D::mediaBarMode());
    co_await prefs.removePreference(D::mediaBarEnabled);
    co_await prefs.removePreference(D::mediaBarContentType);
    co_await prefs.removePreference(D::enabledRatings);
    co_await prefs.removePreference(D::homeSectionsJson);
    // Rows are set to their default list rather than removed, through the same call that an apply
    // uses.
    if (seerr) {
        const QList<SeerrRowConfig> rows = SeerrRowConfig::defaults();
        co_await seerr->setRowsConfig(rows);
    }
}

} // namespace

// The server's copy is deleted first; if that is refused, nothing local changes. Then the snapshot
// goes, the local values return to their defaults, and the resolved profile is read again.
QCoro::Task<bool> PluginSyncService::resetProfileToDefaults(std::shared_ptr<MediaServerClient> client, QString profile)
{
    if (m_disposed || !m_pluginAvailable || !m_c.preferences->get(D::pluginSyncEnabled) || !isProfileName(profile))
        co_return false;
    const std::optional<QString> token = tokenOf(client);
    if (!token)
        co_return false;
    m_pushDebounce.reset(); // stale local values never follow the server's delete
    const FlowTicket alive = m_lifetime.join(this);
    // "Global" uses the route without a profile name, and afterwards all snapshots are forgotten,
    // not just the one for this profile.
    const bool global = profile == QLatin1String("global");
    try {
        const std::shared_ptr<PluginHttp> plugin = http(*client);
        const QString path = global ? QStringLiteral("/Velkora/Settings") : QStringLiteral("/Velkora/Settings/Profile/") + profile;
        co_await plugin->deleteRoute(client->baseUrl(), path, *token);
    } catch (const std::exception &error) {
        qCDebug(lcPluginSync) << "[PluginSyncService] profile reset refused:" << redactedErrorText(error);
        co_return false;
    }
    if (!alive)
        co_return false;
    if (global)
        m_pushedSnapshots.clear();
    else
        m_pushedSnapshots.remove(snapshotKey(client, profile));
    co_await restoreLocalDefaults();
    if (!alive)
        co_return false;
    // The outcome of this pull is not reported: true means that the server accepted the reset and
    // the local defaults were restored, even if the settings could not be read again.
    co_await pullSettingsForProfile(client, profile);
    co_return true;
}

QCoro::Task<void> PluginSyncService::restoreLocalDefaults()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    const std::shared_ptr<SeerrPreferences> seerr = m_c.seerrPreferences ? m_c.seerrPreferences() : nullptr;
    // The lambda captures the two shared pointers instead of this object, so the removals can
    // finish even if the service is gone by then.
    const std::function<QCoro::Task<void>()> writes = [preferences, seerr]() {
        return removeSyncedSettings(preferences, seerr);
    };
    co_await writeUnpushed(writes);
    if (!alive)
        co_return;
    if (m_c.publishNavbarPosition) {
        // After the next frame, so that the bar moves without a restart.
        const std::function<void(pref::NavbarPosition)> publish = m_c.publishNavbarPosition;
        // Read after the removals, so this is the position now in force and not the one the user
        // had before.
        const pref::NavbarPosition position = preferences->get(D::navbarPosition);
        QMetaObject::invokeMethod(this, [publish, position] { publish(position); }, Qt::QueuedConnection);
    }
}

// ---- request-service notifications ------------------------------------------

QCoro::Task<void> PluginSyncService::pushNotificationPrefs(std::shared_ptr<MediaServerClient> client)
{
    if (!m_pluginAvailable) {
        qCDebug(lcPluginSync) << "PluginSync: skip pushNotificationPrefs, plugin unavailable";
        co_return;
    }
    const std::optional<QString> token = tokenOf(client);
    if (!token) {
        qCDebug(lcPluginSync) << "PluginSync: skip pushNotificationPrefs, no auth headers";
        co_return;
    }
    const std::shared_ptr<SeerrPreferences> seerr = m_c.seerrPreferences ? m_c.seerrPreferences() : nullptr;
    OJson body = OJson::object();
    // Without request-service preferences the first three choices go out as on and new media as
    // off.
    body["notifyOnNewRequests"] = seerr ? seerr->notifyOnNewRequests() : true;
    body["notifyOnLibraryAdded"] = seerr ? seerr->notifyOnLibraryAdded() : true;
    body["notifyOnIssues"] = seerr ? seerr->notifyOnIssues() : true;
    body["notifyOnNewMedia"] = seerr ? seerr->notifyOnNewMedia() : false;
    try {
        const std::shared_ptr<PluginHttp> plugin = http(*client);
        co_await plugin->postJson(client->baseUrl(), QStringLiteral("/Velkora/Notifications/Prefs"), std::move(body), *token);
    } catch (const std::exception &error) {
        qCDebug(lcPluginSync) << "[PluginSyncService] notification choices not sent:" << redactedErrorText(error);
    }
}

// Two tokens are in play: the argument identifies the device for push messages and goes into the
// body, while the access token authorises the request. False covers a missing plugin, a missing
// sign-in and a refused request alike.
QCoro::Task<bool> PluginSyncService::registerPushDevice(std::shared_ptr<MediaServerClient> client, QString deviceId,
                                                        QString platform, QString token)
{
    if (!m_pluginAvailable) {
        qCDebug(lcPluginSync) << "PluginSync: skip registerPushDevice, plugin unavailable";
        co_return false;
    }
    const std::optional<QString> access = tokenOf(client);
    if (!access) {
        qCDebug(lcPluginSync) << "PluginSync: skip registerPushDevice, no auth headers";
        co_return false;
    }
    OJson body = OJson::object();
    body["token"] = token.toStdString();
    body["platform"] = platform.toStdString();
    body["deviceId"] = deviceId.toStdString();
    try {
        const std::shared_ptr<PluginHttp> plugin = http(*client);
        co_await plugin->postJson(client->baseUrl(), QStringLiteral("/Velkora/Notifications/Register"), std::move(body),
                                  *access);
        co_return true;
    } catch (const std::exception &error) {
        qCDebug(lcPluginSync) << "[PluginSyncService] push device not registered:" << redactedErrorText(error);
        co_return false;
    }
}

// ---- sign-in ------------------------------------------------------------------

bool PluginSyncService::isSyncInitializedForServer(const QString &baseUrl, const QString &serverId) const
{
    // Uses the server id where there is one, as the sign-in sync does when it sets the mark. Both
    // must build the key the same way, or a known server would look new.
    return m_c.preferences->get(UserPreferences::pluginSyncInitializedForServer(serverSyncKey(baseUrl, serverId)));
}

QCoro::Task<void> PluginSyncService::syncOnLogin(std::shared_ptr<MediaServerClient> client, QString serverId)
{
    // Reset here and not in runSignInSync, which the retries call directly: there it would start
    // the count over on each retry and the limit would never be reached.
    m_syncRetryCount = 0; // every sign-in has its retries afresh
    co_await runSignInSync(client, serverId);
}

// Chooses by two things: whether this server was synced before, and what the ping said. A known
// server has its profile applied if syncing is on, an unknown status schedules a retry, a new
// server without the plugin gets the fallback rows, and a new one with it has syncing switched on.
QCoro::Task<void> PluginSyncService::runSignInSync(std::shared_ptr<MediaServerClient> client, QString serverId)
{
    if (m_disposed || !client)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    // Holds back pushes until the sync ends, see pushWhenProfileRead. It is a counter because a
    // retry or a second sign-in may overlap with this run.
    ++m_signInRuns;
    // Set before the first wait, because later theme refreshes that pass no id take the cache
    // folder from it.
    m_currentServerId = serverId;
    try {
        // The server's cached themes are there before any request.
        co_await hydrateCachedThemes(client, serverId);
        if (!alive)
            co_return;
        const Availability status = co_await refreshAvailability(client);
        if (!alive)
            co_return;
        if (status == Availability::available)
            m_syncRetryCount = 0;
        if (const std::shared_ptr<ServerMessagesService> messages = m_c.messages ? m_c.messages() : nullptr)
            co_await messages->refresh(client, serverId);
        if (!alive)
            co_return;
        const Preference<bool> mark =
            UserPreferences::pluginSyncInitializedForServer(serverSyncKey(client->baseUrl(), serverId));
        const QString profile = deviceProfileName();
        // The mark says that the first sync with this server is settled. From then on the user's
        // sync switch is respected, where a first sync turns it on.
        if (preferences->get(mark)) {
            if (preferences->get(D::pluginSyncEnabled) && status == Availability::available) {
                co_await refreshCustomThemes(client, serverId);
                if (!alive)
                    co_return;
                const std::optional<OJson> settings = co_await fetchResolvedProfile(client, profile);
                if (!alive)
                    co_return;
                if (settings)
                    co_await applyServerSettings(client, profile, *settings);
                // The stream opens even if no profile could be fetched; a later settings event can
                // then still bring the values.
                if (alive)
                    startSettingsStream(client);
            } else if (status == Availability::unknown) {
                scheduleSyncRetry(client, serverId);
            }
        } else if (status == Availability::unknown) {
            // The mark stays unset, so the retry is treated as a first sync again.
            scheduleSyncRetry(client, serverId);
        } else if (status == Availability::unavailable) {
            // Marked at once, so the fallback rows are laid out a single time and later sign-ins
            // do not overwrite what the user has arranged since.
            co_await preferences->set(mark, true);
            const std::shared_ptr<SeerrPreferences> seerr = m_c.seerrPreferences ? m_c.seerrPreferences() : nullptr;
            const QList<HomeSectionConfig> none;
            co_await plugin_home::applyFallbackHomeRows(preferences, seerr, none);
        } else {
            co_await refreshCustomThemes(client, serverId);
            if (!alive)
                co_return;
            const std::optional<OJson> settings = co_await fetchResolvedProfile(client, profile);
            // With no profile fetched, neither the switch nor the mark is set, and the next
            // sign-in goes through the first sync again.
            if (alive && settings) {
                // Turned on before the apply and the stream, which refuses to start without it.
                // The push this change may schedule waits for the sign-in to end; by then the
                // snapshot of the apply matches and nothing is sent if the device's own profile is
                // the selected one.
                co_await preferences->set(D::pluginSyncEnabled, true);
                if (alive)
                    co_await applyServerSettings(client, profile, *settings);
                // Set after the apply: if that throws, the server stays unmarked and the first
                // sync is done again at the next sign-in.
                co_await preferences->set(mark, true);
                if (alive)
                    startSettingsStream(client);
            }
        }
    } catch (const std::exception &error) {
        qCDebug(lcPluginSync) << "[PluginSyncService] sign-in sync ended:" << redactedErrorText(error);
        if (alive)
            resetState();
    }
    // Lowered last, on success and after an error, so that a waiting push goes ahead only when the
    // whole sync has ended.
    if (alive)
        --m_signInRuns;
}

void PluginSyncService::scheduleSyncRetry(std::shared_ptr<MediaServerClient> client, QString serverId)
{
    // At the limit nothing more is scheduled until a new sign-in or a successful refresh sets the
    // count back to zero.
    if (m_syncRetryCount >= kMaxSyncRetries)
        return;
    ++m_syncRetryCount;
    // A weak pointer, so a waiting retry does not keep the client alive; if it is gone when the
    // timer fires, the retry lapses.
    const std::weak_ptr<MediaServerClient> weak = client;
    m_syncRetryTimer = m_c.clock->singleShot(kSyncRetryDelay, [this, weak, serverId] {
        // The step has to leave the timer's callback first: the sync it starts refreshes the
        // availability, and clearAnswers then destroys this very timer.
        afterTimer([this, weak, serverId] {
            if (const std::shared_ptr<MediaServerClient> again = weak.lock())
                runDetached(runSignInSync(again, serverId), lcPluginSync, "retrying the sign-in sync");
        });
    });
}

// ---- request service ----------------------------------------------------------

QCoro::Task<void> PluginSyncService::enableSeerrOnceSignedIn(std::shared_ptr<MediaServerClient> client)
{
    // Already on: there is nothing to store and no push is made.
    if (m_c.preferences->get(D::seerrEnabled))
        co_return;
    setLocalSeerrEnabled(true);
    // Pushed at once instead of after the debounce. The push that the switch itself schedules
    // later finds the same snapshot and sends nothing, provided this one succeeded.
    co_await pushSettingsForProfile(client, selectedCustomizationProfile());
}

// Signs in to the request service through the plugin, with up to four attempts. A missing token,
// repository or service ends it at once, and failures within an attempt lead to the next one.
QCoro::Task<bool> PluginSyncService::configureSeerr(std::shared_ptr<MediaServerClient> client,
                                                    std::optional<QString> password, QString userName)
{
    const std::optional<QString> token = tokenOf(client);
    if (!token || !m_c.seerrRepository || m_disposed)
        co_return false;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<Clock> clock = m_c.clock;
    std::shared_ptr<SeerrRepository> seerr;
    try {
        seerr = co_await m_c.seerrRepository();
    } catch (const std::exception &error) {
        qCDebug(lcPluginSync) << "[PluginSyncService] no request-service repository:" << error.what();
        co_return false;
    }
    if (!alive || !seerr)
        co_return false;
    if (m_pluginAvailable) {
        try {
            // A failure here is only logged; the attempts below may still sign in.
            co_await seerr->ensureInitialized();
        } catch (const std::exception &error) {
            qCDebug(lcPluginSync) << "[PluginSyncService] request service not initialised:" << error.what();
        }
        if (!alive)
            co_return false;
        // An existing session only needs the switch turned on. False here means that this call
        // signed nobody in, not that nobody is signed in.
        if (seerr->isSignedIn()) {
            co_await enableSeerrOnceSignedIn(client);
            co_return false;
        }
    }
    for (const std::chrono::seconds delay : kSeerrAttemptDelays) {
        if (delay.count() > 0)
            co_await clock->after(delay);
        if (!alive)
            co_return false;
        try {
            // Without a known plugin, each attempt asks for it first. "Unavailable" is final and
            // ends the call, while "unknown" goes on to the next, longer delay.
            if (!m_pluginAvailable) {
                const Availability status = co_await refreshAvailability(client);
                if (!alive)
                    co_return false;
                if (status == Availability::unavailable)
                    co_return false;
                if (!m_pluginAvailable)
                    continue;
            }
            // The password goes to the plugin's sign-in only; it is neither kept nor logged.
            co_await seerr->bootstrapVelkoraSso(client->baseUrl(), *token, password, userName);
            if (!alive)
                co_return false;
            if (seerr->isSignedIn())
                co_await enableSeerrOnceSignedIn(client);
            if (!alive)
                co_return false;
            // Reads the plugin's flags anew after the sign-in. This also clears the snapshots, and
            // the configuration's "userEnabled", if present, sets the local switch once more.
            co_await refreshAvailability(client);
            if (!alive)
                co_return false;
            if (seerr->isSignedIn())
                co_return true;
        } catch (const std::exception &error) {
            qCDebug(lcPluginSync) << "[PluginSyncService] request-service sign-in attempt failed:" << redactedErrorText(error);
        }
    }
    // Reached when no attempt returned early, for instance when the last one signed in but the
    // refresh after it threw.
    co_return seerr->isSignedIn();
}

// ---- events and the settings stream -------------------------------------------

QCoro::Task<void> PluginSyncService::handleServerEvent(std::shared_ptr<MediaServerClient> client, nlohmann::json event)
{
    if (!event.is_object())
        co_return;
    // Converted so that events received here and events from the settings stream go through the
    // same dispatcher.
    const OJson object = OJson::parse(event.dump());
    co_await dispatchSwallowing(client, object);
}

QCoro::Task<void> PluginSyncService::dispatchServerEvent(std::shared_ptr<MediaServerClient> client, OJson event)
{
    // A key as written when not null, else with its first letter in upper case.
    auto value = [&event](const char *key) -> const OJson * {
        // Unlike the general lookup, a null under the written key does not end the search: with a
        // null "title" and "Title" set to "Hi", the result is "Hi".
        if (auto it = event.find(key); it != event.end() && !it->is_null())
            return &*it;
        std::string upper(key);
        upper[0] = char(std::toupper(static_cast<unsigned char>(upper[0])));
        if (auto it = event.find(upper); it != event.end())
            return &*it;
        return nullptr;
    };
    auto text = [&value](const char *key) -> std::optional<QString> {
        const OJson *v = value(key);
        return v && v->is_string() ? std::optional<QString>(QString::fromStdString(v->get<std::string>())) : std::nullopt;
    };
    // A missing type becomes empty text, matches no branch, and the event is ignored just like one
    // of an unknown type.
    const QString type = text("type").value_or(QString());
    const FlowTicket alive = m_lifetime.join(this);
    if (type == QLatin1String("adminMessage") || type == QLatin1String("messagesChanged")) {
        if (const std::shared_ptr<ServerMessagesService> messages = m_c.messages ? m_c.messages() : nullptr)
            co_await messages->refresh(client, std::nullopt);
    } else if (type == QLatin1String("seerrNotification")) {
        SeerrNotificationEvent notice;
        notice.title = text("title").value_or(QString());
        notice.body = text("body").value_or(QString());
        notice.route = text("route").value_or(QString()).trimmed();
        // Stays optional, so a receiver can tell a notice without a request id from one with an
        // empty id. The texts above fall back to empty instead.
        notice.requestId = text("requestId");
        notice.isRequest = text("kind") == QStringLiteral("request");
        emit seerrNotification(notice);
    } else if (type == QLatin1String("themesChanged")) {
        co_await refreshCustomThemes(client, std::nullopt);
        if (alive)
            emit changed();
    } else if (type == QLatin1String("settingsUpdated")) {
        const QString profile = deviceProfileName();
        // Not const, because keepUnsentLocalChanges edits the fetched settings before they are
        // applied.
        std::optional<OJson> settings = co_await fetchResolvedProfile(client, profile);
        if (!alive || !settings)
            co_return;
        // A change made here while the event was on its way stays, and goes
        // out with the next push instead of being lost to the older values.
        const QStringList kept = keepUnsentLocalChanges(client, *settings);
        const QString appliedKey = snapshotKey(client, profile);
        // Saved because the apply records a new snapshot of all local values, including the kept
        // ones. Left in place, that snapshot would equal the next profile text and the kept
        // changes would be skipped as already sent.
        const std::optional<QString> before = pushedSnapshot(appliedKey);
        co_await applyServerSettings(client, profile, *settings);
        if (!alive)
            co_return;
        if (!kept.isEmpty()) {
            qCDebug(lcPluginSync) << "[PluginSyncService] kept the local changes of" << kept << "over the server's";
            if (before)
                m_pushedSnapshots.insert(appliedKey, *before);
            else
                m_pushedSnapshots.remove(appliedKey);
            // Called by hand: the kept values were not changed by the apply, and its own writes
            // are ignored for pushing, so no push would be scheduled otherwise.
            onPreferencesChanged();
        }
        emit changed();
    }
}

// A three-way comparison of the last recorded profile, the local one and the server's. If the
// record has "a", the device "b" and the server "c", "b" is kept; if the device still has "a", the
// server's "c" goes through. Without a record nothing can be judged, and the server wins.
QStringList PluginSyncService::keepUnsentLocalChanges(const std::shared_ptr<MediaServerClient> &client, OJson &settings) const
{
    const std::optional<QString> sent = pushedSnapshot(snapshotKey(client, selectedCustomizationProfile()));
    if (!sent)
        return {};
    // Parsed without exceptions: unreadable text yields a discarded value, which fails the object
    // test below.
    const OJson last = OJson::parse(sent->toStdString(), nullptr, false);
    if (!last.is_object())
        return {};
    const OJson local = buildProfileFromLocal();
    QStringList kept;
    const auto keep = [&](const std::string &key) {
        const auto now = local.find(key);
        const auto then = last.find(key);
        // Unchanged means missing on both sides, or present on both with equal values. The order
        // of the tests keeps an end iterator from being dereferenced.
        const bool same = (now == local.end()) == (then == last.end()) && (now == local.end() || *now == *then);
        if (same || kept.contains(QString::fromStdString(key)))
            return;
        kept.append(QString::fromStdString(key));
        // The setting was removed here since the last record, for example a cleared API key.
        // Taking it out of the server's settings keeps the apply from bringing it back.
        if (now == local.end())
            settings.erase(key);
        else
            settings[key] = *now;
    };
    // Finds changed and added keys; the loop over the older profile then finds the removed ones. A
    // changed key is met in both, which is why keep() skips names already listed.
    for (auto it = local.begin(); it != local.end(); ++it)
        keep(it.key());
    for (auto it = last.begin(); it != last.end(); ++it)
        keep(it.key());
    return kept;
}

bool PluginSyncService::settingsStreamOpen() const { return m_stream && m_stream->isOpen(); }

// Opens the connection on which the plugin reports changes, replacing one that exists. It does
// nothing unless the client supports the stream, the plugin is available, syncing is on and there
// is a token.
void PluginSyncService::startSettingsStream(std::shared_ptr<MediaServerClient> client)
{
    if (m_disposed || !client || !client->capabilities().pluginSettingsStream || !m_pluginAvailable
        || !m_c.preferences->get(D::pluginSyncEnabled))
        return;
    const std::optional<QString> token = tokenOf(client);
    if (!token)
        return;
    // Cancelled directly and not through stopSettingsStream, which would set the reconnect count
    // to zero and so undo the growing delay.
    if (m_stream) { // a restart keeps the count of reconnects
        m_stream->cancel();
        m_stream.reset();
    }
    m_streamReconnectPending = false;
    QString base = client->baseUrl();
    // All trailing slashes go, since the route appended below begins with one of its own.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    SettingsStreamConnection::Options options;
    options.url = base + QStringLiteral("/Velkora/Settings/Stream");
    options.authorization = pluginAuthorizationHeader(client->deviceInfo(), *token);
    options.clock = m_c.clock;
    options.openLimit = kStreamLimit;
    options.silenceLimit = kStreamLimit;
    options.maxLineLength = kMaxStreamLine;
    options.trustedBaseUrl = client->baseUrl();
    options.certificatePin = m_c.certificatePin ? m_c.certificatePin() : QByteArray();
    auto connection = std::make_shared<SettingsStreamConnection>(std::move(options));
    m_stream = connection;
    // The slots capture a raw pointer: a shared one, stored in the connection's own slot, would
    // keep the connection alive for ever. It is valid there because the slot runs while that
    // object is emitting.
    SettingsStreamConnection *raw = connection.get();
    const std::weak_ptr<MediaServerClient> weak = client;
    // The count falls to zero only when a connection really opened, so a server that keeps
    // refusing is asked less and less often.
    connect(raw, &SettingsStreamConnection::opened, this, [this] { m_streamReconnectAttempts = 0; });
    connect(raw, &SettingsStreamConnection::lineReceived, this, [this, weak](const QString &line) {
        if (const std::shared_ptr<MediaServerClient> c = weak.lock())
            onStreamLine(c, line);
    });
    connect(raw, &SettingsStreamConnection::ended, this, [this, weak, raw](const QString &reason) {
        qCDebug(lcPluginSync) << "[PluginSyncService] settings stream ended:" << reason;
        const std::shared_ptr<MediaServerClient> c = weak.lock();
        // A cancelled connection was ended on purpose, by a stop or a restart, and must not bring
        // up another.
        if (c && !raw->isCancelled())
            scheduleStreamReconnect(c);
    });
}

void PluginSyncService::stopSettingsStream()
{
    m_streamReconnectPending = false;
    m_streamReconnectAttempts = 0;
    // The member is emptied before the cancel, so a slot that runs during it already finds no
    // stream. The local pointer keeps the connection alive until the cancel has returned.
    if (const std::shared_ptr<SettingsStreamConnection> stream = std::exchange(m_stream, nullptr))
        stream->cancel();
}

void PluginSyncService::scheduleStreamReconnect(std::shared_ptr<MediaServerClient> client)
{
    // One waiting reconnect is enough; another end reported meanwhile would double the connections
    // and raise the delay twice.
    if (m_streamReconnectPending)
        return;
    // The delay doubles from one second: 1, 2, 4, 8, 16, then 32 cut to 30. The count stops at 6,
    // where the shift gives 64 seconds and is cut as well, so it can never grow into an overflow.
    const std::chrono::milliseconds delay =
        std::min(std::chrono::milliseconds(1000LL << m_streamReconnectAttempts), std::chrono::milliseconds(30000));
    if (m_streamReconnectAttempts < 6)
        ++m_streamReconnectAttempts;
    m_streamReconnectPending = true;
    const std::weak_ptr<MediaServerClient> weak = client;
    const FlowTicket alive = m_lifetime.join(this);
    // A plain delay: a stop meanwhile clears the connection, and the delay then opens nothing.
    QCoro::connect(m_c.clock->after(delay), this, [this, weak, alive] {
        if (!alive)
            return;
        // Cleared before the other conditions are tested, so a reconnect that is not carried out
        // does not block later ones.
        m_streamReconnectPending = false;
        const std::shared_ptr<MediaServerClient> c = weak.lock();
        // The ended connection is still held in the member, and that is what shows that nobody
        // stopped the stream during the delay.
        if (c && m_stream && !m_stream->isCancelled() && m_pluginAvailable && m_c.preferences->get(D::pluginSyncEnabled))
            startSettingsStream(c);
    });
}

void PluginSyncService::onStreamLine(std::shared_ptr<MediaServerClient> client, QString line)
{
    // Lines that carry no data give none and are passed over. Each data line is parsed by itself
    // as one complete JSON event.
    const std::optional<QString> data = streamDataOf(line);
    if (!data)
        return;
    OJson event;
    try {
        event = OJson::parse(data->toStdString());
    } catch (const std::exception &) {
        return; // not JSON: ignored
    }
    if (!event.is_object())
        return;
    // Not awaited, so the next line can be handled while this event is still waiting for the
    // server.
    runDetached(dispatchSwallowing(client, event), lcPluginSync, "a settings-stream event");
}

// The last stop for errors of events from both sources: one that fails is logged, and the events
// after it are still handled.
QCoro::Task<void> PluginSyncService::dispatchSwallowing(std::shared_ptr<MediaServerClient> client, OJson event)
{
    try {
        co_await dispatchServerEvent(client, event);
    } catch (const std::exception &error) {
        qCDebug(lcPluginSync) << "[PluginSyncService] plugin event failed:" << redactedErrorText(error);
    }
}

// ---- themes -------------------------------------------------------------------

QCoro::Task<QString> PluginSyncService::themeCacheFolder(std::shared_ptr<MediaServerClient> client,
                                                         std::optional<QString> serverId)
{
    if (!m_c.themesFolder || !client)
        co_return QString();
    // An id passed in comes first, then the one from the sign-in. With neither, the folder is
    // named after the address.
    const std::optional<QString> id = serverId ? serverId : m_currentServerId;
    const QString name = themeFolderName(client->baseUrl(), id);
    const QString themes = co_await m_c.themesFolder();
    if (themes.isEmpty())
        co_return QString();
    const QString folder = QDir(themes).filePath(name);
    // mkpath also succeeds when the folder already exists. Empty text stands for "no cache", which
    // callers test before reading or writing.
    co_return QDir().mkpath(folder) ? folder : QString();
}

QString PluginSyncService::themeFolderName(const QString &baseUrl, const std::optional<QString> &serverId)
{
    // Made safe: a server id never names a path.
    return plugin_themes::safeFolderName(serverSyncKey(baseUrl, serverId));
}

QCoro::Task<QString> PluginSyncService::currentThemeFolder(std::optional<QString> serverId)
{
    const std::shared_ptr<MediaServerClient> client = m_c.currentClient ? m_c.currentClient() : nullptr;
    if (!client)
        co_return QString();
    co_return co_await themeCacheFolder(client, std::move(serverId));
}

// Shows the themes stored for this server and returns their folder, so that a refresh can write to
// the same place. Empty text means that nothing was loaded and the registry was left alone.
QCoro::Task<QString> PluginSyncService::hydrateCachedThemes(std::shared_ptr<MediaServerClient> client,
                                                            std::optional<QString> serverId)
{
    if (!m_c.themes)
        co_return QString();
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<ThemeRegistry> registry = m_c.themes;
    const QString folder = co_await themeCacheFolder(client, serverId);
    if (!alive || folder.isEmpty())
        co_return QString();
    // The files are read on a worker thread, and the registry is changed only after the wait, back
    // in this coroutine.
    QFuture<QList<ThemeSpecPtr>> loading = QtConcurrent::run(plugin_themes::loadThemeFolder, folder, true);
    const QList<ThemeSpecPtr> cached = co_await loading;
    if (!alive)
        co_return QString();
    // Replaces the whole list even if the cache is empty, so themes of a server used before do not
    // stay on offer.
    registry->replaceCustomThemes(cached);
    co_return folder;
}

// Loads the cached themes first, then replaces them with the plugin's. If the fetch fails or there
// is no token, the cached ones stay.
QCoro::Task<void> PluginSyncService::refreshCustomThemes(std::shared_ptr<MediaServerClient> client,
                                                         std::optional<QString> serverId)
{
    if (!m_c.themes)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<ThemeRegistry> registry = m_c.themes;
    const QString folder = co_await hydrateCachedThemes(client, serverId);
    if (!alive)
        co_return;
    const std::optional<QString> token = tokenOf(client);
    std::optional<OJson> payload;
    if (token) {
        try {
            const std::shared_ptr<PluginHttp> plugin = http(*client);
            const Json body = co_await plugin->get(client->baseUrl(), QStringLiteral("/Velkora/Themes"), {}, *token);
            payload = OJson::parse(body.dump());
        } catch (const std::exception &error) {
            qCDebug(lcPluginSync) << "[PluginSyncService] the plugin's themes were not fetched:" << redactedErrorText(error);
        }
    }
    if (!alive)
        co_return;
    // Only an answer that arrived replaces the cached themes; one without any usable theme empties
    // the list. Single themes that cannot be read are left out and the others are kept.
    if (payload) {
        QList<ThemeSpecPtr> themes;
        for (const OJson &object : plugin_themes::themeObjects(*payload)) {
            if (ThemeSpecPtr spec = plugin_themes::themeOf(object))
                themes.append(spec);
        }
        registry->replaceCustomThemes(themes);
        if (!folder.isEmpty()) {
            // Written on a worker thread with its own copy of the list. A failure is only logged,
            // as the themes are already registered for this session.
            QFuture<bool> writing = QtConcurrent::run(plugin_themes::writeThemeFolder, folder, themes);
            if (!co_await writing)
                qCDebug(lcPluginSync) << "[PluginSyncService] the plugin's themes were not cached";
            if (!alive)
                co_return;
        }
    }
    // Runs after a failed fetch too, and then judges the selection by the cached themes.
    clearMissingCustomThemeSelection();
}

void PluginSyncService::clearMissingCustomThemeSelection()
{
    const QString selected = m_c.preferences->get(D::customThemeId);
    // An empty selection means that no custom theme is chosen. The selection is cleared only when
    // the registry does not know the id.
    if (selected.isEmpty() || !m_c.themes || m_c.themes->isAvailable(selected))
        return;
    runDetached(m_c.preferences->set(D::customThemeId, QString()), lcPluginSync, "forgetting a theme that is gone");
}

// ---- content ------------------------------------------------------------------

QCoro::Task<std::optional<Json>> PluginSyncService::fetchSeasonalRow(std::shared_ptr<MediaServerClient> client,
                                                                     std::optional<QString> country)
{
    // Does not ask whether the plugin is known to be available: a token is enough, and a server
    // without the route ends in the handler below as none.
    const std::optional<QString> token = tokenOf(client);
    if (!token)
        co_return std::nullopt;
    const std::shared_ptr<PluginHttp> plugin = http(*client);
    PluginHttp::Query query;
    // Without a country the parameter is left out entirely, not sent empty.
    if (country)
        query.append({QStringLiteral("country"), *country});
    try {
        Json answer = co_await plugin->get(client->baseUrl(), QStringLiteral("/Velkora/Seasonal/Row"), std::move(query), *token);
        if (answer.is_object())
            co_return answer;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[PluginSyncService] fetchSeasonalRow failed:" << redactedErrorText(error);
    }
    co_return std::nullopt;
}

} // namespace tarvo
