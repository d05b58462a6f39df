#pragma once

// The audiobook's chapters: the list read from the book, the current one and
// its played part, and the chapter strip's rows.

#include "ui/screens/playback/audiobook/audiobook_timeline.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class AudiobookPlayerState;

struct AudiobookChapterRow {
    int index = 0;
    QString name;
    QString clock;
    qint64 startMs = 0;
    bool current = false;
    bool operator==(const AudiobookChapterRow &) const = default;
};

class AudiobookChaptersState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of AudiobookPlayerState")

    Q_PROPERTY(tarvo::RecordListModelBase *rows READ rowsModel CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(QString indicator READ indicator NOTIFY indicatorChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    // The played part of the current chapter; -1 in the last one.
    Q_PROPERTY(double fraction READ fraction NOTIFY fractionChanged)

public:
    explicit AudiobookChaptersState(AudiobookPlayerState &player);

    RecordListModelBase *rowsModel() const { return m_rows; }
    int count() const { return int(m_chapters.size()); }
    int index() const;
    QString indicator() const;
    QString name() const;
    double fraction() const;

    const QList<audiobook::Chapter> &list() const { return m_chapters; }
    void setList(QList<audiobook::Chapter> chapters);
    bool isEmpty() const { return m_chapters.isEmpty(); }
    // The strip's rows, whose current flag follows the position.
    void refreshRows();

    Q_INVOKABLE void jumpTo(int index);

    void startNotifier() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void countChanged();
    void indexChanged();
    void indicatorChanged();
    void nameChanged();
    void fractionChanged();

private:
    AudiobookPlayerState &m_player;
    RecordListModel<AudiobookChapterRow> *m_rows;
    QList<audiobook::Chapter> m_chapters;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
