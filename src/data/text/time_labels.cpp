/*
 * Formats durations, clock times and dates, labels a stream's dynamic range and decides whether
 * media type badges show. Both date labels take one path: the locale's long date format is cut
 * into pieces, edited, joined again and given back to the locale, so field order and literals stay
 * the locale's own. No function here keeps state between calls.
 */
#include "data/text/time_labels.h"

#include "data/models/aggregated_item.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace tarvo {
using std::chrono::microseconds;

QString formatPlaybackDuration(microseconds duration)
{
    // A negative duration counts as zero, and fractions of a second are dropped. 3725 seconds give
    // 1 hour, 62 % 60 = 2 minutes and 5 seconds: "1:02:05".
    const std::int64_t totalSeconds = std::max<std::int64_t>(0, duration.count()) / 1'000'000;
    const std::int64_t hours = totalSeconds / 3600;
    const std::int64_t minutes = (totalSeconds / 60) % 60;
    const std::int64_t seconds = totalSeconds % 60;
    // Without hours the minutes lead and stay unpadded: 65 seconds read "1:05".
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
}

QString formatRuntimeShort(microseconds duration, ZeroMinutes zeroMinutes)
{
    // Cut to whole minutes, not rounded: 59 seconds read "0m", with either ZeroMinutes value,
    // because minutes are dropped only behind an hour.
    const std::int64_t totalMinutes = std::max<std::int64_t>(0, duration.count()) / 60'000'000;
    const std::int64_t hours = totalMinutes / 60;
    const std::int64_t minutes = totalMinutes % 60;
    // Joined in one text: a run time is on every card.
    QString out;
    out.reserve(12);
    const auto add = [&out](std::int64_t n) {
        // Room for any 64-bit number with its sign (20 characters), so to_chars cannot run out of
        // space.
        char digits[24];
        const char *end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        out.append(QLatin1String(digits, qsizetype(end - digits)));
    };
    if (hours > 0) {
        add(hours);
        out += u'h';
        if (minutes == 0 && zeroMinutes == ZeroMinutes::Drop)
            return out;
        out += u' ';
    }
    add(minutes);
    out += u'm';
    return out;
}

QString formatClockTime(const QDateTime &time, bool use24Hour)
{
    const int hour = time.time().hour();
    const QString minutes = QStringLiteral("%1").arg(time.time().minute(), 2, 10, QLatin1Char('0'));
    if (use24Hour)
        return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minutes);
    // Hour 0 reads 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
    const int h12 = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
    return QStringLiteral("%1:%2 %3").arg(h12).arg(minutes, hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

namespace {

// One piece of a date format: a run of one field letter, a quoted literal
// (quotes kept) or other literal characters.
struct FormatPiece {
    QString text;
    bool field = false;
};

// Splits "dddd, MMMM d, yyyy" into seven pieces: four fields with three literals between them.
// Joining the texts again gives the same format.
QList<FormatPiece> formatPieces(const QString &format)
{
    QList<FormatPiece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype end = i + 1;
        bool field = false;
        if (c == u'\'') {
            while (end < format.size() && format.at(end) != u'\'')
                ++end;
            // Steps past the closing quote; a quote that is never closed runs to the end of the
            // format.
            end = std::min(end + 1, format.size());
        } else if (c.isLetter() && c.unicode() < 128) {
            // Only ASCII letters make fields, so "年" is a literal although QChar counts it as a
            // letter.
            field = true;
            while (end < format.size() && format.at(end) == c)
                ++end;
        } else {
            while (end < format.size() && format.at(end) != u'\'' && !(format.at(end).isLetter() && format.at(end).unicode() < 128))
                ++end;
        }
        // Literals that touch are merged, so two never stand side by side. The label functions
        // rely on this when they look at just one neighbour of a field.
        if (!field && !pieces.isEmpty() && !pieces.last().field)
            pieces.last().text += format.mid(i, end - i);
        else
            pieces.append({format.mid(i, end - i), field});
        i = end;
    }
    return pieces;
}

} // namespace

QString shortDayLabel(const QDate &day, const QLocale &locale)
{
    QList<FormatPiece> pieces = formatPieces(locale.dateFormat(QLocale::LongFormat));
    // The year goes with the literal that joins it to the date: the one before
    // it when it ends the date, else the one after it.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!pieces.at(i).field || !pieces.at(i).text.startsWith(u'y'))
            continue;
        // The year also ends the date when only a literal follows it; that literal is then removed
        // too.
        const bool last = i + 1 == pieces.size() || (i + 2 == pieces.size() && !pieces.at(i + 1).field);
        qsizetype from = i;
        qsizetype to = i + 1;
        if (last && i > 0 && !pieces.at(i - 1).field)
            from = i - 1;
        else if (!last && to < pieces.size() && !pieces.at(to).field)
            ++to;
        if (last)
            to = pieces.size();
        // In "dddd, MMMM d, yyyy" this removes ", " and the year; in "yyyy年M月d日dddd" it removes
        // the year and "年". The positions are stale afterwards, so the loop ends here.
        pieces.remove(from, to - from);
        break;
    }
    QString format;
    for (const FormatPiece &piece : pieces) {
        if (piece.field && piece.text == QLatin1String("dddd"))
            format += QStringLiteral("ddd");
        else if (piece.field && piece.text == QLatin1String("MMMM"))
            format += QStringLiteral("MMM");
        else
            format += piece.text;
    }
    // Trimmed because a removed piece can leave a blank at either end.
    return locale.toString(day, format.trimmed());
}

QString mediumDateLabel(const QDate &day, const QLocale &locale)
{
    QList<FormatPiece> pieces = formatPieces(locale.dateFormat(QLocale::LongFormat));
    // The weekday goes with the blanks and marks that join it to the rest of
    // the date; a word beside it ("日") stays.
    const auto joining = [](QChar c) { return c != u'\'' && (c.isSpace() || c.isPunct()); };
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Three or more letters are a weekday name; "d" and "dd" are the day of the month and must
        // stay.
        if (!pieces.at(i).field || !pieces.at(i).text.startsWith(u'd') || pieces.at(i).text.size() < 3)
            continue;
        if (i + 1 < pieces.size() && !pieces.at(i + 1).field) {
            QString &next = pieces[i + 1].text;
            // Only one side is stripped, so a weekday in mid-date leaves a separator on the other.
            // A quote mark stops the stripping, since losing it would unbalance the quoted
            // literal.
            while (!next.isEmpty() && joining(next.front()))
                next.remove(0, 1);
        } else if (i > 0 && !pieces.at(i - 1).field) {
            QString &previous = pieces[i - 1].text;
            while (!previous.isEmpty() && joining(previous.back()))
                previous.chop(1);
        }
        pieces.remove(i);
        break;
    }
    QString format;
    for (const FormatPiece &piece : pieces)
        format += piece.field && piece.text == QLatin1String("MMMM") ? QStringLiteral("MMM") : piece.text;
    return locale.toString(day, format.trimmed());
}

namespace {

// Compares without case, blanks, "_" and "-", so "dolby_vision" and "Dolby Vision" match alike.
// Non-empty text that no test recognises reads as SDR.
QString rangeLabelOf(const QString &value)
{
    if (value.isEmpty())
        return {};
    QString t;
    for (QChar c : value.toUpper())
        if (!c.isSpace() && c != QLatin1Char('_') && c != QLatin1Char('-'))
            t += c;
    // The order matters: "DOVIWithHDR10" must be caught here, and HDR10+ before HDR10 before HDR,
    // because each later name is contained in the earlier one.
    if (t.contains(QLatin1String("DOVI")) || t.contains(QLatin1String("DOLBYVISION")))
        return QStringLiteral("Dolby Vision");
    if (t.contains(QLatin1String("HDR10PLUS")) || t.contains(QLatin1String("HDR10+")))
        return QStringLiteral("HDR10+");
    if (t.contains(QLatin1String("HDR10")))
        return QStringLiteral("HDR10");
    if (t.contains(QLatin1String("HLG")) || t.contains(QLatin1String("HYPERLOGGAMMA")))
        return QStringLiteral("HLG");
    if (t.contains(QLatin1String("HDR")))
        return QStringLiteral("HDR");
    return QStringLiteral("SDR");
}

} // namespace

QString videoRangeLabel(const Json &stream)
{
    // The first key with non-blank text decides alone: a VideoRangeType of "SDR" wins over a
    // VideoRange of "HDR".
    for (std::string_view key : {"VideoRangeType", "ExtendedVideoType", "VideoRange"}) {
        const Json *v = jsonread::find(stream, key);
        if (jsonread::isString(v) && !jsonread::str(v).trimmed().isEmpty())
            return rangeLabelOf(jsonread::str(v));
    }
    return {};
}

QString videoRangeLabel(const MediaStream &stream)
{
    for (const QString *v : {&stream.videoRangeType, &stream.extendedVideoType, &stream.videoRange})
        if (!v->trimmed().isEmpty())
            return rangeLabelOf(*v);
    // Empty means that nothing is known of the range, as distinct from "SDR".
    return {};
}

bool showsMediaTypeBadges(MediaTypeBadgeBehavior behavior, const std::vector<AggregatedItem> &items)
{
    if (behavior == MediaTypeBadgeBehavior::always)
        return true;
    if (behavior == MediaTypeBadgeBehavior::never)
        return false;
    // For the remaining behaviour, badges show only when the list mixes movies and tv; items of
    // another kind count for neither.
    bool movie = false, tv = false;
    for (const auto &item : items) {
        const QString kind = jsonread::str(item.raw("SeerrMediaType")).toLower();
        movie = movie || kind == QLatin1String("movie");
        tv = tv || kind == QLatin1String("tv");
        if (movie && tv)
            return true;
    }
    return false;
}

} // namespace tarvo
