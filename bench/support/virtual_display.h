#pragma once

// One private virtual display (Xvfb, 1920x1080) for the processes a
// benchmark starts.

#include <QProcess>
#include <QRandomGenerator>
#include <QString>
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

} // namespace tarvo::bench
