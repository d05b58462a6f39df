#include "di/adapters/playback_lifecycle_handler.h"

#include "playback_core/playback_manager.h"

#include <QGuiApplication>

namespace tarvo {

PlaybackLifecycleHandler::PlaybackLifecycleHandler(std::shared_ptr<PlaybackManager> manager)
    : m_manager(std::move(manager))
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                &PlaybackLifecycleHandler::onApplicationStateChanged);
}

void PlaybackLifecycleHandler::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
        m_manager->reportVolumeState(m_manager->muted(), m_manager->volume(), true);
}

} // namespace tarvo
