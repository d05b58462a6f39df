/*
 * Chooses an audio stream by narrowing the candidates: an explicit choice first, then without
 * commentary and unwanted audio description, then default tracks if preferred, then language by
 * language. One ordering, `before`, settles what remains at each stage. Results are the streams'
 * own index values, not positions in the list.
 */
#include "data/tracks/audio_track_choice.h"

#include "data/tracks/language_utils.h"
#include "data/tracks/subtitle_track_choice.h"

#include <QRegularExpression>

#include <algorithm>

namespace tarvo {

namespace {

// A stream without an index counts as 0, both in the ordering and as the result.
int indexOf(const MediaStream &s) { return s.index.value_or(0); }

bool matchesLanguage(const MediaStream &s, const QString &language)
{
    const QString trimmed = language.trimmed();
    // No preference matches no stream, so its language tier stays empty and the next language is
    // tried.
    if (trimmed.isEmpty() || trimmed.toLower() == QLatin1String("auto"))
        return false;
    const QString n = normalizeLanguage(trimmed);
    return languageMatchesPreferred(s.language, n, toIso3Language(n));
}

std::optional<QString> trackTitle(const MediaStream &s)
{
    if (!s.title.isEmpty())
        return s.title;
    if (!s.displayTitle.isEmpty())
        return s.displayTitle;
    return std::nullopt;
}

} // namespace

bool isCommentaryAudioStream(const MediaStream &stream)
{
    static const QRegularExpression re(
        QStringLiteral("\\b(commentary|director\\s*commentary|commentaries|directors\\s*commentary)\\b"));
    return stream.isCommentary || re.match(streamTitleText(stream)).hasMatch();
}

bool isAudioDescriptionAudioStream(const MediaStream &stream)
{
    // The word boundaries keep "ad" from matching inside words such as "broadcast".
    static const QRegularExpression re(QStringLiteral(
        "\\b(audio\\s+description|descriptive\\s+audio|visual\\s+description|descriptive|description|ad)\\b"));
    return stream.isAudioDescription || re.match(streamTitleText(stream)).hasMatch();
}

std::optional<int> computeEffectiveAudioIndex(const AudioChoiceInputs &in)
{
    std::vector<const MediaStream *> a;
    for (const MediaStream &s : in.streams)
        if (s.type == QLatin1String("Audio"))
            a.push_back(&s);
    if (a.empty())
        return std::nullopt;
    // Wins over every filter, even for a commentary track; an index that no audio stream has is
    // ignored.
    if (in.explicitIndex)
        for (const MediaStream *s : a)
            if (s->index == in.explicitIndex)
                return in.explicitIndex;

    auto removeIf = [&a](auto pred) {
        std::vector<const MediaStream *> kept;
        for (const MediaStream *s : a)
            if (!pred(*s))
                kept.push_back(s);
        // A filter that would remove everything is skipped, so `a` is never empty from here on.
        // With one commentary and one description track, the commentary goes and the description
        // stays.
        if (!kept.empty())
            a = std::move(kept);
    };
    removeIf(isCommentaryAudioStream);
    if (!in.preferAudioDescription)
        removeIf(isAudioDescriptionAudioStream);

    // The default flag ranks above the channel count when default tracks are preferred and below
    // it otherwise: then a 6-channel track beats a default one with 2. The lower index breaks a
    // tie.
    auto before = [&](const MediaStream *x, const MediaStream *y) {
        if (in.preferAudioDescription) {
            const bool dx = isAudioDescriptionAudioStream(*x), dy = isAudioDescriptionAudioStream(*y);
            if (dx != dy)
                return dx;
        }
        const bool defX = x->isDefault, defY = y->isDefault;
        if (in.preferDefaultAudioTrack && defX != defY)
            return defX;
        const std::int64_t cx = x->channels.value_or(0), cy = y->channels.value_or(0);
        if (cx != cy)
            return cx > cy;
        if (!in.preferDefaultAudioTrack && defX != defY)
            return defX;
        return indexOf(*x) < indexOf(*y);
    };
    // The list must not be empty, since the result of min_element is dereferenced.
    auto best = [&](const std::vector<const MediaStream *> &list) {
        return indexOf(**std::min_element(list.begin(), list.end(), before));
    };

    // Comes before the language tiers, so a default track wins whatever its language.
    if (in.preferDefaultAudioTrack) {
        std::vector<const MediaStream *> defaults;
        for (const MediaStream *s : a)
            if (s->isDefault)
                defaults.push_back(s);
        if (!defaults.empty())
            return best(defaults);
    }

    const QString t = in.preferredTitle.value_or(QString()).trimmed().toLower();
    // The first language with a match settles the choice; later ones are not looked at.
    for (const QString &language : {in.preferredLanguage, in.fallbackLanguage, QStringLiteral("eng")}) {
        std::vector<const MediaStream *> tier;
        for (const MediaStream *s : a)
            if (matchesLanguage(*s, language))
                tier.push_back(s);
        if (tier.empty())
            continue;
        // The remembered index counts only inside the matched tier, so one that belongs to another
        // language is passed over.
        if (in.preferredIndex)
            for (const MediaStream *s : tier)
                if (s->index == in.preferredIndex)
                    return in.preferredIndex;
        if (!t.isEmpty())
            for (const MediaStream *s : tier)
                if (auto title = trackTitle(*s); title && title->trimmed().toLower() == t)
                    return indexOf(*s);
        return best(tier);
    }
    return best(a);
}

} // namespace tarvo
