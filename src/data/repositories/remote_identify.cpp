/*
 * Turns an item record into form texts, typed form texts into an ordered list of remote searches,
 * and a search answer into candidates that can be applied. The JSON functions are pure; the three
 * coroutines at the end send the requests and hand the decoded answers to them. The form, the
 * ladder and the provider keys share the Row order, so a row's index means the same field
 * throughout. A candidate keeps its whole JSON in raw, because applyCandidate sends that back and
 * not the display texts.
 */
#include "data/repositories/remote_identify.h"

#include "server_core/api/admin_items_api.h"
#include "server_core/api/items_api.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

namespace tarvo::remote_identify {

namespace {

// Indexed by Row, so the entries must stay in the enum's order. Name and Year hold empty strings
// because they are not provider ids; loops over ids start at Imdb to pass them by.
const char *const kProviderKeys[RowCount] = {"", "", "Imdb", "Tmdb", "TmdbBoxSet", "TvdbBoxSet", "Tvdb", "TvdbSlug"};

// A value in text form: a text as it is, a number without a fraction as digits.
std::optional<QString> asText(const Json *v)
{
    // Absent and JSON null both give no value, which stays distinct from an empty text.
    if (!v || v->is_null())
        return std::nullopt;
    if (v->is_string())
        return QString::fromStdString(v->get<std::string>());
    // Tested before is_number(), which is true for integers as well and would send them through
    // double.
    if (v->is_number_integer())
        return QString::number(v->get<qint64>());
    if (v->is_number())
        return QString::number(v->get<double>());
    if (v->is_boolean())
        return v->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // What remains is an array or object (or binary), shown as its JSON text.
    return QString::fromStdString(v->dump());
}

// A missing key and a value that is not a string both give an empty text, so callers cannot tell
// them apart.
QString textOr(const Json &obj, std::string_view key)
{
    const Json *v = jsonread::find(obj, key);
    return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
}

} // namespace

QString providerKeyOf(int row)
{
    // A row outside the enum gives the same empty text as Name and Year instead of reading past
    // the table.
    return row >= 0 && row < RowCount ? QString::fromLatin1(kProviderKeys[row]) : QString();
}

QString searchTypeFor(const QString &itemType)
{
    // Trimmed before comparing, so a type of blanks only also becomes "Movie"; other types are
    // returned trimmed but otherwise unchanged.
    const QString type = itemType.trimmed();
    if (type == u"Episode" || type == u"Season")
        return QStringLiteral("Series");
    if (type.isEmpty())
        return QStringLiteral("Movie");
    return type;
}

IdentifyRecord identifyRecordOf(const Json &item)
{
    IdentifyRecord record;
    record.type = textOr(item, "Type");
    record.path = textOr(item, "Path");
    record.current[Name] = asText(jsonread::find(item, "Name"));
    record.current[Year] = asText(jsonread::find(item, "ProductionYear"));
    const Json *ids = jsonread::find(item, "ProviderIds");
    record.hasProviderIds = ids && ids->is_object();
    // Without an id object the id rows keep their initial nullopt; hasProviderIds tells that case
    // from an object that merely lacks the keys.
    if (record.hasProviderIds) {
        for (int row = Imdb; row < RowCount; ++row)
            record.current[row] = asText(jsonread::find(*ids, kProviderKeys[row]));
    }
    return record;
}

std::optional<QString> seriesToIdentify(const Json &item)
{
    const QString type = textOr(item, "Type");
    if (type != u"Episode" && type != u"Season")
        return std::nullopt;
    // A missing or empty "SeriesId" gives no series, even when the type is Episode or Season.
    const QString series = textOr(item, "SeriesId");
    return series.isEmpty() ? std::nullopt : std::optional<QString>(series);
}

QList<SearchStep> searchLadder(const std::array<QString, RowCount> &typed)
{
    const QString name = typed[Name].trimmed();
    bool yearOk = false;
    // Text that is not a whole number leaves yearOk false, and the searches then carry no "Year"
    // at all.
    const int year = typed[Year].trimmed().toInt(&yearOk);
    Json ids = Json::object();
    for (int row = Imdb; row < RowCount; ++row) {
        QString value = typed[row].trimmed();
        if (value.isEmpty())
            continue;
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        // An Imdb id typed as bare digits gets its prefix: "0078748" becomes "tt0078748", while
        // "tt0078748" has letters and stays as typed.
        if (row == Imdb && digits.match(value).hasMatch())
            value.prepend(QStringLiteral("tt"));
        ids[kProviderKeys[row]] = value.toStdString();
    }
    // Builds the search info of one step; the year, when valid, goes into every step.
    const auto info = [&](const QString &searchName, bool withIds) {
        Json out = {{"Name", searchName.toStdString()}};
        if (yearOk)
            out["Year"] = year;
        if (withIds && !ids.empty())
            out["ProviderIds"] = ids;
        return out;
    };
    // The first step is there even for an empty form. With name "Alien", year 1979 and an Imdb id
    // the ladder has four steps: name with ids, the same limited to TheMovieDb, ids with an empty
    // name, and the name without ids.
    QList<SearchStep> steps{{info(name, true), std::nullopt}};
    if (ids.contains("Tmdb") || ids.contains("Imdb"))
        steps.append({info(name, true), QStringLiteral("TheMovieDb")});
    // Needs a typed name: without one the first step already searched by ids with an empty name.
    if (!ids.empty() && !name.isEmpty())
        steps.append({info(QString(), true), std::nullopt});
    if (!name.isEmpty())
        steps.append({info(name, false), std::nullopt});
    return steps;
}

Json searchBody(const SearchStep &step, const QString &targetItemId)
{
    Json body = {{"SearchInfo", step.searchInfo}, {"ItemId", targetItemId.toStdString()}, {"IncludeDisabledProviders", false}};
    // The key is left out, not sent as null, when the step names no provider.
    if (step.providerName)
        body["SearchProviderName"] = step.providerName->toStdString();
    return body;
}

RemoteCandidate candidateOf(const Json &result)
{
    RemoteCandidate candidate;
    candidate.raw = result;
    const QString name = textOr(result, "Name");
    const std::optional<QString> year = asText(jsonread::find(result, "ProductionYear"));
    // "Alien" with year 1979 gives "Alien (1979)"; without a year the name stands alone.
    candidate.title = year && !year->isEmpty() ? name + QStringLiteral(" (") + *year + u')' : name;
    candidate.provider = textOr(result, "SearchProviderName");
    if (candidate.provider.isEmpty())
        candidate.provider = textOr(result, "ProviderName");
    candidate.overview = textOr(result, "Overview");
    candidate.imageUrl = textOr(result, "ImageUrl");
    return candidate;
}

std::optional<QString> RemoteCandidate::name() const
{
    // Read from raw because title may carry the year and turns a missing name into an empty text;
    // here a missing name gives nullopt.
    const Json *found = jsonread::find(raw, "Name");
    if (!found || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

QCoro::Task<FetchedRecord> fetchIdentifyRecord(std::shared_ptr<MediaServerClient> client, QString itemId)
{
    // One request serves both results, since the record holds the "SeriesId" too.
    const Json record = co_await client->itemsApi().getItem(itemId);
    co_return FetchedRecord{identifyRecordOf(record), seriesToIdentify(record)};
}

QCoro::Task<QList<RemoteCandidate>> searchCandidates(std::shared_ptr<MediaServerClient> client, QString type,
                                                     SearchStep step, QString targetItemId)
{
    const QList<Json> found = co_await client->adminItemsApi().searchRemote(type, searchBody(step, targetItemId));
    QList<RemoteCandidate> candidates;
    for (const Json &result : found)
        candidates.append(candidateOf(result));
    co_return candidates;
}

QCoro::Task<void> applyCandidate(std::shared_ptr<MediaServerClient> client, QString targetItemId,
                                 RemoteCandidate candidate, bool replaceAllImages)
{
    co_await client->adminItemsApi().applyRemoteSearchResult(targetItemId, candidate.raw, replaceAllImages);
}

} // namespace tarvo::remote_identify
