/*
 * Turns a library sort order into the name shown for it in the user's language. The overload
 * without localizations fetches the current ones on each call and passes them to the other.
 */
#include "ui/components/media/sort_labels.h"

#include "l10n/app_localizations.h"

namespace tarvo {

QString librarySortLabel(pref::LibrarySortBy sortBy, const AppLocalizations &l10n, bool music)
{
    using S = pref::LibrarySortBy;
    // There is no default case, so a compiler's switch warning can point out an enumerator added
    // without a name.
    switch (sortBy) {
    case S::playlistOrder: return l10n.sortPlaylistOrder();
    case S::name: return l10n.name();
    case S::dateAdded: return l10n.sortDateAdded();
    case S::dateEpisodeAdded: return l10n.sortDateEpisodeAdded();
    // Here and for runtime `music` changes the wording; the other orders ignore it.
    case S::premiereDate: return music ? l10n.releaseDateLabel() : l10n.sortPremiereDate();
    case S::rating: return l10n.sortOfficialRating();
    case S::runtime: return music ? l10n.sortLength() : l10n.runtimeLabel();
    case S::random: return l10n.sortRandom();
    case S::criticRating: return l10n.sortCriticRating();
    case S::communityRating: return l10n.communityRating();
    case S::myRating: return l10n.personalRatingMine();
    case S::datePlayed: return l10n.lastPlayed();
    case S::playCount: return l10n.sortPlayCount();
    case S::albumArtist: return l10n.sortAlbumArtist();
    case S::album: return l10n.album();
    case S::artist: return l10n.adminMetadataPersonKindArtist();
    case S::trackNumber: return l10n.sortTrackNumber();
    case S::genre: return l10n.genre();
    case S::foldersFirst: return l10n.sortFoldersFirst();
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return l10n.name();
}

QString librarySortLabel(pref::LibrarySortBy sortBy, bool music)
{
    return librarySortLabel(sortBy, currentAppLocalizations(), music);
}

} // namespace tarvo
