/*
 * Feeds the music library page: begin() makes a view model for the library named in the route
 * arguments, listens to its change signal and starts its load. Each change runs rebuild(), which
 * turns the rows and the featured item into plain maps and emits changed, so data flows one way
 * from view model to QML. Calls from QML name a card by row and index, which itemAt() looks up in
 * the view model's rows. Preference writes go through writeThenReload(), so the page loads again
 * once the choice is stored. Tickets from two flow generations, one for track starts and one for
 * the model's lifetime, let a late ending see that it is stale.
 */
#include "ui/screens/browse/music_browse_screen_model.h"

#include "data/catalogue/home_row_titles.h"
#include "data/services/background_service.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/navigation/destinations.h"
#include "ui/components/images/browsing_backdrop.h"
#include "playback/services/detail_play_launcher.h"
#include "ui/navigation/navigation_x.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

#include <array>

Q_LOGGING_CATEGORY(lcMusicScreen, "tarvotv.music")

namespace tarvo {

namespace {

// The dialog's row switches, in its order.
const std::array<const Preference<bool> *, 7> &rowSwitchPreferences()
{
    // The position is the contract: toggleRow() takes it as its index and rowSwitches() pairs it
    // with the label at the same position. Index 2, for example, is displayAudioFavorites and must
    // stay beside the favourites label, so reorder both lists together.
    static const std::array<const Preference<bool> *, 7> all{
        &PreferenceDeclarations::displayAudioLatest,       &PreferenceDeclarations::displayAudioLastPlayed,
        &PreferenceDeclarations::displayAudioFavorites,    &PreferenceDeclarations::displayAudioPlaylists,
        &PreferenceDeclarations::displayAudioAlbumArtists, &PreferenceDeclarations::displayAudioArtists,
        &PreferenceDeclarations::displayAudioAlbums,
    };
    return all;
}

// Row cards and the hero share this shape. An item without an image gets an empty imageUrl, and
// both artist types are marked circular. isTrack follows the same "Audio" test that activate()
// uses to choose between playing and opening a page.
QVariantMap cardOf(const MusicBrowseViewModel &vm, const AggregatedItem &item)
{
    const std::string_view type = item.rawType();
    return {{QStringLiteral("key"), item.id()},
            {QStringLiteral("title"), item.name()},
            {QStringLiteral("subtitle"), music_browse::subtitleOf(item)},
            {QStringLiteral("imageUrl"), music_browse::imageUrlOf(vm.imageApi(), item).value_or(QString())},
            {QStringLiteral("circular"), type == "MusicArtist" || type == "AlbumArtist"},
            {QStringLiteral("isTrack"), type == "Audio"}};
}

} // namespace

// The row list is created once, as a child of this object, because the rows property is CONSTANT:
// rebuild() swaps the content of this one model and never the model itself.
MusicBrowseScreenModel::MusicBrowseScreenModel(QObject *parent)
    : RouteScreenModel(parent)
    , m_rows(new RecordListModel<MusicRowEntry>({RecordListModel<MusicRowEntry>::field("rowId", &MusicRowEntry::rowId),
                                                 RecordListModel<MusicRowEntry>::field("title", &MusicRowEntry::title),
                                                 RecordListModel<MusicRowEntry>::field("seeAll", &MusicRowEntry::seeAll),
                                                 RecordListModel<MusicRowEntry>::field("cards", &MusicRowEntry::cards)},
                                                this))
{
}

MusicBrowseScreenModel::MusicBrowseScreenModel(MusicBrowseServices *services, QObject *parent)
    : MusicBrowseScreenModel(parent)
{
    m_services = services;
    servicesGiven();
    makeParts();
}

// Turns the tickets joined to m_lifetime stale, so a writeThenReload() still waiting for its write
// ends without touching the destroyed model.
MusicBrowseScreenModel::~MusicBrowseScreenModel() { m_lifetime.close(); }

void MusicBrowseScreenModel::servicesTaken(QQmlEngine *engine)
{
    makeParts();
}

// Both ways of getting services, the constructor that takes them and servicesTaken(), end here.
// The backdrop is made even when services are missing and then receives null parts. The
// preferences signal is passed on as choicesChanged, which makes QML read the sort, the row
// switches and the focus expansion again.
void MusicBrowseScreenModel::makeParts()
{
    m_backdrop = new BrowsingBackdrop(m_services ? m_services->background : nullptr, m_services ? m_services->clock : nullptr,
                                      m_services ? m_services->preferences : nullptr, this);
    if (m_services && m_services->preferences)
        connect(m_services->preferences.get(), &UserPreferences::changed, this, &MusicBrowseScreenModel::choicesChanged);
}

void MusicBrowseScreenModel::begin(const QVariantMap &args)
{
    // The id has to be set before routeChanged goes out, since categories() is read again on that
    // signal and builds its locations from it.
    m_libraryId = args.value(QStringLiteral("libraryId")).toString();
    emit routeChanged();
    if (!m_services->makeViewModel || !m_services->play)
        qFatal("The music library page needs its view model factory and the start entry");
    m_viewModel = m_services->makeViewModel(m_libraryId);
    // The factory may answer null. The page then has no rows, and loading() stays true because it
    // counts a missing view model as loading.
    if (!m_viewModel) {
        emit changed();
        return;
    }
    // Connected before the load starts, so that a change signalled early in the load already
    // reaches rebuild().
    connect(m_viewModel.get(), &MusicBrowseViewModel::changed, this, &MusicBrowseScreenModel::rebuild);
    reload();
}

void MusicBrowseScreenModel::reload()
{
    if (m_viewModel)
        runDetached(m_viewModel->load(), lcMusicScreen, "loading a music library");
}

void MusicBrowseScreenModel::refresh()
{
    if (m_viewModel)
        runDetached(m_viewModel->refresh(), lcMusicScreen, "refreshing a music library");
}

// Runs on each change of the view model and builds the whole row list anew. The changed signal
// near its end also covers loading, libraryName and the focused title and subtitle, which are not
// stored here but read from the view model when QML asks.
void MusicBrowseScreenModel::rebuild()
{
    const MusicBrowseViewModel &vm = *m_viewModel;
    const AppLocalizations &l10n = currentAppLocalizations();
    QList<MusicRowEntry> entries;
    for (const HomeRow &row : vm.rows()) {
        MusicRowEntry entry;
        entry.rowId = row.id;
        entry.title = localizeHomeRowTitle(l10n, row);
        entry.seeAll = seeAllLocation(row.id, m_libraryId);
        for (const AggregatedItem &item : row.items)
            entry.cards.append(cardOf(vm, item));
        entries.append(std::move(entry));
    }
    m_rows->setRows(std::move(entries));
    const std::optional<AggregatedItem> featured = vm.featuredItem();
    QVariantMap hero;
    if (featured) {
        hero = cardOf(vm, *featured);
        // The featured item may also be a card in one of the rows. The prefix keeps the two keys
        // apart: item 42 is "42" in a row and "hero_42" here.
        hero.insert(QStringLiteral("key"), QStringLiteral("hero_") + featured->id());
        // The featured item is sent to the background directly just once, so later rebuilds don't
        // replace the backdrop of a card focused since. The flag is set only when an item and a
        // background service are there, so a first rebuild without a featured item leaves the
        // chance to a later one.
        if (!m_initialBackdropSent && m_services->background) {
            m_initialBackdropSent = true;
            m_services->background->setBackground(*featured, BackgroundService::BlurContext::browsing);
        }
    }
    m_hero = hero;
    emit changed();
    // The row switches name the latest row after the library, known once it loaded.
    if (const QString name = libraryName(); name != m_switchesLibraryName) {
        m_switchesLibraryName = name;
        emit choicesChanged();
    }
}

bool MusicBrowseScreenModel::loading() const { return !m_viewModel || m_viewModel->isLoading(); }
QString MusicBrowseScreenModel::libraryName() const { return m_viewModel ? m_viewModel->libraryName() : QString(); }
QObject *MusicBrowseScreenModel::rows() const { return m_rows; }
int MusicBrowseScreenModel::rowCount() const { return m_rows->count(); }

QString MusicBrowseScreenModel::focusedTitle() const
{
    return m_viewModel && m_viewModel->focusedItem() ? m_viewModel->focusedItem()->name() : QString();
}

QString MusicBrowseScreenModel::focusedSubtitle() const
{
    if (!m_viewModel || !m_viewModel->focusedItem())
        return {};
    return music_browse::headerSubtitleOf(*m_viewModel->focusedItem()).value_or(QString());
}

// The locations depend on the library id alone, hence the routeChanged notification. The
// favourites entry passes no item types, just the flag, and genres have a destination of their
// own.
QVariantList MusicBrowseScreenModel::categories() const
{
    const AppLocalizations &l10n = currentAppLocalizations();
    const auto of = [this](const QStringList &types, bool favorites = false) {
        Destinations::LibraryOptions options;
        options.itemTypes = types;
        options.favorites = favorites;
        return Destinations::library(m_libraryId, options);
    };
    const auto entry = [](const QString &label, const QString &icon, const QString &location) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("icon"), icon}, {QStringLiteral("location"), location}};
    };
    return {entry(l10n.artists(), QStringLiteral("person"), of({QStringLiteral("AlbumArtist")})),
            entry(l10n.albums(), QStringLiteral("album"), of({QStringLiteral("MusicAlbum")})),
            entry(l10n.songs(), QStringLiteral("music_note"), of({QStringLiteral("Audio")})),
            entry(l10n.playlists(), QStringLiteral("queue_music"), of({QStringLiteral("Playlist")})),
            entry(l10n.genres(), QStringLiteral("category"), Destinations::libraryGenresOf(m_libraryId)),
            entry(l10n.favorites(), QStringLiteral("favorite"), of({}, true))};
}

// The row id's prefix decides the item type of the full list: "musicalbum_7" leads to albums,
// "favorites_7" to albums with the favourites flag set. An id that matches no branch gives an
// empty string, so that row has no see-all link.
QString MusicBrowseScreenModel::seeAllLocation(const QString &rowId, const QString &libraryId)
{
    Destinations::LibraryOptions options;
    if (rowId.startsWith(QLatin1String("musicalbum_")))
        options.itemTypes = {QStringLiteral("MusicAlbum")};
    else if (rowId.startsWith(QLatin1String("albumartist_")))
        options.itemTypes = {QStringLiteral("AlbumArtist")};
    else if (rowId.startsWith(QLatin1String("musicartist_")))
        options.itemTypes = {QStringLiteral("MusicArtist")};
    else if (rowId == QLatin1String("playlists"))
        options.itemTypes = {QStringLiteral("Playlist")};
    else if (rowId.startsWith(QLatin1String("favorites_"))) {
        options.itemTypes = {QStringLiteral("MusicAlbum")};
        options.favorites = true;
    } else
        return {};
    return Destinations::library(libraryId, options);
}

// Answers null without a view model or when either index is out of range, so callers can pass on
// what QML sends. The pointer leads into the view model's own rows and must not be kept across a
// change of them.
const AggregatedItem *MusicBrowseScreenModel::itemAt(int row, int index) const
{
    if (!m_viewModel || row < 0 || row >= m_viewModel->rows().size())
        return nullptr;
    const AggregatedItemList &items = m_viewModel->rows()[row].items;
    return index >= 0 && index < int(items.size()) ? &items[std::size_t(index)] : nullptr;
}

void MusicBrowseScreenModel::cardFocused(int row, int index)
{
    if (const AggregatedItem *item = itemAt(row, index)) {
        // Copied because the pointer leads into the view model's rows: the copy is still valid for
        // the backdrop whatever setFocusedItem() sets off.
        const AggregatedItem focused = *item;
        m_viewModel->setFocusedItem(focused);
        m_backdrop->focusItem(focused);
    }
}

// Hovering moves the backdrop only. The header's focused item stays as it is, unlike in
// cardFocused().
void MusicBrowseScreenModel::cardHovered(int row, int index)
{
    if (const AggregatedItem *item = itemAt(row, index))
        m_backdrop->focusItem(*item);
}

void MusicBrowseScreenModel::heroFocused()
{
    if (const std::optional<AggregatedItem> featured = m_viewModel ? m_viewModel->featuredItem() : std::nullopt) {
        m_viewModel->setFocusedItem(*featured);
        m_backdrop->focusItem(*featured);
    }
}

void MusicBrowseScreenModel::loadMoreNear(int row, int index)
{
    if (!m_viewModel || row < 0 || row >= m_viewModel->rows().size())
        return;
    // With 20 items loaded this holds from index 12 on. A row of 8 items or fewer passes at its
    // first card.
    if (index >= int(m_viewModel->rows()[row].items.size()) - 8)
        runDetached(m_viewModel->loadMoreForRow(row), lcMusicScreen, "loading more of a music row");
}

QString MusicBrowseScreenModel::activate(int row, int index)
{
    const AggregatedItem *item = itemAt(row, index);
    if (!item)
        return {};
    if (item->rawType() == "Audio") {
        startTrack(*item);
        return {};
    }
    Destinations::ItemOptions options;
    options.serverId = item->serverId();
    return Destinations::item(item->id(), options);
}

QString MusicBrowseScreenModel::activateHero()
{
    const std::optional<AggregatedItem> featured = m_viewModel ? m_viewModel->featuredItem() : std::nullopt;
    if (!featured)
        return {};
    if (featured->rawType() == "Audio") {
        startTrack(*featured);
        return {};
    }
    Destinations::ItemOptions options;
    options.serverId = featured->serverId();
    options.autoPlay = true;
    return Destinations::item(featured->id(), options);
}

// Further presses are ignored while a start is pending. The pending state ends at whichever comes
// first: the route page turning inactive, or the play task finishing or failing. Both ways lead to
// endStarting() with this start's ticket.
void MusicBrowseScreenModel::startTrack(const AggregatedItem &track)
{
    if (m_starting)
        return;
    DetailPlayRequest request;
    request.withinAlbum = true;
    const FlowTicket start = m_starts.start(this);
    m_starting = true;
    emit startingChanged();
    if (RoutePage *page = route()) {
        m_startCovered = connect(page, &RoutePage::activeChanged, this, [this, page, start] {
            if (!page->isActive())
                endStarting(start);
        });
    }
    // The play task ends when the player's page closes again.
    auto run = [](QCoro::Task<void> play, MusicBrowseScreenModel *model, FlowTicket start) -> QCoro::Task<void> {
        // The failure is kept rather than left to fly, so the spinner is cleared on both paths
        // before the exception goes on to runDetachedStart(). The lambda captures nothing and
        // takes its values as parameters, because those are stored in the coroutine's frame while
        // captures would die with the local lambda when startTrack() returns.
        std::exception_ptr failure;
        try {
            co_await std::move(play);
        } catch (...) {
            failure = std::current_exception();
        }
        if (start) // (stale once the model is gone)
            model->endStarting(start);
        if (failure)
            std::rethrow_exception(failure);
    };
    const QPointer<RoutePage> page = route();
    std::function<bool()> pageShown = [page] { return !page || NavigationX::isMounted(page.data()); };
    runDetached(runDetachedStart(run(m_services->play(route(), track, request), this, start), std::move(pageShown),
                                 m_services->showMessage),
                lcMusicScreen, "starting a track");
}

// May be called twice for one start, once when the page is covered and again when the player
// closes. The second call finds m_starting false or the ticket stale and returns, so it emits
// nothing.
void MusicBrowseScreenModel::endStarting(const FlowTicket &start)
{
    if (!start || !m_starting)
        return;
    disconnect(m_startCovered);
    m_starting = false;
    emit startingChanged();
}

QString MusicBrowseScreenModel::sortOption() const
{
    return m_services && m_services->preferences ? m_services->preferences->get(PreferenceDeclarations::audioSortOption)
                                                 : QString();
}

// Without preferences the answer is true, so cards expand on focus by default.
bool MusicBrowseScreenModel::cardFocusExpansion() const
{
    return !m_services || !m_services->preferences || m_services->preferences->get(PreferenceDeclarations::cardFocusExpansion);
}

QVariantList MusicBrowseScreenModel::rowSwitches() const
{
    QVariantList out;
    if (!m_services || !m_services->preferences)
        return out;
    const AppLocalizations &l10n = currentAppLocalizations();
    // The first label contains the library's name, which is empty until the view model knows it.
    // That is why rebuild() emits choicesChanged when the name changes.
    const QStringList labels{l10n.latestLibraryName(libraryName()), l10n.lastPlayed(), l10n.favorites(),
                             l10n.playlists(), l10n.albumArtists(), l10n.artists(), l10n.albums()};
    for (std::size_t i = 0; i < rowSwitchPreferences().size(); ++i)
        out.append(QVariantMap{{QStringLiteral("label"), labels[int(i)]},
                               {QStringLiteral("on"), m_services->preferences->get(*rowSwitchPreferences()[i])}});
    return out;
}

// The ticket is joined before the wait, since the model may be destroyed during it, and it is
// checked before reload() uses any member. If the write throws, the exception leaves here and no
// reload follows.
QCoro::Task<void> MusicBrowseScreenModel::writeThenReload(QCoro::Task<void> write)
{
    const FlowTicket alive = m_lifetime.join(this);
    co_await std::move(write);
    if (!alive)
        co_return;
    reload();
}

void MusicBrowseScreenModel::chooseSort(const QString &option)
{
    if (!m_services || !m_services->preferences || option == sortOption())
        return;
    runDetached(writeThenReload(m_services->preferences->set(PreferenceDeclarations::audioSortOption, option)),
                lcMusicScreen, "storing the music sort");
}

void MusicBrowseScreenModel::toggleRow(int index)
{
    if (!m_services || !m_services->preferences || index < 0 || index >= int(rowSwitchPreferences().size()))
        return;
    const Preference<bool> &preference = *rowSwitchPreferences()[std::size_t(index)];
    // The new value is the opposite of the stored one, read at the time of the press, not of what
    // the dialog last showed.
    const bool value = !m_services->preferences->get(preference);
    runDetached(writeThenReload(m_services->preferences->set(preference, value)), lcMusicScreen, "storing a music row switch");
}

} // namespace tarvo
