#pragma once

// Local recommendations: how much a candidate item resembles a source item,
// which candidates may be shown at all, and their order. Pure functions over
// the items' raw server JSON; the source is read once into a profile.

#include <nlohmann/json_fwd.hpp>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

class ParentalFilter;

// The fields of the source item that the score and the filter compare with.
struct RecommendationSource {
    std::string id;
    std::string name;
    std::string type;
    std::vector<std::string> genres; // server order, repeats kept
    std::vector<std::string> tags;
    std::vector<std::string> studios;
    std::vector<std::string> actorNames; // sets: sorted, no repeats
    std::vector<std::string> directorNames;
    std::vector<std::string> writerNames;
    QStringList actorIds; // server order
    QStringList directorIds;
    QStringList writerIds;
    std::optional<std::int64_t> productionYear;
    std::optional<double> communityRating;
    std::optional<QString> officialRating;
    std::vector<std::string> titleWords; // key words of the name
    int ratingSeverity = 0;              // of the official rating ("" when none)

    static RecommendationSource fromRaw(const nlohmann::json &raw, const QString &id);

    // Directors, then writers, then the first 10 actors: the people search's ids.
    QStringList personIds() const;
};

// The fields a candidate search asks the server for.
const QString &recommendationCandidateFields();

// The key words of a title: lower-cased, split at anything but ASCII letters,
// digits and underscores, words of at least 4 characters that are no stop words.
std::vector<std::string> recommendationTitleWords(std::string_view name);

// Whether two titles read as one franchise: one's key words contain the
// other's, or both are one word and one is a short extension of the other.
bool isSequelOrSimilarTitle(const QString &sourceName, const QString &candidateName);
bool isSequelOrSimilarTitle(const std::vector<std::string> &sourceWords, const std::vector<std::string> &candidateWords);

// The resemblance score of a candidate (at most 200 with ratings from 0 to 10).
double scoreRecommendationCandidate(const nlohmann::json &candidate, const RecommendationSource &source);

struct RecommendationRules {
    bool includeWatched = false;
    bool applyRatingCap = true;
    const ParentalFilter *parentalFilter = nullptr; // none blocks nothing
};

// Whether a candidate may be recommended for the source: not itself, not
// watched (unless allowed), not blocked, not above the source's rating.
bool passesRecommendationFilter(const nlohmann::json &candidate, const std::string &candidateId,
                                const RecommendationSource &source, const RecommendationRules &rules);

struct ScoredRecommendation {
    const nlohmann::json *candidate = nullptr;
    double score = 0;
};

// Highest score first; between equal scores the later "PremiereDate" text first.
void rankRecommendations(std::vector<ScoredRecommendation> &entries);

// "server:libraries:kind:types:values", the key of one cached candidate search.
QString recommendationSearchKey(const QString &serverId, const QString &libraryKey, const QString &kind,
                                const QStringList &itemTypes, const QStringList &values);

} // namespace tarvo
