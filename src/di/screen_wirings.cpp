/*
 * Holds the ordered table that turns the registry and the root window's parts into the singletons
 * the QML screens read. wireScreens walks it from top to bottom: a row builds its services, sets
 * what fields remain, then passes them to provided, which stores the owner in ScreenServices and
 * gives the engine a bare pointer. Some rows look up the item detail services of an earlier row,
 * so the order of the rows matters. On destruction the stored services go in reverse.
 */
#include "di/screen_wirings.h"

#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_lru.h"
#include "data/games/retro_artwork_gate.h"
#include "di/achievements_wiring.h"
#include "di/adapters/media_widget_services.h"
#include "di/admin_screen_wiring.h"
#include "di/app_state_providers.h"
#include "di/audio_player_wiring.h"
#include "di/book_reader_screen_wiring.h"
#include "di/detail_screen_wiring.h"
#include "di/downloads_screen_wiring.h"
#include "di/games_screen_wiring.h"
#include "di/home_screen_wiring.h"
#include "di/library_screen_wiring.h"
#include "di/live_tv_screen_wiring.h"
#include "di/player_screen_wiring.h"
#include "di/search_screen_wiring.h"
#include "di/seerr_screen_wiring.h"
#include "di/settings_screen_wiring.h"
#include "di/setup_screen_wiring.h"
#include "di/shuffle_wiring.h"
#include "di/syncplay_wiring.h"
#include "di/viewer_screen_wiring.h"
#include "ui/components/admin/admin_services.h"
#include "ui/components/cast/cast_services.h"
#include "ui/components/dialogs/add_to_list_dialog.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/chrome/overlay_sheets.h"
#include "ui/components/media/media_services.h"
#include "ui/components/seerr/seerr_services.h"
#include "ui/components/shuffle/shuffle_overlay_state.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_observers.h"
#include "ui/screens/achievements/achievements_hub_screen_model.h"
#include "ui/screens/books/book_reader_screen_model.h"
#include "ui/screens/browse/book_browse_screen_model.h"
#include "ui/screens/browse/favorites_screen_model.h"
#include "ui/screens/browse/folder_browse_screen_model.h"
#include "ui/screens/browse/genre_grid_screen_model.h"
#include "ui/screens/browse/library_browse_screen_model.h"
#include "ui/screens/browse/music_browse_screen_model.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/startup_fallback_prompt.h"
#include "ui/screens/downloads/downloads_screen_models.h"
#include "ui/screens/games/games_screen_services.h"
#include "ui/screens/home/home_screen_model.h"
#include "ui/screens/livetv/live_tv_services.h"
#include "ui/screens/playback/audio_player_screen_model.h"
#include "ui/screens/playback/external_player_host_screen_model.h"
#include "ui/screens/playback/photo_player_screen_model.h"
#include "ui/screens/playback/trailer_player_screen_model.h"
#include "ui/screens/playback/video_player_screen_model.h"
#include "ui/screens/search/search_screen_model.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "ui/screens/setup/setup_wizard_services.h"
#include "ui/screens/syncplay/syncplay_screen_model.h"
#include "util/focus/focus_system.h"
#include "util/services/service_registry.h"

#include <qml_singletons/qml_singletons.h>

#include <QGuiApplication>
#include <QPixmapCache>
#include <QQuickWindow>

namespace tarvo {

ScreenServices::ScreenServices() = default;

// Empties the vector from the back by hand, because the standard does not fix the order in which a
// vector destroys its elements. With rows A, B and C made in that order, C goes first and A last,
// so a service may still use one from an earlier row while it is destroyed.
ScreenServices::~ScreenServices()
{
    while (!m_made.empty())
        m_made.pop_back();
}

// Takes ownership and appends, so the position in the vector is the order of making. get()
// searches from the front, so of two services of one type it finds the one made first.
void ScreenServices::keep(std::unique_ptr<QObject> services) { m_made.push_back(std::move(services)); }

namespace {

// Kept with the others and handed to the engine as its singleton.
template <class Services>
Services &provided(std::unique_ptr<Services> services, ScreenServices &made, QQmlEngine &engine)
{
    // The reference is taken before the move, which leaves the unique_ptr empty. The object itself
    // does not move, so the reference stays valid as long as the ScreenServices keep it.
    Services &kept = *services;
    made.keep(std::move(services));
    // The engine gets only an address here; the owner is already stored at this point.
    provideQmlSingleton(&engine, &kept);
    return kept;
}

ArtworkPipeline *pipelineOf(const ScreenWiringParts &parts)
{
    // Null when there is no artwork stack. Functions that take the pipeline get that null as it
    // is, and playerImages, for one, answers it with no images object.
    return parts.artwork ? &parts.artwork->pipeline() : nullptr;
}

AppRouter &routerOf(const ScreenWiringParts &parts) { return parts.navigation.router(); }

using Parts = const ScreenWiringParts &;
using Made = ScreenServices &;
using Engine = QQmlEngine &;

// A game lets go of the decoded artwork: the memory cache, Qt's pixmap
// cache and the windows' textures of images no longer shown.
std::function<void()> releaseImageMemory(ArtworkStack *artwork)
{
    // The cache is looked up once, when the row runs, and the returned function keeps its bare
    // address, so the stack has to outlive that function. Without a stack the function still
    // clears Qt's pixmap cache and the windows' resources.
    ImageLru *const decoded = artwork ? &artwork->memory() : nullptr;
    return [decoded] {
        if (decoded)
            decoded->clear();
        QPixmapCache::clear();
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            // Top-level windows need not be Qt Quick windows; the cast gives null for the others
            // and they are skipped.
            if (auto *quick = qobject_cast<QQuickWindow *>(window))
                quick->releaseResources();
        }
    };
}

// The wire field is a plain function pointer, so these lambdas cannot capture: what a row uses has
// to come in through its three parameters or from a global. A row that calls
// m.get<ItemDetailServices>() has to stand below the row that makes them, or get() throws
// logic_error and the walk ends there.
const ScreenWiring rows[] = {
    // The cards, rows and menus every screen shows.
    {[](Parts p, Made m, Engine e) { provided(makeMediaServices(p.registry, p.contextActions), m, e); }},
    {[](Parts p, Made m, Engine e) { provided(syncPlayServices(p.registry, routerOf(p)), m, e); }},
    {[](Parts p, Made m, Engine e) { provided(achievementsScreenServices(p.registry), m, e); }},
    {[](Parts p, Made m, Engine e) {
        provided(videoPlayerServices(p.registry, &p.playerWindow, routerOf(p), p.focus.keyFilter(), pipelineOf(p)), m,
                 e);
    }},
    {[](Parts p, Made m, Engine e) {
        provided(audioPlayerServices(p.registry, routerOf(p), &p.chrome.snackBars(), pipelineOf(p)), m, e);
    }},
    {[](Parts p, Made m, Engine e) { provided(photoViewerServices(p.registry, routerOf(p)), m, e); }},
    {[](Parts p, Made m, Engine e) { provided(trailerPlayerServices(p.registry, routerOf(p)), m, e); }},
    {[](Parts p, Made m, Engine e) {
        // Held in a local first, because installInto needs the object and the move into provided
        // leaves the local empty.
        auto reader = bookReaderServices(p.registry, routerOf(p), &p.chrome.snackBars(), &p.chrome.dialogs());
        reader->installInto(&e);
        provided(std::move(reader), m, e);
    }},
    {[](Parts p, Made m, Engine e) { provided(externalHandoffServices(p.registry, routerOf(p)), m, e); }},
    // The item pages; every Play of a card menu starts through them.
    {[](Parts p, Made m, Engine e) {
        auto detail = itemDetailServices(p.registry, routerOf(p), &p.chrome.snackBars());
        // Takes a bare address and adds no owner, so the cast services have to be kept alive
        // elsewhere while the item pages read them.
        detail->castPicker = p.registry.get<CastServices>().get();
        detail->listDialogs = &p.itemDialogs;
        // The media services in the first row were already given this same runner. Its start entry
        // can only be set now, as it comes from the detail services, and it has to be read before
        // they are moved away.
        p.contextActions.setStartPlayback(detail->startEntry());
        // From here on the services are reached through kept, as detail is empty after the move.
        // The start-up prompt is optional and becomes a second singleton; it is not added to the
        // kept services, so this row counts once in size().
        ItemDetailServices &kept = provided(std::move(detail), m, e);
        if (kept.startupPrompt)
            provideQmlSingleton(&e, kept.startupPrompt);
    }},
    {[](Parts p, Made m, Engine e) { provided(homeScreenServices(p.registry, pipelineOf(p)), m, e); }},
    {[](Parts p, Made m, Engine e) {
        // Reads the services the detail row made; the library shares their launcher and does not
        // make its own.
        ItemDetailServices &detail = m.get<ItemDetailServices>();
        auto library = libraryBrowseServices(p.registry, routerOf(p), detail.launcher);
        // The QPointer turns null once the detail services are destroyed, so a late call gets a
        // null pointer and not a stale address. Callers have to test the result.
        library->trackSheet = [kept = QPointer<ItemDetailServices>(&detail)]() -> TrackSheetServices * {
            return kept.data();
        };
        provided(std::move(library), m, e);
    }},
    {[](Parts p, Made m, Engine e) { provided(musicBrowseServices(p.registry, m.get<ItemDetailServices>()), m, e); }},
    {[](Parts p, Made m, Engine e) { provided(bookBrowseServices(p.registry), m, e); }},
    {[](Parts p, Made m, Engine e) {
        GamesScreenServices &games = provided(
            gamesScreenServices(p.registry, &p.chrome.snackBars(), releaseImageMemory(p.artwork), pipelineOf(p)), m, e);
        // The games screens' artwork loads only while one of them is the topmost page.
        const std::shared_ptr<games::RetroArtworkActivityGate> gate = games.gate;
        // The callback holds its own share of the gate, so the gate lives on even if the games
        // services go first. The observer is captured by bare address and passed along with each
        // covered state.
        RetroArtworkRouteObserver *observer = &p.navigation.retroArtworkRoutes();
        observer->setGate([gate, observer](bool covered) { gate->setRouteCovered(covered, observer); });
    }},
    {[](Parts p, Made m, Engine e) { provided(favoritesServices(p.registry), m, e); }},
    {[](Parts p, Made m, Engine e) { provided(genreGridServices(p.registry), m, e); }},
    {[](Parts p, Made m, Engine e) { provided(folderBrowseServices(p.registry), m, e); }},
    {[](Parts p, Made m, Engine e) { provided(searchServices(p.registry), m, e); }},
    {[](Parts p, Made m, Engine e) { provided(liveTvServices(p.registry, routerOf(p), p.focus.keyFilter()), m, e); }},
    {[](Parts p, Made m, Engine e) {
        provided(downloadsServices(p.registry, routerOf(p), m.get<ItemDetailServices>().launcher), m, e);
    }},
    {[](Parts p, Made m, Engine e) { provided(seerrServices(p.registry), m, e); }},
    {[](Parts p, Made m, Engine e) { provided(setupWizardServices(p.registry, p.chrome.navigation()), m, e); }},
    {[](Parts p, Made m, Engine e) { provided(adminServices(p.registry, routerOf(p)), m, e); }},
    {[](Parts p, Made m, Engine e) { provided(shuffleServices(p.registry), m, e); }},
    {[](Parts p, Made m, Engine e) {
        // The instance is dereferenced here, so the application's state providers have to exist
        // before the walk. Without an artwork stack the imageCache field keeps its default.
        auto settings = settingsServices(p.registry, *AppStateProviders::instance(), p.themeTokens, p.themes);
        // The settings outlive no artwork: the stack is made before them and goes after.
        if (p.artwork)
            settings->imageCache = settingsImageCache(*p.artwork);
        provided(std::move(settings), m, e);
    }},
};

} // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const ScreenWiring> screenWirings() { return rows; }

void wireScreens(const ScreenWiringParts &parts, ScreenServices &made, QQmlEngine &engine)
{
    // An exception from a row leaves the loop: later rows do not run, and what earlier rows made
    // stays in made. A second walk with the same made would append a second set, while get() went
    // on finding the first.
    for (const ScreenWiring &row : screenWirings())
        row.wire(parts, made, engine);
}

} // namespace tarvo
