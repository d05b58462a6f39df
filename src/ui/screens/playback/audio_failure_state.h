#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class PlaybackManager;
class StreamLossState;

// Why the now-playing screen's track does not play: its start failed (the
// server refused it, the engine could not open it, no sound device could be
// opened), or its stream was lost while it played. Shown in place of a
// position that stands still; a lost stream can be opened again, a new start
// clears it.
class AudioFailureState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of AudioPlayerScreenModel")

    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool retryable READ retryable NOTIFY changed)

public:
    explicit AudioFailureState(PlaybackManager &manager, QObject *parent = nullptr);

    bool shown() const { return !text().isEmpty(); }
    // In the message catalogue's words; empty while nothing failed.
    QString text() const;
    // A lost stream: retry opens it again at the position reached.
    bool retryable() const;
    // The current entry's start failed: nothing plays it.
    bool startFailed() const { return !startFailure().isEmpty(); }

    Q_INVOKABLE void retry();

signals:
    void changed();

private:
    QString startFailure() const;

    PlaybackManager &m_manager;
    StreamLossState *m_loss = nullptr;
};

} // namespace tarvo
