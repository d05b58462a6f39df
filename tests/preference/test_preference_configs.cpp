/*
 * Pins how preference values are read from stored text, ordered, completed and written back. Text
 * goes through decoders for home sections, request rows, pinned tabs and recent channels, which
 * drop or replace what they cannot read; the tests then check the resulting lists and, in places,
 * the text written from them. Where a setting depends on the user, the profile or the form factor,
 * a store fixture supplies the values and the test changes that context between reads. Writes to
 * the store are waited for, so the read that follows sees them. The installed platform outlives a
 * single test, so it is reset after each one.
 */
#include "l10n/app_localizations.h"
#include "preference/bottom_nav_tabs.h"
#include "preference/button_layout.h"
#include "preference/home_section_config.h"
#include "preference/preference_enums.h"
#include "preference/recent_channels.h"
#include "preference/secret_store.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"

#include "preference_fixture.h"

#include <QJsonObject>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::pref;
using tarvo::test::StoreFixture;
using D = PreferenceDeclarations;

namespace {

// Reduces a list to its types, keeping order and duplicates, for cases where the enabled flags or
// order numbers may differ from the defaults.
QList<HomeSectionType> typesOf(const QList<HomeSectionConfig> &sections)
{
    QList<HomeSectionType> out;
    for (const auto &s : sections)
        out.append(s.type);
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, apart from cleanup and the _data slot that feeds
// lenientReading. The quoted ids and keys are what saved preferences contain, so changing an
// expected string here means that values already stored under the old one no longer read the same
// way.
class PreferenceConfigsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function, also when a failed check has left it early.
    // Without it the TV or phone platform installed by the button layout test would choose the
    // form factor for the tests that run later.
    void cleanup() { PreferencePlatform::install({}); }

    // ---- enums -------------------------------------------------------------

    void homeSectionIds()
    {
        // The count catches a type added or removed without a look at the ids and mappings below.
        QCOMPARE(enumCount<HomeSectionType>(), 68);
        QCOMPARE(serializedId(HomeSectionType::latestMedia), QStringLiteral("latestmedia"));
        QCOMPARE(serializedId(HomeSectionType::imdbTop250TvShows), QStringLiteral("imdb_top_250_tv_shows"));
        QCOMPARE(serializedId(HomeSectionType::sinceYouWatched3), QStringLiteral("sinceyouwatched3"));
        // Two stored ids lead to playlists, so an entry saved as "watchlist" still finds its row.
        // Reading goes by the serialized id and not by the enumerator's name: "smalllibrarytiles"
        // is known, while "librarytilessmall" gives none. Case counts too, as "Latestmedia" shows.
        QCOMPARE(homeSectionTypeFromSerialized(QStringLiteral("watchlist")), HomeSectionType::playlists);
        QCOMPARE(homeSectionTypeFromSerialized(QStringLiteral("playlists")), HomeSectionType::playlists);
        QCOMPARE(homeSectionTypeFromSerialized(QStringLiteral("smalllibrarytiles")), HomeSectionType::libraryTilesSmall);
        QCOMPARE(homeSectionTypeFromSerialized(QStringLiteral("librarytilessmall")), HomeSectionType::none);
        QCOMPARE(homeSectionTypeFromSerialized(QStringLiteral("Latestmedia")), HomeSectionType::none);
        QCOMPARE(sinceYouWatchedRow(HomeSectionType::sinceYouWatched5), 5);
        // Zero means that the type is not one of the numbered rows; sinceYouWatched5 gives 5.
        QCOMPARE(sinceYouWatchedRow(HomeSectionType::seasonal), 0);
        QCOMPARE(seerrRowType(HomeSectionType::seerrWatchlist), std::optional<SeerrRowType>(SeerrRowType::yourWatchlist));
        QCOMPARE(seerrRowType(HomeSectionType::latestMedia), std::nullopt);
        // Every request row must map to a home section that maps back to the same row. A new row
        // type without its counterpart fails here, even if nobody adds a check for it.
        for (SeerrRowType type : enumValues<SeerrRowType>())
            QCOMPARE(seerrRowType(homeSectionType(type)), std::optional<SeerrRowType>(type));
    }

    void enumNamesAndData()
    {
        // The trailing underscore stays in the name of short_ but not in that of auto_, so a name
        // cannot be derived from the enumerator by one rule. Lookup by name needs the exact
        // spelling, and "long" finds nothing.
        QCOMPARE(enumName(StillWatchingBehavior::short_), QStringLiteral("short_"));
        QCOMPARE(enumText(StillWatchingBehavior::short_), QStringLiteral("StillWatchingBehavior.short_"));
        QCOMPARE(enumName(AudioPassthroughMode::auto_), QStringLiteral("auto"));
        QCOMPARE(enumFromName<StillWatchingBehavior>(QStringLiteral("long")), std::nullopt);
        QCOMPARE(episodeCount(StillWatchingBehavior::veryLong), 8);
        QCOMPARE(color(AppTheme::velkoraCyan), 0xFF00A4DCu);
        QCOMPARE(enumIndex(AppTheme::brown), 8);
        QCOMPARE(durationMs(ModernCardTransitionSpeed::fast), 90);
        QCOMPARE(posterHeight(PosterSize::extraLarge), 210);
        // The width follows from the poster size at 16:9: 110 * 16 / 9 is about 195.6. The
        // floating-point literals matter, since integer division would give 195.
        QCOMPARE(landscapeWidth(PosterSize::medium), 110 * 16.0 / 9.0);
        QCOMPARE(displayName(SinceYouWatchedNumRows::three), QStringLiteral("3"));
        QCOMPARE(codecId(PassthroughCodec::dtsHd), QStringLiteral("dtshd"));
        QCOMPARE(itemTypes(GenresRowItemFilter::both), (QStringList{QStringLiteral("Movie"), QStringLiteral("Series")}));
        QCOMPARE(itemTypes(FavoriteTypeFilter::collection), std::optional<QStringList>(QStringList{QStringLiteral("BoxSet")}));
        // No value means no restriction by type, which callers must tell apart from a list of
        // types such as the one for collection.
        QCOMPARE(itemTypes(FavoriteTypeFilter::all), std::nullopt);
        QCOMPARE(favoriteTypeFilterFromRowId(QStringLiteral("favorites_songs")), FavoriteTypeFilter::audio);
        // A row id with an unknown ending falls back to all instead of failing.
        QCOMPARE(favoriteTypeFilterFromRowId(QStringLiteral("favorites_unknown")), FavoriteTypeFilter::all);
        QCOMPARE(serverSortKey(LibrarySortBy::albumArtist), QStringLiteral("AlbumArtist,Album,SortName"));
        QCOMPARE(label(LibrarySortBy::datePlayed), QStringLiteral("Last Played"));
        QCOMPARE(librarySortByItemsApiValues().size(), 17);
    }

    void librarySortOptions()
    {
        using S = LibrarySortBy;
        // Each context sets only the flags its case needs; the others keep their defaults.
        LibrarySortContext movies;
        movies.isMovieOrSeriesLibrary = true;
        const QList<S> plain{S::name, S::dateAdded, S::premiereDate, S::datePlayed, S::playCount,
                             S::criticRating, S::communityRating, S::runtime, S::random};
        QCOMPARE(librarySortByOptionsFor(movies), plain);
        movies.supportsRatingSort = true;
        // Support for ratings puts myRating in front of the otherwise unchanged list, so the first
        // option is no longer name.
        QCOMPARE(librarySortByOptionsFor(movies), QList<S>{S::myRating} + plain);

        LibrarySortContext music;
        music.isBrowsingMusic = true;
        QCOMPARE(librarySortByOptionsFor(music), (QList<S>{S::name, S::dateAdded, S::premiereDate, S::datePlayed,
                                                            S::albumArtist, S::album, S::genre, S::runtime, S::random}));
        LibrarySortContext books;
        books.isBookLibrary = true;
        QVERIFY(librarySortByOptionsFor(books).contains(S::trackNumber));
        QVERIFY(librarySortByOptionsFor(books).contains(S::rating));
        LibrarySortContext songs;
        songs.isBrowsingSongs = true;
        songs.supportsRatingSort = true;
        // The same flag does not move myRating to the front when songs are browsed: name stays
        // first there.
        QCOMPARE(librarySortByOptionsFor(songs).first(), S::name);
    }

    // ---- home sections -----------------------------------------------------

    void theDefaultSections()
    {
        // An empty stored value stands for "never configured" and gives the full default list.
        const auto defaults = HomeSectionConfig::fromJsonString(QString());
        QCOMPARE(defaults.size(), 44);
        QCOMPARE(defaults, HomeSectionConfig::defaults());
        QCOMPARE(defaults.at(0), HomeSectionConfig::builtin(HomeSectionType::libraryTilesSmall, true, 0));
        QCOMPARE(defaults.at(3), HomeSectionConfig::builtin(HomeSectionType::latestMedia, true, 3));
        QCOMPARE(defaults.at(4).enabled, false);
        // The order number is not the index: position 23 carries order 21 and position 43 carries
        // order 46. Code that looks a section up must not use one for the other.
        QCOMPARE(defaults.at(23), HomeSectionConfig::builtin(HomeSectionType::seerrRecentRequests, false, 21));
        QCOMPARE(defaults.at(43), HomeSectionConfig::builtin(HomeSectionType::seasonal, false, 46));

        // The written text is compact and has its keys in the order type, enabled, order. Reading
        // it again must give an equal list, or a save without changes would alter the
        // configuration.
        const QString text = HomeSectionConfig::toJsonString(defaults);
        QVERIFY(text.startsWith(QStringLiteral("[{\"type\":\"smalllibrarytiles\",\"enabled\":true,\"order\":0},")));
        QVERIFY(!text.contains(QLatin1Char(' ')));
        QCOMPARE(HomeSectionConfig::fromJsonString(text), defaults);
    }

    // The second column tells whether the result must equal the defaults in full or only in its
    // sequence of types.
    void lenientReading_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("defaults");
        QTest::newRow("empty object") << QStringLiteral("{}") << true;
        QTest::newRow("not json") << QStringLiteral("sections!") << true;
        // A known key with a value of the wrong kind discards the whole list, not just its entry:
        // "yes" is no boolean, and in the next row 1.5 is no integer order.
        QTest::newRow("wrong kind inside") << QStringLiteral("[{\"type\":\"resume\",\"enabled\":\"yes\"}]") << true;
        QTest::newRow("real order") << QStringLiteral("[{\"type\":\"resume\",\"order\":1.5}]") << true;
        // Here the list itself is readable and only its entries are unusable. They are skipped one
        // by one, and the built-in sections are then filled in.
        QTest::newRow("unknown entries skipped") << QStringLiteral("[1,\"x\",{\"type\":\"retired_row\"}]") << false;
    }

    void lenientReading()
    {
        QFETCH(QString, stored);
        QFETCH(bool, defaults);
        const auto sections = HomeSectionConfig::fromJsonString(stored);
        QCOMPARE(sections.size(), 44);
        // When entries were merely skipped, the sections come from the filling step, so only their
        // types are compared and their order numbers are left open.
        if (defaults)
            QCOMPARE(sections, HomeSectionConfig::defaults());
        else
            QCOMPARE(typesOf(sections), typesOf(HomeSectionConfig::defaults()));
    }

    // One stored section leaves 43 to add. They follow the highest stored order, 5, so they are
    // numbered 6 to 48, and nextUp is not added a second time. A stored entry without "enabled"
    // counts as enabled.
    void missingBuiltinsAreAppendedAfterTheStoredOnes()
    {
        const auto sections = HomeSectionConfig::fromJsonString(QStringLiteral("[{\"type\":\"nextup\",\"order\":5}]"));
        QCOMPARE(sections.size(), 44);
        QCOMPARE(sections.at(0), HomeSectionConfig::builtin(HomeSectionType::nextUp, true, 5));
        QCOMPARE(sections.at(1), HomeSectionConfig::builtin(HomeSectionType::libraryTilesSmall, true, 6));
        QCOMPARE(sections.at(2).type, HomeSectionType::resume);
        QCOMPARE(sections.at(3).type, HomeSectionType::latestMedia);
        QCOMPARE(sections.last().order, 48);
        QCOMPARE(sections.last().type, HomeSectionType::seasonal);
    }

    void pluginSections()
    {
        // Four entries are stored and three survive. The "rss" entry names no section and is
        // dropped, which moves the custom one up to index 1. The result keeps the stored sequence
        // and is not sorted by number: order 100 stands before order 2.
        const QString text = QStringLiteral(
            "[{\"type\":\"watchlist\",\"order\":0},"
            "{\"kind\":\"pluginDynamic\",\"pluginSource\":\"rss\",\"order\":1},"
            "{\"kind\":\"pluginDynamic\",\"pluginSource\":\"custom\",\"pluginSection\":\"sec\","
            "\"pluginAdditionalData\":\"{\\\"list\\\":1}\",\"order\":100,\"pluginDisplayText\":\"Mine\"},"
            "{\"kind\":\"weird\",\"type\":\"genres\",\"order\":2}]");
        const auto sections = HomeSectionConfig::fromJsonString(text);
        QCOMPARE(sections.at(0).type, HomeSectionType::playlists);
        const HomeSectionConfig &custom = sections.at(1);
        QCOMPARE(custom.kind, HomeSectionKind::pluginDynamic);
        // The stored entry has no server id, yet one is filled in, and it becomes part of the
        // stable id checked next. Changing this fallback would change the identity of sections
        // already saved.
        QCOMPARE(custom.serverId, std::optional<QString>(QStringLiteral("custom")));
        QCOMPARE(custom.stableId(), QStringLiteral("pluginDynamic:custom:custom:sec:{\"list\":1}"));
        QCOMPARE(sections.at(2).kind, HomeSectionKind::builtin); // unknown kinds read as built-in
        QCOMPARE(sections.at(2).type, HomeSectionType::genres);
        QCOMPARE(sections.at(3).order, 101); // appended after the highest order
        // Three stored entries are kept. Two of them, playlists and genres, are built-ins, so 44 -
        // 2 = 42 are appended; the plugin section replaces none.
        QCOMPARE(sections.size(), 3 + 42);

        QCOMPARE(HomeSectionConfig::builtin(HomeSectionType::nextUp, true, 0).stableId(), QStringLiteral("builtin:nextup"));
        const QJsonObject json = custom.toJson();
        // A plugin section still writes a type, namely "none"; what identifies it is in the plugin
        // fields.
        QCOMPARE(json.value(QStringLiteral("type")).toString(), QStringLiteral("none"));
        QCOMPARE(json.value(QStringLiteral("pluginSource")).toString(), QStringLiteral("custom"));
        QCOMPARE(HomeSectionConfig::fromJson(json), custom);
        // A plugin entry without its source and section is refused, while a built-in entry passes
        // with just a type, whatever that says.
        QVERIFY(!HomeSectionConfig::isSupportedJson(
            QJsonObject{{QStringLiteral("kind"), QStringLiteral("pluginDynamic")}}));
        QVERIFY(HomeSectionConfig::isSupportedJson(QJsonObject{{QStringLiteral("type"), QStringLiteral("x")}}));
        // Passing an empty optional clears the text "Mine"; it does not mean "leave unchanged".
        QCOMPARE(custom.copyWith(false, 7, std::optional<QString>()).pluginDisplayText, std::nullopt);
    }

    // ---- request service ------------------------------------------------

    void seerrSettingsFollowTheUser()
    {
        StoreFixture f;
        QString user;
        // The user is asked for through a callback that captures the variable by reference, so
        // assigning to it later switches the same object to another user's keys. The variable has
        // to outlive the object.
        SeerrPreferences seerr(f.store(), [&user] { return user; });
        // With no user the key simply ends after the underscore. What is stored there does not
        // carry over to u1, for whom the setting is still off a few lines below.
        QCOMPARE(seerr.keyFor(QStringLiteral("enabled")), QStringLiteral("seerr_enabled_"));
        QCoro::waitFor(seerr.setEnabled(true));
        QCOMPARE(f.store().getBool(QStringLiteral("seerr_enabled_")), std::optional<bool>(true));
        user = QStringLiteral("u1");
        QVERIFY(!seerr.enabled());
        QVERIFY(seerr.blockNsfw());
        QCOMPARE(seerr.fetchLimit(), SeerrFetchLimit::medium);
        QCoro::waitFor(f.store().setString(QStringLiteral("seerr_fetch_limit_u1"), QStringLiteral("large")));
        QCOMPARE(seerr.fetchLimit(), SeerrFetchLimit::large);
        // Names are matched with their case, so "LARGE" is unknown and reads as the default,
        // medium.
        QCoro::waitFor(f.store().setString(QStringLiteral("seerr_fetch_limit_u1"), QStringLiteral("LARGE")));
        QCOMPARE(seerr.fetchLimit(), SeerrFetchLimit::medium);
        // The variant is normalised on both sides: the setter stores "seerr" for an unknown word,
        // and the getter returns it for an unknown word already in the store.
        QCoro::waitFor(seerr.setVelkoraVariant(QStringLiteral("jelly")));
        QCOMPARE(f.store().getString(QStringLiteral("seerr_velkora_variant_u1")),
                 std::optional<QString>(QStringLiteral("seerr")));
        QCoro::waitFor(f.store().setString(QStringLiteral("seerr_velkora_variant_u1"), QStringLiteral("other")));
        QCOMPARE(seerr.velkoraVariant(), QStringLiteral("seerr"));
        // A name made only of spaces counts as no name, so the default label is shown.
        QCoro::waitFor(seerr.setVelkoraDisplayName(QStringLiteral("   ")));
        QCOMPARE(seerr.labelOrDefault(), QStringLiteral("Seerr"));
    }

    void rowLists()
    {
        // The one stored row keeps its order 7, and the 12 missing ones are numbered from 8, so
        // the last gets 7 + 12 = 19.
        const auto rows = SeerrRowConfig::fromJsonString(QStringLiteral("[{\"type\":\"watchlist\",\"order\":7}]"));
        QCOMPARE(rows.size(), 13);
        QCOMPARE(rows.at(0), (SeerrRowConfig{SeerrRowType::yourWatchlist, true, 7}));
        QCOMPARE(rows.at(1), (SeerrRowConfig{SeerrRowType::shortcuts, true, 8}));
        QCOMPARE(rows.last().order, 19);

        // An unknown row type is not skipped as it is for home sections but reads as trending.
        // Duplicates are kept, so there are two trending rows plus the 12 other types, 14 in all.
        const auto twice = SeerrRowConfig::fromJsonString(
            QStringLiteral("[{\"type\":\"mystery\"},{\"type\":\"trending\",\"enabled\":false}]"));
        QCOMPARE(twice.at(0).type, SeerrRowType::trending);
        QCOMPARE(twice.at(1).type, SeerrRowType::trending);
        QCOMPARE(twice.size(), 14);
        // A list without a single usable object gives the plain defaults, just like text that is
        // no list.
        QCOMPARE(SeerrRowConfig::fromJsonString(QStringLiteral("[1]")), SeerrRowConfig::defaults());
        QCOMPARE(SeerrRowConfig::fromJsonString(QStringLiteral("{}")), SeerrRowConfig::defaults());
        QCOMPARE(SeerrRowConfig::toJsonString({SeerrRowConfig{SeerrRowType::recentRequests, false, 2}}),
                 QStringLiteral("[{\"type\":\"recent_requests\",\"enabled\":false,\"order\":2}]"));

        StoreFixture f;
        SeerrPreferences seerr(f.store(), [] { return QStringLiteral("u1"); });
        QCoro::waitFor(seerr.setRowsConfig(rows));
        // The active rows follow the configured sequence, so the stored watchlist row leads.
        QCOMPARE(seerr.activeRows().first(), SeerrRowType::yourWatchlist);
    }

    void homeRowsFollowTheProfilesHomeSections()
    {
        StoreFixture f("{\"home_sections_config\":" + QByteArray("\"\"") + "}");
        SeerrPreferences seerr(f.store(), [] { return QStringLiteral("u1"); });
        for (const auto &row : seerr.homeRowsConfig())
            QVERIFY(row.enabled); // no sections stored: all rows on

        const QString defaults = HomeSectionConfig::toJsonString(HomeSectionConfig::defaults());
        QCoro::waitFor(f.store().setString(QStringLiteral("home_sections_config"), defaults));
        for (const auto &row : seerr.homeRowsConfig())
            QVERIFY(!row.enabled); // every request-service default section is off

        // The signed-in profile's own sections count, not the bare value.
        QList<HomeSectionConfig> mine = HomeSectionConfig::defaults();
        // The loop variable must be a reference; a copy would leave the section in the list
        // switched off.
        for (auto &s : mine) {
            if (s.type == HomeSectionType::seerrTrending)
                s.enabled = true;
        }
        // The profile's key is built from these two ids: s1 and u1 give
        // home_sections_config_s1_u1. The bare value written earlier stays in place, with trending
        // off, so the checks below can tell which of the two was read.
        QCoro::waitFor(f.store().setString(QStringLiteral("pref_last_server_id"), QStringLiteral("s1")));
        QCoro::waitFor(f.store().setString(QStringLiteral("pref_last_user_id"), QStringLiteral("u1")));
        QCoro::waitFor(f.store().setString(QStringLiteral("home_sections_config_s1_u1"),
                                           HomeSectionConfig::toJsonString(mine)));
        // A home row shows only if the service is on and its own section is enabled. Trending
        // meets both, networks has its section off, and latestMedia is no request row at all.
        // Switching the service off hides trending although its section stays enabled.
        QCoro::waitFor(seerr.setEnabled(true));
        QVERIFY(seerr.isSeerrHomeRowEnabled(HomeSectionType::seerrTrending));
        QVERIFY(!seerr.isSeerrHomeRowEnabled(HomeSectionType::seerrNetworks));
        QVERIFY(!seerr.isSeerrHomeRowEnabled(HomeSectionType::latestMedia));
        QCoro::waitFor(seerr.setEnabled(false));
        QVERIFY(!seerr.isSeerrHomeRowEnabled(HomeSectionType::seerrTrending));

        // Writing a single row does not shorten the list: reading still gives all 13.
        QCoro::waitFor(seerr.setHomeRowsConfig({SeerrRowConfig{SeerrRowType::networks, true, 0}}));
        QCOMPARE(seerr.homeRowsConfig().size(), 13);
    }

    // ---- layouts, tabs and channels -----------------------------------------

    void buttonLayoutOrdering()
    {
        const QStringList items{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("b")};
        // Turns the returned indices back into ids, so that the expectations can be read as lists.
        auto order = [&items](const QStringList &stored) {
            QStringList out;
            for (int i : ButtonLayout::orderIndices(stored, items))
                out.append(items.at(i));
            return out;
        };
        // Listed items come first in their stored sequence, and x, which is not listed, follows
        // them.
        QCOMPARE(order({QStringLiteral("b"), QStringLiteral("a")}),
                 (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("x")}));
        QCOMPARE(order({QStringLiteral("zzz")}), items);
        QCOMPARE(order({}), items);
        // For an id stored twice the last place counts: b moves from 0 to 2 and so falls behind a
        // at 1. Here x comes ahead of b, so an unlisted item does not always end up last.
        QCOMPARE(order({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}),
                 (QStringList{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("b")}));
        // Empty parts are dropped, but blanks are not trimmed: " b" keeps its space and would not
        // match the id "b".
        QCOMPARE(ButtonLayout::splitIds(QStringLiteral("a, b,,c")),
                 (QStringList{QStringLiteral("a"), QStringLiteral(" b"), QStringLiteral("c")}));
    }

    void buttonLayoutPicksTheFormFactorsLists()
    {
        StoreFixture f("{\"hiddenDetailMetadataDesktop\":\"year,genres\",\"detailMetadataOrderTv\":\"genres,year\"}");
        UserPreferences prefs(f.store(), std::make_shared<MemorySecretStore>());
        // The reference is taken once and used under three platforms. The layout asks for the form
        // factor at each call, so the keys change from Desktop to Tv to Mobile without a new
        // object.
        const ButtonLayout &metadata = detailMetadataLayout();
        QCOMPARE(metadata.hiddenPreference().key(), QStringLiteral("hiddenDetailMetadataDesktop"));
        QCOMPARE(metadata.hidden(prefs), (QSet<QString>{QStringLiteral("year"), QStringLiteral("genres")}));
        QVERIFY(!detailSectionLayout().isReorderable());
        // A layout that cannot be reordered has no order preference and throws when asked for one,
        // so callers check isReorderable first.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, detailSectionLayout().orderPreference());

        PreferencePlatform tv;
        tv.isTvLayout = [] { return true; };
        PreferencePlatform::install(tv);
        QCOMPARE(metadata.hiddenPreference().key(), QStringLiteral("hiddenDetailMetadataTv"));
        const QList<DetailMetadataItem> items = enumValues<DetailMetadataItem>();
        // Items are matched to stored ids through the given function. The fixture's TV list is
        // "genres,year", which puts genres first; the order stored for another form factor would
        // not be used.
        const auto ordered = metadata.ordered(prefs, items, [](DetailMetadataItem i) { return layoutId(i); });
        QCOMPARE(ordered.first(), DetailMetadataItem::genres);

        PreferencePlatform phone;
        phone.isPhoneFormFactor = [] { return true; };
        PreferencePlatform::install(phone);
        QCOMPARE(metadata.orderPreference().key(), QStringLiteral("detailMetadataOrderMobile"));
    }

    void detailSections()
    {
        QCOMPARE(enumCount<DetailSection>(), 29);
        QVERIFY(isAvailableIn(DetailSection::tagline, DetailScreenStyle::minimalist));
        QVERIFY(!isAvailableIn(DetailSection::upNext, DetailScreenStyle::minimalist));
        QVERIFY(isAvailableIn(DetailSection::mediaInfo, DetailScreenStyle::nouveau));
        QVERIFY(isAvailableIn(DetailSection::logo, DetailScreenStyle::minimalist));
        // With false as the second argument the request-service entries are withheld, while cast
        // does not depend on it.
        QVERIFY(!isOffered(DetailSection::seerrStats, false));
        QVERIFY(isOffered(DetailSection::cast, false));
        QVERIFY(!isOffered(DetailMetadataItem::seerrAvailability, false));
        QCOMPARE(group(DetailSection::playlistOrder), DetailSectionGroup::collection);
        QCOMPARE(subtitleMessage(DetailSection::seerrPersonCrew),
                 std::optional<QString>(QStringLiteral("detailSectionPersonPagesSubtitle")));
        QCOMPARE(subtitleMessage(DetailSection::crew), std::nullopt);
        // Every label and explanation is a message of the catalogue.
        for (DetailSection section : enumValues<DetailSection>()) {
            // The functions return message names, not text, so a misspelt name would still
            // compile. The loops cover every enumerator, and a negative id means the catalogue
            // lacks the message.
            QVERIFY2(AppLocalizations::messageId(labelMessage(section)) >= 0, qPrintable(labelMessage(section)));
            if (const auto subtitle = subtitleMessage(section))
                QVERIFY2(AppLocalizations::messageId(*subtitle) >= 0, qPrintable(*subtitle));
        }
        for (DetailMetadataItem item : enumValues<DetailMetadataItem>())
            QVERIFY2(AppLocalizations::messageId(labelMessage(item)) >= 0, qPrintable(labelMessage(item)));
    }

    void bottomNavigationTabs()
    {
        using T = BottomNavTab;
        // Ids are trimmed and matched without regard to case, and unknown or repeated ones are
        // dropped. That leaves liveTv, search, folders and genres, of which the first three are
        // kept.
        QCOMPARE(parsePinnedBottomNavTabs(QStringLiteral(" LiveTV ,search,unknown,search,folders,genres")),
                 (QList<T>{T::liveTv, T::search, T::folders}));
        // Text that holds separators but no id counts as no choice, so the tabs are picked
        // automatically.
        QVERIFY(isAutomaticBottomNavTabs(QStringLiteral(",,")));
        QCOMPARE(serializePinnedBottomNavTabs({T::search, T::liveTv, T::folders}), QStringLiteral("search,liveTv,folders"));

        // The gates are filled by position, so a member added or moved in the struct silently
        // changes the meaning of these lists.
        BottomNavTabGates all{false, true, true, true, true, true, true, true};
        QCOMPARE(all.resolvePins(QString()), (QList<T>{T::search, T::libraries, T::favorites}));
        BottomNavTabGates kids{true, true, false, true, true, true, true, true};
        // The automatic choice skips tabs the gates close and moves on to others: genres and
        // folders take the places of libraries and favorites.
        QCOMPARE(kids.resolvePins(QString()), (QList<T>{T::search, T::genres, T::folders}));
        // Pins the user chose are only filtered. When none of them is offered the result is empty,
        // and the automatic tabs do not step in.
        QCOMPARE(kids.resolvePins(QStringLiteral("liveTv,discover,favorites")), QList<T>{});

        StoreFixture f("{\"pref_show_live_tv_button\":true}");
        UserPreferences prefs(f.store(), std::make_shared<MemorySecretStore>());
        const auto gates = BottomNavTabGates::fromPreferences(prefs, false);
        QVERIFY(gates.offers(T::liveTv));
        QVERIFY(!gates.offers(T::discover));
        QVERIFY(!gates.offers(T::folders));
    }

    void recentChannels()
    {
        // The scope ends in a compact JSON array, whose quoting keeps server and user apart even
        // if one of them contains a comma or a colon.
        QCOMPARE(tarvoViewScope(QStringLiteral("http://tv.local:8096"), QStringLiteral("u1")),
                 QStringLiteral("tarvo_view_v1_[\"http://tv.local:8096\",\"u1\",\"recent-channels\"]"));
        QCOMPARE(tarvoRecentChannelsPreference(QStringLiteral("a"), QStringLiteral("b")).defaultValue(), QString());
        // Decoding drops the number, the empty string and the second "c1", so callers get unique,
        // non-empty ids.
        QCOMPARE(decodeRecentChannels(QStringLiteral("[3,\"\",\"c1\",\"c1\"]")), QStringList{QStringLiteral("c1")});
        QCOMPARE(decodeRecentChannels(QStringLiteral("nope")), QStringList());

        QStringList twenty;
        for (int i = 0; i < 20; ++i)
            twenty.append(QStringLiteral("c%1").arg(i));
        // Each remembered channel goes to the front, so the loop runs from c18 down to c0 to end
        // with c0 to c19 in ascending order.
        QString stored = rememberRecentChannel(QStringLiteral("[]"), QStringLiteral("c19"));
        for (int i = 18; i >= 0; --i)
            stored = rememberRecentChannel(stored, QStringLiteral("c%1").arg(i));
        QCOMPARE(decodeRecentChannels(stored), twenty);
        // The list holds at most 20 channels: "new" enters at the front and the oldest, c19, falls
        // off the end.
        const QStringList withNew = decodeRecentChannels(rememberRecentChannel(stored, QStringLiteral("new")));
        QCOMPARE(withNew.size(), 20);
        QCOMPARE(withNew.first(), QStringLiteral("new"));
        QVERIFY(!withNew.contains(QStringLiteral("c19")));
        // A channel already in the list moves to the front instead of being added again, so
        // nothing is pushed out.
        const QStringList moved = decodeRecentChannels(rememberRecentChannel(stored, QStringLiteral("c5")));
        QCOMPARE(moved.first(), QStringLiteral("c5"));
        QCOMPARE(moved.size(), 20);

        // The order of recent use decides, not that of the candidates: c3 is given first, but c2
        // was watched later. The current channel never counts, so with c0 as the only candidate
        // there is no result.
        QCOMPARE(previousRecentChannel(twenty, QStringLiteral("c0"), {QStringLiteral("c3"), QStringLiteral("c2")}),
                 std::optional<QString>(QStringLiteral("c2")));
        QCOMPARE(previousRecentChannel(twenty, QStringLiteral("c0"), {QStringLiteral("c0")}), std::nullopt);
    }
};

TARVO_TEST_GUILESS_MAIN(PreferenceConfigsTest)
#include "test_preference_configs.moc"
