#pragma once

// A core's own options read without a game: a game host started for the one
// question and closed after it.

#include "playback/games/game_host_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace tarvo {

class Clock;

namespace games {

class CoreOptionProbe {
public:
    // hostProgram: the tarvo-game-host executable; empty or missing: every
    // probe answers empty.
    CoreOptionProbe(QString hostProgram, std::shared_ptr<Clock> clock);

    // The options in the core's order; empty when the host is missing or fails.
    QCoro::Task<QList<GameCoreOption>> probe(QString corePath, QString systemDir) const;
    const QString &hostProgram() const { return m_hostProgram; }

private:
    QString m_hostProgram;
    std::shared_ptr<Clock> m_clock;
};

// The game host beside the application: next to its executable, installed
// under "../lib/tarvotv", or in a build tree's "../bin"; empty when none is
// there.
QString defaultGameHostProgram();

} // namespace games
} // namespace tarvo
