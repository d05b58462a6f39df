/*
 * Settles where a request goes: a server, a quality profile and a root folder, chosen among the
 * Sonarr or Radarr servers that load() fetches. Each choice is filled in a fixed order: what is
 * already selected, then the saved id, then the active server's default. Profiles, folders and
 * defaults are read from the server activeServer() returns, so the server has to be settled before
 * the other two. The rows and choose() offer the same choices by index, and choose() ends in the
 * same handlers as a direct change.
 */
#include "data/viewmodels/seerr_advanced_request_controller.h"

#include "data/repositories/seerr_repository.h"
#include "server_core/errors.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcSeerrAdvanced, "tarvotv.seerr.advanced")

namespace tarvo {

namespace {

// Reads a saved id as a decimal number: "12" gives 12, while an empty text or one such as "12x"
// gives none, which counts as nothing saved.
std::optional<qint64> seerrSavedId(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

SeerrAdvancedRequestController::SeerrAdvancedRequestController(std::shared_ptr<SeerrRepository> repository, bool is4k,
                                                               bool isTv, bool isAnime, QObject *parent)
    : QObject(parent), m_repository(std::move(repository)), m_isTv(isTv), m_isAnime(isAnime), m_is4k(is4k)
{
    // The member is tested because the parameter has already been moved from.
    if (!m_repository)
        throw std::invalid_argument("SeerrAdvancedRequestController needs a SeerrRepository");
}

// Makes the ticket of a load() that is still waiting test false, so that it ends without touching
// the controller.
SeerrAdvancedRequestController::~SeerrAdvancedRequestController() { m_lifetime.close(); }

QCoro::Task<void> SeerrAdvancedRequestController::load()
{
    const FlowTicket alive = m_lifetime.join(this);
    // The repository and the kind are copied before the first await. Until the ticket is tested
    // below, the coroutine works on its own locals only, because the controller may be gone when
    // it resumes.
    const std::shared_ptr<SeerrRepository> repository = m_repository;
    const bool tv = m_isTv;
    m_isLoading = true;
    emit changed();
    std::optional<std::vector<SeerrServiceServerDetails>> loaded;
    try {
        std::vector<SeerrServiceServer> servers;
        if (tv)
            servers = co_await repository->getSonarrServers();
        else
            servers = co_await repository->getRadarrServers();
        // A QCoro task starts running when it is created, so every details request is under way
        // before the first one is awaited. The answers are still collected in the order of the
        // servers.
        std::vector<QCoro::Task<SeerrServiceServerDetails>> details;
        details.reserve(servers.size());
        for (const SeerrServiceServer &server : servers)
            details.push_back(tv ? repository->getSonarrServerDetails(server.id)
                                 : repository->getRadarrServerDetails(server.id));
        std::vector<SeerrServiceServerDetails> all;
        all.reserve(details.size());
        for (QCoro::Task<SeerrServiceServerDetails> &one : details) {
            SeerrServiceServerDetails answer = co_await std::move(one);
            all.push_back(std::move(answer));
        }
        // Set only when every answer is in: one failed request leaves this empty, and m_servers
        // stays as it was.
        loaded = std::move(all);
    } catch (const std::exception &) {
        qCDebug(lcSeerrAdvanced).noquote() << "no service servers:" << failureReason();
    }
    if (!alive)
        co_return;
    if (loaded) {
        // Replacing the list ends the life of any pointer activeServer() returned earlier. The
        // choices follow at once, as the defaults can only be read from loaded servers.
        m_servers = std::move(loaded);
        applySavedChoices();
    }
    m_isLoading = false;
    emit changed();
}

// Without resetSelection, a choice already filled wins over the newly saved id, even when a server
// default filled it. Before a load has succeeded only saved ids can be filled in; load() repeats
// the step and adds the defaults.
void SeerrAdvancedRequestController::applySavedPreferences(bool is4k, QString savedProfileId, bool resetSelection,
                                                           QString savedRootFolderId, QString savedServerId)
{
    m_is4k = is4k;
    m_savedProfileId = savedProfileId;
    m_savedRootFolderId = savedRootFolderId;
    m_savedServerId = savedServerId;
    if (resetSelection) {
        m_selectedServerId.reset();
        m_selectedProfileId.reset();
        m_selectedRootFolderId.reset();
    }
    applySavedChoices();
    emit changed();
}

// Saved ids go in before the defaults, which fill only the gaps. With nothing selected, a saved
// profile "7" and no saved server, the profile becomes 7 and the server is the one activeServer()
// falls back to.
void SeerrAdvancedRequestController::applySavedChoices()
{
    if (!m_selectedServerId)
        m_selectedServerId = seerrSavedId(m_savedServerId);
    if (!m_selectedProfileId)
        m_selectedProfileId = seerrSavedId(m_savedProfileId);
    if (!m_selectedRootFolderId)
        m_selectedRootFolderId = seerrSavedId(m_savedRootFolderId);
    applyServerDefaults();
}

QString SeerrAdvancedRequestController::directoryOf(const SeerrServiceServer &server) const
{
    // An empty anime directory counts as missing, so anime then uses the server's ordinary
    // directory.
    if (m_isAnime && server.activeAnimeDirectory && !server.activeAnimeDirectory->isEmpty())
        return *server.activeAnimeDirectory;
    return server.activeDirectory;
}

void SeerrAdvancedRequestController::applyServerDefaults()
{
    const SeerrServiceServerDetails *active = activeServer();
    if (!active)
        return;
    const SeerrServiceServer &server = active->server;
    if (!m_selectedServerId)
        m_selectedServerId = server.id;
    if (!m_selectedProfileId)
        m_selectedProfileId = m_isAnime && server.activeAnimeProfileId ? *server.activeAnimeProfileId
                                                                       : server.activeProfileId;
    // The server names its default folder by path while a selection is an id, so the path is
    // looked up among the folders. Without an exact match the folder stays unselected, and
    // effectiveRootFolderPath() falls back to the first one.
    const QString directory = directoryOf(server);
    if (!m_selectedRootFolderId && !directory.isEmpty()) {
        for (const SeerrRootFolder &folder : active->rootFolders) {
            if (folder.path == directory) {
                m_selectedRootFolderId = folder.id;
                break;
            }
        }
    }
}

// The result points into m_servers and holds only until the next successful load. Example: server
// 1 is the default but not 4K, server 2 is 4K but not a default; with 4K wanted and nothing
// selected, the second loop finds no match and the third returns server 2.
const SeerrServiceServerDetails *SeerrAdvancedRequestController::activeServer() const
{
    if (!m_servers || m_servers->empty())
        return nullptr;
    const std::vector<SeerrServiceServerDetails> &servers = *m_servers;
    if (m_selectedServerId) {
        for (const SeerrServiceServerDetails &details : servers)
            if (details.server.id == *m_selectedServerId)
                return &details;
    }
    for (const SeerrServiceServerDetails &details : servers)
        if (details.server.is4k == m_is4k && details.server.isDefault)
            return &details;
    for (const SeerrServiceServerDetails &details : servers)
        if (details.server.is4k == m_is4k)
            return &details;
    return &servers.front();
}

std::optional<qint64> SeerrAdvancedRequestController::effectiveServerId() const
{
    if (m_selectedServerId)
        return m_selectedServerId;
    if (const SeerrServiceServerDetails *active = activeServer())
        return active->server.id;
    return std::nullopt;
}

// Without a selection this gives the same profile applyServerDefaults() would fill in, the anime
// one first.
std::optional<qint64> SeerrAdvancedRequestController::effectiveProfileId() const
{
    if (m_selectedProfileId)
        return m_selectedProfileId;
    const SeerrServiceServerDetails *active = activeServer();
    if (!active)
        return std::nullopt;
    if (m_isAnime && active->server.activeAnimeProfileId)
        return active->server.activeAnimeProfileId;
    return active->server.activeProfileId;
}

std::optional<QString> SeerrAdvancedRequestController::effectiveRootFolderPath() const
{
    const SeerrServiceServerDetails *active = activeServer();
    if (!active)
        return std::nullopt;
    if (m_selectedRootFolderId) {
        for (const SeerrRootFolder &folder : active->rootFolders)
            if (folder.id == *m_selectedRootFolderId)
                return folder.path;
        // A selected folder the active server does not have gives no path, rather than the path of
        // a folder nobody chose.
        return std::nullopt;
    }
    const QString directory = directoryOf(active->server);
    if (!directory.isEmpty()) {
        for (const SeerrRootFolder &folder : active->rootFolders)
            if (folder.path == directory)
                return folder.path;
    }
    if (active->rootFolders.empty())
        return std::nullopt;
    return active->rootFolders.front().path;
}

void SeerrAdvancedRequestController::onServerChanged(qint64 id)
{
    m_selectedServerId = id;
    m_selectedProfileId.reset();
    m_selectedRootFolderId.reset();
    // Profile and folder ids belong to one server, so both were dropped above and are refilled
    // here from the new one. The new id must already be stored, since activeServer() reads it.
    applyServerDefaults();
    emit changed();
}

void SeerrAdvancedRequestController::onProfileChanged(qint64 id)
{
    m_selectedProfileId = id;
    emit changed();
}

void SeerrAdvancedRequestController::onRootFolderChanged(qint64 id)
{
    m_selectedRootFolderId = id;
    emit changed();
}

SeerrPickerRow seerrPickerRow(std::vector<SeerrPickerChoice> choices, std::optional<qint64> selection)
{
    SeerrPickerRow row;
    row.choices = std::move(choices);
    if (row.choices.empty())
        return row;
    // A selection missing from the choices shows the first choice. With choices 4 "HD" and 6
    // "UHD", selection 6 gives "UHD" at position 1, and selection 9 or none gives "HD" at position
    // 0.
    const qint64 shown = selection.value_or(row.choices.front().id);
    row.value = row.choices.front().label;
    for (std::size_t i = 0; i < row.choices.size(); ++i) {
        if (row.choices[i].id == shown) {
            row.value = row.choices[i].label;
            row.position = int(i);
            break;
        }
    }
    return row;
}

SeerrPickerRow SeerrAdvancedRequestController::serverRow() const
{
    std::vector<SeerrPickerChoice> choices;
    // Before the first successful load the list is empty, which makes an empty row.
    for (const SeerrServiceServerDetails &details : m_servers.value_or(std::vector<SeerrServiceServerDetails>()))
        choices.push_back({details.server.id, details.server.name + (details.server.is4k ? QStringLiteral(" (4K)") : QString())});
    return seerrPickerRow(std::move(choices), m_selectedServerId);
}

SeerrPickerRow SeerrAdvancedRequestController::profileRow() const
{
    std::vector<SeerrPickerChoice> choices;
    if (const SeerrServiceServerDetails *server = activeServer())
        for (const SeerrQualityProfile &profile : server->profiles)
            choices.push_back({profile.id, profile.name});
    return seerrPickerRow(std::move(choices), m_selectedProfileId);
}

SeerrPickerRow SeerrAdvancedRequestController::rootFolderRow() const
{
    std::vector<SeerrPickerChoice> choices;
    if (const SeerrServiceServerDetails *server = activeServer())
        for (const SeerrRootFolder &folder : server->rootFolders)
            choices.push_back({folder.id, folder.path});
    return seerrPickerRow(std::move(choices), m_selectedRootFolderId);
}

SeerrPickerRow SeerrAdvancedRequestController::row(QStringView name) const
{
    if (name == u"server")
        return serverRow();
    if (name == u"profile")
        return profileRow();
    if (name == u"rootFolder")
        return rootFolderRow();
    return {};
}

void SeerrAdvancedRequestController::choose(QStringView name, int index)
{
    // An unknown name gives a row without choices, so the range test below turns it away; the last
    // branch is therefore reached for "rootFolder" only.
    const SeerrPickerRow picked = row(name);
    if (index < 0 || std::size_t(index) >= picked.choices.size())
        return;
    const qint64 id = picked.choices[std::size_t(index)].id;
    if (name == u"server")
        onServerChanged(id);
    else if (name == u"profile")
        onProfileChanged(id);
    else
        onRootFolderChanged(id);
}

} // namespace tarvo
