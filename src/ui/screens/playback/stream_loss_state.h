#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class PlaybackManager;

// A film's stream lost while playing, as the player shows it over the last
// picture: while its server cannot be reached it waits and opens the stream
// again by itself; once given up on it says so. Either way a retry opens the
// stream again at once, at the position reached.
class StreamLossState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of VideoPlayerState")

    // shown, waiting and text follow the manager's two flags together.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit StreamLossState(PlaybackManager &manager, QObject *parent = nullptr);

    bool shown() const { return waiting() || lost(); }
    bool waiting() const;
    bool lost() const;
    // In the message catalogue's words; empty when nothing is lost.
    QString text() const;

    Q_INVOKABLE void retry();

signals:
    void changed();

private:
    PlaybackManager &m_manager;
};

} // namespace tarvo
