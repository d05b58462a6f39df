/*
 * Flattens a playback decision into a map of named values, keeps that map as the last decision and
 * writes it, with a few extra fields, as one JSON log line. The helpers read codec lists out of
 * the device profile's JSON and tolerate missing or wrongly typed parts by giving empty results.
 * Values that are unknown become nulls, so the keys are the same for every decision.
 */
#include "playback/profile/playback_profile_diagnostics.h"

#include "playback_core/playback_manager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlaybackDecision, "tarvotv.playback.decision")

namespace {

// Reads a member as text: a string as it is, a number in its JSON form (5 gives "5"). A missing
// member or another type gives an empty string, so callers need no type checks of their own.
QString text(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number())
        return QString::fromStdString(it->dump());
    return {};
}

// An invalid QVariant becomes null in the JSON line, which keeps the key present and tells
// "unknown" from a real value.
QVariant valueOrNull(const QString &value) { return value.isEmpty() ? QVariant() : QVariant(value); }

// Adds to what is already in the list, so calls for several profiles build one list without
// duplicates, in order of first appearance: "AAC, ac3,,aac" adds "aac" and "ac3".
void appendCodecs(QStringList &out, const QString &list)
{
    for (const QString &c : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = c.trimmed().toLower();
        if (!id.isEmpty() && !out.contains(id))
            out << id;
    }
}

// The audio codecs of the transcoding profiles sent over HLS in one of the containers.
QStringList hlsAudioCodecs(const nlohmann::json &profile, const QStringList &containers)
{
    QStringList out;
    // The profile may be null or of another shape; both cases end at the iterator check below and
    // give an empty list.
    const auto it = profile.is_object() ? profile.find("TranscodingProfiles") : profile.end();
    if (it == profile.end() || !it->is_array())
        return out;
    for (const nlohmann::json &p : *it) {
        // Protocol and container are compared in lower case, and the container as a whole string:
        // "TS" matches "ts".
        if (p.is_object() && text(p, "Protocol").toLower() == QLatin1String("hls")
            && containers.contains(text(p, "Container").toLower()))
            appendCodecs(out, text(p, "AudioCodec"));
    }
    return out;
}

QStringList directPlayAudioCodecs(const nlohmann::json &profile)
{
    QStringList out;
    const auto it = profile.is_object() ? profile.find("DirectPlayProfiles") : profile.end();
    if (it == profile.end() || !it->is_array())
        return out;
    for (const nlohmann::json &p : *it) {
        if (p.is_object())
            appendCodecs(out, text(p, "AudioCodec"));
    }
    return out;
}

} // namespace

void PlaybackProfileDiagnostics::logPlaybackDecision(const AudioCapabilityProfile &profile,
                                                     const QVariantMap &preferenceSnapshot,
                                                     const QStringList &passthroughCodecs,
                                                     const PlaybackDecisionContext &context,
                                                     const QVariantMap &capabilityMap)
{
    const StreamResolutionResult &r = context.result;
    const MediaStream *video = findMediaStream(r.mediaStreams, QLatin1String("video"), std::nullopt);
    // The chosen audio stream comes first; if it is not found, the search is repeated without an
    // index.
    const MediaStream *audio = findMediaStream(r.mediaStreams, QLatin1String("audio"), context.audioStreamIndex);
    if (!audio)
        audio = findMediaStream(r.mediaStreams, QLatin1String("audio"), std::nullopt);
    // A missing or negative index means no subtitle is chosen. Unlike audio there is no fallback,
    // so the codec is then logged as null.
    const MediaStream *subtitle = context.subtitleStreamIndex && *context.subtitleStreamIndex >= 0
        ? findMediaStream(r.mediaStreams, QLatin1String("subtitle"), context.subtitleStreamIndex)
        : nullptr;
    // Stands in for a missing video or audio stream, so the fields below can be read without null
    // checks. It must outlive the references v and a.
    const MediaStream none;
    const MediaStream &v = video ? *video : none;
    const MediaStream &a = audio ? *audio : none;
    // The range type wins; the plain range is used only when the type is empty.
    const QString range = v.videoRangeType.isEmpty() ? v.videoRange : v.videoRangeType;

    QVariantMap d;
    d.insert(QStringLiteral("mediaSourceId"), valueOrNull(r.mediaSourceId));
    d.insert(QStringLiteral("maxStreamingBitrate"),
             context.maxStreamingBitrate ? QVariant(qint64(*context.maxStreamingBitrate)) : QVariant());
    d.insert(QStringLiteral("backend"), valueOrNull(context.backendName));
    d.insert(QStringLiteral("playMethod"), streamPlayMethodName(r.playMethod));
    d.insert(QStringLiteral("transcodingReasons"), r.transcodingReasons);
    d.insert(QStringLiteral("container"), valueOrNull(r.container.value_or(QString())));
    d.insert(QStringLiteral("videoCodec"), valueOrNull(v.codec));
    d.insert(QStringLiteral("videoProfile"), valueOrNull(v.profile));
    d.insert(QStringLiteral("videoLevel"), valueOrNull(v.level));
    d.insert(QStringLiteral("videoRange"), valueOrNull(range));
    d.insert(QStringLiteral("audioCodec"), valueOrNull(a.codec));
    d.insert(QStringLiteral("audioProfile"), valueOrNull(a.profile));
    d.insert(QStringLiteral("audioChannels"), a.channels ? QVariant(int(*a.channels)) : QVariant());
    d.insert(QStringLiteral("subtitleCodec"), valueOrNull(subtitle ? subtitle->codec : QString()));
    d.insert(QStringLiteral("allowedAudioCodecs"), directPlayAudioCodecs(context.deviceProfile));
    d.insert(QStringLiteral("hlsMpegTsAudioCodecs"),
             hlsAudioCodecs(context.deviceProfile, {QStringLiteral("ts"), QStringLiteral("mpegts")}));
    d.insert(QStringLiteral("hlsFmp4AudioCodecs"),
             hlsAudioCodecs(context.deviceProfile, {QStringLiteral("mp4"), QStringLiteral("fmp4")}));
    d.insert(QStringLiteral("audioSpdifCodecs"), passthroughCodecs);
    d.insert(QStringLiteral("activeRouteType"), profile.routeType);
    d.insert(QStringLiteral("routeSupportsHdAudio"), profile.routeSupportsHdAudio);
    // Kept before the item id, preferences and other extras are added: those go to the log line
    // only and are not part of lastDecision().
    m_last = d;

    // The stream address is left out: a server-made one may carry a token.
    QJsonObject line = QJsonObject::fromVariantMap(d);
    line.insert(QStringLiteral("itemId"), context.item.id());
    line.insert(QStringLiteral("preferences"), QJsonObject::fromVariantMap(preferenceSnapshot));
    // What the output profile lists, as opposed to "audioSpdifCodecs" above, which holds the
    // codecs handed in by the caller.
    line.insert(QStringLiteral("outputPassthrough"), QJsonValue::fromVariant(profile.passthroughCodecs()));
    line.insert(QStringLiteral("capabilitiesDetected"), !capabilityMap.isEmpty());
    // Without noquote() the JSON's own quotation marks would be escaped; the compact form keeps
    // the record on one line.
    qCInfo(lcPlaybackDecision).noquote() << "playback decision"
                                         << QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact));
}

} // namespace tarvo
