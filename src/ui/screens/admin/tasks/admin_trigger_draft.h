/*
 * Gives QML an index-based view of one TriggerDraft, and C++ the draft itself through draft(). The
 * dialog writes choices through the setters and setTime(), and reads timed, weekly and interval,
 * which follow from the kind alone. reset() puts back a default-made draft, so the starting
 * choices are those of TriggerDraft.
 */
#pragma once

#include "data/admin/admin_task_texts.h"
#include "util/models/property_notifier.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// The add-trigger dialog's choices by index, as its drop-downs show them.
class AdminTriggerDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the task page")
    Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(bool timed READ timed NOTIFY kindChanged)
    Q_PROPERTY(bool weekly READ weekly NOTIFY kindChanged)
    Q_PROPERTY(bool interval READ interval NOTIFY kindChanged)
    Q_PROPERTY(int weekday READ weekday WRITE setWeekday NOTIFY weekdayChanged)
    Q_PROPERTY(int intervalChoice READ intervalChoice WRITE setIntervalChoice NOTIFY intervalChoiceChanged)
    Q_PROPERTY(int limitChoice READ limitChoice WRITE setLimitChoice NOTIFY limitChoiceChanged)
    Q_PROPERTY(int hour READ hour NOTIFY timeChanged)
    Q_PROPERTY(int minute READ minute NOTIFY timeChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeChanged)
    Q_PROPERTY(QStringList kindNames READ kindNames CONSTANT)
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames CONSTANT)
    Q_PROPERTY(QStringList intervalNames READ intervalNames CONSTANT)
    Q_PROPERTY(QStringList limitNames READ limitNames CONSTANT)

public:
    explicit AdminTriggerDraft(QObject *parent = nullptr);

    int kind() const;
    void setKind(int index);
    // A weekly trigger counts as timed too, since it has a time of day besides its weekday. The
    // names in these three tests repeat entries of kinds() in the source file and must change with
    // them.
    bool timed() const { return m_draft.kind == QLatin1String("DailyTrigger") || weekly(); }
    bool weekly() const { return m_draft.kind == QLatin1String("WeeklyTrigger"); }
    bool interval() const { return m_draft.kind == QLatin1String("IntervalTrigger"); }
    int weekday() const;
    void setWeekday(int index);
    int intervalChoice() const;
    void setIntervalChoice(int index);
    int limitChoice() const;
    void setLimitChoice(int index);
    int hour() const { return m_draft.hour; }
    int minute() const { return m_draft.minute; }
    QString timeText() const;
    Q_INVOKABLE void setTime(int hour, int minute);
    QStringList kindNames() const;
    QStringList weekdayNames() const;
    QStringList intervalNames() const;
    QStringList limitNames() const;

    // Back to the dialog's starting choices.
    Q_INVOKABLE void reset();
    // Refers to the live draft, so later choices and reset() show through it; copy it to keep a
    // fixed state.
    const TriggerDraft &draft() const { return m_draft; }

signals:
    // No method of this class emits these itself: each change goes through m_notifier.publish().
    void kindChanged();
    void weekdayChanged();
    void intervalChoiceChanged();
    void limitChoiceChanged();
    void timeChanged();

private:
    TriggerDraft m_draft;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
