/*
 * Answers which options a core offers by running a short-lived game host for that one question,
 * and finds the host program on disk. A missing host gives an empty list, not an exception.
 */
#include "playback/games/core_option_probe.h"

#include "playback/games/game_host_channel.h"
#include "playback/games/native_game_player.h"

#include <async_support/clock.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace tarvo::games {

namespace {
Q_LOGGING_CATEGORY(lcCoreProbe, "tarvotv.games.probe")
} // namespace

CoreOptionProbe::CoreOptionProbe(QString hostProgram, std::shared_ptr<Clock> clock)
    : m_hostProgram(std::move(hostProgram)), m_clock(std::move(clock))
{
}

QCoro::Task<QList<GameCoreOption>> CoreOptionProbe::probe(QString corePath, QString systemDir) const
{
    if (m_hostProgram.isEmpty() || !QFileInfo(m_hostProgram).isExecutable()) {
        qCInfo(lcCoreProbe) << "no game host to ask a core for its options:" << m_hostProgram;
        co_return QList<GameCoreOption>{};
    }
    GameHostProcess::Options options;
    options.program = m_hostProgram;
    options.extraArguments = {QStringLiteral("--no-audio")};
    // The host and the player are locals of the coroutine, so they stay alive across the wait for
    // the answer and are released when it ends.
    auto host = std::make_shared<GameHostProcess>(options, m_clock);
    NativeGamePlayer player(host);
    co_return co_await player.probeOptions(std::move(corePath), std::move(systemDir));
}

QString defaultGameHostProgram()
{
    const QDir here(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral("tarvo-game-host");
    for (const QString &candidate :
         {here.filePath(name), here.filePath(QStringLiteral("../lib/tarvotv/") + name), here.filePath(QStringLiteral("../bin/") + name)}) {
        // The first executable candidate wins. From "/usr/bin" the second one is
        // "/usr/bin/../lib/tarvotv/tarvo-game-host", returned cleaned as
        // "/usr/lib/tarvotv/tarvo-game-host".
        if (QFileInfo(candidate).isExecutable())
            return QDir::cleanPath(candidate);
    }
    return {};
}

} // namespace tarvo::games
