/*
 * Turns a book library's view model into the maps, lists and location strings that the page binds
 * to. Control enters through begin, which makes the view model from the route's arguments and ties
 * its change signal to rebuild; rebuild then refills the shelves, stats and hero together and
 * signals once. The scope getters read the view model at each call, while m_tab is the one choice
 * kept here. Card actions arrive as a shelf and a card position, which are looked up in the view
 * model's rows, so the shelf list must keep the order of those rows.
 */
#include "ui/screens/browse/book_browse_screen_model.h"

#include "data/catalogue/home_row_titles.h"
#include "l10n/app_localizations.h"
#include "ui/components/focus/item_context_actions.h"
#include "preference/user_preferences.h"
#include "ui/navigation/destinations.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcBookScreen, "tarvotv.books")

namespace tarvo {

namespace {

// The switch has no default; the return after it covers a value outside the four scopes and gives
// it the label of the unfiltered list.
QString scopeLabel(BookScope scope, const AppLocalizations &l10n)
{
    switch (scope) {
    case BookScope::all:
        return l10n.all();
    case BookScope::books:
        return l10n.books();
    case BookScope::audiobooks:
        return l10n.audiobooks();
    case BookScope::comics:
        return l10n.comics();
    }
    return l10n.all();
}

// A tile of the stats band: the count above a label that names what it counts,
// in the singular for exactly one ("1 / AUDIOBOOK", "12 / AUDIOBOOKS").
QVariantMap statOf(const QString &one, const QString &many, int count)
{
    // The count picks the wording, so 0 takes the plural like 2 or 12 does.
    return {{QStringLiteral("label"), count == 1 ? one : many}, {QStringLiteral("count"), count}};
}

} // namespace

// The quoted names are the ones QML reads, and they needn't match the members: seeAll is offered
// as "hasSeeAll". Renaming one here means renaming it in the delegates too.
BookBrowseScreenModel::BookBrowseScreenModel(QObject *parent)
    : RouteScreenModel(parent)
    , m_shelves(new RecordListModel<BookShelfEntry>({RecordListModel<BookShelfEntry>::field("rowId", &BookShelfEntry::rowId),
                                                     RecordListModel<BookShelfEntry>::field("title", &BookShelfEntry::title),
                                                     RecordListModel<BookShelfEntry>::field("variant", &BookShelfEntry::variant),
                                                     RecordListModel<BookShelfEntry>::field("hasSeeAll", &BookShelfEntry::seeAll),
                                                     RecordListModel<BookShelfEntry>::field("audioOnly", &BookShelfEntry::audioOnly),
                                                     RecordListModel<BookShelfEntry>::field("cards", &BookShelfEntry::cards)},
                                                    this))
{
}

// Delegating to the plain constructor first means the shelf list exists before the services are
// announced.
BookBrowseScreenModel::BookBrowseScreenModel(BookBrowseServices *services, QObject *parent)
    : BookBrowseScreenModel(parent)
{
    // Must be set before servicesGiven, because begin reads through m_services without testing it.
    m_services = services;
    servicesGiven();
}

BookBrowseScreenModel::~BookBrowseScreenModel() = default;

void BookBrowseScreenModel::begin(const QVariantMap &args)
{
    // Kept beyond this call: genre links, see-all links and the focus memory keys are all built
    // from this id.
    m_libraryId = args.value(QStringLiteral("libraryId")).toString();
    const QVariant type = args.value(QStringLiteral("collectionType"));
    // An absent, null or empty argument becomes nullopt, so the factory sees one form of "no
    // collection type" instead of three.
    const std::optional<QString> collectionType =
        type.isValid() && !type.isNull() && !type.toString().isEmpty() ? std::optional<QString>(type.toString()) : std::nullopt;
    emit routeChanged();
    // Both are required, and qFatal ends the program, so the lines below use them unchecked.
    if (!m_services->makeViewModel || !m_services->preferences)
        qFatal("The book library page needs its view model factory and the preferences");
    // A preference can switch the discover tab on or off, which alters tab and scopeFilterShown as
    // well. Passing the signal on makes QML read them again without rebuilding the shelves.
    connect(m_services->preferences.get(), &UserPreferences::changed, this, &BookBrowseScreenModel::changed);
    m_viewModel = m_services->makeViewModel(m_libraryId, collectionType);
    if (!m_viewModel) {
        emit changed();
        return;
    }
    // Connected before the load starts, so a change reported early in the load already reaches
    // rebuild.
    connect(m_viewModel.get(), &BookBrowseViewModel::changed, this, &BookBrowseScreenModel::rebuild);
    runDetached(m_viewModel->load(), lcBookScreen, "loading a book library");
}

void BookBrowseScreenModel::refresh()
{
    if (m_viewModel)
        runDetached(m_viewModel->refresh(), lcBookScreen, "refreshing a book library");
}

// Recomputes everything the page shows from the view model's present state. It needs a view model
// and is run only by that object's own signal, which guarantees one.
void BookBrowseScreenModel::rebuild()
{
    const BookBrowseViewModel &vm = *m_viewModel;
    const AppLocalizations l10n = currentAppLocalizations();
    const book_browse::BookShelves &s = vm.shelves();
    const bool mixedScope = vm.isMixedLibrary();

    QList<BookShelfEntry> entries;
    for (const HomeRow &row : vm.rows()) {
        BookShelfEntry e;
        e.rowId = row.id;
        e.title = localizeHomeRowTitle(l10n, row);
        // Genres become chips and audio artists avatars; every other row type falls back to
        // posters.
        e.variant = row.rowType == HomeRowType::genres ? Chip : row.rowType == HomeRowType::audioArtists ? Avatar : Poster;
        // Agrees with seeAll, which returns no location for the audioArtists rows that are drawn
        // as avatars.
        e.seeAll = e.variant != Avatar;
        const bool badges = vm.rowCanMixFormats(row);
        // Starts true and is cleared by the first card that is no audiobook, so one printed book
        // among ten audiobooks is enough to make the row a mixed one.
        bool audioOnly = true;
        for (const AggregatedItem &item : row.items) {
            const bool audio = book_browse::isAudiobookItem(item);
            const bool comic = book_browse::isComicItem(item);
            audioOnly = audioOnly && audio;
            const QString type = QString::fromUtf8(item.rawType().data(), qsizetype(item.rawType().size()));
            const bool person = type == u"MusicArtist" || type == u"Person";
            const std::optional<double> played = item.playedPercentage();
            // A missing percentage and a percentage of 0 both count as not started.
            const bool started = played && *played > 0;
            QString chip;
            if (audio) {
                // Without a remaining time the chip stays empty. With one, the bare duration is
                // shown for an untouched audiobook and the "time left" wording once some of it has
                // been played.
                if (const auto left = book_browse::remainingFor(item)) {
                    chip = book_browse::formatBookDuration(*left);
                    if (started)
                        chip = l10n.bookTimeLeft(chip);
                }
            }
            QString badge;
            // Comic is tested before audio here, in the label and in the icon, so the three agree.
            // An empty badge marks a card that has none, such as a person or a card in a row of
            // one format; the label and icon are filled in regardless.
            if (badges && !person)
                badge = comic ? QStringLiteral("comic") : audio ? QStringLiteral("audiobook") : QStringLiteral("book");
            const QString badgeLabel = comic ? l10n.bookFormatComic() : audio ? l10n.bookFormatAudiobook() : l10n.bookFormatBook();
            // People, avatar cards and audiobooks are square, the rest 2:3. In an avatar row the
            // item type is given as "Person" whatever the server called it. Only cards that aren't
            // audiobooks carry a played percentage, since audiobooks tell their progress in the
            // chip; an invalid QVariant stands for no progress.
            e.cards.append(QVariantMap{
                {QStringLiteral("key"), item.id()},
                {QStringLiteral("title"), item.name()},
                {QStringLiteral("subtitle"), book_browse::subtitleOf(item, l10n)},
                {QStringLiteral("imageUrl"), book_browse::imageUrlOf(vm.imageApi(), item).value_or(QString())},
                {QStringLiteral("aspect"), person || e.variant == Avatar ? 1.0 : (audio ? 1.0 : 2.0 / 3.0)},
                {QStringLiteral("itemType"), e.variant == Avatar ? QStringLiteral("Person") : type},
                {QStringLiteral("badge"), badge},
                {QStringLiteral("badgeLabel"), badgeLabel},
                {QStringLiteral("badgeIcon"), comic ? QStringLiteral("auto_stories")
                                              : audio ? QStringLiteral("headphones") : QStringLiteral("book")},
                {QStringLiteral("chip"), chip},
                {QStringLiteral("favorite"), item.isFavorite()},
                {QStringLiteral("played"), item.isPlayed()},
                {QStringLiteral("playedPercentage"), !audio && started ? QVariant(*played) : QVariant()},
            });
        }
        // The loop leaves the flag true for a row without items, so the second test keeps an empty
        // row from passing as an audiobook row.
        e.audioOnly = audioOnly && !row.items.empty();
        entries.append(std::move(e));
    }
    m_shelves->setRows(std::move(entries));

    // The stats band.
    QVariantList stats;
    // A mixed library lists only the formats it holds: 12 books, 0 audiobooks and 3 comics give
    // two tiles. A library of one format shows its total even when that is 0.
    if (mixedScope) {
        if (s.bookCount > 0)
            stats << statOf(l10n.bookFormatBook(), l10n.books(), s.bookCount);
        if (s.audiobookCount > 0)
            stats << statOf(l10n.bookFormatAudiobook(), l10n.audiobooks(), s.audiobookCount);
        if (s.comicCount > 0)
            stats << statOf(l10n.bookFormatComic(), l10n.comics(), s.comicCount);
    } else if (vm.isAudiobookLibrary()) {
        stats << statOf(l10n.bookFormatAudiobook(), l10n.audiobooks(), s.totalCount);
    } else {
        stats << statOf(l10n.bookFormatBook(), l10n.books(), s.totalCount);
    }
    // These three follow in every kind of library, also at 0, so the band is never empty after a
    // rebuild.
    stats << statOf(l10n.series(), l10n.series(), vm.seriesCount())
          << statOf(l10n.adminMetadataPersonKindAuthor(), l10n.authors(), vm.authorCount())
          << statOf(l10n.genre(), l10n.genres(), s.genreCount);
    m_stats = stats;

    // The hero.
    QVariantMap hero;
    // The map starts out empty on each run, so without a hero item no key of an earlier hero
    // survives.
    if (s.heroItem) {
        const AggregatedItem &item = *s.heroItem;
        const bool audio = book_browse::isAudiobookItem(item);
        const double percent = item.playedPercentage().value_or(0);
        const bool started = percent > 0;
        hero.insert(QStringLiteral("key"), item.id());
        // The eyebrow says "continue" for any hero, while the action label below does so only once
        // the item has been started.
        hero.insert(QStringLiteral("eyebrow"), audio ? l10n.continueListening() : l10n.continueReading());
        hero.insert(QStringLiteral("title"), item.name());
        hero.insert(QStringLiteral("subtitle"), book_browse::subtitleOf(item, l10n));
        hero.insert(QStringLiteral("imageUrl"), book_browse::imageUrlOf(vm.imageApi(), item).value_or(QString()));
        hero.insert(QStringLiteral("actionLabel"), started ? (audio ? l10n.continueListening() : l10n.continueReading())
                                                           : (audio ? l10n.bookHeroListen() : l10n.bookHeroRead()));
        QString progressLabel;
        if (audio) {
            if (const auto left = book_browse::remainingFor(item)) {
                progressLabel = book_browse::formatBookDuration(*left);
                if (started)
                    progressLabel = l10n.bookTimeLeft(progressLabel);
            }
        } else if (started) {
            // Rounded to the nearest whole number, so 42.6 reads as 43 percent.
            progressLabel = l10n.bookPercentRead(int(std::lround(percent)));
        }
        hero.insert(QStringLiteral("progressLabel"), progressLabel);
        // -1 tells QML that there is no progress to draw, as distinct from a fraction. 42 percent
        // gives 0.42, and a value above 100 is held at 1.0.
        hero.insert(QStringLiteral("progress"), started ? std::clamp(percent / 100.0, 0.0, 1.0) : -1.0);
    }
    m_hero = hero;
    // Sent last, after shelves, stats and hero are all in place, because one signal serves every
    // property and QML may read any of them at once.
    emit changed();
}

// Counts as loading until a view model exists, so the page doesn't look empty before begin has
// run.
bool BookBrowseScreenModel::loading() const { return !m_viewModel || m_viewModel->isLoading(); }
QObject *BookBrowseScreenModel::shelves() const { return m_shelves; }
int BookBrowseScreenModel::shelfCount() const { return m_shelves->count(); }

QVariantList BookBrowseScreenModel::scopes() const
{
    QVariantList out;
    if (!m_viewModel)
        return out;
    const AppLocalizations l10n = currentAppLocalizations();
    for (const BookScope scope : m_viewModel->availableScopes())
        out << QVariantMap{{QStringLiteral("name"), bookScopeName(scope)}, {QStringLiteral("label"), scopeLabel(scope, l10n)}};
    return out;
}

int BookBrowseScreenModel::scopeIndex() const
{
    // -1 when there is no view model or when its scope isn't among the offered ones;
    // scopeKeyTarget accepts that value.
    return m_viewModel ? int(m_viewModel->availableScopes().indexOf(m_viewModel->scope())) : -1;
}

QString BookBrowseScreenModel::scopeName() const { return m_viewModel ? bookScopeName(m_viewModel->scope()) : QString(); }

// Asks tab() rather than m_tab: with the discover tab disabled tab() is 0 even if m_tab still says
// 1, and the filter belongs to the library tab.
bool BookBrowseScreenModel::scopeFilterShown() const { return m_viewModel && m_viewModel->isMixedLibrary() && tab() == 0; }

bool BookBrowseScreenModel::discoverEnabled() const
{
    return m_services && m_services->preferences && m_services->preferences->get(PreferenceDeclarations::showBookDiscoverTab);
}

// The filter stops at both ends instead of wrapping. With three scopes, Right from 1 gives 2 and
// Right from 2 gives -1; Left from 0 gives -1. With nothing selected (-1), both directions give
// -1.
int BookBrowseScreenModel::scopeKeyTarget(int selected, int count, int delta)
{
    if (delta < 0)
        return selected < 1 ? -1 : selected - 1;
    if (selected == -1 || selected >= count - 1)
        return -1;
    return selected + 1;
}

void BookBrowseScreenModel::chooseScope(int index)
{
    if (!m_viewModel)
        return;
    // The position refers to the list as offered now, so one that no longer fits is ignored.
    const QList<BookScope> offered = m_viewModel->availableScopes();
    if (index >= 0 && index < offered.size())
        m_viewModel->setScope(offered[index]);
}

void BookBrowseScreenModel::selectTab(int tab)
{
    // Only 0 (library) and 1 (discover) exist. Choosing the current tab again sends no signal.
    if (tab == m_tab || tab < 0 || tab > 1)
        return;
    m_tab = tab;
    emit changed();
}

// Turns QML's positions into an item, or null when either is out of range. The item belongs to the
// view model's rows, so callers use it at once and don't store it.
const AggregatedItem *BookBrowseScreenModel::itemAt(int shelf, int index) const
{
    if (!m_viewModel || shelf < 0 || shelf >= m_viewModel->rows().size())
        return nullptr;
    const AggregatedItemList &items = m_viewModel->rows()[shelf].items;
    return index >= 0 && index < int(items.size()) ? &items[std::size_t(index)] : nullptr;
}

// The order of the tests decides: series and box sets are matched by type before the folder flag
// is read, otherwise a box set flagged as a folder would open as a plain folder.
QString BookBrowseScreenModel::locationOf(const AggregatedItem &item)
{
    const std::string_view type = item.rawType();
    if (type == "BookSeries")
        return Destinations::searchWith(item.name());
    if (type == "BoxSet")
        return Destinations::collection(item.id());
    const Json *folder = item.raw("IsFolder");
    // The flag may be missing or hold something other than a boolean; both count as not set, and
    // the type name can still mark a folder.
    if ((folder && folder->is_boolean() && folder->get<bool>()) || type == "Folder" || type == "CollectionFolder")
        return Destinations::folder(item.id(), item.serverId());
    if (type == "Book" || book_browse::isComicItem(item))
        return Destinations::book(item.id(), item.serverId());
    Destinations::ItemOptions options;
    options.serverId = item.serverId();
    return Destinations::item(item.id(), options);
}

QString BookBrowseScreenModel::activate(int shelf, int index) const
{
    const AggregatedItem *item = itemAt(shelf, index);
    if (!item)
        return {};
    if (m_viewModel->rows()[shelf].rowType == HomeRowType::genres) {
        const QStringList types = m_viewModel->scopedTypes();
        Destinations::GenreOptions options;
        options.parentId = m_libraryId;
        // The genre page is narrowed to one type only if a single type is in play or a scope was
        // chosen. With all scopes and two types, it stays open to both. value(0) gives an empty
        // string if the list is empty.
        if (types.size() == 1 || m_viewModel->scope() != BookScope::all)
            options.includeType = types.value(0);
        return Destinations::genre(item->name(), item->id(), options);
    }
    // An author of printed books opens the page of their books; a person's
    // page lists only films and series. An author the books name without a
    // server entry carries the name as id and is found by name.
    const std::string_view type = item->rawType();
    if (m_viewModel->rows()[shelf].rowType == HomeRowType::audioArtists && !m_viewModel->isAudiobookLibrary()
        && (type == "Person" || type == "MusicArtist")) {
        // The person id is passed on only for a "Person" whose id differs from the name; a
        // "MusicArtist", or an author known by name alone, gets an empty one.
        const bool named = item->id() == item->name();
        return Destinations::bookAuthor(item->id(), item->name(), type == "Person" && !named ? item->id() : QString(),
                                        item->serverId());
    }
    return locationOf(*item);
}

QString BookBrowseScreenModel::activateHero() const
{
    // Empty without a hero item. The hero goes through the same type rules as a card.
    return m_viewModel && m_viewModel->shelves().heroItem ? locationOf(*m_viewModel->shelves().heroItem) : QString();
}

QString BookBrowseScreenModel::seeAll(int shelf) const
{
    if (!m_viewModel || shelf < 0 || shelf >= m_viewModel->rows().size())
        return {};
    const HomeRow &row = m_viewModel->rows()[shelf];
    if (row.rowType == HomeRowType::audioArtists)
        return {};
    if (row.rowType == HomeRowType::genres)
        return Destinations::libraryGenresOf(m_libraryId);
    Destinations::LibraryOptions options;
    // Which types the full list shows depends on the row, so two poster rows of one library can
    // lead to different lists.
    options.itemTypes = m_viewModel->seeAllTypesFor(row);
    return Destinations::library(m_libraryId, options);
}

QString BookBrowseScreenModel::focusMemoryKey(int shelf) const
{
    if (!m_viewModel || shelf < 0 || shelf >= m_viewModel->rows().size())
        return {};
    // Scope is part of the key, so each scope remembers its own card: library "7", row "r2" and
    // scope "x" give "books_7_r2_x". Passing all three to one arg call keeps a percent sign in an
    // id from being taken for a placeholder.
    return QStringLiteral("books_%1_%2_%3").arg(m_libraryId, m_viewModel->rows()[shelf].id, scopeName());
}

QVariantMap BookBrowseScreenModel::contextItem(int shelf, int index) const
{
    const AggregatedItem *item = itemAt(shelf, index);
    if (!item || item->rawType() == "BookSeries")
        return {};
    return contextMenuItemOf(*item);
}

} // namespace tarvo
