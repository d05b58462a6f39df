/*
 * Turns the request service's record of a title into plain values the classic detail pages can
 * bind to. seerrDetailPieces() asks seerrHasTabContent() first, then fills chips, facts, status
 * and collection, and at the end derives the section flags from what it filled.
 * seerrItemDownloadRows() stands apart and reads another state, the one that knows the running
 * downloads. Nothing is kept between calls, so the caller asks again when the record, the visible
 * sections or the language change.
 */
#include "ui/screens/detail/detail_seerr_pieces.h"

#include "data/requests/seerr_quality_status.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "data/viewmodels/seerr_detail_facts.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/destinations.h"


namespace tarvo {

namespace {

using pref::DetailSection;

// A missing status is read as 0 and so ends in the default branch, like a number without a text:
// the result is empty, and the stats section then needs at least one fact to show.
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

// A template because genres, networks and keywords come as lists of different types; an entry
// needs just an id and a name. Entries whose name is blank after trimming get no chip, and the
// route carries the trimmed name.
template <class Named>
void appendChips(QList<SeerrTagChip> &chips, const std::vector<Named> &list, const QString &kind,
                 const QString &mediaType)
{
    for (const Named &entry : list) {
        const QString name = entry.name.trimmed();
        if (name.isEmpty())
            continue;
        chips.append({kind, name, Destinations::seerrBrowseWith(QString::number(entry.id), name, kind, mediaType)});
    }
}

} // namespace

bool seerrHasTabContent(const SeerrTitleState &state)
{
    // An id of 0 counts as no title, whatever lists came with it.
    if (!state.hasDetails() || state.titleId() == 0)
        return false;
    const SeerrTitleFacts facts = state.facts();
    return !facts.genres.isEmpty() || !facts.keywords.isEmpty() || !facts.networks.isEmpty() || !state.similar.empty()
           || !state.recommendations.empty();
}

SeerrDetailPieces seerrDetailPieces(const SeerrTitleState *state, const DetailSectionVisibility &visibility,
                                    const AppLocalizations &l10n)
{
    SeerrDetailPieces pieces;
    if (!state || !seerrHasTabContent(*state))
        return pieces;
    const SeerrTitleFacts facts = state->facts();

    // Must agree with the branch below: with both records present the movie wins, for the chips
    // and for their media type.
    const QString mediaType = state->tv && !state->movie ? QStringLiteral("tv") : QStringLiteral("movie");
    if (state->movie) {
        appendChips(pieces.tagChips, state->movie->genres, QStringLiteral("genre"), mediaType);
        appendChips(pieces.tagChips, state->movie->keywords, QStringLiteral("keyword"), mediaType);
    } else if (state->tv) {
        appendChips(pieces.tagChips, state->tv->genres, QStringLiteral("genre"), mediaType);
        appendChips(pieces.tagChips, state->tv->networks, QStringLiteral("network"), mediaType);
        appendChips(pieces.tagChips, state->tv->keywords, QStringLiteral("keyword"), mediaType);
    }

    pieces.status = statusText(facts.status, l10n);
    for (const SeerrStatFact &fact : seerrStatsFacts(state->movie, state->tv, l10n))
        pieces.facts.append({fact.label, fact.value});

    // Without a collection the three texts stay empty, which turns the collection flag off further
    // down.
    if (facts.collectionId != 0) {
        pieces.collectionId = QString::number(facts.collectionId);
        pieces.collectionName = facts.collectionName;
        pieces.collectionBackdropPath = facts.collectionBackdropPath;
    }

    // The flags come last because they read the lists filled above. A hidden section loses its
    // flag but not its data: five chips in a hidden tags section give tags false and five
    // tagChips.
    pieces.tags = visibility.shows(DetailSection::seerrGenresTags) && !pieces.tagChips.isEmpty();
    pieces.stats = visibility.shows(DetailSection::seerrStats) &&
                   (!pieces.facts.isEmpty() || !pieces.status.isEmpty());
    pieces.recommendations = visibility.shows(DetailSection::seerrRecommendations) && !state->recommendations.empty();
    pieces.similar = visibility.shows(DetailSection::seerrSimilar) && !state->similar.empty();
    pieces.collection = visibility.shows(DetailSection::seerrCollection) && !pieces.collectionId.isEmpty();
    return pieces;
}

QList<SeerrDownloadRow> seerrItemDownloadRows(const SeerrMediaDetailState *state, const AppLocalizations &l10n)
{
    QList<SeerrDownloadRow> rows;
    if (!state)
        return rows;
    const std::optional<SeerrDownloadSummary> hd = state->hdDownload();
    const std::optional<SeerrDownloadSummary> uhd = state->download4k();
    const auto add = [&rows](const QString &label, const SeerrDownloadSummary &summary) {
        rows.append({label, summary.progress, summary.importing, double(summary.downloadedBytes),
                     double(summary.totalBytes)});
    };
    if (hd)
        add(uhd ? QStringLiteral("HD") : QString(), *hd);
    // The 4K row has its label even when it is the single row.
    if (uhd)
        add(l10n.uhd4k(), *uhd);
    return rows;
}

} // namespace tarvo
