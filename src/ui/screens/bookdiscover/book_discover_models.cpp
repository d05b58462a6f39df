/*
 * Feeds the discovery tab and its pages to QML. The tab model turns the stores of its view model
 * into list rows each time that view model reports a change, and QML addresses rows and cards by
 * position, so lookups must use the same order as the lists shown. Opening a card or an author
 * packs the needed records into an immutable DiscoverPagePayload inside a QVariant; the next page
 * model unpacks it in begin() and reads from it. The audiobook and author pages compute their
 * lists from that payload alone, while a discovered book's page also loads details over the
 * network.
 */
#include "ui/screens/bookdiscover/book_discover_models.h"

#include "data/discovery/discovery_requests.h"
#include "data/viewmodels/book_discover_view_model.h"
#include "platform/external_url.h"
#include "ui/components/books/book_browse_services.h"
#include "util/device/platform_detection.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QColor>
#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcDiscoverPages, "tarvotv.discovery.pages")

namespace tarvo {

using discovery_choices::Catalogue;

// Moves the payload into a shared const object, so copies of the QVariant share one set of books
// and covers instead of duplicating the lists.
QVariant discoverPageValue(DiscoverPagePayload payload)
{
    return QVariant::fromValue(DiscoverPage(std::make_shared<const DiscoverPagePayload>(std::move(payload))));
}

// A value of another type, or an invalid one, gives a null page, which DiscoverPageModel::page()
// presents as an empty payload.
DiscoverPage discoverPageOf(const QVariant &extra)
{
    if (extra.canConvert<DiscoverPage>())
        return extra.value<DiscoverPage>();
    return {};
}

namespace {

// Shared by the tab's rows and the author's page, so a book looks the same in both. A missing
// cover becomes an empty string, and the first two genres are joined: "Fiction", "Poetry", "Drama"
// gives "Fiction · Poetry".
QVariantMap audiobookCard(const LibrivoxBook &book, const std::optional<QString> &cover)
{
    return {{QStringLiteral("title"), book.title},
            {QStringLiteral("author"), book.author},
            {QStringLiteral("cover"), cover.value_or(QString())},
            {QStringLiteral("color"), QColor::fromRgba(placeholderColorOf(book.id))},
            {QStringLiteral("duration"), book.formattedDuration()},
            {QStringLiteral("genres"), book.genres.mid(0, 2).join(QStringLiteral(" · "))}};
}

// An address counts when it is present, not empty and external_url gives no reason to refuse it.
bool webAddress(const std::optional<QString> &address)
{
    return address && !address->isEmpty() && external_url::refusalReason(*address).isEmpty();
}

} // namespace

// --- picker

DiscoverPickerState::DiscoverPickerState(QObject *parent)
    : QObject(parent)
    , m_entries(new RecordListModel<DiscoverPickerEntry>(
          {RecordListModel<DiscoverPickerEntry>::field("key", &DiscoverPickerEntry::key),
           RecordListModel<DiscoverPickerEntry>::field("label", &DiscoverPickerEntry::label),
           RecordListModel<DiscoverPickerEntry>::field("checked", &DiscoverPickerEntry::checked)},
          this))
{
}

// The catalogue and selection are replaced before refresh() reads them. The signal comes last, so
// QML finds the new rows and the new value of genres when it reacts.
void DiscoverPickerState::open(Catalogue catalogue, const QStringList &choice)
{
    m_catalogue = catalogue;
    m_selection = DiscoveryChoiceSelection(choice);
    refresh();
    emit opened();
}

// The index is a row of the panel, so the list is sorted here exactly as in refresh(); a different
// order would toggle another entry than the one pressed. When the selection reports no change, the
// rows are left alone.
void DiscoverPickerState::toggle(int index)
{
    const QStringList listed = discovery_choices::sorted(m_catalogue, discovery_choices::selectable(m_catalogue));
    if (index < 0 || index >= listed.size())
        return;
    if (m_selection.toggle(listed[index]))
        refresh();
}

void DiscoverPickerState::refresh()
{
    QList<DiscoverPickerEntry> rows;
    for (const QString &entry : discovery_choices::sorted(m_catalogue, discovery_choices::selectable(m_catalogue)))
        rows.append({entry, discovery_choices::labelOf(m_catalogue, entry), m_selection.contains(entry)});
    m_entries->setRows(rows);
}

// --- tab

BookDiscoverTabModel::BookDiscoverTabModel(QObject *parent)
    : TakesEngineParts(parent)
    , m_rows(new RecordListModel<DiscoverRowEntry>(
          {RecordListModel<DiscoverRowEntry>::field("key", &DiscoverRowEntry::key),
           RecordListModel<DiscoverRowEntry>::field("label", &DiscoverRowEntry::label),
           RecordListModel<DiscoverRowEntry>::field("count", &DiscoverRowEntry::count),
           RecordListModel<DiscoverRowEntry>::field("loading", &DiscoverRowEntry::loading),
           RecordListModel<DiscoverRowEntry>::field("failed", &DiscoverRowEntry::failed),
           RecordListModel<DiscoverRowEntry>::field("cards", &DiscoverRowEntry::cards)},
          this))
    , m_picker(new DiscoverPickerState(this))
{
}

// No QML engine completes this object, so the constructor marks it complete itself. The mode has
// to be set before startWhenReady(), which hands it to the view model.
BookDiscoverTabModel::BookDiscoverTabModel(BookBrowseServices *services, bool audiobookMode, QObject *parent)
    : BookDiscoverTabModel(parent)
{
    keepPart(services);
    m_audiobookMode = audiobookMode;
    m_complete = true;
    startWhenReady();
}

BookDiscoverTabModel::~BookDiscoverTabModel()
{
    if (m_viewModel)
        m_viewModel->close();
}

// QML has assigned the initial properties by now, so audiobookMode holds its declared value before
// loading starts.
void BookDiscoverTabModel::componentComplete()
{
    m_complete = true;
    startWhenReady();
}

void BookDiscoverTabModel::setAudiobookMode(bool audiobooks)
{
    // Loading follows the mode the tab had when it started.
    if (m_viewModel || m_audiobookMode == audiobooks)
        return;
    m_audiobookMode = audiobooks;
    emit changed();
}

// Waits for three things: a completed object, the services and their preferences. If one is
// missing it returns quietly and a later call can try again; once a view model exists, further
// calls do nothing.
void BookDiscoverTabModel::startWhenReady()
{
    if (!m_complete || m_viewModel || !part<BookBrowseServices>() || !part<BookBrowseServices>()->preferences)
        return;
    BookDiscoverViewModel::Collaborators c;
    c.endpoints = part<BookBrowseServices>()->discoveryEndpoints;
    c.preferences = part<BookBrowseServices>()->preferences;
    c.userAgent = part<BookBrowseServices>()->userAgent;
    m_viewModel = std::make_unique<BookDiscoverViewModel>(std::move(c), m_audiobookMode);
    // Connected before start(), so a change reported during the start is not missed. The rebuild()
    // afterwards shows the first rows even if no change was reported.
    connect(m_viewModel.get(), &BookDiscoverViewModel::changed, this, &BookDiscoverTabModel::rebuild);
    m_viewModel->start();
    rebuild();
}

// Labels follow the order of the stored choice, which is also the order of the rows.
QStringList BookDiscoverTabModel::chips() const
{
    if (!m_viewModel)
        return {};
    const Catalogue catalogue = m_audiobookMode ? Catalogue::genres : Catalogue::subjects;
    const QStringList &choice = m_audiobookMode ? m_viewModel->genres().choice() : m_viewModel->subjects().choice();
    QStringList out;
    for (const QString &entry : choice)
        out.append(discovery_choices::labelOf(catalogue, entry));
    return out;
}

// Before the view model exists the tab counts as loading, so QML does not take it for an empty
// one.
bool BookDiscoverTabModel::spinner() const
{
    if (!m_viewModel)
        return true;
    return m_audiobookMode ? m_viewModel->genres().showsSpinner() : m_viewModel->subjects().showsSpinner();
}

bool BookDiscoverTabModel::hasAudiobooks() const { return m_viewModel && !m_viewModel->loadedAudiobooks().isEmpty(); }

// Builds one row per chosen genre or subject, in the order of the choice; retry() and openCard()
// rely on this when they use a row number as an index into the choice. A row without books stays
// in the list, so its loading or failed state can be shown. Without a view model the list is
// emptied.
void BookDiscoverTabModel::rebuild()
{
    QList<DiscoverRowEntry> rows;
    if (m_viewModel && m_audiobookMode) {
        const auto &store = m_viewModel->genres();
        for (const QString &genre : store.choice()) {
            // The count starts at 0 and is set once the cards are in. A genre serves as both key
            // and label, while a subject's slug below gets a display name.
            DiscoverRowEntry row{genre, genre, 0, store.isLoading(genre), store.isFailed(genre), {}};
            for (const LibrivoxBook &book : store.rowOf(genre))
                row.cards.append(audiobookCard(book, m_viewModel->covers().coverOf(book.id)));
            row.count = int(row.cards.size());
            rows.append(row);
        }
    } else if (m_viewModel) {
        const auto &store = m_viewModel->subjects();
        for (const QString &slug : store.choice()) {
            DiscoverRowEntry row{slug, displayBookGenre(slug), 0, store.isLoading(slug), store.isFailed(slug), {}};
            // Subject cards carry just title, author and cover; the color, duration and genres
            // keys exist on audiobook cards alone.
            for (const DiscoverBook &book : store.rowOf(slug))
                row.cards.append(QVariantMap{{QStringLiteral("title"), book.title},
                                             {QStringLiteral("author"), book.author},
                                             {QStringLiteral("cover"), book.coverUrl.value_or(QString())}});
            row.count = int(row.cards.size());
            rows.append(row);
        }
    }
    m_rows->setRows(rows);
    emit changed();
}

// The row is checked against the current choice, since the choice may have become shorter since
// QML drew the row.
void BookDiscoverTabModel::retry(int row)
{
    if (!m_viewModel)
        return;
    const QStringList &choice = m_audiobookMode ? m_viewModel->genres().choice() : m_viewModel->subjects().choice();
    if (row < 0 || row >= choice.size())
        return;
    if (m_audiobookMode)
        m_viewModel->retryGenre(choice[row]);
    else
        m_viewModel->retrySubject(choice[row]);
}

// Returns an invalid QVariant if there is no such card. choice.value() tolerates a row out of
// range where operator[] would not, and the index is then checked against the books found.
QVariant BookDiscoverTabModel::openCard(int row, int index) const
{
    if (!m_viewModel)
        return {};
    DiscoverPagePayload payload;
    if (m_audiobookMode) {
        const QStringList &choice = m_viewModel->genres().choice();
        const QList<LibrivoxBook> books = m_viewModel->genres().rowOf(choice.value(row));
        if (index < 0 || index >= books.size())
            return {};
        payload.audiobook = books[index];
        // All loaded audiobooks travel along, not just those of this row, so the book's page can
        // list more by the same author.
        payload.books = m_viewModel->loadedAudiobooks();
        payload.covers = m_viewModel->covers().covers();
    } else {
        const QStringList &choice = m_viewModel->subjects().choice();
        const QList<DiscoverBook> books = m_viewModel->subjects().rowOf(choice.value(row));
        if (index < 0 || index >= books.size())
            return {};
        payload.book = books[index];
    }
    return discoverPageValue(std::move(payload));
}

QVariant BookDiscoverTabModel::openAuthors() const
{
    if (!m_viewModel)
        return {};
    DiscoverPagePayload payload;
    payload.books = m_viewModel->loadedAudiobooks();
    if (payload.books.isEmpty())
        return {};
    payload.covers = m_viewModel->covers().covers();
    return discoverPageValue(std::move(payload));
}

void BookDiscoverTabModel::openPicker()
{
    if (!m_viewModel)
        return;
    if (m_audiobookMode)
        m_picker->open(Catalogue::genres, m_viewModel->genres().choice());
    else
        m_picker->open(Catalogue::subjects, m_viewModel->subjects().choice());
}

// The picker's own catalogue decides where the selection goes, so the entries reach the store of
// the catalogue they were picked from.
bool BookDiscoverTabModel::applyPicker()
{
    if (!m_viewModel)
        return false;
    return m_picker->catalogue() == Catalogue::genres ? m_viewModel->applyGenres(m_picker->selection())
                                                      : m_viewModel->applySubjects(m_picker->selection());
}

// --- pages

const DiscoverPagePayload &DiscoverPageModel::page() const
{
    static const DiscoverPagePayload empty;
    return m_page ? *m_page : empty;
}

// The payload is stored before start(), because begin() reads the route's extra value only when no
// page is set yet.
void DiscoverPageModel::startWith(BookBrowseServices *services, DiscoverPage page)
{
    m_services = services;
    m_page = std::move(page);
    servicesGiven();
    start();
}

void DiscoverPageModel::begin(const QVariantMap &)
{
    if (!m_page && route())
        m_page = discoverPageOf(route()->extra());
    // Announced before open(), so bindings show what the payload already holds while the page may
    // still be loading the rest.
    emit changed();
    open();
}

void DiscoverBookDetailScreenModel::open() { runDetached(load(), lcDiscoverPages, "a discovered book's details"); }

// Title, author, cover and year come from the payload at once; this adds the description and
// subjects. The clock falls back to the system's when the services have none.
QCoro::Task<> DiscoverBookDetailScreenModel::load()
{
    const FlowTicket ticket = m_load.start(this);
    BookDiscoveryEndpoints endpoints;
    std::shared_ptr<Clock> clock = Clock::system();
    QByteArray userAgent;
    if (BookBrowseServices *s = services()) {
        endpoints = s->discoveryEndpoints;
        userAgent = s->userAgent;
        if (s->clock)
            clock = s->clock;
    }
    const std::optional<discovery_requests::WorkDetail> detail =
        co_await discovery_requests::loadWorkDetail(endpoints, page().book, clock, userAgent);
    // The destructor closes m_load while the request may still be awaited, so the ticket must be
    // checked before any member is touched.
    if (!ticket)
        co_return;
    // Loading ends on failure too; the description and subjects then stay empty. Trimming makes a
    // description of blanks count as none.
    m_loading = false;
    if (detail) {
        m_description = detail->description.value_or(QString()).trimmed();
        m_subjects = detail->subjects.mid(0, kSubjectChips);
    }
    emit changed();
}

// A book absent from the map and one stored without a cover both give an empty string.
QString LibrivoxBookDetailScreenModel::cover() const
{
    const auto it = page().covers.constFind(page().audiobook.id);
    return it != page().covers.constEnd() ? it->value_or(QString()) : QString();
}

// Derived from the book id as in audiobookCard(), so the page keeps the color of the card that led
// to it.
QColor LibrivoxBookDetailScreenModel::placeholderColor() const
{
    return QColor::fromRgba(placeholderColorOf(page().audiobook.id));
}

// Unusable addresses are left out and the later ones move up: with no archive address, the feed
// stands at index 1 instead of 2. QML therefore has to tell links apart by kind, not by position.
QVariantList LibrivoxBookDetailScreenModel::links() const
{
    const LibrivoxBook &book = page().audiobook;
    QVariantList out;
    auto add = [&out](LinkKind kind, const std::optional<QString> &address) {
        if (webAddress(address))
            out.append(QVariantMap{{QStringLiteral("kind"), int(kind)}, {QStringLiteral("url"), *address}});
    };
    add(LibrivoxPage, book.librivoxUrl);
    add(InternetArchive, book.archiveUrl);
    add(RssFeed, book.rssUrl);
    if (!PlatformDetection::isTV())
        add(DownloadZip, book.zipFileUrl);
    return out;
}

// Builds the list again with links(), so the index means the same entry that QML was given.
void LibrivoxBookDetailScreenModel::openLink(int index)
{
    const QVariantList all = links();
    if (index < 0 || index >= all.size())
        return;
    const QString address = all[index].toMap().value(QStringLiteral("url")).toString();
    std::shared_ptr<Clock> clock = services() && services()->clock ? services()->clock : Clock::system();
    // The lambda takes its values as parameters and captures nothing: parameters are kept in the
    // coroutine's frame, while captures would be gone with the temporary lambda once the coroutine
    // suspends.
    runDetached(
        [](QString address, std::shared_ptr<Clock> clock) -> QCoro::Task<> {
            co_await external_url::open(std::move(address), std::move(clock));
        }(address, clock),
        lcDiscoverPages, "an audiobook's link");
}

// Picks the author's books from the list that came with this page, so nothing is loaded anew.
QVariant LibrivoxBookDetailScreenModel::authorBooks() const
{
    DiscoverPagePayload payload;
    payload.author = page().audiobook.author;
    payload.books = booksOfAuthor(page().books, page().audiobook);
    payload.covers = page().covers;
    return discoverPageValue(std::move(payload));
}

// Authors are grouped anew on each read. The color comes from the author's name here, not from a
// book id.
QVariantList LibrivoxAuthorsScreenModel::authors() const
{
    QVariantList out;
    for (const LibrivoxAuthor &author : groupByAuthor(page().books))
        out.append(QVariantMap{{QStringLiteral("name"), author.name},
                               {QStringLiteral("initial"), authorInitial(author.name)},
                               {QStringLiteral("color"), QColor::fromRgba(placeholderColorOf(author.name))},
                               {QStringLiteral("count"), int(author.books.size())}});
    return out;
}

// Repeats the grouping of authors() on the same books, so an index from that list finds the same
// author. The next page receives this author's books alone, with the full cover map.
QVariant LibrivoxAuthorsScreenModel::openAuthor(int index) const
{
    const QList<LibrivoxAuthor> authors = groupByAuthor(page().books);
    if (index < 0 || index >= authors.size())
        return {};
    DiscoverPagePayload payload;
    payload.author = authors[index].name;
    payload.books = authors[index].books;
    payload.covers = page().covers;
    return discoverPageValue(std::move(payload));
}

// covers.value() gives an empty optional for an unknown id, which audiobookCard() turns into an
// empty cover.
QVariantList LibrivoxAuthorBooksScreenModel::books() const
{
    QVariantList out;
    for (const LibrivoxBook &book : page().books)
        out.append(audiobookCard(book, page().covers.value(book.id)));
    return out;
}

// Passes on this page's list, so going from the book to its author again draws on these books and
// not on all the loaded ones.
QVariant LibrivoxAuthorBooksScreenModel::openBook(int index) const
{
    if (index < 0 || index >= page().books.size())
        return {};
    DiscoverPagePayload payload;
    payload.audiobook = page().books[index];
    payload.books = page().books;
    payload.covers = page().covers;
    return discoverPageValue(std::move(payload));
}

} // namespace tarvo
