#pragma once

// The start the sound players' end-to-end tests share: a fake server whose
// every item plays a tone made with ffmpeg, the application as main composes
// it in the form a test asks for, and the guest signed in at home.

#include "app/tarvo_application.h"
#include "application_start.h"

#include "fakes/fake_media_server.h"
#include "test_clips.h"

#include <QDir>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

namespace tarvo::test {

// The fake server, started, every item's stream a tone of `seconds` kept in
// the folder's "media"; null when the tone or the server could not be made.
inline std::unique_ptr<FakeMediaServer> startServerWithTone(const QTemporaryDir &dir, int seconds,
                                                            FakeMediaServerOptions options = {})
{
    const QString media = dir.filePath(QStringLiteral("media"));
    if (!dir.isValid() || !QDir().mkpath(media) || !makeAudioClip(media + QStringLiteral("/default.m4a"), seconds))
        return nullptr;
    options.mediaDir = media;
    auto server = std::make_unique<FakeMediaServer>(std::move(options));
    if (!server->start())
        return nullptr;
    return server;
}

// The sound output writes into a folder that does not exist: it cannot open,
// as on a machine without a sound device.
inline void withoutSoundDevice(ApplicationOptions &options, const QTemporaryDir &dir)
{
    options.dependencies.mediaEngineOptions = {
        {"ao", "pcm"}, {"ao-pcm-file", dir.filePath(QStringLiteral("missing/sound.wav")).toUtf8()}};
}

// True once `app` and `window` hold the application started with `options`
// in `form` (desktop: the layout it opens in) and the guest is at home.
inline bool startGuestAtHomeIn(const ApplicationOptions &options, const QString &form,
                               std::unique_ptr<TarvoApplication> &app, QQuickWindow *&window)
{
    presetInterfaceLayout(options.dependencies.preferenceFile, form == QLatin1String("desktop") ? QString() : form);
    app = std::make_unique<TarvoApplication>(options);
    window = startApplicationWindow(*app);
    return window && resizeToForm(window, form) && signInGuestAtHome(*app, window);
}

} // namespace tarvo::test
