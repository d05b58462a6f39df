#pragma once

// Compact vector path texts: absolute commands M x y, L x y,
// C x1 y1 x2 y2 x y and Z, numbers with an optional minus sign and decimal
// part, commas or spaces between. A number pair where a command is expected
// continues as a line to that point.

#include <QList>
#include <QPainterPath>
#include <QString>

#include <optional>

namespace tarvo {

struct PathCommand {
    char op = 'M';
    QList<double> args;
    bool operator==(const PathCommand &other) const = default;
};

// The commands of a path text; nothing (with a log line) for a text that is
// empty, does not start with a move, holds other characters or leaves a
// command's numbers incomplete.
std::optional<QList<PathCommand>> parsePathText(const QString &text);
// The commands as an SVG path (for a QML PathSvg).
QString svgPathText(const QList<PathCommand> &commands);
QPainterPath painterPath(const QList<PathCommand> &commands);

} // namespace tarvo
