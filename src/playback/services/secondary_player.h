#pragma once

#include "playback/backend/mpv_player_backend.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

namespace tarvo {

class RetirablePlayer;

// A player beside the main one (home card preview, media-bar trailer, trailer
// page, theme songs): an engine of its own with its own options and video
// output, never given to the playback manager and never reported to a
// server. It opens only http and https addresses.
// The engine options of a preview player: no picture or sound output when
// headless (tests), the stream's network time-out, hardware decoding only
// with its preference.
MpvBackendOptions previewBackendOptions(bool hardwareDecoding, bool headless, int networkTimeoutSeconds);

class SecondaryPlayer : public QObject {
    Q_OBJECT
public:
    explicit SecondaryPlayer(MpvBackendOptions options = {}, QObject *parent = nullptr);

    static bool isAllowedUrl(const QUrl &url);
    // False (and nothing opened) for any other address than http or https.
    bool open(const QString &url, const QMap<QString, QString> &headers = {}, qint64 startMs = 0);
    void stop();
    void setVolume(int volume) { m_engine.setVolume(volume); }
    void setLooping(bool loop) { m_engine.setRepeatOne(loop); }
    // The engine's preferred audio language ("alang"); empty for none.
    void preferAudioLanguage(const QString &language);
    MpvPlayerBackend &engine() { return m_engine; }
    // Makes the engine and its picture before a stream opens (a video item
    // attaches first, and a load waits for its first draw); the owner's
    // mayRetire() follows the picture's release and each item's leave.
    void preparePicture(RetirablePlayer *owner);
    // Stopped since it last opened, and its picture left every window with
    // its render context freed: the engine may go.
    bool retired() const;

private:
    MpvPlayerBackend m_engine;
    bool m_stopped = false;
};

} // namespace tarvo
