/*
 * Chooses the subtitle stream to play and translates between stream indexes and the rows of a
 * selection dialog. computeEffectiveSubtitleIndex honours an explicit or active choice first, then
 * filters the streams by mode and ranks the rest; -1 stands for subtitles off. The dialog
 * functions share one numbering, with row 0 for off and row n for entry n - 1, so both must be
 * given the same list, as sortedSubtitleStreams orders it. The functions keep no state between
 * calls.
 */
#include "data/tracks/subtitle_track_choice.h"

#include "data/tracks/language_utils.h"

#include <QRegularExpression>

#include <algorithm>

namespace tarvo {

// Everything not recognised becomes "srt", including an absent codec and picture formats such as
// "pgs".
QString canonicalSubtitleCodec(const std::optional<QString> &codec)
{
    const QString c = codec.value_or(QString()).trimmed().toLower();
    if (c == QLatin1String("ass") || c == QLatin1String("ssa"))
        return QStringLiteral("ass");
    if (c == QLatin1String("vtt") || c == QLatin1String("webvtt"))
        return QStringLiteral("vtt");
    if (c == QLatin1String("ttml"))
        return QStringLiteral("ttml");
    return QStringLiteral("srt");
}

namespace {

// Keeps one wanted language in both normalized and ISO 3 form, so these are worked out once and
// not for every stream. An empty language or "none" makes the test inactive, and it then matches
// no stream.
struct LanguageTest {
    QString normalized;
    QString iso3;
    bool active = false;
    explicit LanguageTest(const QString &language)
    {
        normalized = normalizeLanguage(language);
        active = !normalized.isEmpty() && normalized != QLatin1String("none");
        iso3 = toIso3Language(normalized);
    }
    bool matches(const MediaStream &stream) const
    {
        return active && languageMatchesPreferred(stream.language, normalized, iso3);
    }
};

// A higher number ranks first. A format earns its points only while its direct play is on: with
// both settings on, PGS gives 2, ASS 1 and SRT 0; with both off, all give 0.
int formatPriority(const MediaStream &stream, bool pgsDirectPlay, bool assDirectPlay)
{
    const QString codec = stream.codec.trimmed().toLower();
    static const QStringList pictures = {QStringLiteral("pgs"), QStringLiteral("pgssub"), QStringLiteral("hdmv_pgs_subtitle"),
                                         QStringLiteral("dvdsub"), QStringLiteral("vobsub")};
    if (pgsDirectPlay && pictures.contains(codec))
        return 2;
    if (assDirectPlay && (codec == QLatin1String("ass") || codec == QLatin1String("ssa")))
        return 1;
    return 0;
}

} // namespace

QString streamTitleText(const MediaStream &stream)
{
    // Lower case is needed because the patterns below are written in it and match
    // case-sensitively. The joining space keeps words of neighbouring texts apart for their \b
    // boundaries.
    QStringList parts;
    for (const QString *text : {&stream.displayTitle, &stream.title, &stream.name})
        if (!text->isEmpty())
            parts.push_back(text->toLower());
    return parts.join(QLatin1Char(' '));
}

bool isExternalSubtitleStream(const MediaStream &stream) { return stream.deliveredExternally(); }

bool isSdhSubtitleStream(const MediaStream &stream)
{
    // The word boundaries let "English CC" match but not "accent".
    static const QRegularExpression sdh(QStringLiteral("\\b(sdh|cc|hoh|hearing\\s*impaired|closed\\s*caption)\\b"));
    return stream.isHearingImpaired || sdh.match(streamTitleText(stream)).hasMatch();
}

bool isSpecialSubtitleStream(const MediaStream &stream)
{
    static const QRegularExpression special(QStringLiteral("\\b(commentary|commentaries|jump\\s*scare)\\b"));
    return stream.isCommentary || special.match(streamTitleText(stream)).hasMatch();
}

int computeEffectiveSubtitleIndex(const SubtitleChoiceInputs &in)
{
    // An explicit selection outranks everything, including the mode, and may itself be -1.
    if (in.selectedIndex)
        return *in.selectedIndex;
    if (in.activePlaybackIndex)
        return *in.activePlaybackIndex;
    if (in.mode == SubtitleMode::none)
        return -1;
    if (in.mode == SubtitleMode::foreign) {
        QString user = in.userAudioLanguage.trimmed();
        if (user.isEmpty() || user == QLatin1String("auto"))
            user = in.deviceLanguage ? *in.deviceLanguage : deviceLanguageCode();
        const QString a = toIso3Language(normalizeLanguage(user));
        const QString b = toIso3Language(normalizeLanguage(in.audioLanguage.value_or(QString())));
        // The audio is already in the user's language, so no subtitles are needed. If the
        // languages differ, all streams with an index compete, as no filter below applies to this
        // mode.
        if (a == b)
            return -1;
    }

    const LanguageTest preferred(in.preferredLanguage);
    const LanguageTest fallback(in.fallbackLanguage);
    const LanguageTest english(QStringLiteral("eng"));
    const auto &streams = in.streams;
    const bool preferredPresent = std::any_of(streams.begin(), streams.end(), [&](const MediaStream &s) { return preferred.matches(s); });
    const bool fallbackPresent = std::any_of(streams.begin(), streams.end(), [&](const MediaStream &s) { return fallback.matches(s); });
    // Looks at all streams, not just at candidates, because flagged mode needs to know whether any
    // wanted language exists. With German and French wanted and only an unflagged English stream
    // there, that stream is still admitted.
    const bool englishAllowed = !preferredPresent && !fallbackPresent;

    struct Candidate {
        const MediaStream *stream;
        std::size_t position;
        bool preferred, fallback, english, special, sdh, external, forced, isDefault;
        int format;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const MediaStream &s = streams[i];
        // A stream without an index could not be returned; skipping it here is what makes the
        // dereference at the end valid.
        if (!s.index)
            continue;
        const bool forced = s.isForced;
        const bool isDefault = s.isDefault;
        const bool eng = english.matches(s);
        if (in.mode == SubtitleMode::forced && !forced)
            continue;
        if (in.mode == SubtitleMode::flagged && !(isDefault || forced || (englishAllowed && eng)))
            continue;
        candidates.push_back({&s, i, preferred.matches(s), fallback.matches(s), eng, isSpecialSubtitleStream(s),
                              isSdhSubtitleStream(s), isExternalSubtitleStream(s), forced, isDefault,
                              formatPriority(s, in.pgsDirectPlay, in.assDirectPlay)});
    }
    if (candidates.empty())
        return -1;

    // True when a ranks before b.
    auto before = [&](const Candidate &a, const Candidate &b) {
        // The first field that differs decides, so language outweighs all else: an external stream
        // in the preferred language beats an embedded English one. Each step must stay a strict
        // comparison for min_element to work.
        if (a.preferred != b.preferred)
            return a.preferred;
        if (a.fallback != b.fallback)
            return a.fallback;
        if (a.english != b.english)
            return a.english;
        if (a.special != b.special)
            return !a.special;
        // The setting changes two things: whether SDH streams come first or last, and whether that
        // weighs more than being embedded.
        if (in.preferSdh) {
            if (a.sdh != b.sdh)
                return a.sdh;
            if (a.external != b.external)
                return !a.external;
        } else {
            if (a.external != b.external)
                return !a.external;
            if (a.sdh != b.sdh)
                return !a.sdh;
        }
        if (a.format != b.format)
            return a.format > b.format;
        // Full subtitles go before forced ones; in forced mode every candidate is forced and this
        // step has no effect.
        if (a.forced != b.forced)
            return !a.forced;
        if (a.isDefault != b.isDefault)
            return a.isDefault;
        // The list position settles remaining ties, so the result is the same for the same input.
        return a.position < b.position;
    };
    const auto best = std::min_element(candidates.begin(), candidates.end(), before);
    return *best->stream->index;
}

MediaStreamList sortedSubtitleStreams(const MediaStreamList &streams)
{
    MediaStreamList out;
    out.reserve(streams.size());
    // Two passes keep the original order inside each group: embedded A, external B, embedded C
    // becomes A, C, B.
    for (const auto &s : streams)
        if (!isExternalSubtitleStream(s))
            out.push_back(s);
    for (const auto &s : streams)
        if (isExternalSubtitleStream(s))
            out.push_back(s);
    return out;
}

int computeSubtitleDialogSelectedIndex(const MediaStreamList &sorted, std::optional<int> effectiveIndex)
{
    // No index at all differs from -1: it selects the first default stream, and off only when
    // there is none.
    if (!effectiveIndex) {
        for (std::size_t i = 0; i < sorted.size(); ++i)
            if (sorted[i].isDefault)
                return int(i) + 1;
        return 0;
    }
    if (*effectiveIndex == -1)
        return 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // With indexes 4 and 2 in the list, an effective index of 2 gives row 2. An index not in
        // the list ends at row 0.
        if (sorted[i].index == effectiveIndex)
            return int(i) + 1;
    }
    return 0;
}

// Nothing is returned for a row outside the list or a stream without an index; callers must keep
// that apart from -1, which turns subtitles off.
std::optional<int> mapSubtitleResultToStreamIndex(int row, const MediaStreamList &sorted)
{
    if (row == 0)
        return -1;
    if (row >= 1 && std::size_t(row) <= sorted.size())
        return sorted[std::size_t(row) - 1].index;
    return std::nullopt;
}

bool shouldRenderSubtitleNatively(const std::optional<QString> &codec)
{
    if (!codec)
        return false;
    // This list is wider than the one in formatPriority: it also holds DVB, XSUB and further DVD
    // names.
    static const QStringList natives = {
        QStringLiteral("ass"), QStringLiteral("ssa"), QStringLiteral("pgs"), QStringLiteral("pgssub"),
        QStringLiteral("hdmv_pgs_subtitle"), QStringLiteral("dvdsub"), QStringLiteral("vobsub"),
        QStringLiteral("dvd_subtitle"), QStringLiteral("dvbsub"), QStringLiteral("dvb_subtitle"), QStringLiteral("xsub")};
    return natives.contains(codec->trimmed().toLower());
}

} // namespace tarvo
