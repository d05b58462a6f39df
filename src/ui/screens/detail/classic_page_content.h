#pragma once

// What the classic album, person, artist and book pages write in their
// headers: the album's meta line, a person's dates, the author line. Pure.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

class AggregatedItem;
class AppLocalizations;

// The album's meta line: its year, its entry count ("1 track", "12 chapters"
// for an audiobook collection) and its genres (all of a playlist's, an
// album's first two), joined by " • "; empty when none exists.
QString albumMetaLine(const AggregatedItem &album, bool isPlaylist, bool isAudiobook, const AppLocalizations &l10n);
// The title of an album page's track section.
QString albumTracksTitle(bool isPlaylist, bool isAudiobook, const AppLocalizations &l10n);

// "January 5, 1970", from the date's own calendar fields; with a format
// ("dd.MM.yyyy"), the date in that format.
QString personDateText(const QDate &date, const QString &format = {});
// Whole years from the birth date to `today`.
int ageOn(const QDate &birth, const QDate &today);
// The lines under a person's name: "Born …", "Died …", or (alive) "Age N"
// when above 0.
QStringList personDateLines(const std::optional<QDate> &birth, const std::optional<QDate> &death,
                            const QDate &today, const AppLocalizations &l10n, const QString &dateFormat = {});

} // namespace tarvo
