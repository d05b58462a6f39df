/*
 * Computes what an audiobook player shows and where it seeks, using free functions that keep no
 * state. Chapter, bookmark and note positions are in milliseconds, while the clock formatters take
 * microseconds; clockOfMs joins the two. The event builders feed timelineEvents, which merges and
 * sorts them, and csvText turns such a list into text with each cell passed through escapeCsv.
 */
#include "ui/screens/playback/audiobook/audiobook_timeline.h"

#include "data/models/aggregated_item.h"
#include "data/models/media_segment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarvo::audiobook {

namespace {

constexpr qint64 kMicrosPerSecond = 1'000'000;
constexpr qint64 kMicrosPerMinute = 60 * kMicrosPerSecond;
// The 64-bit type matters: an hour is 3,600,000,000 microseconds, more than a 32-bit int holds.
constexpr qint64 kMicrosPerHour = 60 * kMicrosPerMinute;

// Two is a minimum width, not a limit: 5 becomes "05", while 125 stays "125".
QString padded(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

bool asciiWordSpaceOrHyphen(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
           || c.isSpace();
}

} // namespace

QList<Chapter> chaptersOf(const AggregatedItem &item)
{
    QList<Chapter> out;
    for (const ChapterEntry &entry : chaptersForItem(item))
        out.append({entry.title, entry.startMs});
    return out;
}

QList<qint64> chapterStarts(const QList<Chapter> &chapters)
{
    QList<qint64> out;
    out.reserve(chapters.size());
    for (const Chapter &c : chapters)
        out.append(c.startMs);
    return out;
}

QList<qint64> positionsOf(const QList<AudiobookBookmark> &bookmarks)
{
    QList<qint64> out;
    for (const AudiobookBookmark &b : bookmarks)
        out.append(b.positionMs);
    return out;
}

QList<qint64> positionsOf(const QList<AudiobookNote> &notes)
{
    QList<qint64> out;
    for (const AudiobookNote &n : notes)
        out.append(n.positionMs);
    return out;
}

// Starts must be in ascending order, since the scan stops at the first later one. With starts 0,
// 60000 and 120000, position 59999 gives 0 and 60000 gives 1.
int currentChapterIndex(const QList<Chapter> &chapters, qint64 positionMs)
{
    if (chapters.isEmpty())
        return -1;
    int current = 0;
    for (int i = 0; i < chapters.size(); ++i) {
        if (chapters[i].startMs > positionMs)
            break;
        current = i;
    }
    return current;
}

std::optional<qint64> previousChapterTarget(const QList<Chapter> &chapters, qint64 positionMs)
{
    const int i = currentChapterIndex(chapters, positionMs);
    if (i < 0)
        return std::nullopt;
    // Early in a chapter the press goes one back, later it restarts the chapter. For a second
    // chapter starting at 60000, position 63000 still goes to the first, and 63001 returns to
    // 60000. The first chapter has none before it, so it restarts.
    if (positionMs - chapters[i].startMs <= kPreviousRestartMs && i > 0)
        return chapters[i - 1].startMs;
    return chapters[i].startMs;
}

std::optional<qint64> nextChapterTarget(const QList<Chapter> &chapters, qint64 positionMs)
{
    const int i = currentChapterIndex(chapters, positionMs);
    if (i >= 0 && i < chapters.size() - 1)
        return chapters[i + 1].startMs;
    return std::nullopt;
}

// The comparison is strict and looks forward only: from position 0 a stored 1500 is ignored and
// 1501 applies. A stored position behind the current one never applies.
bool resumeApplies(std::optional<qint64> storedMs, qint64 positionMs)
{
    return storedMs && positionMs + kResumeLeadMs < *storedMs;
}

QString formatClock(qint64 u)
{
    const qint64 h = u / kMicrosPerHour;
    const qint64 m = (u / kMicrosPerMinute) % 60;
    // A remainder keeps the sign of its dividend, so the seconds of a negative time are made
    // positive: -65 seconds gives minutes -1 and seconds 5, shown as "-1:05".
    const qint64 s = std::llabs((u / kMicrosPerSecond) % 60);
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(padded(m), padded(s));
    return QStringLiteral("%1:%2").arg(m).arg(padded(s));
}

// Only the largest units are kept and the rest is cut, not rounded: 119 seconds gives "1m", and
// 5430 seconds gives "1h30m".
QString formatCompact(qint64 u)
{
    const qint64 h = u / kMicrosPerHour;
    if (h > 0)
        return QStringLiteral("%1h%2m").arg(h).arg((u / kMicrosPerMinute) % 60);
    const qint64 minutes = u / kMicrosPerMinute;
    if (minutes > 0)
        return QStringLiteral("%1m").arg(minutes);
    return QStringLiteral("%1s").arg(u / kMicrosPerSecond);
}

QString formatCountdown(qint64 u)
{
    return QStringLiteral("%1:%2").arg(padded(u / kMicrosPerMinute), padded((u / kMicrosPerSecond) % 60));
}

ZoomWindow zoomWindow(qint64 totalMs, qint64 positionMs)
{
    const double t = double(totalMs);
    // An unknown or zero length gets a window of width 1, so start and end never coincide. This
    // return also guarantees the valid bounds that the clamp below needs.
    if (totalMs <= 0)
        return {0, 1};
    if (totalMs <= kZoomSpanMs)
        return {0, t};
    const double p = double(std::clamp<qint64>(positionMs, 0, totalMs));
    const double half = kZoomSpanMs / 2.0;
    // Near either end the window stops moving and stays one hour wide. In a two-hour book
    // (7200000), position 600000 gives 0 to 3600000, 3000000 gives 1200000 to 4800000, and 6000000
    // gives 3600000 to 7200000.
    if (p < half)
        return {0, double(kZoomSpanMs)};
    if (p > t - half)
        return {t - kZoomSpanMs, t};
    return {p - half, p + half};
}

QList<int> overviewChapterMarkers(int chapterCount)
{
    QList<int> out;
    // Adding 9 rounds the division up, which holds a dense book to ten markers at most: 41
    // chapters give step 5 and markers 0, 5 and so on to 40, while 40 chapters keep all their
    // markers.
    const int step = chapterCount > kDenseChapters ? (chapterCount + 9) / 10 : 1;
    for (int i = 0; i < chapterCount; i += step)
        out.append(i);
    return out;
}

QString speedText(double speed)
{
    // The tolerance lets a value with a tiny floating-point error still count as whole.
    const bool whole = std::abs(speed - std::round(speed)) < 1e-9;
    return QString::number(speed, 'f', whole ? 1 : 2) + QLatin1Char('x');
}

// The 0.01 margin lies below the 0.05 step, so 0.95 and 1.05 already count as active.
bool speedActive(double speed) { return std::abs(speed - 1.0) > 0.01; }

// Twenty steps make up 1.0, so 1.13 becomes 22.6, rounds to 23 and returns 1.15.
double snapSpeed(double value) { return std::round(value * 20.0) / 20.0; }

// Clamping comes before snapping; both limits lie on the 0.05 grid, so snapping cannot leave the
// range. A value off the grid lands on it: 1.13 one step up is 1.18, then 1.2.
double fineTuneStep(double value, int direction)
{
    return snapSpeed(std::clamp(value + 0.05 * direction, kMinSpeed, kMaxSpeed));
}

QList<TimelineEvent> bookmarkEvents(const QList<AudiobookBookmark> &bookmarks)
{
    QList<TimelineEvent> out;
    for (const AudiobookBookmark &b : bookmarks) {
        TimelineEvent e;
        e.id = QStringLiteral("bookmark_%1").arg(b.positionMs);
        e.type = TimelineEventType::bookmark;
        e.title = b.label;
        e.positionMs = b.positionMs;
        e.time = b.createdAt;
        e.bookmark = b;
        out.append(e);
    }
    return out;
}

QList<TimelineEvent> noteEvents(const QList<AudiobookNote> &notes)
{
    QList<TimelineEvent> out;
    for (const AudiobookNote &n : notes) {
        TimelineEvent e;
        e.id = QStringLiteral("note_") + n.id;
        e.type = TimelineEventType::note;
        e.title = QStringLiteral("Note: ") + n.body;
        // The bare body goes here for csvText, which writes the detail and not the prefixed title.
        e.detail = n.body;
        e.positionMs = n.positionMs;
        e.time = n.updatedAt;
        e.note = n;
        out.append(e);
    }
    return out;
}

QList<TimelineEvent> timelineEvents(const QList<Chapter> &chapters, const QList<AudiobookBookmark> &bookmarks,
                                    const QList<AudiobookNote> &notes)
{
    QList<TimelineEvent> out;
    for (int i = 0; i < chapters.size(); ++i) {
        TimelineEvent e;
        e.id = QStringLiteral("chapter_%1").arg(i);
        e.type = TimelineEventType::chapter;
        e.title = chapters[i].name;
        e.positionMs = chapters[i].startMs;
        // Chapters carry no time of their own, so the epoch stands in to keep the field valid.
        e.time = QDateTime::fromMSecsSinceEpoch(0);
        e.chapter = chapters[i];
        out.append(e);
    }
    QList<TimelineEvent> marks = bookmarkEvents(bookmarks);
    // Numbers are given before the sort, so they follow the order of the incoming list, not the
    // position in the book.
    for (int i = 0; i < marks.size(); ++i)
        marks[i].title = QStringLiteral("Bookmark %1: %2").arg(i + 1).arg(marks[i].title);
    out.append(marks);
    out.append(noteEvents(notes));
    // The tie-break uses the enum's numeric values, so reordering TimelineEventType changes the
    // timeline. Being stable, the sort keeps entries of one type at one position in their incoming
    // order.
    std::stable_sort(out.begin(), out.end(), [](const TimelineEvent &a, const TimelineEvent &b) {
        if (a.positionMs != b.positionMs)
            return a.positionMs < b.positionMs;
        return int(a.type) < int(b.type);
    });
    return out;
}

QString escapeCsv(const QString &value)
{
    QString cell = value;
    // The apostrophe is added before quoting so that it ends up inside the quotes: =1,2 becomes
    // '=1,2 and then "'=1,2". Inner quotes are doubled before the outer pair is added, or the
    // outer pair would be doubled too.
    if (!cell.isEmpty()) {
        const QChar first = cell.front();
        if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
            || first == QLatin1Char('@'))
            cell.prepend(QLatin1Char('\''));
    }
    if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n'))) {
        cell.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

QString csvText(const QList<TimelineEvent> &events)
{
    QString out = QStringLiteral("Timestamp,Type,Content\n");
    for (const TimelineEvent &e : events) {
        QString type;
        switch (e.type) {
        case TimelineEventType::chapter: type = QStringLiteral("Chapter"); break;
        case TimelineEventType::bookmark: type = QStringLiteral("Bookmark"); break;
        case TimelineEventType::note: type = QStringLiteral("Note"); break;
        }
        out += escapeCsv(clockOfMs(e.positionMs)) + QLatin1Char(',') + escapeCsv(type) + QLatin1Char(',')
               + escapeCsv(e.detail.value_or(QString())) + QLatin1Char('\n');
    }
    return out;
}

// Characters outside ASCII letters, digits, underscore, hyphen and whitespace are dropped before
// spaces become underscores: "Dune: Part 1" with kind "Notes" begins "Dune_Part_1_notes_". The
// stamp separates its time with hyphens because Windows does not allow colons in file names.
QString exportFileName(const std::optional<QString> &bookName, const QString &kind, const QDateTime &now)
{
    QString name;
    if (!bookName) {
        name = QStringLiteral("audiobook");
    } else {
        for (const QChar c : *bookName)
            if (asciiWordSpaceOrHyphen(c))
                name += c;
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
    }
    const QString stamp = now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss"));
    return name + QLatin1Char('_') + kind.toLower() + QLatin1Char('_') + stamp + QStringLiteral(".csv");
}

QString localDateTimeText(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace tarvo::audiobook
