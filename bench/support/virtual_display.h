#pragma once

// One private virtual display (Xvfb, 1920x1080) for the processes a
// benchmark starts.

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

namespace tarvo::bench {

// Starts Xvfb in `xvfb` on a free-looking display number: its name (":N"),
// none when it did not start.
inline std::optional<QString> startVirtualDisplay(QProcess &xvfb)
{
    const QString display = QStringLiteral(":%1").arg(200 + QRandomGenerator::global()->bounded(500));
    xvfb.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                        QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    if (!xvfb.waitForStarted(5000))
        return std::nullopt;
    QThread::msleep(700);
    return display;
}

// The environment of a program started on `display` (xcb), its settings,
// data and cache folders inside `home`.
inline QProcessEnvironment displayEnvironment(const QString &display, const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    return env;
}

} // namespace tarvo::bench
