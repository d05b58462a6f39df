#pragma once

#include "playback_core/external_subtitle.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace tarvo {

// What the engine is asked to open.
struct MediaOpenRequest {
    QString url;
    // Sent with every request for the stream (the authorization lives here,
    // never in the URL).
    QMap<QString, QString> headers;
    qint64 startMs = 0;
    // When false the engine reaches ready paused.
    bool autoPlay = true;
    bool isLive = false;
    // A server transcode: its tracks are the transcode's own, not the source's.
    bool transcoded = false;
    // The subtitle files served beside the stream, and the server indexes of
    // the tracks to start with.
    QList<ExternalSubtitle> externalSubtitles;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    // The loudness gain the server measured for the stream, in dB.
    std::optional<double> normalizationGainDb;
};

// The engine-facing half of a player: the playback manager drives one through
// these calls and follows it by its signals. All calls and signals are on the
// UI thread.
//
// Life of one item: open() → loaded() once the media is ready to play (at the
// start position, playing when autoPlay) or failed(message) when it cannot be
// opened → playingChanged/positionChanged/bufferingChanged while it runs →
// completed() when the file ran out, at the position it reached (which may lie
// before the item's end when the stream was cut). stop() ends the item without
// completed().
class PlayerBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A short name for diagnostics ("mpv", "fake").
    virtual QString name() const = 0;
    virtual void open(const MediaOpenRequest &request) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 ms) = 0;
    virtual void stop() = 0;
    virtual void setSpeed(double speed) = 0;
    // 0 to 100.
    virtual void setVolume(int volume) = 0;
    // Server stream indexes; -1 turns subtitles off.
    virtual void setAudioTrack(int serverIndex) = 0;
    virtual void setSubtitleTrack(int serverIndex) = 0;
    // Seconds; positive delays the audio or the subtitles.
    virtual void setAudioDelay(double) {}
    virtual void setSubtitleDelay(double) {}
    // Colours as 32-bit ARGB; the size is relative to 24, the offset a
    // fraction of the shown picture's height above its bottom.
    virtual void configureSubtitleStyle(quint32 backgroundArgb, int fontWeight, quint32 outlineArgb, quint32 textArgb,
                                        double fontSize, double verticalOffset)
    {
        Q_UNUSED(backgroundArgb) Q_UNUSED(fontWeight) Q_UNUSED(outlineArgb) Q_UNUSED(textArgb) Q_UNUSED(fontSize)
        Q_UNUSED(verticalOffset)
    }
    // The bottom share of the view that the player's controls cover (0 while
    // they are hidden): the subtitles keep their offset above it.
    virtual void setSubtitleClearance(double share) { Q_UNUSED(share) }
    // Repeats the current item by itself when the engine can.
    virtual void setRepeatOne(bool) {}

    virtual bool isPlaying() const = 0;
    virtual qint64 positionMs() const = 0;
    virtual qint64 durationMs() const = 0;
    // The subtitle track the engine shows, as a server index, when it knows.
    virtual std::optional<int> activeSubtitleServerIndex() const { return std::nullopt; }
    // The device profile sent with playback-information requests; none when
    // the engine has none.
    virtual std::optional<nlohmann::json> deviceProfile() const { return std::nullopt; }
    virtual qint64 maxSeekLatencyMs() const { return 8000; }
    virtual qint64 typicalSeekLatencyMs() const { return 1500; }
    // None counts as able.
    virtual std::optional<bool> canChangeSpeed() const { return std::nullopt; }
    // The speed the engine plays at, after its own limits; none when it does
    // not say (the speed asked for then stands).
    virtual std::optional<double> speed() const { return std::nullopt; }
    // True when every seek() is answered by seekFinished.
    virtual bool confirmsSeeks() const { return false; }
    // The last failure was the audio output's, which could not open (no
    // sound device): another stream of the item would fail alike.
    virtual bool soundOutputFailed() const { return false; }
    // False while the item's picture cannot be shown: it has a video track
    // and nothing draws it (no video surface, or the track was turned off
    // because none was ready). An item without a picture, a headless engine
    // and a load still under way count as showing it.
    virtual bool showsPicture() const { return true; }

signals:
    void loaded();
    void failed(const QString &message);
    void playingChanged(bool playing);
    void positionChanged(qint64 ms);
    void durationChanged(qint64 ms);
    void bufferingChanged(bool buffering);
    // How far the media is read ahead of the start: the end of what is
    // buffered, as a position.
    void bufferedPositionChanged(qint64 ms);
    // The engine reached the seek's target (error empty), or gave the seek
    // up (refused, stopped, the item ended). Seeks sent while one runs are
    // folded into it: one answer covers them all.
    void seekFinished(const QString &error);
    void completed();
    // showsPicture() may have changed.
    void pictureChanged();
};

} // namespace tarvo
