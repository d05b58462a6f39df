// The settings search: which entries the index holds under each set of
// gates, and how typed words find and rank them.
#include "l10n/app_localizations.h"
#include "ui/screens/settings/settings_search_index.h"

#include <design/icon_catalogue.h>

#include "compare_eq.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QSet>

using namespace tarvo;

// Lets the gates travel as a test data column, which QTest stores by meta type;
// everyEntryIsFoundByItsTitle and gates both add and fetch them that way. The macro specialises a
// Qt template, so it stands at global scope with the qualified name.
Q_DECLARE_METATYPE(tarvo::SettingsSearchGates)

namespace {

using Layout = SettingsSearchGates::Layout;

// Fixes the language, so expected texts and rankings do not depend on the locale of the machine
// running the tests.
AppLocalizations english() { return lookupAppLocalizations(LocaleTag::parse(u"en")); }

// Every offer open on the given layout.
SettingsSearchGates allOpen(Layout layout = Layout::desktop)
{
    SettingsSearchGates g;
    g.layout = layout;
    g.glassTheme = g.coreDownloads = g.nativeEmulator = g.inAppUpdates = true;
    // The one offer here that depends on the layout: true on desktop and phone, false on tv. The
    // tv row in gates_data accordingly lists "admin" as absent.
    g.administrator = layout != Layout::tv;
    g.seerr = g.plugin = g.pluginLists = g.social = g.achievements = true;
    return g;
}

// Keeps the order of the entries, so a list made from filter results still shows their ranking and
// can be compared position by position.
QStringList idsOf(const std::vector<SettingsSearchEntry> &entries)
{
    QStringList ids;
    for (const SettingsSearchEntry &entry : entries)
        ids.append(entry.id);
    return ids;
}

// Builds a fresh English index on each call and returns the matching ids, best first. Without a
// second argument the gates are those of the open desktop layout.
QStringList search(const QString &query, const SettingsSearchGates &gates = allOpen())
{
    return idsOf(filterSettingsIndex(buildSettingsSearchIndex(english(), gates), query));
}

// True when the list holds the id itself or anything below it. The dot keeps neighbours apart:
// "seerr" matches "seerr" and an id such as "seerr.x", but not "seerr-lists".
bool hasPrefix(const QStringList &ids, const QString &prefix)
{
    return std::any_of(ids.begin(), ids.end(),
                       [&](const QString &id) { return id == prefix || id.startsWith(prefix + QLatin1Char('.')); });
}

} // namespace

// QTest runs each private slot as a test, calling the slot of the same name with _data first and
// then the test once per row. The slots share no members: each builds the indexes it needs, so
// their order does not matter. A failing check returns from its slot at once, which is why checks
// that guard later lines come first.
class TestSettingsSearch : public QObject {
    Q_OBJECT

private slots:
    // The table as written: 276 rows, 74 of them gated, and with every gate
    // combination no more than 276 entries, none of them sharing an id, every
    // text found in the catalogue and every icon in the icon font.
    void everyGateCombinationGivesUniqueCompleteEntries()
    {
        // These counts are pinned on purpose: adding or removing a row, a gate on a row or a
        // section must be matched here, and the upper bound at the end of this test repeats the
        // row count.
        TARVO_COMPARE_EQ(settingsSearchTableRows(), 276);
        TARVO_COMPARE_EQ(settingsSearchGatedRows(), 74);
        TARVO_COMPARE_EQ(int(settingsSearchSections(english()).size()), 57);
        const AppLocalizations l10n = english();
        const QString separator = QString::fromUtf16(kSettingsBreadcrumbSeparator);
        int largest = 0;
        for (const Layout layout : {Layout::desktop, Layout::tv, Layout::phone}) {
            // Each of the ten bits stands for one gate, so the three layouts give 3 * 1024 = 3072
            // indexes. With bits = 5 (binary 101) only glassTheme and nativeEmulator are open. A
            // further gate needs its own bit and a larger shift, both here and in the test for all
            // gates open below.
            for (int bits = 0; bits < (1 << 10); ++bits) {
                SettingsSearchGates g;
                g.layout = layout;
                g.glassTheme = bits & 1;
                g.coreDownloads = bits & 2;
                g.nativeEmulator = bits & 4;
                g.inAppUpdates = bits & 8;
                g.administrator = bits & 16;
                g.seerr = bits & 32;
                g.plugin = bits & 64;
                g.pluginLists = bits & 128;
                g.social = bits & 256;
                g.achievements = bits & 512;
                const std::vector<SettingsSearchEntry> index = buildSettingsSearchIndex(l10n, g);
                largest = std::max(largest, int(index.size()));
                // Starts empty for each index, since the same id is expected to turn up again
                // under other gates; only a repeat within one index is an error.
                QSet<QString> seen;
                for (const SettingsSearchEntry &entry : index) {
                    // The message carries the layout and the bits as numbers, which is enough to
                    // rebuild the failing combination.
                    if (seen.contains(entry.id))
                        QFAIL(qPrintable(QStringLiteral("duplicate id %1 (layout %2, gates %3)")
                                             .arg(entry.id).arg(int(layout)).arg(bits)));
                    seen.insert(entry.id);
                }
                // The texts and icons are checked only when bits is 1023, all gates open, so once
                // per layout. Unlike allOpen(), this opens administrator on tv as well.
                if (bits != (1 << 10) - 1)
                    continue;
                for (const SettingsSearchEntry &entry : index) {
                    QVERIFY2(!entry.title.isEmpty(), qPrintable(entry.id));
                    QVERIFY2(IconCatalogue::contains(entry.icon), qPrintable(entry.id + " " + entry.icon));
                    // A text absent from a breadcrumb leaves two separators side by side or one at
                    // an end, and the split then yields an empty part. Splitting an empty subtitle
                    // also yields one empty part, so that case is let through first.
                    const QStringList crumbs = entry.subtitle.split(separator);
                    QVERIFY2(entry.subtitle.isEmpty() || !crumbs.contains(QString()), qPrintable(entry.id));
                }
            }
        }
        QVERIFY(largest <= 276);
    }

    void filter_data()
    {
        // The column names here must match the names fetched in filter(), as QFETCH looks them up
        // by name at run time.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // A query without any word finds nothing, rather than the whole index.
        QTest::newRow("spaces only") << "   " << QStringList{};
        QTest::newRow("nothing matches") << "zzqx" << QStringList{};
        // A header is shown but not searched: only the screen and the two
        // settings whose titles name Radarr.
        QTest::newRow("radarr") << "radarr"
                                << QStringList{"calendars.merge_radarr_sonarr_calendars",
                                               "calendars.enable_radarr_calendar", "calendars"};
        QTest::newRow("upper case and spaces around") << "  RADARR " << QStringList{
            "calendars.merge_radarr_sonarr_calendars", "calendars.enable_radarr_calendar", "calendars"};
        // Pairs with the next row: putting "sonarr" in front loses this result, although the word
        // stands in the entry's id. Ids are therefore not searched either.
        QTest::newRow("every word must occur") << "episode information"
                                               << QStringList{"calendars.sonarr_calendar_show_episode_info"};
        QTest::newRow("a header is not searched") << "sonarr episode information" << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // Compares whole lists, so a wrong order or one extra result fails as much as a missing
        // one.
        TARVO_COMPARE_EQ(search(query), expected);
    }

    // A section is found by the words a user types for it, spacing and case
    // aside, and every entry the Integrations screen shows has one: the
    // best match comes first, and the words may not be cut from inside a
    // word ("kplay" is no word of "Trick Play").
    void spacingAndCaseAside_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("found"); // empty: nothing found
        // True asks for the entry at the top of the results, false only for its presence among
        // them. It has no effect where the found column is empty.
        QTest::addColumn<bool>("first");
        QTest::newRow("trickplay run together") << "trickplay" << "video.trickplay_mode" << true;
        QTest::newRow("upper case run together") << "TrickPlay" << "video.trickplay_mode" << true;
        QTest::newRow("as the title spells it") << "trick play" << "video.trickplay_mode" << true;
        QTest::newRow("two words run together in a keyword") << "skipintro" << "automation" << true;
        QTest::newRow("the achievements plugin by name") << "plaudex" << "achievements" << true;
        QTest::newRow("the achievements plugin by what it holds") << "leaderboard" << "achievements" << true;
        QTest::newRow("the request service") << "SEERR" << "seerr" << false;
        QTest::newRow("the companion plugin") << "plugin" << "plugin" << true;
        QTest::newRow("metadata and ratings") << "metadata" << "metadata" << false;
        QTest::newRow("external lists") << "externallists" << "external-lists" << true;
        QTest::newRow("not from inside a word") << "kplay" << "" << true;
    }
    void spacingAndCaseAside()
    {
        QFETCH(QString, query);
        QFETCH(QString, found);
        QFETCH(bool, first);
        const QStringList results = search(query);
        // The empty case must be tested first, because it expects no results at all. Further down,
        // value(0) gives an empty string for an empty list, so a search that finds nothing fails
        // as a comparison instead of reading out of range.
        if (found.isEmpty())
            TARVO_COMPARE_EQ(results, QStringList());
        else if (first)
            TARVO_COMPARE_EQ(results.value(0), found);
        else
            QVERIFY2(results.contains(found), qPrintable(results.join(u',')));
    }

    // Every screen the panel reaches and every setting the index names is
    // found by its own title, as shown, in lower case, in upper case and with
    // its words run together, on every layout and in another language too.
    void everyEntryIsFoundByItsTitle_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<SettingsSearchGates>("gates");
        QTest::newRow("desktop") << "en" << allOpen(Layout::desktop);
        QTest::newRow("tv") << "en" << allOpen(Layout::tv);
        QTest::newRow("phone") << "en" << allOpen(Layout::phone);
        // Upper-casing in QString turns ß into SS, so a German title with that letter would be
        // searched in a spelling longer than the one shown.
        QTest::newRow("german desktop") << "de" << allOpen(Layout::desktop);
    }
    void everyEntryIsFoundByItsTitle()
    {
        QFETCH(QString, language);
        QFETCH(SettingsSearchGates, gates);
        const AppLocalizations l10n = lookupAppLocalizations(LocaleTag::parse(language));
        const std::vector<SettingsSearchEntry> index = buildSettingsSearchIndex(l10n, gates);
        // Collects the misses instead of stopping at the first, so one run names each entry and
        // the query that failed to find it.
        QStringList missed;
        for (const SettingsSearchEntry &entry : index) {
            QString joined = entry.title;
            // Together with toLower() below, a title such as "Trick Play" becomes the query
            // "trickplay".
            joined.remove(QRegularExpression(QStringLiteral("\\s+")));
            for (const QString &query : {entry.title, entry.title.toLower(), entry.title.toUpper(), joined.toLower()}) {
                // The results are capped, so containing the entry also demands a good enough rank:
                // a title that many other entries match through their paths must still bring its
                // own entry in before the cut.
                const QStringList found = idsOf(filterSettingsIndex(index, query));
                if (!found.contains(entry.id))
                    missed << entry.id + QStringLiteral(" by \"") + query + QLatin1Char('"');
            }
        }
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral("; "))));
    }

    void keywordsAndBreadcrumbs()
    {
        const AppLocalizations l10n = english();
        const std::vector<SettingsSearchEntry> ssl =
            filterSettingsIndex(buildSettingsSearchIndex(l10n, allOpen()), QStringLiteral("ssl"));
        // Has to precede front(), which is undefined on an empty vector; QVERIFY leaves the test
        // when it fails.
        QVERIFY(!ssl.empty());
        TARVO_COMPARE_EQ(ssl.front().id, QString("account.pref_allow_self_signed_certs"));
        TARVO_COMPARE_EQ(ssl.front().subtitle, l10n.settingsAccountSecurity());
        // The section is the id part before the dot, not the translated text shown as the
        // subtitle.
        TARVO_COMPARE_EQ(ssl.front().section, QString("account"));

        const std::vector<SettingsSearchEntry> themes =
            filterSettingsIndex(buildSettingsSearchIndex(l10n, allOpen()), QStringLiteral("theme store"));
        QVERIFY(!themes.empty());
        TARVO_COMPARE_EQ(themes.front().id, QString("theme-store"));
        // The separator is spelled out rather than taken from kSettingsBreadcrumbSeparator, so a
        // change to that constant shows up here.
        TARVO_COMPARE_EQ(themes.front().subtitle, l10n.settingsPersonalization() + QString::fromUtf8(" \u203A ")
                                                      + l10n.settingsGeneralStyle());

        // A setting's breadcrumb is its whole path, then its header.
        const std::vector<SettingsSearchEntry> cinema = filterSettingsIndex(
            buildSettingsSearchIndex(l10n, allOpen()), QStringLiteral("show upcoming cinema releases"));
        QVERIFY(!cinema.empty());
        // Only the end of the path is checked, leaving the screens above Upcoming Calendars free
        // to change.
        QVERIFY2(cinema.front().subtitle.endsWith(QString::fromUtf8("Upcoming Calendars \u203A Radarr")),
                 qPrintable(cinema.front().subtitle));

        // Both words needed; the audio screen matches through its path and keywords.
        QVERIFY(search("audio passthrough").contains("audio"));
        // The segment settings are made from their kinds.
        QVERIFY(search("outro segments").contains("automation.media_segment_actions_outro"));
        // Reaches the same entry as the search above through a word that its id does not contain.
        QVERIFY(search("credits").contains("automation.media_segment_actions_outro"));
    }

    // A category's name matches everything under it: its own screen first
    // (title starts with the query), the rest in index order, cut at 30.
    void categoryNameRanksItsScreenFirst()
    {
        const std::vector<SettingsSearchEntry> index = buildSettingsSearchIndex(english(), allOpen());
        const std::vector<SettingsSearchEntry> found = filterSettingsIndex(index, QStringLiteral("Personalization"));
        // An exact count also requires that at least this many entries match; a category shrinking
        // below the limit would fail here.
        TARVO_COMPARE_EQ(int(found.size()), kSettingsSearchMaxResults);
        TARVO_COMPARE_EQ(found.front().id, QString("personalization"));
        int last = -1;
        // Starts at 1 because the first result was lifted out of index order by its rank. The
        // others must have strictly rising positions: 4, 9, 12 passes, while 9, 4 or a repeated 9
        // fails. Starting last at -1 allows position 0.
        for (size_t i = 1; i < found.size(); ++i) {
            const auto at = std::find(index.begin(), index.end(), found[i]);
            const int position = int(at - index.begin());
            QVERIFY2(position > last, qPrintable(found[i].id));
            last = position;
        }
    }

    void gates_data()
    {
        QTest::addColumn<SettingsSearchGates>("gates");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The downloads offers are open here, so the absence of "downloads" in this row comes from
        // the layout and not from a closed gate.
        SettingsSearchGates tv = allOpen(Layout::tv);
        QTest::newRow("tv") << tv
                            << QStringList{"screensaver", "screensaver.pref_screensaver_enabled",
                                           "screensaver.pref_screensaver_timeout", "screensaver.pref_screensaver_dimming",
                                           "screensaver.pref_screensaver_clock_mode",
                                           "style.pref_prefer_system_ime_keyboard"}
                            << QStringList{"downloads", "style.pref_gamepad_navigation_enabled",
                                           "video.desktop_scroll_wheel_action", "advanced.custom_mpv_conf_enabled",
                                           "keyboard_shortcuts", "admin", "bottom-nav-tabs"};
        QTest::newRow("desktop") << allOpen(Layout::desktop)
                                 << QStringList{"downloads", "keyboard_shortcuts", "admin",
                                                "video.desktop_scroll_wheel_action"}
                                 << QStringList{"screensaver", "style.pref_prefer_system_ime_keyboard",
                                                "bottom-nav-tabs", "video.playerSwipeGestures"};
        QTest::newRow("phone") << allOpen(Layout::phone)
                               << QStringList{"bottom-nav-tabs", "navigation.pref_bottom_navbar_style",
                                              "video.playerSwipeGestures"}
                               << QStringList{"keyboard_shortcuts", "style.pref_card_focus_expansion",
                                              "home.pref_home_rows_fullscreen"};
        // From here on, the rows close gates on the desktop layout while the rest stay open, so a
        // missing entry can be traced to what was closed.
        SettingsSearchGates noPlugin = allOpen();
        noPlugin.plugin = false;
        QTest::newRow("plugin unavailable") << noPlugin << QStringList{"seerr", "plugin"}
                                            << QStringList{"seasonal-row"};
        // This gate reaches well beyond entries bearing its name: calendars, imdb and custom-rows
        // go too, while the "seerr" entry itself remains.
        SettingsSearchGates noSeerr = allOpen();
        noSeerr.seerr = false;
        QTest::newRow("Seerr unavailable")
            << noSeerr << QStringList{"seasonal-row", "seerr"}
            << QStringList{"external-lists", "imdb", "tmdb", "calendars", "seerr-lists", "custom-rows",
                           "navigation.pref_show_seerr_button"};
        SettingsSearchGates noAchievements = allOpen();
        noAchievements.achievements = false;
        QTest::newRow("achievements plugin unavailable") << noAchievements << QStringList{"seerr", "plugin"}
                                                         << QStringList{"achievements"};
        SettingsSearchGates noLists = allOpen();
        noLists.pluginLists = false;
        QTest::newRow("no movie database lists") << noLists << QStringList{"imdb"} << QStringList{"tmdb"};
        // The setting for the native emulator must stay findable while the emulator is off; only
        // the screens that depend on it disappear.
        SettingsSearchGates noNative = allOpen();
        noNative.nativeEmulator = false;
        QTest::newRow("native emulator off") << noNative << QStringList{"playback.pref_use_native_emulator"}
                                             << QStringList{"emulator-cores", "downloaded-games"};
        SettingsSearchGates plain = allOpen();
        // Closes five gates at once but leaves nativeEmulator open. That is why "downloaded-games"
        // is still expected while "emulator-cores" is not: the first survives closed
        // coreDownloads, the second needs both gates.
        plain.glassTheme = plain.inAppUpdates = plain.social = plain.administrator = plain.coreDownloads = false;
        QTest::newRow("closed offers") << plain << QStringList{"downloaded-games", "about.report_issue"}
                                       << QStringList{"style.pref_glass_quality", "about.check_updates",
                                                      "navigation.pref_show_friends_button", "admin",
                                                      "emulator-cores"};
    }
    void gates()
    {
        QFETCH(SettingsSearchGates, gates);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QStringList ids = idsOf(buildSettingsSearchIndex(english(), gates));
        // Presence asks for the exact id, whereas absence below covers the id and everything under
        // it. Listing "calendars" as absent thus also rules out
        // "calendars.enable_radarr_calendar".
        for (const QString &id : present)
            QVERIFY2(ids.contains(id), qPrintable("missing " + id));
        for (const QString &id : absent)
            QVERIFY2(!hasPrefix(ids, id), qPrintable("unexpected " + id));
    }

    // Takes the category name from the catalogue, so the query follows a change of its wording. As
    // the count is exact, at least that many entries must match.
    void moreThanThirtyMatchesGiveThirty()
    {
        // Every entry under the playback category carries its name.
        TARVO_COMPARE_EQ(int(search(english().settingsPlaybackSyncplay()).size()), kSettingsSearchMaxResults);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class has no meta-object code to link. Its name must follow the name of this
// source file.
TARVO_TEST_GUILESS_MAIN(TestSettingsSearch)
#include "test_settings_search.moc"
