/*
 * Loads the user's libraries and display configuration, turns them into one row per library, and
 * writes switch changes back. runLoad() fills m_libraries and m_configuration, the shared state
 * from which showRows() rebuilds the list. Both setters end in toggleExclude(), which changes the
 * working configuration first, redraws, and then queues the save, so the callback either marks the
 * home reload or restores the earlier configuration. Until a load has succeeded there is no
 * configuration and switches do nothing.
 */
#include "ui/screens/settings/library_visibility_screen_model.h"

#include "data/repositories/display_configuration_saves.h"
#include "data/repositories/user_views_repository.h"
#include "ui/navigation/navigation_qml.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcLibraryVisibility, "tarvotv.settings.libraryvisibility")

QList<RecordListModel<LibraryVisibilityRow>::Role> libraryVisibilityRoles()
{
    using M = RecordListModel<LibraryVisibilityRow>;
    return {M::field("libraryId", &LibraryVisibilityRow::libraryId), M::field("name", &LibraryVisibilityRow::name),
            M::field("inNavigation", &LibraryVisibilityRow::inNavigation),
            M::field("latestOffered", &LibraryVisibilityRow::latestOffered),
            M::field("inLatest", &LibraryVisibilityRow::inLatest)};
}

// Playlists and collections feed no recently added row.
bool offersLatest(const AggregatedLibrary &library)
{
    // The type is lowered before the comparison, so "BoxSets" becomes "boxsets" and yields false,
    // while "movies" or a library without a type yields true.
    const QString type = library.collectionType.toLower();
    return type != QLatin1String("playlists") && type != QLatin1String("boxsets");
}

} // namespace

LibraryVisibilityScreenModel::LibraryVisibilityScreenModel(QObject *parent)
    : SettingsScreenModel(parent), m_rows(new RecordListModel<LibraryVisibilityRow>(libraryVisibilityRoles(), this))
{
    m_notifier.start();
}

LibraryVisibilityScreenModel::LibraryVisibilityScreenModel(SettingsServices &services, HomeRefreshBus *homeRefresh,
                                                           QObject *parent)
    : LibraryVisibilityScreenModel(parent)
{
    m_homeRefresh = homeRefresh;
    attachServices(services);
}

// Closing the generation ends the tickets still out, so a load that resumes later returns before
// it touches the deleted page.
LibraryVisibilityScreenModel::~LibraryVisibilityScreenModel() { m_loads.close(); }

void LibraryVisibilityScreenModel::beginWithEngine(QQmlEngine *engine) { m_homeRefresh = HomeRefreshBusQml::create(engine, nullptr); }

void LibraryVisibilityScreenModel::componentComplete() { load(); }

void LibraryVisibilityScreenModel::attached(SettingsServices &services)
{
    m_views = services.session ? services.session->userViews() : nullptr;
    m_saves = std::make_unique<DisplayConfigurationSaves>(m_views);
}

void LibraryVisibilityScreenModel::load()
{
    // The ticket is taken before the coroutine starts, and the repository is handed over as a
    // shared pointer so that it outlives the page during the request.
    runDetached(runLoad(this, m_loads.start(this), m_views), lcLibraryVisibility, "loading the libraries");
}

void LibraryVisibilityScreenModel::retry()
{
    // load() leaves the flags alone, so they are reset and published here first; otherwise the
    // failure would stay on show until the answer came.
    m_loading = true;
    m_failed = false;
    m_notifier.publish();
    load();
}

QCoro::Task<void> LibraryVisibilityScreenModel::runLoad(LibraryVisibilityScreenModel *self, FlowTicket ticket,
                                                       std::shared_ptr<UserViewsRepository> views)
{
    // The function is static and takes the page as a plain pointer: after this wait, self may be
    // used only once the ticket has been checked.
    std::optional<DisplayConfigurationState> loaded = co_await loadDisplayConfiguration(std::move(views));
    // The ticket ends with a newer load and with the page.
    if (!ticket)
        co_return;
    self->m_loading = false;
    // No value means the load failed. The libraries and configuration of an earlier successful
    // load then stay in place.
    self->m_failed = !loaded;
    if (loaded) {
        self->m_libraries = std::move(loaded->libraries);
        self->m_configuration = std::move(loaded->configuration);
        self->showRows();
    }
    self->m_notifier.publish();
}

void LibraryVisibilityScreenModel::showRows()
{
    QList<LibraryVisibilityRow> rows;
    if (m_configuration) {
        for (const AggregatedLibrary &library : m_libraries) {
            // The stored lists name what is hidden, so membership is negated: an id found in
            // myMediaExcludes gives inNavigation = false, and an id in neither list gives true for
            // both switches.
            rows.append({library.id, library.name, !m_configuration->myMediaExcludes.contains(library.id),
                         offersLatest(library), !m_configuration->latestItemsExcludes.contains(library.id)});
        }
    }
    m_rows->setRowsByKey(rows, &LibraryVisibilityRow::libraryId);
}

void LibraryVisibilityScreenModel::setShownInNavigation(const QString &libraryId, bool shown)
{
    // "Shown" and "excluded" are opposites: shown = false asks for the id to be added to the list.
    toggleExclude(libraryId, !shown, false);
}

void LibraryVisibilityScreenModel::setShownInLatest(const QString &libraryId, bool shown)
{
    toggleExclude(libraryId, !shown, true);
}

void LibraryVisibilityScreenModel::toggleExclude(const QString &libraryId, bool exclude, bool latest)
{
    if (!m_configuration || !m_saves)
        return;
    QStringList list = latest ? m_configuration->latestItemsExcludes : m_configuration->myMediaExcludes;
    if (exclude) {
        // Adding is skipped for an id already listed, and removal below takes out every copy, so
        // repeating the same switch position changes nothing.
        if (!list.contains(libraryId))
            list.append(libraryId);
    } else {
        list.removeAll(libraryId);
    }
    const UserConfiguration previous = *m_configuration;
    // The second argument is the recently added list and the third the navigation list. Both have
    // the same type, so swapping them would compile and change the wrong switch.
    m_configuration = latest ? previous.copyWith(std::nullopt, list, std::nullopt)
                             : previous.copyWith(std::nullopt, std::nullopt, list);
    showRows();
    QPointer<LibraryVisibilityScreenModel> self(this);
    // Held apart from the page, so that a save reported after the page is gone can still mark the
    // home reload.
    QPointer<HomeRefreshBus> homeRefresh = m_homeRefresh;
    // The page's own lists as they stand after this change; "OrderedViews"
    // and every other field as the server has them now.
    DisplayConfigurationSaves::Edit edit =
        DisplayConfigurationSaves::replaceExcludes(m_configuration->myMediaExcludes, m_configuration->latestItemsExcludes);
    m_saves->enqueue(std::move(edit), [self, homeRefresh, previous](const DisplayConfigurationSaveOutcome &outcome) {
        if (outcome.saved) {
            if (homeRefresh)
                homeRefresh->requestAfterNavigation();
            return;
        }
        // An older change's failure must not undo a later one: if A is switched and then B, a
        // failure of A alone leaves both switches as they stand.
        if (!self || !outcome.newest)
            return;
        self->m_configuration = previous;
        self->showRows();
    });
}

} // namespace tarvo
