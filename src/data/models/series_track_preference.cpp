/*
 * Describes a chosen audio or subtitle track so that its counterpart can be found among other
 * streams. createSeriesTrackPreferenceFromStream reduces the chosen stream to its language,
 * cleaned title and place within that language, toRawString and fromRawString carry this as text,
 * and matchSeriesTrackIndex turns it back into a stream index. Creating and matching rely on the
 * same title clean-up and language comparison, so a change to either affects both ends. An index
 * of -1 stands for no track.
 */
#include "data/models/series_track_preference.h"

#include "data/models/aggregated_item.h"
#include "data/tracks/language_utils.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

namespace tarvo {

namespace {

// The first non-empty text decides, even if cleaning leaves nothing of it: a title "2 - " gives an
// empty result, and displayTitle is not tried.
QString streamTitle(const MediaStream &stream)
{
    for (const QString *text : {&stream.title, &stream.displayTitle, &stream.name})
        if (!text->isEmpty())
            return normalizeTrackTitle(*text);
    return {};
}

// Gives the first match in list order. Both lists passed in hold only streams with an index, so a
// match yields a usable number.
std::optional<int> titleMatch(const std::vector<const MediaStream *> &streams, const QString &t, bool strict)
{
    if (t.isEmpty())
        return std::nullopt;
    for (const MediaStream *s : streams) {
        const QString own = streamTitle(*s);
        if (own.isEmpty())
            continue;
        // The loose test works both ways: "english" finds "english sdh" and the reverse. The empty
        // checks above are needed because every string contains the empty one.
        if (strict ? own == t : (own.contains(t) || t.contains(own)))
            return s->index;
    }
    return std::nullopt;
}

} // namespace

QString seriesAudioPreferenceKey(const QString &seriesId) { return QStringLiteral("pref_series_audio_lang_") + seriesId; }
QString seriesSubtitlePreferenceKey(const QString &seriesId) { return QStringLiteral("pref_series_subtitle_lang_") + seriesId; }

QString normalizeTrackTitle(const QString &title)
{
    // Strips a leading track number, so "3 - English SDH" becomes "english sdh" and still matches
    // where the numbering differs.
    static const QRegularExpression prefix(QStringLiteral("^\\d+\\s*-\\s*"));
    QString t = title;
    t.remove(prefix);
    return t.trimmed().toLower();
}

// Tells the stored forms apart: an empty text is the empty preference, "none" means no track, and
// a leading brace announces an object.
SeriesTrackPreference SeriesTrackPreference::fromRawString(const QString &stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return {};
    if (t == QLatin1String("none"))
        return none();
    if (t.startsWith(QLatin1Char('{'))) {
        const QByteArray utf8 = t.toUtf8();
        Json decoded = Json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
        if (!decoded.is_discarded() && decoded.is_object())
            if (auto p = fromJson(decoded))
                return *p;
    }
    // A plain text such as "eng" is taken as a language, with no title and place 0.
    return SeriesTrackPreference(t, QString(), 0);
}

std::optional<SeriesTrackPreference> SeriesTrackPreference::fromJson(const Json &object)
{
    const Json *language = jsonread::find(object, "language");
    const Json *title = jsonread::find(object, "title");
    const Json *relative = jsonread::find(object, "relativeIndex");
    // Missing and null fields are allowed and read as empty or 0, but one field of another type
    // rejects the whole object. The reads below depend on these checks.
    if ((!jsonread::isNullish(language) && !language->is_string()) || (!jsonread::isNullish(title) && !title->is_string())
        || (!jsonread::isNullish(relative) && !relative->is_number_integer()))
        return std::nullopt;
    return SeriesTrackPreference(jsonread::str(language), jsonread::str(title), jsonread::isNullish(relative) ? 0 : int(relative->get<std::int64_t>()));
}

Json SeriesTrackPreference::toJson() const
{
    nlohmann::ordered_json o;
    o["language"] = m_language.toStdString();
    o["title"] = m_title.toStdString();
    o["relativeIndex"] = m_relativeIndex;
    return Json::parse(o.dump());
}

QString SeriesTrackPreference::toRawString() const
{
    // A relative index alone is not kept: without language and title the text is empty, which
    // fromRawString reads as the empty preference.
    if (m_language.isEmpty() && m_title.isEmpty())
        return {};
    if (isNone())
        return QStringLiteral("none");
    nlohmann::ordered_json o;
    o["language"] = m_language.toStdString();
    o["title"] = m_title.toStdString();
    o["relativeIndex"] = m_relativeIndex;
    return QString::fromStdString(o.dump());
}

QString SeriesTrackPreference::toString() const
{
    return QStringLiteral("SeriesTrackPreference(language: %1, title: %2, relativeIndex: %3)")
        .arg(m_language, m_title)
        .arg(m_relativeIndex);
}

SeriesTrackPreference createSeriesTrackPreferenceFromStream(int chosenIndex, const MediaStreamList &streams)
{
    if (chosenIndex == -1)
        return SeriesTrackPreference::none();
    const MediaStream *chosen = nullptr;
    std::size_t chosenPos = 0;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        // A stream without an index cannot match, since an empty optional never equals a number.
        if (streams[i].index == chosenIndex) {
            chosen = &streams[i];
            chosenPos = i;
            break;
        }
    }
    if (!chosen)
        return {};
    const QString language = chosen->language;
    const QString title = streamTitle(*chosen);
    int relative = 0;
    if (!language.isEmpty()) {
        const QString n = normalizeLanguage(language);
        const QString t = toIso3Language(n);
        // Counts earlier streams of the same language: with eng, fre, eng and the third one
        // chosen, relative is 1. The count covers the list as given, so matching needs a list of
        // the same kind of track.
        for (std::size_t i = 0; i < chosenPos; ++i)
            if (languageMatchesPreferred(streams[i].language, n, t))
                ++relative;
    }
    return SeriesTrackPreference(language, title, relative);
}

MediaStreamList subtitleStreamsOfVersion(const AggregatedItem &item, const std::optional<QString> &mediaSourceId)
{
    const Json *streams = item.raw("MediaStreams");
    if (const Json *sources = item.raw("MediaSources"); sources && sources->is_array() && !sources->empty()) {
        const Json *chosen = nullptr;
        for (const Json &source : *sources) {
            if (!source.is_object())
                continue;
            // The first object entry serves when no id is given or none matches.
            if (!chosen)
                chosen = &source;
            // Ids are compared in text form, so a numeric Id of 42 matches "42".
            if (mediaSourceId && jsonread::idText(jsonread::find(source, "Id")) == *mediaSourceId) {
                chosen = &source;
                break;
            }
        }
        // A version that has the key replaces the item's own list, even with an empty one. The
        // contains test is also required because operator[] on a const object must not be given a
        // missing key.
        if (chosen && chosen->contains("MediaStreams"))
            streams = &(*chosen)["MediaStreams"];
    }
    MediaStreamList out;
    for (MediaStream &stream : mediaStreamsOf(streams)) {
        if (stream.isSubtitle())
            out.push_back(std::move(stream));
    }
    return out;
}

// Goes from the strictest evidence to the weakest: equal title, same place within the language,
// similar title, first stream of the language. An empty result means there is nothing to go by or
// no fitting stream, whereas -1 is a definite choice of no track.
std::optional<int> matchSeriesTrackIndex(const SeriesTrackPreference &preference, const MediaStreamList &streams)
{
    if (preference.language().isEmpty() && preference.title().isEmpty())
        return std::nullopt;
    if (preference.isNone())
        return -1;
    const QString t = normalizeTrackTitle(preference.title());
    std::vector<const MediaStream *> indexed;
    for (const MediaStream &s : streams)
        if (s.index)
            indexed.push_back(&s);
    // A place counts only within a language, so without one the title alone decides and no
    // fallback stream is taken.
    if (preference.language().isEmpty()) {
        if (auto m = titleMatch(indexed, t, true))
            return m;
        return titleMatch(indexed, t, false);
    }
    const QString n = normalizeLanguage(preference.language());
    const QString iso3 = toIso3Language(n);
    std::vector<const MediaStream *> sameLanguage;
    for (const MediaStream *s : indexed)
        if (languageMatchesPreferred(s->language, n, iso3))
            sameLanguage.push_back(s);
    if (sameLanguage.empty())
        return std::nullopt;
    if (auto m = titleMatch(sameLanguage, t, true))
        return m;
    // The place outranks a similar title: with two streams of the language and place 1, the second
    // is taken even if the first has the more similar title. A place beyond the list falls through
    // to the looser steps.
    const int rel = preference.relativeIndex();
    if (rel >= 0 && std::size_t(rel) < sameLanguage.size())
        return sameLanguage[std::size_t(rel)]->index;
    if (auto m = titleMatch(sameLanguage, t, false))
        return m;
    // The list cannot be empty here, as that case returned above.
    return sameLanguage.front()->index;
}

} // namespace tarvo
