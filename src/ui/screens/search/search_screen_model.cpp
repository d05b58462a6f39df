/*
 * Holds the state behind the search page: text from typing, a remote session, voice or the route
 * becomes a query for the view model, and its results become tabs, rows and a grid of cards. The
 * view model's changed signal leads to onViewModelChanged(), which settles the selected tab first
 * and then rebuilds the lists from it. Tabs, rows and cards are tied together by one string key, a
 * group's first item type or one of three fixed keys. Coroutines join m_lifetime before they wait
 * and test that ticket before they touch the model again.
 */
#include "ui/screens/search/search_screen_model.h"

#include "data/artwork/artwork_rules.h"
#include "data/remote/remote_control.h"
#include "data/repositories/seerr_repository.h"
#include "data/services/recent_searches_store.h"
#include "data/services/voice_search_controller.h"
#include "data/viewmodels/search_cards.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_qml.h"
#include "preference/user_preferences.h"
#include "ui/components/focus/item_context_actions.h"
#include "ui/components/media/card_rules.h"
#include "ui/components/images/browsing_backdrop.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/route_args.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcSearchScreen, "tarvotv.search")

namespace tarvo {

namespace {

// These share one key space with the item types of the server's groups, such as "Movie", so a
// group's first type must not equal one of them.
const QString kSeerrKey = QStringLiteral("seerr");
const QString kGamesKey = QStringLiteral("games");
const QString kAllKey = QStringLiteral("all");

// Posters (2:3, compared with a small tolerance because the ratio is a computed double) aim at
// 108, other shapes at 150. Rows use the width as it is; the grid takes it as a target and
// stretches it.
double targetWidthFor(double aspect) { return std::abs(aspect - 2.0 / 3.0) < 1e-6 ? 108 : 150; }

// The rows and the grid are built from the same fields, so one card delegate can read either; a
// field added to SearchCardRow has to be listed here to reach it.
template <class Row>
RecordListModel<SearchCardRow> *makeCardModel(QObject *parent)
{
    using M = RecordListModel<SearchCardRow>;
    return new M({M::field("itemId", &SearchCardRow::id), M::field("title", &SearchCardRow::title),
                  M::field("subtitle", &SearchCardRow::subtitle), M::field("imageUrl", &SearchCardRow::imageUrl),
                  M::field("itemType", &SearchCardRow::itemType), M::field("aspectRatio", &SearchCardRow::aspectRatio),
                  M::field("isFavorite", &SearchCardRow::isFavorite), M::field("isPlayed", &SearchCardRow::isPlayed),
                  M::field("unplayedCount", &SearchCardRow::unplayedCount),
                  M::field("progress", &SearchCardRow::progress), M::field("serverName", &SearchCardRow::serverName),
                  M::field("location", &SearchCardRow::location),
                  M::field("playLocation", &SearchCardRow::playLocation)},
                 parent);
}

} // namespace

// The three list models exist from here on, empty and owned by this object, so tabs(), rows() and
// gridCards() give a model even before a search is possible.
SearchScreenModel::SearchScreenModel(QObject *parent)
    : RouteScreenModel(parent)
    , m_tabs(new RecordListModel<SearchTabRow>({RecordListModel<SearchTabRow>::field("key", &SearchTabRow::key),
                                                 RecordListModel<SearchTabRow>::field("label", &SearchTabRow::label)},
                                                this))
    , m_rows(new RecordListModel<SearchRowRow>({RecordListModel<SearchRowRow>::field("key", &SearchRowRow::key),
                                                 RecordListModel<SearchRowRow>::field("title", &SearchRowRow::title),
                                                 RecordListModel<SearchRowRow>::field("cardWidth", &SearchRowRow::cardWidth),
                                                 RecordListModel<SearchRowRow>::field("aspectRatio", &SearchRowRow::aspectRatio),
                                                 RecordListModel<SearchRowRow>::field("rowHeight", &SearchRowRow::height),
                                                 RecordListModel<SearchRowRow>::field("count", &SearchRowRow::count)},
                                                this))
    , m_grid(makeCardModel<SearchCardRow>(this))
{
}

// Takes the services directly instead of through servicesTaken(). m_services is set before
// makeParts(), which reads it to build the backdrop.
SearchScreenModel::SearchScreenModel(SearchServices *services, QObject *parent) : SearchScreenModel(parent)
{
    m_services = services;
    servicesGiven();
    makeParts();
}

SearchScreenModel::~SearchScreenModel()
{
    // Closed first, so a callback or coroutine that still holds a ticket stops at its check
    // instead of using a half-destroyed model. The remote session and the view model are ended
    // after that.
    m_lifetime.close();
    closeRemote();
    if (m_viewModel)
        m_viewModel->dispose();
}

void SearchScreenModel::servicesTaken(QQmlEngine *engine)
{
    makeParts();
    // The tabs and the rows' titles follow a change of language at once.
    if (L10n *l10n = qmlSingleton<L10n>(engine))
        connect(l10n, &L10n::catalogueChanged, this, &SearchScreenModel::onCatalogueChanged);
}

void SearchScreenModel::onCatalogueChanged()
{
    // The group titles are stored text, so they are renewed before the tabs and rows that copy
    // them; the other order would copy the old language.
    if (m_viewModel)
        m_viewModel->retitleGroups();
    rebuildTabs();
    rebuildRows();
}

void SearchScreenModel::makeParts()
{
    m_backdrop = new BrowsingBackdrop(m_services ? m_services->background : nullptr,
                                      m_services ? m_services->clock : nullptr,
                                      m_services ? m_services->preferences : nullptr, this);
}

// Starts the page from its route. The order matters: the view model is connected before a search
// is started, so the first results are not missed, and without a view model the method ends before
// the query and the remote session are looked at.
void SearchScreenModel::begin(const QVariantMap &args)
{
    m_libraryId = routeTextArg(args, QStringLiteral("libraryId"));
    emit routeChanged();
    if (m_services->recentSearches) {
        m_recentSearches = m_services->recentSearches->recent();
        emit recentSearchesChanged();
    }
    if (m_services->makeViewModel)
        m_viewModel = m_services->makeViewModel(m_libraryId);
    if (!m_viewModel)
        return;
    connect(m_viewModel.get(), &SearchViewModel::changed, this, &SearchScreenModel::onViewModelChanged);
    // Runs beside the search below and is not waited for; initSeerr() repeats the query once the
    // request service is ready.
    runDetached(initSeerr(), lcSearchScreen, "request service for the search");
    if (const auto query = routeTextArg(args, QStringLiteral("query"))) {
        // The field text is set before the search because onViewModelChanged() compares it with
        // the last query to decide on the tab. A query from the route is not added to the recent
        // searches, as submit() would do.
        m_fieldText = *query;
        emit fieldTextChanged();
        emit fieldTextSet(m_fieldText);
        m_viewModel->searchImmediate(*query);
    }
    const QVariant remote = args.value(QStringLiteral("remoteSession"));
    if (remote.canConvert<std::shared_ptr<RemoteSearchSession>>()) {
        m_remote = remote.value<std::shared_ptr<RemoteSearchSession>>();
        if (m_remote) {
            emit remoteTypingChanged();
            // The session may call back after the page has gone, so the callback carries a ticket
            // and tests it before it uses this.
            const FlowTicket alive = m_lifetime.join(this);
            m_remote->attach([this, alive](const QString &text) {
                if (alive)
                    applyRemoteText(text);
            });
        }
    }
}

QCoro::Task<void> SearchScreenModel::initSeerr()
{
    const FlowTicket alive = m_lifetime.join(this);
    if (!m_services || !m_services->seerr)
        co_return;
    // Copied into the coroutine, so the function object stays alive for the whole wait whatever
    // happens to the services in the meantime.
    std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> obtain = m_services->seerr;
    std::shared_ptr<SeerrRepository> seerr = co_await obtain();
    if (!alive || !seerr)
        co_return;
    co_await seerr->ensureInitialized();
    // Tested again after the second wait, as the page may have closed during either one. Without a
    // sign-in the view model is given no repository and the search stays with its other sources.
    if (!alive || !seerr->isSignedIn() || !m_viewModel)
        co_return;
    m_viewModel->setSeerrRepository(seerr);
    // A search that began before the request service was ready asks it too.
    if (!m_viewModel->query().isEmpty())
        m_viewModel->searchImmediate(m_viewModel->query());
}

void SearchScreenModel::applyRemoteText(const QString &text)
{
    // The signals below can make the field report its new text through textEdited(). The flag
    // marks that echo as remote text; without it, an echo that differs from m_fieldText would
    // close the session that sent it.
    m_applyingRemote = true;
    m_fieldText = text;
    emit fieldTextChanged();
    emit fieldTextSet(text);
    if (m_viewModel)
        m_viewModel->searchDebounced(text);
    m_applyingRemote = false;
}

void SearchScreenModel::closeRemote()
{
    if (!m_remote)
        return;
    // m_remote is emptied before close() runs, so a call that comes back here from inside it finds
    // nothing and returns. The change is announced last, when the session is already closed.
    const auto session = std::exchange(m_remote, nullptr);
    session->close();
    emit remoteTypingChanged();
}

// Remote typing ends when another page covers this one, so text from the remote no longer changes
// a search that is out of view.
void SearchScreenModel::coveredByPage() { closeRemote(); }

void SearchScreenModel::textEdited(const QString &text)
{
    // A text set by code comes back from the field as an edit; it equals m_fieldText by then, so
    // it neither ends remote typing nor starts a second search.
    if (text == m_fieldText)
        return;
    // Typing on this device ends remote typing.
    if (!m_applyingRemote)
        closeRemote();
    m_fieldText = text;
    // fieldTextSet is left out here, unlike where code sets the text: the field already shows what
    // was typed, and writing it back is not needed.
    emit fieldTextChanged();
    if (m_viewModel)
        m_viewModel->searchDebounced(text);
}

// Searches at once instead of after the typing pause and remembers the text. " dune " is searched
// and stored as "dune", and the field is corrected to match; blank text does nothing.
void SearchScreenModel::submit(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !m_viewModel)
        return;
    if (m_fieldText != trimmed) {
        m_fieldText = trimmed;
        emit fieldTextChanged();
        emit fieldTextSet(trimmed);
    }
    m_viewModel->searchImmediate(trimmed);
    runDetached(saveRecent(trimmed), lcSearchScreen, "recent search");
}

// The text is taken by value because the coroutine can outlast the caller's string. The store is
// held by its own shared pointer during the wait, so closing the page skips the list update below
// but does not take the store away.
QCoro::Task<void> SearchScreenModel::saveRecent(QString text)
{
    const FlowTicket alive = m_lifetime.join(this);
    if (!m_services || !m_services->recentSearches)
        co_return;
    const std::shared_ptr<RecentSearchesStore> store = m_services->recentSearches;
    co_await store->add(text);
    if (!alive)
        co_return;
    m_recentSearches = store->recent();
    emit recentSearchesChanged();
}

// Returns a ticket that comes back with suggestionsFetched, so a caller with several requests
// under way can tell the answers apart and drop the late ones. -1 means there is no view model and
// no signal will follow.
int SearchScreenModel::fetchSuggestions(const QString &text)
{
    if (!m_viewModel)
        return -1;
    const int ticket = ++m_suggestionTicket;
    runDetached(runSuggestions(ticket, text), lcSearchScreen, "keyboard suggestions");
    return ticket;
}

QCoro::Task<void> SearchScreenModel::runSuggestions(int ticket, QString text)
{
    const FlowTicket alive = m_lifetime.join(this);
    QStringList names;
    bool ok = true;
    try {
        names = co_await m_viewModel->suggest(text);
    } catch (const std::exception &error) {
        qCDebug(lcSearchScreen) << "no keyboard suggestions:" << error.what();
        // A failure is answered too, with an empty list and ok false, so the caller is not left
        // waiting and can tell it from a search that found no names.
        ok = false;
    }
    if (!alive)
        co_return;
    emit suggestionsFetched(ticket, names, ok);
}

// Repeats the query the view model last took, not the text in the field, which may have been
// edited since.
void SearchScreenModel::retry()
{
    if (m_viewModel && !m_viewModel->query().isEmpty())
        m_viewModel->searchImmediate(m_viewModel->query());
}

void SearchScreenModel::chooseSource(int source)
{
    // The number comes from outside, so it is checked before the cast. The check relies on all
    // being the first and live the last value of SearchSource.
    if (m_viewModel && source >= int(SearchSource::all) && source <= int(SearchSource::live))
        m_viewModel->setSource(SearchSource(source));
}

void SearchScreenModel::voicePressed() { runDetached(runVoice(), lcSearchScreen, "voice search"); }

QCoro::Task<void> SearchScreenModel::runVoice()
{
    const FlowTicket alive = m_lifetime.join(this);
    const AppLocalizations &t = currentAppLocalizations();
    // The controller is made at the first press and kept, so a second press finds the same one and
    // can stop it.
    if (!m_voice && m_services && m_services->makeVoice)
        m_voice = m_services->makeVoice();
    if (!m_voice) {
        emit voiceMessage(t.voiceSearchUnavailable());
        co_return;
    }
    VoiceSearchController *voice = m_voice.get();
    // The button is a toggle: a press while listening stops it, and nothing new is started.
    if (voice->isListening()) {
        co_await voice->stopListening();
        co_return;
    }
    // Named: g++ 12 destroys a lambda made inside a co_await expression
    // twice, and the ticket's count with it.
    const auto onPhrase = [this, alive](const QString &words, bool isFinal) {
        if (!alive)
            return;
        // Phrases take the place of the field's text as they arrive. An unfinished one is searched
        // after the typing pause, so a growing sentence does not start a search per word; the
        // final one goes through submit() and is remembered as well.
        m_fieldText = words.trimmed();
        emit fieldTextChanged();
        emit fieldTextSet(m_fieldText);
        if (isFinal)
            submit(m_fieldText);
        else if (m_viewModel)
            m_viewModel->searchDebounced(m_fieldText);
    };
    const VoiceSearchStartResult result = co_await voice->startListening(QLocale().name(), onPhrase);
    // The ticket is tested before the controller is read again. Past this point listening did not
    // start, and the rest picks one message for the reason.
    if (!alive || result == VoiceSearchStartResult::listeningStarted)
        co_return;
    // Lower case makes the code tests below independent of spelling in capitals. The first match
    // wins: permission, then known error codes, then the controller's own text, and the general
    // message when nothing else is known.
    const QString code = voice->errorCode().value_or(QString()).toLower();
    QString message;
    if (voice->permissionPermanentlyDenied() || code.contains(QLatin1String("permission_permanently_denied")))
        message = t.voiceSearchPermissionPermanentlyDenied();
    else if (voice->permissionDenied() || code.contains(QLatin1String("permission_denied")))
        message = t.voiceSearchPermissionRequired();
    else if (code.contains(QLatin1String("error_no_match")))
        message = t.voiceSearchNoMatch();
    else if (code.contains(QLatin1String("error_speech_timeout")))
        message = t.voiceSearchNoSpeechDetected();
    else if (code.contains(QLatin1String("error_audio")))
        message = t.voiceSearchMicrophoneError();
    else if (code.contains(QLatin1String("error_network")))
        message = t.voiceSearchNeedsInternet();
    else if (code.contains(QLatin1String("error_busy")) || code.contains(QLatin1String("error_client")))
        message = t.voiceSearchServiceBusy();
    else if (const QString own = voice->errorMessage().value_or(QString()).trimmed(); !own.isEmpty())
        message = own;
    else
        message = t.voiceSearchUnavailable();
    emit voiceMessage(message);
}

// ---- state ------------------------------------------------------------------

bool SearchScreenModel::seerrShown() const
{
    if (!m_viewModel || m_viewModel->seerrResults().isEmpty())
        return false;
    // Kids mode hides the request results although the view model still holds them. Tabs, counts,
    // rows, cards and body() ask this method, so they agree; a new reader of seerrResults() has to
    // ask it too.
    const bool kids = m_services && m_services->preferences
                      && m_services->preferences->get(PreferenceDeclarations::kidsModeEnabled);
    return !kids;
}

// Chooses what the page shows below the field. What was found outranks a running search or a
// failure, so if one source fails while another has hits, the page shows Results and not Failed.
SearchScreenModel::Body SearchScreenModel::body() const
{
    if (!m_viewModel)
        return Body::Idle;
    const bool found = !m_viewModel->groups().isEmpty() || !m_viewModel->gameResults().isEmpty() || seerrShown();
    switch (m_viewModel->state()) {
    case SearchState::idle:
        return Body::Idle;
    case SearchState::loading:
        // While loading, server groups alone decide: with groups already there they stay visible,
        // otherwise the skeleton shows, even if games or request results have arrived.
        return m_viewModel->groups().isEmpty() ? Body::Skeleton : Body::Results;
    case SearchState::ready:
        break;
    }
    if (found)
        return Body::Results;
    if (m_viewModel->isSearching())
        return Body::Spinner;
    return m_viewModel->failureText().isEmpty() ? Body::NoResults : Body::Failed;
}

bool SearchScreenModel::isSearching() const { return m_viewModel && m_viewModel->isSearching(); }
QString SearchScreenModel::errorText() const { return m_viewModel ? m_viewModel->errorText() : QString(); }
QString SearchScreenModel::failureText() const { return m_viewModel ? m_viewModel->failureText() : QString(); }

QString SearchScreenModel::noResultsText() const
{
    return currentAppLocalizations().noResultsForQuery(m_viewModel ? m_viewModel->query() : QString());
}

QString SearchScreenModel::hintText() const
{
    const AppLocalizations &t = currentAppLocalizations();
    return m_libraryId ? t.searchThisLibrary() : t.searchEllipsis();
}

SearchScreenModel::Source SearchScreenModel::source() const
{
    // Converts by number, so Source and SearchSource must keep their values in the same order.
    return Source(int(m_viewModel ? m_viewModel->source() : SearchSource::all));
}

QObject *SearchScreenModel::tabs() const { return m_tabs; }
QObject *SearchScreenModel::rows() const { return m_rows; }
QObject *SearchScreenModel::gridCards() const { return m_grid; }
// Gives null for a key that has not had a row yet. Once made, a row's model stays the same object.
QObject *SearchScreenModel::rowCards(const QString &key) const { return m_rowCards.value(key); }

// Derives the tab order: request results, games, "All", then the server's groups. With no results
// the list is empty, so "All" does not appear on its own; in a list that is not empty it is always
// there.
QStringList SearchScreenModel::tabKeys() const
{
    QStringList keys;
    if (!m_viewModel)
        return keys;
    const bool hasGroups = !m_viewModel->groups().isEmpty();
    const bool hasGames = !m_viewModel->gameResults().isEmpty();
    if (!hasGroups && !hasGames && !seerrShown())
        return keys;
    if (seerrShown())
        keys << kSeerrKey;
    if (hasGames)
        keys << kGamesKey;
    keys << kAllKey;
    for (const SearchResultGroup &group : m_viewModel->groups())
        keys << group.itemTypes.value(0);
    return keys;
}

QString SearchScreenModel::tabKeyAt(int index) const { return tabKeys().value(index); }

bool SearchScreenModel::allTabSelected() const
{
    // An index without a tab yields an empty key, which counts as "All", so an empty page behaves
    // like the overview of rows.
    const QString key = tabKeyAt(m_selectedTab);
    return key.isEmpty() || key == kAllKey;
}

// Keeps the viewer on the same tab while results trickle in. Tabs are matched by key because the
// indexes shift: with games, all, Movie and tab 0 selected, the arrival of request results gives
// seerr, games, all, Movie, and the selection moves to 1.
void SearchScreenModel::onViewModelChanged()
{
    const QStringList keys = tabKeys();
    // Read from the old keys before they are replaced in the next lines; m_selectedTab is still an
    // index into that old list.
    const QString previousKey = m_lastTabKeys.value(m_selectedTab);
    const int found = previousKey.isEmpty() ? -1 : int(keys.indexOf(previousKey));
    m_lastTabKeys = keys;
    const int allIndex = int(keys.indexOf(kAllKey));
    int selected = m_selectedTab;
    const QString query = m_fieldText.trimmed();
    // An empty list does not use up the new query: m_lastTabQuery stays, and the jump to "All"
    // happens when the first tabs appear.
    if (!keys.isEmpty() && query != m_lastTabQuery) {
        // A new query always starts on "All".
        m_lastTabQuery = query;
        selected = allIndex;
    } else if (found >= 0) {
        selected = found;
    } else if (selected >= int(keys.size())) {
        // The remembered tab is gone and the index lies past the end. With no tabs at all allIndex
        // is -1, which max() turns into 0.
        selected = std::max(0, allIndex);
    }
    const bool tabMoved = selected != m_selectedTab;
    // Stored before the rebuilds, since the grid is filled for the selected tab. The signals
    // follow last, so listeners find the tabs, rows and grid already in agreement.
    m_selectedTab = selected;
    rebuildTabs();
    rebuildRows();
    rebuildGrid();
    if (tabMoved)
        emit selectedTabChanged();
    emit resultsChanged();
}

void SearchScreenModel::selectTab(int index)
{
    // Checked against the tab model, so an index from the page cannot point past the tabs on show.
    if (index == m_selectedTab || index < 0 || index >= m_tabs->rowCount())
        return;
    m_selectedTab = index;
    rebuildGrid();
    emit selectedTabChanged();
}

void SearchScreenModel::rebuildTabs()
{
    QList<SearchTabRow> tabs;
    if (!m_viewModel) {
        m_tabs->setRows(tabs);
        if (!m_tabLabels.isEmpty()) {
            m_tabLabels.clear();
            emit tabLabelsChanged();
        }
        return;
    }
    const AppLocalizations &t = currentAppLocalizations();
    const auto label = [](const QString &name, qsizetype count) { return name + QStringLiteral(": ") + QString::number(count); };
    // The count for "All" adds up what the other tabs count, request results only when shown. With
    // 2 games, 3 shown request results and groups of 4 and 5 items the label ends in ": 14".
    qsizetype all = m_viewModel->gameResults().size() + (seerrShown() ? m_viewModel->seerrResults().size() : 0);
    for (const SearchResultGroup &group : m_viewModel->groups())
        all += qsizetype(group.items.size());
    for (const QString &key : tabKeys()) {
        if (key == kSeerrKey)
            tabs.append({key, label(m_services && m_services->seerrLabel ? m_services->seerrLabel() : QStringLiteral("Seerr"),
                                    m_viewModel->seerrResults().size())});
        else if (key == kGamesKey)
            tabs.append({key, label(t.games(), m_viewModel->gameResults().size())});
        else if (key == kAllKey)
            tabs.append({key, label(t.all(), all)});
        else {
            for (const SearchResultGroup &group : m_viewModel->groups()) {
                if (group.itemTypes.value(0) == key)
                    tabs.append({key, label(group.title, qsizetype(group.items.size()))});
            }
        }
    }
    m_tabs->setRows(tabs);
    QStringList labels;
    for (const SearchTabRow &tab : std::as_const(tabs))
        labels << tab.label;
    // View model changes often leave the labels as they were; the signal is sent only for a real
    // difference.
    if (labels != m_tabLabels) {
        m_tabLabels = labels;
        emit tabLabelsChanged();
    }
}

// Builds the cards behind one key, for a row or for the grid. cardWidth sizes the requested
// artwork. rowAspect forces one shape on server items; without it each takes the shape of its own
// type.
QList<SearchCardRow> SearchScreenModel::cardsOf(const QString &key, double cardWidth, std::optional<double> rowAspect) const
{
    QList<SearchCardRow> cards;
    if (!m_viewModel)
        return cards;
    if (key == kSeerrKey) {
        if (!seerrShown())
            return cards;
        const QString root = m_services ? m_services->movieDatabaseImageRoot : QString();
        for (const SeerrSearchHit &hit : m_viewModel->seerrResults()) {
            SearchCardRow card;
            card.id = hit.id;
            card.title = !hit.title.isEmpty() ? hit.title : hit.name;
            const QString date = !hit.releaseDate.isEmpty() ? hit.releaseDate : hit.firstAirDate;
            // Takes the year from the front of the date: "1999-03-31" gives "1999". A shorter or
            // empty date leaves the subtitle empty.
            if (date.size() >= 4)
                card.subtitle = date.left(4);
            // The parts are joined without a separator, so posterPath has to bring its own leading
            // slash. Without a poster the address stays empty rather than pointing at a bare
            // folder.
            if (!hit.posterPath.isEmpty())
                card.imageUrl = root + QStringLiteral("/t/p/w342") + hit.posterPath;
            card.aspectRatio = 2.0 / 3.0;
            // The item type knows only Series and Movie, so people and collections count as Movie
            // here; where the card leads is decided from mediaType below. An empty media type
            // opens as a movie.
            card.itemType = hit.mediaType == QLatin1String("tv") ? QStringLiteral("Series") : QStringLiteral("Movie");
            if (hit.mediaType == QLatin1String("person"))
                card.location = Destinations::seerrPerson(hit.id);
            else if (hit.mediaType == QLatin1String("collection"))
                card.location = Destinations::seerrCollection(hit.id);
            else
                card.location = Destinations::seerrMedia(hit.id, hit.mediaType.isEmpty() ? QStringLiteral("movie") : hit.mediaType);
            cards.append(card);
        }
        return cards;
    }
    if (key == kGamesKey) {
        for (const GameSearchResult &game : m_viewModel->gameResults()) {
            SearchCardRow card;
            card.id = game.game.id;
            QString title = game.game.title;
            // Titles can carry replacement and control characters, which are removed. If nothing
            // readable remains, the file name without its last extension is used: "tetris.gb"
            // becomes "tetris", while ".gb" stays whole because its dot is at position 0.
            title.removeIf([](QChar c) { return c == QChar::ReplacementCharacter || c.category() == QChar::Other_Control; });
            title = title.trimmed();
            if (title.isEmpty()) {
                const QString file = game.game.fileName;
                title = file.left(file.lastIndexOf(QLatin1Char('.')) > 0 ? file.lastIndexOf(QLatin1Char('.')) : file.size());
            }
            card.title = title;
            card.subtitle = game.game.system;
            if (m_services && m_services->gameThumb)
                card.imageUrl = m_services->gameThumb(game.libraryId, game.game.id);
            card.aspectRatio = 2.0 / 3.0;
            card.itemType = QStringLiteral("Game");
            card.location = Destinations::gameDetailOf(game.libraryId, game.game.id);
            cards.append(card);
        }
        return cards;
    }
    for (const SearchResultGroup &group : m_viewModel->groups()) {
        if (group.itemTypes.value(0) != key)
            continue;
        for (const AggregatedItem &item : group.items) {
            const QString type = item.type().value_or(QString());
            const double aspect = rowAspect.value_or(cards::aspectRatioForType(type));
            // Only clearly wide cards ask for landscape artwork: 16:9 (about 1.78) does, while a
            // square card at 1.0 falls under the 1.2 limit and asks for a poster.
            const int width = artworkRequestWidth(aspect > 1.2 ? ArtworkShape::Landscape : ArtworkShape::Poster, cardWidth, 1.0);
            const std::shared_ptr<ImageApi> images = m_viewModel->imageApiFor(item);
            const std::optional<QString> server = m_viewModel->serverNameFor(item);
            const SearchCardText text = searchItemCard(item, images.get(), width, server);
            SearchCardRow card;
            card.id = item.id();
            card.title = text.title;
            card.subtitle = text.subtitle;
            card.imageUrl = text.imageUrl;
            card.itemType = text.itemType;
            card.aspectRatio = aspect;
            card.isFavorite = text.isFavorite;
            card.isPlayed = text.isPlayed;
            card.unplayedCount = text.unplayedCount;
            card.progress = text.progress;
            if (server && type != QLatin1String("Person"))
                card.serverName = *server;
            card.location = Destinations::itemOrPhoto(item.id(), type, text.channelId, item.serverId());
            Destinations::ItemOptions play;
            if (!item.serverId().isEmpty())
                play.serverId = item.serverId();
            // The play address is the item's page with autoPlay set, so a card can offer both
            // opening and playing. The server is added only when the item names one.
            play.autoPlay = true;
            card.playLocation = Destinations::item(item.id(), play);
            cards.append(card);
        }
    }
    return cards;
}

// Builds a row per server group, then request results, then games, which is not the order of the
// tabs. Cards are filled before the list of rows, so a row that appears finds its model ready.
void SearchScreenModel::rebuildRows()
{
    QList<SearchRowRow> rows;
    if (m_viewModel) {
        for (const SearchResultGroup &group : m_viewModel->groups()) {
            SearchRowRow row;
            row.key = group.itemTypes.value(0);
            row.title = group.title;
            row.aspectRatio = cards::aspectRatioForType(group.items.front().type().value_or(QString()));
            row.cardWidth = targetWidthFor(row.aspectRatio);
            // Artwork height plus 56: a poster row gives 108 / (2/3) + 56 = 218, the height
            // written out for the request and game rows below. A change to the 56 or the 108 must
            // be made there too.
            row.height = row.cardWidth / row.aspectRatio + 56;
            row.count = int(group.items.size());
            rows.append(row);
        }
        if (seerrShown())
            rows.append({kSeerrKey, m_services && m_services->seerrLabel ? m_services->seerrLabel() : QStringLiteral("Seerr"),
                         108, 2.0 / 3.0, 218, int(m_viewModel->seerrResults().size())});
        if (!m_viewModel->gameResults().isEmpty())
            rows.append({kGamesKey, currentAppLocalizations().games(), 108, 2.0 / 3.0, 218,
                         int(m_viewModel->gameResults().size())});
    }
    // A row's cards keep their model (and so their delegates and focus)
    // while other rows change.
    for (const SearchRowRow &row : std::as_const(rows)) {
        // A reference to the map's pointer: a new key starts as null, and the model made below is
        // stored straight into the map.
        RecordListModel<SearchCardRow> *&model = m_rowCards[row.key];
        if (!model)
            model = makeCardModel<SearchCardRow>(this);
        model->setRows(cardsOf(row.key, row.cardWidth, row.aspectRatio));
    }
    for (auto it = m_rowCards.begin(); it != m_rowCards.end(); ++it) {
        const bool shown = std::any_of(rows.cbegin(), rows.cend(), [&](const SearchRowRow &r) { return r.key == it.key(); });
        // Rows that are gone have their models emptied, not deleted, because the page may still
        // hold the pointer from rowCards() and the row may return with a later search.
        if (!shown)
            it.value()->setRows({});
    }
    m_rows->setRows(rows);
}

// Finds the server item behind a card; an empty rowKey means the grid, so the selected tab's key
// is used. Request results, games and "All" have no server item and give nothing, as does an index
// past the group's end.
std::optional<AggregatedItem> SearchScreenModel::serverItem(const QString &rowKey, int index) const
{
    const QString key = rowKey.isEmpty() ? tabKeyAt(m_selectedTab) : rowKey;
    if (!m_viewModel || index < 0 || key == kSeerrKey || key == kGamesKey || key == kAllKey)
        return std::nullopt;
    for (const SearchResultGroup &group : m_viewModel->groups()) {
        if (group.itemTypes.value(0) == key)
            return index < int(group.items.size()) ? std::optional(group.items[std::size_t(index)]) : std::nullopt;
    }
    return std::nullopt;
}

void SearchScreenModel::cardFocused(const QString &rowKey, int index)
{
    // Cards without a server item leave the backdrop as it is.
    if (const std::optional<AggregatedItem> item = serverItem(rowKey, index))
        m_backdrop->focusItem(*item);
}

QVariantMap SearchScreenModel::contextItem(const QString &rowKey, int index) const
{
    const std::optional<AggregatedItem> item = serverItem(rowKey, index);
    return item ? contextMenuItemOf(*item) : QVariantMap();
}

void SearchScreenModel::rebuildGrid()
{
    const QString key = tabKeyAt(m_selectedTab);
    // "All" is shown as rows, so the grid is emptied instead of keeping the cards of the tab
    // before.
    if (key.isEmpty() || key == kAllKey) {
        m_grid->setRows({});
        return;
    }
    double aspect = 2.0 / 3.0;
    if (key != kSeerrKey && key != kGamesKey && m_viewModel) {
        for (const SearchResultGroup &group : m_viewModel->groups()) {
            if (group.itemTypes.value(0) == key && !group.items.empty())
                aspect = cards::aspectRatioForType(group.items.front().type().value_or(QString()));
        }
    }
    // gridGeometry() depends on this ratio, so a new one is announced even when the tab's index
    // stays. It is stored first, and the signal goes out before the new cards are set.
    if (aspect != m_gridAspect) {
        m_gridAspect = aspect;
        emit selectedTabChanged();
    }
    m_grid->setRows(cardsOf(key, targetWidthFor(aspect), std::nullopt));
}

int SearchScreenModel::gridColumns(double available, double target)
{
    // n cards with gaps of 12 take n * (target + 12) - 12, hence the 12 added on both sides. A
    // width of 1200 at target 108 gives 1212 / 120, rounded down to 10. Narrow pages still get 3
    // columns and very wide ones stop at 20.
    return std::clamp(int(std::floor((available + 12) / (target + 12))), 3, 20);
}

QVariantMap SearchScreenModel::gridGeometry(double width, double padding) const
{
    const double available = width - 2 * padding;
    const int columns = gridColumns(available, targetWidthFor(m_gridAspect));
    // The cards share what the gaps leave, so they differ from the target: 10 columns in 1200 give
    // (1200 - 108) / 10 = 109.2. The lower bound of 1 keeps the width positive while the page has
    // no size yet.
    const double cardWidth = std::max(1.0, (available - (columns - 1) * 12.0) / columns);
    // The cell height is the artwork's height plus 48: a 2:3 card 109.2 wide gives 163.8 + 48 =
    // 211.8.
    return {{QStringLiteral("columns"), columns},
            {QStringLiteral("cardWidth"), cardWidth},
            {QStringLiteral("cellHeight"), cardWidth / m_gridAspect + 48}};
}

} // namespace tarvo
