#include "ui/screens/detail/detail_seerr_pieces.h"

#include "data/requests/seerr_quality_status.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "l10n/app_localizations.h"

#include <QDate>
#include <QLocale>

namespace tarvo {

namespace {

using pref::DetailSection;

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
    const bool movie = facts.movie;

    pieces.tagNames = facts.genres;
    for (const QString &keyword : facts.keywords) {
        if (!pieces.tagNames.contains(keyword))
            pieces.tagNames.append(keyword);
    }

    pieces.status = statusText(facts.status, l10n);
    if (!facts.date.isEmpty())
        pieces.facts.append({movie ? l10n.releaseDateLabel() : l10n.firstAirDateLabel(), dateText(facts.date)});
    const auto positive = [](const std::optional<qint64> &value) { return value && *value > 0; };
    if (movie) {
        if (positive(facts.runtimeMinutes))
            pieces.facts.append({l10n.runtimeLabel(), minutesText(*facts.runtimeMinutes)});
        if (positive(facts.budget))
            pieces.facts.append({l10n.budgetLabel(), moneyText(*facts.budget)});
        if (positive(facts.revenue))
            pieces.facts.append({l10n.revenueLabel(), moneyText(*facts.revenue)});
    } else {
        if (positive(facts.seasons))
            pieces.facts.append({l10n.seasonsLabel(), QString::number(*facts.seasons)});
        if (positive(facts.episodes))
            pieces.facts.append({l10n.episodesLabel(), QString::number(*facts.episodes)});
    }

    if (facts.collectionId != 0) {
        pieces.collectionId = QString::number(facts.collectionId);
        pieces.collectionName = facts.collectionName;
        pieces.collectionPosterPath = facts.collectionPosterPath;
    }

    pieces.tags = visibility.shows(DetailSection::seerrGenresTags) && !pieces.tagNames.isEmpty();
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
    if (uhd)
        add(l10n.uhd4k(), *uhd);
    return rows;
}

} // namespace tarvo
