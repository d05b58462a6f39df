#pragma once

#include "ui/navigation/route_page.h"
#include "ui/navigation/services_screen_model.h"
#include "ui/screens/playback/audio_failure_state.h"
#include "ui/screens/playback/audio_player_state.h"
#include "ui/screens/playback/audiobook_player_state.h"

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class AppRouter;
class SnackBarQueue;

// What the music player of an engine is made with: the composition root
// fills it before QML loads. An engine given none gets an empty one, and its
// page shows nothing playing.
class AudioPlayerServices : public QmlServices<AudioPlayerServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    // Everything but the route's audiobook flag.
    AudioPlayerCollaborators collaborators;
    // The audiobook view's services besides the music player's.
    AudiobookPlayerCollaborators audiobook;
    AppRouter *router = nullptr;
    SnackBarQueue *snackBars = nullptr;
};

// "/player/audio" (query "isAudiobook"): the music player's state, made once
// the page is known; its messages go to the snack bars and the end of the
// playback session closes the page. While the current entry is an audiobook
// (or the route asks for one) the audiobook view's state exists beside it.
class AudioPlayerScreenModel : public ServicesScreenModel<AudioPlayerServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::RoutePage *route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(tarvo::AudioPlayerState *state READ state NOTIFY stateChanged)
    Q_PROPERTY(tarvo::AudiobookPlayerState *audiobook READ audiobook NOTIFY audiobookChanged)
    // Why the track does not play, shown in the now-playing block.
    Q_PROPERTY(tarvo::AudioFailureState *failure READ failure NOTIFY stateChanged)

public:
    explicit AudioPlayerScreenModel(QObject *parent = nullptr);
    ~AudioPlayerScreenModel() override;

    void componentComplete() override;

    RoutePage *route() const { return m_route; }
    void setRoute(RoutePage *route);
    AudioPlayerState *state() const { return m_state.get(); }
    AudiobookPlayerState *audiobook() const { return m_audiobook.get(); }
    AudioFailureState *failure() const { return m_failure.get(); }

    // The back buttons: the page closes, playback goes on.
    Q_INVOKABLE void close();

signals:
    void routeChanged();
    void stateChanged();
    void audiobookChanged();

private:
    void build();
    void followAudiobookView();
    void endFailedStart();

    QPointer<RoutePage> m_route;
    std::unique_ptr<AudioPlayerState> m_state;
    std::unique_ptr<AudiobookPlayerState> m_audiobook;
    std::unique_ptr<AudioFailureState> m_failure;
    bool m_complete = false;
};

} // namespace tarvo
