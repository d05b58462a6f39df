#pragma once

// Applies an AirPlay route's remote commands (play, pause, seek) to local
// playback. Started once at the end of start-up; no event arrives without a
// native layer.

#include <QObject>
#include <QVariantMap>

#include <memory>

namespace tarvo {

class NativeAirPlayChannel;
class PlaybackManager;

class AirPlayCommandBridge : public QObject {
    Q_OBJECT
public:
    AirPlayCommandBridge(std::shared_ptr<NativeAirPlayChannel> channel, std::shared_ptr<PlaybackManager> playback);
    void start();
    void dispose();
    bool isStarted() const { return m_started; }

private:
    void handleEvent(const QVariantMap &event);

    std::shared_ptr<NativeAirPlayChannel> m_channel;
    std::shared_ptr<PlaybackManager> m_playback;
    QMetaObject::Connection m_subscription;
    bool m_started = false;
};

} // namespace tarvo
