#include "data/services/plugin_sync_service.h"

#include "auth/services/log_service.h"
#include "data/repositories/plugin_http.h"
#include "preference/user_preferences.h"
#include "async_support/detached_task.h"

#include <server_core/media_server_client.h>

#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>

#include <nlohmann/json.hpp>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPluginSync, "tarvotv.plugin")

using D = PreferenceDeclarations;

namespace {

std::optional<bool> readBool(const Json &object, const char *key)
{
    const Json *value = PluginSyncService::readValue(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::optional<QString> readString(const Json &object, const char *key)
{
    const Json *value = PluginSyncService::readValue(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// The plugin's answer on a route when it is a JSON object; none otherwise and on any failure.
QCoro::Task<std::optional<Json>> pluginObject(std::shared_ptr<PluginHttp> http, QString baseUrl, QString path,
                                              PluginHttp::Query query, QString token)
{
    try {
        Json answer = co_await http->get(std::move(baseUrl), std::move(path), std::move(query), std::move(token));
        if (answer.is_object())
            co_return answer;
    } catch (const std::exception &error) {
        qCDebug(lcPluginSync) << "[PluginSyncService] request failed:" << error.what();
    }
    co_return std::nullopt;
}

std::optional<QString> tokenOf(const std::shared_ptr<MediaServerClient> &client)
{
    std::optional<QString> token = client ? client->accessToken() : std::nullopt;
    if (!token || token->isEmpty())
        return std::nullopt;
    return token;
}

} // namespace

PluginSyncService::PluginSyncService(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
{
    // The user's own request-service switch is one of the inputs of seerrAvailable().
    if (m_c.preferences)
        m_c.preferences->watch(this, [this] { emit changed(); }, D::seerrEnabled);
}

PluginSyncService::~PluginSyncService() = default;

const Json *PluginSyncService::readValue(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    if (auto it = object.find(key); it != object.end())
        return &*it;
    std::string upper(key);
    if (upper.empty())
        return nullptr;
    upper[0] = char(std::toupper(static_cast<unsigned char>(upper[0])));
    if (auto it = object.find(upper); it != object.end())
        return &*it;
    return nullptr;
}

bool PluginSyncService::seerrAvailable() const
{
    return m_pluginAvailable && m_pluginSeerrEnabled && m_c.preferences && m_c.preferences->get(D::seerrEnabled);
}

void PluginSyncService::clearAnswers()
{
    m_pluginAvailable = false;
    m_pluginVersion.reset();
    m_pluginSeerrEnabled = false;
    m_mdblistAvailable = false;
    m_tmdbAvailable = false;
    m_recommendationsSupported = false;
}

void PluginSyncService::resetState(bool notify)
{
    ++m_refreshGeneration; // a refresh still waiting belongs to the state just forgotten
    clearAnswers();
    if (!notify)
        return;
    setLocalSeerrEnabled(false);
    emit changed();
}

void PluginSyncService::setLocalSeerrEnabled(bool enabled)
{
    if (m_c.setUserSeerrEnabled)
        m_c.setUserSeerrEnabled(enabled);
    if (!m_c.preferences || m_c.preferences->get(D::seerrEnabled) == enabled)
        return;
    // Not awaited: the value in memory changes at once, the file follows.
    runDetached(m_c.preferences->set(D::seerrEnabled, enabled), lcPluginSync, "writing the request-service switch");
}

QCoro::Task<PluginSyncService::Availability> PluginSyncService::refreshAvailability(std::shared_ptr<MediaServerClient> client)
{
    // Each refresh starts from a cleared state, without telling anyone yet.
    clearAnswers();
    const quint64 generation = m_refreshGeneration;
    const QPointer<PluginSyncService> self(this);
    const std::optional<QString> token = tokenOf(client);
    if (!token) {
        emit changed();
        co_return Availability::unknown;
    }
    const QString baseUrl = client->baseUrl();
    auto http = std::make_shared<PluginHttp>(kConnectTimeout, kReceiveTimeout,
                                             m_c.certificatePin ? m_c.certificatePin() : QByteArray());
    const std::optional<Json> ping = co_await pluginObject(http, baseUrl, QStringLiteral("/Velkora/Ping"), {}, *token);
    if (!self || generation != m_refreshGeneration)
        co_return Availability::unknown;
    if (!ping) {
        emit changed();
        co_return Availability::unknown;
    }
    if (readBool(*ping, "installed") == false || readBool(*ping, "settingsSyncEnabled") == false) {
        setLocalSeerrEnabled(false);
        emit changed();
        co_return Availability::unavailable;
    }
    m_pluginAvailable = true;
    m_pluginVersion = readString(*ping, "version");
    m_pluginSeerrEnabled = readBool(*ping, "seerrEnabled").value_or(false);
    m_mdblistAvailable = readBool(*ping, "mdblistAvailable").value_or(false);
    m_tmdbAvailable = readBool(*ping, "tmdbAvailable").value_or(false);
    m_recommendationsSupported = readBool(*ping, "recommendationsSupported").value_or(false);

    const std::optional<Json> config = co_await pluginObject(http, baseUrl, QStringLiteral("/Velkora/Seerr/Config"), {}, *token);
    if (!self || generation != m_refreshGeneration)
        co_return Availability::unknown;
    if (config) {
        if (const std::optional<bool> enabled = readBool(*config, "enabled"))
            m_pluginSeerrEnabled = *enabled;
        if (const std::optional<bool> userEnabled = readBool(*config, "userEnabled"))
            setLocalSeerrEnabled(*userEnabled);
    } else {
        setLocalSeerrEnabled(m_pluginSeerrEnabled);
    }
    emit changed();
    co_return Availability::available;
}

QCoro::Task<std::optional<Json>> PluginSyncService::fetchSeasonalRow(std::shared_ptr<MediaServerClient> client,
                                                                     std::optional<QString> country)
{
    const std::optional<QString> token = tokenOf(client);
    if (!token)
        co_return std::nullopt;
    auto http = std::make_shared<PluginHttp>(kConnectTimeout, kReceiveTimeout,
                                             m_c.certificatePin ? m_c.certificatePin() : QByteArray());
    PluginHttp::Query query;
    if (country)
        query.append({QStringLiteral("country"), *country});
    try {
        Json answer = co_await http->get(client->baseUrl(), QStringLiteral("/Velkora/Seasonal/Row"), std::move(query), *token);
        if (answer.is_object())
            co_return answer;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[PluginSyncService] fetchSeasonalRow failed:" << redactedErrorText(error);
    }
    co_return std::nullopt;
}

} // namespace tarvo
