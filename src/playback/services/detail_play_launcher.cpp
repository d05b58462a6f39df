#include "playback/services/detail_play_launcher.h"

#include "playback/services/server_playback_directory.h"

#include <async_support/clock.h>

#include "data/books/book_reader_service.h"
#include "data/catalogue/detail_page_rules.h"
#include "data/text/error_description.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "playback/services/playing_records.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"

#include <QLoggingCategory>

#include <algorithm>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcPlayLaunch, "tarvotv.playback")

namespace tarvo {

namespace {

QString launchItemType(const AggregatedItem &item) { return item.type().value_or(QString()); }

bool launchIsChannelType(const QString &type) { return type == u"TvChannel" || type == u"LiveTvChannel"; }

int launchIndexOfId(const QList<AggregatedItem> &items, const QString &id)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].id() == id)
            return i;
    }
    return -1;
}

QCoro::Task<void> launchReloadPage(QPointer<ItemDetailViewModel> vm)
{
    try {
        co_await vm->load();
    } catch (const std::exception &error) {
        qCWarning(lcPlayLaunch) << "the page's reload after playback failed:" << error.what();
    }
}

QCoro::Task<void> launchStopLogged(std::shared_ptr<PlaybackManager> manager, bool userInitiated)
{
    try {
        co_await manager->stop(userInitiated);
    } catch (const std::exception &error) {
        qCWarning(lcPlayLaunch) << "stopping playback failed:" << error.what();
    }
}

} // namespace

ManagerLaunchTarget::ManagerLaunchTarget(std::shared_ptr<PlaybackManager> manager) : m_manager(std::move(manager)) {}

void ManagerLaunchTarget::beginPlaybackPreparation() { m_manager->beginPlaybackPreparation(); }

void ManagerLaunchTarget::cancelPlaybackPreparation() { m_manager->cancelPlaybackPreparation(); }

bool ManagerLaunchTarget::isPreparing() const
{
    return m_manager->bringupState().phase == PlaybackBringupPhase::preparing;
}

bool ManagerLaunchTarget::isExternalPlaybackPending() const { return m_manager->externalStartDeferred(); }

void ManagerLaunchTarget::stop(bool userInitiated) { launchStopLogged(m_manager, userInitiated); }

namespace detail_start {

bool isAudioStart(const AggregatedItem &item)
{
    static const QStringList audioTypes{QStringLiteral("Audio"), QStringLiteral("MusicAlbum"), QStringLiteral("AudioBook"),
                                        QStringLiteral("MusicArtist"), QStringLiteral("AlbumArtist")};
    if (audioTypes.contains(launchItemType(item)))
        return true;
    return item.mediaType() == u"Audio";
}

StartPage playerPageFor(const AggregatedItem &item) { return isAudioStart(item) ? StartPage::audio : StartPage::video; }

StartPage playerPageFor(const AggregatedItem &item, const DetailPlayRequest &request)
{
    if (!request.startIndex || request.tracks.isEmpty())
        return playerPageFor(item);
    const bool audio = std::all_of(request.tracks.cbegin(), request.tracks.cend(),
                                   [](const AggregatedItem &track) { return isAudioTrack(track); });
    return audio ? StartPage::audio : StartPage::video;
}

} // namespace detail_start

QCoro::Task<void> runDetachedStart(QCoro::Task<void> start, std::function<bool()> pageShown,
                                   std::function<void(const QString &)> tell)
{
    try {
        co_await std::move(start);
    } catch (const PlayStartCancelled &) {
        qCDebug(lcPlayLaunch) << "the start was cancelled";
    } catch (...) {
        const QString sentence = describeError(std::current_exception(), currentAppLocalizations());
        qCWarning(lcPlayLaunch) << "playback start failed:" << sentence;
        if (tell && (!pageShown || pageShown()))
            tell(sentence);
    }
}

// One attempt to open the video player while playback is prepared: the
// current one of the launcher, or one that is no longer wanted.
struct PlayerLaunch::Launch {
    // Stale once the launch is not wanted any more: a newer launch began, its
    // player page closed before playback went, or it ended.
    FlowTicket wanted;
    QPointer<QObject> context;
    QPointer<QObject> playerPage;
    // The start answered with playback going.
    bool started = false;
    // The player page closed once playback was going, before the start
    // answered: the launch played, and the page it came from catches up.
    bool closedWhilePlaying = false;
    // What the start answered.
    bool answer = false;
};

// The current launch; the player page's close handler reaches it while the
// launcher lives.
struct PlayerLaunch::Slot {
    FlowGeneration launches;
    std::shared_ptr<Launch> current;

    void release(const std::shared_ptr<Launch> &launch)
    {
        if (current != launch)
            return;
        current.reset();
        launches.cancel();
    }
};

PlayerLaunch::PlayerLaunch(std::shared_ptr<PlayerPages> pages, std::shared_ptr<PlaybackLaunchTarget> target)
    : m_pages(std::move(pages)), m_target(std::move(target)), m_slot(std::make_shared<Slot>())
{
    if (!m_pages || !m_target)
        throw std::invalid_argument("PlayerLaunch needs the window's pages and the playback manager");
}

bool PlayerLaunch::hasLaunch() const { return m_slot->current != nullptr; }

bool PlayerLaunch::launchStarted() const { return m_slot->current && m_slot->current->started; }

bool PlayerLaunch::launchWanted() const { return m_slot->current && m_slot->current->wanted; }

QPointer<QObject> PlayerLaunch::launchPage() const
{
    return m_slot->current ? m_slot->current->playerPage : QPointer<QObject>();
}

DetailPlayLauncher::DetailPlayLauncher(Collaborators collaborators) : m_c(std::move(collaborators))
{
    if (!m_c.clock)
        m_c.clock = Clock::system();
    if (!m_c.manager || !m_c.playStart || !m_c.pages)
        throw std::invalid_argument("DetailPlayLauncher needs the playback manager, the play-start service and the "
                                    "window's pages");
    if (!m_c.launchTarget)
        m_c.launchTarget = std::make_shared<ManagerLaunchTarget>(m_c.manager);
    m_launch = std::make_unique<PlayerLaunch>(m_c.pages, m_c.launchTarget);
}

QCoro::Task<void> DetailPlayLauncher::play(QObject *page, AggregatedItem item, DetailPlayRequest request)
{
    // Kept while the start runs, when shared.
    const std::shared_ptr<DetailPlayLauncher> self = weak_from_this().lock();
    const QPointer<QObject> context(page);
    PlayerPages &pages = *m_c.pages;
    if (!pages.isShown(page))
        co_return;
    // Every start sets the cap, so a start without one clears an earlier
    // start's.
    std::optional<double> cap;
    if (request.maxBitrateMbps)
        cap = double(*request.maxBitrateMbps);
    m_c.manager->setBitrateCap(cap);
    const QString type = launchItemType(item);
    // The photo viewer, a channel and the reader open on top; the start
    // lasts until they closed.
    if (type == u"Photo") {
        co_await pages.closed(pages.open(StartPage::photo, item.id(), item.serverId()));
        co_return;
    }
    if (launchIsChannelType(type)) {
        co_await pages.closed(pages.open(StartPage::liveTvChannel, item.id()));
        co_return;
    }
    if (type == u"Book" && item.mediaType() != u"Audio") {
        const std::optional<QString> format = BookReaderService::detectExtension(item);
        if (format && !BookReaderService::isSupportedExtension(format)) {
            if (pages.isShown(context.data()))
                pages.tell(currentAppLocalizations().unsupportedBookFormat(*format));
            co_return;
        }
        co_await pages.closed(pages.open(StartPage::book, item.id(), item.serverId()));
        if (pages.isShown(context.data()) && request.viewModel)
            launchReloadPage(request.viewModel);
        co_return;
    }
    StartPage player = detail_start::playerPageFor(item, request);
    if (request.mode == DetailPlayMode::Shuffle && !request.startIndex && !detail_start::shufflesInThePlayer(item)) {
        // The queue is made while the page stays; its kind picks the player.
        DetailStartInputs inputs;
        inputs.client = m_c.clients ? m_c.clients->clientFor(item.serverId()) : nullptr;
        inputs.preferences = m_c.preferences;
        inputs.clock = m_c.clock;
        const std::shared_ptr<PlayerPages> shown = m_c.pages;
        inputs.stillWanted = [shown, context] { return shown->isShown(context.data()); };
        if (!inputs.client)
            throw std::runtime_error("no server client for the item");
        QList<AggregatedItem> queue;
        try {
            queue = co_await detail_start::shuffleQueue(item, request, inputs);
        } catch (const PlayStartCancelled &) {
            co_return;
        }
        if (!pages.isShown(context.data()))
            co_return;
        if (queue.isEmpty()) {
            pages.tell(currentAppLocalizations().noItemsFound());
            co_return;
        }
        player = detail_start::isAudioQueue(queue) ? StartPage::audio : StartPage::video;
        request.prepared = std::move(queue);
    }
    // The video player's start runs as the current launch.
    PlayerLaunch::Start start = [this, context, item, request, player](FlowTicket wanted) {
        const bool launched = player == StartPage::video;
        return prepare(context, item, request, std::move(wanted), launched,
                       launched ? m_launch->launchPage() : QPointer<QObject>());
    };
    const bool played = co_await m_launch->launch(page, player, std::move(start));
    if (played && pages.isShown(context.data()))
        catchUp(item, request);
}

QCoro::Task<void> DetailPlayLauncher::playQueue(QObject *page, PlayRequest request)
{
    // Kept while the start runs, when shared.
    const std::shared_ptr<DetailPlayLauncher> self = weak_from_this().lock();
    if (request.queue.isEmpty())
        co_return;
    const StartPage player = detail_start::isAudioQueue(request.queue) ? StartPage::audio : StartPage::video;
    PlayerLaunch::Start start = [this, request](FlowTicket wanted) { return startQueue(request, std::move(wanted)); };
    co_await m_launch->launch(page, player, std::move(start));
}

QCoro::Task<bool> DetailPlayLauncher::startQueue(PlayRequest request, FlowTicket wanted)
{
    const std::shared_ptr<PlaybackManager> manager = m_c.manager;
    const std::function<bool()> stillWanted = [wanted] { return wanted.valid(); };
    try {
        co_await m_c.playStart->play(std::move(request), stillWanted);
    } catch (const PlayStartCancelled &) {
        // One no longer wanted ends its launch; one still wanted did not start.
        if (!wanted)
            throw;
        co_return false;
    }
    co_return manager->currentItem() && manager->bringupState().phase != PlaybackBringupPhase::failed;
}

namespace {

// The start-up failure hook's answer: the viewer decides on a failed direct
// start of a Dolby Vision stream while the page is shown; every other
// failure is retried as a transcode.
QCoro::Task<PlaybackStartupRecoveryDecision> launchStartupDecision(PlaybackStartupFailureContext failure,
                                                                  bool pageShown,
                                                                  std::shared_ptr<const UserPreferences> preferences,
                                                                  std::shared_ptr<TranscodeRetryQuestion> question)
{
    const auto behavior = preferences ? preferences->get(PreferenceDeclarations::dolbyVisionProfile7DirectPlayBehavior)
                                      : pref::DolbyVisionProfile7DirectPlayBehavior::auto_;
    const bool prompt = detail_start::shouldPromptDolbyVisionStartupFailure(
        failure, static_cast<DolbyVisionProfile7DirectPlayBehavior>(int(behavior)));
    if (!prompt || !question || !pageShown)
        co_return PlaybackStartupRecoveryDecision::retryWithTranscode;
    qCInfo(lcPlayLaunch) << "asking whether the Dolby Vision start is retried as a transcode";
    const bool retry = co_await question->askTranscodeRetry();
    co_return retry ? PlaybackStartupRecoveryDecision::retryWithTranscode
                    : PlaybackStartupRecoveryDecision::abortPlayback;
}

} // namespace

// Watches one start once its queue went to the manager: a start the viewer
// gives up later (a film after its pre-rolls) closes the player here. It
// ends when the start item is up, the playback ended, or the start failed.
struct StartWatch {
    QPointer<PlaybackManager> manager;
    std::shared_ptr<PlayerPages> pages;
    // The player page of the launch (none for the audio player).
    QPointer<QObject> playerPage;
    bool hasLaunch = false;
    // The queue was handed over.
    bool handedOver = false;
    QPointer<QObject> watcher;

    void release()
    {
        if (watcher)
            watcher->deleteLater();
        watcher = nullptr;
    }

    void closePlayerLater()
    {
        if (!manager)
            return;
        const std::shared_ptr<PlayerPages> p = pages;
        const QPointer<QObject> player = playerPage;
        const bool launched = hasLaunch;
        QMetaObject::invokeMethod(manager.data(), [p, player, launched] {
            QObject *top = p->top();
            if (!top || !p->isVideoPlayer(top) || (launched && (!player || !p->isShown(player.data()))))
                return;
            p->closeTop();
        }, Qt::QueuedConnection);
    }
};

QCoro::Task<bool> DetailPlayLauncher::prepare(QPointer<QObject> page, AggregatedItem item, DetailPlayRequest request,
                                              FlowTicket wanted, bool launched, QPointer<QObject> playerPage)
{
    const std::shared_ptr<PlaybackManager> manager = m_c.manager;
    const std::shared_ptr<PlayStartService> playStart = m_c.playStart;
    const std::shared_ptr<const UserPreferences> preferences = m_c.preferences;
    const std::shared_ptr<TranscodeRetryQuestion> question = m_c.retryQuestion;
    const std::shared_ptr<PlayerPages> pages = m_c.pages;
    const auto guard = std::make_shared<StartWatch>();
    guard->manager = manager.get();
    guard->pages = pages;
    guard->hasLaunch = launched;
    guard->playerPage = playerPage;
    guard->watcher = new QObject(manager.get());
    // This start's own answer to a failed direct start.
    const std::function<QCoro::Task<PlaybackStartupRecoveryDecision>(PlaybackStartupFailureContext)> startupFailure =
        [page, pages, preferences, question](PlaybackStartupFailureContext failure) {
        return launchStartupDecision(std::move(failure), pages->isShown(page.data()), preferences, question);
    };
    const auto release = [guard] { guard->release(); };
    QObject::connect(manager.get(), &PlaybackManager::bringupStateChanged, guard->watcher.data(),
                     [manager = manager.get(), guard](const PlaybackBringupState &state) {
                         if (state.phase == PlaybackBringupPhase::failed && state.cancelled && guard->handedOver) {
                             guard->closePlayerLater();
                             guard->release();
                             return;
                         }
                         const std::optional<QueueEntry> current = manager->currentItem();
                         const bool up = state.phase == PlaybackBringupPhase::ready && current && !current->isPreroll();
                         if (up || state.phase == PlaybackBringupPhase::idle)
                             guard->release();
                     });
    QObject::connect(manager.get(), &PlaybackManager::sessionEnded, guard->watcher.data(), release);

    DetailStartInputs inputs;
    inputs.client = m_c.clients ? m_c.clients->clientFor(item.serverId()) : nullptr;
    inputs.preferences = preferences;
    inputs.clock = m_c.clock;
    const std::function<bool()> stillWanted = [wanted] { return wanted.valid(); };
    inputs.stillWanted = stillWanted;
    inputs.nothingToPlay = [page, pages](const QString &text) {
        if (pages->isShown(page.data()))
            pages->tell(text);
    };
    if (!inputs.client) {
        release();
        throw std::runtime_error("no server client for the item");
    }
    try {
        PlayRequest plan = co_await PlayStartService::detailQueue(item, request, inputs);
        co_await playStart->play(std::move(plan), stillWanted, startupFailure);
    } catch (const PlayStartCancelled &) {
        release();
        // One no longer wanted ends its launch; one still wanted (nothing to
        // play, the retry declined) did not start.
        if (!wanted)
            throw;
        co_return false;
    } catch (...) {
        release();
        throw;
    }
    // The start item is up unless pre-rolls play first; then the watch ends
    // once it is.
    guard->handedOver = true;
    const std::optional<QueueEntry> current = manager->currentItem();
    if (!current || !current->isPreroll())
        release();
    co_return true;
}

void DetailPlayLauncher::catchUp(const AggregatedItem &item, const DetailPlayRequest &request)
{
    PlayerPages &pages = *m_c.pages;
    ItemDetailViewModel *vm = request.viewModel.data();
    const std::optional<QueueEntry> current = m_c.manager->currentItem();
    if (vm && current && current->id() == item.id()) {
        if (const std::optional<int> audio = m_c.manager->audioStreamIndex())
            vm->streamChoices().setSelectedAudioIndex(*audio);
        if (const std::optional<int> subtitle = m_c.manager->subtitleStreamIndex())
            vm->streamChoices().setSelectedSubtitleIndex(*subtitle);
    }
    const std::optional<QueueEntry> played = m_c.manager->lastStartedItem();
    const QString pageType = launchItemType(item).toLower();
    const bool playedEpisode = played && played->type().toLower() == u"episode";
    const QList<AggregatedItem> episodes = vm ? vm->series().episodes() : request.episodes;
    const bool listed = played && launchIndexOfId(episodes, played->id()) >= 0;
    const QString playedSeason = played ? played->text("SeasonId") : QString();
    if (pageType == u"episode" && playedEpisode && played->id() != item.id()) {
        const QString pageSeason = (vm ? vm->series().effectiveSeasonId() : request.effectiveSeasonId).value_or(QString());
        const bool special = playing::recordOf(*played).parentIndexNumber() == 0;
        ItemPageTarget target{played->id(), played->serverId(), {}};
        if (!listed && playedSeason != pageSeason && !special && !playedSeason.isEmpty()) {
            pages.replaceWithItem({playedSeason, played->serverId(), {}});
            pages.openItemLater(target);
            return;
        }
        if (!pageSeason.isEmpty() && pageSeason != playedSeason)
            target.seasonContext = pageSeason;
        pages.replaceWithItem(target);
        return;
    }
    if (pageType == u"season" && playedEpisode && !playedSeason.isEmpty() && playedSeason != item.id() && !listed) {
        pages.replaceWithItem({playedSeason, played->serverId(), {}});
        return;
    }
    if (vm)
        launchReloadPage(vm);
}

// ---- the launch of a player page ----

std::shared_ptr<PlayerLaunch::Launch> PlayerLaunch::begin(QObject *context)
{
    PlayerPages &pages = *m_pages;
    PlaybackLaunchTarget &target = *m_target;
    if (m_slot->current) {
        // Another launch's player is showing: this press is ignored.
        if (pages.showsVideoPlayer())
            return nullptr;
        m_slot->current.reset();
    }
    auto launch = std::make_shared<Launch>();
    launch->wanted = m_slot->launches.start();
    launch->context = context;
    m_slot->current = launch;
    try {
        target.beginPlaybackPreparation();
        launch->playerPage = pages.open(StartPage::video);
    } catch (...) {
        m_slot->release(launch);
        target.cancelPlaybackPreparation();
        throw;
    }
    // The launch lives on in the slot and in this run; the page only needs
    // to reach it while both exist.
    const std::weak_ptr<Launch> weak = launch;
    const std::weak_ptr<Slot> weakSlot = m_slot;
    const std::shared_ptr<PlaybackLaunchTarget> launchTarget = m_target;
    pages.whenClosed(launch->playerPage.data(), [weak, weakSlot, launchTarget] {
        const std::shared_ptr<Launch> l = weak.lock();
        const std::shared_ptr<Slot> slot = weakSlot.lock();
        if (!l || !slot)
            return;
        if (l->started) {
            // Playback went; the run ends once it sees the page gone.
            if (slot->current == l)
                slot->launches.cancel();
            return;
        }
        // Playback already going (the bring-up over) when the user left the
        // player: it ran, even though the start has not answered yet.
        if (!launchTarget->isPreparing())
            l->closedWhilePlaying = true;
        launchTarget->cancelPlaybackPreparation();
        slot->release(l);
    });
    return launch;
}

void PlayerLaunch::finish(const std::shared_ptr<Launch> &launch) { m_slot->release(launch); }

void PlayerLaunch::closePlayerPage(const Launch &launch)
{
    PlayerPages &pages = *m_pages;
    if (!pages.isShown(launch.context.data()) || !launch.playerPage || !pages.isShown(launch.playerPage.data())
        || pages.top() == launch.context.data())
        return;
    pages.closeTop();
}

bool PlayerLaunch::closedWhilePlaying(const Launch &launch) const
{
    // The start got playback going and the user closed the player before it
    // answered: nothing to stop or close, the launch counts as played.
    return launch.closedWhilePlaying && !m_target->isPreparing();
}

QCoro::Task<bool> PlayerLaunch::awaitPlayerClosed(std::shared_ptr<Launch> launch)
{
    PlayerPages &pages = *m_pages;
    if (m_target->isExternalPlaybackPending()) {
        closePlayerPage(*launch);
        co_await pages.closed(launch->playerPage);
        if (!pages.isShown(launch->context.data())) {
            finish(launch);
            co_return false;
        }
        const QPointer<QObject> external = pages.open(StartPage::external);
        co_await pages.closed(external);
    } else {
        co_await pages.closed(launch->playerPage);
    }
    finish(launch);
    co_return true;
}

QCoro::Task<bool> PlayerLaunch::launchVideo(std::shared_ptr<Launch> launch, Start start)
{
    PlaybackLaunchTarget &target = *m_target;
    try {
        co_await m_pages->frameEnd();
        if (!launch->wanted) {
            finish(launch);
            co_return false;
        }
        const bool answer = co_await start(launch->wanted);
        launch->answer = answer;
        const bool stillPreparing = answer && target.isPreparing();
        if (stillPreparing)
            qCWarning(lcPlayLaunch) << "Bringup: start reported success without starting playback, closing the player";
        if (answer && !stillPreparing && launch->wanted) {
            launch->started = true;
        } else {
            if (answer && closedWhilePlaying(*launch)) {
                finish(launch);
                co_return true;
            }
            // A start that got playback going for a player page that has
            // gone meanwhile must not leave it playing unseen.
            if (answer)
                target.stop(true);
            closePlayerPage(*launch);
            target.cancelPlaybackPreparation();
            finish(launch);
            co_return false;
        }
        const bool ran = co_await awaitPlayerClosed(launch);
        co_return ran;
    } catch (const PlayStartCancelled &) {
        // The start is over. Played when the viewer closed the player once it
        // was going; a launch still wanted (nothing to play, the retry
        // declined) closes its player; one no longer wanted only ends.
        const bool played = closedWhilePlaying(*launch);
        if (!played && launch->wanted)
            closePlayerPage(*launch);
        target.cancelPlaybackPreparation();
        finish(launch);
        co_return played;
    } catch (...) {
        closePlayerPage(*launch);
        target.cancelPlaybackPreparation();
        finish(launch);
        throw;
    }
}

QCoro::Task<bool> PlayerLaunch::launchAfterStart(QPointer<QObject> context, StartPage player, Start start)
{
    // Always wanted: no page waits for it.
    const bool started = co_await start(FlowGeneration::ownerOnly(nullptr));
    if (!started || !m_pages->isShown(context.data()))
        co_return false;
    const QPointer<QObject> page = m_pages->open(player);
    co_await m_pages->closed(page);
    co_return true;
}

QCoro::Task<bool> PlayerLaunch::launch(QObject *context, StartPage player, Start start)
{
    if (!m_pages->isShown(context))
        co_return false;
    if (player != StartPage::video) {
        const bool ran = co_await launchAfterStart(QPointer<QObject>(context), player, std::move(start));
        co_return ran;
    }
    const std::shared_ptr<Launch> launch = begin(context);
    if (!launch)
        co_return false;
    const bool ran = co_await launchVideo(launch, std::move(start));
    co_return ran;
}

} // namespace tarvo
