/*
 * The constructor builds a player from the preferences up, through backend and manager, to the QML
 * singletons and a shown window; openScreen() then creates the QML screen inside that window. The
 * manager and the services handed to the screen share one backend object. Only the second step
 * reports failure, through its return value.
 */
#pragma once

// The video player screen in a 1280x720 window of its own, over the libmpv
// backend (no audio output, software decoding) and a playback manager that
// plays one stream address: the set-up the player benchmarks share.

#include "playback/backend/mpv_player_backend.h"
#include <async_support/clock.h>
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/video_player_screen_model.h"
#include "util/focus/focus_system.h"
#include "design/theme_system.h"
#include "fakes/fake_stream_services.h"
#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <memory>

namespace tarvo::bench {

class PlayerScreenRig {
public:
    PlayerScreenRig(QGuiApplication &app, const QString &preferencesFile, const QString &streamUrl)
        : store(preferencesFile)
        , focus(&app)
        , services(nullptr)
    {
        store.initBlocking();
        preferences = std::make_shared<UserPreferences>(store);
        MpvPlayerBackend::Options options;
        options.audioOutput = "null";
        // With hwdec off, mpv decodes on the CPU, so the cost of decoding shows up in this
        // process's CPU time.
        options.engine = {{"hwdec", "no"}};
        backend = std::make_shared<MpvPlayerBackend>(preferences, options);
        manager = std::make_shared<PlaybackManager>(Clock::system());
        manager->setBackend(backend);
        manager->setStreamResolver(std::make_shared<tarvo::test::FixedStreamResolver>(streamUrl),
                                   std::make_shared<tarvo::test::SilentPlayerService>());
        focus.provideTo(&engine);
        theme.provideTo(&engine);
        // The collaborators are filled in before the services are offered to the engine, and so
        // before openScreen() creates the QML that uses them.
        services.collaborators.manager = manager;
        services.collaborators.preferences = preferences;
        services.collaborators.clock = Clock::system();
        services.collaborators.mpvBackend = backend;
        provideQmlSingleton(&engine, &services);
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(1280, 720);
        window.show();
    }
    // setParentItem() gives the screen a visual parent, not an owner, so the window would not
    // delete it. It goes here, while engine and window still exist; when no screen was made,
    // deleting null does nothing.
    ~PlayerScreenRig() { delete screen; }

    // Makes the screen; false (with the reason printed) when it cannot be.
    bool openScreen()
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/TarvoTV/ui/screens/playback/VideoPlayerScreen.qml")));
        screen = qobject_cast<QQuickItem *>(component.create());
        if (!screen) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        screen->setParentItem(window.contentItem());
        // Set once, not bound: a later resize of the window does not by itself reach the screen.
        screen->setSize(window.size());
        return true;
    }

    tarvo::PreferenceStore store;
    std::shared_ptr<tarvo::UserPreferences> preferences;
    std::shared_ptr<tarvo::MpvPlayerBackend> backend;
    std::shared_ptr<tarvo::PlaybackManager> manager;
    tarvo::FocusSystem focus;
    tarvo::ThemeSystem theme;
    QQmlEngine engine;
    tarvo::VideoPlayerServices services;
    QQuickWindow window;
    QQuickItem *screen = nullptr;
};

} // namespace tarvo::bench
