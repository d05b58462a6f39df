#pragma once

// The settings search: one ordered table naming every settings screen the
// panel reaches and most single settings on them, each with its breadcrumb
// and the screen it opens, built for the catalogue of the current locale and
// for what this run offers (layout, theme, platform, the user's rights, the
// companion plugin); and the filter that ranks its entries for typed words.
// Both are pure: nothing is kept between uses, so each build follows the
// current gates.

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvo {

class AppLocalizations;

// What decides which entries exist, read once per build.
struct SettingsSearchGates {
    enum class Layout { desktop, tv, phone };
    Layout layout = Layout::desktop;
    bool glassTheme = false;
    // Emulator cores can be downloaded for this platform.
    bool coreDownloads = false;
    // Games play in the native emulator core ("pref_use_native_emulator").
    bool nativeEmulator = false;
    bool inAppUpdates = false;
    // The current user administers the server (never on TV, never in kids mode).
    bool administrator = false;
    // The request service is usable through the companion plugin.
    bool seerr = false;
    bool plugin = false;
    // The plugin offers the movie database's lists.
    bool pluginLists = false;
    // The achievements plugin's social features.
    bool social = false;
    // The achievements plugin answers (its entry under Integrations).
    bool achievements = false;

    bool operator==(const SettingsSearchGates &) const = default;
};

struct SettingsSearchEntry {
    // The section id for a screen, section id + "." + key for a setting,
    // "admin" for the administration entry.
    QString id;
    // The section whose screen choosing the entry opens; empty for "admin".
    QString section;
    QString title;
    // The breadcrumb, segments joined with " › "; may be empty.
    QString subtitle;
    QString icon;
    // The title and the search text case-folded, so that a query matches in
    // either case ("GRÖSSE" finds "Größe").
    QString titleLower;
    QString searchLower;

    bool operator==(const SettingsSearchEntry &) const = default;
};

// One settings screen the search can open.
struct SettingsSearchSection {
    QString id;
    QString icon;
    // Top-level category first, the screen's own title last.
    QStringList path;
    QString title() const { return path.isEmpty() ? QString() : path.constLast(); }
};

inline constexpr int kSettingsSearchMaxResults = 30;
inline constexpr auto kSettingsBreadcrumbSeparator = u" \u203A ";

std::vector<SettingsSearchSection> settingsSearchSections(const AppLocalizations &l10n);
std::vector<SettingsSearchEntry> buildSettingsSearchIndex(const AppLocalizations &l10n,
                                                          const SettingsSearchGates &gates);
// At most 30 entries, best first: every whitespace-separated word of the
// query must occur in an entry's search text, as typed or from a word's start
// with the text's spacing set aside ("trickplay" finds "Trick Play"); a title
// starting with the whole query (its spacing aside too) ranks 3, containing
// it 2, anything else 1; equal ranks keep index order.
std::vector<SettingsSearchEntry> filterSettingsIndex(const std::vector<SettingsSearchEntry> &index,
                                                     const QString &query);

// The table's own size: every row, and the rows that carry a gate.
int settingsSearchTableRows();
int settingsSearchGatedRows();

} // namespace tarvo
