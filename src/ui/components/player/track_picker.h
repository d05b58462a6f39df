#pragma once

// The players' pickers (audio, subtitles, bitrate, chapters and the rest a
// player lists): one list dialog at a time, told its kind, title, rows and
// the current row; the dialog's answer goes back to the player that opened
// it, once, and only for the picker open last. The bitrate picker is whole
// here: automatic then the caps of pickers::bitrateChoices, the cap in force
// marked, and a choice asks the playback manager for that cap.

#include "ui/components/dialogs/track_option.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class PlaybackManager;

class TrackPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of a player's panels")

public:
    // The manager outlives the picker.
    explicit TrackPicker(PlaybackManager &manager, QObject *parent = nullptr);

    // Asks the view for a list dialog of `kind`; a picker open before it
    // gets no answer any more.
    void open(const QString &kind, const QString &title, const QList<TrackOption> &rows, std::optional<int> selected);
    void openBitrate();
    // The kind of the picker waiting for its answer; empty when none is.
    const QString &openKind() const { return m_open; }

    // The dialog of `kind` closed: the chosen row, or undefined when it was
    // dismissed.
    Q_INVOKABLE void choose(const QString &kind, const QVariant &row);

signals:
    // Open a list dialog: kind names it for choose(); selected is undefined
    // when no row is current.
    void pickerRequested(const QString &kind, const QString &title, const QVariantList &options,
                         const QVariant &selected);
    // The answer of the open picker: the row, -1 when it was dismissed. A
    // bitrate row is asked of the manager right after.
    void chosen(const QString &kind, int row);

private:
    PlaybackManager &m_manager;
    QString m_open;
};

} // namespace tarvo
