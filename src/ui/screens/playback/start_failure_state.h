#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class PlaybackManager;

// A film whose start failed, as the player shows it in place of a black
// picture at 0:00: why (in the catalogue's words, or the server's own
// explanation), with Retry, which starts the same entry again as the failed
// start would have (at its resume position, with its tracks), and Back.
// A new start of any entry clears it.
class StartFailureState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of VideoPlayerState")

    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit StartFailureState(PlaybackManager &manager, QObject *parent = nullptr);

    bool shown() const { return !m_text.isEmpty(); }
    const QString &text() const { return m_text; }
    // The failure of the current entry's start, once its words are known.
    void show(const QString &text);

    Q_INVOKABLE void retry();

signals:
    void changed();

private:
    void clear();

    PlaybackManager &m_manager;
    QString m_text;
};

} // namespace tarvo
