/*
 * Loads one system's games, sorts and indexes them by folded title, and keeps the subset that
 * passes the current letter and search text. The load fills the full list and its lookup tables
 * together; later filter changes only rerun rebuildVisibleGames over them and emit changed.
 * Highlighting a game can start a short timer, whose coroutine fetches details into a small cache
 * and then sets the heads-up game. Coroutines that touch members after waiting hold a ticket from
 * m_lifetime and test it first.
 */
#include "data/games/game_browse.h"

#include "data/games/game_library.h"
#include "data/games/games_log.h"
#include "data/tracks/language_utils.h"

#include <async_support/detached_task.h>
#include <server_core/api/games_api.h>
#include <server_core/errors.h>

#include <QRegularExpression>

#include <algorithm>
#include <coroutine>
#include <vector>
#include <async_support/co_return_copy.h>

namespace tarvo::games {

namespace {

// Compiled once and reused for every title and query. A run of separators makes one split, and an
// apostrophe is a separator too, so "Bug's - Life" gives the pieces Bug, s and Life.
const QRegularExpression &wordSeparators()
{
    static const QRegularExpression separators(QStringLiteral(
        "[\\s\\-_./\\\\,:;!?()\\[\\]{}'\"+&\\x{2010}-\\x{2015}\\x{2018}\\x{2019}\\x{201C}\\x{201D}]+"));
    return separators;
}

} // namespace

// Titles, file names and queries share this folding and splitting, which is what lets matches
// compare plain prefixes.
QStringList gameSearchWords(const QString &text)
{
    return foldForSearch(text).split(wordSeparators(), Qt::SkipEmptyParts);
}

QStringList gameBrowseQueryWords(const QString &query) { return gameSearchWords(query.trimmed()); }

QString gameAlphabeticalBucket(const QString &title)
{
    qsizetype start = 0;
    while (start < title.size() && title.at(start).isSpace())
        ++start;
    if (start >= title.size())
        return QStringLiteral("#");
    // A character outside the basic plane takes two UTF-16 units; both are taken so the pair is
    // not cut in half.
    const qsizetype length = title.at(start).isHighSurrogate() && start + 1 < title.size() ? 2 : 1;
    const QString letter = foldAccents(title.mid(start, length).toUpper());
    if (letter.size() == 1 && letter.at(0) >= QLatin1Char('A') && letter.at(0) <= QLatin1Char('Z'))
        return letter;
    return QStringLiteral("#");
}

// File name words are searchable beside those of the title, but the bucket and sort key come from
// the title alone, so letters and order follow what is displayed.
GameBrowseTextIndex GameBrowseTextIndex::of(const QString &displayTitle, const QString &fileName)
{
    GameBrowseTextIndex index;
    for (const QString &word : gameSearchWords(displayTitle))
        index.words.insert(word);
    for (const QString &word : gameSearchWords(fileName))
        index.words.insert(word);
    index.bucket = gameAlphabeticalBucket(displayTitle);
    index.sortKey = foldForSearch(displayTitle.trimmed());
    return index;
}

// Query words may come in any order but match only at a word's start: with the words super and
// metroid, "met sup" matches and "troid" does not. No query words match every game.
bool GameBrowseTextIndex::matches(const QString &letter, const QStringList &queryWords) const
{
    for (const QString &query : queryWords) {
        const bool found = std::any_of(words.cbegin(), words.cend(), [&](const QString &w) { return w.startsWith(query); });
        if (!found)
            return false;
    }
    return letter.isEmpty() || letter.toUpper() == bucket;
}

// One details request shared by everyone asking for the same game.
struct GameSystemBrowseViewModel::DetailRequest {
    // Kept apart from result, because a failed request is finished while result is still empty.
    bool done = false;
    std::optional<GameDetail> result;
    std::vector<std::coroutine_handle<>> waiters;
};

namespace {

// Suspends unconditionally, so the caller must test done first: a handle queued after the list was
// drained would never be resumed. The pointer aims into a DetailRequest that the waiting caller
// holds by shared pointer.
struct WaitForDetail {
    std::vector<std::coroutine_handle<>> *waiters;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { waiters->push_back(h); }
    void await_resume() const noexcept {}
};

} // namespace

// Trimming makes a blank system name count as empty, so load looks the name up. The clock is
// mandatory because both timers use it untested, while a missing api is reported by load.
GameSystemBrowseViewModel::GameSystemBrowseViewModel(Collaborators c, QObject *parent)
    : QObject(parent)
    , m_c(std::move(c))
{
    if (m_c.systemName)
        m_c.systemName = m_c.systemName->trimmed();
    if (!m_c.clock)
        qFatal("The game system browser needs its clock");
}

GameSystemBrowseViewModel::~GameSystemBrowseViewModel() { m_lifetime.close(); }

void GameSystemBrowseViewModel::notify()
{
    if (!m_disposed)
        emit changed();
}

// Silences changed and drops both timers, but leaves m_lifetime open: a load already running still
// stores its results.
void GameSystemBrowseViewModel::dispose()
{
    m_disposed = true;
    m_hudTimer.reset();
    m_searchTimer.reset();
}

QString GameSystemBrowseViewModel::displaySystemName() const
{
    if (m_c.systemName && !m_c.systemName->isEmpty())
        return *m_c.systemName;
    if (m_resolvedName)
        return *m_resolvedName;
    return m_c.systemId;
}

std::optional<QString> GameSystemBrowseViewModel::titleFor(const QString &gameId) const
{
    const auto it = m_titles.constFind(gameId);
    if (it == m_titles.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<GameDetail> GameSystemBrowseViewModel::detailFor(const QString &gameId) const
{
    for (const GameDetail &detail : m_details) {
        if (detail.id == gameId)
            return detail;
    }
    return std::nullopt;
}

// The lists and tables are replaced only after the games have arrived, so a failed reload leaves
// the earlier ones in place beside the error.
QCoro::Task<void> GameSystemBrowseViewModel::load()
{
    const FlowTicket alive = m_lifetime.join(this);
    m_loading = true;
    m_error.reset();
    notify();
    const std::shared_ptr<GamesApi> api = m_c.api;
    if (!api) {
        m_loading = false;
        m_error = GameSystemBrowseError::unsupported;
        notify();
        co_return;
    }
    // A QCoro task starts running when it is created, so the name request overlaps the games
    // request and is only awaited further down.
    std::optional<QCoro::Task<std::optional<QString>>> nameLookup;
    if (!m_c.systemName || m_c.systemName->isEmpty())
        nameLookup.emplace(resolveSystemName());
    try {
        QList<GameSummary> games = co_await api->getGames(m_c.libraryId, m_c.systemId);
        if (!alive)
            co_return;
        QHash<QString, QString> titles;
        QHash<QString, GameBrowseTextIndex> index;
        for (const GameSummary &game : games) {
            const QString title = gameDisplayTitle(game.title, game.fileName);
            titles.insert(game.id, title);
            index.insert(game.id, GameBrowseTextIndex::of(title, game.fileName));
        }
        // Equal sort keys keep the order in which the api returned the games.
        std::stable_sort(games.begin(), games.end(), [&](const GameSummary &a, const GameSummary &b) {
            return index.value(a.id).sortKey < index.value(b.id).sortKey;
        });
        m_all = std::move(games);
        m_titles = std::move(titles);
        m_index = std::move(index);
    } catch (...) {
        if (!alive)
            co_return;
        qCWarning(lcGames).noquote() << "[GameSystemBrowseViewModel] Failed to load games: "
                                            + failureReason(std::current_exception());
        m_loading = false;
        m_error = GameSystemBrowseError::loadFailed;
        notify();
        co_return;
    }
    if (nameLookup) {
        std::optional<QString> name = co_await std::move(*nameLookup);
        if (!alive)
            co_return;
        m_resolvedName = std::move(name);
    }
    // The old selection belongs to the replaced list, so it is cleared before the filter runs on
    // the new one.
    m_hudTimer.reset();
    m_active.reset();
    m_hud.reset();
    m_loading = false;
    rebuildVisibleGames();
    notify();
}

// Needs a non-null api, which load has checked. A failure is logged and answered with nothing, so
// the games still load and the system id serves as the name.
QCoro::Task<std::optional<QString>> GameSystemBrowseViewModel::resolveSystemName()
{
    const std::shared_ptr<GamesApi> api = m_c.api;
    const QString libraryId = m_c.libraryId;
    const QString systemId = m_c.systemId.toLower();
    try {
        const QList<GameSystem> systems = co_await api->getSystems(libraryId);
        for (const GameSystem &system : systems) {
            if (system.id.toLower() == systemId)
                co_return copyOf(system.name);
        }
    } catch (...) {
        qCWarning(lcGames).noquote() << "[GameSystemBrowseViewModel] Failed to resolve system name: "
                                            + failureReason(std::current_exception());
    }
    co_return std::nullopt;
}

void GameSystemBrowseViewModel::rebuildVisibleGames()
{
    const QStringList words = gameBrowseQueryWords(m_query);
    QList<GameSummary> visible;
    visible.reserve(m_all.size());
    for (const GameSummary &game : m_all) {
        const auto it = m_index.constFind(game.id);
        // A game without an index entry is shown rather than hidden.
        if (it == m_index.constEnd() || it->matches(m_letter, words))
            visible.append(game);
    }
    m_visible = std::move(visible);
    ++m_visibleGeneration;
    // A highlighted game that was filtered out loses its highlight, its heads-up display and its
    // pending timer. Callers notify afterwards.
    if (m_active) {
        const QString id = m_active->id;
        const bool kept = std::any_of(m_visible.cbegin(), m_visible.cend(), [&](const GameSummary &g) { return g.id == id; });
        if (!kept) {
            m_hudTimer.reset();
            m_active.reset();
            m_hud.reset();
        }
    }
}

// Clearing the text takes effect at once; other text waits for the timer, which each new call
// restarts.
void GameSystemBrowseViewModel::updateSearch(const QString &text)
{
    m_searchTimer.reset();
    if (text.isEmpty()) {
        m_query.clear();
        rebuildVisibleGames();
        notify();
        return;
    }
    // Starting a search drops the letter, so the first results span all letters. A letter picked
    // while a query is applied stays, and both filters then hold together.
    if (m_query.isEmpty() && !m_letter.isEmpty()) {
        m_letter.clear();
        rebuildVisibleGames();
        notify();
    }
    m_searchTimer = m_c.clock->singleShot(std::chrono::milliseconds(kSearchDebounceMs), [this, text] {
        m_query = text;
        rebuildVisibleGames();
        notify();
    });
}

void GameSystemBrowseViewModel::selectLetter(const QString &letter)
{
    m_letter = letter;
    rebuildVisibleGames();
    notify();
}

// Activating the same game again emits nothing but restarts the delay. m_hud is left alone, so an
// earlier game stays there until the new details have been asked for.
void GameSystemBrowseViewModel::activateGame(const GameSummary &game, bool showDetails)
{
    if (!m_active || m_active->id != game.id) {
        m_active = game;
        notify();
    }
    m_hudTimer.reset();
    if (showDetails) {
        m_hudTimer = m_c.clock->singleShot(std::chrono::milliseconds(kHudDelayMs), [this, game] {
            runDetached(showHudAfterDetails(game), lcGames, "showing a game's details");
        });
    }
}

QCoro::Task<void> GameSystemBrowseViewModel::showHudAfterDetails(GameSummary game)
{
    const FlowTicket alive = m_lifetime.join(this);
    co_await loadGameDetails(game.id);
    if (!alive)
        co_return;
    // The highlight may have moved during the wait, and then this answer is stale. The game is
    // shown even if its details could not be loaded.
    if (m_active && m_active->id == game.id) {
        m_hud = game;
        notify();
    }
}

void GameSystemBrowseViewModel::deactivateGame(const GameSummary &game)
{
    if (m_active && m_active->id == game.id)
        clearActiveGame();
}

void GameSystemBrowseViewModel::clearActiveGame()
{
    m_hudTimer.reset();
    if (m_active || m_hud) {
        m_active.reset();
        m_hud.reset();
        notify();
    }
}

// Removing an older copy first keeps one entry per id; beyond 128 entries the least recently used
// one goes.
void GameSystemBrowseViewModel::rememberDetail(const GameDetail &detail)
{
    m_details.remove_if([&](const GameDetail &d) { return d.id == detail.id; });
    m_details.push_front(detail);
    while (int(m_details.size()) > kDetailCacheSize)
        m_details.pop_back();
}

// Tries the cache, then a request already running for the same id, then the api. The id is taken
// by value because it must outlive the suspensions.
QCoro::Task<std::optional<GameDetail>> GameSystemBrowseViewModel::loadGameDetails(QString gameId)
{
    for (auto it = m_details.begin(); it != m_details.end(); ++it) {
        if (it->id == gameId) {
            m_details.splice(m_details.begin(), m_details, it);
            co_return copyOf(m_details.front());
        }
    }
    if (const auto pending = m_requests.value(gameId)) {
        if (!pending->done)
            co_await WaitForDetail{&pending->waiters};
        co_return copyOf(pending->result);
    }
    const std::shared_ptr<GamesApi> api = m_c.api;
    if (!api)
        co_return std::nullopt;
    const FlowTicket alive = m_lifetime.join(this);
    auto request = std::make_shared<DetailRequest>();
    m_requests.insert(gameId, request);
    try {
        request->result = co_await api->getGame(m_c.libraryId, gameId);
    } catch (...) {
        qCWarning(lcGames).noquote() << "[GameSystemBrowseViewModel] Failed to load game details: "
                                            + failureReason(std::current_exception());
    }
    // Set before the waiters are drained, so a later caller holding this request reads the result
    // instead of queueing. Removing the entry below, even after a failure, lets the next call ask
    // again.
    request->done = true;
    if (alive) {
        if (request->result)
            rememberDetail(*request->result);
        if (m_requests.value(gameId) == request)
            m_requests.remove(gameId);
    }
    // Resumed coroutines run inside this loop, so the handles are moved to a local list that
    // nothing else can change.
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(request->waiters);
    for (auto h : waiters)
        h.resume();
    co_return copyOf(request->result);
}

} // namespace tarvo::games
