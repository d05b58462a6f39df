// The rules of the settings category screens without a window: which rows
// show, and what a row's choice stores.
#include "l10n/app_localizations.h"
#include "l10n/message_format.h"
#include "ui/screens/settings/settings_category_rules.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::settings_rules;

namespace {

// Built at the first call and kept for the whole run, so the returned reference stays valid in
// every test and data row.
const AppLocalizations &categoryEnglish()
{
    static const AppLocalizations l10n = lookupAppLocalizations(LocaleTag::parse(u"en"));
    return l10n;
}

using Type = pref::HomeSectionType;

// Turns each entry into "type:on:order" or "type:off:order", with the type as its number, and
// joins them with spaces. Comparing these texts lets a failing test print both whole lists. Only
// type, switch and order take part; a difference in another field of an entry would not show. An
// empty list gives an empty text.
QString describeSections(const QList<HomeSectionConfig> &sections)
{
    QStringList parts;
    for (const HomeSectionConfig &s : sections)
        parts.append(QStringLiteral("%1:%2:%3")
                         .arg(QString::number(int(s.type)), s.enabled ? QStringLiteral("on") : QStringLiteral("off"))
                         .arg(s.order));
    return parts.join(QLatin1Char(' '));
}

// Opens the gates for the four tabs the pin tests count on. The other gates keep the defaults of
// the struct, so a test that needs one of them closed sets it itself, as bottomTabsPins() does for
// live TV.
BottomNavTabGates categoryDefaultGates()
{
    BottomNavTabGates gates;
    gates.showLibraries = gates.showFavorites = gates.showGenres = gates.showSeerr = true;
    return gates;
}

} // namespace

// Lets the two types be used as columns of test data. The macro specializes a Qt template, so it
// stands outside the namespaces, with full names and ahead of the first use.
Q_DECLARE_METATYPE(tarvo::settings_rules::SettingsRowContext)
Q_DECLARE_METATYPE(tarvo::SettingsRows::Row)

class TestCategoryRules : public QObject {
    Q_OBJECT

private slots:
    void segmentActionsRewriteOneType()
    {
        const QString defaults = QString::fromLatin1(kDefaultMediaSegmentActions);
        // Recap has no pair in the default text, so this choice has to insert one. It lands
        // between intro and outro, in the order of the types and not at the end.
        const QString recapSkipped = segmentActionChoice(defaults, MediaSegmentType::recap, MediaSegmentAction::skip);
        QCOMPARE(recapSkipped, QStringLiteral("intro:askToSkip,recap:skip,outro:askToSkip"));
        // Doing nothing is written out as a pair when it replaces another action; the intro pair
        // is not dropped.
        QCOMPARE(segmentActionChoice(recapSkipped, MediaSegmentType::intro, MediaSegmentAction::nothing),
                 QStringLiteral("intro:doNothing,recap:skip,outro:askToSkip"));
        // The current choice keeps a text that is not in the written form;
        // a type without a pair already does nothing.
        const QString loose = QStringLiteral("Intro : skip");
        // Read without regard to case and spaces, "Intro : skip" already means the chosen action,
        // so the text comes back exactly as it was. A tidied text would differ from the stored one
        // and the current choice would no longer match it.
        QCOMPARE(segmentActionChoice(loose, MediaSegmentType::intro, MediaSegmentAction::skip), loose);
        QCOMPARE(segmentActionChoice(loose, MediaSegmentType::outro, MediaSegmentAction::nothing), loose);
    }

    // Every request-service row is compared with its section, not only the
    // one switched: a missing section comes with its row's flag.
    void seerrRowsBringEverySectionInLine()
    {
        QList<SeerrRowConfig> rows = SeerrRowConfig::defaults();
        // One section per row with the same switch and growing orders, which is a state with
        // nothing to correct.
        QList<HomeSectionConfig> agreeing;
        for (const SeerrRowConfig &row : rows)
            agreeing.append(HomeSectionConfig::builtin(seerrRowSection(row.type), row.enabled, int(agreeing.size())));
        // An empty result stands for "nothing to store", so the caller can skip the write.
        QVERIFY(!withSeerrRowSections(agreeing, rows));

        // Two differences at once, one at each end: the first row is flipped against its section,
        // and the last row has no section at all. A version that corrected just one of them would
        // fail below.
        rows[0] = rows.at(0).copyWith(!rows.at(0).enabled);
        QList<HomeSectionConfig> missingLast = agreeing;
        missingLast.removeLast();
        const auto synced = withSeerrRowSections(missingLast, rows);
        QVERIFY(synced);
        QCOMPARE(synced->size(), agreeing.size());
        QCOMPARE(synced->at(0).enabled, rows.at(0).enabled);
        // The missing section is appended with the old length as its order: with 5 rows the
        // shortened list has 4 entries, and the new one gets order 4. Its switch is that of the
        // row, whatever it is.
        QCOMPARE(synced->last(), HomeSectionConfig::builtin(seerrRowSection(rows.last().type), rows.last().enabled,
                                                           int(agreeing.size()) - 1));
        // The one pair checked by name, as the row type and its section are called differently.
        QCOMPARE(seerrRowSection(pref::SeerrRowType::yourWatchlist), Type::seerrWatchlist);
    }

    void sectionSwitchAppendsOrFlipsInPlace()
    {
        // The orders 4 and 9 have a gap and do not start at 0, so any renumbering would be visible
        // in the results.
        const QList<HomeSectionConfig> list{HomeSectionConfig::builtin(Type::resume, true, 4),
                                            HomeSectionConfig::builtin(Type::radarrCalendar, true, 9)};
        // Missing: appended at the end with order = the old length.
        const auto appended = withSectionEnabled(list, Type::imdbTop250Movies, true);
        QVERIFY(appended);
        QCOMPARE(appended->size(), 3);
        // Order 2 is the old length. It is not derived from the highest stored order, which would
        // give 10, and it stays below the 4 and 9 of the entries before it.
        QCOMPARE(appended->last(), HomeSectionConfig::builtin(Type::imdbTop250Movies, true, 2));
        // Already so: nothing to store.
        QVERIFY(!withSectionEnabled(list, Type::radarrCalendar, true));
        // Flipped in place; the other orders stay as stored.
        const auto flipped = withSectionEnabled(list, Type::radarrCalendar, false);
        // The change has to produce a list here; the unchanged case above has to produce none.
        QVERIFY(flipped);
        QCOMPARE(describeSections(*flipped), describeSections({HomeSectionConfig::builtin(Type::resume, true, 4),
                                               HomeSectionConfig::builtin(Type::radarrCalendar, false, 9)}));
    }

    void seasonalRowMovesAndRenumbers_data()
    {
        QTest::addColumn<QList<HomeSectionConfig>>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QList<HomeSectionConfig>>("expected");
        using H = HomeSectionConfig;
        // The position in the list counts, the stored orders do not. Without the seasonal entry
        // the list is mediaBar, resume, nextUp, latestMedia; the last match is nextUp at index 2,
        // so seasonal goes in at 3 and latestMedia moves to 4. The old orders 7, 3, 1, 0 and 9 are
        // replaced by 0 to 4.
        QTest::newRow("on: after the last resume or next-up")
            << QList<H>{H::builtin(Type::mediaBar, true, 7), H::builtin(Type::resume, true, 3),
                        H::builtin(Type::nextUp, true, 1), H::builtin(Type::latestMedia, true, 0),
                        H::builtin(Type::seasonal, false, 9)}
            << true
            << QList<H>{H::builtin(Type::mediaBar, true, 0), H::builtin(Type::resume, true, 1),
                        H::builtin(Type::nextUp, true, 2), H::builtin(Type::seasonal, true, 3),
                        H::builtin(Type::latestMedia, true, 4)};
        // With no row to follow, the seasonal one goes to the front, even ahead of the media bar.
        QTest::newRow("on without resume or next-up: first")
            << QList<H>{H::builtin(Type::mediaBar, true, 0), H::builtin(Type::seasonal, false, 1)} << true
            << QList<H>{H::builtin(Type::seasonal, true, 0), H::builtin(Type::mediaBar, true, 1)};
        // Switching off clears the flag without a move, but the list is still renumbered: both
        // entries came with order 5 and leave with 0 and 1.
        QTest::newRow("off: stays where it is")
            << QList<H>{H::builtin(Type::seasonal, true, 5), H::builtin(Type::resume, true, 5)} << false
            << QList<H>{H::builtin(Type::seasonal, false, 0), H::builtin(Type::resume, true, 1)};
        // A missing entry is created even when it is switched off, so the choice is kept in the
        // list explicitly.
        QTest::newRow("missing, switched off: appended")
            << QList<H>{H::builtin(Type::resume, true, 0)} << false
            << QList<H>{H::builtin(Type::resume, true, 0), H::builtin(Type::seasonal, false, 1)};
    }
    void seasonalRowMovesAndRenumbers()
    {
        QFETCH(QList<HomeSectionConfig>, stored);
        QFETCH(bool, enabled);
        QFETCH(QList<HomeSectionConfig>, expected);
        // The result is a whole list in each case, unlike withSectionEnabled(), which can answer
        // that nothing needs storing.
        QCOMPARE(describeSections(withSeasonalSection(stored, enabled)), describeSections(expected));
    }

    void hiddenHolidaysKeepTheFixedOrder()
    {
        const QString one = toggledHiddenHolidays(QString(), QStringLiteral("diwali"));
        const QString two = toggledHiddenHolidays(one, QStringLiteral("easter"));
        // Easter was hidden second and yet comes first: the text is rebuilt in the fixed order of
        // the holidays.
        QCOMPARE(two, QStringLiteral("easter,diwali"));
        // The spaces around the names are ignored, so easter is found and taken out. The unknown
        // name "winter" is dropped while rewriting, which leaves the text empty.
        QCOMPARE(toggledHiddenHolidays(QStringLiteral(" winter , easter"), QStringLiteral("easter")), QString());
    }

    void bottomTabsPins()
    {
        const BottomNavTabGates gates = categoryDefaultGates();
        using Tab = pref::BottomNavTab;
        // Names are read without regard to case and spaces. The second search is dropped as a
        // repeat and "bogus" as unknown, so four names give two tabs.
        QCOMPARE(listedPinnedTabs(QStringLiteral("Search, SEARCH ,genres,bogus"), gates),
                 (QList<Tab>{Tab::search, Tab::genres}));
        // Automatic: the offered ones; removing favourites stores the rest.
        const QList<Tab> automatic = listedPinnedTabs(QString(), gates);
        // An empty text means automatic, which fills the three places with offered tabs. Genres is
        // offered too but finds no place left.
        QCOMPARE(automatic, (QList<Tab>{Tab::search, Tab::libraries, Tab::favorites}));
        QCOMPARE(removedPin(automatic, 2), QStringLiteral("search,libraries"));
        // At most three pins; moves keep every pin.
        QCOMPARE(appendedPin(automatic, Tab::genres), QStringLiteral("search,libraries,favorites"));
        // Search is taken out at index 0 and put back at index 2 of what remains, so the other two
        // move up by one place.
        QCOMPARE(movedPins(automatic, 0, 2), QStringLiteral("libraries,favorites,search"));
        // Pinned but switched off stays listed.
        BottomNavTabGates noLiveTv = gates;
        noLiveTv.showLiveTv = false;
        // Keeping the tab in the list lets the user see the pin and remove it, although its gate
        // is closed.
        QCOMPARE(listedPinnedTabs(QStringLiteral("liveTv,genres"), noLiveTv), (QList<Tab>{Tab::liveTv, Tab::genres}));
    }

    void bottomTabsSummary()
    {
        const BottomNavTabGates gates = categoryDefaultGates();
        // Built from the same localized texts the summary uses, so the test checks the order and
        // the separators and does not break when a label is reworded.
        const QString labels = categoryEnglish().search() + QStringLiteral(", ") + categoryEnglish().adminDrawerLibraries()
                               + QStringLiteral(", ") + categoryEnglish().favorites();
        // The namespace is spelled out because this test method has the same name as the function
        // and would hide it inside the class.
        QCOMPARE(settings_rules::bottomTabsSummary(categoryEnglish(), QString(), gates),
                 categoryEnglish().bottomNavbarTabsAutomatic() + QStringLiteral(" · ") + labels);
        // Pins chosen by the user are listed without the "automatic" label and its dot.
        QCOMPARE(settings_rules::bottomTabsSummary(categoryEnglish(), QStringLiteral("genres"), gates),
                 categoryEnglish().genres());
        // With the default gates just search is left, so the automatic list can be shorter than
        // three but is not empty here.
        QCOMPARE(settings_rules::bottomTabsSummary(categoryEnglish(), QString(), BottomNavTabGates{}),
                 categoryEnglish().bottomNavbarTabsAutomatic() + QStringLiteral(" · ") + categoryEnglish().search());
    }

    void navigationPositions()
    {
        using P = pref::NavbarPosition;
        // A repair is due when the position is bottom and the layout is not a phone. The four
        // checks cover each half of the condition on its own: bottom on a phone is fine, and so is
        // left on a desktop.
        QVERIFY(bottomPositionNeedsRepair(P::bottom, DeviceLayout::desktop));
        QVERIFY(bottomPositionNeedsRepair(P::bottom, DeviceLayout::tv));
        QVERIFY(!bottomPositionNeedsRepair(P::bottom, DeviceLayout::phone));
        QVERIFY(!bottomPositionNeedsRepair(P::left, DeviceLayout::desktop));
        QCOMPARE(offeredNavbarPositions(DeviceLayout::phone), (QList<P>{P::top, P::left, P::bottom}));
        QCOMPARE(offeredNavbarPositions(DeviceLayout::tv), (QList<P>{P::top, P::left}));
    }

    void homeSpacingRanges()
    {
        // Each style has a preference key and limits of its own, so a spacing stored for one style
        // is not read as a spacing for the other.
        QCOMPARE(homeRowsPaddingRange(pref::HomeRowsStyle::v1),
                 (SliderRange{QStringLiteral("pref_classic_home_rows_padding"), 10, 130, 6}));
        QCOMPARE(homeRowsPaddingRange(pref::HomeRowsStyle::v2),
                 (SliderRange{QStringLiteral("pref_modern_home_rows_padding"), 360, 560, 10}));
    }

    void timeLayoutPreview_data()
    {
        // The slot travels as a plain number and is turned back into the enum in the test, which
        // spares declaring another type to Qt.
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("use24Hour");
        QTest::addColumn<QString>("expected");
        // The time keeps its own order inside the sentence in every language.
        const QString endsAt = categoryEnglish().endsAt(leftToRightIsolate(QStringLiteral("11:16 PM")));
        QTest::newRow("none") << int(pref::PlaybackTimeSlot::none) << false << QString();
        QTest::newRow("elapsed") << int(pref::PlaybackTimeSlot::elapsed) << false << "42:10";
        QTest::newRow("total") << int(pref::PlaybackTimeSlot::totalDuration) << false << "1:58:33";
        // The total less the elapsed time: 1:58:33 is 7113 seconds and 42:10 is 2530, which leaves
        // 4583 seconds or 1:16:23.
        QTest::newRow("remaining") << int(pref::PlaybackTimeSlot::timeRemaining) << false << "-1:16:23";
        // The remaining 1:16:23 added to the fixed 22:00:00 gives 23:16:23, shown as 11:16 PM
        // without the seconds.
        QTest::newRow("ends at") << int(pref::PlaybackTimeSlot::endsAt) << false << endsAt;
        QTest::newRow("clock, 12 hours") << int(pref::PlaybackTimeSlot::time) << false << "10:00 PM";
        QTest::newRow("clock, 24 hours") << int(pref::PlaybackTimeSlot::time) << true << "22:00";
    }
    void timeLayoutPreview()
    {
        QFETCH(int, slot);
        QFETCH(bool, use24Hour);
        QFETCH(QString, expected);
        // A fixed moment passed in instead of the system clock, so the clock and end-time rows
        // have one right answer.
        const QDateTime now(QDate(2026, 3, 1), QTime(22, 0, 0));
        QCOMPARE(playbackTimePreview(categoryEnglish(), pref::PlaybackTimeSlot(slot), use24Hour, now), expected);
        // The fraction played in the sample is 2530 / 7113, so the preview's progress bar agrees
        // with its elapsed and total times. The tolerance allows for rounding in floating point.
        QVERIFY(qAbs(kPlaybackTimePreviewProgress - 0.35568677070153243) < 1e-12);
    }

    void conditionalRows_data()
    {
        QTest::addColumn<SettingsRowContext>("context");
        QTest::addColumn<SettingsRows::Row>("row");
        QTest::addColumn<bool>("shown");
        using R = SettingsRows::Row;
        // An untouched context is the desktop case with all defaults. The others below copy it or
        // one another and change as little as possible, so a row that fails points to the field
        // that caused it.
        const SettingsRowContext desktop;
        SettingsRowContext tv;
        tv.layout = DeviceLayout::tv;
        SettingsRowContext phone;
        phone.layout = DeviceLayout::phone;
        SettingsRowContext phoneBottom = phone;
        phoneBottom.navbarPosition = pref::NavbarPosition::bottom;
        phoneBottom.pinnedTabs = {pref::BottomNavTab::genres};
        // The same stored values as on the phone above. Only the layout differs, which separates
        // what is stored from what is in use.
        SettingsRowContext desktopBottom = desktop;
        desktopBottom.navbarPosition = pref::NavbarPosition::bottom;
        desktopBottom.pinnedTabs = {pref::BottomNavTab::genres};
        SettingsRowContext classic = desktop;
        classic.homeRowsStyle = pref::HomeRowsStyle::v1;
        SettingsRowContext classicOverlay = classic;
        classicOverlay.homeRowInfoOverlay = true;
        SettingsRowContext fullScreen = desktop;
        fullScreen.fullScreenRows = true;
        SettingsRowContext phoneFullScreen = phone;
        phoneFullScreen.fullScreenRows = true;
        SettingsRowContext seerr = desktop;
        seerr.seerrAvailable = true;
        SettingsRowContext seerrUser = seerr;
        seerrUser.seerrEnabled = true;
        SettingsRowContext noNative = desktop;
        noNative.nativeEmulator = false;
        SettingsRowContext withCores = desktop;
        withCores.coreBuildTarget = true;
        SettingsRowContext manual = desktop;
        manual.passthroughMode = pref::AudioPassthroughMode::manual;
        SettingsRowContext phoneManual = phone;
        phoneManual.passthroughMode = pref::AudioPassthroughMode::manual;
        // No segment type asks the user and next-up is off, so nothing is left on the page that
        // could count down.
        SettingsRowContext noPrompts = desktop;
        noPrompts.segmentActions = QStringLiteral("intro:skip,outro:doNothing");
        noPrompts.nextUp = pref::NextUpBehavior::disabled;
        // Takes over the disabled next-up and brings back a single prompt, so the effect of a
        // prompt can be seen alone.
        SettingsRowContext introPromptNoNextUp = noPrompts;
        introPromptNoNextUp.segmentActions = QStringLiteral("intro:askToSkip");
        SettingsRowContext trickplayOff = desktop;
        trickplayOff.trickplayMode = pref::TrickplayMode::disabled;
        SettingsRowContext classicDetail = desktop;
        classicDetail.detailStyle = pref::DetailScreenStyle::classic;
        // Radarr is known here, but the check of the download managers has not finished; the next
        // context adds just that.
        SettingsRowContext checkedRadarr = desktop;
        checkedRadarr.radarrKnown = true;
        SettingsRowContext loadedRadarr = checkedRadarr;
        loadedRadarr.downloadManagersChecked = true;
        SettingsRowContext oneCalendar = desktop;
        oneCalendar.radarrCalendar = true;
        SettingsRowContext bothCalendars = oneCalendar;
        bothCalendars.sonarrCalendar = true;
        SettingsRowContext glass = desktop;
        glass.glassTheme = true;

        const auto row = [](const char *name, const SettingsRowContext &c, R r, bool shown) {
            QTest::newRow(name) << c << r << shown;
        };
        // General style
        row("glass row on a glass theme", glass, R::GlassQuality, true);
        row("no glass row otherwise", desktop, R::GlassQuality, false);
        row("keyboard on TV", tv, R::KeyboardSection, true);
        row("no controller on TV", tv, R::ControllerSection, false);
        row("controller on desktop", desktop, R::ControllerSection, true);
        row("no keyboard on desktop", desktop, R::KeyboardSection, false);
        row("no scroll sensitivity on TV", tv, R::ScrollSensitivity, false);
        row("no animations on phone", phone, R::AnimationSection, false);
        row("card speeds on modern rows", desktop, R::ModernCardSpeeds, true);
        row("no card speeds on classic rows", classic, R::ModernCardSpeeds, false);
        // Navigation
        row("bar style with the bottom bar", phoneBottom, R::BottomNavbarStyle, true);
        row("no expand row with the bottom bar", phoneBottom, R::NavbarAlwaysExpanded, false);
        // A pinned tab is already in the bar, so its show switch goes. Favourites in the next row
        // is not pinned and keeps its switch, in spite of the same bar.
        row("pinned genres hides its switch", phoneBottom, R::GenresButton, false);
        row("unpinned favourites keep theirs", phoneBottom, R::FavoritesButton, true);
        row("bottom stored on desktop is not in use", desktopBottom, R::BottomNavbarTabs, false);
        // The genres pin is still stored, but without a bottom bar in use it must not hide the
        // switch.
        row("pins do not count off the bottom bar", desktopBottom, R::GenresButton, true);
        // Two conditions, tested one after the other: the service being available is not enough,
        // the user must have it enabled as well. The external home rows further down need the
        // first condition alone.
        row("request button needs the service", seerr, R::SeerrButton, false);
        row("request button with service and user", seerrUser, R::SeerrButton, true);
        row("no downloads button on TV", tv, R::DownloadsButton, false);
        row("friends need social", desktop, R::FriendsButton, false);
        // Home
        row("modern cards row on v2", desktop, R::ModernCardsOnMyMedia, true);
        row("image types on v1", classic, R::PerRowImageType, true);
        row("no overlay row on phone", phone, R::HomeRowInfoOverlay, false);
        row("no full-screen rows on phone", phone, R::FullScreenRows, false);
        row("spacing off with full-screen rows", fullScreen, R::HomeRowsPaddingEnabled, false);
        row("spacing off with the classic overlay", classicOverlay, R::HomeRowsPaddingEnabled, false);
        // The phone has the full-screen setting stored as well, but it does not offer that row, so
        // the stored value must not take the spacing away.
        row("spacing on for phone", phoneFullScreen, R::HomeRowsPaddingEnabled, true);
        row("external rows need the service", desktop, R::ExternalHomeRows, false);
        row("external rows with the service", seerr, R::ExternalHomeRows, true);
        // Playback
        row("no offline downloads on TV", tv, R::OfflineDownloads, false);
        row("downloaded games with the native core", desktop, R::DownloadedGames, true);
        row("no downloaded games without it", noNative, R::DownloadedGames, false);
        row("no core downloads without a target", desktop, R::EmulatorCores, false);
        row("core downloads with a target", withCores, R::EmulatorCores, true);
        row("scroll wheel on desktop", desktop, R::ScrollWheelAction, true);
        row("no scroll wheel on phone", phone, R::ScrollWheelAction, false);
        row("lock and swipe on phone", phone, R::OsdLockAndSwipe, true);
        row("no lock and swipe on TV", tv, R::OsdLockAndSwipe, false);
        row("no trickplay rows when off", trickplayOff, R::TrickplayDetails, false);
        // Automation
        row("countdown with the defaults", desktop, R::SegmentCountdown, true);
        row("replace outro with the defaults", desktop, R::ReplaceSkipOutro, true);
        // The countdown belongs to skip prompts and next-up alike. It goes when both are off, and
        // the next row shows that a prompt alone brings it back.
        row("no countdown without prompts or next-up", noPrompts, R::SegmentCountdown, false);
        row("countdown with a prompt only", introPromptNoNextUp, R::SegmentCountdown, true);
        row("auto-hide with a prompt only", introPromptNoNextUp, R::SegmentAutoHide, true);
        // The same context as the two rows above: the prompt keeps its own rows, but it does not
        // keep the time-out of next-up.
        row("no time-out without next-up", introPromptNoNextUp, R::NextUpTimeout, false);
        // Audio
        row("passthrough switches in manual", manual, R::PassthroughSection, true);
        row("none in auto", desktop, R::PassthroughSection, false);
        // Manual mode is stored here too, so it is the phone layout that hides the switches.
        row("none on phone", phoneManual, R::PassthroughSection, false);
        // Personalization, details, lists, calendars
        row("screensaver on TV", tv, R::Screensaver, true);
        row("no screensaver on desktop", desktop, R::Screensaver, false);
        row("expanded tabs on modern", desktop, R::DetailExpandedTabs, true);
        row("series thumbnails on classic", classicDetail, R::DetailSeriesThumbnails, true);
        // Known is not yet enough; the row waits until the check has finished, as the next case
        // shows.
        row("no calendars while checking", checkedRadarr, R::UpcomingCalendars, false);
        row("calendars once Radarr is known", loadedRadarr, R::UpcomingCalendars, true);
        // With one calendar there is nothing to merge, so the switch needs both.
        row("merge off with one calendar", oneCalendar, R::MergeCalendarsEnabled, false);
        row("merge with both calendars", bothCalendars, R::MergeCalendarsEnabled, true);
        row("Radarr rows with its calendar", oneCalendar, R::RadarrDetails, true);
        row("no Sonarr rows without it", oneCalendar, R::SonarrDetails, false);
    }
    void conditionalRows()
    {
        QFETCH(SettingsRowContext, context);
        QFETCH(SettingsRows::Row, row);
        QFETCH(bool, shown);
        QCOMPARE(isRowShown(row, context), shown);
    }
};

TARVO_TEST_GUILESS_MAIN(TestCategoryRules)
#include "test_category_rules.moc"
