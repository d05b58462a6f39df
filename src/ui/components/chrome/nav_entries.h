#pragma once

#include "ui/components/chrome/chrome_services.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

namespace tarvo {

struct ThemeSpec;

// One navigation entry of the toolbar or the sidebar.
struct NavEntry {
    QString key;       // "home", "search", ... "settings"
    QString icon;
    QString labelKey;  // catalogue key; empty when labelText is fixed
    QString labelText; // fixed text ("TarvoTV", "SyncPlay", the request service's name)
    QString title;     // what the entry shows: the fixed text, else the catalogue's text of labelKey
    QString route;     // empty for actions
    int colorSlot = -1;
    QColor color;      // invalid without a navigation colour cycle
    int badge = 0;
    bool visible = true;

    bool operator==(const NavEntry &) const = default;
};

// Which navigation slots exist and with which counts.
namespace NavSlots {
// Downloads: "pref_show_downloads_button" and not TV.
bool downloadsOffered(const ChromeServices &services, bool tv);
// Something saved or downloading (false while no presence is registered).
bool hasSavedMedia(const ChromeServices &services);
// Friends: "pref_show_friends_button".
bool friendsOffered(const ChromeServices &services);
// The achievements service offers its social features.
bool friendsAvailable(const ChromeServices &services);
// Server messages: the preference is on and the service holds messages.
bool messagesShown(const ChromeServices &services);
} // namespace NavSlots

struct NavEntryInputs {
    bool tv = false;
    bool kidsMode = false;
    bool showShuffle = true;
    bool showGenres = true;
    bool showFavorites = true;
    bool showLiveTvPref = false;
    bool folderView = false;
    bool syncPlayEnabled = false;
    bool showSyncPlay = false;
    bool showSeerr = true;
    bool seerrAvailable = false;
    QString seerrLabel = QStringLiteral("Seerr");
    bool showLibraries = true;
    bool showDownloads = true;
    bool hasSavedMedia = false;
    bool showFriends = false;
    bool friendsAvailable = false;
    int friendsBadge = 0;
    bool showMessages = false;
    int messageCount = 0;
    int unreadMessages = 0;
    QList<NavLibrary> libraries;
    // The theme whose navigation colour cycle numbers the entries; none: no colours.
    std::shared_ptr<const ThemeSpec> theme;

    static NavEntryInputs current(const ChromeServices &services, bool tv, const QList<NavLibrary> &libraries);
    // The preference keys current() and the slots read.
    static QSet<QString> preferenceKeys();
    bool liveTvShown() const;
    QList<NavLibrary> navLibraries() const;
};

// The entries in bar order (the same order for toolbar and sidebar), each
// included entry numbered for the navigation colour cycle; `visible` false
// where a slot keeps its place but shows nothing.
QList<NavEntry> buildNavEntries(const NavEntryInputs &in);

} // namespace tarvo
