/*
 * Runs one detail page from its route to its closing. build() creates the view model once the
 * route, the services and the finished component are there, connects its signals and starts the
 * load; from then on changes of the view model choose the layout, publish the backdrop, start the
 * theme music and trigger auto-play. The play methods fill a request that ends in runPlayback(),
 * and m_playInFlight admits one start at a time. Coroutines may outlive the page, so they check a
 * ticket or guarded pointers after waiting. Messages fall back to the log when no message service
 * is set.
 */
#include "ui/screens/detail/item_detail_screen_model.h"

#include "data/catalogue/detail_page_rules.h"
#include "ui/components/dialogs/add_to_list_dialog.h"
#include "ui/components/dialogs/identify_dialog.h"
#include "ui/components/focus/item_context_actions.h"

#include "data/downloads/download_service.h"

#include <async_support/clock.h>
#include "data/catalogue/overview_text.h"
#include "data/services/background_service.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_x.h"
#include "ui/navigation/route_args.h"
#include "ui/components/chrome/app_notices.h"
#include "data/viewmodels/detail_technical.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "playback/services/theme_music_service.h"
#include "preference/user_preferences.h"
#include "ui/screens/detail/detail_card_texts.h"
#include "ui/screens/detail/detail_layout_metrics.h"

#include <async_support/detached_task.h>
#include <async_support/flow_guard.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/api/image_api.h>
#include <server_core/json_readers.h>
#include <typed_preference_store/preference.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDetailScreen, "tarvotv.detail.screen")
Q_LOGGING_CATEGORY(lcDetailPlayback, "tarvotv.playback")

namespace tarvo {

void SnackBarDetailMessages::showMessage(const QString &text) { m_snackBars->show(text); }
// The returned id is what hideMessage() needs to take this message away before its 45 seconds are
// over.
int SnackBarDetailMessages::showProgress(const QString &text) { return m_snackBars->show(text, 45000, true); }
void SnackBarDetailMessages::hideMessage(int id) { m_snackBars->hide(id); }
void SnackBarDetailMessages::showMessageFor(const QString &text, int durationMs) { m_snackBars->show(text, durationMs); }

// The returned function shares ownership of the launcher, so it still works after these services
// are gone. Without a launcher the function is empty, and calling it would throw: test it first.
ItemDetailServices::Play ItemDetailServices::startEntry() const
{
    const std::shared_ptr<DetailPlayLaunch> started = launcher;
    if (!started)
        return {};
    return [started](RoutePage *page, AggregatedItem item, DetailPlayRequest request) {
        return started->play(page, std::move(item), std::move(request));
    };
}

ItemDetailScreenModel::ItemDetailScreenModel(QObject *parent) : ServicesScreenModel(parent) {}

// Given its services directly, the model counts as complete at once, so build() waits for the
// route alone and not for componentComplete().
ItemDetailScreenModel::ItemDetailScreenModel(ItemDetailServices *services, QObject *parent)
    : ServicesScreenModel(services, parent)
    , m_complete(true)
{
}

ItemDetailScreenModel::~ItemDetailScreenModel()
{
    if (m_backdropTimer)
        m_backdropTimer->stop();
    if (services()) {
        if (m_themeMusic)
            m_themeMusic->unregisterDetailScreen(this);
        // Clears the shared background only while it is still the one this page shows; another
        // page may have put up its own by now, and that one must stay.
        if (services()->background && !m_backdropUrl.isEmpty()
            && services()->background->currentBackground() == m_backdropUrl)
            services()->background->clearBackgrounds();
    }
    // The guard set in build() captures this model by plain pointer, and the route may live
    // longer, so it has to be taken off here.
    if (m_route)
        m_route->setPopGuard({});
    if (m_viewModel)
        m_viewModel->dispose();
}

void ItemDetailScreenModel::componentComplete()
{
    m_complete = true;
    build();
}

// The route and componentComplete() may arrive in either order. Both call build(), which does
// nothing until the last piece is there.
void ItemDetailScreenModel::setRoute(RoutePage *route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
    build();
}


// Elapsed time for the back guard, not a time of day. The fallback timer is static and starts at
// the first call, so its readings can be compared with each other, but not with those of the
// services' clock.
qint64 ItemDetailScreenModel::nowMs() const
{
    if (services() && services()->timers)
        return services()->timers->elapsedMs();
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

// Worked out again when the view model or the downloads change. Without a download service or a
// loaded item the answer is false, and the signal is sent only when the answer differs from the
// last one.
void ItemDetailScreenModel::updateItemDownloaded()
{
    const DownloadService *downloads = services() ? services()->downloads.get() : nullptr;
    const bool downloaded = downloads && m_viewModel && m_viewModel->item()
                            && downloads->hasDownloadedFiles(m_viewModel->item()->id());
    if (downloaded == m_itemDownloaded)
        return;
    m_itemDownloaded = downloaded;
    emit itemDownloadedChanged();
}

// Does its work once: an existing view model ends later calls. While the component, route,
// services or factory is missing it returns without a message and relies on being called again.
void ItemDetailScreenModel::build()
{
    if (m_viewModel || !m_complete || !m_route || !services() || !services()->makeViewModel)
        return;
    const QVariantMap args = m_route->args();
    ItemDetailRoute route;
    route.itemId = args.value(QStringLiteral("itemId")).toString();
    route.serverId = routeTextArg(args, QStringLiteral("serverId"));
    route.seasonContext = routeTextArg(args, QStringLiteral("seasonContext"));
    // The title is read from the route's query, while the other three values come from its
    // arguments.
    route.seerrTitle = routeTextArg(m_route->query(), QStringLiteral("title"));
    // Without an id no view model is made, and pageState() goes on reporting Loading.
    if (route.itemId.isEmpty())
        return;
    m_viewModel = services()->makeViewModel(route);
    if (!m_viewModel)
        return;
    const std::shared_ptr<Clock> timers =
        services()->timers ? services()->timers : Clock::system();
    m_backdropTimer = timers->createTimer(TimerAccuracy::precise);
    m_themeMusic = services()->session ? services()->session->themeMusic() : nullptr;
    if (m_themeMusic)
        m_themeMusic->registerDetailScreen(this);
    if (const std::shared_ptr<BackgroundService> &background = services()->background) {
        // Starts from the background already on screen, so the page has a picture before its own
        // item is loaded. The destructor compares against this value too.
        m_backdropUrl = background->currentBackground();
        // The page follows what the detail pages publish (and its rotation),
        // not a browsing screen's backdrop, such as home's timer for the card
        // focused before the page opened over it.
        connect(background.get(), &BackgroundService::blurContextPublished, this,
                [this](BackgroundService::BlurContext context) {
                    // The context published last decides whether the URLs arriving below are taken
                    // over or ignored.
                    m_followsBackground = context == BackgroundService::BlurContext::details;
                });
        connect(background.get(), &BackgroundService::backgroundPublished, this, [this](const QString &url) {
            // An empty URL is skipped, so the page keeps its picture when the shared background is
            // cleared.
            if (!url.isEmpty() && m_followsBackground)
                setBackdropUrl(url);
        });
    }
    if (const std::shared_ptr<UserPreferences> &prefs = m_viewModel->preferences()) {
        connect(prefs.get(), &UserPreferences::changed, this, &ItemDetailScreenModel::preferencesChanged);
        connect(prefs.get(), &UserPreferences::changed, this, &ItemDetailScreenModel::updateLayoutKind);
    }
    connect(m_viewModel.get(), &ItemDetailViewModel::changed, this, &ItemDetailScreenModel::onViewModelChanged);
    // The layout is chosen before the page is told it is ready, so that it
    // is built once, in its own layout.
    connect(m_viewModel.get(), &ItemDetailViewModel::stateChanged, this, &ItemDetailScreenModel::updateLayoutKind);
    // Qt calls slots in the order they were connected, so this connection must stay below the one
    // to updateLayoutKind; swapped, the page would hear that it is ready while still holding the
    // old layout.
    connect(m_viewModel.get(), &ItemDetailViewModel::stateChanged, this, &ItemDetailScreenModel::pageStateChanged);
    connect(m_viewModel.get(), &ItemDetailViewModel::changed, this, &ItemDetailScreenModel::updateItemDownloaded);
    if (const std::shared_ptr<DownloadService> &downloads = services()->downloads)
        connect(downloads.get(), &DownloadService::changed, this, &ItemDetailScreenModel::updateItemDownloaded);
    updateItemDownloaded();
    connect(m_viewModel.get(), &ItemDetailViewModel::userDataChangeFailed, this, &ItemDetailScreenModel::tell);
    connect(m_viewModel.get(), &ItemDetailViewModel::seerrActionSucceeded, this,
            [this](const QString &text) { tellSeerrOutcome(text, false); });
    connect(m_viewModel.get(), &ItemDetailViewModel::seerrActionFailed, this,
            [this](const QString &text) { tellSeerrOutcome(text, true); });
    m_route->setPopGuard([this] { return allowsPop(); });
    // Taken from the route as it is now. Otherwise the first activeChanged of a page that is
    // already active could pass for a return from another page.
    m_wasActive = m_route->isActive();
    connect(m_route, &RoutePage::activeChanged, this, &ItemDetailScreenModel::onRouteActiveChanged);
    // A link to the item whose page is already open updates that page: with
    // "autoPlay=true" it plays again.
    connect(m_route, &RoutePage::updated, this, [this] {
        if (!m_route || !m_route->args().value(QStringLiteral("autoPlay")).toBool())
            return;
        // The flag still stands from the first auto-play and would swallow this one.
        m_autoPlayTriggered = false;
        maybeTriggerAutoPlay();
    });
    // Whatever was bound to this model before now saw the values for no view model, so the signals
    // are sent by hand once.
    emit viewModelChanged();
    emit pageStateChanged();
    emit preferencesChanged();
    updateLayoutKind();
    // The batch lives until build() returns. It therefore spans what load() does before it first
    // waits, not what the detached rest of the load does later.
    const ItemDetailViewModel::NotificationBatch batch(*m_viewModel);
    runDetached(m_viewModel->load(), lcDetailScreen, "detail load");
}

// Before build() has made a view model the page counts as loading.
ItemDetailScreenModel::PageState ItemDetailScreenModel::pageState() const
{
    switch (m_viewModel ? m_viewModel->state() : ItemDetailState::loading) {
    case ItemDetailState::loading: return PageState::Loading;
    case ItemDetailState::ready: return PageState::Ready;
    case ItemDetailState::blocked: return PageState::Blocked;
    case ItemDetailState::error: return PageState::Error;
    }
    return PageState::Loading;
}

// Runs on each change of the view model, so the steps that belong to an item's arrival guard
// themselves: the backdrop by the last item id, the music and auto-play by their flags. A record
// that redirects starts nothing, because takeRedirect() sends the user to another page.
void ItemDetailScreenModel::onViewModelChanged()
{
    updateLayoutKind();
    ItemDetailViewModel *vm = m_viewModel.get();
    if (!vm || !vm->item() || vm->redirectItemId())
        return;
    const AggregatedItem &item = *vm->item();
    if (!m_lastItemId || *m_lastItemId != item.id()) {
        m_lastItemId = item.id();
        // The cached URLs belong to cards of the previous item's page.
        m_backdropUrlCache.clear();
        // Only the page on top shows its backdrop: a page covered or closed
        // whose load ends late leaves the shared background to the page the
        // user sees (a covered page sets it again when it comes back).
        if (services() && services()->background && m_route && m_route->isActive()) {
            services()->background->setBackground(item, BackgroundService::BlurContext::details);
            setBackdropUrl(services()->background->currentBackground());
        }
    }
    if (!m_themeMusicStarted && m_themeMusic && !vm->isSeerrOnly()) {
        // Set before the start, so that changes arriving while the music is being fetched do not
        // ask for it again.
        m_themeMusicStarted = true;
        runDetached(m_themeMusic->playForRecord(item), lcDetailScreen, "theme music");
    }
    maybeTriggerAutoPlay();
}

// Called after each view model change, since the item may come long after the route. The route
// keeps its "autoPlay" argument until startAutoPlay() replaces it, so the flag is what stops a
// second start in between.
void ItemDetailScreenModel::maybeTriggerAutoPlay()
{
    if (m_autoPlayTriggered || !m_route || !m_route->args().value(QStringLiteral("autoPlay")).toBool() || !m_viewModel
        || !m_viewModel->item() || m_viewModel->isSeerrOnly())
        return;
    m_autoPlayTriggered = true;
    // Queued because this may run inside the view model's own signal; the start waits for the
    // event loop. Qt drops the call if this model is destroyed first.
    QMetaObject::invokeMethod(this, [this] { startAutoPlay(); }, Qt::QueuedConnection);
}

// Checks everything again, as the page may have been closed between the queued call and now.
void ItemDetailScreenModel::startAutoPlay()
{
    if (!m_route || !NavigationX::isMounted(m_route.data()) || !m_viewModel || !m_viewModel->item())
        return;
    // The start of an earlier link may still be ending (its player was just
    // replaced): this one follows it instead of being dropped.
    if (m_playInFlight) {
        // runPlayback() looks at this flag when the running start ends and calls this method
        // again.
        m_autoPlayAfterRunning = true;
        return;
    }
    const AggregatedItem item = *m_viewModel->item();
    // The same page without the flag: coming back to it plays nothing.
    if (services() && services()->navigation) {
        Destinations::ItemOptions options;
        options.serverId = item.serverId();
        options.seasonContext = m_viewModel->seasonContext().value_or(QString());
        services()->navigation->relocate(m_route.data(), Destinations::item(item.id(), options));
    }
    DetailPlayRequest request;
    // A photo has no position to resume. Anything else resumes when its watch state allows it. The
    // overload used below plays this item as it stands, without the primary press picking another
    // one.
    const bool resume = item.type().value_or(QString()) != u"Photo" && watchStateOf(item).canResume;
    request.mode = resume ? DetailPlayMode::Resume : DetailPlayMode::Play;
    startPlayback(item, std::move(request));
}

void ItemDetailScreenModel::onRouteActiveChanged()
{
    const bool active = m_route && m_route->isActive();
    // Only the change from inactive to active counts as coming back. The old state is replaced
    // before any early return, so the next change is judged correctly.
    const bool returned = active && !m_wasActive;
    m_wasActive = active;
    if (!m_viewModel || !services())
        return;
    if (!active) {
        // Another page went over this one.
        if (m_backdropTimer)
            m_backdropTimer->stop();
        if (m_themeMusic)
            m_themeMusic->fadeOutAndStop();
        return;
    }
    if (!returned)
        return;
    // Watching something or visiting another page may have changed the played state and position
    // in the meantime.
    runDetached(m_viewModel->syncUserDataIfStale(), lcDetailScreen, "user data refresh");
    // Forgets the focused card, because the page's own background goes up again below. Without
    // this, focusing the same card would be taken for a repeat and its backdrop would not return.
    // A timer callback still waiting finds no id and does nothing.
    m_backdropItemId.reset();
    if (m_viewModel->item() && services()->background) {
        services()->background->setBackground(*m_viewModel->item(), BackgroundService::BlurContext::details);
        const QString url = services()->background->currentBackground();
        if (!url.isEmpty())
            setBackdropUrl(url);
    }
    // The music was faded out when the page was covered, so it starts again even though it has
    // played before. Setting the flag keeps onViewModelChanged() from starting it a second time.
    if (m_themeMusic && m_viewModel->item() && !m_viewModel->isSeerrOnly()) {
        m_themeMusicStarted = true;
        runDetached(m_themeMusic->playForRecord(*m_viewModel->item()), lcDetailScreen, "theme music");
    }
}

void ItemDetailScreenModel::setBackdropUrl(const QString &url)
{
    if (url == m_backdropUrl)
        return;
    m_backdropUrl = url;
    emit backdropUrlChanged();
}

// Looks through the page's item, its lists, the next-up episode and the parent collections, and
// returns a copy of the first match. For an id found in none of them applyBackdrop() leaves the
// picture alone.
std::optional<AggregatedItem> ItemDetailScreenModel::findItem(const QString &itemId) const
{
    const ItemDetailViewModel *vm = m_viewModel.get();
    if (!vm)
        return std::nullopt;
    if (vm->item() && vm->item()->id() == itemId)
        return vm->item();
    for (const QList<AggregatedItem> *list :
         {&vm->sections().similarItems(), &vm->series().seasons(), &vm->series().episodes(), &vm->sections().features(), &vm->sections().tracks()}) {
        for (const AggregatedItem &entry : *list) {
            if (entry.id() == itemId)
                return entry;
        }
    }
    if (vm->sections().nextUp() && vm->sections().nextUp()->id() == itemId)
        return vm->sections().nextUp();
    for (const ParentCollection &collection : vm->collections().parentCollections()) {
        for (const AggregatedItem &entry : collection.items) {
            if (entry.id() == itemId)
                return entry;
        }
    }
    return std::nullopt;
}

// Waits until focus rests on a card. If focus runs over A, B and C faster than kBackdropDebounce,
// the timer starts over twice and only C is applied. Reporting the same card again neither
// restarts the wait nor applies it twice.
void ItemDetailScreenModel::backdropItemFocused(const QString &itemId)
{
    if (!m_backdropTimer || (m_backdropItemId && *m_backdropItemId == itemId))
        return;
    m_backdropItemId = itemId;
    m_backdropTimer->stop();
    QPointer<ItemDetailScreenModel> self(this);
    m_backdropTimer->start(kBackdropDebounce, false, [self, itemId] {
        // The page may be gone when the timer fires, or the id may have been reset or replaced; in
        // each case this call is outdated.
        if (self && self->m_backdropItemId && *self->m_backdropItemId == itemId)
            self->applyBackdrop(itemId);
    });
}

void ItemDetailScreenModel::applyBackdrop(const QString &itemId)
{
    const std::optional<AggregatedItem> item = findItem(itemId);
    if (!item || !services() || !services()->background || !m_viewModel)
        return;
    BackgroundService &background = *services()->background;
    const std::optional<QString> primaryTag = item->primaryImageTag();
    // A parent's backdrop counts too, so an episode can show the picture of its series.
    const bool ownBackdrop = !item->backdropImageTags().isEmpty()
                             || (item->parentBackdropItemId() && !item->parentBackdropImageTags().isEmpty());
    QString url;
    // The item goes to the background service when it has a backdrop, and also when it lacks a
    // primary image, as there is then no URL to build here.
    if (ownBackdrop || !primaryTag) {
        background.setBackground(*item, BackgroundService::BlurContext::details);
        url = background.currentBackground();
    } else {
        // The tag is part of the key, so a changed picture gets a new URL: item 7 with tag ab is
        // kept as "7:ab".
        const QString key = item->id() + QLatin1Char(':') + *primaryTag;
        url = m_backdropUrlCache.value(key);
        if (url.isEmpty()) {
            url = m_viewModel->imageApi().getPrimaryImageUrl(item->id(), std::nullopt, kBackdropMaxHeight, primaryTag);
            m_backdropUrlCache.insert(key, url);
        }
        // Publishing the URL already shown would only repeat it.
        if (url != m_backdropUrl)
            background.setBackgroundUrl(url, BackgroundService::BlurContext::details);
    }
    setBackdropUrl(url);
}

// Works with allowsPop() below: this notes when Back folded something up, and the guard then
// judges a pop by the time since. Both must read nowMs(), or the two times could not be compared.
void ItemDetailScreenModel::noteBackCollapse() { m_backGuard.noteCollapse(nowMs()); }

bool ItemDetailScreenModel::allowsPop() const { return m_backGuard.allowsPop(nowMs()); }

// The chosen version is added to later requests by startPlayback(). While it is empty, the
// request's own value stays.
void ItemDetailScreenModel::setMediaSourceId(const QString &id)
{
    if (id == m_mediaSourceId)
        return;
    m_mediaSourceId = id;
    emit mediaSourceIdChanged();
}

void ItemDetailScreenModel::playFromChapter(qint64 startMs)
{
    DetailPlayRequest request;
    // A negative position becomes 0; 90000 stays 90000.
    request.startMs = std::max<qint64>(startMs, 0);
    startPlayback(request);
}

void ItemDetailScreenModel::play(DetailPlayMode mode)
{
    DetailPlayRequest request;
    request.mode = mode;
    startPlayback(request);
}

// Not resuming means Restart here rather than Play, so a saved position is not picked up by way of
// the primary press.
void ItemDetailScreenModel::playEntry(AggregatedItem item, bool resume)
{
    DetailPlayRequest request;
    request.mode = resume ? DetailPlayMode::Resume : DetailPlayMode::Restart;
    startPlayback(std::move(item), std::move(request));
}

// The item handed on is the page's own, such as the album, and the index says where in its tracks
// to begin. The request's track list stays empty on purpose: startPlayback() fills it from the
// same list the index was checked against.
void ItemDetailScreenModel::playTrack(int index)
{
    if (!m_viewModel || !m_viewModel->item())
        return;
    const QList<AggregatedItem> &tracks = m_viewModel->sections().tracks();
    if (index < 0 || index >= tracks.size())
        return;
    DetailPlayRequest request;
    request.mode = DetailPlayMode::Restart;
    request.startIndex = index;
    // An audiobook's part goes on where the listener left it.
    request.resumeStartTrack = m_viewModel->item()->isAudiobook() || isAudiobookCollection(*m_viewModel->item());
    startPlayback(*m_viewModel->item(), std::move(request));
}

void ItemDetailScreenModel::playCollectionEntry(int index)
{
    if (!m_viewModel || !m_viewModel->item())
        return;
    const QList<AggregatedItem> &entries = m_viewModel->collections().playlistItems();
    if (index < 0 || index >= entries.size())
        return;
    DetailPlayRequest request;
    request.mode = DetailPlayMode::Restart;
    request.startIndex = index;
    // Given explicitly, because startPlayback() would otherwise prefer the page's tracks over the
    // playlist's entries, and the index would then point into the wrong list.
    request.tracks = entries;
    startPlayback(*m_viewModel->item(), std::move(request));
}

void ItemDetailScreenModel::playTrackList(bool shuffled)
{
    if (!m_viewModel || !m_viewModel->item() || m_viewModel->sections().tracks().isEmpty())
        return;
    DetailPlayRequest request;
    request.mode = DetailPlayMode::Restart;
    request.startIndex = 0;
    // The request holds its own copy, so shuffling leaves the order shown on the page as it is.
    // Index 0 is then the first track of the shuffled order.
    request.tracks = m_viewModel->sections().tracks();
    if (shuffled)
        std::shuffle(request.tracks.begin(), request.tracks.end(), *QRandomGenerator::global());
    startPlayback(*m_viewModel->item(), std::move(request));
}

// Shared by the page and the track sheet. When there is no dialog service, or it returns false,
// the user is told that the function is unavailable. An empty list does nothing.
void offerAddToPlaylist(const ItemDetailServices *services, const QStringList &itemIds, const QString &serverId)
{
    if (itemIds.isEmpty())
        return;
    if (services && services->listDialogs && services->listDialogs->addToPlaylist(itemIds, serverId))
        return;
    qCInfo(lcDetailScreen) << "adding" << itemIds.size() << "items of" << serverId << "to a playlist: not available";
    const AppLocalizations l10n = currentAppLocalizations();
    tellThrough(services, l10n.startupServiceUnavailable(l10n.trackActionAddToPlaylist()));
}

// No value means that no user is known, which differs from a user who may not download.
std::optional<bool> ItemDetailServices::sheetUserMayDownload() const
{
    const std::optional<DetailUserRights> rights = session ? session->currentUser() : std::nullopt;
    return rights ? std::optional(rights->canDownload) : std::nullopt;
}

void ItemDetailServices::sheetPlayNext(const AggregatedItem &track)
{
    if (playback)
        playback->playNext(track);
}

void ItemDetailServices::sheetAddToQueue(const AggregatedItem &track)
{
    if (playback)
        playback->addToQueue(track);
}

void ItemDetailServices::sheetAddToPlaylist(const AggregatedItem &track)
{
    offerAddToPlaylist(this, {track.id()}, track.serverId());
}

// Asks for the opposite of what this copy of the track says, so the copy should be current when it
// is passed in.
void ItemDetailServices::sheetToggleFavorite(const AggregatedItem &track)
{
    if (session)
        runDetached(session->setFavorite(track.id(), !track.isFavorite()), lcDetailScreen, "a track's favourite");
}

void ItemDetailServices::sheetTell(const QString &text, int durationMs) { tellThrough(this, text, durationMs); }

void ItemDetailScreenModel::addToPlaylist(const QStringList &itemIds, const QString &serverId)
{
    offerAddToPlaylist(services(), itemIds, serverId);
}

void ItemDetailScreenModel::changeArtwork()
{
    if (!m_viewModel || !m_viewModel->item())
        return;
    const AggregatedItem &item = *m_viewModel->item();
    if (services() && services()->listDialogs && services()->listDialogs->changeArtwork(item))
        return;
    qCInfo(lcDetailScreen) << "the artwork of" << item.id() << "cannot be changed here";
    const AppLocalizations l10n = currentAppLocalizations();
    tellThrough(services(), l10n.startupServiceUnavailable(l10n.changeArtwork()));
}

// Id, name, type and year come from the target that identifyTargetFor() picks, while the server is
// that of the page's item. A missing dialog service or a false answer ends in the same message as
// in changeArtwork().
void ItemDetailScreenModel::identify()
{
    if (!m_viewModel || !m_viewModel->item())
        return;
    const AggregatedItem &item = *m_viewModel->item();
    const IdentifyTarget target = identifyTargetFor(ContextMenuItem::fromVariant(contextMenuItemOf(item)));
    IdentifyRequest request;
    request.itemId = target.id;
    request.itemName = target.name;
    request.itemType = target.type;
    request.productionYear = target.productionYear;
    if (services() && services()->listDialogs && services()->listDialogs->identify(request, item.serverId()))
        return;
    qCInfo(lcDetailScreen) << "the item" << item.id() << "cannot be identified here";
    const AppLocalizations l10n = currentAppLocalizations();
    tellThrough(services(), l10n.startupServiceUnavailable(l10n.adminMetadataIdentify()));
}

int ItemDetailScreenModel::sheetTrackCount() const { return m_viewModel ? int(m_viewModel->sections().tracks().size()) : 0; }

// An index outside the list gives no value, so a sheet whose list has shrunk in the meantime can
// still ask.
std::optional<AggregatedItem> ItemDetailScreenModel::sheetTrackAt(int index) const
{
    if (!m_viewModel || index < 0 || index >= m_viewModel->sections().tracks().size())
        return std::nullopt;
    return m_viewModel->sections().tracks().at(index);
}

std::shared_ptr<UserPreferences> ItemDetailScreenModel::sheetPreferences() const
{
    return m_viewModel ? m_viewModel->preferences() : nullptr;
}

// The pointer stays owned by this model and is valid no longer than its view model; it is null
// before build().
ItemDetailViewModel *ItemDetailScreenModel::sheetPlaylist() const { return m_viewModel.get(); }

// Sends the deletion, then leaves for home without waiting for the answer. The type is read up
// front and passed by value, since the item is gone with the page when the answer comes.
void ItemDetailScreenModel::deleteItemAndLeave()
{
    if (!m_viewModel || !m_viewModel->item() || !services())
        return;
    const bool isPlaylist = m_viewModel->item()->type() == QStringLiteral("Playlist");
    // The request is on its way before the page goes; its answer needs
    // nothing of the page.
    runDetached(runDeletion(m_viewModel->actions().deleteItem(), isPlaylist, services()), lcDetailScreen, "item deletion");
    // Leaving destroys this page: not from inside its own call.
    const QPointer<ItemDetailServices> services = this->services();
    // Queued on the services object rather than on this model: if the page went first, a call
    // queued on it would be dropped and the user would not be taken home.
    QMetaObject::invokeMethod(
        services.data(),
        [services] {
            if (services && services->navigation)
                services->navigation->goTo(QStringLiteral("/home"));
        },
        Qt::QueuedConnection);
}

// Uses its parameters alone and no member of the page, which has usually been destroyed by the
// time the answer arrives. The result, good or bad, is therefore told on whatever page is then
// open.
QCoro::Task<void> ItemDetailScreenModel::runDeletion(QCoro::Task<std::optional<DeleteItemFailure>> deletion,
                                                     bool isPlaylist, QPointer<ItemDetailServices> services)
{
    const std::optional<DeleteItemFailure> failure = co_await std::move(deletion);
    if (!services)
        co_return;
    // Home is reloaded only after a success, so that the deleted item leaves its rows.
    if (!failure && services->navigation)
        services->navigation->refreshHome();
    const AppLocalizations l10n = currentAppLocalizations();
    const QString text = failure ? deleteFailureMessage(l10n, *failure, isPlaylist) : l10n.itemDeleted();
    if (services->messages)
        services->messages->showMessage(text);
    else
        qCInfo(lcDetailScreen) << text;
}

// An id that is not among the collection's children is ignored. The child is copied into the
// coroutine, because the list it came from may change during the request.
void ItemDetailScreenModel::removeFromCollection(const QString &childId)
{
    if (!m_viewModel)
        return;
    for (const AggregatedItem &child : m_viewModel->collections().collectionItems()) {
        if (child.id() == childId) {
            runDetached(runCollectionRemoval(child), lcDetailScreen, "collection removal");
            return;
        }
    }
}

QCoro::Task<void> ItemDetailScreenModel::runCollectionRemoval(AggregatedItem child)
{
    // Taken before the first wait; afterwards it tells whether this model still exists.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    ItemDetailViewModel *vm = m_viewModel.get();
    if (!vm)
        co_return;
    try {
        co_await vm->collections().removeFromCollection(std::move(child));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // After the wait the model may be gone, and tell() would use it.
        if (!alive)
            co_return;
        const AppLocalizations l10n = currentAppLocalizations();
        tell(l10n.removeFromCollectionFailed() + QStringLiteral(": ") + describeError(failure, l10n));
    }
}

// Resume or Restart, not Play, so the primary press is skipped and the page's own item is what
// gets transcoded.
void ItemDetailScreenModel::playTranscoded(bool resume, int maxBitrateMbps)
{
    DetailPlayRequest request;
    request.mode = resume ? DetailPlayMode::Resume : DetailPlayMode::Restart;
    request.forceTranscode = true;
    request.maxBitrateMbps = maxBitrateMbps;
    startPlayback(request);
}

void ItemDetailScreenModel::playAlone(AggregatedItem item)
{
    // Nothing of the page (its version, its tracks, its lists) shapes this start.
    if (m_playInFlight || !services() || !services()->launcher)
        return;
    DetailPlayRequest request;
    request.mode = DetailPlayMode::Restart;
    request.alone = true;
    // This path goes around startPlayback(), so it has to claim the flag itself; runPlayback()
    // releases it for both.
    m_playInFlight = true;
    runPlayback(std::move(item), std::move(request));
}

// A positive duration shows the text for that long, zero or less leaves the time to the message
// service, and without such a service the text goes to the log.
void tellThrough(const ItemDetailServices *services, const QString &text, int durationMs)
{
    if (services && services->messages && durationMs > 0)
        services->messages->showMessageFor(text, durationMs);
    else if (services && services->messages)
        services->messages->showMessage(text);
    else
        qCInfo(lcDetailScreen) << text;
}

void ItemDetailScreenModel::tell(const QString &text) const { tellThrough(services(), text); }

// Goes straight to the snack bars because tell() has no way to pass the tone that separates
// success from failure. Without them the text is told plainly.
void ItemDetailScreenModel::tellSeerrOutcome(const QString &text, bool failed) const
{
    if (!services() || !services()->snackBars) {
        tell(text);
        return;
    }
    services()->snackBars->show(text, kSeerrOutcomeMs, failed ? SnackBarQueue::Tone::Error : SnackBarQueue::Tone::Accent);
}

// Ties a progress message to a scope: the constructor shows it, the destructor hides it on
// whichever path the scope is left. Without a message service the text is told once, and there is
// no id to hide.
ItemDetailScreenModel::ProgressMessage::ProgressMessage(const ItemDetailScreenModel *screen, const QString &text)
    : m_screen(screen)
{
    if (!screen)
        return;
    const ItemDetailServices *services = screen->services();
    if (services && services->messages)
        m_id = services->messages->showProgress(text);
    else
        screen->tell(text);
}

ItemDetailScreenModel::ProgressMessage::~ProgressMessage()
{
    if (m_id < 0 || !m_screen)
        return;
    const ItemDetailServices *services = m_screen->services();
    if (services && services->messages)
        services->messages->hideMessage(m_id);
}

// For requests about the page's own item. The primary press is worked out here, and only for mode
// Play without a start position; then a season, for instance, is replaced by one of its episodes.
void ItemDetailScreenModel::startPlayback(DetailPlayRequest request)
{
    if (!m_viewModel || !m_viewModel->item())
        return;
    const ItemDetailViewModel &vm = *m_viewModel;
    AggregatedItem item = *vm.item();
    if (request.mode == DetailPlayMode::Play && !request.startMs) {
        // The primary press: a season plays one of its episodes, an item in
        // progress resumes.
        const detail_start::PrimaryPress press = detail_start::primaryPress(item, vm.series().episodes(), vm.collections().collectionItems());
        item = press.item;
        request.mode = press.resume ? DetailPlayMode::Resume : DetailPlayMode::Play;
    }
    startPlayback(std::move(item), std::move(request));
}

// Adds the page's choices and lists to the request before it starts. A call during a running start
// is dropped; startAutoPlay() checks the flag beforehand because it wants to wait instead.
void ItemDetailScreenModel::startPlayback(AggregatedItem item, DetailPlayRequest request)
{
    if (m_playInFlight || !m_viewModel || !services() || !services()->launcher)
        return;
    const ItemDetailViewModel &vm = *m_viewModel;
    if (!m_mediaSourceId.isEmpty())
        request.mediaSourceId = m_mediaSourceId;
    if (const std::optional<qint64> audio = vm.streamChoices().selectedAudioIndex())
        request.audioStreamIndex = int(*audio);
    if (const std::optional<qint64> subtitle = vm.streamChoices().selectedSubtitleIndex())
        request.subtitleStreamIndex = int(*subtitle);
    request.episodes = vm.series().episodes();
    request.nextUp = vm.sections().nextUp();
    // A list set by the caller, such as a shuffled one, is kept. Otherwise an album passes its
    // tracks, and a page without tracks passes its playlist entries, which may be empty too.
    if (request.tracks.isEmpty())
        request.tracks = vm.sections().tracks().isEmpty() ? vm.collections().playlistItems() : vm.sections().tracks();
    request.children = vm.collections().collectionItems();
    request.effectiveSeasonId = vm.series().effectiveSeasonId();
    request.viewModel = m_viewModel.get();
    // Set before the call, because the coroutine runs at once up to its first wait. Should it
    // finish within the call, it clears the flag; setting it afterwards would then block later
    // starts.
    m_playInFlight = true;
    runPlayback(std::move(item), std::move(request));
}

// Hands the start to the launcher and waits for its end. The two functions passed along capture
// the message service and a guarded page pointer, not this model, so they can still be called
// after it is destroyed.
QCoro::Task<void> ItemDetailScreenModel::runPlayback(AggregatedItem item, DetailPlayRequest request)
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    std::function<void(const QString &)> tell;
    if (const std::shared_ptr<DetailMessages> messages = services()->messages)
        tell = [messages](const QString &text) { messages->showMessage(text); };
    const QPointer<RoutePage> page = m_route;
    // A page that no longer exists counts as shown here; false is returned only for an existing
    // page that is not mounted.
    std::function<bool()> pageShown = [page] { return !page || NavigationX::isMounted(page.data()); };
    co_await runDetachedStart(services()->launcher->play(m_route, std::move(item), std::move(request)),
                              std::move(pageShown), std::move(tell));
    if (!alive)
        co_return;
    m_playInFlight = false;
    // The wish is cleared before it is carried out, so one link leads to one further start and not
    // to a loop.
    if (std::exchange(m_autoPlayAfterRunning, false))
        startAutoPlay();
}

// Gives the redirect route once; later calls return an empty text, so repeated changes of the view
// model cannot send the user on twice.
QString ItemDetailScreenModel::takeRedirect()
{
    if (m_redirectTaken || !m_viewModel || !m_viewModel->redirectItemId())
        return {};
    m_redirectTaken = true;
    // The library copy lives on the server the request came through.
    Destinations::ItemOptions options;
    options.serverId = m_viewModel->redirectServerId();
    return Destinations::item(*m_viewModel->redirectItemId(), options);
}

// Loads again with the same view model, so the connections made in build() stay in place. The
// batch again covers the part of the load that runs within this call.
void ItemDetailScreenModel::retry()
{
    if (!m_viewModel)
        return;
    const ItemDetailViewModel::NotificationBatch batch(*m_viewModel);
    runDetached(m_viewModel->load(), lcDetailScreen, "detail reload");
}

// Several signals lead here, so it compares before it emits; otherwise each change of a preference
// would announce a new layout. Without preferences the layout is Classic, and before the item is
// loaded its type is passed as absent.
void ItemDetailScreenModel::updateLayoutKind()
{
    const UserPreferences *prefs = m_viewModel ? m_viewModel->preferences().get() : nullptr;
    const std::optional<QString> type = m_viewModel && m_viewModel->item() ? m_viewModel->item()->type() : std::nullopt;
    const DetailLayoutKind kind = prefs ? detailLayoutFor(prefs->derived().effectiveDetailScreenStyle(), type)
                                        : DetailLayoutKind::Classic;
    if (kind == m_layoutKind)
        return;
    m_layoutKind = kind;
    emit layoutKindChanged();
}

QString ItemDetailScreenModel::detailStyle() const
{
    const UserPreferences *prefs = m_viewModel ? m_viewModel->preferences().get() : nullptr;
    return prefs ? enumName(prefs->derived().effectiveDetailScreenStyle()) : QStringLiteral("classic");
}

// Without preferences the backdrop is on.
bool ItemDetailScreenModel::backdropEnabled() const
{
    const UserPreferences *prefs = m_viewModel ? m_viewModel->preferences().get() : nullptr;
    return !prefs || prefs->get(UserPreferences::backdropEnabled);
}

// Kept within 0 to 12: a stored 20 gives 12 and a stored -3 gives 0. Without preferences the
// amount is 10.
int ItemDetailScreenModel::blurSigma() const
{
    const UserPreferences *prefs = m_viewModel ? m_viewModel->preferences().get() : nullptr;
    const qint64 amount = prefs ? prefs->get(UserPreferences::detailsBackgroundBlurAmount) : 10;
    return int(std::clamp<qint64>(amount, 0, 12));
}

// The namespace is spelled out because the member of the same name hides the free function that
// takes the blur.
int ItemDetailScreenModel::backdropDecodeWidth() const { return tarvo::backdropDecodeWidth(blurSigma()); }

double ItemDetailScreenModel::uiScale() const
{
    return detailDesktopScale(m_viewModel ? m_viewModel->preferences().get() : nullptr);
}

int ItemDetailScreenModel::collapsedLines() const { return collapsedLineLimit(uiScale()); }

QString ItemDetailScreenModel::movieDatabaseImageRoot() const
{
    return services() ? services()->movieDatabaseImageRoot : MovieDatabaseImageSettings().imageBase;
}

// A label of blanks alone counts as none and gives "Seerr"; any other label is returned untrimmed.
QString ItemDetailScreenModel::seerrLabel() const
{
    const QString label = services() && services()->session ? services()->session->seerrLabel() : QString();
    return label.trimmed().isEmpty() ? QStringLiteral("Seerr") : label;
}

// No value when there is no playback service to ask; otherwise its answer for this item is passed
// on unchanged.
std::optional<MediaStreamList> ItemDetailScreenModel::playingStreams(const QString &itemId) const
{
    if (!services() || !services()->playback)
        return std::nullopt;
    return services()->playback->playingStreams(itemId);
}

} // namespace tarvo
