#include "data/tracks/audio_track_choice.h"

#include "data/tracks/language_utils.h"
#include "data/tracks/subtitle_track_choice.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <algorithm>

namespace tarvo {

namespace {

std::optional<int> strictInt(const Json &stream, std::string_view key)
{
    const Json *v = jsonread::find(stream, key);
    if (jsonread::isNullish(v))
        return std::nullopt;
    if (!v->is_number_integer())
        throw ItemDataError(std::string("Audio stream \"") + std::string(key) + "\" is not an integer");
    return int(v->get<std::int64_t>());
}

int indexOf(const Json &s) { return strictInt(s, "Index").value_or(0); }

bool matchesLanguage(const Json &s, const QString &language)
{
    const QString trimmed = language.trimmed();
    if (trimmed.isEmpty() || trimmed.toLower() == QLatin1String("auto"))
        return false;
    const QString n = normalizeLanguage(trimmed);
    return languageMatchesPreferred(jsonread::text(jsonread::find(s, "Language"), "Language").value_or(QString()), n, toIso3Language(n));
}

std::optional<QString> trackTitle(const Json &s)
{
    if (auto t = jsonread::text(jsonread::find(s, "Title"), "Title"); t && !t->isEmpty())
        return t;
    return jsonread::text(jsonread::find(s, "DisplayTitle"), "DisplayTitle");
}

} // namespace

bool isCommentaryAudioStream(const Json &stream)
{
    static const QRegularExpression re(
        QStringLiteral("\\b(commentary|director\\s*commentary|commentaries|directors\\s*commentary)\\b"));
    return jsonread::isTrue(jsonread::find(stream, "IsCommentary")) || re.match(streamTitleText(stream)).hasMatch();
}

bool isAudioDescriptionAudioStream(const Json &stream)
{
    static const QRegularExpression re(QStringLiteral(
        "\\b(audio\\s+description|descriptive\\s+audio|visual\\s+description|descriptive|description|ad)\\b"));
    return jsonread::isTrue(jsonread::find(stream, "IsAudioDescription")) || re.match(streamTitleText(stream)).hasMatch();
}

std::optional<int> computeEffectiveAudioIndex(const AudioChoiceInputs &in)
{
    std::vector<const Json *> a;
    for (const auto &s : in.streams)
        if (jsonread::strView(jsonread::find(s, "Type")) == "Audio")
            a.push_back(&s);
    if (a.empty())
        return std::nullopt;
    if (in.explicitIndex)
        for (const Json *s : a)
            if (strictInt(*s, "Index") == in.explicitIndex)
                return in.explicitIndex;

    auto removeIf = [&a](auto pred) {
        std::vector<const Json *> kept;
        for (const Json *s : a)
            if (!pred(*s))
                kept.push_back(s);
        if (!kept.empty())
            a = std::move(kept);
    };
    removeIf(isCommentaryAudioStream);
    if (!in.preferAudioDescription)
        removeIf(isAudioDescriptionAudioStream);

    auto before = [&](const Json *x, const Json *y) {
        if (in.preferAudioDescription) {
            const bool dx = isAudioDescriptionAudioStream(*x), dy = isAudioDescriptionAudioStream(*y);
            if (dx != dy)
                return dx;
        }
        const bool defX = jsonread::isTrue(jsonread::find(*x, "IsDefault")), defY = jsonread::isTrue(jsonread::find(*y, "IsDefault"));
        if (in.preferDefaultAudioTrack && defX != defY)
            return defX;
        const int cx = strictInt(*x, "Channels").value_or(0), cy = strictInt(*y, "Channels").value_or(0);
        if (cx != cy)
            return cx > cy;
        if (!in.preferDefaultAudioTrack && defX != defY)
            return defX;
        return indexOf(*x) < indexOf(*y);
    };
    auto best = [&](const std::vector<const Json *> &list) {
        return indexOf(**std::min_element(list.begin(), list.end(), before));
    };

    if (in.preferDefaultAudioTrack) {
        std::vector<const Json *> defaults;
        for (const Json *s : a)
            if (jsonread::isTrue(jsonread::find(*s, "IsDefault")))
                defaults.push_back(s);
        if (!defaults.empty())
            return best(defaults);
    }

    const QString t = in.preferredTitle.value_or(QString()).trimmed().toLower();
    for (const QString &language : {in.preferredLanguage, in.fallbackLanguage, QStringLiteral("eng")}) {
        std::vector<const Json *> tier;
        for (const Json *s : a)
            if (matchesLanguage(*s, language))
                tier.push_back(s);
        if (tier.empty())
            continue;
        if (in.preferredIndex)
            for (const Json *s : tier)
                if (strictInt(*s, "Index") == in.preferredIndex)
                    return in.preferredIndex;
        if (!t.isEmpty())
            for (const Json *s : tier)
                if (auto title = trackTitle(*s); title && title->trimmed().toLower() == t)
                    return indexOf(*s);
        return best(tier);
    }
    return best(a);
}

} // namespace tarvo
