/*
 * Computes what the minimalist detail page shows from the screen's item, the preferences and the
 * page size. Setters store a changed value and call rebuild(), which derives every figure afresh,
 * hands the frame and the rail their inputs and ends in publish(). Between classBegin() and
 * componentComplete() rebuild() derives nothing, so the initial QML properties lead to one full
 * pass. The series' episode load is started from rebuild() once per item, and again when the page
 * becomes current.
 */
#include "ui/screens/detail/minimalist/minimalist_detail_page.h"

#include "data/viewmodels/item_detail_view_model.h"
#include "preference/user_preferences.h"
#include "ui/screens/detail/detail_card_texts.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/screens/detail/item_detail_screen_model.h"

#include <async_support/detached_task.h>
#include <server_core/api/image_api.h>

#include <QGuiApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcMinimalistDetail, "tarvotv.detail.minimalist")

namespace tarvo {

MinimalistFrame::MinimalistFrame(QObject *parent) : QObject(parent) { m_notifier.start(); }

MinimalistFrame::Values MinimalistFrame::figures(bool landscape, bool compact, double height, double bottomInset)
{
    Values v;
    if (landscape) {
        const MinimalistLandscapeFrame f = minimalistLandscapeFrame(height, bottomInset);
        v.compact = f.compact;
        v.left = f.left;
        v.right = f.right;
        v.top = f.top;
        v.bottom = f.bottom;
        v.railGap = f.railGap;
        v.ratingsGap = f.ratingsGap;
        v.actionsGap = f.actionsGap;
        // An infinite or NaN budget becomes 0, which rebuild() takes as no height limit for the
        // rail.
        v.railMaxHeight = std::isfinite(f.railMaxHeight) ? std::max(0.0, f.railMaxHeight) : 0;
        // A height of 720 gives a logo of 151.2; at 1080 the 226.8 is cut to 160.
        v.logoHeight = std::min(0.21 * height, 160.0);
        v.logoWidth = 340;
        v.titleSize = 56;
        v.episodeNameSize = 34;
        v.episodeNameGap = 14;
    } else {
        const MinimalistPortraitFrame f = minimalistPortraitFrame(compact, bottomInset);
        v.compact = compact;
        v.left = v.right = f.side;
        v.top = f.top;
        v.bottom = f.bottom;
        v.railGap = f.sectionGap;
        v.ratingsGap = f.ratingsGap;
        v.actionsGap = f.sectionGap;
        v.railMaxHeight = 0;
        v.logoHeight = 110;
        v.logoWidth = 220;
        v.titleSize = 38;
        v.episodeNameSize = 24;
        v.episodeNameGap = 10;
    }
    return v;
}

// Announces the changes itself, so callers need no publish() for the frame.
void MinimalistFrame::set(const Values &values)
{
    m_v = values;
    m_notifier.publish();
}

MinimalistDetailPage::MinimalistDetailPage(QObject *parent)
    : DetailPage(parent), m_frame(new MinimalistFrame(this)), m_rail(new MinimalistEpisodeRail(this))
{
    // A refresh asked for by the rail goes through the whole rebuild(), which gives it new inputs.
    connect(m_rail, &MinimalistEpisodeRail::refreshRequested, this, &MinimalistDetailPage::rebuild);
    m_notifier.start();
}

MinimalistDetailPage::~MinimalistDetailPage() = default;

ItemDetailViewModel *MinimalistDetailPage::viewModel() const
{
    // m_screenModel is a QPointer, so a destroyed screen model gives null here rather than a
    // dangling pointer.
    return m_screenModel ? m_screenModel->viewModel() : nullptr;
}

void MinimalistDetailPage::publish()
{
    m_hero->publish();
    m_notifier.publish();
}

void MinimalistDetailPage::setScreenModel(ItemDetailScreenModel *model)
{
    if (model == m_screenModel)
        return;
    m_screenModel = model;
    // The rebuild comes through the callback given to followScreen(); this setter itself only
    // publishes.
    followScreen(model, [this] { rebuild(); });
    publish();
}

void MinimalistDetailPage::setLandscape(bool landscape)
{
    if (landscape == m_landscape)
        return;
    m_landscape = landscape;
    rebuild();
}

void MinimalistDetailPage::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    rebuild();
}

void MinimalistDetailPage::setScreenWidth(double width)
{
    // Written as !(width > 0) so that NaN is turned away along with zero and negative widths; the
    // last good width stays.
    if (width == m_screenWidth || !(width > 0))
        return;
    m_screenWidth = width;
    rebuild();
}

void MinimalistDetailPage::setScreenHeight(double height)
{
    if (height == m_screenHeight || !(height > 0))
        return;
    m_screenHeight = height;
    rebuild();
}

void MinimalistDetailPage::setBottomInset(double inset)
{
    // Unlike the sizes, an inset of 0 is valid.
    if (inset == m_bottomInset || !(inset >= 0))
        return;
    m_bottomInset = inset;
    rebuild();
}

void MinimalistDetailPage::setRouteActive(bool active)
{
    // No derived value depends on routeActive, so this setter publishes without a rebuild. The
    // retry skips the m_loadItemId check that rebuild() makes, as that id still names the item
    // after a failed load.
    if (active == m_routeActive)
        return;
    m_routeActive = active;
    // Back on the page after a load that failed: the rail asks again.
    if (active && !m_creating)
        askSeriesEpisodes();
    publish();
}

void MinimalistDetailPage::componentComplete()
{
    // Cleared first, or rebuild() would take its early return.
    m_creating = false;
    rebuild();
}

void MinimalistDetailPage::askSeriesEpisodes()
{
    ItemDetailViewModel *vm = viewModel();
    if (!vm || !vm->item() || vm->isDisposed())
        return;
    const std::string_view type = vm->item()->rawType();
    if (type != "Series" && type != "Episode")
        return; // a season's episodes come with its own load
    // Makes repeated calls cheap: a finished load, even one with no episodes, or a list already
    // filled starts nothing.
    if (vm->series().allSeriesEpisodesLoaded() || !vm->series().allSeriesEpisodes().isEmpty())
        return;
    // Noted before the load starts, so a rebuild() during it does not ask again. The id also stays
    // after a failure, which keeps rebuild() from retrying in a loop for the same item.
    m_loadItemId = vm->item()->id();
    runDetached(vm->series().loadAllSeriesEpisodes(), lcMinimalistDetail, "series episodes");
}

void MinimalistDetailPage::rebuild()
{
    if (m_creating) {
        publish();
        return;
    }
    ItemDetailViewModel *vm = viewModel();
    if (!vm || !vm->item() || vm->isDisposed()) {
        // Without a live item only the rail is emptied; the branding, the backdrop and the still
        // keep their last values.
        m_rail->update({});
        publish();
        return;
    }
    const AggregatedItem &item = *vm->item();
    // prefs can be null. The direct reads below then fall back to a blur amount of 10, kids mode
    // off, a button limit of 0 and no series thumbnails.
    const auto [prefs, visibility, hideDescription] = DetailPagePreferences::of(vm->preferences().get());
    const ImageApi &images = vm->imageApi();
    const QString type = item.type().value_or(QString());
    const bool partOfSeries = type == u"Episode" || type == u"Season";
    m_itemType = type;
    m_isPlaylist = false;

    const HeaderContent header = headerContentFor(item, visibility, hideDescription, !vm->sections().ratings().isEmpty());
    readTexts(item, header, vm->sections().ratings(), prefs,
              prefs && prefs->get(UserPreferences::navbarPosition) == pref::NavbarPosition::left);
    DetailHeroValues &hero = m_hero->edit();

    // The logo: the item's own, else a season's or an episode's series'.
    const bool logoShown = visibility.shows(pref::DetailSection::logo);
    const std::optional<QString> ownLogo = item.logoImageTag();
    const std::optional<QString> seriesId = item.seriesId();
    const std::optional<QString> seriesLogo = partOfSeries ? vm->series().seriesLogoTag() : std::nullopt;
    hero.logoUrl = logoShown && ownLogo ? images.getLogoImageUrl(item.id(), 700, ownLogo) : QString();
    hero.seriesLogoUrl = logoShown && seriesLogo && seriesId && !seriesId->isEmpty()
                             ? images.getLogoImageUrl(*seriesId, 700, seriesLogo)
                             : QString();
    // An episode without a logo tag of its own leaves hero.logoUrl empty and takes its series'
    // logo. With the logo section hidden both are empty, and QML falls back to the title.
    m_brandingLogoUrl = !hero.logoUrl.isEmpty() ? hero.logoUrl : hero.seriesLogoUrl;
    // An episode "Pilot" of the series "Harbour" gets the title "Harbour" with "Pilot" as
    // episodeName; with no series name, the title is "Pilot" too.
    m_brandingTitle = partOfSeries ? item.seriesName().value_or(item.name()) : item.name();
    m_episodeName = type == u"Episode" ? item.name() : QString();

    const QStringList backdrops = item.backdropImageTags();
    m_itemBackdropUrl = backdrops.isEmpty() ? QString() : images.getBackdropImageUrl(item.id(), 1920, 0, backdrops.first());
    m_dimAlpha = minimalistDimmingAlpha(prefs ? prefs->get(UserPreferences::detailsBackgroundBlurAmount) : 10);

    const bool kids = prefs && prefs->get(UserPreferences::kidsModeEnabled);
    m_maxActions = minimalistActionCount(kids, prefs ? prefs->get(UserPreferences::detailButtonsMaxVisible) : 0,
                                         m_landscape)
                       .value_or(-1);

    // An episode's own still (not while series thumbnails stand in for it).
    const bool seriesThumbnails = prefs && prefs->derived().effectiveDetailUseSeriesThumbnails();
    // Cleared first, so a still from an earlier pass goes away when the page turns to portrait or
    // series thumbnails are switched on.
    m_episodeStillUrl.clear();
    m_episodeStillWidth = 0;
    if (const std::optional<QString> tag = item.primaryImageTag();
        m_landscape && type == u"Episode" && !seriesThumbnails && tag) {
        // A width of 1280 gives 384, and the image is requested at twice that, 768. A width of 700
        // is raised from 210 to 240, and 1920 is cut from 576 to 440.
        m_episodeStillWidth = std::clamp(0.3 * m_screenWidth, 240.0, 440.0);
        m_episodeStillUrl = images.getPrimaryImageUrl(item.id(), int(std::lround(2 * m_episodeStillWidth)), std::nullopt, tag);
    }

    // Worked out before the rail's inputs, which take their height limit from it.
    const MinimalistFrame::Values frame =
        MinimalistFrame::figures(m_landscape, m_compact, m_screenHeight, m_bottomInset);
    m_frame->set(frame);

    m_hasEpisodes = type == u"Series" || partOfSeries;
    if (m_hasEpisodes) {
        // For a season askSeriesEpisodes() returns before noting the id, so it is called on each
        // pass and does nothing.
        if (m_loadItemId != item.id())
            askSeriesEpisodes();
        MinimalistRailInputs rail;
        // A season lists its own episodes; a series and an episode list those of the whole series.
        rail.episodes = type == u"Season" ? vm->series().episodes() : vm->series().allSeriesEpisodes();
        rail.page = item;
        rail.images = &images;
        rail.landscape = m_landscape;
        rail.useSeriesThumbnails = seriesThumbnails;
        rail.desktopScale = detailDesktopScale(prefs);
        // A windowless run (tests) has a core application only.
        const auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        rail.devicePixelRatio = gui ? gui->devicePixelRatio() : 1.0;
        // In portrait railMaxHeight is 0, so maxHeight keeps its default.
        if (m_landscape && frame.railMaxHeight > 0)
            rail.maxHeight = frame.railMaxHeight;
        m_rail->update(rail);
    } else {
        // Empty inputs clear episodes left from an earlier item of another type.
        m_rail->update({});
    }
    publish();
}

} // namespace tarvo
