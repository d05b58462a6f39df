#pragma once

#include <playback_core/playback_collaborators.h>

#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

namespace tarvo::test {

// A content gate that refuses the ids it was given (known at once, or found
// out only by asking) and counts its questions.
class FakeContentGate final : public PlaybackContentGate {
public:
    QStringList refusedNow;
    QStringList refusedLater;
    bool refuseAll = false;
    int asked = 0;
    int askedNow = 0;

    QCoro::Task<bool> refuses(QueueEntry entry) override
    {
        ++asked;
        co_return refuseAll || refusedNow.contains(entry.id()) || refusedLater.contains(entry.id());
    }
    bool refusesNow(const QueueEntry &entry) override
    {
        ++askedNow;
        return refusedNow.contains(entry.id());
    }
};

// A track memory that answers fixed streams (an explicit choice wins) and
// keeps the viewer's picks as (item id, stream index).
class FakeTrackMemory final : public TrackChoiceMemory {
public:
    std::optional<int> audio;
    std::optional<int> subtitle;
    QList<std::pair<QString, int>> audioPicks;
    QList<std::pair<QString, int>> subtitlePicks;
    // The streams of the last start (audio, subtitle) and of the last pick.
    MediaStreamList startAudio;
    MediaStreamList startSubtitles;
    MediaStreamList pickedFrom;

    std::optional<int> defaultAudioStream(const MediaStreamList &streams, std::optional<int> explicitIndex) override
    {
        startAudio = streams;
        return explicitIndex ? explicitIndex : audio;
    }
    std::optional<int> defaultSubtitleStream(const MediaStreamList &subtitles, const MediaStreamList &,
                                             std::optional<int> explicitIndex) override
    {
        startSubtitles = subtitles;
        return explicitIndex ? explicitIndex : subtitle;
    }
    void audioChosen(const QueueEntry &entry, const MediaStreamList &streams, int index) override
    {
        pickedFrom = streams;
        audioPicks.append({entry.id(), index});
    }
    void subtitleChosen(const QueueEntry &entry, const MediaStreamList &streams, int index) override
    {
        pickedFrom = streams;
        subtitlePicks.append({entry.id(), index});
    }
};

} // namespace tarvo::test
