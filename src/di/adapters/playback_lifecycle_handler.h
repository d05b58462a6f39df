#pragma once

#include <QObject>

#include <memory>

namespace tarvo {

class PlaybackManager;

// Follows the application's lifecycle for the player: when the application is
// hidden or suspended the server gets the position at once, as it may not get
// another report for a while.
class PlaybackLifecycleHandler : public QObject {
    Q_OBJECT
public:
    explicit PlaybackLifecycleHandler(std::shared_ptr<PlaybackManager> manager);
    void onApplicationStateChanged(Qt::ApplicationState state);

private:
    std::shared_ptr<PlaybackManager> m_manager;
};

} // namespace tarvo
