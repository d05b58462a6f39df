#pragma once

// Identifying an item against the server's metadata providers: what the
// form shows of the item now, the searches a filled form makes (the broad
// one first, then narrower ones while nothing was found), the request body
// of one search, and the candidates of an answer.

#include "server_core/json_readers.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

namespace remote_identify {

// The form's rows: name, year and six provider ids, in this order.
enum Row { Name, Year, Imdb, Tmdb, TmdbBoxSet, TvdbBoxSet, Tvdb, TvdbSlug, RowCount };
// The provider-id key of a row ("Imdb", ...); empty for name and year.
QString providerKeyOf(int row);

// What the item holds now, one text per row (null when it has none).
using RowValues = std::array<std::optional<QString>, RowCount>;

// The type searched for: Episode and Season identify their series; none is a film.
QString searchTypeFor(const QString &itemType);

// The record the dialog identifies and what it shows of it.
struct IdentifyRecord {
    QString type;
    QString path;
    RowValues current;
    bool hasProviderIds = false; // "ProviderIds" was an object
};
IdentifyRecord identifyRecordOf(const Json &item);
// The series an episode or season belongs to ("SeriesId"), when it names one.
std::optional<QString> seriesToIdentify(const Json &item);

// One remote search: its search info and, for a narrower one, the provider.
struct SearchStep {
    Json searchInfo;
    std::optional<QString> providerName;
};
// The searches of a filled form (typed texts, one per row), in the order
// they are tried while the answers so far are empty.
QList<SearchStep> searchLadder(const std::array<QString, RowCount> &typed);
// The body of one remote search for the target item.
Json searchBody(const SearchStep &step, const QString &targetItemId);

// One candidate of a search answer, with the map sent back when applied.
struct RemoteCandidate {
    QString title;    // the name, and the year in brackets when known
    QString provider; // "SearchProviderName", else "ProviderName"
    QString overview;
    QString imageUrl;
    Json raw;
    bool operator==(const RemoteCandidate &other) const = default;
    // "Name" when it is a text.
    std::optional<QString> name() const;
};
RemoteCandidate candidateOf(const Json &result);

// The server's requests of the identify dialog; each raises what the
// request raises.
// The item's record and, for an episode or season, the series to identify
// instead.
struct FetchedRecord {
    IdentifyRecord record;
    std::optional<QString> seriesId;
};
QCoro::Task<FetchedRecord> fetchIdentifyRecord(std::shared_ptr<MediaServerClient> client, QString itemId);
// The candidates of one search of the ladder for the target item.
QCoro::Task<QList<RemoteCandidate>> searchCandidates(std::shared_ptr<MediaServerClient> client, QString type,
                                                     SearchStep step, QString targetItemId);
// Applies the candidate to the target item.
QCoro::Task<void> applyCandidate(std::shared_ptr<MediaServerClient> client, QString targetItemId,
                                 RemoteCandidate candidate, bool replaceAllImages);

} // namespace remote_identify

} // namespace tarvo
