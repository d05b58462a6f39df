#pragma once

#include <QObject>

namespace tarvo {

// The observable state of the main player. Each value has its own signal,
// emitted only when the value changes. Positions and durations are in ms.
class PlayerState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool buffering READ isBuffering NOTIFY bufferingChanged)
    Q_PROPERTY(qint64 position READ positionMs NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ durationMs NOTIFY durationChanged)
    Q_PROPERTY(qint64 bufferedPosition READ bufferedPositionMs NOTIFY bufferedPositionChanged)
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
public:
    explicit PlayerState(QObject *parent = nullptr) : QObject(parent) {}

    bool isPlaying() const { return m_playing; }
    bool isBuffering() const { return m_buffering; }
    qint64 positionMs() const { return m_position; }
    qint64 durationMs() const { return m_duration; }
    qint64 bufferedPositionMs() const { return m_buffered; }
    double speed() const { return m_speed; }

    void setPlaying(bool playing);
    void setBuffering(bool buffering);
    void setPosition(qint64 ms);
    void setDuration(qint64 ms);
    void setBufferedPosition(qint64 ms);
    void setSpeed(double speed);
    // Back to the state of no item: stopped, at 0, speed kept.
    void reset();

signals:
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void positionChanged(qint64 ms);
    void durationChanged(qint64 ms);
    void bufferedPositionChanged(qint64 ms);
    void speedChanged(double speed);

private:
    bool m_playing = false;
    bool m_buffering = false;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    qint64 m_buffered = 0;
    double m_speed = 1.0;
};

} // namespace tarvo
