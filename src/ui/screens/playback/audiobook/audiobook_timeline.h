#pragma once

// The audiobook player's pure rules: its chapters, the three time texts, the
// one-hour window of the zoomed bar and the markers of the whole-book bar,
// the speed texts and steps, the merged timeline of chapters, bookmarks and
// notes, and its CSV form and file name.

#include "data/services/audiobook_marks.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

class AggregatedItem;

namespace audiobook {

struct Chapter {
    QString name; // never empty
    qint64 startMs = 0;
    bool operator==(const Chapter &) const = default;
};

// The item's "Chapters" in the server's order: entries that are not maps are
// left out, a nameless one is "Chapter " and its place among the kept ones.
QList<Chapter> chaptersOf(const AggregatedItem &item);
QList<qint64> chapterStarts(const QList<Chapter> &chapters);
QList<qint64> positionsOf(const QList<AudiobookBookmark> &bookmarks);
QList<qint64> positionsOf(const QList<AudiobookNote> &notes);
// The chapter holding the position: the last one started at or before it,
// 0 before the first start, -1 without chapters.
int currentChapterIndex(const QList<Chapter> &chapters, qint64 positionMs);

// Where the previous-chapter press goes: a seek, or none to let the queue
// step back (no chapters).
inline constexpr qint64 kPreviousRestartMs = 3000;
std::optional<qint64> previousChapterTarget(const QList<Chapter> &chapters, qint64 positionMs);
// The next chapter's start; none in the last chapter or without chapters.
std::optional<qint64> nextChapterTarget(const QList<Chapter> &chapters, qint64 positionMs);

// Stored resume positions further ahead than this are applied.
inline constexpr qint64 kResumeLeadMs = 1500;
bool resumeApplies(std::optional<qint64> storedMs, qint64 positionMs);

// "1:02:03", "5:07", "-1:05" (durations in microseconds).
QString formatClock(qint64 micros);
// "1h30m", "45m", "30s".
QString formatCompact(qint64 micros);
// "90:05": whole minutes, then seconds.
QString formatCountdown(qint64 micros);
inline QString clockOfMs(qint64 ms) { return formatClock(ms * 1000); }

// The zoomed bar's window in milliseconds: the whole book up to an hour,
// else one hour around the position that never leaves the book.
struct ZoomWindow {
    double start = 0;
    double end = 1;
    bool operator==(const ZoomWindow &) const = default;
};
inline constexpr qint64 kZoomSpanMs = 3'600'000;
ZoomWindow zoomWindow(qint64 totalMs, qint64 positionMs);
// More chapters than this thin the overview's markers and drop the zoomed ticks.
inline constexpr int kDenseChapters = 40;
// The chapters that get a marker in the whole-book bar.
QList<int> overviewChapterMarkers(int chapterCount);

// "1.0x" for whole speeds, "1.50x" otherwise.
QString speedText(double speed);
bool speedActive(double speed);
// The fine-tune slider's range and step.
inline constexpr double kMinSpeed = 0.25;
inline constexpr double kMaxSpeed = 3.0;
double snapSpeed(double value); // to the nearest 0.05, halves away from zero
double fineTuneStep(double value, int direction);

enum class TimelineEventType { chapter, bookmark, note };

struct TimelineEvent {
    QString id;
    TimelineEventType type = TimelineEventType::chapter;
    QString title;
    std::optional<QString> detail;
    qint64 positionMs = 0;
    QDateTime time;
    // The record behind the entry.
    std::optional<Chapter> chapter;
    std::optional<AudiobookBookmark> bookmark;
    std::optional<AudiobookNote> note;
};

// Chapters, bookmarks (numbered from 1) and notes, by position; at one
// position chapters first, then bookmarks, then notes.
QList<TimelineEvent> timelineEvents(const QList<Chapter> &chapters, const QList<AudiobookBookmark> &bookmarks,
                                    const QList<AudiobookNote> &notes);
QList<TimelineEvent> bookmarkEvents(const QList<AudiobookBookmark> &bookmarks); // bare labels
QList<TimelineEvent> noteEvents(const QList<AudiobookNote> &notes);

// Quoted when it holds a comma, a double quote or a line feed; a cell that a
// spreadsheet would run as a formula ("=", "+", "-", "@") gets a leading "'".
QString escapeCsv(const QString &value);
// "Timestamp,Type,Content" and one line per entry, each ending in "\n".
QString csvText(const QList<TimelineEvent> &events);
// "<name>_<kind>_<local time>.csv"; "audiobook" for no book.
QString exportFileName(const std::optional<QString> &bookName, const QString &kind, const QDateTime &now);
// "2024-03-05 14:07:09" in local time.
QString localDateTimeText(const QDateTime &time);

} // namespace audiobook
} // namespace tarvo
