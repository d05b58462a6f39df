/*
 * Runs the home screen between the session's services and the page: build() wires the services
 * once, readSettings() gathers preferences and window size into one settings value, and
 * rebuildRows() turns the view model's rows into the entries shown. Focus, hover and taps come in
 * as a row and an index, which are looked up both in the entries and in the view model's rows.
 * From there they reach the selection, the preview, the ratings and the paging. Requests to the
 * server run detached, and their results come back through the view model's signals. The settings
 * have to be read before the rows are rebuilt, since the entries are made from them.
 */
#include "ui/screens/home/home_screen_model.h"
#include "ui/components/chrome/chrome_format.h"

#include "auth/services/socket_handler.h"
#include <async_support/clock.h>
#include "data/models/aggregated_item.h"
#include "data/services/background_service.h"
#include "data/services/connectivity_service.h"
#include "data/services/progress_refresh_coordinator.h"
#include "data/viewmodels/home_view_model.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "l10n/app_localizations.h"
#include "playback/services/theme_music_service.h"
#include "playback_core/playback_arbiter.h"
#include <async_support/clock.h>
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/preference_enums.h"
#include "preference/preference_text_readers.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "ui/screens/home/mediabar/media_bar_trailer.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/route_page.h"
#include "data/catalogue/preview_target.h"
#include "ui/screens/home/home_preview.h"
#include "ui/screens/home/home_preview_player.h"
#include "ui/screens/home/home_row_entries.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_row_shift.h"
#include "ui/screens/home/home_selection.h"
#include "async_support/detached_task.h"
#include "util/device/platform_detection.h"

#include <qml_singletons/qml_singletons.h>


#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcHomeScreen, "tarvotv.home.screen")

namespace {

// The TV test comes first, so a TV gets the TV layout whatever useMobileUi() says.
home::Layout currentLayout()
{
    if (PlatformDetection::isTV())
        return home::Layout::tv;
    return PlatformDetection::useMobileUi() ? home::Layout::phone : home::Layout::desktop;
}

// The values whose change reloads the rows (the others only rebuild); the
// rows' titles are worded in the language shown when they were loaded, and
// their items passed the parental filter then in force.
QStringList rowSnapshot(const UserPreferences &p)
{
    // The list is compared whole with the one kept from the last load, so a preference added here
    // makes its change reload the rows from the server instead of just laying them out again.
    return {p.get(UserPreferences::homeSectionsJson),
            QString::number(p.get(UserPreferences::mergeContinueWatchingNextUp)),
            p.get(UserPreferences::languageOverride), p.get(UserPreferences::blockedParentalRatings),
            QString::number(p.get(UserPreferences::enableMultiServerLibraries)),
            QString::number(p.get(UserPreferences::mergeRecentRowsByType))};
}

} // namespace

// The key moves over this screen's rows, geometry and selection.
class HomeScreenModel::PlacementSource final : public HomeKeyMoves {
public:
    // The base gets references to the rows and the layout, so both must exist before this object
    // is made.
    explicit PlacementSource(HomeScreenModel &model) : HomeKeyMoves(*model.m_rows, *model.m_listLayout, factsOf(model)) {}

private:
    static Facts factsOf(HomeScreenModel &m)
    {
        // The facts are functions that ask the model at each call, not values taken now: this runs
        // in the model's constructor, before build() has set a view model or a selection.
        Facts facts;
        facts.loading = [&m] { return m.loading(); };
        facts.failed = [&m] { return !m.failureText().isEmpty(); };
        facts.rows = [&m] {
            std::vector<home::HomeFocusGraph::RowView> rows;
            if (m.m_viewModel) {
                // One view per row, in the view model's order and including rows that cannot take
                // the focus, so that positions in this list agree with row numbers elsewhere.
                for (const HomeRowPtr &row : m.m_viewModel->rows()) {
                    home::HomeFocusGraph::RowView view;
                    view.id = row->id;
                    view.focusable = home::rowHasFocusableItems(*row);
                    for (const AggregatedItem &item : row->items)
                        view.itemIds.push_back(item.id());
                    rows.push_back(std::move(view));
                }
            }
            return rows;
        };
        facts.selectedItemId = [&m]() -> std::optional<QString> {
            if (m.m_selection && m.m_selection->selected())
                return m.m_selection->selected()->id();
            return std::nullopt;
        };
        facts.leftRowsUpward = [&m] { m.leaveRowsUpward(); };
        return facts;
    }
};

// Leaves m_complete alone, so build() waits until componentComplete() has been called.
HomeScreenModel::HomeScreenModel(QObject *parent)
    : ServicesScreenModel(parent)
    , m_rows(new HomeRowListModel(this))
    , m_placementSource(std::make_unique<PlacementSource>(*this))
    , m_placement(new HomeFocusPlacement(*m_placementSource, nullptr, this))
{
    connectPlacement();
}

// Made from code with its services at hand, the model counts as complete from the start and is
// built before the constructor returns.
HomeScreenModel::HomeScreenModel(HomeScreenServices *services, QObject *parent)
    : ServicesScreenModel(services, parent)
    , m_complete(true)
    , m_rows(new HomeRowListModel(this))
    , m_placementSource(std::make_unique<PlacementSource>(*this))
    , m_placement(new HomeFocusPlacement(*m_placementSource, nullptr, this))
{
    connectPlacement();
    build();
}

// The first focus is tried again whenever the rows, the loading state or the
// media bar's state change; rows that move realign the focused one.
void HomeScreenModel::connectPlacement()
{
    // Connected before build() runs, so the first rows and the first loading state already reach
    // the placement.
    connect(m_rows, &HomeRowListModel::countChanged, m_placement, &HomeFocusPlacement::placeInitialFocus);
    connect(this, &HomeScreenModel::stateChanged, m_placement, &HomeFocusPlacement::placeInitialFocus);
    connect(m_listLayout, &HomeListLayout::offsetsChanged, m_placement, &HomeFocusPlacement::offsetsChanged);
    connect(this, &HomeScreenModel::returnRefreshDone, m_placement, &HomeFocusPlacement::returnRefreshDone);
    // The list's window: a new size reads the settings again for it.
    connect(m_listLayout, &HomeListLayout::activeRowChanged, this, &HomeScreenModel::activeRowChanged);
    connect(m_listLayout, &HomeListLayout::sizeChanged, this, [this] {
        readSettings();
        rebuildRows();
    });
    connect(m_listLayout, &HomeListLayout::pixelRatioChanged, this, &HomeScreenModel::onPixelRatioChanged);
}

HomeKeyMoves *HomeScreenModel::keyMoves() const { return m_placementSource.get(); }

HomeScreenModel::~HomeScreenModel()
{
    m_lifetime.close(); // a ratings load still running publishes nothing
    // The placement asks the model while it lives: it goes first.
    delete m_placement;
    m_placement = nullptr;
    if (m_progress)
        m_progress->dispose();
    if (m_selection)
        m_selection->dispose();
    m_preview.reset();
    if (m_themeMusic)
        m_themeMusic->unregisterDetailScreen(this);
}

void HomeScreenModel::componentComplete()
{
    m_complete = true;
    build();
}

QObject *HomeScreenModel::rowsObject() const { return m_rows; }

void HomeScreenModel::setRoute(RoutePage *route)
{
    if (route == m_route)
        return;
    // Without this the former route would go on calling onRouteActiveChanged(), which would then
    // read the new route's state at the wrong moments.
    if (m_route)
        disconnect(m_route, nullptr, this, nullptr);
    m_route = route;
    if (m_route)
        connect(m_route, &RoutePage::activeChanged, this, &HomeScreenModel::onRouteActiveChanged);
    emit routeChanged();
}

void HomeScreenModel::build()
{
    // The work is done once, at the first call that finds the object complete and its services
    // set; earlier and later calls return here.
    if (m_built || !m_complete || !services())
        return;
    m_built = true;
    HomeScreenServices &s = *services();
    m_timers = s.clock ? s.clock : Clock::system();
    const std::shared_ptr<HomeSessionServices> session = s.session;
    // Without a session the service pointers taken from it are not set, and the code below and the
    // methods test them before use. The page then has no rows, and the timers and the selection
    // still exist.
    if (session) {
        m_viewModel = session->viewModel();
        m_prefs = session->preferences();
        m_background = session->background();
        m_themeMusic = session->themeMusic();
        m_connectivity = session->connectivity();
        m_playback = session->playback();
    }
    m_listLayout->setViewModel(m_viewModel);
    m_prefetchTimer = m_timers->createTimer(TimerAccuracy::precise);
    m_returnTimer = m_timers->createTimer(TimerAccuracy::precise);
    m_slowLoadTimer = m_timers->createTimer(TimerAccuracy::precise);
    m_cards->setClock(m_timers);
    m_cards->setRatingsSource(s.externalRatings);
    m_placement->setTimers(m_timers);
    m_placementSource->setClock(m_timers);

    HomeSelection::Collaborators selection;
    selection.timers = m_timers;
    // The callbacks hold the services weakly: they outlive this function, and a service that has
    // gone makes them do nothing instead of being kept alive by them.
    std::weak_ptr<BackgroundService> background = m_background;
    selection.setBackground = [background](const std::optional<AggregatedItem> &item) {
        if (auto service = background.lock())
            service->setBackground(item, BackgroundService::BlurContext::browsing);
    };
    std::weak_ptr<ThemeMusicService> themeMusic = m_themeMusic;
    std::weak_ptr<UserPreferences> prefs = m_prefs;
    selection.themeMusic = [themeMusic, prefs, this](const std::optional<AggregatedItem> &item) {
        const auto music = themeMusic.lock();
        const auto p = prefs.lock();
        if (!music)
            return;
        // Music plays when both preferences are on, an item is selected and home is the page
        // shown. Each other case, a cleared selection included, fades out what is playing.
        const bool wanted = p && p->get(UserPreferences::themeMusicEnabled) && p->get(UserPreferences::themeMusicOnHomeRows);
        if (item && wanted && m_routeActive)
            runDetached(music->playForRecord(*item), lcHomeScreen, "theme song");
        else
            music->fadeOutAndStop();
    };
    m_selection = std::make_unique<HomeSelection>(std::move(selection));
    connect(m_selection.get(), &HomeSelection::selectedChanged, this, &HomeScreenModel::selectedChanged);
    connect(m_selection.get(), &HomeSelection::recentSelectionChanged, this, &HomeScreenModel::recentSelectionChanged);

    if (m_background)
        m_backdrop->follow(*m_background);

    // The preview.
    HomePreview::Collaborators preview;
    preview.timers = m_timers;
    if (const std::shared_ptr<HomePreviewPlayers> players = s.players) {
        preview.makePlayer = [players] { return players->makePreviewPlayer(); };
        preview.retiring = players->retiring();
    }
    if (session)
        preview.clientFor = [session](const QString &serverId) { return session->clientFor(serverId); };
    preview.resolveTarget = [](std::shared_ptr<MediaServerClient> client,
                               AggregatedItem item) -> QCoro::Task<std::optional<AggregatedItem>> {
        co_return co_await resolvePreviewTarget(std::move(client), std::move(item));
    };
    // Missing preferences count as no for the preview itself but as yes for its sound, which is
    // why this test and the next are written the other way round.
    preview.enabled = [prefs] {
        const auto p = prefs.lock();
        return p && p->get(UserPreferences::episodePreviewEnabled);
    };
    preview.audioEnabled = [prefs] {
        const auto p = prefs.lock();
        return !p || p->get(UserPreferences::previewAudioEnabled);
    };
    preview.preferredAudioLanguage = [prefs] {
        const auto p = prefs.lock();
        const QString language = p ? p->get(UserPreferences::defaultAudioLanguage) : QString();
        // The stored word "auto" is not a language code, so it is passed on as no preference, the
        // same as when the preferences are gone.
        return language == QLatin1String("auto") ? QString() : language;
    };
    std::weak_ptr<PlaybackManager> playback = m_playback;
    preview.mainPlaybackActive = [playback] {
        const auto manager = playback.lock();
        return manager && manager->state().isPlaying();
    };
    // Asked at each call, so a preview scheduled while home was shown can still be refused after
    // another page has covered it.
    preview.mayPlay = [this] { return m_routeActive; };
    preview.externalAudioActive = [themeMusic](bool active) {
        if (auto music = themeMusic.lock())
            music->setExternalAudioActive(active);
    };
    if (session) {
        if (std::shared_ptr<PlaybackArbiter> arbiter = session->arbiter()) {
            preview.acquireAudio = [arbiter]() -> QCoro::Task<void> { co_await arbiter->acquire(AudioProducer::inlinePreview); };
        }
    }
    // Detached, so that whoever ends a preview does not wait for the server's answer.
    preview.stopEncoding = [](std::shared_ptr<MediaServerClient> client, QString playId) {
        runDetached(stopPreviewEncoding(std::move(client), std::move(playId)), lcHomeScreen, "stopping a preview transcode");
    };
    preview.log = s.log;
    m_preview = std::make_unique<HomePreview>(std::move(preview));
    connect(m_preview.get(), &HomePreview::activeKeyChanged, this, &HomeScreenModel::previewChanged);
    connect(m_preview.get(), &HomePreview::readyChanged, this, &HomeScreenModel::previewChanged);
    connect(m_preview.get(), &HomePreview::playerChanged, this, &HomeScreenModel::previewChanged);
    if (m_playback) {
        // The signal tells of changes alone; playback already running when home is built has to be
        // passed on by hand.
        m_preview->setMainPlaybackActive(m_playback->state().isPlaying());
        connect(&m_playback->state(), &PlayerState::playingChanged, this,
                [this](bool playing) { m_preview->setMainPlaybackActive(playing); });
    }

    // Without an image loader there is no prefetcher, and scheduleRowPrefetch() then returns at
    // once.
    if (s.precacheImage)
        m_prefetcher = std::make_unique<home::RowImagePrefetcher>(s.precacheImage);

    if (m_connectivity) {
        m_serverReachable = m_connectivity->isServerUsable();
        connect(m_connectivity.get(), &ConnectivityService::changed, this, [this] {
            const bool reachable = m_connectivity->isServerUsable();
            // The service's signal may come without a change of reachability, so the old value is
            // compared before it is overwritten. Unreachable to reachable reloads the rows;
            // reachable to reachable does not.
            const bool cameBack = reachable && !m_serverReachable;
            const bool moved = reachable != m_serverReachable;
            m_serverReachable = reachable;
            emit offlineChanged();
            if (moved)
                emit stateChanged(); // the empty page's reason follows it
            if (cameBack && m_viewModel) {
                // The bar that failed while the server was away comes back with it.
                reloadFailedMediaBar();
                runDetached(m_viewModel->refresh(true), lcHomeScreen, "home refresh");
            }
        });
    }

    if (m_prefs) {
        // Taken before the signal is connected, so the first change is compared with the values in
        // force now.
        m_snapshot = rowSnapshot(*m_prefs);
        connect(m_prefs.get(), &UserPreferences::changed, this, &HomeScreenModel::onPreferencesChanged);
    }
    // Has to come before the media bar is made, because the bar takes its height from the settings
    // this stores in the layout.
    readSettings();

    if (m_prefs) {
        MediaBarController::Collaborators bar;
        bar.clock = m_timers;
        bar.preferences = m_prefs;
        bar.warmImage = s.precacheImage;
        bar.background = m_background;
        bar.phone = m_listLayout->isPhone();
        if (s.players)
            bar.trailer = s.players->makeTrailer(bar.clock);
        m_mediaBar = new MediaBarController(std::move(bar), this);
        m_mediaBar->setScreen(m_listLayout->viewportWidth(), home::mediaBarHeight(m_listLayout->settings()),
                              m_listLayout->devicePixelRatio());
        m_mediaBar->setViewModel(m_viewModel ? m_viewModel->mediaBarViewModel() : nullptr);
        connect(m_mediaBar, &MediaBarController::stateChanged, m_placement, &HomeFocusPlacement::placeInitialFocus);
        emit mediaBarChanged();
    }

    if (m_viewModel) {
        // The live progress of the rows follows the server's messages while home is shown.
        if (session) {
            if (std::shared_ptr<SocketHandler> socket = session->socket()) {
                // The coordinator's callbacks hold the view model weakly. Once it has gone, live
                // progress reads as off and the refreshes end without doing anything.
                std::weak_ptr<HomeViewModel> weak = m_viewModel;
                const std::shared_ptr<MediaServerClient> active = session->clientFor({});
                const QString userId = active ? active->userId().value_or(QString()) : QString();
                m_progress = std::make_unique<ProgressRefreshCoordinator>(
                    *socket,
                    [weak] {
                        const auto vm = weak.lock();
                        return vm && vm->liveProgressEnabled();
                    },
                    [weak](bool libraryChanged) {
                        if (const auto vm = weak.lock())
                            vm->invalidateProgressCache(libraryChanged);
                    },
                    [weak]() -> QCoro::Task<void> {
                        if (const auto vm = weak.lock())
                            co_await vm->refreshResumeAndNextUp();
                    },
                    userId, m_timers);
                // Starts from the present state of the route; later changes are passed on by
                // onRouteActiveChanged().
                m_progress->setActive(m_routeActive);
            }
        }
        connect(m_viewModel.get(), &HomeViewModel::rowsChanged, this, [this] {
            // The entries are replaced before stateChanged is sent, since its listeners, the first
            // focus among them, read the new rows and not the old.
            rebuildRows();
            emit stateChanged();
            scheduleRowPrefetch();
        });
        connect(m_viewModel.get(), &HomeViewModel::isLoadingChanged, this, [this] {
            emit stateChanged();
            watchSlowLoad();
        });
        // A load may have begun before this page was connected, and then no change signal would
        // start the watch.
        watchSlowLoad();
        if (const auto &bar = m_viewModel->mediaBarViewModel()) {
            connect(bar.get(), &MediaBarViewModel::stateChanged, this, [this] {
                readSettings();
                rebuildRows();
                emit stateChanged();
            });
        }
        // Rows the view model already holds are shown before the load starts, and load() is told
        // through keep that there are some.
        rebuildRows();
        const bool keep = !m_viewModel->rows().empty();
        runDetached(m_viewModel->load(false, keep), lcHomeScreen, "home load");
    }
    // Sent without a view model too, so that bindings read the state once building is over.
    emit stateChanged();
}

// Gathers the window's size and the preferences into a fresh Settings value and hands it to the
// layout, the cards, the backdrop and the media bar. It does not touch the rows: a caller that has
// rows to show follows it with rebuildRows().
void HomeScreenModel::readSettings()
{
    const double width = m_listLayout->viewportWidth();
    const double dpr = m_listLayout->devicePixelRatio();
    home::Settings s;
    s.layout = currentLayout();
    s.screenWidth = width;
    s.screenHeight = m_listLayout->viewportHeight();
    bool delayExpansion = false;
    int transitionMs = 250;
    // The backdrop's own values are the starting point, so without preferences set() gives it back
    // what it had, with the present width and pixel ratio.
    bool backdropEnabled = m_backdrop->enabled();
    int backdropBlur = m_backdrop->blur();
    if (const UserPreferences *p = m_prefs.get()) {
        using P = UserPreferences;
        s.modernStyle = p->get(P::homeRowsStyle()) == pref::HomeRowsStyle::v2;
        s.uiScale = home::uiScaleFactor(p->get(P::desktopUiScale));
        s.poster = home::posterHeights(
            home::posterSizeInUse(s.modernStyle, p->containsPreference(P::posterSize), p->get(P::posterSize)));
        s.fullScreenRowsPreference = p->get(P::fullScreenRows);
        s.infoOverlayPreference = p->get(P::homeRowInfoOverlay());
        s.navbar = p->get(P::navbarPosition);
        s.cardFocusExpansion = p->get(P::cardFocusExpansion);
        s.classicPadding = int(p->get(P::classicHomeRowsPadding));
        s.modernPadding = int(p->get(P::modernHomeRowsPadding));
        s.additionalRatings = p->get(P::enableAdditionalRatings);
        s.modernCardsOnMyMedia = p->get(P::modernCardsOnMyMediaRow);
        s.mediaBarMode = PreferenceTextReaders::normalizeMediaBarMode(p->get(P::mediaBarMode()));
        s.universalImageOverride = p->get(P::homeRowsUniversalOverride);
        s.universalImageType = p->get(P::homeRowsUniversalImageType);
        std::weak_ptr<UserPreferences> weak = m_prefs;
        // This function stays in the settings after the call has returned, so it holds the
        // preferences weakly and answers with the poster type once they are gone.
        s.sectionImageType = [weak](pref::HomeSectionType type) {
            const auto prefs = weak.lock();
            return prefs ? prefs->get(UserPreferences::homeRowImageType(type)) : pref::ImageType::poster;
        };
        s.sections = HomeSectionConfig::fromJsonString(p->get(P::homeSectionsJson));
        delayExpansion = p->get(P::delayCardExpansionOnRapidScroll);
        transitionMs = int(pref::durationMs(p->get(P::modernCardTransitionSpeed)));
        backdropEnabled = p->get(P::backdropEnabled);
        // A negative stored amount counts as no blur: -5 becomes 0.
        backdropBlur = int(std::max<qint64>(0, p->get(P::browsingBackgroundBlurAmount)));
        HomeRatingSettings ratings;
        ratings.additional = p->get(P::enableAdditionalRatings);
        ratings.enabled = p->get(P::enabledRatings);
        ratings.labels = p->get(P::showRatingLabels);
        ratings.badges = p->get(P::showRatingBadges);
        ratings.personalStars = p->get(P::personalRatingStyle) == pref::PersonalRatingStyle::stars;
        ratings.hideDescription = p->get(P::hideHomeMediaDescription);
        ratings.episodeRatings = p->derived().canFetchEpisodeRatings();
        m_ratings->set(ratings);
    }
    // The images kept were worked out under the former settings; left here, the next rebuild would
    // take them up again.
    m_imageCache.clear();
    m_listLayout->setSettings(s);
    m_cards->setSettings(s, delayExpansion, transitionMs);
    m_backdrop->set(backdropEnabled, backdropBlur, width, dpr);
    // Null during the first call from build(), which makes the bar afterwards and gives it its
    // size itself.
    if (m_mediaBar)
        m_mediaBar->setScreen(width, home::mediaBarHeight(s), dpr);
}

// Each change rebuilds the rows from the items already loaded; the server is asked again when a
// value of rowSnapshot() differs. A new backdrop blur therefore just rebuilds, while a new
// language also refreshes.
void HomeScreenModel::onPreferencesChanged()
{
    if (!m_prefs)
        return;
    const QStringList snapshot = rowSnapshot(*m_prefs);
    // Read before readSettings(), which overwrites it; afterwards a switch from off to on could no
    // longer be told.
    const bool hadAdditionalRatings = m_ratings->additional();
    readSettings();
    rebuildRows();
    // Turned on while a card has the focus: that card asks at once, as it
    // would have when it took the focus.
    if (!hadAdditionalRatings && m_ratings->additional())
        primeFocusedCardRatings();
    if (m_preview)
        m_preview->audioPreferenceChanged();
    if (snapshot != m_snapshot) {
        // Kept before the refresh starts, so that the next unrelated change does not find the same
        // difference and refresh a second time.
        m_snapshot = snapshot;
        if (m_viewModel)
            runDetached(m_viewModel->refresh(true), lcHomeScreen, "home refresh");
    }
}

void HomeScreenModel::onPixelRatioChanged()
{
    m_backdrop->set(m_backdrop->enabled(), m_backdrop->blur(), m_listLayout->viewportWidth(),
                    m_listLayout->devicePixelRatio());
    // The artwork context carries the pixel ratio, so images chosen for the old one are dropped
    // before the rows ask for them again.
    m_imageCache.clear();
    rebuildRows();
}

home::ArtworkContext HomeScreenModel::artworkFor(const QString &serverId) const
{
    home::ArtworkContext c;
    c.devicePixelRatio = m_listLayout->devicePixelRatio();
    if (m_viewModel) {
        c.movieDatabaseRoot = m_viewModel->movieDatabaseImageRoot();
        if (const std::shared_ptr<ImageApi> api = m_viewModel->imageApiForServer(serverId)) {
            // The context uses the plain pointer while owner shares the object and keeps it alive.
            // For a server without an image API both stay unset.
            c.api = api.get();
            c.owner = api;
        }
    }
    return c;
}

void HomeScreenModel::rebuildRows()
{
    if (!m_viewModel) {
        // Without a view model there is nothing to show, and rows left from before would answer to
        // no items.
        m_rows->setEntries({});
        return;
    }
    home::EntryContext c;
    c.settings = m_listLayout->settings();
    c.seriesThumbnails = m_prefs && m_prefs->get(UserPreferences::seriesThumbnailsEnabled);
    c.mergeContinueWatchingNextUp = m_prefs && m_prefs->derived().effectiveMergeContinueWatchingNextUp();
    c.artwork = [this](const QString &serverId) { return artworkFor(serverId); };
    c.cache = &m_imageCache;
    const AppLocalizations l10n = currentAppLocalizations();
    // The context keeps a pointer to this local value, so the context must not be kept beyond this
    // function.
    c.l10n = &l10n;
    m_rows->setEntries(home::buildRowEntries(m_viewModel->rows(), c));
    // With row 4 active and four rows left (0 to 3), the active row is cleared before anything can
    // index the shorter list with it.
    if (const std::optional<int> active = m_listLayout->activeRow(); active && *active >= m_rows->count())
        setActiveRow(std::nullopt);
    std::vector<double> extents;
    // One height per entry in the same order, rows without items included, since the layout finds
    // a row's height by its number.
    for (const HomeRowEntry &entry : m_rows->entries())
        extents.push_back(entry.extent);
    m_listLayout->setExtents(std::move(extents));
    // Comes last because it looks the focused card up in the entries just set and may run the
    // whole of cardFocused().
    refocusChangedCard();
}

void HomeScreenModel::refocusChangedCard()
{
    // The focus follows its item in a row that reloads (the row's card
    // follows it too): a progress row re-ordered by the last play keeps the
    // focused title. When the item has left the row, the focus stays on its
    // place and rests on the item that came to lie there: it takes the
    // selection, the expansion, its ratings and its preview as if the focus
    // had moved to it.
    if (!m_focusedPlace || m_focusedPlace->row >= m_rows->count())
        return;
    const HomeRowEntry &entry = m_rows->entries()[size_t(m_focusedPlace->row)];
    // Another row has come to lie at this number. Its cards have nothing to do with the remembered
    // one, so the focus is not carried over.
    if (entry.id != m_focusedPlace->rowId)
        return;
    const auto same = std::find_if(entry.cards.begin(), entry.cards.end(),
                                   [&](const HomeCard &card) { return card.key == m_focusedPlace->key; });
    if (same != entry.cards.end()) {
        // The same title in a new place: if it moved from index 3 to 0, just the index is
        // corrected, and selection and preview go on undisturbed.
        m_focusedPlace->index = int(same - entry.cards.begin());
        return;
    }
    // The row became too short for the old place, for instance index 5 with five cards left, so no
    // card lies there to take over.
    if (m_focusedPlace->index >= int(entry.cards.size()))
        return;
    cardFocused(m_focusedPlace->row, m_focusedPlace->index);
}

bool HomeScreenModel::loading() const { return m_viewModel && m_viewModel->isLoading(); }
// Needs loading and no failure text, while showEmpty() needs the opposite of one of them, so the
// two are not true together.
bool HomeScreenModel::showSkeleton() const { return loading() && m_rows->count() == 0 && failureText().isEmpty(); }
bool HomeScreenModel::showEmpty() const
{
    // A media bar alone is enough for the page not to count as empty, unless there is a failure to
    // tell of.
    return (!loading() && m_rows->count() == 0 && !m_listLayout->mediaBarIncluded()) || !failureText().isEmpty();
}

bool HomeScreenModel::anyRowShows() const
{
    return std::any_of(m_rows->entries().cbegin(), m_rows->entries().cend(),
                       [](const HomeRowEntry &entry) { return entry.hasItems; });
}

QString HomeScreenModel::failureText() const
{
    if (!m_viewModel)
        return {};
    // The server out of reach, found while the rows still load or once
    // only the rows that play offline are left, none here: the page says
    // why it is empty.
    const QString unreachable = offline() && !anyRowShows() ? currentAppLocalizations().unableToConnectToServer() : QString();
    if (loading())
        return unreachable;
    QString reason;
    // Finds one reason for the whole page. A single row with items or still loading means the page
    // has not failed; otherwise the first failed row with a subtitle gives the reason, ahead of
    // the general message that the server cannot be reached.
    for (const HomeRowEntry &entry : m_rows->entries()) {
        if (entry.kind == HomeRowKind::Loading || entry.hasItems)
            return unreachable; // something shows, or may still come
        if (entry.kind == HomeRowKind::Failed && reason.isEmpty())
            reason = entry.subtitle;
    }
    return reason.isEmpty() ? unreachable : reason;
}

void HomeScreenModel::watchSlowLoad()
{
    // Stopped first, so that a load starting again gets the full waiting time and a finished one
    // leaves no check behind.
    m_slowLoadTimer->stop();
    if (!loading() || !m_connectivity)
        return;
    // Requests left unanswered this long, with nothing on the page: the
    // server is checked now instead of when they time out, so a server
    // out of reach is said within seconds.
    m_slowLoadTimer->start(kSlowLoadCheck, false, [this] {
        // Things may have changed during the wait, so each condition is asked again now. A check
        // already running or a server already known to be away needs no second one.
        if (loading() && !anyRowShows() && !m_connectivity->isProbing() && m_connectivity->isServerUsable())
            runDetached(m_connectivity->recheckNow(), lcHomeScreen, "checking a server slow to answer home");
    });
}
bool HomeScreenModel::offline() const { return !m_serverReachable; }

QString HomeScreenModel::selectedTitle() const
{
    return m_selection && m_selection->selected() ? m_selection->selected()->name() : QString();
}

QString HomeScreenModel::selectedOverview() const
{
    if (!m_selection || !m_selection->selected())
        return {};
    try {
        // Reading a value of an unexpected kind from the item can throw; a missing overview is
        // better than an exception passing into the page's binding.
        return m_selection->selected()->overview().value_or(QString());
    } catch (const std::exception &) {
        return {};
    }
}

QVariantMap HomeScreenModel::selectedItem() const
{
    if (!m_selection || !m_selection->selected())
        return {};
    return m_selection->selected()->toItemMap();
}

bool HomeScreenModel::recentSelection() const { return m_selection && m_selection->recentSelection(); }
QString HomeScreenModel::previewKey() const { return m_preview ? m_preview->activeKey() : QString(); }
bool HomeScreenModel::previewReady() const { return m_preview && m_preview->ready(); }
QObject *HomeScreenModel::previewOutput() const
{
    // The preview knows its player by a more general type. A player of another kind, or none,
    // gives a null cast and so no video output.
    const auto *player = m_preview ? dynamic_cast<SecondaryPreviewPlayer *>(m_preview->player()) : nullptr;
    return player ? player->videoOutput() : nullptr;
}

void HomeScreenModel::scrolled(double offset, bool byUser)
{
    // Kept because cardFocused() and cardHovered() hand the preview the offset at which it was
    // scheduled.
    m_scrollOffset = offset;
    m_placement->scrolled(offset, byUser);
    if (m_preview)
        m_preview->scrolled(offset);
    scheduleRowPrefetch();
}

void HomeScreenModel::maybeLoadMore(int row, double distanceToEnd)
{
    if (!m_viewModel || row < 0 || row >= int(m_viewModel->rows().size()))
        return;
    // The row number counts the view model's rows. At a distance of exactly 600 the next page is
    // still loaded, above that it is not.
    const HomeRowPtr &source = m_viewModel->rows()[size_t(row)];
    if (!source || !source->hasMore() || distanceToEnd > 600)
        return;
    runDetached(m_viewModel->loadMoreForRow(row), lcHomeScreen, "row paging");
}

void HomeScreenModel::retry()
{
    if (!m_viewModel)
        return;
    reloadFailedMediaBar();
    runDetached(m_viewModel->refresh(false), lcHomeScreen, "home refresh");
}

void HomeScreenModel::retryFailedRows()
{
    if (!m_viewModel)
        return;
    reloadFailedMediaBar();
    runDetached(m_viewModel->refresh(true), lcHomeScreen, "home refresh of its failed rows");
}

// Reads m_viewModel without a test, so callers make sure of it first.
void HomeScreenModel::reloadFailedMediaBar()
{
    // A media bar that failed with the rows (an error, no slides, or no
    // sources when the libraries did not come) is only loaded again when
    // asked to: home's Retry and the server's return ask, as the bar's own
    // retry does. One switched off stays off.
    const std::shared_ptr<MediaBarViewModel> &bar = m_viewModel->mediaBarViewModel();
    const auto *ready = bar ? std::get_if<MediaBarReady>(&bar->state()) : nullptr;
    if (bar && (!ready || ready->items.empty()))
        bar->load(true);
}

void HomeScreenModel::refreshRequested()
{
    if (!m_viewModel)
        return;
    // Dropped before the refresh begins, so that the refresh does not take up progress cached
    // earlier.
    m_viewModel->invalidateProgressCache();
    runDetached(m_viewModel->refresh(true), lcHomeScreen, "home refresh");
}

void HomeScreenModel::leaveRowsUpward()
{
    // Leaving the rows upwards clears the selection and ends the preview.
    const home::Settings &settings = m_listLayout->settings();
    if (m_preview)
        m_preview->finish(true);
    if (m_selection)
        m_selection->select(std::nullopt, home::isQuastelMode(settings));
    // With a media bar the row information gives way to it; without one the information stays
    // revealed, as nothing else would fill its place.
    m_listLayout->setInfoRevealed(!home::mediaBarEnabledByMode(settings));
    setActiveRow(std::nullopt);
    setMediaBarVisible(true);
}

void HomeScreenModel::setActiveRow(std::optional<int> row)
{
    // The prefetch picks its rows around the active one, so it is planned again when the layout
    // reports a real change and not for the same row set twice.
    if (m_listLayout->setActiveRow(row))
        scheduleRowPrefetch();
}

void HomeScreenModel::setMediaBarVisible(bool visible)
{
    if (visible == m_mediaBarVisible)
        return;
    m_mediaBarVisible = visible;
    emit mediaBarVisibleChanged();
}

// Handles both the gain and the loss of a row's focus. A loss does not clear the active row, so
// the list keeps its place while the focus is elsewhere.
void HomeScreenModel::rowFocusChanged(int row, bool focused)
{
    if (row < 0 || row >= m_rows->count())
        return;
    if (focused) {
        m_placement->rowFocused(row);
        // Compared before setActiveRow() makes this row the active one. Focus moving within the
        // same row leaves its preview running.
        if (m_listLayout->activeRow() != row && m_preview && !m_preview->activeKey().isEmpty())
            m_preview->finish();
        setActiveRow(row);
        m_placementSource->graph().noteRowFocused(m_rows->entries()[size_t(row)].id);
        const home::Settings &settings = m_listLayout->settings();
        // On a phone and in the banner, Quastel and bookshelf modes the media bar stays as it is
        // when a row takes the focus; in the others it makes way for the rows.
        if (!settings.phone() && !home::isBannerMode(settings) && !home::isQuastelMode(settings)
            && !home::isBookshelfMode(settings))
            setMediaBarVisible(false);
        return;
    }
    // When the focus goes from row 2 to row 3 and row 3 reports first, row 3 is already active
    // here. The late loss of row 2 is then ignored, or it would clear the card just focused.
    if (m_listLayout->activeRow() == row) {
        if (m_preview)
            m_preview->finish();
        m_cards->setFocusedCard({});
        m_focusedPlace.reset();
    }
}

void HomeScreenModel::mediaBarFocused()
{
    setActiveRow(std::nullopt);
    setMediaBarVisible(true);
}

void HomeScreenModel::chromeFocused(bool sidebar)
{
    // Focus in the navigation chrome: the preview yields, the media bar shows
    // again unless the sidebar hides it.
    if (m_preview)
        m_preview->finish(true);
    home::FocusPlace place;
    place.onSidebar = sidebar;
    place.onToolbar = !sidebar;
    place.hasActiveRow = false;
    // Just one flag of the result is used; whether the bar shows now is passed in, so the rule can
    // leave it as it is.
    setMediaBarVisible(home::evaluateFocusFlags(place, m_listLayout->settings(), m_listLayout->mediaBarIncluded(),
                                                m_mediaBarVisible)
                           .mediaBarVisible);
}

// Returns a pointer into the view model's own list, good until the rows change, so whoever keeps
// the item copies it. A row or index out of range gives null, which callers take as no item.
const AggregatedItem *HomeScreenModel::itemAt(int row, int index) const
{
    if (!m_viewModel || row < 0 || row >= int(m_viewModel->rows().size()))
        return nullptr;
    const HomeRowPtr &source = m_viewModel->rows()[size_t(row)];
    if (!source || index < 0 || index >= int(source->items.size()))
        return nullptr;
    return &source->items[size_t(index)];
}

void HomeScreenModel::cardFocused(int row, int index)
{
    if (row < 0 || row >= m_rows->count())
        return;
    const HomeRowEntry &entry = m_rows->entries()[size_t(row)];
    // Live TV cards carry their own routes and are not items of the row, so focusing one clears
    // the selection.
    const AggregatedItem *item = entry.kind == HomeRowKind::LiveTv ? nullptr : itemAt(row, index);
    // Cleared first, so an index past the row's cards leaves no remembered place instead of the
    // former card's.
    m_focusedPlace.reset();
    if (index >= 0 && index < int(entry.cards.size()))
        m_focusedPlace = FocusedCardPlace{entry.id, row, index, entry.cards[index].key};
    if (m_selection)
        m_selection->select(item ? std::optional<AggregatedItem>(*item) : std::nullopt);
    // Cards of classic rows pass an empty key, which also takes the focus from a modern card that
    // had it.
    m_cards->setFocusedCard(entry.modern && index >= 0 && index < int(entry.cards.size()) ? entry.cards[index].key : QString());
    primeRatings(row, index, false);
    const home::Settings &settings = m_listLayout->settings();
    if (home::showInfoOverlay(settings))
        m_listLayout->setInfoRevealed(true);
    if (m_preview) {
        // A card that cannot have a preview must end the running one, or the video of the card
        // just left would play on.
        if (item && entry.kind == HomeRowKind::Media && !settings.phone() && home::supportsPreview(*item))
            m_preview->schedule(*item, row, m_scrollOffset);
        else
            m_preview->finish();
    }
    // Asks for the next page once one of the last eight cards has the focus: with 20 cards from
    // index 12 on, with eight or fewer at each focus.
    if (entry.kind != HomeRowKind::LiveTv && m_viewModel && index >= int(entry.cards.size()) - 8)
        runDetached(m_viewModel->loadMoreForRow(row), lcHomeScreen, "row paging");
}

void HomeScreenModel::cardHovered(int row, int index, bool entered)
{
    if (row >= 0 && row < m_rows->count()) {
        const HomeRowEntry &entry = m_rows->entries()[size_t(row)];
        // Hover effects apply only off a TV: there the keys alone expand a
        // card (a pointer left resting on a card while another page was
        // shown kept it expanded beside the focused one).
        const QString key = entry.modern && !m_listLayout->isTV() && index >= 0 && index < int(entry.cards.size())
                                ? entry.cards[index].key
                                : QString();
        // Passed on for leaving as well as entering, so the card can drop its hover state by the
        // same key.
        m_cards->setHovered(key, entered);
        if (entered)
            primeRatings(row, index, true);
    }
    const AggregatedItem *item = itemAt(row, index);
    if (!item || !m_preview)
        return;
    if (entered) {
        if (m_selection)
            m_selection->select(*item);
        if (!m_listLayout->isPhone() && home::supportsPreview(*item))
            m_preview->schedule(*item, row, m_scrollOffset);
    } else {
        // Leaving stops the preview of this very item; one that another card has started meanwhile
        // is not named and so not meant.
        m_preview->stopFor(*item, row);
    }
}

// Returns the route the page should open, or an empty string when the tap opens nothing, either
// because it just expanded the card or because nothing lies there.
QString HomeScreenModel::cardTapped(int row, int index)
{
    if (row < 0 || row >= m_rows->count())
        return {};
    const HomeRowEntry &entry = m_rows->entries()[size_t(row)];
    const QString key = index >= 0 && index < int(entry.cards.size()) ? entry.cards[index].key : QString();
    if (entry.modern && !key.isEmpty()) {
        if (m_cards->tapExpandsOnly(key)) {
            // The first tap expands the card and describes its item.
            if (const AggregatedItem *item = itemAt(row, index); item && m_selection)
                m_selection->select(*item);
            primeRatings(row, index, false);
            return {};
        }
    }
    return routeFor(row, index, true);
}

// Asks for a card's additional ratings if they are switched on, a source exists and the row is
// drawn in the modern style. It returns quietly in other cases, so callers need not check
// beforehand.
void HomeScreenModel::primeRatings(int row, int index, bool hovered)
{
    if (!m_ratings->additional() || !services() || !services()->externalRatings || !m_viewModel)
        return;
    // The row is tested against the entries and the view model's rows, as both are indexed with it
    // below.
    if (row < 0 || row >= m_rows->count() || row >= int(m_viewModel->rows().size()) || !m_rows->entries()[size_t(row)].modern)
        return;
    const HomeRow &source = *m_viewModel->rows()[size_t(row)];
    // Focus asks outside audio and static library-tile rows, the pointer
    // outside audio rows.
    if (source.isAudio || (!hovered && home::isModernMyMediaStatic(source, m_listLayout->settings())))
        return;
    const AggregatedItem *item = itemAt(row, index);
    if (!item)
        return;
    m_cards->requestRatings(*item, home::previewKeyFor(*item), m_ratings->settings().episodeRatings);
}

void HomeScreenModel::primeFocusedCardRatings()
{
    const std::optional<int> active = m_listLayout->activeRow();
    // The active row alone is not enough: it outlasts the loss of focus, whereas the focused key
    // is cleared then.
    if (!active || m_cards->focusedCardKey().isEmpty() || *active >= m_rows->count())
        return;
    const int row = *active;
    const QList<HomeCard> &cards = m_rows->entries()[size_t(row)].cards;
    for (int index = 0; index < cards.size(); ++index) {
        // The card is found by its key because the rows have just been rebuilt and its index may
        // have changed.
        if (cards[index].key == m_cards->focusedCardKey()) {
            primeRatings(row, index, false);
            return;
        }
    }
}

QVariantMap HomeScreenModel::contextItem(int row, int index) const
{
    if (row < 0 || row >= m_rows->count() || m_rows->entries()[size_t(row)].kind == HomeRowKind::LiveTv)
        return {};
    const AggregatedItem *item = itemAt(row, index);
    // An item without an id cannot be acted on, so it gives the same empty map as a place without
    // an item.
    if (!item || item->id().isEmpty())
        return {};
    QVariantMap map{{QStringLiteral("id"), item->id()},
                    {QStringLiteral("serverId"), item->serverId()},
                    {QStringLiteral("name"), item->name()},
                    {QStringLiteral("type"), item->type().value_or(QString())},
                    {QStringLiteral("seriesId"), item->seriesId().value_or(QString())},
                    {QStringLiteral("seriesName"), QString()},
                    {QStringLiteral("played"), item->isPlayed()},
                    {QStringLiteral("favorite"), item->isFavorite()}};
    // The name was entered above as empty, so the key is in the map even when reading the real one
    // throws.
    try {
        map.insert(QStringLiteral("seriesName"), item->seriesName().value_or(QString()));
    } catch (const std::exception &error) {
        qCDebug(lcHomeScreen) << "a series name of an unexpected kind left out of a card:" << error.what();
    }
    // Read apart from the series name, so a failure there does not cost these values. Within the
    // block order counts: a bad year leaves the position in the map, a bad position leaves out all
    // three.
    try {
        const qint64 position = item->playbackPositionTicks().value_or(0);
        map.insert(QStringLiteral("inProgress"), position > 0);
        map.insert(QStringLiteral("playbackPositionTicks"), position);
        if (const std::optional<std::int64_t> year = item->productionYear())
            map.insert(QStringLiteral("productionYear"), int(*year));
    } catch (const std::exception &error) {
        qCDebug(lcHomeScreen) << "values of unexpected kinds left out of a card:" << error.what();
    }
    return map;
}

QString HomeScreenModel::activate(int row, int index) { return routeFor(row, index, false); }

QString HomeScreenModel::routeFor(int row, int index, bool tapped)
{
    // Ends the preview before any test, so it stops even when no route comes out.
    if (m_preview)
        m_preview->finish(true);
    if (row < 0 || row >= m_rows->count())
        return {};
    const HomeRowEntry &entry = m_rows->entries()[size_t(row)];
    // The cases go from special to general and the first match returns; an item that fits none of
    // them opens as a plain item or photo at the end.
    if (entry.kind == HomeRowKind::LiveTv)
        return index >= 0 && index < entry.cards.size() ? entry.cards[index].route : QString();
    const AggregatedItem *item = itemAt(row, index);
    if (!item || !m_viewModel)
        return {};
    const HomeRow &source = *m_viewModel->rows()[size_t(row)];
    if (source.rowType == HomeRowType::libraryTiles || source.rowType == HomeRowType::libraryTilesSmall) {
        // Stays unset when the services offer no such list, which is passed on as unknown instead
        // of as an empty set.
        const std::optional<QSet<QString>> games =
            services() && services()->gameLibraries ? services()->gameLibraries() : std::nullopt;
        return ChromeFormat::libraryRouteWith(item->id(), item->collectionType(), item->name(), QString(), games);
    }
    if (source.id == QLatin1String("genres") && source.rowType == HomeRowType::genres)
        return Destinations::genre(item->name(), item->id());
    // Holds for activate() alone; a tap on the same card goes on to the routes below.
    if (!tapped && source.id == QLatin1String("studios") && source.rowType == HomeRowType::studios)
        return Destinations::studio(item->name());
    // Tested ahead of the general route, which would otherwise take this name for the id of a
    // media server.
    if (item->serverId() == QLatin1String("seerr"))
        return home::seerrItemRoute(*item);
    return Destinations::itemOrPhoto(item->id(), item->type().value_or(QString()), item->channelId().value_or(QString()),
                                     item->serverId());
}

void HomeScreenModel::onRouteActiveChanged()
{
    // A missing route counts as inactive.
    const bool active = m_route && m_route->isActive();
    if (active == m_routeActive)
        return;
    // Set before anything is told of the change, because the preview's and the theme music's
    // callbacks read it.
    m_routeActive = active;
    if (m_progress)
        m_progress->setActive(active);
    m_placement->routeActiveChanged(active);
    if (!active) {
        // A page opened over home before the refresh on return started: it
        // starts again when home is back.
        if (m_returnTimer)
            m_returnTimer->stop();
        if (m_preview)
            m_preview->finish(true);
        if (m_themeMusic)
            m_themeMusic->fadeOutAndStop();
        return;
    }
    // Back on home: the progress rows are refreshed a moment later.
    m_returnTimer->stop();
    // Leaving within these 300 ms stops the timer above, so quick trips back and forth do not each
    // send a refresh.
    m_returnTimer->start(std::chrono::milliseconds(300), false,
                         [this] { runDetached(refreshAfterReturn(), lcHomeScreen, "refresh after return"); });
}

QCoro::Task<void> HomeScreenModel::refreshAfterReturn()
{
    // A copy of its own keeps the view model alive while the coroutine waits, even if this screen
    // is destroyed meanwhile.
    const std::shared_ptr<HomeViewModel> viewModel = m_viewModel;
    if (!viewModel)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    viewModel->invalidateProgressCache();
    co_await viewModel->refreshResumeAndNextUp();
    // The screen may have gone during the wait; from there on no member may be touched unless the
    // ticket still holds.
    if (!alive)
        co_return;
    // Cleared before the signal, whose listener is the focus placement, so that it meets the graph
    // without the pending realignment.
    m_placementSource->graph().clearReturnRealign();
    emit returnRefreshDone();
}

void HomeScreenModel::scheduleRowPrefetch()
{
    if (!m_prefetcher || !m_prefetchTimer)
        return;
    // Each call starts the wait anew, so a scroll reporting at 0, 100 and 200 ms leads to one run
    // at 450 ms and not to three.
    m_prefetchTimer->stop();
    m_prefetchTimer->start(std::chrono::milliseconds(250), false, [this] { runRowPrefetch(); });
}

void HomeScreenModel::runRowPrefetch()
{
    if (!m_viewModel || !m_prefetcher)
        return;
    const bool reduced = m_prefs && m_prefs->derived().resolveDevicePerformanceTier() == pref::DevicePerformanceTier::reduced;
    const bool cellular = m_connectivity && m_connectivity->isCellularOnly();
    // Reachability, a cellular connection, a covered page and a weak device together decide how
    // much may be fetched; no budget ends the run here.
    const auto budget = home::rowPrefetchBudget(m_serverReachable, cellular, !m_routeActive, reduced);
    if (!budget || m_viewModel->rows().empty())
        return;
    // Plain pointers to rows the view model owns. They serve because this function runs through
    // without waiting and keeps none of them.
    std::vector<const HomeRow *> rows;
    for (const HomeRowPtr &row : m_viewModel->rows())
        rows.push_back(row.get());
    const bool seriesThumbs = m_prefs && m_prefs->get(UserPreferences::seriesThumbnailsEnabled);
    const home::Settings &settings = m_listLayout->settings();
    // Estimates how many cards of a row fit the window from the width of its first card. A row
    // without items gives 0 before front() could be called on an empty list.
    const auto visible = [this, &settings, seriesThumbs](const HomeRow &row) {
        if (row.items.empty())
            return 0;
        const home::CardImage card = home::unfocusedCardImage(row, row.items.front(), settings, seriesThumbs,
                                                              artworkFor(row.items.front().serverId()), m_imageCache);
        return home::visibleCardCount(m_listLayout->viewportWidth(), card.width);
    };
    std::vector<home::RowImagePrefetcher::Card> cards;
    for (const home::PrefetchTarget &target : home::homeRowPrefetchTargets(rows, m_listLayout->activeRow(), *budget, visible)) {
        const HomeRow &row = *rows[size_t(target.rowIndex)];
        for (int i = 0; i < target.count; ++i) {
            const AggregatedItem &item = row.items[size_t(i)];
            const home::CardImage card = home::unfocusedCardImage(row, item, settings, seriesThumbs,
                                                                  artworkFor(item.serverId()), m_imageCache);
            // Items without an image address are passed over; the others go with width and shape,
            // so that the prefetcher has the size as well as the address.
            if (card.url)
                cards.push_back({*card.url, card.width, card.aspectRatio});
        }
    }
    m_prefetcher->run(cards, m_listLayout->devicePixelRatio());
}

} // namespace tarvo
