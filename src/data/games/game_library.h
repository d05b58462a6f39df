#pragma once

// Which server libraries are games libraries, and the small helpers every
// games screen shares: a game's display title and its fallback colour.

#include <QCoroTask>
#include <QColor>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class GamesApi;

namespace games {

// The games-library ids the companion plugin lists for the signed-in user.
// One per session: the composition root makes a new one on every switch.
class GameLibraryRegistry {
public:
    // api: the active client's games client, or none when no client is signed in.
    explicit GameLibraryRegistry(std::function<GamesApi *()> api = {});

    // Reloads the set; concurrent callers share one refresh. Failures keep the
    // last set (logged).
    QCoro::Task<void> refresh();
    bool contains(const QString &libraryId) const;
    bool loaded() const;
    // What the route helpers read: the set once loaded, else none.
    std::optional<QSet<QString>> knownIds() const;

private:
    // Shared with a refresh in flight, so that one outliving the registry
    // touches nothing of it.
    struct State;
    std::function<GamesApi *()> m_api;
    std::shared_ptr<State> m_state;
};

// Whether a library is a games library: the plugin's set when loaded, else a
// guess from an untyped library's name ("game", "rom", "emulat").
bool isGameLibrary(const QString &libraryId, const QString &collectionType, const QString &name,
                   const std::optional<QSet<QString>> &knownIds);

// The title without replacement and control characters, trimmed; the file
// name without its extension when nothing is left.
QString gameDisplayTitle(const QString &title, const QString &fileName);
// A stable colour of a text (hue from a 31-bit string hash, S 0.45, L 0.32).
QColor gameFallbackColor(const QString &key);

} // namespace games
} // namespace tarvo
