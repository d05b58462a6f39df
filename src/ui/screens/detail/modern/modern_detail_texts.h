#pragma once

// What the modern detail layout's hero says: the facts row under the title
// (year, parental rating, runtime with its end time, season and episode
// counts or an episode's numbering, the series status, genres, the next
// episode's date), the version badge beside the title, and the up-next card
// of a series, a season or a box set with its title line, its time left and
// how pressing it starts. Pure: the item, its lists and the clock come in.

#include "data/models/aggregated_item.h"
#include "data/viewmodels/seerr_request_status.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tarvo {

class AppLocalizations;
struct MediaSource;

// One entry of the facts row.
struct ModernFact {
    enum class Kind { text, runtime, status, upcoming, seerrPills };
    Kind kind = Kind::text;
    QString text;
    bool ended = false; // a status entry that reads "ended"
    std::vector<SeerrStatusPill> pills; // the request service's status pills
    bool operator==(const ModernFact &) const = default;
};

struct ModernFactInputs {
    const AggregatedItem *item = nullptr;
    const MediaSource *source = nullptr;           // the chosen file version, none for the first
    QList<AggregatedItem> seasonEpisodes;          // a season page's episodes
    std::optional<QString> upcomingEpisode;        // a series' next unaired episode, formatted
    std::vector<SeerrStatusPill> seerrPills;       // the title's noteworthy request-service status
    // The entry ids in the user's order, hidden ones left out
    // ("year", "parentalRating", "runtimeAndSeasons", "status", "genres",
    // "seerrAvailability", "upcomingEpisodeDate").
    QStringList order;
    bool use24HourClock = false;
    QDateTime now = QDateTime::currentDateTime();
};

// The default order of the facts row's entries.
const QStringList &modernFactOrder();
QList<ModernFact> modernFacts(const ModernFactInputs &inputs, const AppLocalizations &l10n);
// The row as one line of text, the entries joined by " · ".
QString modernFactsLine(const QList<ModernFact> &facts);

// The version badge's text: the chosen source's name ("Default" without
// one); none for an item with fewer than two sources or the badge hidden.
std::optional<QString> modernVersionBadge(const AggregatedItem &item, const MediaSource *source, bool shown);

// The up-next card: what it offers and what pressing it does, decided
// together so that a card reading "Resume" resumes and a rewatch starts at
// the beginning.
struct UpNextChoice {
    AggregatedItem item;
    QString title;
    bool resume = false;
    std::optional<QString> remaining;
    double progress = 0; // 0..1
    bool minimal = false; // a box set's poster look
};

struct UpNextInputs {
    const AggregatedItem *page = nullptr;
    bool shown = true; // the upNext detail section
    std::optional<AggregatedItem> nextUp;
    QList<AggregatedItem> seasonEpisodes;
    QList<AggregatedItem> seriesEpisodes;
    QList<AggregatedItem> boxSetChildren;
};

std::optional<UpNextChoice> chooseUpNext(const UpNextInputs &inputs, const AppLocalizations &l10n);
// "{time} remaining"; none without a runtime of a second or with less than a
// minute left.
std::optional<QString> upNextRemainingLabel(const AggregatedItem &item, const AppLocalizations &l10n);

// A person page's backdrop: one of the backdrops of the person's films,
// then series, picked by `random` (a uniform draw below the bound it is
// given); none without candidates.
std::optional<QString> pickPersonBackdrop(const QStringList &candidates, const std::function<quint32(quint32)> &random);

} // namespace tarvo
