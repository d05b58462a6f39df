/*
 * Checks two lists that are built from rules: the keyboard shortcut reference and the context menu
 * of a media item. Shortcut sections depend on the context, the platform and a table of key
 * bindings, and are searched by their English description. Menu rows come from
 * contextActionsFor(), which takes an item, the user's rights and a flag for a collection view;
 * the tests compare labels in order, so a moved row fails as well as a missing one.
 * ItemContextMenuModel wraps the same rows for a view, and further tests cover the targets and
 * error texts that go with the actions.
 */
#include "ui/components/focus/item_context_actions.h"
#include "ui/components/keyboard_shortcuts/keyboard_shortcuts.h"
#include "data/models/aggregated_item.h"
#include "l10n/app_localizations.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using C = KeyboardShortcutContext;

namespace {

// Keeps the order of the sections, so a comparison with an expected list also checks the order in
// which they are shown.
QStringList titles(const QList<KeyboardShortcutSection> &sections)
{
    QStringList out;
    for (const auto &s : sections)
        out << s.title;
    return out;
}

// Returns the first row with exactly this description, or null. The pointer refers into the list
// that was passed in: with a temporary list it is valid until the end of the full expression,
// which is enough for find(...)->keys inside one QCOMPARE but not for keeping it in a variable.
const KeyboardShortcut *find(const QList<KeyboardShortcutSection> &sections, const QString &description)
{
    for (const auto &section : sections)
        for (const auto &group : section.groups)
            for (const auto &shortcut : group)
                if (shortcut.description == description)
                    return &shortcut;
    return nullptr;
}

QStringList labels(const QList<ContextAction> &actions)
{
    QStringList out;
    for (const auto &a : actions)
        out << a.label;
    return out;
}

// A film on server s1 that has not been started, so its first row is Play. The tests copy it and
// change the type to try other kinds of item.
ContextMenuItem movie()
{
    ContextMenuItem item;
    item.id = QStringLiteral("m1");
    item.serverId = QStringLiteral("s1");
    item.name = QStringLiteral("Heat");
    item.type = QStringLiteral("Movie");
    item.productionYear = 1995;
    return item;
}

// An episode in progress that belongs to a series, which brings the Resume, hide and Go to Series
// rows. inProgress is set directly here: 1200 ticks are 0.12 ms, less than the 5000 ticks that
// playRowFollowsTheWatchState() expects to count as not started.
ContextMenuItem episode()
{
    ContextMenuItem item;
    item.id = QStringLiteral("e1");
    item.serverId = QStringLiteral("s1");
    item.name = QStringLiteral("Pilot");
    item.type = QStringLiteral("Episode");
    item.seriesId = QStringLiteral("series1");
    item.seriesName = QStringLiteral("The Show");
    item.productionYear = 2001;
    item.inProgress = true;
    item.playbackPositionTicks = 1200;
    return item;
}

// The defaults describe a user of a Jellyfin server with the id s1, the server the fixtures' items
// come from, who may not manage collections. Passing another server id makes those items foreign.
ContextMenuRights rights(bool admin, bool collections = false, bool jellyfin = true, QString server = QStringLiteral("s1"))
{
    ContextMenuRights r;
    r.userServerId = server;
    r.isAdministrator = admin;
    r.canManageCollections = collections;
    r.serverIsJellyfin = jellyfin;
    return r;
}

} // namespace

class TestShortcutsContextActions : public QObject {
    Q_OBJECT

private slots:
    void sectionsPerContext_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QStringList>("sections");
        const QString app = QStringLiteral("Everywhere");
        const QString player = QStringLiteral("Video player");
        const QString reader = QStringLiteral("Book and comic reader");
        // Settings lists the reader section on the desktop alone, while the player section stays
        // on a television. The reader context on a phone therefore falls back to the general
        // section.
        QTest::newRow("settings desktop") << int(C::Settings) << true << QStringList{app, player, reader};
        QTest::newRow("settings tv") << int(C::Settings) << false << QStringList{app, player};
        QTest::newRow("player") << int(C::Player) << true << QStringList{app, player};
        QTest::newRow("reader desktop") << int(C::Reader) << true << QStringList{app, reader};
        QTest::newRow("reader phone") << int(C::Reader) << false << QStringList{app};
        QTest::newRow("browse") << int(C::Browse) << true << QStringList{app};
    }
    void sectionsPerContext()
    {
        QFETCH(int, context);
        QFETCH(bool, desktop);
        QFETCH(QStringList, sections);
        QCOMPARE(titles(KeyboardShortcuts::sections(C(context), desktop, KeyboardShortcuts::defaultPlayerKeyBindings())),
                 sections);
    }

    // Looks at single rows, since a section can be present and still leave some out. The
    // fullscreen rows need a desktop; quitting with Ctrl+Q is offered on a television too.
    void rowsFollowContextAndPlatform()
    {
        const auto table = KeyboardShortcuts::defaultPlayerKeyBindings();
        QVERIFY(find(KeyboardShortcuts::sections(C::Settings, true, table), "Show this list"));
        QVERIFY(!find(KeyboardShortcuts::sections(C::Browse, true, table), "Show this list"));
        const auto desktop = KeyboardShortcuts::sections(C::Player, true, table);
        QVERIFY(find(desktop, "Exit fullscreen, or stop if not fullscreen"));
        QCOMPARE(find(desktop, "Fullscreen on or off")->keys, QStringList({"F11", "Alt+Enter"}));
        const auto tv = KeyboardShortcuts::sections(C::Player, false, table);
        QVERIFY(!find(tv, "Exit fullscreen, or stop if not fullscreen"));
        QVERIFY(!find(tv, "Fullscreen on or off"));
        QCOMPARE(find(tv, "Quit TarvoTV")->keys, QStringList({"Ctrl+Q"}));
    }

    void playerLabelsComeFromTheBindings()
    {
        const auto sections = KeyboardShortcuts::sections(C::Player, true, KeyboardShortcuts::defaultPlayerKeyBindings());
        QCOMPARE(find(sections, "Play or pause")->keys, QStringList({"Space", "K", "⏯"}));
        QCOMPARE(find(sections, "Seek back (hold for bigger jumps)")->keys, QStringList({"←", "J", "⏪"}));
        // A single label is expected. Qt has several key codes that read as Enter, among them
        // Key_Select as keyLabels_data() shows, and equal labels are listed once.
        QCOMPARE(find(sections, "Show controls, or play/pause if shown")->keys, QStringList({"Enter"}));
        QCOMPARE(find(sections, "mpv statistics on or off")->keys, QStringList({"Shift+I"}));
        QCOMPARE(find(sections, "Show playback information")->keys, QStringList({"I"}));
        QCOMPARE(find(sections, "Slow down")->keys, QStringList({","}));
        // A binding table the player installs is what the reference shows.
        PlayerKeyBindings custom = {{PlayerAction::PlayPause, {{Qt::Key_P}, {Qt::Key_P}}}};
        // P is bound twice in the custom table but must appear once, which pins the merging of
        // equal labels. The default keys must be gone as well.
        QCOMPARE(find(KeyboardShortcuts::sections(C::Player, true, custom), "Play or pause")->keys, QStringList({"P"}));
    }

    void keyLabels_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("label");
        QTest::newRow("space") << int(Qt::Key_Space) << false << "Space";
        QTest::newRow("select") << int(Qt::Key_Select) << false << "Enter";
        QTest::newRow("escape") << int(Qt::Key_Escape) << false << "Esc";
        QTest::newRow("media next") << int(Qt::Key_MediaNext) << false << "⏭";
        QTest::newRow("letter") << int(Qt::Key_M) << false << "M";
        QTest::newRow("shifted") << int(Qt::Key_I) << true << "Shift+I";
        // A key code without a known name gives an empty label rather than a number.
        QTest::newRow("no label") << 0 << false << "";
    }
    void keyLabels()
    {
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(QString, label);
        QCOMPARE(KeyboardShortcuts::keyBindingLabel({key, shift}), label);
    }

    // Qt commonly reports the question mark as Key_Question, whatever the shift flag says, so that
    // key counts by itself. A slash counts when shift is held, for input that reports the physical
    // key instead. Shift does not turn other keys such as F2 into a match.
    void showShortcutsKey()
    {
        QVERIFY(KeyboardShortcuts::isShowShortcutsKey(Qt::Key_Question, false));
        QVERIFY(KeyboardShortcuts::isShowShortcutsKey(Qt::Key_F1, false));
        QVERIFY(KeyboardShortcuts::isShowShortcutsKey(Qt::Key_Slash, true));
        QVERIFY(!KeyboardShortcuts::isShowShortcutsKey(Qt::Key_Slash, false));
        QVERIFY(!KeyboardShortcuts::isShowShortcutsKey(Qt::Key_F2, true));
    }

    void movieForJellyfinAdmin()
    {
        // Being an administrator is enough for Add to Collection, as canManageCollections is false
        // here. There are no hide rows, because the film is not in progress and has no series.
        QCOMPARE(labels(contextActionsFor(movie(), rights(true), false)),
                 QStringList({"Play", "Mark as Watched", "Add to Favorites", "Add to Collection", "Add to Playlist",
                              "Refresh Metadata", "Identify", "Change Artwork"}));
    }

    void episodeForPlainUser()
    {
        // Without either right on the user's own server, the collection row is left out but the
        // playlist row stays.
        QCOMPARE(labels(contextActionsFor(episode(), rights(false), false)),
                 QStringList({"Resume", "Mark as Watched", "Hide from Continue Watching", "Hide from Next Up",
                              "Add to Favorites", "Add to Playlist", "Go to Series"}));
        // On Emby collections are always offered and admin tools never.
        QCOMPARE(labels(contextActionsFor(episode(), rights(true, false, false), false)),
                 QStringList({"Resume", "Mark as Watched", "Hide from Continue Watching", "Hide from Next Up",
                              "Add to Favorites", "Add to Collection", "Add to Playlist", "Go to Series"}));
        // An item of another server: collections regardless of rights.
        QVERIFY(labels(contextActionsFor(episode(), rights(false, false, true, QStringLiteral("s2")), false))
                    .contains(QStringLiteral("Add to Collection")));
    }

    // The labels follow the language setting; a key the catalogue lacks keeps
    // its English text.
    void labelsFollowTheLanguage()
    {
        // The override reaches every later label lookup, so it is put back before the first check.
        // A failing QCOMPARE returns from the test at once and would otherwise leave the following
        // tests in Portuguese.
        setLanguageOverride(QStringLiteral("pt_PT"));
        const QStringList translated = labels(contextActionsFor(movie(), rights(false), false));
        setLanguageOverride(QStringLiteral("system"));
        // Index 1 is the Mark as Watched row, behind Play. value() gives an empty string if the
        // list is too short, so the test fails instead of asserting inside Qt.
        QCOMPARE(translated.value(1), QStringLiteral("Marcar como visto"));
        QVERIFY(translated.contains(QStringLiteral("Add to Playlist")));
    }

    void menuModelListsRowsAndNotifiesPerProperty()
    {
        ItemContextMenuModel menu;
        // The tester must be attached before the first change. It then checks the model's row
        // signals against its contents during each update and reports a violation as a test
        // failure.
        QAbstractItemModelTester tester(menu.actions(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy item(&menu, &ItemContextMenuModel::itemChanged);
        QSignalSpy rights(&menu, &ItemContextMenuModel::rightsChanged);
        const QVariantMap movieMap{{"id", "m1"}, {"name", "Heat"}, {"type", "Movie"}};
        menu.setItem(movieMap);
        menu.setItem(movieMap);
        // The second setItem() passes an equal map and must stay silent. Without that, a binding
        // that writes the same value again would rebuild the menu.
        QCOMPARE(item.count(), 1);
        QCOMPARE(rights.count(), 0);
        QCOMPARE(menu.actions()->get(0).value("label").toString(), QStringLiteral("Play"));
        // The row count is taken before the rights change, so that the growth can be measured
        // against it.
        const int plain = menu.actions()->rowCount();

        // Admin rights on Jellyfin add the admin tools below the user's rows.
        menu.setRights({{"isAdministrator", true}, {"canManageCollections", true}});
        QCOMPARE(rights.count(), 1);
        QVERIFY(menu.actions()->rowCount() > plain);
        QCOMPARE(menu.actions()->get(menu.actions()->rowCount() - 1).value("label").toString(),
                 QStringLiteral("Change Artwork"));
    }

    // The first row offers to resume what the item's watch state calls in
    // progress: a position of at least a millisecond or a played share, and
    // for a series some but not all of its episodes watched.
    void playRowFollowsTheWatchState_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("label");
        // There are 10,000 ticks in a millisecond: 600000000 ticks are 60,000 ms, one minute,
        // while 5000 ticks are half a millisecond and count as not started.
        QTest::newRow("film, a minute in") << QByteArray(R"({"Type":"Movie","UserData":{"PlaybackPositionTicks":600000000}})") << "Resume";
        QTest::newRow("film, half a millisecond in") << QByteArray(R"({"Type":"Movie","UserData":{"PlaybackPositionTicks":5000}})") << "Play";
        QTest::newRow("film, played share only") << QByteArray(R"({"Type":"Movie","UserData":{"PlayedPercentage":12.5}})") << "Resume";
        QTest::newRow("film, not started") << QByteArray(R"({"Type":"Movie","UserData":{}})") << "Play";
        // Played episodes are the total minus the unplayed ones: 8 - 6 = 2 gives Resume, while 8 -
        // 8 = 0 and 8 - 0 = 8 are the two ends and give Play.
        QTest::newRow("series, 6 of 8 unplayed") << QByteArray(R"({"Type":"Series","RecursiveItemCount":8,"UserData":{"UnplayedItemCount":6}})") << "Resume";
        QTest::newRow("series, none played") << QByteArray(R"({"Type":"Series","RecursiveItemCount":8,"UserData":{"UnplayedItemCount":8}})") << "Play";
        QTest::newRow("series, all played") << QByteArray(R"({"Type":"Series","RecursiveItemCount":8,"UserData":{"UnplayedItemCount":0}})") << "Play";
    }

    void playRowFollowsTheWatchState()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, label);
        // Takes the whole route from server JSON over the aggregated item and its variant map to
        // the menu item, so a field lost in any of these conversions shows up as a wrong first
        // row.
        const AggregatedItem aggregated(QStringLiteral("i1"), QStringLiteral("s1"), Json::parse(item.toStdString()));
        const ContextMenuItem menuItem = ContextMenuItem::fromVariant(contextMenuItemOf(aggregated));
        QCOMPARE(labels(contextActionsFor(menuItem, rights(false), false)).value(0), label);
    }

    void specialCases()
    {
        // The copy still has inProgress set, so this shows that played wins: the item is no longer
        // offered for hiding and the watched row flips to Mark as Unwatched.
        ContextMenuItem played = episode();
        played.played = true;
        QVERIFY(!labels(contextActionsFor(played, rights(false), false)).contains("Hide from Continue Watching"));
        QVERIFY(labels(contextActionsFor(played, rights(false), false)).contains("Mark as Unwatched"));

        // The third argument says that the menu is opened inside a collection. That alone does not
        // offer removal; the right to manage collections is needed too.
        QVERIFY(!labels(contextActionsFor(movie(), rights(false), true)).contains("Remove from Collection"));
        QVERIFY(labels(contextActionsFor(movie(), rights(false, true), true)).contains("Remove from Collection"));

        ContextMenuItem genre = movie();
        genre.type = QStringLiteral("Genre");
        // A genre has no rows for playing or marking, so a plain user gets an empty menu and an
        // administrator just the artwork row.
        QVERIFY(contextActionsFor(genre, rights(false), false).isEmpty());
        QCOMPARE(labels(contextActionsFor(genre, rights(true), false)), QStringList({"Change Artwork"}));

        ContextMenuItem audio = movie();
        audio.type = QStringLiteral("Audio");
        // Identify depends on the type and not on the rights alone: a single track does not have
        // it, its album does.
        QVERIFY(!labels(contextActionsFor(audio, rights(true), false)).contains("Identify"));
        ContextMenuItem album = movie();
        album.type = QStringLiteral("MusicAlbum");
        QVERIFY(labels(contextActionsFor(album, rights(true), false)).contains("Identify"));

        ContextMenuItem person = movie();
        person.type = QStringLiteral("Person");
        // For a person even administrator rights add nothing.
        QVERIFY(contextActionsFor(person, rights(true), false).isEmpty());
    }

    void identifyAndHideTargets()
    {
        // An episode is identified through its series, so id, name and type all switch to the
        // series. The episode's own year, 2001, is not passed on, as it would describe the episode
        // rather than the series.
        const IdentifyTarget series = identifyTargetFor(episode());
        QCOMPARE(series.id, QStringLiteral("series1"));
        QCOMPARE(series.name, QStringLiteral("The Show"));
        QCOMPARE(series.type, QStringLiteral("Series"));
        QVERIFY(!series.productionYear);
        const IdentifyTarget film = identifyTargetFor(movie());
        QCOMPARE(film.productionYear.value_or(0), 1995);
        // Hiding works on the same level: an episode hides its whole series, and an item without a
        // series hides itself.
        QCOMPARE(continueWatchingHideId(episode()), QStringLiteral("series1"));
        QCOMPARE(continueWatchingHideId(movie()), QStringLiteral("m1"));
    }

    void refreshFailureDetail_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QVariant>("body");
        QTest::addColumn<QString>("detail");
        // An empty text body counts as no message, so the wording for the status is used.
        QTest::newRow("403 empty") << 403 << QVariant(QString()) << "Forbidden";
        // A message in the body wins over the status text, and both spellings of the map key are
        // accepted.
        QTest::newRow("map message") << 500 << QVariant(QVariantMap{{"message", "Busy"}}) << "Busy";
        QTest::newRow("map Message") << 500 << QVariant(QVariantMap{{"Message", "Down"}}) << "Down";
        QTest::newRow("text body") << 400 << QVariant(QStringLiteral("Bad id")) << "Bad id";
        QTest::newRow("401") << 401 << QVariant() << "Unauthorized";
        QTest::newRow("404") << 404 << QVariant() << "Not found";
        // The body is neither a map nor text, so it is ignored and the bare status number is
        // shown.
        QTest::newRow("other") << 502 << QVariant(42) << "HTTP 502";
        QTest::newRow("no status") << -1 << QVariant() << "HTTP error";
    }
    void refreshFailureDetail()
    {
        QFETCH(int, status);
        QFETCH(QVariant, body);
        QFETCH(QString, detail);
        // The int column cannot hold an empty optional, so -1 stands for a request that ended
        // without a status.
        QCOMPARE(describeRefreshFailure(status < 0 ? std::nullopt : std::optional<int>(status), body), detail);
    }
};

TARVO_TEST_MAIN(TestShortcutsContextActions)
#include "test_shortcuts_context_actions.moc"
