#include "ui/screens/playback/audio_player_screen_model.h"

#include "ui/components/chrome/app_notices.h"
#include "ui/navigation/app_router.h"

#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAudioScreen, "tarvotv.ui.audioscreen")

AudioPlayerServices::AudioPlayerServices(QObject *parent) : QObject(parent) {}

AudioPlayerServices *AudioPlayerServices::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<AudioPlayerServices>(engine, [engine] { return new AudioPlayerServices(engine); });
}

AudioPlayerScreenModel::AudioPlayerScreenModel(QObject *parent) : QObject(parent) {}

AudioPlayerScreenModel::~AudioPlayerScreenModel() = default;

void AudioPlayerScreenModel::classBegin() { m_services = qmlSingleton<AudioPlayerServices>(qmlEngine(this)); }

void AudioPlayerScreenModel::componentComplete()
{
    m_complete = true;
    build();
}

void AudioPlayerScreenModel::setRoute(RoutePage *route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
    build();
}

void AudioPlayerScreenModel::close()
{
    AppRouter *router = m_services ? m_services->router : nullptr;
    if (router && router->canPop())
        router->pop();
}

void AudioPlayerScreenModel::build()
{
    if (m_state || !m_complete || !m_route || !m_services || !m_services->collaborators.manager)
        return;
    AudioPlayerCollaborators c = m_services->collaborators;
    c.audiobookRoute = m_route->query().value(QStringLiteral("isAudiobook")).toString() == QLatin1String("true");
    try {
        m_state = std::make_unique<AudioPlayerState>(std::move(c));
    } catch (const std::exception &error) {
        qCWarning(lcAudioScreen) << "the music player cannot start:" << error.what();
        return;
    }
    QPointer<SnackBarQueue> snackBars = m_services->snackBars;
    connect(m_state.get(), &AudioPlayerState::messageRequested, this, [snackBars](const QString &text) {
        if (snackBars)
            snackBars->show(text);
    });
    QPointer<RoutePage> page = m_route;
    connect(m_state.get(), &AudioPlayerState::leaveRequested, this, [this, page] {
        if (page && page->isActive())
            close();
    });
    m_state->start();
    emit stateChanged();
}

} // namespace tarvo
