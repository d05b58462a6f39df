/*
 * Turns the administration page's requests into calls on the active server's APIs and shapes the
 * answers into the page's own types. Each call holds its client in a local shared pointer, so the
 * client outlives the wait even when another server becomes active meanwhile. Bodies arrive as
 * shared constant JSON and are copied before they are posted, a null one as an empty object.
 * Failures reach the caller through the returned task, except for tuner types and countries, which
 * log the failure and go on with an empty answer.
 */
#include "data/admin/livetv/live_tv_admin_repository.h"

#include "l10n/app_localizations.h"

#include <server_core/api/admin_live_tv_api.h>
#include <server_core/api/admin_tasks_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcLiveTvAdminCategory, "tarvotv.data.admin.livetv")

using nlohmann::json;

} // namespace

LiveTvAdminRepository::LiveTvAdminRepository(Collaborators collaborators) : m_c(std::move(collaborators)) {}

// Throws StateError instead of returning null, so the callers use the result unchecked. Called
// inside a coroutine, the throw surfaces when the task is awaited.
std::shared_ptr<MediaServerClient> LiveTvAdminRepository::client() const
{
    std::shared_ptr<MediaServerClient> client = m_c.activeClient ? m_c.activeClient() : nullptr;
    if (!client)
        throw StateError("No active server clients");
    return client;
}

QCoro::Task<LiveTvConfiguration> LiveTvAdminRepository::load()
{
    const std::shared_ptr<MediaServerClient> server = client();
    json document = co_await server->adminLiveTvApi().getLiveTvConfiguration();
    co_return LiveTvConfiguration(std::move(document));
}

QCoro::Task<void> LiveTvAdminRepository::saveConfiguration(LiveTvJson document)
{
    const std::shared_ptr<MediaServerClient> server = client();
    // The caller's document is shared and constant; the copy is what may be moved into the
    // request.
    json body = document ? *document : json::object();
    co_await server->adminLiveTvApi().updateLiveTvConfiguration(std::move(body));
}

QCoro::Task<QList<TunerType>> LiveTvAdminRepository::tunerTypes()
{
    QList<json> answer;
    try {
        // Taken inside the try, so having no active server also leads to the built-in types.
        const std::shared_ptr<MediaServerClient> server = client();
        answer = co_await server->adminLiveTvApi().getTunerHostTypes();
    } catch (...) {
        qCInfo(lcLiveTvAdminCategory) << "Tuner types unavailable, offering the built-in ones:" << failureReason();
    }
    co_return liveTvTunerTypes(answer, currentAppLocalizations());
}

QCoro::Task<QList<LiveTvEntry>> LiveTvAdminRepository::discoverTuners()
{
    const std::shared_ptr<MediaServerClient> server = client();
    const QList<json> found = co_await server->adminLiveTvApi().discoverTuners();
    co_return liveTvTunerEntries(found, currentAppLocalizations().unknown());
}

QCoro::Task<void> LiveTvAdminRepository::saveTuner(LiveTvJson tuner)
{
    const std::shared_ptr<MediaServerClient> server = client();
    json body = tuner ? *tuner : json::object();
    co_await server->adminLiveTvApi().addTunerHost(std::move(body));
}

QCoro::Task<void> LiveTvAdminRepository::removeTuner(QString id)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminLiveTvApi().removeTunerHost(id);
}

QCoro::Task<void> LiveTvAdminRepository::resetTuner(QString id)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminLiveTvApi().resetTuner(id);
}

QCoro::Task<QList<LiveTvChoice>> LiveTvAdminRepository::schedulesDirectCountries()
{
    QList<json> answer;
    try {
        const std::shared_ptr<MediaServerClient> server = client();
        answer = co_await server->adminLiveTvApi().getSchedulesDirectCountries();
    } catch (...) {
        qCInfo(lcLiveTvAdminCategory) << "Schedules Direct countries unavailable:" << failureReason();
    }
    co_return liveTvCountries(answer);
}

QCoro::Task<void> LiveTvAdminRepository::saveProvider(LiveTvJson provider)
{
    json body = provider ? *provider : json::object();
    // Read before the body is moved away below. A missing "Type" compares as null and gives false;
    // value() throws on JSON that is not an object.
    const bool schedulesDirect = body.value("Type", json()) == "SchedulesDirect";
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminLiveTvApi().addListingProvider(std::move(body), false, schedulesDirect);
}

QCoro::Task<QString> LiveTvAdminRepository::signIn(LiveTvJson provider, QString currentId)
{
    const std::shared_ptr<MediaServerClient> server = client();
    json body = provider ? *provider : json::object();
    // The two flags differ from saveProvider(): here the first is set and the second is off,
    // whatever the provider's type.
    const json answer = co_await server->adminLiveTvApi().addListingProvider(std::move(body), true, false);
    // An "Id" that is missing, null or blank leaves the caller's id in force, so a provider being
    // edited keeps its identity.
    co_return liveTvDisplay(answer, {QStringLiteral("Id")}, currentId);
}

QCoro::Task<QList<LiveTvChoice>> LiveTvAdminRepository::lineups(QString country, QString postalCode, QString providerId)
{
    const std::shared_ptr<MediaServerClient> server = client();
    const QList<json> answer = co_await server->adminLiveTvApi().getListingProviderLineups(country, postalCode, providerId);
    co_return liveTvLineups(answer, currentAppLocalizations().unknown());
}

QCoro::Task<void> LiveTvAdminRepository::removeProvider(QString id)
{
    const std::shared_ptr<MediaServerClient> server = client();
    co_await server->adminLiveTvApi().removeListingProvider(id);
}

QCoro::Task<bool> LiveTvAdminRepository::refreshGuide()
{
    const std::shared_ptr<MediaServerClient> server = client();
    const QList<json> tasks = co_await server->adminTasksApi().getTasks();
    QString taskId;
    for (const json &task : tasks) {
        // The kind is tested first because value() throws on anything but an object. The search
        // ends at the first task with this key.
        if (task.is_object() && task.value("Key", json()) == "RefreshGuide") {
            taskId = liveTvDisplay(task, {QStringLiteral("Id")}, {});
            break;
        }
    }
    // Also reached when the task was found without a usable id: nothing is started then.
    if (taskId.isEmpty())
        co_return false;
    co_await server->adminTasksApi().startTask(taskId);
    co_return true;
}

QCoro::Task<void> LiveTvAdminRepository::setChannelMappings(LiveTvJson mappings)
{
    const std::shared_ptr<MediaServerClient> server = client();
    json body = mappings ? *mappings : json::object();
    co_await server->adminLiveTvApi().setChannelMappings(std::move(body));
}

} // namespace tarvo
