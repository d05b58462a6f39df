#pragma once

// The rules of a game's page: the backend a game uses, the core label, the
// summary and size texts, the related games, the player and core choices
// offered for it, and how a choice is written to the server.

#include <async_support/flow_guard.h>
#include <server_core/models/games.h>

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace tarvo {

class GamesApi;

namespace games {

bool usesEmulatorJsOverride(const GameDetail &detail);
// "arcade" reads FBNeo, "mame" MAME, every other core id as it is.
QString coreLabel(const QString &core);
// Genre, year and players joined by " · "; empty without any.
QString gameMetaSummary(const GameDetail &detail);
// "512 B", "1.5 KB", "10 KB", "1.0 GB"; empty below one byte.
QString gameSizeLabel(qint64 bytes);
// The system's other games, the first 20 in the server's order.
QList<GameSummary> relatedGamesOf(const QList<GameSummary> &games, const QString &gameId);

struct CoreSelection {
    std::optional<QString> core;    // written when applyCore
    std::optional<QString> backend; // "emulatorjs", or none to clear the override
    bool applyBackend = false;
    bool applyCore = false;
    bool operator==(const CoreSelection &) const = default;
};

struct CoreRow {
    QString backendLabel; // "Native core" or "EmulatorJS (WebView)"
    QString core;
    bool emulatorJs = false;
    bool recommended = false;
    bool applyBackend = false;
    bool applyCore = false;
    std::optional<QString> warning;
    CoreSelection selection() const;
    bool operator==(const CoreRow &) const = default;
};

// nativeAvailable: whether a core's native build is installed and usable here.
QList<CoreRow> buildCoreRows(const GameDetail &detail, const std::function<bool(const QString &)> &nativeAvailable);
std::optional<QString> notValidatedWarning(const GameDetail &detail, const QString &core);
// The row the game uses now (by backend and core), or -1.
int selectedCoreRow(const QList<CoreRow> &rows, const GameDetail &detail, bool nativeBackend);

struct CoreChoiceOutcome {
    std::optional<GameDetail> detail; // the latest applied answer
    std::exception_ptr failure;       // of the request that failed
};

// Writes a choice: the backend first, then the core (not sent after a failed
// backend request). `applied` sees each updated detail as it comes, unless the
// ticket went stale (a newer choice or a closed page), which also ends the flow.
QCoro::Task<CoreChoiceOutcome> applyCoreSelection(GamesApi &api, QString libraryId, QString gameId,
                                                  CoreSelection selection, FlowTicket ticket,
                                                  std::function<void(const GameDetail &)> applied);

} // namespace games
} // namespace tarvo
