/*
 * Turns a game's server detail into what its page shows and offers, and writes the user's pick
 * back. A `GameDetail` goes through `buildCoreRows`, which yields rows per backend and core;
 * `selectedCoreRow` finds the one in use, and a picked row becomes a `CoreSelection` through
 * `CoreRow::selection`. `applyCoreSelection` then sends that selection to the server and hands
 * each updated detail back. The remaining functions are text and list helpers that keep no state.
 */
#include "data/games/game_detail_rules.h"

#include "data/games/game_cores.h"

#include <server_core/api/games_api.h>

#include <QStringList>

namespace tarvo::games {

bool usesEmulatorJsOverride(const GameDetail &detail)
{
    return detail.userBackendOverride.value_or(QString()) == QLatin1String("emulatorjs");
}

QString coreLabel(const QString &core)
{
    if (core == QLatin1String("arcade"))
        return QStringLiteral("FBNeo");
    if (core == QLatin1String("mame"))
        return QStringLiteral("MAME");
    return core;
}

QString gameMetaSummary(const GameDetail &detail)
{
    QStringList parts;
    if (detail.genre && !detail.genre->isEmpty())
        parts << *detail.genre;
    if (detail.year)
        parts << QString::number(*detail.year);
    // A count of zero or below is left out like a missing one: 2 gives "2 players", 0 gives
    // nothing.
    if (detail.players && *detail.players > 0)
        parts << (*detail.players == 1 ? QStringLiteral("1 player") : QString::number(*detail.players) + QStringLiteral(" players"));
    return parts.join(QStringLiteral(" · "));
}

QString gameSizeLabel(qint64 bytes)
{
    if (bytes < 1)
        return {};
    static const char *const units[] = {"B", "KB", "MB", "GB"};
    double value = double(bytes);
    int divisions = 0;
    // The bound of 3 keeps the index inside `units`, so larger sizes stay in GB: 5 TB reads "5120
    // GB".
    while (value >= 1024 && divisions < 3) {
        value /= 1024;
        ++divisions;
    }
    // 1536 becomes 1.5 after one division and keeps its decimal; 10240 becomes 10 and drops it.
    const bool whole = divisions == 0 || value >= 10;
    return QString::number(value, 'f', whole ? 0 : 1) + QLatin1Char(' ') + QLatin1String(units[divisions]);
}

QList<GameSummary> relatedGamesOf(const QList<GameSummary> &games, const QString &gameId)
{
    QList<GameSummary> out;
    for (const GameSummary &game : games) {
        // Skipped before counting, so the current game does not use up one of the 20 places.
        if (game.id == gameId)
            continue;
        out.append(game);
        if (out.size() == 20)
            break;
    }
    return out;
}

// For a native row with `applyBackend` set, `backend` stays empty on purpose: that is what clears
// the override.
CoreSelection CoreRow::selection() const
{
    CoreSelection s;
    if (applyCore)
        s.core = core;
    if (emulatorJs)
        s.backend = QStringLiteral("emulatorjs");
    s.applyBackend = applyBackend;
    s.applyCore = applyCore;
    return s;
}

std::optional<QString> notValidatedWarning(const GameDetail &detail, const QString &core)
{
    if (detail.availableCores.isEmpty() || detail.availableCores.contains(core))
        return std::nullopt;
    return QStringLiteral("This archive is not validated for ") + coreLabel(core)
        + QStringLiteral(" and may not launch correctly.");
}

QList<CoreRow> buildCoreRows(const GameDetail &detail, const std::function<bool(const QString &)> &nativeAvailable)
{
    // The recommended core leads the candidates, so its row comes first within each backend. `add`
    // drops repeats, as one core may come from several of the sources below.
    const QString base = detail.recommendedCore.value_or(detail.core);
    QStringList candidates;
    auto add = [&](const QString &core) {
        if (!candidates.contains(core))
            candidates << core;
    };
    add(base);
    add(detail.core);
    for (const QString &core : detail.availableCores)
        add(core);
    if (isArcadeFamilyCore(detail.core) || isArcadeFamilyCore(base)) {
        add(QStringLiteral("arcade"));
        add(QStringLiteral("mame"));
    }
    const bool coreChoice = detail.availableCoresProvided;
    const bool backendChoice = detail.backendOverrideSupported;
    if (!coreChoice && !backendChoice)
        return {};
    // The recommendation goes to the native row of `base` when that core is available, else to its
    // EmulatorJS row. An empty `nativeAvailable` counts as no native core at all.
    const bool reachable = nativeAvailable && nativeAvailable(base);
    auto warningOf = [&](const CoreRow &row) {
        return row.recommended ? detail.coreCompatibilityReason : notValidatedWarning(detail, row.core);
    };
    QList<CoreRow> rows;
    for (const QString &core : candidates) {
        if (!nativeAvailable || !nativeAvailable(core))
            continue;
        CoreRow row{QStringLiteral("Native core"), core, false, reachable && core == base, backendChoice, coreChoice, {}};
        row.warning = warningOf(row);
        rows.append(row);
    }
    for (const QString &core : candidates) {
        CoreRow row{QStringLiteral("EmulatorJS (WebView)"), core, true, !reachable && core == base, true, coreChoice, {}};
        row.warning = warningOf(row);
        rows.append(row);
    }
    return rows;
}

int selectedCoreRow(const QList<CoreRow> &rows, const GameDetail &detail, bool nativeBackend)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).emulatorJs == !nativeBackend && rows.at(i).core == detail.core)
            return i;
    }
    return -1;
}

// `api` is held by reference across the awaits and must outlive the flow; the other arguments are
// owned by the coroutine.
QCoro::Task<CoreChoiceOutcome> applyCoreSelection(GamesApi &api, QString libraryId, QString gameId,
                                                  CoreSelection selection, FlowTicket ticket,
                                                  std::function<void(const GameDetail &)> applied)
{
    CoreChoiceOutcome outcome;
    const auto take = [&outcome, &applied](const std::optional<GameDetail> &updated) {
        if (!updated)
            return;
        outcome.detail = updated;
        if (applied)
            applied(*updated);
    };
    try {
        if (selection.applyBackend) {
            const std::optional<GameDetail> updated = co_await api.setGameBackendOverride(libraryId, gameId, selection.backend);
            // Tested right after the await and before `take`, so a stale flow never calls
            // `applied` and returns only what was taken earlier.
            if (!ticket)
                co_return outcome;
            take(updated);
        }
        if (selection.applyCore) {
            const std::optional<GameDetail> updated = co_await api.setGameCoreOverride(libraryId, gameId, selection.core);
            if (!ticket)
                co_return outcome;
            take(updated);
        }
    } catch (...) {
        // If the core request throws after the backend was written, the outcome carries both the
        // backend's detail and the failure.
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

} // namespace tarvo::games
