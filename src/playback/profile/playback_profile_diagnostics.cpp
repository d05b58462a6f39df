#include "playback/profile/playback_profile_diagnostics.h"

#include "playback_core/playback_manager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlaybackDecision, "tarvotv.playback.decision")

namespace {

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

QString typeOf(const nlohmann::json &stream) { return text(stream, "Type").toLower(); }

// The first stream of the type, or the one with the index when given.
const nlohmann::json *findStream(const nlohmann::json &streams, const char *type, std::optional<int> index)
{
    if (!streams.is_array())
        return nullptr;
    const nlohmann::json *first = nullptr;
    for (const nlohmann::json &s : streams) {
        if (!s.is_object() || typeOf(s) != QLatin1String(type))
            continue;
        if (!first)
            first = &s;
        const auto it = s.find("Index");
        if (index && it != s.end() && it->is_number_integer() && it->get<int>() == *index)
            return &s;
    }
    return index ? nullptr : first;
}

QVariant valueOrNull(const QString &value) { return value.isEmpty() ? QVariant() : QVariant(value); }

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
    const auto it = profile.is_object() ? profile.find("TranscodingProfiles") : profile.end();
    if (it == profile.end() || !it->is_array())
        return out;
    for (const nlohmann::json &p : *it) {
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
    const nlohmann::json *video = findStream(r.mediaStreams, "video", std::nullopt);
    const nlohmann::json *audio = findStream(r.mediaStreams, "audio", context.audioStreamIndex);
    if (!audio)
        audio = findStream(r.mediaStreams, "audio", std::nullopt);
    const nlohmann::json *subtitle = context.subtitleStreamIndex && *context.subtitleStreamIndex >= 0
        ? findStream(r.mediaStreams, "subtitle", context.subtitleStreamIndex)
        : nullptr;
    const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json &v = video ? *video : none;
    const nlohmann::json &a = audio ? *audio : none;
    QString range = text(v, "VideoRangeType");
    if (range.isEmpty())
        range = text(v, "VideoRange");

    QVariantMap d;
    d.insert(QStringLiteral("mediaSourceId"), valueOrNull(r.mediaSourceId));
    d.insert(QStringLiteral("maxStreamingBitrate"),
             context.maxStreamingBitrate ? QVariant(qint64(*context.maxStreamingBitrate)) : QVariant());
    d.insert(QStringLiteral("backend"), valueOrNull(context.backendName));
    d.insert(QStringLiteral("playMethod"), streamPlayMethodName(r.playMethod));
    d.insert(QStringLiteral("transcodingReasons"), r.transcodingReasons);
    d.insert(QStringLiteral("container"), valueOrNull(r.container.value_or(QString())));
    d.insert(QStringLiteral("videoCodec"), valueOrNull(text(v, "Codec")));
    d.insert(QStringLiteral("videoProfile"), valueOrNull(text(v, "Profile")));
    d.insert(QStringLiteral("videoLevel"), valueOrNull(text(v, "Level")));
    d.insert(QStringLiteral("videoRange"), valueOrNull(range));
    d.insert(QStringLiteral("audioCodec"), valueOrNull(text(a, "Codec")));
    d.insert(QStringLiteral("audioProfile"), valueOrNull(text(a, "Profile")));
    const QString channels = text(a, "Channels");
    d.insert(QStringLiteral("audioChannels"), channels.isEmpty() ? QVariant() : QVariant(channels.toInt()));
    d.insert(QStringLiteral("subtitleCodec"), valueOrNull(subtitle ? text(*subtitle, "Codec") : QString()));
    d.insert(QStringLiteral("allowedAudioCodecs"), directPlayAudioCodecs(context.deviceProfile));
    d.insert(QStringLiteral("hlsMpegTsAudioCodecs"),
             hlsAudioCodecs(context.deviceProfile, {QStringLiteral("ts"), QStringLiteral("mpegts")}));
    d.insert(QStringLiteral("hlsFmp4AudioCodecs"),
             hlsAudioCodecs(context.deviceProfile, {QStringLiteral("mp4"), QStringLiteral("fmp4")}));
    d.insert(QStringLiteral("audioSpdifCodecs"), passthroughCodecs);
    d.insert(QStringLiteral("activeRouteType"), profile.routeType);
    d.insert(QStringLiteral("routeSupportsHdAudio"), profile.routeSupportsHdAudio);
    m_last = d;

    // The stream address is left out: a server-made one may carry a token.
    QJsonObject line = QJsonObject::fromVariantMap(d);
    line.insert(QStringLiteral("itemId"), context.item.id());
    line.insert(QStringLiteral("preferences"), QJsonObject::fromVariantMap(preferenceSnapshot));
    line.insert(QStringLiteral("outputPassthrough"), QJsonValue::fromVariant(profile.passthroughCodecs()));
    line.insert(QStringLiteral("capabilitiesDetected"), !capabilityMap.isEmpty());
    qCInfo(lcPlaybackDecision).noquote() << "playback decision"
                                         << QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact));
}

} // namespace tarvo
