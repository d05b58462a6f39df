/*
 * Declares properties that are read-only for QML and computed from the player on each read, next
 * to the one thing held here, the row model. Callers fill the model with refreshRows() and
 * announce the computed values with publish(); the properties are grouped under shared signals
 * where their values change together.
 */
#pragma once

// The audiobook's timeline: the whole-book bar with its chapter, bookmark and
// note marks, the zoomed bar's window and ticks, the merged list of chapters,
// bookmarks and notes, and its CSV export to the offline root's "Exports".

#include "ui/screens/playback/audiobook/audiobook_timeline.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class AudiobookPlayerState;

// One line of the events list, flattened from a TimelineEvent into plain values that the model can
// expose as roles.
struct AudiobookTimelineRow {
    // Filled by a plain cast from the event's own type, not by a lookup.
    int kind = 0; // AudiobookTimelineState::EventKind
    QString title;
    QString subtitle; // the pointer row's: the time, and for marks " • " and the local date
    // The position alone as text; the subtitle starts with the same text.
    QString clock;
    qint64 positionMs = 0;
    // Copied from the event's id. Row actions do not use it; they go by row number.
    QString eventId;
    // Compares all fields, and a field added later is included without further work.
    bool operator==(const AudiobookTimelineRow &) const = default;
};

class AudiobookTimelineState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of AudiobookPlayerState")

    Q_PROPERTY(tarvo::RecordListModelBase *events READ eventsModel CONSTANT)
    // The whole-book overview.
    Q_PROPERTY(double overviewProgress READ overviewProgress NOTIFY overviewProgressChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY percentTextChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionTextChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY remainingTextChanged)
    Q_PROPERTY(QList<double> overviewChapterMarks READ overviewChapterMarks NOTIFY overviewMarksChanged)
    Q_PROPERTY(QList<double> overviewBookmarkMarks READ overviewBookmarkMarks NOTIFY overviewMarksChanged)
    Q_PROPERTY(QList<double> overviewNoteMarks READ overviewNoteMarks NOTIFY overviewMarksChanged)
    // The zoomed bar.
    Q_PROPERTY(double windowStart READ windowStart NOTIFY windowChanged)
    Q_PROPERTY(double windowEnd READ windowEnd NOTIFY windowChanged)
    Q_PROPERTY(QString windowLeftText READ windowLeftText NOTIFY windowLeftTextChanged)
    Q_PROPERTY(QString windowRightText READ windowRightText NOTIFY windowRightTextChanged)
    Q_PROPERTY(QList<double> zoomChapterTicks READ zoomChapterTicks NOTIFY zoomTicksChanged)
    Q_PROPERTY(QList<double> zoomBookmarkTicks READ zoomBookmarkTicks NOTIFY zoomTicksChanged)
    Q_PROPERTY(QList<double> zoomNoteTicks READ zoomNoteTicks NOTIFY zoomTicksChanged)

public:
    // The order must match audiobook::TimelineEventType, because refreshRows() casts one to the
    // int of the other: Chapter is 0, Bookmark 1, Note 2.
    enum class EventKind { Chapter, Bookmark, Note };
    Q_ENUM(EventKind)
    enum class ExportKind { ExportAll, ExportBookmarks, ExportNotes };
    // Registers the names with the meta-object system, so that QML can pass a kind to exportCsv().
    Q_ENUM(ExportKind)

    explicit AudiobookTimelineState(AudiobookPlayerState &player);

    // The pointer stays the same for this object's whole life, hence CONSTANT above; changed rows
    // are announced by the model itself.
    RecordListModelBase *eventsModel() const { return m_eventsModel; }
    // Counts the rows of the last refreshRows(), which can differ from the size of a newly built
    // timelineEvents().
    int eventCount() const { return m_eventsModel->rowCount(); }
    QList<audiobook::TimelineEvent> timelineEvents() const;

    double overviewProgress() const;
    QString percentText() const;
    QString positionText() const;
    QString remainingText() const;
    QList<double> overviewChapterMarks() const;
    QList<double> overviewBookmarkMarks() const;
    QList<double> overviewNoteMarks() const;

    // In milliseconds of the book, not a fraction. Each read works the window out again.
    double windowStart() const { return window().start; }
    double windowEnd() const { return window().end; }
    QString windowLeftText() const;
    QString windowRightText() const;
    QList<double> zoomChapterTicks() const;
    QList<double> zoomBookmarkTicks() const;
    QList<double> zoomNoteTicks() const;

    // Replaces all rows of the model; nothing in this class calls it.
    void refreshRows();

    Q_INVOKABLE void tapEvent(int row);
    Q_INVOKABLE void editEventNote(int row);
    Q_INVOKABLE void deleteEvent(int row);
    // The type is written with its namespace because the meta-object system matches type names as
    // text.
    Q_INVOKABLE void exportCsv(tarvo::AudiobookTimelineState::ExportKind kind);

    void startNotifier() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void overviewProgressChanged();
    void percentTextChanged();
    void positionTextChanged();
    void remainingTextChanged();
    // The three marker lists follow the same lists and length.
    void overviewMarksChanged();
    // Start and end move together.
    void windowChanged();
    void windowLeftTextChanged();
    void windowRightTextChanged();
    // The three tick lists follow the same window.
    void zoomTicksChanged();

private:
    // Takes its arguments by value, since the coroutine goes on after exportCsv() has returned.
    QCoro::Task<void> exportFlow(ExportKind kind, QList<audiobook::TimelineEvent> events, std::optional<QString> name);
    audiobook::ZoomWindow window() const;
    // Measures against the whole book and keeps every position, while ticksOf() measures against
    // the zoom window and drops those outside it.
    QList<double> fractionsOf(const QList<qint64> &positions) const;
    QList<double> ticksOf(const QList<qint64> &positions) const;

    AudiobookPlayerState &m_player;
    // Created in the constructor as a child of this object, so it needs no delete.
    RecordListModel<AudiobookTimelineRow> *m_eventsModel;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
