#include "ui/screens/detail/detail_seerr_pieces.h"

#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"

#include <server_core/json_readers.h>

#include <QDate>
#include <QLocale>

namespace tarvo {

namespace {

using pref::DetailSection;

QStringList namesOf(const Json *list)
{
    QStringList names;
    for (const Json &entry : jsonread::listOfMaps(list)) {
        const QString name = jsonread::str(entry, "name").trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

// The service sends keywords as a list, or (series) as {"results": [...]}.
const Json *keywordList(const Json &details)
{
    const Json *keywords = jsonread::find(details, "keywords");
    if (jsonread::isObject(keywords))
        return jsonread::find(*keywords, "results");
    return keywords;
}

QString dateText(const QString &text)
{
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    return date.isValid() ? QLocale(QLocale::English).toString(date, QStringLiteral("MMM d, yyyy")) : text;
}

QString moneyText(qint64 amount)
{
    return QStringLiteral("$") + QLocale(QLocale::English).toString(amount);
}

QString minutesText(qint64 minutes)
{
    if (minutes >= 60)
        return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
    return QStringLiteral("%1m").arg(minutes);
}

QString statusText(std::optional<qint64> status, const AppLocalizations &l10n)
{
    switch (status.value_or(0)) {
    case 2: return l10n.pendingStatus();
    case 3: return l10n.processingStatus();
    case 4: return l10n.partiallyAvailable();
    case 5: return l10n.seerrAvailableStatus();
    default: return {};
    }
}

} // namespace

bool seerrHasTabContent(const SeerrTitleState &state)
{
    const Json *details = state.details();
    if (!details || state.titleId() == 0)
        return false;
    return !namesOf(jsonread::find(*details, "genres")).isEmpty() || !namesOf(keywordList(*details)).isEmpty()
           || !namesOf(jsonread::find(*details, "networks")).isEmpty() || !state.similar.empty()
           || !state.recommendations.empty();
}

SeerrDetailPieces seerrDetailPieces(const SeerrTitleState *state, const DetailSectionVisibility &visibility,
                                    const AppLocalizations &l10n)
{
    SeerrDetailPieces pieces;
    if (!state || !seerrHasTabContent(*state))
        return pieces;
    const Json &details = *state->details();
    const bool movie = state->movie.is_object();

    pieces.tagNames = namesOf(jsonread::find(details, "genres"));
    for (const QString &keyword : namesOf(keywordList(details))) {
        if (!pieces.tagNames.contains(keyword))
            pieces.tagNames.append(keyword);
    }

    pieces.status = statusText(jsonread::toInt(jsonread::path(details, "mediaInfo", "status")), l10n);
    const QString date = jsonread::str(details, movie ? "releaseDate" : "firstAirDate");
    if (!date.isEmpty())
        pieces.facts.append({movie ? l10n.releaseDateLabel() : l10n.firstAirDateLabel(), dateText(date)});
    if (movie) {
        if (const auto runtime = jsonread::toInt(jsonread::find(details, "runtime")); runtime && *runtime > 0)
            pieces.facts.append({l10n.runtimeLabel(), minutesText(*runtime)});
        if (const auto budget = jsonread::toInt(jsonread::find(details, "budget")); budget && *budget > 0)
            pieces.facts.append({l10n.budgetLabel(), moneyText(*budget)});
        if (const auto revenue = jsonread::toInt(jsonread::find(details, "revenue")); revenue && *revenue > 0)
            pieces.facts.append({l10n.revenueLabel(), moneyText(*revenue)});
    } else {
        if (const auto seasons = jsonread::toInt(jsonread::find(details, "numberOfSeasons")); seasons && *seasons > 0)
            pieces.facts.append({l10n.seasonsLabel(), QString::number(*seasons)});
        if (const auto episodes = jsonread::toInt(jsonread::find(details, "numberOfEpisodes")); episodes && *episodes > 0)
            pieces.facts.append({l10n.episodesLabel(), QString::number(*episodes)});
    }

    if (movie) {
        if (const Json *collection = jsonread::find(details, "collection"); jsonread::isObject(collection)) {
            const auto id = jsonread::toInt(jsonread::find(*collection, "id"));
            if (id && *id != 0) {
                pieces.collectionId = QString::number(*id);
                pieces.collectionName = jsonread::str(*collection, "name");
                pieces.collectionPosterPath = jsonread::str(*collection, "posterPath");
            }
        }
    }

    pieces.tags = visibility.shows(DetailSection::seerrGenresTags) && !pieces.tagNames.isEmpty();
    pieces.stats = visibility.shows(DetailSection::seerrStats) && (!pieces.facts.isEmpty() || !pieces.status.isEmpty());
    pieces.recommendations = visibility.shows(DetailSection::seerrRecommendations) && !state->recommendations.empty();
    pieces.similar = visibility.shows(DetailSection::seerrSimilar) && !state->similar.empty();
    pieces.collection = visibility.shows(DetailSection::seerrCollection) && !pieces.collectionId.isEmpty();
    return pieces;
}

} // namespace tarvo
