/*
 * Loads the user's libraries, shows them as rows and saves the order after moves. m_order is the
 * working order from which showOrder() derives the rows, and m_lastSaved is the one to return to.
 * runLoad() fills both; moveTo() changes only m_order and starts the save timer. When it fires, or
 * flush() runs early, save() queues a snapshot, and the outcome either makes that snapshot the new
 * m_lastSaved or puts the old one back.
 */
#include "ui/screens/settings/library_order_screen_model.h"

#include "data/games/game_library.h"
#include "data/repositories/display_configuration_saves.h"
#include "data/repositories/user_views_repository.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/navigation_qml.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "util/device/platform_detection.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/models/server_user.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcLibraryOrder, "tarvotv.settings.libraryorder")

QList<RecordListModel<LibraryOrderRow>::Role> libraryOrderRoles()
{
    using M = RecordListModel<LibraryOrderRow>;
    return {M::field("libraryId", &LibraryOrderRow::libraryId), M::field("name", &LibraryOrderRow::name),
            M::field("icon", &LibraryOrderRow::icon),           M::field("hidden", &LibraryOrderRow::hidden),
            M::field("first", &LibraryOrderRow::first),         M::field("last", &LibraryOrderRow::last)};
}

// Keeps the order of the libraries, which is the very thing a save sends.
QStringList idsOf(const std::vector<AggregatedLibrary> &libraries)
{
    QStringList ids;
    for (const AggregatedLibrary &library : libraries)
        ids.append(library.id);
    return ids;
}

} // namespace

QString libraryRowIcon(const AggregatedLibrary &library, const std::optional<QSet<QString>> &gameLibraryIds)
{
    // Asked before the collection type, so a games library gets the gamepad even if its type is
    // one of those below.
    if (games::isGameLibrary(library.id, library.collectionType, library.name, gameLibraryIds))
        return QStringLiteral("sports_esports");
    static const QHash<QString, QString> icons{
        {QStringLiteral("movies"), QStringLiteral("movie")},
        {QStringLiteral("tvshows"), QStringLiteral("tv")},
        {QStringLiteral("music"), QStringLiteral("music_note")},
        {QStringLiteral("books"), QStringLiteral("menu_book")},
        {QStringLiteral("audiobooks"), QStringLiteral("menu_book")},
        {QStringLiteral("livetv"), QStringLiteral("live_tv")},
        {QStringLiteral("homevideos"), QStringLiteral("photo_library")},
        {QStringLiteral("photos"), QStringLiteral("photo_library")},
        {QStringLiteral("boxsets"), QStringLiteral("collections_bookmark")},
        {QStringLiteral("playlists"), QStringLiteral("playlist_play")},
    };
    // The type is lower-cased to match the keys, so "TvShows" finds "tvshows". An empty or
    // unlisted type gets the general video icon.
    return icons.value(library.collectionType.toLower(), QStringLiteral("video_library"));
}

LibraryOrderScreenModel::LibraryOrderScreenModel(QObject *parent)
    : SettingsScreenModel(parent), m_rows(new RecordListModel<LibraryOrderRow>(libraryOrderRoles(), this))
{
    m_notifier.start();
}

LibraryOrderScreenModel::LibraryOrderScreenModel(SettingsServices &services, HomeRefreshBus *homeRefresh, QObject *parent)
    : LibraryOrderScreenModel(parent)
{
    m_homeRefresh = homeRefresh;
    attachServices(services);
}

LibraryOrderScreenModel::~LibraryOrderScreenModel()
{
    // The order matters: closing ends the ticket of a load still under way, so runLoad() does not
    // touch this object afterwards. A pending move is then saved while m_saves still exists.
    m_loads.close();
    flush();
}

void LibraryOrderScreenModel::beginWithEngine(QQmlEngine *engine) { m_homeRefresh = HomeRefreshBusQml::create(engine, nullptr); }

void LibraryOrderScreenModel::componentComplete() { load(); }

void LibraryOrderScreenModel::attached(SettingsServices &services)
{
    m_clock = services.clock ? services.clock : Clock::system();
    // Without a session the views stay null. m_saves is built from them, so it comes after.
    m_views = services.session ? services.session->userViews() : nullptr;
    m_saves = std::make_unique<DisplayConfigurationSaves>(m_views);
}

bool LibraryOrderScreenModel::tvLayout() const { return PlatformDetection::isTV(); }

// A TV that also reports the mobile UI counts as a TV, so both layouts are never on together.
bool LibraryOrderScreenModel::phoneLayout() const { return PlatformDetection::useMobileUi() && !PlatformDetection::isTV(); }

bool LibraryOrderScreenModel::savePending() const { return m_saveTimer && m_saveTimer->isActive(); }

void LibraryOrderScreenModel::load()
{
    std::shared_ptr<games::GameLibraryRegistry> gameLibraries =
        m_services && m_services->session ? m_services->session->gameLibraries() : nullptr;
    // Starting a new ticket ends that of an earlier load, so only the latest one can fill the
    // page.
    runDetached(runLoad(this, m_loads.start(this), m_views, std::move(gameLibraries)), lcLibraryOrder,
                "loading the libraries");
}

void LibraryOrderScreenModel::retry()
{
    // Set and published before loading again, so the page leaves its failed state at once. The
    // order already held is kept.
    m_loading = true;
    m_failed = false;
    m_notifier.publish();
    load();
}

// Static, with its needs passed by value, because the coroutine can outlive the page while
// suspended. self is a plain pointer and may be used only after the ticket check.
QCoro::Task<void> LibraryOrderScreenModel::runLoad(LibraryOrderScreenModel *self, FlowTicket ticket,
                                                  std::shared_ptr<UserViewsRepository> views,
                                                  std::shared_ptr<games::GameLibraryRegistry> gameLibraries)
{
    // The plugin's games libraries, read once per session (a failure keeps
    // the judgement by name).
    if (gameLibraries && !gameLibraries->loaded())
        co_await gameLibraries->refresh();
    std::optional<DisplayConfigurationState> loaded = co_await loadDisplayConfiguration(std::move(views));
    // The ticket ends with a newer load and with the page.
    if (!ticket)
        co_return;
    self->m_loading = false;
    // A failed load leaves m_order, m_lastSaved and the rows as they were.
    if (!loaded) {
        self->m_failed = true;
        self->m_notifier.publish();
        co_return;
    }
    self->m_failed = false;
    self->m_loaded = true;
    const QStringList &hidden = loaded->configuration.myMediaExcludes;
    self->m_hidden = QSet<QString>(hidden.begin(), hidden.end());
    self->m_gameLibraryIds = gameLibraries ? gameLibraries->knownIds() : std::nullopt;
    // Copied first and moved second; the other way round, m_order would be left with the
    // moved-from list.
    self->m_order = loaded->libraries;
    self->m_lastSaved = std::move(loaded->libraries);
    self->m_initialFocusId = self->m_order.empty() ? QString() : self->m_order.front().id;
    self->showOrder();
    self->m_notifier.publish();
}

void LibraryOrderScreenModel::showOrder()
{
    QList<LibraryOrderRow> rows;
    const int count = int(m_order.size());
    for (int i = 0; i < count; ++i) {
        const AggregatedLibrary &library = m_order[size_t(i)];
        // The values follow the field order of LibraryOrderRow, so reordering that struct means
        // changing this line too.
        rows.append({library.id, library.name, libraryRowIcon(library, m_gameLibraryIds), m_hidden.contains(library.id), i == 0,
                     i == count - 1});
    }
    m_rows->setRowsByKey(rows, &LibraryOrderRow::libraryId);
    m_notifier.publish();
}

void LibraryOrderScreenModel::moveTo(int from, int to)
{
    const int count = int(m_order.size());
    if (!m_loaded || from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // Since the library is taken out first, `to` is its final index: in A B C D, moving 0 to 2
    // gives B C A D, and moving 3 to 1 gives A D B C.
    AggregatedLibrary moved = m_order[size_t(from)];
    m_order.erase(m_order.begin() + from);
    m_order.insert(m_order.begin() + to, std::move(moved));
    showOrder();
    // Assigning replaces the earlier timer, which restarts the delay: moves at 0, 300 and 500 ms
    // give one save at 1100 ms.
    m_saveTimer = m_clock->singleShot(kSaveDelay, [this] { save(); });
    emit focusRequested(to);
}

void LibraryOrderScreenModel::flush()
{
    if (!savePending())
        return;
    // Dropped before saving so that the timer cannot save a second time.
    m_saveTimer.reset();
    save();
}

void LibraryOrderScreenModel::save()
{
    if (!m_loaded || !m_saves)
        return;
    // The outcome arrives later, when m_order may already hold newer moves, so it has to work with
    // the order this save sent.
    std::vector<AggregatedLibrary> snapshot = m_order;
    QPointer<LibraryOrderScreenModel> self(this);
    // Held apart from self, so home is still asked to reload when the save succeeds after the page
    // has gone.
    QPointer<HomeRefreshBus> homeRefresh = m_homeRefresh;
    m_saves->enqueue(DisplayConfigurationSaves::replaceOrderedViews(idsOf(snapshot)),
                     [self, homeRefresh, snapshot](const DisplayConfigurationSaveOutcome &outcome) {
                         if (outcome.saved) {
                             if (self)
                                 self->m_lastSaved = snapshot;
                             if (homeRefresh)
                                 homeRefresh->requestNowOrAfterNavigation();
                             return;
                         }
                         // After an older save fails, a newer one is still to decide; putting the
                         // order back now would undo its moves.
                         if (!self || !outcome.newest)
                             return;
                         // Moves made since the failed save are dropped along with it, so their
                         // pending save is cancelled too.
                         self->m_saveTimer.reset();
                         self->m_order = self->m_lastSaved;
                         self->showOrder();
                         emit self->saveFailed(currentAppLocalizations().libraryOrderSaveFailed());
                     });
}

} // namespace tarvo
