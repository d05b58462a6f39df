/*
 * Sends the admin calls for scheduled tasks, plugins, devices, backups and live TV to a Jellyfin
 * server and turns its JSON answers into typed lists or raw json. A method builds its request at
 * once, as an ordinary function, and returns the task of a shared helper that is given m_http.
 * Where an answer is wanted, a reader function goes along and decides which body shapes are
 * accepted, some strictly and some with an empty result in place of an error. Tasks, devices and
 * the package routes have one fixed path, plugin version calls try several forms of the version,
 * and backups and live TV hand over a list of candidate paths with a message for the case that
 * none fits.
 */
#include "api/admin_requests.h"
#include "api/jellyfin_admin_apis.h"

#include "server_core/api_support.h"
#include "server_core/errors.h"
#include "server_core/json_readers.h"
#include "server_core/models/admin.h"

namespace tarvo {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Member names passed to admin::tolerantList for a backup list that arrives wrapped in an object.
// JSON member names are case-sensitive, so both spellings are listed.
const QStringList kBackupContainers = {QStringLiteral("Items"), QStringLiteral("items"), QStringLiteral("Backups"),
                                       QStringLiteral("backups")};
const QStringList kLiveTvContainers = {QStringLiteral("Items"), QStringLiteral("items"), QStringLiteral("TunerHosts"),
                                       QStringLiteral("Providers")};

// Strict reader for a bare array of records. It is all or nothing: an exception from T::fromJson
// on one entry ends the whole read, and no partial list is returned.
template <typename T>
QList<T> readRecords(const json &body)
{
    // The check has to come before the loop, because iterating an nlohmann object would walk its
    // member values and treat them as records.
    jsonread::requireArray(body, "list");
    QList<T> out;
    for (const auto &entry : body)
        out << T::fromJson(entry);
    return out;
}

// The device list comes inside an object, {"Items": [...]}, unlike the repository, package and
// plugin lists, which are bare arrays. Once unwrapped, it follows the same all-or-nothing rule as
// those.
QList<DeviceInfoDto> readDevices(const json &body)
{
    jsonread::requireObject(body, "devices");
    const json *items = jsonread::list(body, "Items");
    // The list is a pointer into body and null when there is none, so it must be tested before the
    // dereference below. A missing list is an error here, not an empty device list.
    if (!items)
        throw FormatError("\"Items\" is missing");
    return readRecords<DeviceInfoDto>(*items);
}

// The configuration-page lookup carries the token: it may not hang.
constexpr Milliseconds kConfigurationPagesLimit{15000};

// Lenient where readRecords is strict: a bad entry costs that entry or field and not the whole
// list. For example [{"Name": null, "EnableInMainMenu": "true"}, 5] gives one page with an empty
// name, an empty plugin id and enableInMainMenu false; the 5 is skipped.
QList<ConfigurationPageInfo> readConfigurationPages(const json &body)
{
    QList<ConfigurationPageInfo> pages;
    // A body of another shape gives an empty list without an error, so a caller cannot tell it
    // from a server that has no pages.
    if (!body.is_array())
        return pages;
    for (const json &entry : body) {
        if (!entry.is_object())
            continue;
        ConfigurationPageInfo page;
        // find() gives end() for an absent member, which must not be dereferenced, so that test
        // stands first in each condition. An explicit null counts as absent. The name is trimmed,
        // the plugin id is kept as it came.
        const auto name = entry.find("Name");
        page.name = name != entry.end() && !name->is_null() ? jsonread::textForm(*name).trimmed() : QString();
        const auto plugin = entry.find("PluginId");
        page.pluginId = plugin != entry.end() && !plugin->is_null() ? jsonread::textForm(*plugin) : QString();
        const auto menu = entry.find("EnableInMainMenu");
        // get<bool>() throws on a value of another type, so is_boolean() must come before it.
        // Anything but a real true, including the text "true", leaves the page out of the main
        // menu.
        page.enableInMainMenu = menu != entry.end() && menu->is_boolean() && menu->get<bool>();
        pages.append(page);
    }
    return pages;
}

QList<json> readBackups(const json &body) { return admin::tolerantList(body, kBackupContainers); }
QList<json> readLiveTvList(const json &body) { return admin::tolerantList(body, kLiveTvContainers); }

// Gives the caller an object for every body shape: an object as it is, an array under "Items", and
// anything else, such as null or a text, as {}.
json readManifest(const json &body)
{
    if (body.is_object())
        return body;
    // nlohmann reads the inner pair, whose first element is a string, as an object member, so [1,
    // 2] becomes {"Items": [1, 2]} and not a nested array.
    if (body.is_array())
        return json{{"Items", body}};
    return json::object();
}

// A list object's list members' objects, in member order; a list's objects.
QList<json> readCountries(const json &body)
{
    // For example {"a": [{"x": 1}, 2], "b": {"y": 1}, "c": [{"z": 3}]} gives {"x": 1} and {"z":
    // 3}: the 2 is no object, and "b" is no list. A null or a plain value gives an empty list.
    QList<json> out;
    auto objectsOf = [&out](const json &list) {
        for (const auto &e : list) {
            if (e.is_object())
                out << e;
        }
    };
    if (body.is_array()) {
        objectsOf(body);
    } else if (body.is_object()) {
        // nlohmann::json keeps object members sorted by key, so the member order here is that of
        // the keys and not the order in which the server wrote them.
        for (const auto &member : body) {
            if (member.is_array())
                objectsOf(member);
        }
    }
    return out;
}

// Turns the helper's task into a Task<void> by awaiting it and dropping its result. This is a
// coroutine, so it takes http and attempts by value: they then live in its frame after
// versionRequest() has returned.
QCoro::Task<void> versionFallback(std::shared_ptr<HttpClient> http, QList<RequestOptions> attempts)
{
    co_await admin::requestWithNotFoundFallback(std::move(http), std::move(attempts));
}

// The constant is read as Latin-1, so its text has to stay within that character set; UTF-8 bytes
// beyond ASCII would come out garbled.
QString backupMessage() { return QString::fromLatin1(JellyfinAdminBackupApi::kNoEndpoint); }

// Creating or restoring a backup answers when the server has finished the
// work, which takes minutes on a large library: the usual limit would report
// a backup as failed while the server completes it.
constexpr Milliseconds kBackupWorkTimeout{10 * 60 * 1000};
QString liveTvMessage() { return QString::fromLatin1(JellyfinAdminLiveTvApi::kNoEndpoint); }

} // namespace

// ---- tasks ----

QCoro::Task<QList<json>> JellyfinAdminTasksApi::getTasks()
{
    return admin::fetchRead<QList<json>>(m_http, api::request("GET", QStringLiteral("/ScheduledTasks")), admin::strictObjectList);
}

// Here and in the methods below, ids and names that become part of a path go through
// api::segment(), while those in a query are added through QueryParams.
QCoro::Task<json> JellyfinAdminTasksApi::getTask(QString taskId)
{
    return admin::fetchRead<json>(m_http, api::request("GET", QStringLiteral("/ScheduledTasks/") + api::segment(taskId)), admin::objectAnswer);
}

QCoro::Task<void> JellyfinAdminTasksApi::startTask(QString taskId)
{
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/ScheduledTasks/Running/") + api::segment(taskId)));
}

// Same path as startTask(); only the HTTP method tells the two apart, POST to start and DELETE to
// stop.
QCoro::Task<void> JellyfinAdminTasksApi::stopTask(QString taskId)
{
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/ScheduledTasks/Running/") + api::segment(taskId)));
}

QCoro::Task<void> JellyfinAdminTasksApi::updateTaskTriggers(QString taskId, QList<json> triggers)
{
    // Starting from json::array() makes an empty trigger list go out as []. A default-constructed
    // json would be sent as null.
    json body = json::array();
    for (const json &t : triggers)
        body.push_back(t);
    return api::fetchVoid(m_http, admin::jsonRequest("POST", QStringLiteral("/ScheduledTasks/") + api::segment(taskId) + QStringLiteral("/Triggers"), body));
}

// ---- plugins ----

QCoro::Task<QList<RepositoryInfo>> JellyfinAdminPluginsApi::getRepositories()
{
    return admin::fetchRead<QList<RepositoryInfo>>(m_http, api::request("GET", QStringLiteral("/Repositories")),
                                                   readRecords<RepositoryInfo>);
}

// Sends the complete list in one body, so a caller who wants to add one repository has to pass the
// existing ones along with it. An empty list goes out as [].
QCoro::Task<void> JellyfinAdminPluginsApi::setRepositories(QList<RepositoryInfo> repositories)
{
    ordered_json body = ordered_json::array();
    for (const auto &r : repositories)
        body.push_back(r.toJson());
    return api::fetchVoid(m_http, admin::jsonRequest("POST", QStringLiteral("/Repositories"), body));
}

QCoro::Task<QList<PackageInfo>> JellyfinAdminPluginsApi::getAvailablePackages()
{
    return admin::fetchRead<QList<PackageInfo>>(m_http, api::request("GET", QStringLiteral("/Packages")), readRecords<PackageInfo>);
}

QCoro::Task<QList<PluginInfo>> JellyfinAdminPluginsApi::getInstalledPlugins()
{
    return admin::fetchRead<QList<PluginInfo>>(m_http, api::request("GET", QStringLiteral("/Plugins")), readRecords<PluginInfo>);
}

QCoro::Task<void> JellyfinAdminPluginsApi::installPackage(QString name, QString assemblyGuid, QString version,
                                                          std::optional<QString> repositoryUrl)
{
    QueryParams query;
    // The guid and the version are added even when they are empty strings; the repository address
    // is optional and left to api::addIf().
    query.add(QStringLiteral("assemblyGuid"), assemblyGuid);
    query.add(QStringLiteral("version"), version);
    api::addIf(query, QStringLiteral("repositoryUrl"), repositoryUrl);
    return api::fetchVoid(m_http, api::request("POST", QStringLiteral("/Packages/Installed/") + api::segment(name), query));
}

// Builds one attempt for each form of the version that admin::versionCandidates() gives, in that
// order. With candidates A and B and the action "Enable" the paths end in /A/Enable and /B/Enable.
// The reference parameters are used up before the function returns its task; made into a
// coroutine, it could read them after the caller's strings are gone.
QCoro::Task<void> JellyfinAdminPluginsApi::versionRequest(QByteArray method, const QString &pluginId, const QString &version,
                                                          const QString &action)
{
    QList<RequestOptions> attempts;
    for (const QString &candidate : admin::versionCandidates(version)) {
        QString path = QStringLiteral("/Plugins/") + api::segment(pluginId) + QLatin1Char('/') + api::segment(candidate);
        // uninstallPlugin() passes an empty action, which leaves the bare version path without a
        // trailing slash. The action is appended as it is, so it must be a plain path word like
        // the constants passed below.
        if (!action.isEmpty())
            path += QLatin1Char('/') + action;
        attempts << api::request(method, path);
    }
    return versionFallback(m_http, std::move(attempts));
}

QCoro::Task<void> JellyfinAdminPluginsApi::enablePlugin(QString pluginId, QString version)
{
    return versionRequest("POST", pluginId, version, QStringLiteral("Enable"));
}

QCoro::Task<void> JellyfinAdminPluginsApi::disablePlugin(QString pluginId, QString version)
{
    return versionRequest("POST", pluginId, version, QStringLiteral("Disable"));
}

QCoro::Task<void> JellyfinAdminPluginsApi::uninstallPlugin(QString pluginId, QString version)
{
    return versionRequest("DELETE", pluginId, version, QString());
}

QCoro::Task<QList<ConfigurationPageInfo>> JellyfinAdminPluginsApi::getConfigurationPages()
{
    RequestOptions options = api::request("GET", QStringLiteral("/web/ConfigurationPages"));
    // 15000 ms for this request, set together with the redirect rule before the options are moved
    // into the helper.
    options.totalTimeout = kConfigurationPagesLimit;
    // With redirects off, a redirect answer does not take this request, and the token it carries,
    // on to another address.
    options.followRedirects = false;
    return admin::fetchRead<QList<ConfigurationPageInfo>>(m_http, std::move(options), readConfigurationPages);
}

// ---- devices ----

QCoro::Task<QList<DeviceInfoDto>> JellyfinAdminDevicesApi::getDevices()
{
    return admin::fetchRead<QList<DeviceInfoDto>>(m_http, api::request("GET", QStringLiteral("/Devices")), readDevices);
}

QCoro::Task<void> JellyfinAdminDevicesApi::deleteDevice(QString deviceId)
{
    return api::fetchVoid(m_http, api::request("DELETE", QStringLiteral("/Devices"), QueryParams().add(QStringLiteral("id"), deviceId)));
}

// The id travels in the query and the options alone form the body, so the device is not named in
// the body by this method.
QCoro::Task<void> JellyfinAdminDevicesApi::updateDeviceOptions(QString deviceId, DeviceOptionsDto options)
{
    return api::fetchVoid(m_http, admin::jsonRequest("POST", QStringLiteral("/Devices/Options"), options.toJson(),
                                                     QueryParams().add(QStringLiteral("id"), deviceId)));
}

// ---- backups ----

QCoro::Task<QList<json>> JellyfinAdminBackupApi::getBackups()
{
    // A template with an empty path: admin::candidates() combines it with the paths below, which
    // stand in the order of preference.
    const RequestOptions request = api::request("GET", QString());
    const QStringList paths = {QStringLiteral("/Backup"), QStringLiteral("/System/Backups"), QStringLiteral("/Backups"),
                               QStringLiteral("/Environment/Backups")};
    return admin::fallbackRead<QList<json>>(m_http, admin::candidates(request, paths), backupMessage(), readBackups);
}

QCoro::Task<json> JellyfinAdminBackupApi::createBackup(json options)
{
    RequestOptions request = admin::jsonRequest("POST", QString(), options);
    // 600000 ms, ten minutes. It is set before the request goes to admin::candidates(), so that
    // the attempts made from it carry the limit.
    request.totalTimeout = kBackupWorkTimeout;
    // "/System/Backups" and "/Backups" are also listing paths in getBackups(); there the method is
    // GET, here POST.
    const QStringList paths = {QStringLiteral("/Backup/Create"), QStringLiteral("/System/Backups"),
                               QStringLiteral("/System/Backups/Create"), QStringLiteral("/Backups"),
                               QStringLiteral("/Environment/Backups/Create")};
    return admin::fallbackRead<json>(m_http, admin::candidates(request, paths), backupMessage(), admin::objectOrEmpty);
}

QCoro::Task<void> JellyfinAdminBackupApi::restoreBackup(QString archiveFileName)
{
    // The double braces make an object with one member, {"ArchiveFileName": ...}. toStdString()
    // yields UTF-8, the encoding nlohmann expects in strings.
    RequestOptions request =
        admin::jsonRequest("POST", QString(), ordered_json{{"ArchiveFileName", archiveFileName.toStdString()}});
    request.totalTimeout = kBackupWorkTimeout;
    const QStringList paths = {QStringLiteral("/Backup/Restore"), QStringLiteral("/System/Backups/Restore"),
                               QStringLiteral("/Backups/Restore"), QStringLiteral("/Environment/Backups/Restore")};
    return admin::fallbackVoid(m_http, admin::candidates(request, paths), backupMessage());
}

// Takes the archive's path and sends it in the query, whereas restoreBackup() takes a file name
// and sends it in the body.
QCoro::Task<json> JellyfinAdminBackupApi::getBackupManifest(QString archivePath)
{
    const RequestOptions request = api::request("GET", QString(), QueryParams().add(QStringLiteral("path"), archivePath));
    const QStringList paths = {QStringLiteral("/Backup/Manifest"), QStringLiteral("/System/Backups/Manifest"),
                               QStringLiteral("/Backups/Manifest"), QStringLiteral("/Environment/Backups/Manifest")};
    return admin::fallbackRead<json>(m_http, admin::candidates(request, paths), backupMessage(), readManifest);
}

// ---- live TV ----

QCoro::Task<json> JellyfinAdminLiveTvApi::getLiveTvConfiguration()
{
    // The two paths differ only in the case of the last word. updateLiveTvConfiguration() lists
    // them in the same order, so reading and writing prefer the same route; change both together.
    const QStringList paths = {QStringLiteral("/System/Configuration/livetv"), QStringLiteral("/System/Configuration/LiveTv")};
    return admin::fallbackRead<json>(m_http, admin::candidates(api::request("GET", QString()), paths), liveTvMessage(),
                                     admin::objectOrEmpty);
}

QCoro::Task<void> JellyfinAdminLiveTvApi::updateLiveTvConfiguration(json configuration)
{
    const QStringList paths = {QStringLiteral("/System/Configuration/livetv"), QStringLiteral("/System/Configuration/LiveTv")};
    return admin::fallbackVoid(m_http, admin::candidates(admin::jsonRequest("POST", QString(), configuration), paths),
                               liveTvMessage());
}

QCoro::Task<QList<json>> JellyfinAdminLiveTvApi::getTunerHostTypes()
{
    // There is a single path, but the fallback helper is still used because it takes the live TV
    // message for a server without this route.
    return admin::fallbackRead<QList<json>>(m_http, admin::candidates(api::request("GET", QString()), {QStringLiteral("/LiveTv/TunerHosts/Types")}),
                                            liveTvMessage(), readLiveTvList);
}

QCoro::Task<QList<json>> JellyfinAdminLiveTvApi::discoverTuners()
{
    const QStringList paths = {QStringLiteral("/LiveTv/Tuners/Discover"), QStringLiteral("/LiveTv/TunerHosts/Discover")};
    return admin::fallbackRead<QList<json>>(m_http, admin::candidates(api::request("GET", QString()), paths), liveTvMessage(),
                                            readLiveTvList);
}

QCoro::Task<json> JellyfinAdminLiveTvApi::addTunerHost(json tunerHost)
{
    // The TunerHosts form comes first here, while discoverTuners() starts with the Tuners form;
    // the order belongs to each call and cannot be shared.
    const QStringList paths = {QStringLiteral("/LiveTv/TunerHosts"), QStringLiteral("/LiveTv/Tuners")};
    return admin::fallbackRead<json>(m_http, admin::candidates(admin::jsonRequest("POST", QString(), tunerHost), paths),
                                     liveTvMessage(), admin::objectOrEmpty);
}

QCoro::Task<void> JellyfinAdminLiveTvApi::removeTunerHost(QString tunerHostId)
{
    const RequestOptions request = api::request("DELETE", QString(), QueryParams().add(QStringLiteral("id"), tunerHostId));
    return admin::fallbackVoid(m_http, admin::candidates(request, {QStringLiteral("/LiveTv/TunerHosts")}), liveTvMessage());
}

QCoro::Task<void> JellyfinAdminLiveTvApi::resetTuner(QString tunerId)
{
    // The published route first; the others are older servers' forms.
    const QStringList paths = {QStringLiteral("/LiveTv/Tuners/") + api::segment(tunerId) + QStringLiteral("/Reset"),
                               QStringLiteral("/LiveTv/TunerHosts/") + api::segment(tunerId) + QStringLiteral("/Reset"),
                               QStringLiteral("/LiveTv/Tuners/") + api::segment(tunerId) + QStringLiteral("/ResetTuner")};
    return admin::fallbackVoid(m_http, admin::candidates(api::request("POST", QString()), paths), liveTvMessage());
}

// A flag goes into the query only when it is true. With validateLogin true and validateListings
// false the query holds validateLogin alone, and the other is absent instead of being sent as
// false.
QCoro::Task<json> JellyfinAdminLiveTvApi::addListingProvider(json provider, bool validateLogin, bool validateListings)
{
    QueryParams query;
    if (validateLogin)
        query.add(QStringLiteral("validateLogin"), true);
    if (validateListings)
        query.add(QStringLiteral("validateListings"), true);
    const QStringList paths = {QStringLiteral("/LiveTv/ListingProviders"), QStringLiteral("/LiveTv/Listings/Providers")};
    return admin::fallbackRead<json>(m_http, admin::candidates(admin::jsonRequest("POST", QString(), provider, query), paths),
                                     liveTvMessage(), admin::objectOrEmpty);
}

QCoro::Task<void> JellyfinAdminLiveTvApi::removeListingProvider(QString providerId)
{
    const RequestOptions request = api::request("DELETE", QString(), QueryParams().add(QStringLiteral("id"), providerId));
    return admin::fallbackVoid(m_http, admin::candidates(request, {QStringLiteral("/LiveTv/ListingProviders")}), liveTvMessage());
}

QCoro::Task<QList<json>> JellyfinAdminLiveTvApi::getSchedulesDirectCountries()
{
    // Uses readCountries() and not the live TV list reader, because the countries may be spread
    // over several list members of one object.
    return admin::fallbackRead<QList<json>>(
        m_http, admin::candidates(api::request("GET", QString()), {QStringLiteral("/LiveTv/ListingProviders/SchedulesDirect/Countries")}),
        liveTvMessage(), readCountries);
}

QCoro::Task<QList<json>> JellyfinAdminLiveTvApi::getListingProviderLineups(QString country, QString location, QString providerId)
{
    QueryParams query;
    // An empty provider id is left out of the query, whereas location and country are sent even
    // when empty.
    if (!providerId.isEmpty())
        query.add(QStringLiteral("id"), providerId);
    query.add(QStringLiteral("location"), location);
    query.add(QStringLiteral("country"), country);
    return admin::fallbackRead<QList<json>>(
        m_http, admin::candidates(api::request("GET", QString(), query), {QStringLiteral("/LiveTv/ListingProviders/Lineups")}),
        liveTvMessage(), readLiveTvList);
}

// The mappings are posted in the shape the caller gives them; nothing is checked or wrapped here.
QCoro::Task<void> JellyfinAdminLiveTvApi::setChannelMappings(json mappings)
{
    const QStringList paths = {QStringLiteral("/LiveTv/ChannelMappings"), QStringLiteral("/LiveTv/Channels/Mappings")};
    return admin::fallbackVoid(m_http, admin::candidates(admin::jsonRequest("POST", QString(), mappings), paths), liveTvMessage());
}

} // namespace tarvo
