#pragma once

#include <async_support/clock.h>
#include "playback_core/player_backend.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>

namespace tarvo::test {

// A scripted engine. Each open() takes the next scripted outcome (default:
// loaded at once); "hold" leaves the open pending until finishLoading() or
// failLoading(). While playing, the position follows the clock.
class FakePlayerBackend final : public PlayerBackend {
public:
    enum class Outcome { loadAtOnce, hold, fail };

    explicit FakePlayerBackend(const Clock *clock = nullptr) : m_clock(clock) {}

    void script(Outcome outcome, QString message = {}) { m_script.append({outcome, std::move(message)}); }

    QString name() const override { return QStringLiteral("fake"); }
    void open(const MediaOpenRequest &request) override
    {
        opens.append(request);
        log << QStringLiteral("open");
        m_pendingOpen = true;
        m_basePosition = request.startMs;
        m_playing = false;
        m_autoPlay = request.autoPlay;
        const auto [outcome, message] = m_script.isEmpty() ? Step{Outcome::loadAtOnce, {}} : m_script.takeFirst();
        if (outcome == Outcome::loadAtOnce)
            finishLoading();
        else if (outcome == Outcome::fail)
            failLoading(message.isEmpty() ? QStringLiteral("cannot open") : message);
    }
    void finishLoading()
    {
        if (!m_pendingOpen)
            return;
        m_pendingOpen = false;
        m_open = true;
        setPlayingFlag(m_autoPlay);
        emit loaded();
    }
    void failLoading(const QString &message)
    {
        m_pendingOpen = false;
        emit failed(message);
    }
    // The end of the file: at its duration, or where it was cut (an engine
    // that knows no duration plays to an end past any runtime).
    void complete(std::optional<qint64> atMs = std::nullopt)
    {
        setPlayingFlag(false);
        m_basePosition = atMs ? *atMs : m_duration > 0 ? m_duration : std::numeric_limits<qint64>::max() / 4;
        emit completed();
    }
    void setBufferingFlag(bool buffering) { emit bufferingChanged(buffering); }
    // Freezes the position while still claiming to play (a stalled stream).
    void freezePosition(bool frozen)
    {
        m_basePosition = positionMs();
        m_since = now();
        m_frozen = frozen;
    }
    void setDurationMs(qint64 ms)
    {
        m_duration = ms;
        emit durationChanged(ms);
    }
    void setProfile(nlohmann::json profile) { m_profile = std::move(profile); }

    void play() override
    {
        log << QStringLiteral("play");
        setPlayingFlag(true);
    }
    void pause() override
    {
        log << QStringLiteral("pause");
        setPlayingFlag(false);
    }
    void seek(qint64 ms) override
    {
        log << QStringLiteral("seek %1").arg(ms);
        m_basePosition = ms;
        m_since = now();
    }
    void stop() override
    {
        log << QStringLiteral("stop");
        m_open = false;
        m_pendingOpen = false;
        setPlayingFlag(false);
    }
    void setSpeed(double speed) override
    {
        log << QStringLiteral("speed %1").arg(speed);
        m_speed = maxSpeed ? std::min(speed, *maxSpeed) : speed;
    }
    std::optional<double> speed() const override { return m_speed; }
    void setVolume(int volume) override { m_volume = volume; }
    void setAudioTrack(int index) override { log << QStringLiteral("audio %1").arg(index); }
    void setSubtitleTrack(int index) override { log << QStringLiteral("subtitle %1").arg(index); }
    struct SubtitleStyle {
        quint32 background, outline, text;
        int weight;
        double size, offset;
    };
    void configureSubtitleStyle(quint32 backgroundArgb, int fontWeight, quint32 outlineArgb, quint32 textArgb,
                                double fontSize, double verticalOffset) override
    {
        subtitleStyles.append({backgroundArgb, outlineArgb, textArgb, fontWeight, fontSize, verticalOffset});
    }

    bool isPlaying() const override { return m_playing; }
    qint64 positionMs() const override
    {
        if (!m_playing || m_frozen)
            return m_basePosition;
        return m_basePosition + (now() - m_since);
    }
    qint64 durationMs() const override { return m_duration; }
    std::optional<nlohmann::json> deviceProfile() const override { return m_profile; }
    bool showsPicture() const override { return m_picture; }
    // The picture stops or starts showing (no surface draws it, or one does again).
    void setShowsPicture(bool shows)
    {
        m_picture = shows;
        emit pictureChanged();
    }

    int volume() const { return m_volume; }
    // The next failures are the sound output's (no sound device).
    bool soundOutputFailed() const override { return noSound; }
    bool noSound = false;

    QList<MediaOpenRequest> opens;
    QStringList log;
    // The fastest speed the engine plays at (it clamps faster ones); none: any.
    std::optional<double> maxSpeed;
    // Every subtitle look the engine was given, in order.
    QList<SubtitleStyle> subtitleStyles;

private:
    struct Step {
        Outcome outcome;
        QString message;
    };
    qint64 now() const { return m_clock ? m_clock->elapsedMs() : 0; }
    void setPlayingFlag(bool playing)
    {
        if (playing == m_playing)
            return;
        m_basePosition = positionMs();
        m_since = now();
        m_playing = playing;
        emit playingChanged(playing);
    }

    const Clock *m_clock;
    QList<Step> m_script;
    bool m_pendingOpen = false;
    bool m_picture = true;
    bool m_open = false;
    bool m_playing = false;
    bool m_autoPlay = true;
    bool m_frozen = false;
    qint64 m_basePosition = 0;
    qint64 m_since = 0;
    qint64 m_duration = 0;
    int m_volume = 100;
    double m_speed = 1.0;
    std::optional<nlohmann::json> m_profile = nlohmann::json{{"Name", "fake"}};
};

} // namespace tarvo::test
