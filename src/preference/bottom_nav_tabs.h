#pragma once

#include "preference/preference_enum_types.h"

#include <QList>
#include <QString>

namespace tarvo {

class UserPreferences;

// Which bottom-navigation tabs can be offered, read once from the settings.
struct BottomNavTabGates {
    bool kidsMode = false;
    bool showLibraries = false;
    bool showFavorites = false;
    bool showGenres = false;
    bool showLiveTv = false;
    bool showSeerr = false;
    bool seerrAvailable = false;
    bool folderView = false;

    static BottomNavTabGates fromPreferences(const UserPreferences &preferences, bool seerrAvailable);
    bool offers(pref::BottomNavTab tab) const;
    // The pinned tabs the gates offer, in pinned order; without pins the
    // first three of search, libraries, favorites, liveTv, discover, genres,
    // folders that are offered.
    QList<pref::BottomNavTab> resolvePins(const QString &storedTabs) const;
};

// At most three distinct tabs, names matched case-insensitively, unknown ones
// skipped.
QList<pref::BottomNavTab> parsePinnedBottomNavTabs(const QString &text);
QString serializePinnedBottomNavTabs(const QList<pref::BottomNavTab> &tabs);
bool isAutomaticBottomNavTabs(const QString &text);

} // namespace tarvo
