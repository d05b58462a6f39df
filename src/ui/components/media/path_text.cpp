/*
 * Reads a compact path text into a list of commands and turns such a list into SVG text or a
 * QPainterPath. The parser walks the tokens once, filling one command at a time, and stores it
 * when the next command or an extra number arrives. An error refuses the whole text, so a parsed
 * list starts with a move and holds full argument lists, which painterPath relies on when it
 * indexes them.
 */
#include "ui/components/media/path_text.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcPathText, "tarvotv.widgets.path")

int argumentCount(char op)
{
    switch (op) {
    case 'M':
    case 'L': return 2;
    case 'C': return 6;
    default: return 0;
    }
}

std::optional<QList<PathCommand>> refuse(const char *why)
{
    qCWarning(lcPathText) << "path text refused:" << why;
    return std::nullopt;
}

} // namespace

std::optional<QList<PathCommand>> parsePathText(const QString &text)
{
    // A minus sign starts a new number, so "10-5" reads as 10 and -5 without a separator. "1.2.3"
    // matches as 1.2 and 3, and the dot left between them is refused below.
    static const QRegularExpression token(QStringLiteral("([MLCZ])|(-?\\d+\\.?\\d*)"));
    static const QRegularExpression stray(QStringLiteral("[^MLCZ0-9.\\-,\\s]"));
    if (text.trimmed().isEmpty())
        return refuse("empty");
    if (text.contains(stray))
        return refuse("unknown characters");

    QList<PathCommand> commands;
    PathCommand current;
    bool open = false; // `current` still takes numbers
    int consumed = 0;
    auto it = token.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Only separators may stand between tokens.
        const QStringView between = QStringView(text).mid(consumed, match.capturedStart() - consumed);
        for (QChar c : between) {
            if (!c.isSpace() && c != QLatin1Char(','))
                return refuse("malformed number");
        }
        consumed = match.capturedEnd();
        if (match.capturedLength(1) > 0) {
            if (open && current.args.size() < argumentCount(current.op))
                return refuse("incomplete command");
            const char op = match.captured(1).at(0).toLatin1();
            if (commands.isEmpty() && !open && op != 'M')
                return refuse("no move first");
            if (open)
                commands.append(current);
            current = {op, {}};
            // Z takes no numbers, so it is complete at once and stored here, with nothing left
            // open.
            open = op != 'Z';
            if (!open)
                commands.append(current);
            continue;
        }
        const double value = match.captured(2).toDouble();
        // In "M 0 0 10 5" the 10 finds the move full with two numbers: the move is stored, and 10
        // and 5 fill a new line command. After Z nothing is open, so a number starts a line there
        // too.
        if (!open || current.args.size() == argumentCount(current.op)) {
            // A number pair after a complete command continues as a line.
            if (commands.isEmpty() && !open)
                return refuse("no move first");
            if (open)
                commands.append(current);
            current = {'L', {}};
            open = true;
        }
        current.args.append(value);
    }
    // The loop checks only the gaps before tokens. What follows the last one is checked here, so
    // "M 0 0 -" is refused.
    for (QChar c : QStringView(text).mid(consumed)) {
        if (!c.isSpace() && c != QLatin1Char(','))
            return refuse("malformed number");
    }
    if (open) {
        if (current.args.size() < argumentCount(current.op))
            return refuse("incomplete command");
        commands.append(current);
    }
    return commands;
}

QString svgPathText(const QList<PathCommand> &commands)
{
    QStringList out;
    for (const PathCommand &command : commands) {
        QString part(QLatin1Char(command.op));
        for (double value : command.args)
            part += QLatin1Char(' ') + QString::number(value, 'g', 10);
        out.append(part);
    }
    return out.join(QLatin1Char(' '));
}

QPainterPath painterPath(const QList<PathCommand> &commands)
{
    QPainterPath path;
    for (const PathCommand &c : commands) {
        switch (c.op) {
        case 'M': path.moveTo(c.args[0], c.args[1]); break;
        case 'L': path.lineTo(c.args[0], c.args[1]); break;
        case 'C': path.cubicTo(c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]); break;
        case 'Z': path.closeSubpath(); break;
        }
    }
    return path;
}

} // namespace tarvo
