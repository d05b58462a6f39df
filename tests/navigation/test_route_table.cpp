/*
 * Turns location strings into the screen, arguments, key and error that the standard route table
 * builds for them, and compares these with fixed expectations. Most checks go through one helper,
 * which matches the location, makes one input from the match and builds each matched level in
 * order. The values compared are therefore those of the innermost level, while the chain of
 * patterns shows the levels above it. Session and platform state comes in through an environment,
 * left at its default where a case does not depend on it. No router takes part, so redirects and
 * page stacks play no role here.
 */
#include "ui/navigation/navigation_environment.h"
#include "ui/navigation/route_table.h"

#include <QRegularExpression>
#include "test_registry.h"

using namespace tarvo;

namespace {

// Plain values copied out of a match. When matched is false the other fields keep their defaults;
// otherwise they describe the last level, except chain, which lists the pattern of each level,
// outermost first.
struct Built {
    bool matched = false;
    QString pattern;
    QString screen;
    QVariantMap args;
    QString key;
    QString error;
    QStringList chain;
};

Built build(const QString &location, const QVariant &extra = {}, const NavigationEnvironment &env = {})
{
    Built out;
    const auto match = RouteTable::standard().match(location);
    if (!match)
        return out;
    out.matched = true;
    // One input serves all levels, so a child route can read a parameter from its parent's part of
    // the path, as the genres page does with libraryId. The extra travels beside the location and
    // never shows in it.
    const RouteInput input = match->input(extra);
    // Each pass overwrites the single values and appends to chain. For /library/L1/genres the
    // first pass stores the library page and the second replaces it with the genres page.
    for (const auto &level : match->levels) {
        out.chain << level.route->pattern;
        const ScreenBuild b = level.route->build(input, env);
        out.pattern = level.route->pattern;
        out.screen = b.screen;
        out.args = b.args;
        out.key = b.key;
        out.error = b.error;
    }
    return out;
}

} // namespace

class TestRouteTable : public QObject {
    Q_OBJECT

private slots:
    void tableShape()
    {
        const auto &routes = RouteTable::standard().routes();
        QCOMPARE(routes.size(), size_t(42)); // with the debug gallery "/_widgets"
        int shells = 0;
        int parents = 0;
        for (const auto &r : routes) {
            if (r.isShell) {
                ++shells;
                // The shell's children are counted here and kept out of parents, so the 3 below
                // counts ordinary routes with nested pages.
                QCOMPARE(r.children.size(), size_t(31));
            } else if (!r.children.empty()) {
                ++parents;
            }
        }
        QCOMPARE(shells, 1);
        QCOMPARE(parents, 3);
    }

    // Every pattern, with its parameters filled in, opens its own route.
    void everyPatternResolves()
    {
        const QStringList patterns = RouteTable::standard().patterns();
        // The 42 top-level entries less the shell, which adds no pattern of its own, then the
        // shell's 31 children and the 10 children of the three other parents: 82. A new route
        // changes one of these terms.
        QCOMPARE(patterns.size(), 41 + 31 + 10);
        static const QRegularExpression param(QStringLiteral(":([A-Za-z]+)"));
        for (const QString &pattern : patterns) {
            QString location = pattern;
            // Turns /library/:libraryId/genres into /library/v-libraryId/genres. The v- prefix
            // keeps a filled-in value from equalling a literal segment such as add, which would
            // open a different route.
            location.replace(param, QStringLiteral("v-\\1"));
            // This route matches without a genreId but then reports an error, which the check for
            // an empty error below would catch.
            if (pattern == QLatin1String("/genre/:genreName"))
                location += QStringLiteral("?genreId=g");
            const Built b = build(location);
            QVERIFY2(b.matched, qPrintable(location));
            // A match alone would not be enough: if a parameter route took /admin/users/add from
            // the literal one, the location would still match, but with the wrong pattern.
            QCOMPARE(b.pattern, pattern);
            QVERIFY2(b.error.isEmpty(), qPrintable(location));
            QVERIFY(!b.screen.isEmpty());
        }
    }

    void unknownLocations_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("nothing") << "/nowhere";
        QTest::newRow("below a leaf") << "/home/extra";
        QTest::newRow("unknown child") << "/library/L1/unknown";
        QTest::newRow("missing segment") << "/game/L1";
        QTest::newRow("case differs") << "/Home";
        // A parameter needs at least one character, so the doubled slash makes the location
        // unknown instead of opening a page with an empty id.
        QTest::newRow("empty parameter") << "/item//list";
    }

    void unknownLocations()
    {
        QFETCH(QString, location);
        QVERIFY(!build(location).matched);
    }

    void nestedAndShell()
    {
        Built b = build("/library/L1/genres?serverId=s");
        QCOMPARE(b.chain, QStringList({"/library/:libraryId", "/library/:libraryId/genres"}));
        QCOMPARE(b.args.value("libraryId").toString(), QStringLiteral("L1"));

        b = build("/live-tv/guide");
        QCOMPARE(b.chain, QStringList({"/live-tv", "/live-tv/guide"}));

        const auto match = RouteTable::standard().match("/admin/users/add");
        QVERIFY(match);
        // The shell is not a level: the match holds just the page, whose route names the shell it
        // belongs to. Code that walks the levels will not meet the shell there.
        QCOMPARE(match->levels.size(), size_t(1));
        QCOMPARE(match->levels.front().route->shell, QStringLiteral("admin"));
        QCOMPARE(build("/admin/users/add").screen, QStringLiteral("AdminUserAddScreen"));
        // The literal add above must win over the userId parameter, which takes other values such
        // as 42.
        b = build("/admin/users/42");
        QCOMPARE(b.screen, QStringLiteral("AdminUserEditScreen"));
        QCOMPARE(b.args.value("userId").toString(), QStringLiteral("42"));
        QCOMPARE(build("/admin/libraries/add").screen, QStringLiteral("AdminLibraryAddScreen"));
        QVERIFY(RouteTable::standard().find("/home")->shell.isEmpty());
        // A trailing slash is ignored, although an empty segment in the middle of a path is
        // refused.
        QCOMPARE(build("/home/").pattern, QStringLiteral("/home"));
    }

    void parameters()
    {
        Built b = build("/login?serverId=s1&hasPassword=FALSE");
        QCOMPARE(b.screen, QStringLiteral("LoginScreen"));
        QCOMPARE(b.args.value("serverId").toString(), QStringLiteral("s1"));
        QCOMPARE(b.args.value("hasPassword").toBool(), false);
        QVERIFY(b.args.value("username").isNull());
        b = build("/login");
        // Missing values differ by argument: serverId becomes an empty string that is not null,
        // username stays null, and hasPassword defaults to true.
        QCOMPARE(b.args.value("serverId").toString(), QString());
        QVERIFY(!b.args.value("serverId").isNull());
        QCOMPARE(b.args.value("hasPassword").toBool(), true);

        b = build("/library/L1?types=Movie,Series&favorites=1");
        QCOMPARE(b.args.value("itemTypes").toStringList(), QStringList({"Movie", "Series"}));
        QCOMPARE(b.args.value("favoritesOnly").toBool(), true);
        b = build("/library/L1?types=Movie,Music%20Video&favorites=true");
        QCOMPARE(b.args.value("itemTypes").toStringList(), QStringList({"Movie", "Music Video"}));
        // The flags do not share one spelling: favorites is on for 1 but off for true, whereas
        // autoPlay further down is on for true.
        QCOMPARE(b.args.value("favoritesOnly").toBool(), false);
        b = build("/library/L1");
        QVERIFY(b.args.value("itemTypes").isNull());

        // A bare number is completed from mediaType, with movie as the default: 603 becomes
        // tmdb:tv:603 or tmdb:movie:603. An id that already names its type ignores mediaType, and
        // the two-part tmdb:77 is read as a person.
        QCOMPARE(build("/seerr/media/603?mediaType=tv").args.value("itemId").toString(), QStringLiteral("tmdb:tv:603"));
        QCOMPARE(build("/seerr/media/603").args.value("itemId").toString(), QStringLiteral("tmdb:movie:603"));
        QCOMPARE(build("/seerr/media/tmdb:movie:603?mediaType=tv").args.value("itemId").toString(),
                 QStringLiteral("tmdb:movie:603"));
        QCOMPARE(build("/seerr/media/tmdb:77").args.value("itemId").toString(), QStringLiteral("tmdb:person:77"));

        b = build("/game-player/L/G");
        QCOMPARE(b.screen, QStringLiteral("GameEmulatorScreen"));
        QCOMPARE(b.args.value("core").toString(), QStringLiteral("nes"));
        NavigationEnvironment native;
        // The environment decides per core, so the same route builds a different screen for snes
        // here than for the default nes above.
        native.usesNativeGameBackendFor = [](const QString &core) { return core == QLatin1String("snes"); };
        b = build("/game-player/L/G?core=snes&hw=0", {}, native);
        QCOMPARE(b.screen, QStringLiteral("NativeGamePlayerScreen"));
        QCOMPARE(b.args.value("hardwareRendering").toBool(), false);
        // The backend named in the location overrules the environment's answer for the same core.
        b = build("/game-player/L/G?core=snes&hw=1&backend=emulatorjs", {}, native);
        QCOMPARE(b.screen, QStringLiteral("GameEmulatorScreen"));
        // An unrecognised value leaves hardware rendering on; 0 turned it off above.
        b = build("/game-player/L/G?core=snes&hw=yes", {}, native);
        QCOMPARE(b.args.value("hardwareRendering").toBool(), true);

        QCOMPARE(build("/seerr/requests?tab=issues").args.value("initialTab").toInt(), 1);
        QCOMPARE(build("/seerr/requests").args.value("initialTab").toInt(), 0);

        b = build("/studio/A%26B%20Films");
        QCOMPARE(b.args.value("studioName").toString(), QStringLiteral("A&B Films"));
        b = build("/item/X?seasonContext=Season+1&autoPlay=true");
        QCOMPARE(b.args.value("seasonContext").toString(), QStringLiteral("Season 1"));
        QCOMPARE(b.args.value("autoPlay").toBool(), true);
        // Path segments are decoded exactly once.
        QCOMPARE(build("/item/a%252F").args.value("itemId").toString(), QStringLiteral("a%2F"));
    }

    void genreNeedsItsId()
    {
        QVERIFY(!build("/genre/Drama").error.isEmpty());
        const Built b = build("/genre/Drama?genreId=g1&includeType=Movie");
        QCOMPARE(b.args.value("genreName").toString(), QStringLiteral("Drama"));
        QCOMPARE(b.args.value("itemTypes").toStringList(), QStringList({"Movie"}));
        QCOMPARE(b.args.value("libraryId").toString(), QString());
    }

    void keys()
    {
        // The router cases rely on this difference: going to another season context must open a
        // new page instead of updating the current one.
        QVERIFY(build("/item/X?seasonContext=S1").key != build("/item/X").key);
        QCOMPARE(build("/games/L/system/S").key, QStringLiteral("game-system-L-S"));
        QCOMPARE(build("/games/L").key, QStringLiteral("game-lib-L"));
        // The library id L is not part of this key, unlike the keys of the two library pages
        // above.
        QCOMPARE(build("/game/L/G").key, QStringLiteral("game-G"));
        NavigationEnvironment env;
        env.currentUserId = [] { return std::optional<QString>(QStringLiteral("u1")); };
        QCOMPARE(build("/home", {}, env).key, QStringLiteral("u1"));
    }

    void extras()
    {
        Built b = build("/player/trailer?videoId=v", QVariant(true));
        QCOMPARE(b.args.value("closeOnFailure").toBool(), true);
        // The extra has to hold a real bool. QVariant would convert the string "true" to true, so
        // the route must look at the stored type and not just call toBool.
        b = build("/player/trailer?videoId=v", QVariant(QStringLiteral("true")));
        QCOMPARE(b.args.value("closeOnFailure").toBool(), false);

        b = build("/player/photo/P?serverId=S");
        QCOMPARE(b.args.value("itemId").toString(), QStringLiteral("P"));
        QCOMPARE(b.args.value("serverId").toString(), QStringLiteral("S"));
        QVERIFY(build("/player/photo/P").args.value("serverId").isNull());

        b = build("/player/book/B", QVariantMap{{"initialPosition", 12}, {"initialMode", "scroll"}});
        QCOMPARE(b.args.value("initialPosition").toLongLong(), 12);
        QCOMPARE(b.args.value("initialMode").toString(), QStringLiteral("scroll"));
        b = build("/player/book/B", QVariant(QStringLiteral("junk")));
        QVERIFY(b.args.value("initialPosition").isNull());
        // A fractional position counts as absent and is not rounded. Like the junk string above, a
        // malformed extra leaves the argument null.
        b = build("/player/book/B", QVariantMap{{"initialPosition", 1.5}});
        QVERIFY(b.args.value("initialPosition").isNull());

        b = build("/live-tv/player?channelId=c1");
        QCOMPARE(b.screen, QStringLiteral("LiveTvChannelPlayerLoader"));
        QCOMPARE(b.args.value("channelId").toString(), QStringLiteral("c1"));
        // With a channel list in the extra the player opens directly; with just a channelId, as
        // above, a loader screen comes first.
        b = build("/live-tv/player", QVariantMap{{"channels", QVariantList{1, 2}}, {"startIndex", 1}, {"startInGuide", true}});
        QCOMPARE(b.screen, QStringLiteral("LiveTvPlayerScreen"));
        QCOMPARE(b.args.value("startIndex").toInt(), 1);
        QCOMPARE(b.args.value("startInGuide").toBool(), true);

        NavigationEnvironment classic;
        classic.detailStyleIsClassic = [] { return true; };
        QCOMPARE(build("/seerr/person/9", {}, classic).screen, QStringLiteral("SeerrPersonScreen"));
        // Without the hook the style does not count as classic, so the person opens in the general
        // detail screen under the id tmdb:9.
        b = build("/seerr/person/9");
        QCOMPARE(b.screen, QStringLiteral("ItemDetailScreen"));
        QCOMPARE(b.args.value("itemId").toString(), QStringLiteral("tmdb:9"));
    }
};

TARVO_TEST_GUILESS_MAIN(TestRouteTable)
#include "test_route_table.moc"
