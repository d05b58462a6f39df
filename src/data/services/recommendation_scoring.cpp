/*
 * Turns a raw JSON item into a source profile and uses it to judge other raw items as
 * recommendations. RecommendationSource::fromRaw prepares the profile once: text lists, sorted
 * people names, title words and rating severity. passesRecommendationFilter is the yes or no gate,
 * while scoreRecommendationCandidate adds up points for what a candidate shares with the profile;
 * neither calls the other, so the caller combines them. rankRecommendations then orders the scored
 * entries in place. Scoring relies on the name lists being sorted, so a profile built by other
 * means must sort them too.
 */
#include "data/services/recommendation_scoring.h"

#include "data/catalogue/parental_filter.h"

#include "server_core/json_readers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvo {

using Json = nlohmann::json;

namespace {

// Compared with words already in lower case, so entries here must be lower case as well.
constexpr std::array<std::string_view, 11> kStopWords{"the",   "and",  "with",    "from", "under", "over",
                                                      "about", "chapter", "part", "movie", "film"};

// A list entry as text: strings as they are, other non-null values in JSON form.
bool entryText(const Json &entry, std::string &out)
{
    // Strings are taken directly because dump() would put quotes around them; a number 5 becomes
    // "5".
    if (entry.is_string()) {
        out = entry.get_ref<const std::string &>();
        return true;
    }
    if (entry.is_null())
        return false;
    out = entry.dump();
    return true;
}

// A missing key or a value that is not an array gives an empty list. Order and repeats are kept.
std::vector<std::string> textList(const Json &raw, const char *key)
{
    std::vector<std::string> out;
    const Json *list = jsonread::find(raw, key);
    if (!list || !list->is_array())
        return out;
    out.reserve(list->size());
    std::string text;
    for (const Json &entry : *list)
        if (entryText(entry, text))
            out.push_back(text);
    return out;
}

// A studio entry: its "Name" when it is a map, else the entry as text.
bool studioText(const Json &entry, std::string &out)
{
    // A map without a usable "Name" returns false, so the callers skip that studio.
    if (entry.is_object()) {
        const Json *name = jsonread::find(entry, "Name");
        return name && entryText(*name, out);
    }
    return entryText(entry, out);
}

bool contains(const std::vector<std::string> &list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The list must be in ascending order, as sortUnique leaves it. The transparent std::less<>
// compares the view directly, without building a temporary string.
bool containsSorted(const std::vector<std::string> &sorted, std::string_view value)
{
    return std::binary_search(sorted.begin(), sorted.end(), value, std::less<>());
}

void sortUnique(std::vector<std::string> &values)
{
    // std::unique only removes neighbouring repeats, so the sort has to come first.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// Whether the JSON array holds a string (or other value in text form) equal to value.
bool arrayHasText(const Json *list, std::string_view value)
{
    if (!list || !list->is_array())
        return false;
    for (const Json &entry : *list) {
        // Compares in the same text form that entryText gives the source's values, without copying
        // each string.
        if (entry.is_string()) {
            if (entry.get_ref<const std::string &>() == value)
                return true;
        } else if (!entry.is_null() && entry.dump() == value) {
            return true;
        }
    }
    return false;
}

// Points for a number of matches, levelling off at three: with 10, 16 and 20, four matches still
// give 20.
int stepPoints(int count, int one, int two, int more)
{
    return count <= 0 ? 0 : count == 1 ? one : count == 2 ? two : more;
}

// Ends the current word: keeps it if it has at least four characters and is not a stop word, and
// empties the buffer either way so the next word starts clean.
void appendWord(std::vector<std::string> &words, std::string &word)
{
    if (word.size() >= 4 && std::find(kStopWords.begin(), kStopWords.end(), word) == kStopWords.end())
        words.push_back(word);
    word.clear();
}

// Expects lower-cased input; a capital letter would count as a separator.
bool isAsciiWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The view borrows from the JSON value, which must outlive it. Anything but a string reads as
// empty.
std::string_view textView(const Json *value)
{
    return value && value->is_string() ? std::string_view(value->get_ref<const std::string &>()) : std::string_view();
}

} // namespace

// Splits a title into its telling words, in order and with repeats kept. "Spider-Man 2" gives only
// "spider", since "man" and "2" are too short.
std::vector<std::string> recommendationTitleWords(std::string_view name)
{
    std::vector<std::string> words;
    std::string word;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // for ASCII.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return (unsigned char)c < 0x80; });
    if (ascii) {
        for (char c : name) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            if (isAsciiWordChar(c))
                word.push_back(c);
            else
                appendWord(words, word);
        }
    } else {
        // Lower-cased as text first: a few letters outside ASCII lower-case into it.
        const QString lower = QString::fromUtf8(name.data(), qsizetype(name.size())).toLower();
        // A letter still outside ASCII after lower-casing ends the word, like a space does:
        // "Señorita" splits into "se" and "orita", and only "orita" is long enough to keep.
        for (const QChar ch : lower) {
            const char16_t u = ch.unicode();
            if (u < 0x80 && isAsciiWordChar(char(u)))
                word.push_back(char(u));
            else
                appendWord(words, word);
        }
    }
    // The last word has no separator after it; without this call "Alien" would give no words at
    // all.
    appendWord(words, word);
    return words;
}

bool isSequelOrSimilarTitle(const std::vector<std::string> &a, const std::vector<std::string> &b)
{
    // all_of is true for an empty list, so without this check a title with no words would match
    // every other title.
    if (a.empty() || b.empty())
        return false;
    const auto holdsAll = [](const std::vector<std::string> &set, const std::vector<std::string> &of) {
        return std::all_of(of.begin(), of.end(), [&](const std::string &w) { return contains(set, w); });
    };
    // One title holding all words of the other is enough: "matrix" matches "matrix reloaded", but
    // "star wars" does not match "star trek".
    if (holdsAll(a, b) || holdsAll(b, a))
        return true;
    // One distinct word, which may be repeated.
    const auto singleWord = [](const std::vector<std::string> &words) {
        return std::all_of(words.begin(), words.end(), [&](const std::string &w) { return w == words.front(); });
    };
    if (!singleWord(a) || !singleWord(b))
        return false;
    const std::string &first = a.front();
    const std::string &second = b.front();
    const std::string &shorter = second.size() < first.size() ? second : first;
    const std::string &longer = second.size() < first.size() ? first : second;
    // Catches short endings: "aliens" is "alien" plus one character and matches, while "alienated"
    // adds four and does not.
    return longer.compare(0, shorter.size(), shorter) == 0 && longer.size() - shorter.size() <= 2;
}

bool isSequelOrSimilarTitle(const QString &sourceName, const QString &candidateName)
{
    // The byte arrays are named locals because the views passed below point into them.
    const QByteArray source = sourceName.toUtf8();
    const QByteArray candidate = candidateName.toUtf8();
    return isSequelOrSimilarTitle(recommendationTitleWords(std::string_view(source.constData(), source.size())),
                                  recommendationTitleWords(std::string_view(candidate.constData(), candidate.size())));
}

// Missing or mistyped fields stay empty or unset, and scoring then skips or adapts the part that
// needs them.
RecommendationSource RecommendationSource::fromRaw(const Json &raw, const QString &id)
{
    RecommendationSource source;
    source.id = id.toStdString();
    source.name = std::string(textView(jsonread::find(raw, "Name")));
    source.type = std::string(textView(jsonread::find(raw, "Type")));
    source.genres = textList(raw, "Genres");
    source.tags = textList(raw, "Tags");
    if (const Json *people = jsonread::find(raw, "People"); people && people->is_array()) {
        for (const Json &person : *people) {
            if (!person.is_object())
                continue;
            const std::string_view kind = textView(jsonread::find(person, "Type"));
            std::vector<std::string> *names = kind == "Actor"      ? &source.actorNames
                                              : kind == "Director" ? &source.directorNames
                                              : kind == "Writer"   ? &source.writerNames
                                                                   : nullptr;
            // Other kinds of people add neither names nor ids.
            if (!names)
                continue;
            QStringList &ids = kind == "Actor" ? source.actorIds : kind == "Director" ? source.directorIds : source.writerIds;
            std::string text;
            if (const Json *name = jsonread::find(person, "Name"); name && entryText(*name, text))
                names->push_back(text);
            // Read apart from the name, so a person without a name can still supply an id. Ids
            // keep the order of the item's list.
            if (const auto personId = jsonread::idText(jsonread::find(person, "Id")))
                ids.append(*personId);
        }
    }
    // containsSorted searches these lists by halving, so they must be sorted before the profile is
    // scored against.
    sortUnique(source.actorNames);
    sortUnique(source.directorNames);
    sortUnique(source.writerNames);
    if (const Json *studios = jsonread::find(raw, "Studios"); studios && studios->is_array()) {
        std::string text;
        for (const Json &entry : *studios)
            if (studioText(entry, text))
                source.studios.push_back(text);
    }
    source.productionYear = jsonread::toInt(jsonread::find(raw, "ProductionYear"));
    if (const Json *rating = jsonread::find(raw, "CommunityRating"); rating && rating->is_number())
        source.communityRating = rating->get<double>();
    source.officialRating = jsonread::idText(jsonread::find(raw, "OfficialRating"));
    // Split once here, after the name is set, so that scoring doesn't repeat it for each
    // candidate.
    source.titleWords = recommendationTitleWords(source.name);
    source.ratingSeverity = parentalRatingSeverity(source.officialRating.value_or(QString()));
    return source;
}

// Directors and writers come first and in full, then at most the first ten actors as listed.
// Someone who both directed and wrote appears twice.
QStringList RecommendationSource::personIds() const
{
    QStringList ids = directorIds + writerIds;
    ids.append(actorIds.mid(0, 10));
    return ids;
}

const QString &recommendationCandidateFields()
{
    // Keep in step with what the scoring and the filter read: a candidate lacking one of these
    // fields simply earns nothing for it, or passes the played check when UserData is absent.
    static const QString fields =
        QStringLiteral("Genres,Tags,People,UserData,OfficialRating,ProductionYear,CommunityRating,Studios");
    return fields;
}

// Adds independent parts, so a missing field on the candidate costs only that part's points.
double scoreRecommendationCandidate(const Json &candidate, const RecommendationSource &source)
{
    if (!candidate.is_object())
        return 0;
    double score = 0;

    if (!source.genres.empty()) {
        const Json *genres = jsonread::find(candidate, "Genres");
        int found = 0;
        for (const std::string &genre : source.genres)
            found += arrayHasText(genres, genre) ? 1 : 0;
        // Seven points a genre: three shared genres give 21, and from the fifth on the total stays
        // at 35.
        score += std::min(found * 7, 35);
    }
    if (!source.tags.empty()) {
        const Json *tags = jsonread::find(candidate, "Tags");
        int found = 0;
        for (const std::string &tag : source.tags)
            found += arrayHasText(tags, tag) ? 1 : 0;
        // Four points a tag, capped at 20, which five shared tags reach.
        score += std::min(found * 4, 20);
    }

    // People: each shared name counts once, however many roles it has.
    const Json *people = jsonread::find(candidate, "People");
    if (people && people->is_array()
        && !(source.actorNames.empty() && source.directorNames.empty() && source.writerNames.empty())) {
        // The views point into the candidate's JSON, which outlives them. Repeats are dropped
        // within a slot only: a name that is director and writer on both sides counts in both, for
        // 15 + 15 points.
        std::array<std::vector<std::string_view>, 3> shared; // actors, directors, writers
        std::string text;
        for (const Json &person : *people) {
            if (!person.is_object())
                continue;
            const std::string_view kind = textView(jsonread::find(person, "Type"));
            const int slot = kind == "Actor" ? 0 : kind == "Director" ? 1 : kind == "Writer" ? 2 : -1;
            if (slot < 0)
                continue;
            const Json *name = jsonread::find(person, "Name");
            if (!name || !name->is_string())
                continue;
            const std::string &value = name->get_ref<const std::string &>();
            const std::vector<std::string> &names =
                slot == 0 ? source.actorNames : slot == 1 ? source.directorNames : source.writerNames;
            auto &matches = shared[slot];
            if (containsSorted(names, value) && std::find(matches.begin(), matches.end(), value) == matches.end())
                matches.push_back(value);
        }
        // Two shared actors and one shared director, for example, give 16 + 15 = 31.
        score += stepPoints(int(shared[0].size()), 10, 16, 20);
        score += stepPoints(int(shared[1].size()), 15, 25, 30);
        score += stepPoints(int(shared[2].size()), 15, 25, 30);
    }

    if (!source.studios.empty()) {
        const Json *studios = jsonread::find(candidate, "Studios");
        if (studios && studios->is_array()) {
            std::vector<std::string> set;
            std::string text;
            for (const Json &entry : *studios)
                if (studioText(entry, text))
                    set.push_back(text);
            int found = 0;
            for (const std::string &studio : source.studios)
                found += contains(set, studio) ? 1 : 0;
            // One shared studio gives 12 points, two or more give 20.
            score += found >= 2 ? 20 : found == 1 ? 12 : 0;
        }
    }

    if (source.productionYear) {
        if (const auto year = jsonread::toInt(jsonread::find(candidate, "ProductionYear"))) {
            // Falls evenly with the distance in years: 3 years apart gives (1 - 3/15) * 10 = 8,
            // and 15 or more gives nothing.
            const double difference = std::abs(double(*year - *source.productionYear));
            if (difference < 15)
                score += (1 - difference / 15) * 10;
        }
    }

    if (!source.titleWords.empty()) {
        if (isSequelOrSimilarTitle(source.titleWords, recommendationTitleWords(textView(jsonread::find(candidate, "Name")))))
            score += 25;
    }

    if (const Json *rating = jsonread::find(candidate, "CommunityRating"); rating && rating->is_number()) {
        const double r = rating->get<double>();
        // With no source rating to compare, the candidate's own rating is the points, so 7.5 adds
        // 7.5. Otherwise closeness counts: 8.0 against 6.5 adds (1 - 0.15) * 10 = 8.5.
        if (!source.communityRating)
            score += r / 10 * 10;
        else
            score += std::clamp(1 - std::abs(r - *source.communityRating) / 10, 0.0, 1.0) * 10;
    }
    return score;
}

bool passesRecommendationFilter(const Json &candidate, const std::string &candidateId, const RecommendationSource &source,
                                const RecommendationRules &rules)
{
    // The source must not recommend itself, and an item without an id is dropped.
    if (candidateId.empty() || candidateId == source.id)
        return false;
    if (!rules.includeWatched) {
        // Missing user data counts as not watched, so the candidate stays in.
        const Json *userData = jsonread::find(candidate, "UserData");
        if (userData && userData->is_object() && jsonread::isTrue(jsonread::find(*userData, "Played")))
            return false;
    }
    const bool filterActive = rules.parentalFilter && rules.parentalFilter->isActive();
    // The cap needs a known severity on the source; without one there is nothing to measure
    // candidates against.
    const bool capApplies = rules.applyRatingCap && isKnownSeverity(source.ratingSeverity);
    if (!filterActive && !capApplies)
        return true;
    const std::optional<QString> rating = jsonread::idText(jsonread::find(candidate, "OfficialRating"));
    if (filterActive && rules.parentalFilter->isBlockedRating(rating))
        return false;
    if (capApplies) {
        const int severity = parentalRatingSeverity(rating.value_or(QString()));
        // Under the cap a candidate of unknown severity is rejected too, as it can't be shown to
        // be within the limit. Equal severity passes.
        if (!isKnownSeverity(severity) || severity > source.ratingSeverity)
            return false;
    }
    return true;
}

void rankRecommendations(std::vector<ScoredRecommendation> &entries)
{
    // Highest score first, then the later premiere. Dates are compared as text, so a missing one
    // comes last among equal scores, and full ties keep their incoming order. Each entry's
    // candidate pointer is followed and must not be null.
    std::stable_sort(entries.begin(), entries.end(), [](const ScoredRecommendation &a, const ScoredRecommendation &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return textView(jsonread::find(*a.candidate, "PremiereDate")) > textView(jsonread::find(*b.candidate, "PremiereDate"));
    });
}

// The order of types and values is part of the key, so the same values in another order give a
// different one. Example: "s1:lib:genre:Movie,Series:Drama".
QString recommendationSearchKey(const QString &serverId, const QString &libraryKey, const QString &kind,
                                const QStringList &itemTypes, const QStringList &values)
{
    return QStringList{serverId, libraryKey, kind, itemTypes.join(QLatin1Char(',')), values.join(QLatin1Char(','))}
        .join(QLatin1Char(':'));
}

} // namespace tarvo
