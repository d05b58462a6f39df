/*
 * Turns plain values into the strings, routes and sizes that the chrome shows or opens. The
 * functions keep no changing state here, and unusable input gets a fallback, such as an empty
 * string, instead of an error. Library routes go through one shared function, which tests for a
 * game library before it looks at the collection type.
 */
#include "ui/components/chrome/chrome_format.h"

#include "data/games/game_library.h"
#include "ui/navigation/destinations.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace tarvo {

QString ChromeFormat::formatClockTime(const QTime &time, bool use24Hour)
{
    const QString minutes = QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
    if (use24Hour)
        return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(minutes);
    // The remainder makes both midnight and noon 0, which is shown as 12: 0:05 gives "12:05 AM"
    // and 13:07 gives "1:07 PM".
    int hour = time.hour() % 12;
    if (hour == 0)
        hour = 12;
    return QStringLiteral("%1:%2 %3").arg(hour).arg(minutes, time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString ChromeFormat::badgeText(int count)
{
    if (count < 1)
        return {};
    return count >= 10 ? QStringLiteral("9+") : QString::number(count);
}

QString ChromeFormat::initialOf(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // Keep a surrogate pair together.
    const int length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

double ChromeFormat::messagesDialogWidth(double screenWidth)
{
    // Leaves 80 free beside the dialog within the limits: 600 gives 520, 1000 gives 720, and 400
    // gives 340 rather than 320.
    return std::clamp(screenWidth - 80, 340.0, 720.0);
}

QVariantMap ChromeFormat::pillLayout(double available, int count, double buttonSize, double expandedFirst,
                                     double gap, double minGap)
{
    const auto result = [](double g, bool expanded) {
        return QVariantMap{{QStringLiteral("gap"), g}, {QStringLiteral("firstExpanded"), expanded}};
    };
    // With fewer than two buttons there is no gap to divide by, so this must return before the
    // division below.
    if (count < 2)
        return result(gap, true);
    const int gaps = count - 1;
    // The widest gap up to the preferred one with which `width` fits, or none.
    const auto fitting = [&](double width) -> std::optional<double> {
        const double room = (available - width) / gaps;
        if (room < minGap)
            return std::nullopt;
        return std::min(gap, room);
    };
    const double others = gaps * buttonSize;
    // Keeping the first button expanded comes before keeping the full gap. With four buttons of
    // 48, the first expanded to 120, gap 12 and minimum 4, a width of 280 leaves 16 for three
    // gaps, so it stays expanded at about 5.3. At 270 only 2 would remain per gap, so it collapses
    // and the gap returns to 12.
    if (const auto g = fitting(std::max(buttonSize, expandedFirst) + others))
        return result(*g, true);
    if (const auto g = fitting(buttonSize + others))
        return result(*g, false);
    // Even collapsed buttons don't fit here, so the row comes out wider than `available`.
    return result(minGap, false);
}

QString ChromeFormat::stripMarkdown(const QString &text)
{
    static const QRegularExpression blockMarks(QStringLiteral(R"(^\s{0,3}#{1,6}\s+|^\s{0,3}>\s?|^\s{0,3}[-*+]\s+)"),
                                               QRegularExpression::MultilineOption);
    static const QRegularExpression links(QStringLiteral(R"(\[([^\]]*)\]\([^)]*\))"));
    static const QRegularExpression emphasis(QStringLiteral(R"((\*{1,3}|_{1,3}|`))"));
    static const QRegularExpression breaks(QStringLiteral(R"(\n{2,})"));
    QString out = text;
    // Block marks go before emphasis: a "* " bullet is removed with its space, while the emphasis
    // pattern would take just the star.
    out.remove(blockMarks);
    out.replace(links, QStringLiteral("\\1"));
    out.remove(emphasis);
    out.replace(breaks, QStringLiteral("\n"));
    return out.trimmed();
}

QString ChromeFormat::webLink(const QString &address)
{
    const QString trimmed = address.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    // The caller gets its own trimmed text back, not a form rewritten by QUrl.
    return trimmed;
}

QString ChromeFormat::messageColor(int color)
{
    switch (color) {
    case 0: return QStringLiteral("#FF4CAF6D");
    case 1: return QStringLiteral("#FFE05260");
    case 2: return QStringLiteral("#FFE0B040");
    case 4: return QStringLiteral("#FFE8EAED");
    default: return QStringLiteral("#FF4A9EE0");
    }
}

QString ChromeFormat::libraryRoute(const QString &libraryId, const QString &collectionType, const QString &name,
                                   const QString &serverId)
{
    return libraryRouteWith(libraryId, collectionType, name, serverId, std::nullopt);
}

QString ChromeFormat::libraryRouteWith(const QString &libraryId, const QString &collectionType, const QString &name,
                                       const QString &serverId, const std::optional<QSet<QString>> &gameLibraries)
{
    const QString type = collectionType.toLower();
    if (games::isGameLibrary(libraryId, collectionType, name, gameLibraries)) {
        // Encoding first turns a plus in the name into %2B, so it stays distinct from the pluses
        // that then stand for spaces: "A + B" becomes "A+%2B+B".
        QString title = QString::fromLatin1(QUrl::toPercentEncoding(name));
        title.replace(QLatin1String("%20"), QLatin1String("+"));
        return Destinations::gamesLibrary(libraryId) + QStringLiteral("?title=") + title;
    }
    if (type == QLatin1String("livetv"))
        return QStringLiteral("/live-tv/guide");
    if (type == QLatin1String("music"))
        return Destinations::musicLibrary(libraryId);
    if (type == QLatin1String("books") || type == QLatin1String("audiobooks"))
        return Destinations::bookLibrary(libraryId, type);
    DestinationLibraryOptions options;
    options.serverId = serverId;
    return Destinations::library(libraryId, options);
}

QString ChromeFormat::quickConnectCode(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
        // Digits past the eighth are ignored, and shorter input returns what was found, so a
        // partly typed code works too.
        if (digits.size() == 8)
            break;
    }
    return digits;
}

} // namespace tarvo
