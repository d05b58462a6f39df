/*
 * Feeds the browse page from a view model that exists only once a repository has been obtained.
 * begin() reads the page's arguments and starts init(), which creates the view model and ties its
 * changed signal to rebuild(); that turns the loaded titles into card rows. Sizes, text scale and
 * preferences meet in updateGrid(), which recomputes the whole geometry. Scrolling, focus and an
 * unfilled page all ask for more titles through loadMore(), and their arrival leads back to
 * rebuild(). Until the view model exists the getters answer with defaults and the skeleton shows.
 */
#include "ui/screens/seerr/seerr_browse_screen_model.h"

#include "data/repositories/seerr_repository.h"
#include "data/text/error_description.h"
#include "data/viewmodels/seerr_browse_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/seerr/seerr_discover_layout.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

Q_LOGGING_CATEGORY(lcSeerrBrowseScreen, "tarvotv.seerr.browse.screen")

namespace {

// A missing or null argument gives nullopt, but an empty string counts as present, so callers that
// need text also test for emptiness.
std::optional<QString> textArg(const QVariantMap &args, const char *name)
{
    const QVariant value = args.value(QString::fromLatin1(name));
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QString browseTitleOf(const SeerrDiscoverItem &item)
{
    // The name is used only when the title is absent; a title that is present but empty is kept.
    return item.title ? *item.title : item.name.value_or(QString());
}

// setFilter() indexes this table, while filter() returns the enum's own number. The two speak of
// the same chip only as long as the enum's values follow this order.
const SeerrBrowseFilter kBrowseChips[] = {SeerrBrowseFilter::all, SeerrBrowseFilter::available,
                                    SeerrBrowseFilter::requested};

} // namespace

QList<RecordListModel<SeerrBrowseCard>::Role> seerrCardRoles()
{
    using M = RecordListModel<SeerrBrowseCard>;
    using C = SeerrBrowseCard;
    // The views look these names up as text, so renaming a role here means changing the views too.
    return {M::field("key", &C::key),           M::field("title", &C::title),
            M::field("subtitle", &C::subtitle), M::field("imageUrl", &C::imageUrl),
            M::field("mediaType", &C::mediaType), M::field("status", &C::status)};
}

SeerrBrowseScreenModel::SeerrBrowseScreenModel(QObject *parent)
    : SeerrScreenModel(parent), m_cards(new RecordListModel<SeerrBrowseCard>(seerrCardRoles(), this))
{
    m_tv = PlatformDetection::isTV();
    m_phone = PlatformDetection::hasMobileFormFactor() && !m_tv;
    m_notifier.start();
}

SeerrBrowseScreenModel::~SeerrBrowseScreenModel()
{
    // m_vm is declared before the rows and sources and is therefore destroyed after them. Cutting
    // its signals here keeps a late change from running rebuild() on members that are already
    // gone.
    m_lifetime.close();
    if (m_vm)
        disconnect(m_vm.get(), nullptr, this, nullptr);
}

std::shared_ptr<UserPreferences> SeerrBrowseScreenModel::preferences() const
{
    return m_services ? m_services->preferences : nullptr;
}

// Needs m_services to be set, since it is read here without a check.
void SeerrBrowseScreenModel::begin(const QVariantMap &args)
{
    m_filterId = textArg(args, "filterId");
    m_filterName = textArg(args, "filterName");
    m_filterType = textArg(args, "filterType");
    // Any non-empty type other than "tv" becomes "movie"; a missing or empty one leaves the
    // default, "movie" as well.
    if (const std::optional<QString> type = textArg(args, "mediaType"); type && !type->isEmpty())
        m_mediaType = *type == QLatin1String("tv") ? QStringLiteral("tv") : QStringLiteral("movie");
    // A new poster size can change the columns and so the grid's height, which is why the view is
    // asked to check again whether the page is filled.
    if (m_services->preferences)
        connect(m_services->preferences.get(), &UserPreferences::keysChanged, this, [this] {
            updateGrid();
            emit laidOutCheckWanted();
        });
    updateGrid();
    emit changed();
    runDetached(init(), lcSeerrBrowseScreen, "opening the browse grid");
}

QCoro::Task<void> SeerrBrowseScreenModel::init()
{
    // The ticket is taken before the wait and tested right after it, before any member is touched,
    // because the page may have closed in the meantime.
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository =
        co_await seerrRepositoryOrNone(m_services, lcSeerrBrowseScreen(), "nothing to browse for this session:");
    if (!ticket || !repository)
        co_return;
    m_vm = std::make_unique<SeerrBrowseViewModel>(repository, m_filterId, m_filterType, m_mediaType);
    // Connected before load() starts, so that no state change of the first load is missed. The
    // direct rebuild() then publishes that a view model exists.
    connect(m_vm.get(), &SeerrBrowseViewModel::changed, this, &SeerrBrowseScreenModel::rebuild);
    rebuild();
    runDetached(m_vm->load(), lcSeerrBrowseScreen, "loading the browse grid");
}

SeerrBrowseScreenModel::CardSource SeerrBrowseScreenModel::cardSourceOf(const SeerrDiscoverItem &item)
{
    // The values follow the order of CardSource's fields. Whatever a card is made from must be
    // part of it: a field left out could change without its card being made again.
    return {item.id,          item.title,        item.name,         item.posterPath,
            item.mediaType,   item.releaseDate,  item.firstAirDate, item.voteAverage,
            item.mediaInfo ? item.mediaInfo->status : std::nullopt};
}

// A card is made again only when what it shows of its title moved, or the
// catalogue or the image root did: a page arriving makes its own cards and
// keeps the others.
void SeerrBrowseScreenModel::rebuild()
{
    const AppLocalizations l10n = currentAppLocalizations();
    const QString root = m_services ? m_services->movieDatabaseImageRoot : QString();
    // The subtitle holds translated words and the image address holds the root, so a change of
    // either makes all cards anew even if their titles are the same.
    const bool reusable = l10n.localeName() == m_cardsLocale && root == m_cardsImageRoot;
    m_cardsLocale = l10n.localeName();
    m_cardsImageRoot = root;
    static const std::vector<SeerrDiscoverItem> kNone;
    const std::vector<SeerrDiscoverItem> &items = m_vm ? m_vm->state().items : kNone;
    QList<SeerrBrowseCard> rows;
    rows.reserve(qsizetype(items.size()));
    std::vector<CardSource> sources;
    sources.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SeerrDiscoverItem &item = items[i];
        CardSource source = cardSourceOf(item);
        // Titles are compared place by place. When 20 titles are appended to 40, the first 40
        // cards are reused and 20 are made; a title inserted at the front shifts the rest, and
        // they are made again.
        if (reusable && i < m_sources.size() && m_sources[i] == source) {
            rows << m_rows.at(qsizetype(i));
        } else {
            SeerrBrowseCard card;
            card.key = QString::number(item.id);
            card.title = browseTitleOf(item);
            card.subtitle = seerr_browse::cardSubtitle(item, &l10n);
            card.imageUrl = seerr_discover::movieDatabaseImage(root, QStringLiteral("/t/p/w342"), item.posterPath)
                                .value_or(QString());
            card.mediaType = item.mediaType.value_or(QString());
            card.status = source.status ? int(*source.status) : -1;
            rows << card;
        }
        sources.push_back(std::move(source));
    }
    // Has to be read before m_rows is replaced, as it describes the rows shown so far.
    const bool subtitlesBefore = std::any_of(m_rows.cbegin(), m_rows.cend(), [](const SeerrBrowseCard &c) {
        return !c.subtitle.isEmpty();
    });
    m_rows = rows;
    m_sources = std::move(sources);
    m_cards->setRows(rows);
    const bool subtitlesNow = std::any_of(rows.cbegin(), rows.cend(), [](const SeerrBrowseCard &c) {
        return !c.subtitle.isEmpty();
    });
    // The label is 42 high with a subtitle on any card and 24 without, before text scaling, so the
    // geometry only changes when the first subtitle appears or the last one goes. updateGrid()
    // looks at m_rows, which must already hold the new rows.
    if (subtitlesBefore != subtitlesNow)
        updateGrid();
    m_notifier.publish();
    emit changed();
    emit laidOutCheckWanted();
}

QString SeerrBrowseScreenModel::title() const
{
    return m_filterName && !m_filterName->isEmpty() ? *m_filterName : currentAppLocalizations().adminBrowse();
}

bool SeerrBrowseScreenModel::showSkeleton() const
{
    // False guarantees that m_vm exists; errorText() and noResults() rely on this when they use it
    // unchecked. Loading with titles already present keeps the cards on show.
    return !m_vm || (m_vm->state().isLoading && m_vm->state().items.empty());
}

QString SeerrBrowseScreenModel::errorText() const
{
    if (showSkeleton() || !m_vm->state().error)
        return {};
    return describeError(m_vm->state().error, currentAppLocalizations());
}

bool SeerrBrowseScreenModel::noResults() const
{
    return !showSkeleton() && !m_vm->state().error && m_vm->state().items.empty();
}

bool SeerrBrowseScreenModel::loadingMore() const { return m_vm && m_vm->state().isLoadingMore; }

int SeerrBrowseScreenModel::filter() const { return m_vm ? int(m_vm->state().filter) : 0; }

QString SeerrBrowseScreenModel::filterLabel() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    switch (m_vm ? m_vm->state().filter : SeerrBrowseFilter::all) {
    case SeerrBrowseFilter::available: return l10n.seerrAvailableStatus();
    case SeerrBrowseFilter::requested: return l10n.seerrRequestedStatus();
    case SeerrBrowseFilter::all: break;
    }
    return l10n.all();
}

QString SeerrBrowseScreenModel::letter() const { return m_vm ? m_vm->state().letterFilter : QString(); }

bool SeerrBrowseScreenModel::compact() const { return seerr_browse::isCompact(m_tv, m_phone, m_windowWidth); }

QColor SeerrBrowseScreenModel::focusColor() const { return seerrFocusColor(m_services); }

bool SeerrBrowseScreenModel::focusExpansion() const
{
    // Expansion is on when there are no preferences to ask.
    return !m_services || !m_services->preferences || m_services->preferences->get(UserPreferences::cardFocusExpansion);
}

double SeerrBrowseScreenModel::posterWidth() const
{
    const pref::PosterSize size = m_services && m_services->preferences
                                      ? m_services->preferences->derived().resolveLibraryPosterSize()
                                      : pref::PosterSize::medium;
    return pref::posterWidth(size);
}

void SeerrBrowseScreenModel::setWindowWidth(double width)
{
    // qFuzzyCompare compares relative to the size of its arguments and is of no use against 0,
    // hence the 1 added to both sides. The grid's width, for one, starts at 0.
    if (qFuzzyCompare(width + 1, m_windowWidth + 1))
        return;
    m_windowWidth = width;
    updateGrid();
}

void SeerrBrowseScreenModel::setWindowHeight(double height)
{
    if (qFuzzyCompare(height + 1, m_windowHeight + 1))
        return;
    m_windowHeight = height;
    // The height enters only into chipsInline(), so the grid need not be computed again.
    m_notifier.publish();
}

void SeerrBrowseScreenModel::setGridWidth(double width)
{
    if (qFuzzyCompare(width + 1, m_gridWidth + 1))
        return;
    m_gridWidth = width;
    updateGrid();
}

void SeerrBrowseScreenModel::setTextScale(double scale)
{
    // A scale of 0 or less is ignored, so m_textScale stays positive and can be compared without
    // an added 1.
    if (scale <= 0 || qFuzzyCompare(scale, m_textScale))
        return;
    m_textScale = scale;
    updateGrid();
}

void SeerrBrowseScreenModel::updateGrid()
{
    const bool anySubtitle = std::any_of(m_rows.cbegin(), m_rows.cend(), [](const SeerrBrowseCard &c) {
        return !c.subtitle.isEmpty();
    });
    m_grid = seerr_browse::grid(m_gridWidth, compact(), posterWidth(), focusExpansion(), m_tv, anySubtitle, m_textScale);
    m_notifier.publish();
}

void SeerrBrowseScreenModel::setFilter(int filter)
{
    if (m_vm && filter >= 0 && filter < int(std::size(kBrowseChips)))
        m_vm->setFilter(kBrowseChips[filter]);
}

void SeerrBrowseScreenModel::setLetter(const QString &letter)
{
    if (m_vm)
        m_vm->setLetterFilter(letter);
}

void SeerrBrowseScreenModel::loadMore()
{
    if (m_vm)
        runDetached(m_vm->loadMore(), lcSeerrBrowseScreen, "loading more titles");
}

void SeerrBrowseScreenModel::cardFocused(int index)
{
    if (compact() || !m_vm || index < 0 || index >= int(m_vm->state().items.size()))
        return;
    setFocused(index);
    // With 40 titles loaded, focus on index 32 or later asks for more; with 8 or fewer, focus on
    // any card does.
    if (index >= int(m_vm->state().items.size()) - kFocusRoom)
        loadMore();
}

void SeerrBrowseScreenModel::cardHovered(int index)
{
    if (!compact())
        setFocused(index);
}

void SeerrBrowseScreenModel::hoverEnded(int)
{
    if (!compact())
        setFocused(std::nullopt);
}

void SeerrBrowseScreenModel::setFocused(std::optional<int> index)
{
    // The title is copied, so the header can go on showing it after the view model's list has
    // changed. An index out of range counts as no title and clears the header.
    std::optional<SeerrDiscoverItem> item;
    if (index && m_vm && *index >= 0 && *index < int(m_vm->state().items.size()))
        item = m_vm->state().items[size_t(*index)];
    if (!item && !m_focused)
        return;
    // The same id keeps the copy already held, even if the title's other data has changed since.
    if (item && m_focused && item->id == m_focused->id)
        return;
    m_focused = std::move(item);
    m_notifier.publish();
}

QString SeerrBrowseScreenModel::focusedKey() const { return m_focused ? QString::number(m_focused->id) : QString(); }
QString SeerrBrowseScreenModel::focusedTitle() const { return m_focused ? browseTitleOf(*m_focused) : QString(); }
QString SeerrBrowseScreenModel::focusedYear() const
{
    return m_focused ? seerr_discover::yearOf(*m_focused).value_or(QString()) : QString();
}
QString SeerrBrowseScreenModel::focusedVote() const
{
    if (!m_focused || !m_focused->voteAverage || *m_focused->voteAverage <= 0)
        return {};
    return seerr_discover::voteText(*m_focused->voteAverage);
}
int SeerrBrowseScreenModel::focusedBadge() const { return m_focused ? int(seerr_browse::badgeOf(*m_focused)) : 0; }
QString SeerrBrowseScreenModel::focusedKind() const
{
    if (!m_focused || !m_focused->mediaType)
        return {};
    const AppLocalizations l10n = currentAppLocalizations();
    return *m_focused->mediaType == QLatin1String("tv") ? l10n.series() : l10n.movie();
}

QString SeerrBrowseScreenModel::activate(int index) const
{
    if (!m_vm || index < 0 || index >= int(m_vm->state().items.size()))
        return {};
    const SeerrDiscoverItem &item = m_vm->state().items[size_t(index)];
    // A title without a type of its own opens with the page's type.
    const QString type = item.mediaType && !item.mediaType->isEmpty() ? *item.mediaType : m_mediaType;
    return Destinations::seerrMedia(QString::number(item.id), type);
}

void SeerrBrowseScreenModel::scrolled(double offset, double maxExtent)
{
    // With a range of 2000, loading starts from an offset of 1400. A range under 600 meets the
    // condition at offset 0.
    if (m_vm && offset >= maxExtent - kScrollRoom)
        loadMore();
}

void SeerrBrowseScreenModel::checkFill(double maxExtent)
{
    if (!m_vm)
        return;
    const SeerrBrowseState &s = m_vm->state();
    // Each page that arrives runs rebuild(), which asks for this check again, so pages follow one
    // another until the grid can scroll or the last page is reached. The loading flags keep the
    // check from asking while a request is running.
    if (!s.isLoading && !s.isLoadingMore && s.currentPage < s.totalPages && maxExtent <= 0)
        loadMore();
}

void SeerrBrowseScreenModel::retry()
{
    // Loads through the same view model, so its connection to rebuild() still holds.
    if (m_vm)
        runDetached(m_vm->load(), lcSeerrBrowseScreen, "loading the browse grid again");
}

} // namespace tarvo
