/*
 * Reads an untyped capability map into a profile, starting from the fallback and replacing a field
 * only when its value passes the checks. One bad entry therefore doesn't spoil the rest, and codec
 * ids and the route come out trimmed and in lower case.
 */
#include "playback/profile/audio_capability_profile.h"

namespace tarvo {

namespace {

// Takes real booleans only: the text "true" or the number 1 leaves out untouched, so the
// fallback's value stays.
void readBool(const QVariantMap &map, const char *key, bool &out)
{
    const QVariant v = map.value(QLatin1String(key));
    if (v.typeId() == QMetaType::Bool)
        out = v.toBool();
}

} // namespace

AudioCapabilityProfile AudioCapabilityProfile::fallback()
{
    AudioCapabilityProfile p;
    p.decodableCodecs = {QStringLiteral("ac3"),    QStringLiteral("eac3"),   QStringLiteral("dts"),
                         QStringLiteral("dtshd"),  QStringLiteral("truehd"), QStringLiteral("flac")};
    return p;
}

AudioCapabilityProfile AudioCapabilityProfile::fromMap(const QVariantMap &map)
{
    AudioCapabilityProfile p = fallback();
    const QVariant decode = map.value(QStringLiteral("decodeCodecs"));
    // A list of the right kind replaces the fallback's codecs even when it is empty or nothing in
    // it is usable; the result is then no decodable codecs.
    if (decode.typeId() == QMetaType::QStringList || decode.typeId() == QMetaType::QVariantList) {
        QStringList codecs;
        for (const QVariant &c : decode.toList()) {
            const QString id = c.toString().trimmed().toLower();
            // toString would also turn a number into text, hence the type test. [" AC3 ", "ac3",
            // 5] gives just "ac3".
            if (c.typeId() == QMetaType::QString && !id.isEmpty() && !codecs.contains(id))
                codecs << id;
        }
        p.decodableCodecs = codecs;
    }
    readBool(map, "passthroughAc3", p.passthroughAc3);
    readBool(map, "passthroughEac3", p.passthroughEac3);
    readBool(map, "passthroughDts", p.passthroughDts);
    readBool(map, "passthroughDtsHd", p.passthroughDtsHd);
    readBool(map, "passthroughTrueHd", p.passthroughTrueHd);
    const QVariant rates = map.value(QStringLiteral("iecSampleRates"));
    if (rates.typeId() == QMetaType::QVariantList) {
        QList<int> out;
        for (const QVariant &r : rates.toList()) {
            bool ok = false;
            const int rate = r.toInt(&ok);
            // Numeric text converts too: ["48000", 48000, 0] gives the single rate 48000.
            if (ok && rate > 0 && !out.contains(rate))
                out << rate;
        }
        p.iecSampleRates = out;
    }
    const QVariant channels = map.value(QStringLiteral("maxPcmChannels"));
    bool ok = false;
    const int n = channels.toInt(&ok);
    // Text and booleans are excluded because toInt would accept them, reading true as 1 channel. A
    // missing key fails the conversion, and 0 or 33 is out of range; each keeps the fallback's 8.
    if (ok && channels.typeId() != QMetaType::QString && channels.typeId() != QMetaType::Bool && n > 0 && n <= 32)
        p.maxPcmChannels = n;
    const QVariant route = map.value(QStringLiteral("routeType"));
    if (route.typeId() == QMetaType::QString && !route.toString().trimmed().isEmpty())
        p.routeType = route.toString().trimmed().toLower();
    readBool(map, "routeSupportsHdAudio", p.routeSupportsHdAudio);
    return p;
}

// The order is fixed by the code, so equal flags give equal lists.
QStringList AudioCapabilityProfile::passthroughCodecs() const
{
    QStringList out;
    if (passthroughAc3)
        out << QStringLiteral("ac3");
    if (passthroughEac3)
        out << QStringLiteral("eac3");
    if (passthroughDts)
        out << QStringLiteral("dts");
    if (passthroughDtsHd)
        out << QStringLiteral("dtshd");
    if (passthroughTrueHd)
        out << QStringLiteral("truehd");
    return out;
}

} // namespace tarvo
