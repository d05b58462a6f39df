#pragma once

// What the book reader keeps per book besides its position: bookmarks (a
// mode, a position in it, a label and the time) and highlights, each stored
// as one JSON text per entry in a string list; and the reading time of a
// chapter document.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

// The reader's presentations, in the order their names are stored.
enum class ReaderMode { web, comic, pdf, epub, fallback };

QString readerModeName(ReaderMode mode);

struct ReaderBookmark {
    ReaderMode mode = ReaderMode::epub;
    qint64 position = 0; // EPUB chapter from 0, PDF page from 1, comic page from 0
    QString label;
    QDateTime createdAt;

    // One line, keys "mode", "position", "label", "createdAt" in that order.
    QString toJson() const;
    // A tolerant scan of "key": value pairs, not a strict parse; none when a
    // value has the wrong kind or a number does not fit 64 bits. Missing
    // fields take their defaults (createdAt: now).
    static std::optional<ReaderBookmark> fromJson(const QString &text, const QDateTime &now);

    bool operator==(const ReaderBookmark &) const = default;
};

// The readable bookmarks of a stored list, in stored order.
QList<ReaderBookmark> readBookmarks(const QStringList &stored, const QDateTime &now);
QStringList writeBookmarks(const QList<ReaderBookmark> &bookmarks);

struct ReaderHighlight {
    int chapterIndex = 0;
    QString text;
    QDateTime createdAt;
    bool operator==(const ReaderHighlight &) const = default;
};

// Unreadable entries are skipped one by one.
QList<ReaderHighlight> readHighlights(const QStringList &stored, const QDateTime &now);
QStringList writeHighlights(const QList<ReaderHighlight> &highlights);

// Reading minutes of a chapter document: its words (tags replaced by blanks)
// over 200, rounded up, within 1 … 600; 0 for a document without text.
int estimateChapterMinutes(const QString &document);

// A chapter document as the reader may show it: scripts, frames, objects,
// style links and every image or style address that is not a data URI are
// removed, so nothing runs and nothing is fetched.
QString sanitizeChapterHtml(const QString &html);

} // namespace tarvo
