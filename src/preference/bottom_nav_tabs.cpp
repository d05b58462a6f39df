/*
 * Works out which bottom navigation tabs to show, from a snapshot of the settings and the stored
 * text of pinned tabs. The pins are parsed first and then filtered by the gates; a text that
 * yields no pin leads to a default row filtered the same way. Parsing and serializing share the
 * enum names and the limit of three.
 */
#include "preference/bottom_nav_tabs.h"

#include "preference/user_preferences.h"

namespace tarvo {

using pref::BottomNavTab;

// The gates are copies, so a preference changed later counts only once they are built again.
BottomNavTabGates BottomNavTabGates::fromPreferences(const UserPreferences &preferences, bool seerrAvailable)
{
    using D = PreferenceDeclarations;
    BottomNavTabGates gates;
    gates.kidsMode = preferences.get(D::kidsModeEnabled);
    gates.showLibraries = preferences.get(D::showLibrariesInToolbar);
    gates.showFavorites = preferences.get(D::showFavoritesButton);
    gates.showGenres = preferences.get(D::showGenresButton);
    gates.showLiveTv = preferences.get(D::showLiveTvButton);
    gates.showSeerr = preferences.get(D::showSeerrButton);
    gates.seerrAvailable = seerrAvailable;
    gates.folderView = preferences.get(D::enableFolderView);
    return gates;
}

// Kids mode overrides the switches of libraries, liveTv and discover; favorites, genres and
// folders follow their own switch alone.
bool BottomNavTabGates::offers(BottomNavTab tab) const
{
    switch (tab) {
    case BottomNavTab::search: return true;
    case BottomNavTab::libraries: return !kidsMode && showLibraries;
    case BottomNavTab::favorites: return showFavorites;
    case BottomNavTab::genres: return showGenres;
    case BottomNavTab::liveTv: return !kidsMode && showLiveTv;
    case BottomNavTab::discover: return !kidsMode && showSeerr && seerrAvailable;
    case BottomNavTab::folders: return folderView;
    }
    return false;
}

QList<BottomNavTab> BottomNavTabGates::resolvePins(const QString &storedTabs) const
{
    QList<BottomNavTab> tabs;
    const QList<BottomNavTab> pinned = parsePinnedBottomNavTabs(storedTabs);
    // The parsed pins decide, not the offered ones: a lone libraries pin in kids mode gives an
    // empty list, not the default row.
    if (!pinned.isEmpty()) {
        for (BottomNavTab tab : pinned) {
            if (offers(tab))
                tabs.append(tab);
        }
        return tabs;
    }
    for (BottomNavTab tab : {BottomNavTab::search, BottomNavTab::libraries, BottomNavTab::favorites,
                             BottomNavTab::liveTv, BottomNavTab::discover, BottomNavTab::genres,
                             BottomNavTab::folders}) {
        // A refused tab uses up no place: in kids mode with favorites and genres on, the row is
        // search, favorites, genres.
        if (tabs.size() < 3 && offers(tab))
            tabs.append(tab);
    }
    return tabs;
}

QList<BottomNavTab> parsePinnedBottomNavTabs(const QString &text)
{
    QList<BottomNavTab> tabs;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString name = part.trimmed().toLower();
        for (BottomNavTab tab : enumValues<BottomNavTab>()) {
            if (enumName(tab).toLower() == name && !tabs.contains(tab)) {
                tabs.append(tab);
                break;
            }
        }
        // Only accepted tabs count towards the limit, so unknown or repeated names before them
        // cost nothing.
        if (tabs.size() == 3)
            break;
    }
    return tabs;
}

QString serializePinnedBottomNavTabs(const QList<BottomNavTab> &tabs)
{
    QStringList names;
    for (BottomNavTab tab : tabs.mid(0, 3))
        names.append(enumName(tab));
    return names.join(QLatin1Char(','));
}

// Also true for a text that holds nothing but unknown names.
bool isAutomaticBottomNavTabs(const QString &text)
{
    return parsePinnedBottomNavTabs(text).isEmpty();
}

} // namespace tarvo
