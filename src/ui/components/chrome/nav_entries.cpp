/*
 * Decides which navigation entries a bar has, in which order, and with what badge, visibility and
 * colour. NavEntryInputs::current() copies preferences and service state into a plain struct, and
 * buildNavEntries() works from that struct alone, so the same inputs give the same entries. The
 * caller adds the theme before building and the titles afterwards. The NavSlots functions answer
 * single questions about the services, and some of them feed the snapshot.
 */
#include "ui/components/chrome/nav_entries.h"

#include "design/app_color_scheme.h"
#include "design/theme_spec.h"
#include "preference/preference_enums.h"
#include "ui/components/chrome/chrome_prefs.h"
#include "ui/components/chrome/navigation_chrome.h"

#include <algorithm>

namespace tarvo {

namespace NavSlots {

bool downloadsOffered(const ChromeServices &services, bool tv)
{
    return chrome::pref(services, UserPreferences::showDownloadsButton) && !tv;
}

bool hasSavedMedia(const ChromeServices &services)
{
    const ChromeSavedMediaSource &presence = services.savedMedia();
    // A running download counts too, so the entry can appear before the first item is complete.
    return presence.registered() && (presence.saved() || presence.running());
}

bool friendsOffered(const ChromeServices &services)
{
    return chrome::pref(services, UserPreferences::showFriendsButton);
}

bool friendsAvailable(const ChromeServices &services)
{
    // Separate from the user's preference: buildNavEntries() needs both this and friendsOffered()
    // for a friends entry.
    return services.social().socialAvailable();
}

bool messagesShown(const ChromeServices &services)
{
    return chrome::pref(services, UserPreferences::showServerMessagesButton)
           && !services.messages().messages().isEmpty();
}

} // namespace NavSlots

// NavBarState watches these keys to rebuild its entries. A preference newly read in current() must
// be added here, or changing it leaves the bar as it was until something else refreshes it.
QSet<QString> NavEntryInputs::preferenceKeys()
{
    using UP = UserPreferences;
    return {UP::kidsModeEnabled.key(),       UP::showShuffleButton.key(),     UP::showGenresButton.key(),
            UP::showFavoritesButton.key(),   UP::showLiveTvButton.key(),      UP::enableFolderView.key(),
            UP::syncPlayEnabled.key(),       UP::showSyncPlayButton.key(),    UP::showSeerrButton.key(),
            UP::showLibrariesInToolbar.key(), UP::showDownloadsButton.key(),  UP::showServerMessagesButton.key(),
            UP::showFriendsButton.key()};
}

// The library list comes from the caller, as loading it is not done here. The theme stays unset,
// and without one the entries get no colours.
NavEntryInputs NavEntryInputs::current(const ChromeServices &services, bool tv, const QList<NavLibrary> &libraries)
{
    NavEntryInputs in;
    in.tv = tv;
    in.kidsMode = chrome::pref(services, UserPreferences::kidsModeEnabled);
    in.showShuffle = chrome::pref(services, UserPreferences::showShuffleButton);
    in.showGenres = chrome::pref(services, UserPreferences::showGenresButton);
    in.showFavorites = chrome::pref(services, UserPreferences::showFavoritesButton);
    in.showLiveTvPref = chrome::pref(services, UserPreferences::showLiveTvButton);
    in.folderView = chrome::pref(services, UserPreferences::enableFolderView);
    in.syncPlayEnabled = chrome::pref(services, UserPreferences::syncPlayEnabled);
    in.showSyncPlay = chrome::pref(services, UserPreferences::showSyncPlayButton);
    in.showSeerr = chrome::pref(services, UserPreferences::showSeerrButton);
    in.seerrAvailable = services.plugin().seerrAvailable();
    in.seerrLabel = services.plugin().seerrLabel();
    in.showLibraries = chrome::pref(services, UserPreferences::showLibrariesInToolbar);
    in.showDownloads = chrome::pref(services, UserPreferences::showDownloadsButton);
    in.hasSavedMedia = NavSlots::hasSavedMedia(services);
    in.showFriends = NavSlots::friendsOffered(services);
    in.friendsAvailable = NavSlots::friendsAvailable(services);
    in.friendsBadge = services.social().socialBadgeCount();
    in.showMessages = chrome::pref(services, UserPreferences::showServerMessagesButton);
    in.messageCount = static_cast<int>(services.messages().messages().size());
    in.unreadMessages = services.messages().unreadCount();
    in.libraries = libraries;
    return in;
}

bool NavEntryInputs::liveTvShown() const
{
    // Kids mode overrides the preference. With both in favour, at least one Live TV library is
    // still needed, so an empty list gives false.
    if (kidsMode || !showLiveTvPref)
        return false;
    return std::any_of(libraries.begin(), libraries.end(), isLiveTvNavLibrary);
}

QList<NavLibrary> NavEntryInputs::navLibraries() const
{
    // Hands on the same liveTvShown() answer that decides the Live TV entry, so list and entry
    // cannot disagree.
    return navLibrariesFor(libraries, liveTvShown(), kidsMode);
}

// Callers give either a catalogue key or a fixed text and leave the other empty. Badge, visibility
// and colour keep their defaults, and the title is left for NavBarState::refreshEntries().
static NavEntry makeNavEntry(const QString &key, const QString &icon, const QString &labelKey, const QString &labelText,
                          const QString &route)
{
    NavEntry e;
    e.key = key;
    e.icon = icon;
    e.labelKey = labelKey;
    e.labelText = labelText;
    e.route = route;
    return e;
}

// The order of the add calls is the order in the bar. Home, search and settings are unconditional.
// Kids mode leaves out Live TV, SyncPlay, the request service and the libraries; the remaining
// conditions do not look at it.
QList<NavEntry> buildNavEntries(const NavEntryInputs &in)
{
    QList<NavEntry> out;
    auto add = [&out](NavEntry entry) { out.append(std::move(entry)); };
    add(makeNavEntry(QStringLiteral("home"), QStringLiteral("live_tv_outlined"), QString(), QStringLiteral("TarvoTV"), QStringLiteral("/home")));
    add(makeNavEntry(QStringLiteral("search"), QStringLiteral("search"), QStringLiteral("search"), QString(), QStringLiteral("/search")));
    if (in.showShuffle)
        add(makeNavEntry(QStringLiteral("shuffle"), QStringLiteral("shuffle"), QStringLiteral("shuffle"), QString(), QString()));
    if (in.showGenres)
        add(makeNavEntry(QStringLiteral("genres"), QStringLiteral("genres"), QStringLiteral("genres"), QString(), QStringLiteral("/genres")));
    if (in.showFavorites)
        add(makeNavEntry(QStringLiteral("favorites"), QStringLiteral("favorite"), QStringLiteral("favorites"), QString(), QStringLiteral("/favorites")));
    // No kids mode test is needed here, as liveTvShown() already contains it.
    if (in.liveTvShown())
        add(makeNavEntry(QStringLiteral("liveTv"), QStringLiteral("live_tv"), QStringLiteral("adminDrawerLiveTv"), QString(), QStringLiteral("/live-tv/guide")));
    if (in.folderView)
        add(makeNavEntry(QStringLiteral("folders"), QStringLiteral("folder"), QStringLiteral("folders"), QString(), QStringLiteral("/folders")));
    if (!in.kidsMode && in.syncPlayEnabled && in.showSyncPlay)
        add(makeNavEntry(QStringLiteral("syncPlay"), QStringLiteral("groups"), QString(), QStringLiteral("SyncPlay"), QString()));
    if (!in.kidsMode && in.showSeerr && in.seerrAvailable)
        add(makeNavEntry(QStringLiteral("seerr"), QStringLiteral("seerr"), QString(), in.seerrLabel, QStringLiteral("/seerr/discover")));
    // Tests the filtered list, not the raw one, so the entry is left out when the filter leaves
    // nothing to list.
    if (!in.kidsMode && in.showLibraries && !in.navLibraries().isEmpty())
        add(makeNavEntry(QStringLiteral("libraries"), QStringLiteral("video_library"), QStringLiteral("adminDrawerLibraries"), QString(), QString()));
    if (in.showDownloads && !in.tv) {
        NavEntry downloads = makeNavEntry(QStringLiteral("downloads"), QStringLiteral("download_for_offline"), QStringLiteral("savedMedia"), QString(), QString());
        // Hidden rather than left out, so the entry holds its place and its colour slot. The
        // entries after it keep their colours when the first download starts.
        downloads.visible = in.hasSavedMedia;
        add(downloads);
    }
    // Left out entirely when unavailable, unlike downloads, so the colours of later entries move
    // by one slot when it comes or goes.
    if (in.showFriends && in.friendsAvailable) {
        NavEntry friends = makeNavEntry(QStringLiteral("friends"), QStringLiteral("people"), QStringLiteral("friends"), QString(), QString());
        friends.badge = in.friendsBadge;
        add(friends);
    }
    if (in.showMessages) {
        NavEntry messages = makeNavEntry(QStringLiteral("messages"), QStringLiteral("info_outline"), QStringLiteral("serverMessages"), QString(), QString());
        // With the preference on and no messages the entry is present but hidden. Visibility
        // follows the total and the badge the unread count: three messages, all read, show the
        // entry with badge 0.
        messages.visible = in.messageCount > 0;
        messages.badge = in.unreadMessages;
        add(messages);
    }
    add(makeNavEntry(QStringLiteral("settings"), QStringLiteral("settings"), QStringLiteral("settings"), QString(), QString()));

    // The slot counter advances only when the theme gave a colour.
    if (!in.theme)
        return out;
    const AppColorScheme scheme(in.theme);
    int slot = 0;
    for (NavEntry &entry : out) {
        // Hidden entries take a slot too. With the struct's default inputs and a colour for every
        // slot, home is 0, search 1, shuffle 2, genres 3, favorites 4, hidden downloads 5 and
        // settings 6. If a slot has no colour, the counter stays, later entries ask for that same
        // slot, and an entry without a colour keeps colorSlot -1.
        if (const auto color = scheme.navColorForSlot(slot)) {
            entry.colorSlot = slot;
            entry.color = *color;
            ++slot;
        }
    }
    return out;
}

} // namespace tarvo
