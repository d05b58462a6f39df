/*
 * Decides which libraries hold games, and derives a game's title and colour.
 * `GameLibraryRegistry::refresh` fetches the library ids into a shared `State`; `knownIds` hands
 * that set out, and `isGameLibrary` prefers it to guessing from the name. Callers arriving during
 * a refresh park their coroutine handles in `State` and are resumed when it ends. Nothing is
 * locked, so the registry relies on being used from one thread.
 */
#include "data/games/game_library.h"

#include "data/games/games_log.h"

#include <server_core/api/games_api.h>
#include <server_core/errors.h>

#include <QRegularExpression>

#include <coroutine>
#include <vector>

namespace tarvo::games {

struct GameLibraryRegistry::State {
    QSet<QString> ids;
    bool loaded = false;
    bool refreshing = false;
    std::vector<std::coroutine_handle<>> waiters;
};

namespace {

struct WaitForRefresh {
    std::vector<std::coroutine_handle<>> *waiters;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { waiters->push_back(h); }
    void await_resume() const noexcept {}
};

} // namespace

GameLibraryRegistry::GameLibraryRegistry(std::function<GamesApi *()> api)
    : m_api(std::move(api))
    , m_state(std::make_shared<State>())
{
}

bool GameLibraryRegistry::contains(const QString &libraryId) const { return m_state->ids.contains(libraryId); }

bool GameLibraryRegistry::loaded() const { return m_state->loaded; }

std::optional<QSet<QString>> GameLibraryRegistry::knownIds() const
{
    if (!m_state->loaded)
        return std::nullopt;
    return m_state->ids;
}

QCoro::Task<void> GameLibraryRegistry::refresh()
{
    // The coroutine keeps its own reference because the registry may be gone after an await;
    // `m_api` is therefore read before the first one.
    const std::shared_ptr<State> state = m_state;
    if (state->refreshing) {
        co_await WaitForRefresh{&state->waiters};
        co_return;
    }
    GamesApi *api = m_api ? m_api() : nullptr;
    if (!api)
        co_return;
    state->refreshing = true;
    try {
        const QList<GameLibrary> libraries = co_await api->getLibraries();
        QSet<QString> ids;
        for (const GameLibrary &library : libraries)
            ids.insert(library.id);
        state->ids = ids;
        state->loaded = true;
    } catch (...) {
        qCDebug(lcGames) << "Loading the games libraries failed:" << failureReason(std::current_exception());
    }
    // Reached after a failure too, or the waiters would hang. The flag is cleared and the list
    // swapped out before anyone resumes, since a resumed caller may start another refresh and add
    // waiters during the loop.
    state->refreshing = false;
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(state->waiters);
    for (auto h : waiters)
        h.resume();
}

bool isGameLibrary(const QString &libraryId, const QString &collectionType, const QString &name,
                   const std::optional<QSet<QString>> &knownIds)
{
    // A loaded set is final, even an empty one: then no library counts, whatever its name.
    if (knownIds)
        return knownIds->contains(libraryId);
    if (name.isEmpty())
        return false;
    const QString type = collectionType.toLower();
    if (!type.isEmpty() && type != QLatin1String("mixed") && type != QLatin1String("unknown"))
        return false;
    static const QRegularExpression pattern(QStringLiteral("game|rom|emulat"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

QString gameDisplayTitle(const QString &title, const QString &fileName)
{
    QString out;
    out.reserve(title.size());
    for (const QChar c : title) {
        if (c == QChar(0xFFFD) || c.unicode() <= 0x1F || c.unicode() == 0x7F)
            continue;
        out.append(c);
    }
    out = out.trimmed();
    if (!out.isEmpty())
        return out;
    // The dot must follow at least one character: "a.b.zip" gives "a.b", while ".rom" stays whole.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

QColor gameFallbackColor(const QString &key)
{
    // "ab" gives 97, then 97 * 31 + 98 = 3105, and 3105 % 360 = 225 is the hue in degrees.
    quint32 h = 0;
    for (const QChar c : key)
        h = (h * 31u + c.unicode()) & 0x7FFFFFFFu;
    return QColor::fromHslF(float(h % 360) / 360.0f, 0.45f, 0.32f, 1.0f);
}

} // namespace tarvo::games
