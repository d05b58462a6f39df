/*
 * Turns view inputs, keys, timer ticks and model changes into slide moves for the home media bar.
 * The setters record each input in m_host, from which startAutoAdvance(), syncTrailerHost() and
 * syncHomeRoute() work out what may run. next(), previous(), the slides' timer and a finished
 * trailer move through goToPage() and pageChanged(), while bannerDue() and select() set the index
 * themselves. A new model or model state enters through onStateChanged(), which refreshes the
 * slides before anything reads them.
 */
#include "ui/screens/home/mediabar/media_bar_controller.h"

#include "data/text/error_description.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "l10n/app_localizations.h"
#include <async_support/clock.h>
#include "preference/preference_text_readers.h"
#include "preference/user_preferences.h"
#include "ui/screens/home/mediabar/media_bar_rotation.h"
#include "ui/screens/home/mediabar/media_bar_trailer.h"
#include "ui/navigation/destinations.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace tarvo {

Q_LOGGING_CATEGORY(lcMediaBarUi, "tarvotv.mediabar.ui")

namespace {

using P = PreferenceDeclarations;

// m_keys and m_prefetch are built in the initialiser list, before the constructor body fills in a
// missing m_c.clock, so they need this fallback of their own.
std::shared_ptr<Clock> clockOr(const std::shared_ptr<Clock> &clock) { return clock ? clock : Clock::system(); }

} // namespace

MediaBarController::MediaBarController(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators)), m_slides(new MediaBarSlides(this)),
      m_look(new MediaBarLook(m_c.preferences, m_c.phone, this)), m_textFit(new MediaBarTextFit(this)),
      m_keys(clockOr(m_c.clock)),
      m_backdrop(m_c.background), m_prefetch(clockOr(m_c.clock), m_c.warmImage, m_c.phone)
{
    if (!m_c.preferences)
        throw std::invalid_argument("MediaBarController needs the preferences");
    if (!m_c.clock)
        m_c.clock = Clock::system();
    // Created here and not in the initialiser list because it needs the clock filled in above and
    // preferences known to be present.
    m_rotation = new MediaBarRotation(m_c.clock, m_c.preferences, this);
    connect(m_rotation, &MediaBarRotation::due, this, &MediaBarController::rotationDue);
    connect(m_rotation, &MediaBarRotation::bannerDue, this, &MediaBarController::bannerDue);
    connect(m_rotation, &MediaBarRotation::bannerRunningChanged, this, [this] { publish(); });
    // A new bar mode can change whether the style allows a preview, so the trailer's host is
    // synced along with the published properties.
    m_watch = m_c.preferences->watch(this, [this] {
        publish();
        syncTrailerHost();
    }, P::mediaBarMode(), P::mediaBarOverlayColor, P::mediaBarOverlayOpacity, P::mediaBarIntervalMs, P::navbarPosition,
       P::cardFocusExpansion);
    m_trailer = std::move(m_c.trailer);
    attachTrailer();
    m_notifier.start();
}

MediaBarController::~MediaBarController() = default;

// Call this after the state has changed. The setters that use it emit no signal themselves and
// leave the telling to the notifier, the slides and the look.
void MediaBarController::publish()
{
    m_notifier.publish();
    m_slides->publish();
    m_look->publish();
}

// ---- the trailer preview ---------------------------------------------------------------------

void MediaBarController::attachTrailer()
{
    if (!m_trailer)
        return;
    connect(m_trailer.get(), &MediaBarTrailer::revealOpacityChanged, this, [this] { publish(); });
    connect(m_trailer.get(), &MediaBarTrailer::videoOutputChanged, this, [this] { publish(); });
    connect(m_trailer.get(), &MediaBarTrailer::playingChanged, this, [this] { publish(); });
    connect(m_trailer.get(), &MediaBarTrailer::busyChanged, this, [this] { publish(); });
    // The trailer holds and releases the rotation through these two signals. startAutoAdvance()
    // also checks trailerPlaying(), so a restart for another reason during playback still counts
    // as held for the slides' timer.
    connect(m_trailer.get(), &MediaBarTrailer::rotationHeld, this, [this] { stopAutoAdvance(); });
    connect(m_trailer.get(), &MediaBarTrailer::rotationReleased, this, [this] { startAutoAdvance(); });
    connect(m_trailer.get(), &MediaBarTrailer::completed, this, &MediaBarController::trailerCompleted);
    syncTrailerHost();
}

bool MediaBarController::stylePlaysTrailer(Style style, bool phone)
{
    switch (style) {
    case Classic:
    case Gallery:
        return true;
    case Tovrin:
    case Quastel:
        return !phone;
    case Banner:
    case Bookshelf:
    case Off:
        return false;
    }
    return false;
}

// Has to run after a change to the style or to any host field read here. Hovering is not among
// them: it holds the rotation but leaves the preview's host active.
void MediaBarController::syncTrailerHost()
{
    if (!m_trailer)
        return;
    m_trailer->setStyleAllowsPreview(stylePlaysTrailer(style(), m_c.phone));
    const MediaBarHost &h = m_host;
    m_trailer->setHostActive(h.shown && !h.paused && h.applicationActive && h.homeRouteActive() && !h.playerRouteOpen);
}

void MediaBarController::scheduleTrailer()
{
    const int index = currentIndex();
    if (!m_trailer || !ready() || index < 0 || index >= count())
        return;
    const std::vector<MediaBarSlideItem> &slides = m_slides->items();
    // The index was checked against count(), but the lookup is in items(), so it must fit that
    // list as well.
    if (std::size_t(index) >= slides.size())
        return;
    const MediaBarSlideItem &slide = slides[std::size_t(index)];
    m_trailer->schedule(MediaBarTrailer::Slide{slide.id, slide.serverId, slide.remoteTrailers});
}

// After a page change the new slide is asked for once the frame is drawn.
void MediaBarController::scheduleTrailerAfterFrame()
{
    if (!m_trailer)
        return;
    // The queued call reads the index when it runs, so two page changes in one pass of the event
    // loop both ask for the later slide. With this object as context, a call still pending when it
    // is destroyed is dropped.
    QMetaObject::invokeMethod(this, [this] { scheduleTrailer(); }, Qt::QueuedConnection);
}

void MediaBarController::trailerCompleted()
{
    const int n = count();
    // A single slide stays where it is. With three slides, a trailer ending on index 2 moves to (2
    // + 1) % 3 = 0.
    if (m_host.homeRouteActive() && !m_host.paused && !m_host.hovered && n > 1)
        goToPage((currentIndex() + 1) % n);
}

void MediaBarController::setPlayerRouteOpen(bool open)
{
    if (open == m_host.playerRouteOpen)
        return;
    m_host.playerRouteOpen = open;
    // Only opening releases the player. Closing the route takes nothing back by itself;
    // syncTrailerHost() makes the host active again if the other conditions allow it.
    if (open && m_trailer)
        m_trailer->releasePlayer();
    syncTrailerHost();
    emit playerRouteOpenChanged();
}

QObject *MediaBarController::trailerOutput() const { return m_trailer ? m_trailer->videoOutput() : nullptr; }
double MediaBarController::trailerOpacity() const { return m_trailer ? m_trailer->revealOpacity() : 0; }
bool MediaBarController::trailerPlaying() const { return m_trailer && m_trailer->playing(); }

void MediaBarController::setViewModel(std::shared_ptr<MediaBarViewModel> viewModel)
{
    if (viewModel.get() == m_slides->viewModel())
        return;
    // The old model is disconnected before the new one is set, so a late signal from it cannot
    // trigger a refresh against its successor.
    if (MediaBarViewModel *old = m_slides->viewModel())
        old->disconnect(this);
    if (viewModel) {
        connect(viewModel.get(), &MediaBarViewModel::stateChanged, this, &MediaBarController::onStateChanged);
        connect(viewModel.get(), &MediaBarViewModel::cachesChanged, this, [this] { publish(); });
    }
    m_slides->setViewModel(std::move(viewModel));
    // Connecting does not replay a state the model already has, so it is read once by hand. This
    // also covers the change to no model, which leaves the bar disabled.
    onStateChanged();
}

void MediaBarController::setScreen(double screenWidth, double barHeight, double devicePixelRatio)
{
    m_prefetch.setScreen(screenWidth, barHeight, devicePixelRatio);
}

bool MediaBarController::ready() const { return state() == Ready; }

MediaBarController::State MediaBarController::state() const
{
    const MediaBarViewModel *viewModel = m_slides->viewModel();
    if (!viewModel)
        return Disabled;
    const MediaBarState &s = viewModel->state();
    if (std::holds_alternative<MediaBarLoading>(s))
        return Loading;
    if (std::holds_alternative<MediaBarError>(s))
        return Error;
    if (std::holds_alternative<MediaBarDisabled>(s))
        return Disabled;
    // An empty list is reported apart from Ready, so ready() also promises that the model has at
    // least one item.
    return std::get<MediaBarReady>(s).items.empty() ? Empty : Ready;
}

// Read from the preference on each call and not cached, so two calls can differ if the mode
// changes between them. A normalized mode that matches none of the names gives Classic.
MediaBarController::Style MediaBarController::style() const
{
    const QString mode = PreferenceTextReaders::normalizeMediaBarMode(m_c.preferences->get(P::mediaBarMode()));
    if (mode == QLatin1String("tovrin"))
        return Tovrin;
    if (mode == QLatin1String("gallery"))
        return Gallery;
    if (mode == QLatin1String("quastel"))
        return Quastel;
    if (mode == QLatin1String("banner"))
        return Banner;
    if (mode == QLatin1String("bookshelf"))
        return Bookshelf;
    if (mode == QLatin1String("off"))
        return Off;
    return Classic;
}

QString MediaBarController::errorTitle() const { return currentAppLocalizations().mediaBarError(); }

QString MediaBarController::errorText() const
{
    const MediaBarViewModel *viewModel = m_slides->viewModel();
    if (!viewModel)
        return {};
    const auto *error = std::get_if<MediaBarError>(&viewModel->state());
    return error ? describeError(error->error, currentAppLocalizations()) : QString();
}

QString MediaBarController::retryLabel() const { return currentAppLocalizations().retry(); }

bool MediaBarController::rotating() const { return m_rotation->running(); }

bool MediaBarController::animationsRunning() const
{
    // Pausing and hovering are not tested: they hold the rotation, while animations may go on.
    return m_host.shown && m_host.applicationActive && m_host.homeRouteActive() && ready();
}

// ---- inputs ----------------------------------------------------------------------------------

void MediaBarController::setShown(bool shown)
{
    if (shown == m_host.shown)
        return;
    // Visibility affects the preview and the animations. It is not one of the conditions that hold
    // the rotation, so no timer is touched here.
    m_host.shown = shown;
    syncTrailerHost();
    if (shown)
        scheduleTrailer();
    publish();
}

void MediaBarController::setPaused(bool paused)
{
    if (paused == m_host.paused)
        return;
    // Stored first because startAutoAdvance() reads it. Unpausing away from home still calls that
    // method, but the route then keeps the rotation held.
    m_host.paused = paused;
    if (paused)
        stopAutoAdvance();
    else
        startAutoAdvance();
    syncTrailerHost();
    if (!paused && m_host.homeRouteActive())
        scheduleTrailer();
    publish();
}

void MediaBarController::setHovered(bool hovered)
{
    if (hovered == m_host.hovered)
        return;
    m_host.hovered = hovered;
    if (style() != Banner) { // the banner keeps rotating under the pointer
        if (hovered)
            stopAutoAdvance();
        else
            startAutoAdvance();
    }
    publish();
}

void MediaBarController::setRouteCurrent(bool current)
{
    if (current == m_host.routeCurrent)
        return;
    m_host.routeCurrent = current;
    syncHomeRoute();
    publish();
}

void MediaBarController::setRouterPath(const QString &path)
{
    if (path == m_host.routerPath)
        return;
    m_host.routerPath = path;
    syncHomeRoute();
    publish();
}

void MediaBarController::setApplicationActive(bool active)
{
    if (active == m_host.applicationActive)
        return;
    m_host.applicationActive = active;
    // Coming back restarts the rotation, not the trailer.
    if (active)
        startAutoAdvance();
    else
        stopAutoAdvance();
    syncTrailerHost();
    publish();
}

void MediaBarController::syncHomeRoute()
{
    const bool active = m_host.homeRouteActive();
    // The current route and the path together give one state, and homeActive is the value last
    // acted on. Moving from "/home" to "/home/x" changes the path but not that state, so nothing
    // restarts.
    if (active == m_host.homeActive)
        return;
    m_host.homeActive = active;
    syncTrailerHost();
    if (active) {
        startAutoAdvance();
        syncTovrinBackdrop();
        if (m_trailer && !m_trailer->activeItem().isEmpty())
            m_trailer->cancel();
        scheduleTrailer();
    } else {
        stopAutoAdvance();
        m_backdrop.forget(); // coming back sets it again
    }
}

void MediaBarController::onStateChanged()
{
    // The index is kept across lists; a shorter list clamps it.
    m_slides->refresh();
    const std::vector<MediaBarSlideItem> &slides = m_slides->items();
    m_prefetch.listChanged(state() == Loading, ready(), slides, currentIndex(), style() == Bookshelf, style() == Gallery);
    if (ready() && m_trailer) {
        QStringList ids;
        for (const MediaBarSlideItem &slide : slides)
            ids.append(slide.id);
        m_trailer->pruneFailures(ids);
    }
    // A list that becomes ready while home is not active neither starts nor stops the rotation
    // here; syncHomeRoute() starts it on return.
    if (ready() && m_host.homeRouteActive()) {
        startAutoAdvance();
        requestDetails();
        syncTovrinBackdrop();
        // A state change while a preview has an active item leaves that preview alone.
        if (m_trailer && m_trailer->activeItem().isEmpty())
            scheduleTrailer();
    } else if (!ready()) {
        stopAutoAdvance();
    }
    publish();
}

// ---- rotation --------------------------------------------------------------------------------

void MediaBarController::stopAutoAdvance()
{
    if (m_rotation->stop())
        publish();
}

void MediaBarController::startAutoAdvance()
{
    // The banner gets the shorter list of holds, the other styles also stop for the pointer and a
    // playing trailer. With only hovered set, the second argument is false and the third is true.
    const bool held = m_host.paused || !m_host.applicationActive || !m_host.homeRouteActive() || !ready();
    m_rotation->restart(style() == Banner, held, held || m_host.hovered || trailerPlaying());
    publish();
}

// The slides' timer is armed again already.
void MediaBarController::rotationDue()
{
    const int n = count();
    const MediaBarHost &h = m_host;
    const bool held = h.hovered || h.paused || !h.homeRouteActive() || !h.applicationActive;
    if (!held && n > 0) {
        // With five slides the shelf halts at index 4, where the other styles go on to (4 + 1) % 5
        // = 0.
        if (style() == Bookshelf && currentIndex() >= n - 1) {
            m_rotation->halt(); // the shelf does not wrap
            publish();
            return;
        }
        goToPage((currentIndex() + 1) % n); // a change starts the interval again, as read now
    }
    // Switched off while rotating: the step above was the last one. A tick
    // that moved nothing (one slide, or held) ends the timer too.
    if (!m_c.preferences->get(P::mediaBarAutoAdvance))
        stopAutoAdvance();
}

// The banner's tick moves on without restarting its timer.
void MediaBarController::bannerDue()
{
    const int n = count();
    // The mode may have changed since the timer was started, so the style is checked at each tick.
    // The count check also keeps the modulo below from dividing by zero.
    if (style() != Banner || n < 2)
        return;
    m_slides->setIndex((currentIndex() + 1) % n);
    m_prefetch.around(m_slides->items(), currentIndex(), style() == Bookshelf);
    requestDetails();
    publish();
}

void MediaBarController::goToPage(int index)
{
    // An index out of range is ignored, not clamped. Asking for the current slide does nothing
    // either, so it does not restart the interval.
    if (index == currentIndex() || index < 0 || index >= count())
        return;
    pageChanged(index);
}

void MediaBarController::pageChanged(int index)
{
    // The index must change first: the backdrop, the artwork and the details below all work from
    // currentIndex().
    m_slides->setIndex(index);
    if (m_trailer)
        m_trailer->cancel(false);
    scheduleTrailerAfterFrame();
    syncTovrinBackdrop();
    startAutoAdvance(); // every change restarts the full interval
    m_prefetch.around(m_slides->items(), currentIndex(), style() == Bookshelf);
    if (style() == Gallery)
        m_prefetch.galleryWindow(m_slides->items(), currentIndex());
    requestDetails();
    publish();
}

void MediaBarController::next()
{
    const int n = count();
    if (n == 0)
        return;
    // On the shelf's last slide this does nothing, while the other styles wrap to the first. The
    // early return for an empty list protects the modulo.
    if (style() == Bookshelf) {
        if (currentIndex() < n - 1)
            goToPage(currentIndex() + 1);
        return;
    }
    goToPage((currentIndex() + 1) % n);
}

void MediaBarController::previous()
{
    // Does not wrap in any style. handleKey() relies on index 0 staying unchanged to know that the
    // key should leave the bar.
    if (currentIndex() > 0)
        goToPage(currentIndex() - 1);
}

// Follows its own path instead of pageChanged(): the trailer is scheduled at once, not from the
// event loop, and artwork is loaded ahead only for the gallery.
void MediaBarController::select(int index)
{
    if (index < 0 || index >= count() || index == currentIndex())
        return;
    m_slides->setIndex(index);
    if (m_trailer) {
        m_trailer->cancel(false);
        scheduleTrailer();
    }
    startAutoAdvance();
    if (style() == Gallery)
        m_prefetch.galleryWindow(m_slides->items(), currentIndex());
    requestDetails();
    publish();
}

void MediaBarController::requestDetails()
{
    const Style s = style();
    m_slides->requestDetails(s == Bookshelf, s == Gallery && !m_c.phone);
}

// ---- keys and opening ------------------------------------------------------------------------

void MediaBarController::focusChanged(bool focused)
{
    if (!focused)
        return;
    m_keys.focusGained();
    // Uses show() and not follow(), so the picture is handed over again each time focus is gained,
    // even if it is the same one.
    if (style() == Quastel && ready() && currentIndex() < count())
        m_backdrop.show(slides()->rows().at(currentIndex()).backdropUrl);
}

// ---- the screen background -------------------------------------------------------------------

void MediaBarController::ambientArtwork(const QString &url)
{
    // A picture that arrives after the style has changed is dropped.
    if (style() == Quastel)
        m_backdrop.show(url);
}

void MediaBarController::syncTovrinBackdrop()
{
    if (!m_host.homeRouteActive())
        return;
    // Forgetting the url lets follow() consider the same slide again once the style is back to
    // Tovrin.
    if (style() != Tovrin) {
        m_backdrop.forget();
        return;
    }
    if (!ready() || currentIndex() >= count())
        return;
    m_backdrop.follow(slides()->rows().at(currentIndex()).backdropUrl);
}

bool MediaBarController::handleKey(int key, bool pressed, bool autoRepeat)
{
    const Style s = style();
    // A snapshot of the bar for this one key, so MediaBarKeys can choose an action without calling
    // back into the controller.
    const MediaBarKeys::Bar bar{.ready = ready(), .failed = state() == Error, .banner = s == Banner,
                                .launches = s == Bookshelf || s == Gallery, .rightToLeft = m_host.rightToLeft};
    const auto step = [this](bool forward, bool leavesLeft) {
        const int before = currentIndex();
        if (forward)
            next();
        else
            previous();
        // An unchanged index means there was no slide to go back to. From index 2 the step lands
        // on 1 and nothing is emitted; from index 0 it stays and the focus leaves to the left.
        if (leavesLeft && currentIndex() == before)
            emit navigateLeft();
    };
    // Only an ignored key returns false. A handled one returns true even if nothing moved, such as
    // next on the shelf's last slide.
    switch (m_keys.key(key, pressed, autoRepeat, bar)) {
    case MediaBarKeys::Action::ignored:
        return false;
    case MediaBarKeys::Action::handled:
        break;
    case MediaBarKeys::Action::leaveUp:
        emit navigateUp();
        break;
    case MediaBarKeys::Action::leaveDown:
        emit navigateDown();
        break;
    case MediaBarKeys::Action::leaveLeft:
        emit navigateLeft();
        break;
    case MediaBarKeys::Action::retry:
        retry();
        break;
    case MediaBarKeys::Action::next:
        step(true, false);
        break;
    case MediaBarKeys::Action::previous:
        step(false, false);
        break;
    case MediaBarKeys::Action::previousOrLeaveLeft:
        step(false, true);
        break;
    case MediaBarKeys::Action::open:
        open();
        break;
    case MediaBarKeys::Action::play:
        play();
        break;
    case MediaBarKeys::Action::launch:
        launch();
        break;
    }
    return true;
}

void MediaBarController::openCurrent(bool autoPlay)
{
    if (currentIndex() < 0 || currentIndex() >= count())
        return;
    // The preview is cancelled before openRequested() goes out, so it is already told to end when
    // listeners open the page.
    if (m_trailer)
        m_trailer->cancel(false);
    const MediaBarSlideRow &slide = slides()->rows().at(currentIndex());
    DestinationItemOptions options;
    // A slide without a server id leaves the option untouched instead of passing on an empty one.
    if (!slide.serverId.isEmpty())
        options.serverId = slide.serverId;
    options.autoPlay = autoPlay;
    emit openRequested(Destinations::item(slide.id, options));
}

void MediaBarController::open() { openCurrent(false); }
void MediaBarController::play() { openCurrent(true); }

void MediaBarController::launch()
{
    // Set and published before openCurrent() emits openRequested(), so the launch state is visible
    // by the time listeners react. The timer clears it 1400 ms later.
    m_launching = true;
    publish();
    openCurrent(true);
    m_launchEnd = m_c.clock->singleShot(std::chrono::milliseconds(kLaunchOverlayMs), [this] {
        m_launching = false;
        publish();
    });
}

void MediaBarController::retry()
{
    // Nothing is published here, because the model's stateChanged() leads to onStateChanged(),
    // which does that. Without a model there is nothing to load.
    if (MediaBarViewModel *viewModel = m_slides->viewModel())
        viewModel->load(true);
}

} // namespace tarvo
