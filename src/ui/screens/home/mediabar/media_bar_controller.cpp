#include "ui/screens/home/mediabar/media_bar_controller.h"

#include "data/catalogue/overview_text.h"
#include "data/services/background_service.h"
#include "data/text/error_description.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "design/app_color_scheme.h"
#include "l10n/app_localizations.h"
#include <async_support/clock.h>
#include "preference/preference_text_readers.h"
#include "preference/user_preferences.h"
#include "ui/screens/home/mediabar/banner_rotation.h"
#include "ui/screens/home/mediabar/media_bar_trailer.h"
#include "ui/navigation/destinations.h"

#include <QFontMetricsF>
#include <QLoggingCategory>

#include <stdexcept>

namespace tarvo {

Q_LOGGING_CATEGORY(lcMediaBarUi, "tarvotv.mediabar.ui")

namespace {

using P = PreferenceDeclarations;

const std::vector<MediaBarSlideItem> &emptySlides()
{
    static const std::vector<MediaBarSlideItem> none;
    return none;
}

MediaBarSlideRow rowOf(const MediaBarSlideItem &slide, int index)
{
    MediaBarSlideRow row;
    row.id = slide.id;
    row.serverId = slide.serverId;
    row.name = slide.name;
    row.overview = cleanOverview(slide.overview);
    row.backdropUrl = slide.backdropUrl.value_or(QString());
    row.logoUrl = slide.logoUrl.value_or(QString());
    row.posterUrl = slide.posterUrl.value_or(QString());
    row.officialRating = slide.officialRating.value_or(QString());
    row.year = slide.productionYear ? QString::number(*slide.productionYear) : QString();
    row.runtime = slide.type == QLatin1String("Series") ? QString() : mediabar::formatRuntime(slide.runtime);
    row.genres = slide.genres.join(QStringLiteral(" \u2022 "));
    row.type = slide.type;
    row.number = QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
    row.glowColor = mediabar::glowColorForGenres(slide.genres);
    row.communityRating = slide.communityRating.value_or(-1);
    row.criticRating = slide.criticRating ? double(*slide.criticRating) : -1;
    return row;
}

QList<RecordListModel<MediaBarSlideRow>::Role> slideRoles()
{
    using M = RecordListModel<MediaBarSlideRow>;
    return {M::field("id", &MediaBarSlideRow::id),
            M::field("serverId", &MediaBarSlideRow::serverId),
            M::field("name", &MediaBarSlideRow::name),
            M::field("overview", &MediaBarSlideRow::overview),
            M::field("backdropUrl", &MediaBarSlideRow::backdropUrl),
            M::field("logoUrl", &MediaBarSlideRow::logoUrl),
            M::field("posterUrl", &MediaBarSlideRow::posterUrl),
            M::field("officialRating", &MediaBarSlideRow::officialRating),
            M::field("year", &MediaBarSlideRow::year),
            M::field("runtime", &MediaBarSlideRow::runtime),
            M::field("genres", &MediaBarSlideRow::genres),
            M::field("type", &MediaBarSlideRow::type),
            M::field("number", &MediaBarSlideRow::number),
            M::field("glowColor", &MediaBarSlideRow::glowColor),
            M::field("communityRating", &MediaBarSlideRow::communityRating),
            M::field("criticRating", &MediaBarSlideRow::criticRating)};
}

bool isSelectKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select; }

} // namespace

MediaBarController::MediaBarController(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators)), m_slides(new RecordListModel<MediaBarSlideRow>(slideRoles(), this)),
      m_prefetch(m_c.clock ? m_c.clock : Clock::system(), m_c.warmImage, m_c.phone)
{
    if (!m_c.preferences)
        throw std::invalid_argument("MediaBarController needs the preferences");
    if (!m_c.clock)
        m_c.clock = Clock::system();
    m_banner = new BannerRotation(m_c.clock, m_c.preferences, this);
    connect(m_banner, &BannerRotation::due, this, &MediaBarController::bannerDue);
    connect(m_banner, &BannerRotation::runningChanged, this, [this] { publish(); });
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

// ---- the trailer preview ---------------------------------------------------------------------

void MediaBarController::attachTrailer()
{
    if (!m_trailer)
        return;
    connect(m_trailer.get(), &MediaBarTrailer::revealOpacityChanged, this, [this] { publish(); });
    connect(m_trailer.get(), &MediaBarTrailer::videoOutputChanged, this, [this] { publish(); });
    connect(m_trailer.get(), &MediaBarTrailer::playingChanged, this, [this] { publish(); });
    connect(m_trailer.get(), &MediaBarTrailer::busyChanged, this, [this] { publish(); });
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

void MediaBarController::syncTrailerHost()
{
    if (!m_trailer)
        return;
    m_trailer->setStyleAllowsPreview(stylePlaysTrailer(style(), m_c.phone));
    m_trailer->setHostActive(m_shown && !m_paused && m_appActive && homeRouteActive() && !m_playerRoute);
}

void MediaBarController::scheduleTrailer()
{
    if (!m_trailer || !ready() || m_index < 0 || m_index >= count())
        return;
    const std::vector<MediaBarSlideItem> &slides = items();
    if (std::size_t(m_index) >= slides.size())
        return;
    const MediaBarSlideItem &slide = slides[std::size_t(m_index)];
    m_trailer->schedule(MediaBarTrailer::Slide{slide.id, slide.serverId, slide.remoteTrailers});
}

// After a page change the new slide is asked for once the frame is drawn.
void MediaBarController::scheduleTrailerAfterFrame()
{
    if (!m_trailer)
        return;
    QMetaObject::invokeMethod(this, [this] { scheduleTrailer(); }, Qt::QueuedConnection);
}

void MediaBarController::trailerCompleted()
{
    const int n = count();
    if (homeRouteActive() && !m_paused && !m_hovered && n > 1)
        goToPage((m_index + 1) % n);
}

void MediaBarController::setPlayerRouteOpen(bool open)
{
    if (open == m_playerRoute)
        return;
    m_playerRoute = open;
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
    if (viewModel == m_viewModel)
        return;
    if (m_viewModel)
        m_viewModel->disconnect(this);
    m_viewModel = std::move(viewModel);
    if (m_viewModel) {
        connect(m_viewModel.get(), &MediaBarViewModel::stateChanged, this, &MediaBarController::onStateChanged);
        connect(m_viewModel.get(), &MediaBarViewModel::cachesChanged, this, [this] { publish(); });
    }
    onStateChanged();
}

void MediaBarController::setScreen(double screenWidth, double barHeight, double devicePixelRatio)
{
    m_prefetch.setScreen(screenWidth, barHeight, devicePixelRatio);
}

const std::vector<MediaBarSlideItem> &MediaBarController::items() const
{
    return m_viewModel ? m_viewModel->slides() : emptySlides();
}

bool MediaBarController::ready() const { return state() == Ready; }

MediaBarController::State MediaBarController::state() const
{
    if (!m_viewModel)
        return Disabled;
    const MediaBarState &s = m_viewModel->state();
    if (std::holds_alternative<MediaBarLoading>(s))
        return Loading;
    if (std::holds_alternative<MediaBarError>(s))
        return Error;
    if (std::holds_alternative<MediaBarDisabled>(s))
        return Disabled;
    return std::get<MediaBarReady>(s).items.empty() ? Empty : Ready;
}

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

QVariantMap MediaBarController::current() const { return m_slides->get(m_index); }

QString MediaBarController::errorTitle() const { return currentAppLocalizations().mediaBarError(); }

QString MediaBarController::errorText() const
{
    if (!m_viewModel)
        return {};
    const auto *error = std::get_if<MediaBarError>(&m_viewModel->state());
    return error ? describeError(error->error, currentAppLocalizations()) : QString();
}

QString MediaBarController::retryLabel() const { return currentAppLocalizations().retry(); }

QColor MediaBarController::overlayColor() const
{
    return OverlayColorPalette::resolveColor(m_c.preferences->get(P::mediaBarOverlayColor));
}

double MediaBarController::overlayOpacity() const
{
    return std::clamp<qint64>(m_c.preferences->get(P::mediaBarOverlayOpacity), 0, 100) / 100.0;
}

int MediaBarController::intervalMs() const
{
    return int(mediabar::rotationIntervalMs(m_c.preferences->get(P::mediaBarIntervalMs)));
}

bool MediaBarController::leftSidebar() const
{
    return !m_c.phone && m_c.preferences->get(P::navbarPosition) == pref::NavbarPosition::left;
}

bool MediaBarController::rotating() const { return bool(m_tick) || m_banner->running(); }

bool MediaBarController::cardFocusExpansion() const { return m_c.preferences->get(P::cardFocusExpansion); }

bool MediaBarController::animationsRunning() const { return m_shown && m_appActive && homeRouteActive() && ready(); }

QString MediaBarController::director() const
{
    const QVariantMap slide = current();
    if (!m_viewModel || slide.isEmpty())
        return {};
    const auto detail = m_viewModel->galleryDetailFor(slide.value(QStringLiteral("id")).toString());
    return detail && detail->director ? *detail->director : QString();
}

QString MediaBarController::cast() const
{
    const QVariantMap slide = current();
    if (!m_viewModel || slide.isEmpty())
        return {};
    const auto detail = m_viewModel->galleryDetailFor(slide.value(QStringLiteral("id")).toString());
    return detail ? detail->cast.join(QStringLiteral(", ")) : QString();
}

bool MediaBarController::detailLoaded() const
{
    const QVariantMap slide = current();
    return m_viewModel && !slide.isEmpty()
        && m_viewModel->galleryDetailFor(slide.value(QStringLiteral("id")).toString()).has_value();
}

QVariantMap MediaBarController::ratingsFor(const QString &itemId) const
{
    QVariantMap out;
    if (!m_viewModel)
        return out;
    const auto ratings = m_viewModel->ratingsFor(itemId);
    for (auto it = ratings.begin(); it != ratings.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QVariantMap MediaBarController::dotWindow(int limit) const
{
    const mediabar::DotWindow w = mediabar::dotWindow(count(), m_index, limit);
    return {{QStringLiteral("first"), w.first}, {QStringLiteral("shown"), w.shown}};
}

QVariantMap MediaBarController::galleryGroup() const
{
    const mediabar::GalleryGroup g = mediabar::galleryGroup(count(), m_index);
    return {{QStringLiteral("first"), g.first}, {QStringLiteral("size"), g.size}, {QStringLiteral("active"), g.active}};
}

QString MediaBarController::spineTitle(const QString &title, double maxWidth, const QFont &font) const
{
    const QFontMetricsF metrics(font);
    return mediabar::truncateTitleToLastWord(title.toUpper(), maxWidth,
                                             [&metrics](const QString &text) { return metrics.horizontalAdvance(text); });
}

// ---- inputs ----------------------------------------------------------------------------------

bool MediaBarController::isHomePath(const QString &path)
{
    return path == QLatin1String("/home") || path.startsWith(QLatin1String("/home/"));
}

bool MediaBarController::homeRouteActive() const { return m_routeCurrent && isHomePath(m_routerPath); }

void MediaBarController::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    syncTrailerHost();
    if (shown)
        scheduleTrailer();
    publish();
}

void MediaBarController::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (paused)
        stopAutoAdvance();
    else
        startAutoAdvance();
    syncTrailerHost();
    if (!paused && homeRouteActive())
        scheduleTrailer();
    publish();
}

void MediaBarController::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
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
    if (current == m_routeCurrent)
        return;
    m_routeCurrent = current;
    syncHomeRoute();
    publish();
}

void MediaBarController::setRouterPath(const QString &path)
{
    if (path == m_routerPath)
        return;
    m_routerPath = path;
    syncHomeRoute();
    publish();
}

void MediaBarController::setApplicationActive(bool active)
{
    if (active == m_appActive)
        return;
    m_appActive = active;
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
    const bool active = homeRouteActive();
    if (active == m_homeActive)
        return;
    m_homeActive = active;
    syncTrailerHost();
    if (active) {
        startAutoAdvance();
        syncTovrinBackdrop();
        if (m_trailer && !m_trailer->activeItem().isEmpty())
            m_trailer->cancel();
        scheduleTrailer();
    } else {
        stopAutoAdvance();
        m_lastTovrinBackdrop.clear(); // coming back sets it again
    }
}

void MediaBarController::onStateChanged()
{
    const std::vector<MediaBarSlideItem> &slides = items();
    QList<MediaBarSlideRow> rows;
    rows.reserve(qsizetype(slides.size()));
    for (size_t i = 0; i < slides.size(); ++i)
        rows.append(rowOf(slides[i], int(i)));
    m_slides->setRows(rows);
    if (state() == Loading)
        m_firstPrefetchDone = false;
    // The index is kept across lists; a shorter list clamps it.
    if (m_index >= count())
        m_index = std::max(0, count() - 1);
    if (ready() && !m_firstPrefetchDone) {
        m_firstPrefetchDone = true;
        prefetchAround();
        m_prefetch.background(slides, m_index, style() == Bookshelf);
        if (style() == Gallery)
            prefetchGallery();
    }
    if (ready() && m_trailer) {
        QStringList ids;
        for (const MediaBarSlideItem &slide : slides)
            ids.append(slide.id);
        m_trailer->pruneFailures(ids);
    }
    if (ready() && homeRouteActive()) {
        startAutoAdvance();
        requestDetails();
        syncTovrinBackdrop();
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
    m_banner->stop();
    if (!m_tick)
        return;
    m_tick.reset();
    publish();
}

void MediaBarController::startAutoAdvance()
{
    m_tick.reset();
    const bool held = m_paused || !m_appActive || !homeRouteActive() || !ready();
    if (style() == Banner) {
        // The pointer does not hold the banner.
        m_banner->restart(held);
        publish();
        return;
    }
    m_banner->stop();
    if (!m_c.preferences->get(P::mediaBarAutoAdvance) || held || m_hovered || trailerPlaying()) {
        publish();
        return;
    }
    scheduleTick();
    publish();
}

void MediaBarController::scheduleTick()
{
    m_tick = m_c.clock->singleShot(std::chrono::milliseconds(intervalMs()), [this] { tick(); });
}

void MediaBarController::tick()
{
    m_tick = m_c.clock->singleShot(std::chrono::milliseconds(intervalMs()), [this] { tick(); });
    const int n = count();
    const bool held = m_hovered || m_paused || !homeRouteActive() || !m_appActive;
    if (!held && n > 0) {
        if (style() == Bookshelf && m_index >= n - 1) {
            m_tick.reset(); // the shelf does not wrap
            publish();
            return;
        }
        goToPage((m_index + 1) % n); // a change starts the interval again, as read now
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
    if (style() != Banner || n < 2)
        return;
    m_index = (m_index + 1) % n;
    prefetchAround();
    requestDetails();
    publish();
}

void MediaBarController::goToPage(int index)
{
    if (index == m_index || index < 0 || index >= count())
        return;
    pageChanged(index);
}

void MediaBarController::pageChanged(int index)
{
    m_index = index;
    if (m_trailer)
        m_trailer->cancel(false);
    scheduleTrailerAfterFrame();
    syncTovrinBackdrop();
    startAutoAdvance(); // every change restarts the full interval
    prefetchAround();
    if (style() == Gallery)
        prefetchGallery();
    requestDetails();
    publish();
}

void MediaBarController::next()
{
    const int n = count();
    if (n == 0)
        return;
    if (style() == Bookshelf) {
        if (m_index < n - 1)
            goToPage(m_index + 1);
        return;
    }
    goToPage((m_index + 1) % n);
}

void MediaBarController::previous()
{
    if (m_index > 0)
        goToPage(m_index - 1);
}

void MediaBarController::select(int index)
{
    if (index < 0 || index >= count() || index == m_index)
        return;
    m_index = index;
    if (m_trailer) {
        m_trailer->cancel(false);
        scheduleTrailer();
    }
    startAutoAdvance();
    if (style() == Gallery)
        prefetchGallery();
    requestDetails();
    publish();
}

void MediaBarController::requestDetails()
{
    if (!m_viewModel || m_index >= count())
        return;
    const QString id = m_slides->rows().at(m_index).id;
    const Style s = style();
    if (s == Bookshelf)
        m_viewModel->ensureBookshelfDetail(id);
    if (s == Gallery && !m_c.phone)
        m_viewModel->ensureGalleryDetail(id);
    m_viewModel->ensureRatings(id);
}

// ---- keys and opening ------------------------------------------------------------------------

void MediaBarController::focusChanged(bool focused)
{
    if (!focused)
        return;
    m_focusGained = m_c.clock->elapsedMs();
    if (style() == Quastel && ready() && m_index < count())
        showBackground(m_slides->rows().at(m_index).backdropUrl);
}

// ---- the screen background -------------------------------------------------------------------

void MediaBarController::showBackground(const QString &url)
{
    if (m_c.background && !url.isEmpty())
        m_c.background->setBackgroundUrl(url, BackgroundService::BlurContext::browsing);
}

void MediaBarController::ambientArtwork(const QString &url)
{
    if (style() == Quastel)
        showBackground(url);
}

void MediaBarController::syncTovrinBackdrop()
{
    if (!homeRouteActive())
        return;
    if (style() != Tovrin) {
        m_lastTovrinBackdrop.clear();
        return;
    }
    if (!ready() || m_index >= count())
        return;
    const QString url = m_slides->rows().at(m_index).backdropUrl;
    if (url.isEmpty() || url == m_lastTovrinBackdrop)
        return;
    if (!m_c.background || m_c.background->currentBackground() == url)
        return;
    showBackground(url);
    m_lastTovrinBackdrop = url;
}

bool MediaBarController::handleKey(int key, bool pressed, bool autoRepeat)
{
    const qint64 now = m_c.clock->elapsedMs();
    if (!ready()) {
        // The loading and error boxes: leave up, down and left; select retries
        // a failed load; right stays.
        if (!pressed || autoRepeat)
            return false;
        switch (key) {
        case Qt::Key_Up:
            emit navigateUp();
            return true;
        case Qt::Key_Down:
            emit navigateDown();
            return true;
        case Qt::Key_Left:
            emit navigateLeft();
            return true;
        case Qt::Key_Right:
            return true;
        default:
            if (isSelectKey(key) && state() == Error) {
                retry();
                return true;
            }
            return false;
        }
    }
    if (isSelectKey(key)) {
        if (pressed) {
            if (!m_pressStart)
                m_pressStart = now;
            return true;
        }
        if (autoRepeat)
            return true;
        const std::optional<qint64> start = m_pressStart;
        m_pressStart.reset();
        if (!start) {
            // The banner opens on any release; the other styles guard a
            // press that began elsewhere and moved focus here.
            if (style() != Banner && m_focusGained && now - *m_focusGained < kFocusGuardMs)
                return true; // the press began elsewhere and moved focus here
            open();
            return true;
        }
        if (now - *start < kLongPressMs) {
            open();
        } else if (style() == Bookshelf || style() == Gallery) {
            launch();
        } else {
            play();
        }
        return true;
    }
    if (!pressed || autoRepeat)
        return false;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Left: {
        const int before = m_index;
        const bool forward = (key == Qt::Key_Right) != m_rtl;
        if (forward)
            next();
        else
            previous();
        if (key == Qt::Key_Left && m_index == before)
            emit navigateLeft();
        return true;
    }
    case Qt::Key_Down:
        emit navigateDown();
        return true;
    case Qt::Key_Up:
        emit navigateUp();
        return true;
    default:
        return false;
    }
}

void MediaBarController::openCurrent(bool autoPlay)
{
    if (m_index < 0 || m_index >= count())
        return;
    if (m_trailer)
        m_trailer->cancel(false);
    const MediaBarSlideRow &slide = m_slides->rows().at(m_index);
    DestinationItemOptions options;
    if (!slide.serverId.isEmpty())
        options.serverId = slide.serverId;
    options.autoPlay = autoPlay;
    emit openRequested(Destinations::item(slide.id, options));
}

void MediaBarController::open() { openCurrent(false); }
void MediaBarController::play() { openCurrent(true); }

void MediaBarController::launch()
{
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
    if (m_viewModel)
        m_viewModel->load(true);
}

// ---- prefetch --------------------------------------------------------------------------------

void MediaBarController::prefetchAround() { m_prefetch.around(items(), m_index, style() == Bookshelf); }

void MediaBarController::prefetchGallery() { m_prefetch.galleryWindow(items(), m_index); }

} // namespace tarvo
