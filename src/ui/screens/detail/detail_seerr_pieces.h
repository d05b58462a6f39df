#pragma once

// What the classic movie and series pages show of the request service's
// record of their title: the genres-and-tags chip, the facts card, the two
// rows of other titles and the banner of the film's collection. Pure: the
// record, the visible sections and the catalogue come in.

#include "ui/screens/detail/detail_layout_metrics.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvo {

class AppLocalizations;
struct SeerrMediaDetailState;
struct SeerrTitleState;

struct SeerrFact {
    QString label;
    QString value;
    bool operator==(const SeerrFact &) const = default;
};

// A quality of the title whose download runs: what its progress bar shows.
struct SeerrDownloadRow {
    QString label; // "HD" beside a 4K bar, the catalogue's 4K, else empty
    double progress = 0;
    bool importing = false;
    double downloadedBytes = 0;
    double totalBytes = 0;
    bool operator==(const SeerrDownloadRow &) const = default;
};

// A genre, network or keyword of the title: its chip opens the request
// service's browse grid filtered by it.
struct SeerrTagChip {
    QString kind; // "genre", "network" or "keyword"
    QString name;
    QString route; // "/seerr/browse?filterId=…&filterName=…&mediaType=…&filterType=…"
    bool operator==(const SeerrTagChip &) const = default;
};

struct SeerrDetailPieces {
    // Each flag: its section is visible and has something to show.
    bool tags = false;
    bool stats = false;
    bool recommendations = false;
    bool similar = false;
    bool collection = false;

    QList<SeerrTagChip> tagChips; // genres, networks, then keywords, as listed
    QString status;           // the title's availability, empty for none
    QList<SeerrFact> facts;
    QString collectionId;
    QString collectionName;
    QString collectionBackdropPath;

    bool any() const { return tags || stats || recommendations || similar || collection; }
};

// The record as the pages use it: one that names a title (non-zero id) and
// has genres, keywords, networks, similar titles or recommendations.
bool seerrHasTabContent(const SeerrTitleState &state);
// Nothing is set for no record, or one without such content.
SeerrDetailPieces seerrDetailPieces(const SeerrTitleState *state, const DetailSectionVisibility &visibility,
                                    const AppLocalizations &l10n);

// The bars under a page's action row, HD first: each quality whose download
// runs; HD is labelled only beside a 4K bar. None for no state.
QList<SeerrDownloadRow> seerrItemDownloadRows(const SeerrMediaDetailState *state, const AppLocalizations &l10n);

} // namespace tarvo
