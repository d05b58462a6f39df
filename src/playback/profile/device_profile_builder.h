#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>

namespace tarvo {

// What the local player can play, as the device profile tells the server.
struct DeviceProfileInputs {
    std::int64_t maxStreamingBitrate = 120'000'000;
    // Audio the player decodes, and what it hands to the output undecoded.
    QStringList decodableAudioCodecs{QStringLiteral("aac"), QStringLiteral("mp3"), QStringLiteral("mp2"),
                                     QStringLiteral("opus"), QStringLiteral("vorbis"), QStringLiteral("flac"),
                                     QStringLiteral("alac"), QStringLiteral("pcm"), QStringLiteral("ac3"),
                                     QStringLiteral("eac3"), QStringLiteral("dts"), QStringLiteral("truehd")};
    QStringList passthroughAudioCodecs;
    int maxAudioChannels = 8;
    // 0 for no limit below the codecs' own.
    int maxWidth = 4096;
    int maxHeight = 2160;
    // Subtitle formats played inside the stream rather than burned in.
    QStringList directSubtitleCodecs{QStringLiteral("pgssub"), QStringLiteral("ass"), QStringLiteral("ssa")};
    int h264Level = 52;
    bool h264High10 = true;
    int hevcLevel = 186;
    bool hevcMain10 = true;
    bool av1 = true;
    bool av1Main10 = true;
    bool vc1 = true;
    QList<int> dolbyVisionProfiles{5, 7, 8};
    bool dolbyVisionProfile7EnhancementLayer = true;
    bool hdr10 = true;
    bool hdr10Plus = true;
    // The transcode's preferred audio codec ("aac", ..., "auto").
    QString transcodeAudioCodec = QStringLiteral("aac");
    bool containerSafeAudioOnly = false;

    bool operator==(const DeviceProfileInputs &) const = default;
};

class DeviceProfileBuilder {
public:
    // The profile sent with playback-information requests.
    static nlohmann::ordered_json build(const DeviceProfileInputs &inputs = {});
    // The audio codecs a transcode may produce, in order, without repeats:
    // the fallback codec's own preference, then the streaming container's
    // codecs; only the container's codecs stay (without dts, mp2 and mp3 when
    // containerSafeOnly).
    static QStringList transcodeTargetAudioCodecs(const QString &fallbackCodec, bool containerSafeOnly);
};

} // namespace tarvo
