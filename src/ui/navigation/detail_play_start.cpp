/*
 * Starts playback for a detail page's item and brings the page up to date afterwards. Photos,
 * channels and non-audio books open their own pages. Everything else goes through a launch that
 * shows a player page while a preparation step builds the queue and starts it. During that step a
 * start-up failure hook sits on the shared playback manager, and a guard removes it when the start
 * item is up, the session ends or the start fails. Once the player has played, the page takes over
 * the track choices, is replaced by the page of the episode last started, or reloads.
 */
#include "ui/navigation/detail_play_start.h"

#include <async_support/clock.h>

#include "data/books/book_reader_service.h"
#include "data/catalogue/detail_page_rules.h"
#include "data/text/error_description.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "playback/services/playing_records.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_x.h"
#include "ui/navigation/route_page.h"

#include <QLoggingCategory>

#include <qcorosignal.h>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcDetailPlayback)

namespace tarvo {

namespace {

QString typeOf(const AggregatedItem &item) { return item.type().value_or(QString()); }

int indexOfId(const QList<AggregatedItem> &items, const QString &id)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].id() == id)
            return i;
    }
    return -1;
}

// Completes when the page has left the stack (at once when it already has).
QCoro::Task<void> pageClosed(QPointer<RoutePage> page)
{
    // Checked before waiting, because the closed signal of a page that has already left would not
    // come again.
    if (!page || page->isClosed())
        co_return;
    co_await qCoro(page.data(), &RoutePage::closed);
}

// Callers start this without awaiting it, so a failed load is logged here instead of reaching
// them. The view model is used without a null check; callers test it first.
QCoro::Task<void> reloadPage(QPointer<ItemDetailViewModel> vm)
{
    try {
        co_await vm->load();
    } catch (const std::exception &error) {
        qCWarning(lcDetailPlayback) << "the page's reload after playback failed:" << error.what();
    }
}

} // namespace

namespace detail_start {

// The type decides first and the media type second, so a "Book" whose media type is "Audio" counts
// as audio too.
bool isAudioStart(const AggregatedItem &item)
{
    static const QStringList audioTypes{QStringLiteral("Audio"), QStringLiteral("MusicAlbum"), QStringLiteral("AudioBook"),
                                        QStringLiteral("MusicArtist"), QStringLiteral("AlbumArtist")};
    if (audioTypes.contains(typeOf(item)))
        return true;
    return item.mediaType() == u"Audio";
}

QString playerRouteFor(const AggregatedItem &item)
{
    return isAudioStart(item) ? QStringLiteral("/player/audio") : QStringLiteral("/player/video");
}

QString playerRouteFor(const AggregatedItem &item, const DetailPlayRequest &request)
{
    // A track list counts only together with a start index. The empty test matters because all_of
    // is true for an empty list, which would send a film to the audio player.
    if (!request.startIndex || request.tracks.isEmpty())
        return playerRouteFor(item);
    // One track that is not audio is enough to pick the video player: nine songs and one music
    // video go to "/player/video".
    const bool audio = std::all_of(request.tracks.cbegin(), request.tracks.cend(),
                                   [](const AggregatedItem &track) { return isAudioTrack(track); });
    return audio ? QStringLiteral("/player/audio") : QStringLiteral("/player/video");
}


} // namespace detail_start

// Last stop for the errors of a start that nobody awaits: nothing thrown by the start leaves here.
// A cancelled start is only logged at debug level. Other errors become a sentence for the viewer,
// held back when the page still exists but is no longer mounted.
QCoro::Task<void> runDetachedStart(QCoro::Task<void> start, QPointer<RoutePage> page,
                                   std::function<void(const QString &)> showMessage)
{
    try {
        co_await std::move(start);
    } catch (const PlayStartCancelled &) {
        qCDebug(lcDetailPlayback) << "the start was cancelled";
    } catch (...) {
        const QString sentence = describeError(std::current_exception(), currentAppLocalizations());
        qCWarning(lcDetailPlayback) << "playback start failed:" << sentence;
        if (showMessage && (!page || NavigationX::isMounted(page.data())))
            showMessage(sentence);
    }
}

DetailPlaybackStarter::DetailPlaybackStarter(Collaborators collaborators) : m_c(std::move(collaborators))
{
    if (!m_c.clock)
        m_c.clock = Clock::system();
    // Only these three are required. The router, the client lookup, the preferences and the
    // message callback may be empty and are tested where they are used.
    if (!m_c.manager || !m_c.playStart || !m_c.launchTarget)
        throw std::invalid_argument("DetailPlaybackStarter needs the playback manager, the play-start service and "
                                    "the launch target");
}

QCoro::Task<void> DetailPlaybackStarter::play(RoutePage *page, AggregatedItem item, DetailPlayRequest request)
{
    // The page can be destroyed during any wait below, so after a wait it is tested through this
    // pointer before the raw one is used again.
    const QPointer<RoutePage> context(page);
    if (!m_c.router || !NavigationX::isMounted(page))
        co_return;
    // Every start sets the cap, so a start without one clears an earlier
    // start's.
    std::optional<double> cap;
    if (request.maxBitrateMbps)
        cap = double(*request.maxBitrateMbps);
    m_c.manager->setBitrateCap(cap);
    const QString type = typeOf(item);
    // The photo viewer, a channel and the reader open on top; the start
    // lasts until they closed.
    if (type == u"Photo") {
        co_await pageClosed(m_c.router->push(Destinations::photo(item.id(), item.serverId())));
        co_return;
    }
    if (Destinations::isLiveTvChannelType(type)) {
        co_await pageClosed(m_c.router->push(Destinations::liveTvChannel(item.id())));
        co_return;
    }
    if (type == u"Book" && item.mediaType() != u"Audio") {
        // Only a format that was detected and is unsupported stops here. An undetected format
        // still opens the reader.
        const std::optional<QString> format = BookReaderService::detectExtension(item);
        if (format && !BookReaderService::isSupportedExtension(format)) {
            if (m_c.showMessage && NavigationX::isMounted(context.data()))
                m_c.showMessage(currentAppLocalizations().unsupportedBookFormat(*format));
            co_return;
        }
        co_await pageClosed(m_c.router->push(Destinations::book(item.id(), item.serverId())));
        // Reading may have changed what the page shows, so it reloads once the reader has closed.
        // The start does not wait for that reload.
        if (context && NavigationX::isMounted(context.data()) && request.viewModel)
            reloadPage(request.viewModel);
        co_return;
    }
    QString route = detail_start::playerRouteFor(item, request);
    if (request.mode == DetailPlayMode::Shuffle && !request.startIndex && !detail_start::shufflesInThePlayer(item)) {
        // The queue is made while the page stays; its kind picks the player.
        DetailStartInputs inputs;
        inputs.client = m_c.clientFor ? m_c.clientFor(item.serverId()) : nullptr;
        inputs.preferences = m_c.preferences;
        inputs.clock = m_c.clock;
        // In this phase the page decides whether the queue is still wanted, as there is no launch
        // session yet. In prepare() the session decides.
        inputs.stillWanted = [context] { return NavigationX::isMounted(context.data()); };
        if (!inputs.client)
            throw std::runtime_error("no server client for the item");
        QList<AggregatedItem> queue;
        try {
            queue = co_await detail_start::shuffleQueue(item, request, inputs);
        } catch (const PlayStartCancelled &) {
            co_return;
        }
        if (!context || !NavigationX::isMounted(context.data()))
            co_return;
        if (queue.isEmpty()) {
            if (m_c.showMessage)
                m_c.showMessage(currentAppLocalizations().noItemsFound());
            co_return;
        }
        // Replaces the route chosen from the item alone. A folder of songs, for example, is no
        // audio type and would get the video player, while its queue of songs gets the audio one.
        // The queue has to be read here, before it is moved into the request.
        route = detail_start::isAudioQueue(queue) ? QStringLiteral("/player/audio") : QStringLiteral("/player/video");
        request.prepared = std::move(queue);
    }
    const QPointer<AppRouter> router = m_c.router;
    // Item and request are captured by value, but the starter by plain pointer, so it has to
    // outlive the launch.
    PlaybackStart start = [this, context, item, request](PlaybackLaunchSessionPtr session) {
        return prepare(context, item, request, std::move(session));
    };
    const bool played = co_await launchPlayerWhilePreparing(*router, page, route, *m_c.launchTarget, std::move(start));
    if (played && context && NavigationX::isMounted(context.data()))
        catchUp(context.data(), item, request);
}

namespace {

// The start-up failure hook's answer: the viewer decides on a failed direct
// start of a Dolby Vision stream while the page is shown; every other
// failure is retried as a transcode.
QCoro::Task<PlaybackStartupRecoveryDecision> decideStartupFailure(PlaybackStartupFailureContext failure,
                                                                  QPointer<RoutePage> page,
                                                                  std::shared_ptr<const UserPreferences> preferences,
                                                                  std::function<QCoro::Task<bool>()> ask)
{
    const auto behavior = preferences ? preferences->get(PreferenceDeclarations::dolbyVisionProfile7DirectPlayBehavior)
                                      : pref::DolbyVisionProfile7DirectPlayBehavior::auto_;
    // The cast goes through int from one enum to another, so both must keep the same numeric
    // values.
    const bool prompt = detail_start::shouldPromptDolbyVisionStartupFailure(
        failure, static_cast<DolbyVisionProfile7DirectPlayBehavior>(int(behavior)));
    // With no question to ask, or no page left to ask it on, the failure falls back to a transcode
    // instead of ending playback.
    if (!prompt || !ask || !NavigationX::isMounted(page.data()))
        co_return PlaybackStartupRecoveryDecision::retryWithTranscode;
    qCInfo(lcDetailPlayback) << "asking whether the Dolby Vision start is retried as a transcode";
    const bool retry = co_await ask();
    co_return retry ? PlaybackStartupRecoveryDecision::retryWithTranscode
                    : PlaybackStartupRecoveryDecision::abortPlayback;
}

// The start-up failure hook of one start: installed when its preparation
// begins and kept until the start item is up (after any pre-rolls), the
// playback ended, or the start failed. A newer start's hook is left alone.
struct StartupHookGuard {
    QPointer<PlaybackManager> manager;
    QPointer<AppRouter> router;
    PlaybackLaunchSessionPtr session;
    // Stale once a newer start installed its hook.
    FlowTicket owner;
    // The queue was handed over: a start that the viewer gives up later (a
    // film after its pre-rolls) closes the player here.
    bool handedOver = false;
    QPointer<QObject> watcher;

    // May run more than once: several signals and the end of prepare() can each call it. The
    // ticket test keeps an older start from clearing the hook of a newer one. The watcher goes
    // through deleteLater because this can run inside a slot connected to it, and its deletion
    // drops those connections.
    void release()
    {
        if (manager && owner)
            manager->hooks().startupFailure = {};
        if (watcher)
            watcher->deleteLater();
        watcher = nullptr;
    }

    void closePlayerLater()
    {
        if (!router)
            return;
        const QPointer<AppRouter> r = router;
        const PlaybackLaunchSessionPtr s = session;
        // Queued, so the pop happens after the signal that led here has been handled. By then
        // things may have moved on, so the top page must still be the video player and the session
        // still active; otherwise another page would be popped.
        QMetaObject::invokeMethod(r, [r, s] {
            RoutePage *top = r ? r->currentPage() : nullptr;
            if (!top || top->path() != u"/player/video" || (s && !s->isActive()))
                return;
            // Emptied first, so that the page's guard cannot hold back this pop.
            top->setPopGuard({});
            r->pop();
        }, Qt::QueuedConnection);
    }
};

} // namespace

// Runs while the player page is being shown: installs the hook, builds the queue and hands it to
// the play-start service. Returns true when playback was handed over and false when a start that
// is still wanted did not happen; other failures are thrown. Every way out either releases the
// hook or leaves that to the watcher.
QCoro::Task<bool> DetailPlaybackStarter::prepare(QPointer<RoutePage> page, AggregatedItem item,
                                                 DetailPlayRequest request, PlaybackLaunchSessionPtr session)
{
    // Local copies, so that nothing after the first wait reads the starter's members.
    const std::shared_ptr<PlaybackManager> manager = m_c.manager;
    const std::shared_ptr<PlayStartService> playStart = m_c.playStart;
    const std::shared_ptr<const UserPreferences> preferences = m_c.preferences;
    const std::function<QCoro::Task<bool>()> ask = m_c.askDolbyVisionRetry;
    const auto guard = std::make_shared<StartupHookGuard>();
    guard->manager = manager.get();
    guard->router = m_c.router;
    guard->session = session;
    // Taken before the hook is set: it makes the tickets of earlier starts stale, so their late
    // release leaves this hook in place.
    guard->owner = m_hookOwners.start();
    // Context object of the connections below; deleting it ends them both.
    guard->watcher = new QObject(manager.get());
    manager->hooks().startupFailure = [page, preferences, ask](PlaybackStartupFailureContext failure) {
        return decideStartupFailure(std::move(failure), page, preferences, ask);
    };
    const auto release = [guard] { guard->release(); };
    QObject::connect(manager.get(), &PlaybackManager::bringupStateChanged, guard->watcher.data(),
                     [manager = manager.get(), guard](const PlaybackBringupState &state) {
                         // Only a cancellation after the handover closes the player here. An
                         // earlier one is left to the catch blocks below.
                         if (state.phase == PlaybackBringupPhase::failed && state.cancelled && guard->handedOver) {
                             guard->closePlayerLater();
                             guard->release();
                             return;
                         }
                         const std::optional<QueueEntry> current = manager->currentItem();
                         // With a queue of pre-roll then film, "ready" for the pre-roll keeps the
                         // hook, and "ready" for the film releases it.
                         const bool up = state.phase == PlaybackBringupPhase::ready && current && !current->isPreroll();
                         if (up || state.phase == PlaybackBringupPhase::idle)
                             guard->release();
                     });
    QObject::connect(manager.get(), &PlaybackManager::sessionEnded, guard->watcher.data(), release);

    DetailStartInputs inputs;
    inputs.client = m_c.clientFor ? m_c.clientFor(item.serverId()) : nullptr;
    inputs.preferences = preferences;
    inputs.clock = m_c.clock;
    // A start without a session counts as wanted throughout.
    const std::function<bool()> stillWanted = [session] { return !session || session->isWanted(); };
    inputs.stillWanted = stillWanted;
    const std::function<void(const QString &)> show = m_c.showMessage;
    inputs.nothingToPlay = [page, show](const QString &text) {
        if (show && NavigationX::isMounted(page.data()))
            show(text);
    };
    if (!inputs.client) {
        // The hook is already installed at this point, so it has to be removed before throwing.
        release();
        throw std::runtime_error("no server client for the item");
    }
    try {
        PlayRequest plan = co_await PlayStartService::detailQueue(item, request, inputs);
        co_await playStart->play(std::move(plan), stillWanted);
    } catch (const PlayStartCancelled &) {
        release();
        // One no longer wanted ends its launch; one still wanted (nothing to
        // play, the retry declined) did not start.
        if (session && !session->isWanted())
            throw;
        co_return false;
    } catch (...) {
        release();
        throw;
    }
    // The start item is up unless pre-rolls play first; then the watcher
    // removes the hook once it is.
    guard->handedOver = true;
    // Without a pre-roll the start item is current already, and no later signal need be awaited.
    const std::optional<QueueEntry> current = manager->currentItem();
    if (!current || !current->isPreroll())
        release();
    co_return true;
}

// Called only after something played. Playback may have run on to other episodes, so the item last
// started, not the page's own, decides where the viewer lands.
void DetailPlaybackStarter::catchUp(RoutePage *page, const AggregatedItem &item, const DetailPlayRequest &request)
{
    ItemDetailViewModel *vm = request.viewModel.data();
    const std::optional<QueueEntry> current = m_c.manager->currentItem();
    // The stream indexes belong to the current item, so they are taken over only while that is
    // still the page's item.
    if (vm && current && current->id() == item.id()) {
        if (const std::optional<int> audio = m_c.manager->audioStreamIndex())
            vm->setSelectedAudioIndex(*audio);
        if (const std::optional<int> subtitle = m_c.manager->subtitleStreamIndex())
            vm->setSelectedSubtitleIndex(*subtitle);
    }
    const std::optional<QueueEntry> played = m_c.manager->lastStartedItem();
    const QString pageType = typeOf(item).toLower();
    const bool playedEpisode = played && played->type().toLower() == u"episode";
    const QList<AggregatedItem> episodes = vm ? vm->episodes() : request.episodes;
    // Tells whether the played episode is among those the page already lists; a listed one needs
    // no season change.
    const bool listed = played && indexOfId(episodes, played->id()) >= 0;
    const QString playedSeason = played ? played->text("SeasonId") : QString();
    if (m_c.router && pageType == u"episode" && playedEpisode && played->id() != item.id()) {
        const QString pageSeason = (vm ? vm->effectiveSeasonId() : request.effectiveSeasonId).value_or(QString());
        const bool special = playing::recordOf(*played).parentIndexNumber() == 0;
        Destinations::ItemOptions options;
        options.serverId = played->serverId();
        // Playback ran into another season. From an episode of season 1 that ended in season 2,
        // the page becomes season 2 with the episode on top, so Back leads to the new season.
        // Specials (season number 0) are left out and replace the page directly.
        if (!listed && playedSeason != pageSeason && !special && !playedSeason.isEmpty()) {
            Destinations::ItemOptions seasonOptions;
            seasonOptions.serverId = played->serverId();
            m_c.router->replace(Destinations::item(playedSeason, seasonOptions));
            const QPointer<AppRouter> router = m_c.router;
            const QString location = Destinations::item(played->id(), options);
            // Queued so that the push comes after the replacement, on top of the season page. The
            // router may be gone by then, hence the second test.
            QMetaObject::invokeMethod(router, [router, location] {
                if (router)
                    router->push(location);
            }, Qt::QueuedConnection);
            return;
        }
        // Keeps the season the viewer came from: a special played from a page of season "s1" opens
        // with "s1" as its context, although its own season id differs.
        if (!pageSeason.isEmpty() && pageSeason != playedSeason)
            options.seasonContext = pageSeason;
        m_c.router->replace(Destinations::item(played->id(), options));
        return;
    }
    // A season page moves on only when the played episode is from another season and not in its
    // list; otherwise it stays and reloads below.
    if (m_c.router && pageType == u"season" && playedEpisode && !playedSeason.isEmpty() && playedSeason != item.id()
        && !listed) {
        Destinations::ItemOptions options;
        options.serverId = played->serverId();
        m_c.router->replace(Destinations::item(playedSeason, options));
        return;
    }
    (void)page;
    if (vm)
        reloadPage(vm);
}

} // namespace tarvo
