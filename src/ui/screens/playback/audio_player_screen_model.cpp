/*
 * Makes the music player's state once the component is complete, a route is set and the services
 * hold a manager, then ties it to the page. The state's messages go to the snack bars, and its
 * request to leave pops the router. Each change of audiobookView() makes or drops a second state
 * for the audiobook view, working over the same manager. When either constructor throws, the error
 * is logged and that state stays null.
 */
#include "ui/screens/playback/audio_player_screen_model.h"

#include "ui/components/chrome/app_notices.h"
#include "ui/navigation/app_router.h"

#include "async_support/detached_task.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"

#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAudioScreen, "tarvotv.ui.audioscreen")

AudioPlayerScreenModel::AudioPlayerScreenModel(QObject *parent) : ServicesScreenModel(parent) {}

AudioPlayerScreenModel::~AudioPlayerScreenModel()
{
    // Reset by hand while this object is still whole, the views built beside the music player's
    // state first and that state last.
    m_audiobook.reset();
    m_failure.reset();
    m_state.reset();
}

void AudioPlayerScreenModel::componentComplete()
{
    m_complete = true;
    // QML may set the route before or after completion, so both paths call build() and the later
    // one gets through its guard.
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
    AppRouter *router = services() ? services()->router : nullptr;
    if (router && router->canPop())
        router->pop();
}

void AudioPlayerScreenModel::build()
{
    // A state that exists is kept, so a later route does not rebuild it. After a failed
    // construction m_state is still null, and a new route tries again.
    if (m_state || !m_complete || !m_route || !services() || !services()->collaborators.manager)
        return;
    // A copy, so this page's audiobook flag does not end up in the collaborators shared through
    // the services.
    AudioPlayerCollaborators c = services()->collaborators;
    // Only the exact text "true" counts; "1" or a missing query entry gives false.
    c.audiobookRoute = m_route->query().value(QStringLiteral("isAudiobook")).toString() == QLatin1String("true");
    try {
        m_state = std::make_unique<AudioPlayerState>(std::move(c));
    } catch (const std::exception &error) {
        qCWarning(lcAudioScreen) << "the music player cannot start:" << error.what();
        return;
    }
    QPointer<SnackBarQueue> snackBars = services()->snackBars;
    connect(m_state.get(), &AudioPlayerState::messageRequested, this, [snackBars](const QString &text) {
        if (snackBars)
            snackBars->show(text);
    });
    // The request comes after an awaited stop, when another page may be in front. close() pops
    // without naming a page, so it runs only while this one is active.
    QPointer<RoutePage> page = m_route;
    connect(m_state.get(), &AudioPlayerState::leaveRequested, this, [this, page] {
        if (page && page->isActive())
            close();
    });
    connect(m_state.get(), &AudioPlayerState::audiobookViewChanged, this, &AudioPlayerScreenModel::followAudiobookView);
    m_failure = std::make_unique<AudioFailureState>(*services()->collaborators.manager);
    connect(m_route, &RoutePage::closedChanged, this, &AudioPlayerScreenModel::endFailedStart);
    m_state->start();
    emit stateChanged();
    // A route that asks for the audiobook view makes audiobookView() true from construction on, so
    // no change signal can be relied on to make the first audiobook state.
    followAudiobookView();
}

// The page left while its track's start had failed: that track never
// played, so its queue ends, and no mini-player is left claiming to play it.
void AudioPlayerScreenModel::endFailedStart()
{
    if (!m_route || !m_route->isClosed() || !m_failure || !m_failure->startFailed() || !services())
        return;
    // Something may have begun to play since the failure; then the queue is left alone.
    const std::shared_ptr<PlaybackManager> manager = services()->collaborators.manager;
    if (manager && !manager->state().isPlaying())
        runDetached(manager->stop(false), lcAudioScreen, "end of a failed start");
}

void AudioPlayerScreenModel::followAudiobookView()
{
    const bool shown = m_state && m_state->audiobookView();
    // Nothing to do when the audiobook state already matches, which lets build() and the change
    // signal both call this.
    if (shown == bool(m_audiobook))
        return;
    if (!shown) {
        m_audiobook.reset();
        emit audiobookChanged();
        return;
    }
    // The audiobook's own services come first; the six shared ones are then taken from the music
    // player, so both states drive the same manager.
    AudiobookPlayerCollaborators c = services()->audiobook;
    c.manager = services()->collaborators.manager;
    c.preferences = services()->collaborators.preferences;
    c.clock = services()->collaborators.clock;
    c.server = services()->collaborators.server;
    c.cast = services()->collaborators.cast;
    c.layout = services()->collaborators.layout;
    try {
        m_audiobook = std::make_unique<AudiobookPlayerState>(std::move(c));
    } catch (const std::exception &error) {
        qCWarning(lcAudioScreen) << "the audiobook view cannot start:" << error.what();
        return;
    }
    QPointer<SnackBarQueue> snackBars = services()->snackBars;
    connect(m_audiobook.get(), &AudiobookPlayerState::messageRequested, this,
            [snackBars](const QString &text, AudiobookPlayerState::MessageTone tone, int durationMs) {
                if (!snackBars)
                    return;
                const SnackBarQueue::Tone shown = tone == AudiobookPlayerState::MessageTone::Error  ? SnackBarQueue::Tone::Error
                                                  : tone == AudiobookPlayerState::MessageTone::Accent ? SnackBarQueue::Tone::Accent
                                                                                                      : SnackBarQueue::Tone::Plain;
                snackBars->show(text, durationMs, shown);
            });
    connect(m_audiobook.get(), &AudiobookPlayerState::closeRequested, this, &AudioPlayerScreenModel::close);
    // Started after the connections, so a message sent during the start still reaches the snack
    // bars.
    m_audiobook->start();
    emit audiobookChanged();
}

} // namespace tarvo
