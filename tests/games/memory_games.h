/*
 * Adds library answers to the in-memory saves it inherits. A test fills the lists and the detail
 * table, runs the code under test and then reads the counters and recorded requests. Requests are
 * recorded before a failure is thrown or an answer is held, so they can be checked while the
 * caller is still waiting. Overrides change the stored details, so a later getGame sees them.
 */
#pragma once

// A games client answering systems, games, details and overrides from
// memory, counting and recording what it is asked; a held mode keeps the
// override answers until the test lets them go.

#include "fakes/held_answers.h"
#include "memory_saves.h"

#include <QHash>
#include <QStringList>

#include <stdexcept>

namespace tarvo::test {

class MemoryGames : public MemorySaves {
public:
    QList<GameSystem> systems;
    QList<GameSummary> games;
    QHash<QString, GameDetail> details;
    bool failGames = false;
    bool failSystems = false;
    int gamesAsked = 0;
    int systemsAsked = 0;
    QStringList detailsAsked;
    // "backend:<value or null>" and "core:<value or null>", in the order sent.
    QStringList overrides;
    bool failBackend = false;
    bool holdOverrides = false;
    HeldAnswers<int> held;

    QCoro::Task<QList<GameSystem>> getSystems(QString) override
    {
        ++systemsAsked;
        if (failSystems)
            throw std::runtime_error("systems failed");
        co_return systems;
    }
    QCoro::Task<QList<GameSummary>> getGames(QString, std::optional<QString> systemId) override
    {
        ++gamesAsked;
        if (failGames)
            throw std::runtime_error("games failed");
        // No system id and an empty one both mean all systems.
        QList<GameSummary> out;
        for (const GameSummary &g : games) {
            if (!systemId || systemId->isEmpty() || g.system == *systemId)
                out << g;
        }
        co_return out;
    }
    QCoro::Task<std::optional<GameDetail>> getGame(QString, QString gameId) override
    {
        detailsAsked << gameId;
        const auto it = details.constFind(gameId);
        if (it == details.constEnd())
            co_return std::nullopt;
        co_return *it;
    }
    QCoro::Task<std::optional<GameDetail>> setGameCoreOverride(QString, QString gameId, std::optional<QString> core) override
    {
        overrides << QStringLiteral("core:") + core.value_or(QStringLiteral("null"));
        // Held after recording but before the change, so the details keep their old core until the
        // test lets the answer go.
        if (holdOverrides)
            co_await held.ask();
        // An unknown id gets a new default entry here. The reference is taken after the wait,
        // since inserts made meanwhile could move the table's entries.
        GameDetail &d = details[gameId];
        // A null override falls back to the recommended core, or to an empty name.
        d.core = core.value_or(d.recommendedCore.value_or(QString()));
        co_return d;
    }
    QCoro::Task<std::optional<GameDetail>> setGameBackendOverride(QString, QString gameId,
                                                                  std::optional<QString> backend) override
    {
        overrides << QStringLiteral("backend:") + backend.value_or(QStringLiteral("null"));
        if (holdOverrides)
            co_await held.ask();
        // Thrown before the details are touched, so a failed override leaves them as they were.
        if (failBackend)
            throw HttpClientException(HttpClientException::Kind::badResponse, QStringLiteral("failed"), 500);
        GameDetail &d = details[gameId];
        d.userBackendOverride = backend;
        co_return d;
    }
};

inline GameSummary gameSummary(const QString &id, const QString &title, const QString &fileName = {},
                               const QString &system = QStringLiteral("snes"))
{
    return GameSummary{id, title, system, fileName};
}

} // namespace tarvo::test
