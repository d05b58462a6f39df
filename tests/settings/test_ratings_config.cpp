// The rating sources page over real preferences: what a stored text loads
// as, toggles that regroup and move the focus, moves that keep the list as
// it is, the stored text and the push after each change, the reset with its
// forced push, and a change from outside (a plugin pull) loading again.
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "settings_fakes.h"
#include "ui/screens/settings/ratings_config_screen_model.h"

#include <typed_preference_store/preference_store.h>

#include "await_task.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using D = PreferenceDeclarations;

namespace {

// Real preferences kept in a temporary folder, with a fake session that counts pushes. The folder
// is declared before the store and the store before the preferences, so each outlives what was
// built on it.
struct RatingsWorld {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> prefs;
    SettingsServices services{nullptr};
    std::shared_ptr<test::FakeSettingsSession> session = std::make_shared<test::FakeSettingsSession>();

    // Without a value nothing is written and the preference reads as its default. The store is
    // loaded before the preferences are created on it, and a given text is fully set before a test
    // builds its page.
    explicit RatingsWorld(const std::optional<QString> &stored = std::nullopt)
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json")));
        store->initBlocking();
        prefs = std::make_shared<UserPreferences>(*store, std::make_shared<MemorySecretStore>());
        if (stored)
            test::awaitTask(prefs->set(D::enabledRatings, *stored));
        services.preferences = prefs;
        services.session = session;
    }
    // Writes still waiting are finished here, before the members go and the temporary folder is
    // removed with them.
    ~RatingsWorld() { test::awaitTask(store->flushPendingWrites()); }
    QString stored() const { return prefs->get(D::enabledRatings); }
};

// Turns the list into one line so that order and state are compared together: an enabled imdb
// followed by a disabled trakt gives "imdb -trakt".
QString keysOf(const QList<RatingSourceItem> &items)
{
    QStringList out;
    for (const RatingSourceItem &item : items)
        out << (item.enabled ? item.key : QLatin1Char('-') + item.key);
    return out.join(QLatin1Char(' '));
}

// Five enabled rows come first, then the seven disabled ones. The tests below use positions in
// this list: 0 is stars, 4 metacritic, 5 personal, 6 tomatoes_audience and 11 rogerebert.
const QString kDefaultRows = QStringLiteral(
    "stars imdb tmdb tomatoes metacritic -personal -tomatoes_audience -metacriticuser -trakt -letterboxd -myanimelist -rogerebert");

} // namespace

class TestRatingsConfig : public QObject {
    Q_OBJECT

private slots:
    void loadsStoredText_data();
    void loadsStoredText();
    void togglesRegroupAndMoveTheFocus_data();
    void togglesRegroupAndMoveTheFocus();
    void movesKeepTheListAsItIs_data();
    void movesKeepTheListAsItIs();
    void labels();
    void resetPutsEveryRatingsSettingBack();
    void outsideChangeLoadsAgain();
};

// Enabled keys keep the order of the stored text, and the missing ones follow as disabled in a
// fixed order that runs from personal to stars.
void TestRatingsConfig::loadsStoredText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("rows");
    // A null string stands for no stored text at all; the other rows pass real strings, which are
    // not null.
    QTest::newRow("default") << QString() << kDefaultRows;
    // Four pieces leave two rows enabled: the empty one and "bogus" are skipped, trakt and imdb
    // keep their order, and the other ten sources follow disabled.
    QTest::newRow("unknown key and empty piece dropped")
        << "trakt,,bogus,imdb"
        << "trakt imdb -personal -tomatoes -tomatoes_audience -tmdb -metacritic -metacriticuser -letterboxd -myanimelist -rogerebert -stars";
    QTest::newRow("repeated key counts at its first place")
        << "imdb,stars,imdb"
        << "imdb stars -personal -tomatoes -tomatoes_audience -tmdb -metacritic -metacriticuser -trakt -letterboxd -myanimelist -rogerebert";
    // A lone comma is a stored text that holds no key. It must load as twelve disabled rows and
    // not fall back to the default five.
    QTest::newRow("nothing enabled")
        << ","
        << "-personal -tomatoes -tomatoes_audience -imdb -tmdb -metacritic -metacriticuser -trakt -letterboxd -myanimelist -rogerebert -stars";
}

void TestRatingsConfig::loadsStoredText()
{
    QFETCH(QString, stored);
    // Only a null text becomes "nothing stored", so the default row is tested without any write to
    // the preference.
    RatingsWorld world(stored.isNull() ? std::nullopt : std::optional<QString>(stored));
    RatingsConfigScreenModel model(world.services);
    QFETCH(QString, rows);
    QCOMPARE(keysOf(model.items()), rows);
    // Whatever was stored, each known source has exactly one row, so dropped or repeated keys
    // never change the size.
    QCOMPARE(model.items().size(), 12);
}

// The focus asked for depends on whether the toggled row moves. If regrouping leaves it where it
// was, the focus goes to the row above; if it moves away, the focus stays at the same index, now
// held by another row.
void TestRatingsConfig::togglesRegroupAndMoveTheFocus_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("placeAfter");
    QTest::newRow("enable the first disabled row: it stays, the focus goes up")
        << 5 << "stars,imdb,tmdb,tomatoes,metacritic,personal" << 4 << 5;
    // Turning off imdb at 1 leaves four enabled rows at 0 to 3, so imdb lands at 4 and the focus
    // at 1 is on tmdb.
    QTest::newRow("disable a middle enabled row: it tops the disabled, the focus stays")
        << 1 << "stars,tmdb,tomatoes,metacritic" << 1 << 4;
    QTest::newRow("disable the last enabled row: it stays, the focus goes up")
        << 4 << "stars,imdb,tmdb,tomatoes" << 3 << 4;
    QTest::newRow("disable the first row") << 0 << "imdb,tmdb,tomatoes,metacritic" << 0 << 4;
    // Rogerebert moves from 11 to 5 and the disabled rows slide down by one, so the focus at 11
    // ends on myanimelist.
    QTest::newRow("enable the last row: it ends the enabled ones")
        << 11 << "stars,imdb,tmdb,tomatoes,metacritic,rogerebert" << 11 << 5;
}

void TestRatingsConfig::togglesRegroupAndMoveTheFocus()
{
    QFETCH(int, index);
    RatingsWorld world;
    RatingsConfigScreenModel model(world.services);
    // The key is read before the toggle because afterwards the same index may belong to another
    // row.
    const QString key = model.items().at(index).key;
    QSignalSpy focusSpy(&model, &RatingsConfigScreenModel::focusRequested);
    model.toggle(index);
    QFETCH(QString, stored);
    // The new text is waited for, and the checks after it then look at a finished change.
    QTRY_COMPARE(world.stored(), stored);
    QCOMPARE(focusSpy.count(), 1);
    QFETCH(int, focus);
    QCOMPARE(focusSpy.first().first().toInt(), focus);
    QFETCH(int, placeAfter);
    QCOMPARE(model.items().at(placeAfter).key, key);
    QCOMPARE(world.session->pushes, 1);
    // Enabled rows stay above disabled ones after a toggle.
    const QList<RatingSourceItem> items = model.items();
    // Grouping a list that is already grouped must change nothing, which makes this a check of the
    // whole order and not just of the toggled row.
    QCOMPARE(rating_sources::grouped(items), items);
}

// The stored text lists only enabled keys, in row order. A target outside 0 to 11 is refused, and
// then there is no write, focus request or push.
void TestRatingsConfig::movesKeepTheListAsItIs_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("moved");
    QTest::newRow("third row first") << 2 << 0 << "tmdb,stars,imdb,tomatoes,metacritic" << true;
    // Stars goes to index 6, below two disabled rows, yet the text simply names it last of the
    // five because disabled rows are not written.
    QTest::newRow("enabled row below disabled ones") << 0 << 6 << "imdb,tmdb,tomatoes,metacritic,stars" << true;
    // Moving a disabled row leaves the text as it was, but it still counts as a move: one focus
    // request and one push are expected.
    QTest::newRow("disabled row above the enabled ones") << 6 << 0 << "stars,imdb,tmdb,tomatoes,metacritic" << true;
    QTest::newRow("left on the first row") << 0 << -1 << "stars,imdb,tmdb,tomatoes,metacritic" << false;
    QTest::newRow("right on the last row") << 11 << 12 << "stars,imdb,tmdb,tomatoes,metacritic" << false;
}

void TestRatingsConfig::movesKeepTheListAsItIs()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, moved);
    RatingsWorld world(QStringLiteral("stars,imdb,tmdb,tomatoes,metacritic"));
    RatingsConfigScreenModel model(world.services);
    const QString key = model.items().at(from).key;
    QSignalSpy focus(&model, &RatingsConfigScreenModel::focusRequested);
    model.moveTo(from, to);
    // One turn of the event loop lets queued work run before the plain compares. A waiting compare
    // would be no use for the refused moves, as a count of 0 would pass at once, before a late
    // push could show.
    QTest::qWait(0);
    QFETCH(QString, stored);
    QCOMPARE(world.stored(), stored);
    QCOMPARE(focus.count(), moved ? 1 : 0);
    QCOMPARE(world.session->pushes, moved ? 1 : 0);
    if (moved) {
        // The row stays where it was put until the page loads again.
        QCOMPARE(model.items().at(to).key, key);
        // The model that the view reads is checked as well, so that it cannot drift from items().
        // The key is its first custom role.
        QCOMPARE(qobject_cast<QAbstractItemModel *>(model.sources())->index(to, 0).data(Qt::UserRole + 1).toString(), key);
    }
}

// The stored keys are not fit for display, and some names cannot be derived from them: stars reads
// "Community Rating" and personal "My Rating".
void TestRatingsConfig::labels()
{
    QCOMPARE(rating_sources::label(QStringLiteral("tmdb")), QStringLiteral("TMDB"));
    QCOMPARE(rating_sources::label(QStringLiteral("stars")), QStringLiteral("Community Rating"));
    QCOMPARE(rating_sources::label(QStringLiteral("personal")), QStringLiteral("My Rating"));
    QCOMPARE(rating_sources::label(QStringLiteral("rogerebert")), QStringLiteral("Roger Ebert"));
    QCOMPARE(rating_sources::label(QStringLiteral("tomatoes_audience")), QStringLiteral("Rotten Tomatoes (Audience)"));
}

// Each setting is first moved off its default, so a reset that forgot one of them would fail the
// matching check below.
void TestRatingsConfig::resetPutsEveryRatingsSettingBack()
{
    RatingsWorld world(QStringLiteral("trakt"));
    test::awaitTask(world.prefs->set(D::enableAdditionalRatings, true));
    test::awaitTask(world.prefs->set(D::enableEpisodeRatings, false));
    test::awaitTask(world.prefs->set(D::showRatingLabels, false));
    test::awaitTask(world.prefs->set(D::showRatingBadges, false));
    RatingsConfigScreenModel model(world.services);
    QSignalSpy messages(&model, &RatingsConfigScreenModel::messageRequested);
    // The reset is awaited as a task, so the settings, the rows, the push and the message can be
    // compared directly.
    test::awaitTask(model.runReset());
    QCOMPARE(world.stored(), D::enabledRatings.defaultValue());
    QCOMPARE(world.prefs->get(D::enableAdditionalRatings), false);
    QCOMPARE(world.prefs->get(D::enableEpisodeRatings), true);
    QCOMPARE(world.prefs->get(D::showRatingLabels), true);
    QCOMPARE(world.prefs->get(D::showRatingBadges), true);
    QCOMPARE(keysOf(model.items()), kDefaultRows);
    // A reset counts as a forced push, which the session keeps apart from the ordinary pushes made
    // by toggles and moves.
    QCOMPARE(world.session->forcedPushes, 1);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("Reset ratings to defaults."));
}

void TestRatingsConfig::outsideChangeLoadsAgain()
{
    RatingsWorld world;
    RatingsConfigScreenModel model(world.services);
    // The page's own move keeps its ungrouped list...
    model.moveTo(6, 0);
    QTest::qWait(0);
    QCOMPARE(model.items().at(0).key, QStringLiteral("tomatoes_audience"));
    // ...while a pull from the plugin loads the new text.
    test::awaitTask(world.prefs->set(D::enabledRatings, QStringLiteral("letterboxd,stars")));
    // Only the first three rows are compared: the two keys of the new text and personal, the first
    // of the disabled ones. That is enough to show a fresh, grouped load.
    QTRY_COMPARE(keysOf(model.items()).section(QLatin1Char(' '), 0, 2), QStringLiteral("letterboxd stars -personal"));
}

TARVO_TEST_MAIN(TestRatingsConfig)
#include "test_ratings_config.moc"
