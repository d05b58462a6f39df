#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tarvo {

// What the audio output can decode and hand on undecoded, read from the
// capability map that platform detection keeps. Keys of the map:
//   "decodeCodecs"          list of codec ids the output decodes
//   "passthroughAc3", "passthroughEac3", "passthroughDts", "passthroughDtsHd",
//   "passthroughTrueHd"     booleans
//   "iecSampleRates"        list of sample rates the IEC 61937 output takes
//   "maxPcmChannels"        positive integer
//   "routeType"             "hdmi", "spdif", "usb", "bluetooth", "speaker", "other"
//   "routeSupportsHdAudio"  boolean
// A key that is missing or of the wrong kind keeps the fallback's value.
struct AudioCapabilityProfile {
    QStringList decodableCodecs;
    bool passthroughAc3 = false;
    bool passthroughEac3 = false;
    bool passthroughDts = false;
    bool passthroughDtsHd = false;
    bool passthroughTrueHd = false;
    QList<int> iecSampleRates;
    int maxPcmChannels = 8;
    QString routeType = QStringLiteral("other");
    bool routeSupportsHdAudio = false;

    // No capabilities detected: the engine decodes every codec it knows
    // (AC-3, E-AC-3, DTS, DTS-HD, TrueHD, FLAC), passes nothing through, has
    // no IEC output, up to 8 PCM channels on a route of kind other.
    static AudioCapabilityProfile fallback();
    static AudioCapabilityProfile fromMap(const QVariantMap &map);

    // The codec ids ("ac3", "eac3", "dts", "dtshd", "truehd") it passes through.
    QStringList passthroughCodecs() const;

    bool operator==(const AudioCapabilityProfile &) const = default;
};

} // namespace tarvo
