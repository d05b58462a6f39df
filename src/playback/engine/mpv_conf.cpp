/*
 * Turns the text of a user's mpv.conf into name and value pairs for the engine. read checks that
 * the file opens and is not too large, then hands its bytes to parse, which works line by line and
 * checks names against a fixed list unless the advanced switch is on. A bad line does not spoil
 * the rest: it is left out with its reason in skipped, and the accepted options keep the order of
 * the file, duplicates included.
 */
#include "playback/engine/mpv_conf.h"

#include <QFile>
#include <QSet>

namespace tarvo {

namespace {

// Names are compared exactly, case included and without leading dashes. A name that is not listed
// here is refused unless advanced is on.
const QSet<QByteArray> &allowedOptions()
{
    static const QSet<QByteArray> allowed{
        // picture
        "brightness", "contrast", "saturation", "gamma", "hue", "deband", "deband-iterations", "deband-threshold",
        "deband-range", "deband-grain", "scale", "cscale", "dscale", "tscale", "interpolation", "video-sync",
        "dither-depth", "sigmoid-upscaling", "correct-downscaling", "linear-downscaling", "tone-mapping",
        "tone-mapping-param", "hdr-compute-peak", "target-prim", "target-trc", "target-peak", "gamut-mapping-mode",
        "deinterlace", "video-aspect-override", "video-unscaled", "hwdec", "hwdec-codecs", "vd-lavc-threads",
        "vd-lavc-skiploopfilter", "framedrop", "keepaspect", "panscan", "video-zoom",
        // audio
        "volume", "volume-max", "audio-channels", "audio-normalize-downmix", "audio-pitch-correction",
        "audio-delay", "audio-samplerate", "audio-exclusive", "audio-spdif", "alang", "replaygain",
        "replaygain-preamp", "replaygain-clip", "gapless-audio", "audio-buffer",
        // subtitles
        "sub-font", "sub-font-size", "sub-color", "sub-border-color", "sub-border-size", "sub-shadow-color",
        "sub-shadow-offset", "sub-back-color", "sub-bold", "sub-italic", "sub-margin-x", "sub-margin-y", "sub-pos",
        "sub-scale", "sub-ass-override", "sub-ass-force-style", "slang", "sub-codepage", "sub-fix-timing",
        "sub-blur", "sub-spacing", "sub-justify", "sub-align-x", "sub-align-y", "blend-subtitles",
        "sub-use-margins", "sub-scale-with-window", "sub-gray", "sub-delay", "sub-visibility"};
    return allowed;
}

// Takes off one pair of matching quotes: 'Sans' becomes Sans, while a value quoted at one end only
// stays as it is. The size check keeps a lone quote character from counting as both ends.
QByteArray unquoted(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 2 && ((value.startsWith('"') && value.endsWith('"')) || (value.startsWith('\'') && value.endsWith('\''))))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

bool MpvConfFile::isAllowed(const QByteArray &option) { return allowedOptions().contains(option); }

MpvConfFile MpvConfFile::parse(const QByteArray &text, bool advanced)
{
    MpvConfFile conf;
    // Stays true once set: a section has no closing line, so everything after the first header is
    // skipped.
    bool inProfile = false;
    int number = 0;
    for (const QByteArray &raw : text.split('\n')) {
        // Blank lines and comments are counted too, so the reported number matches the one an
        // editor shows.
        ++number;
        QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const auto skip = [&](const QString &why) {
            conf.skipped << QStringLiteral("line %1: %2").arg(number).arg(why);
        };
        if (line.startsWith('[')) {
            inProfile = true;
            skip(QStringLiteral("profile sections are not applied"));
            continue;
        }
        if (inProfile) {
            skip(QStringLiteral("inside a profile section"));
            continue;
        }
        // The command-line spelling is accepted as well: --deband=no and deband=no give the same
        // pair.
        if (line.startsWith("--"))
            line = line.mid(2);
        const qsizetype equals = line.indexOf('=');
        QByteArray name = (equals < 0 ? line : line.left(equals)).trimmed();
        // A bare name switches a flag on: deband gives "yes". Only the first equals sign splits
        // the line, so sub-ass-force-style=FontName=Arial keeps FontName=Arial as its value.
        QByteArray value = equals < 0 ? QByteArray("yes") : unquoted(line.mid(equals + 1));
        // A trailing comment after an unquoted value.
        if (equals >= 0 && !value.startsWith('"') && value.contains(" #"))
            value = value.left(value.indexOf(" #")).trimmed();
        if (name.isEmpty()) {
            skip(QStringLiteral("no option name"));
            continue;
        }
        if (!advanced && !isAllowed(name)) {
            skip(QStringLiteral("\"%1\" is not a picture, audio or subtitle option").arg(QString::fromUtf8(name)));
            continue;
        }
        conf.options.append({name, value});
    }
    return conf;
}

MpvConfFile MpvConfFile::read(const QString &path, bool advanced)
{
    MpvConfFile conf;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        conf.skipped << QStringLiteral("file not readable: ") + file.errorString();
        return conf;
    }
    // Tested before readAll, so that an oversized file is not pulled into memory.
    if (file.size() > kMaxBytes) {
        conf.skipped << QStringLiteral("file larger than %1 bytes").arg(kMaxBytes);
        return conf;
    }
    return parse(file.readAll(), advanced);
}

} // namespace tarvo
