// The media bar's settings page over real preferences: the style and
// interval put right on open without a push, the sources' subtitles, the
// reconciling of saved sources with the server's offer (also past 200
// collections on the loopback fake), and the pickers' choices in selection
// order, one picker at a time.
#include "data/home_sections/media_bar_sources.h"
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "settings_fakes.h"
#include "signed_in_server.h"
#include "ui/screens/settings/media_bar_settings_screen_model.h"

#include <typed_preference_store/preference_store.h>

#include "await_task.h"
#include "fakes/held_answers.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace tarvo;
using D = PreferenceDeclarations;
using Source = MediaBarSettingsScreenModel::Source;

namespace {

// Plays the server's side of the picker. The kind asked for is ignored, so one answer serves
// libraries, collections and genres alike, and a test has to set an answer that fits the source it
// opens.
struct ScriptedCatalogue : MediaBarSourceCatalogue {
    SourceOptions answer;
    bool fail = false;
    // Borrowed, not owned. When null, options() goes straight on; when set, each request waits
    // here until the test answers it, so the gate has to outlive any request still waiting.
    test::HeldAnswers<int> *gate = nullptr;
    int asked = 0;
    QCoro::Task<SourceOptions> options(Kind) override
    {
        // Counted before the wait, so a request that is still held already shows up in the count.
        ++asked;
        if (gate)
            co_await gate->ask();
        // Read after the gate, which lets a test start a request, hold it and only then decide
        // that it fails.
        if (fail)
            throw std::runtime_error("no answer");
        // A copy goes out and answer stays as it is, so one scripted offer serves several picks in
        // a row.
        SourceOptions out = answer;
        co_return out;
    }
};

struct MediaBarSession : test::FakeSettingsSession {
    std::shared_ptr<MediaBarSourceCatalogue> catalogue;
    std::shared_ptr<MediaBarSourceCatalogue> mediaBarSources() const override { return catalogue; }
};

// Members are destroyed in reverse order: services and prefs go before the store they are built
// on, and the temporary folder goes last. A model built from services belongs after the world in a
// test, so that it is gone first.
struct MediaBarWorld {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> prefs;
    SettingsServices services{nullptr};
    std::shared_ptr<MediaBarSession> session = std::make_shared<MediaBarSession>();
    std::shared_ptr<ScriptedCatalogue> catalogue = std::make_shared<ScriptedCatalogue>();

    MediaBarWorld()
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json")));
        // The store is loaded before UserPreferences is put on top of it, so tests can read and
        // write at once.
        store->initBlocking();
        prefs = std::make_shared<UserPreferences>(*store, std::make_shared<MemorySecretStore>());
        services.preferences = prefs;
        // The session shares this object with the world, so a change made through world.catalogue
        // after the model is built still reaches the next pick.
        session->catalogue = catalogue;
        services.session = session;
    }
    // Runs before the members are destroyed, while the store and its folder still exist for the
    // last writes.
    ~MediaBarWorld() { test::awaitTask(store->flushPendingWrites()); }
    void set(const Preference<QString> &p, const QString &v) { test::awaitTask(prefs->set(p, v)); }
    // Uses each key as its own name, so tests can compare by key alone.
    static SourceOptions offer(const QStringList &keys, bool truncated = false)
    {
        SourceOptions out;
        for (const QString &key : keys)
            out.entries.append({key, key});
        out.truncated = truncated;
        return out;
    }
};

// Keeps the order of the rows, so a comparison checks the order as well as the content.
QStringList keysOf(const QList<SourceOptionRow> &rows, bool onlyChecked)
{
    QStringList out;
    for (const SourceOptionRow &row : rows) {
        if (!onlyChecked || row.checked)
            out.append(row.key);
    }
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, calling the slot of the same name with _data first to
// fill its table. Tests that need preferences build their own MediaBarWorld, so nothing stored
// carries over from one to the next.
class TestMediaBarSettings : public QObject {
    Q_OBJECT
private slots:
    // Style and interval are put right independently: " Gallery " loses its blanks and capital
    // while its 15000 stands, whereas "carousel" matches no style and becomes "velkora", and 20000
    // becomes 10000.
    void openingPutsStyleAndIntervalRight_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("modeAfter");
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<qint64>("intervalAfter");
        QTest::newRow("blank and capital") << " Gallery " << "gallery" << qint64(15000) << qint64(15000);
        QTest::newRow("no style at all") << "carousel" << "velkora" << qint64(20000) << qint64(10000);
        QTest::newRow("already right") << "off" << "off" << qint64(5000) << qint64(5000);
    }
    void openingPutsStyleAndIntervalRight()
    {
        QFETCH(QString, mode);
        QFETCH(QString, modeAfter);
        QFETCH(qint64, interval);
        QFETCH(qint64, intervalAfter);
        MediaBarWorld world;
        // Both values are stored before the model exists, so normalize() meets them as leftovers
        // of an earlier run.
        world.set(D::mediaBarMode(), mode);
        test::awaitTask(world.prefs->set(D::mediaBarIntervalMs, interval));
        MediaBarSettingsScreenModel model(world.services);
        model.normalize();
        QCOMPARE(world.prefs->get(D::mediaBarMode()), modeAfter);
        QCOMPARE(world.prefs->get(D::mediaBarIntervalMs), intervalAfter);
        QCOMPARE(world.session->pushes, 0);
    }

    // The stored text is split at commas and empty pieces don't count: "a,,b" has three pieces,
    // but the subtitle says 2.
    void subtitlesCountTheStoredPieces()
    {
        MediaBarWorld world;
        MediaBarSettingsScreenModel model(world.services);
        QCOMPARE(model.librariesSubtitle(), QStringLiteral("None selected"));
        QCOMPARE(model.genresSubtitle(), QStringLiteral("None excluded"));
        QSignalSpy changed(&model, &MediaBarSettingsScreenModel::sourcesChanged);
        world.set(D::mediaBarLibraryIds, QStringLiteral("a,,b"));
        QCOMPARE(model.librariesSubtitle(), QStringLiteral("2 selected"));
        // At least one signal is asked for, not exactly one, so the model may announce a single
        // change more than once.
        QVERIFY(changed.size() >= 1);
    }

    // A saved source missing from the offer is dropped only when the offer is complete. With a cut
    // offer of just b, the saved z and y may lie beyond the cut, so they come back as preserved,
    // in their saved order.
    void reconcileSources_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("preserved");
        QTest::newRow("complete offer drops") << QStringList{"b", "c"} << QStringList{"a", "b"} << false
                                              << QStringList{"b"} << QStringList{"a"} << QStringList{};
        QTest::newRow("cut offer preserves") << QStringList{"b"} << QStringList{"z", "b", "y"} << true
                                             << QStringList{"b"} << QStringList{} << QStringList{"z", "y"};
        QTest::newRow("saved order kept") << QStringList{"a", "b", "c"} << QStringList{"c", "a"} << false
                                          << QStringList{"c", "a"} << QStringList{} << QStringList{};
        QTest::newRow("nothing saved") << QStringList{"a"} << QStringList{} << true << QStringList{} << QStringList{}
                                       << QStringList{};
    }
    void reconcileSources()
    {
        QFETCH(QStringList, offered);
        QFETCH(QStringList, saved);
        QFETCH(bool, truncated);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, preserved);
        // The offer goes in as a set and has no order, so the order of the results can come only
        // from the saved list.
        const media_bar_sources::Reconciled r = media_bar_sources::reconcileSources(
            QSet<QString>(offered.begin(), offered.end()), saved, truncated);
        QCOMPARE(r.kept, kept);
        QCOMPARE(r.dropped, dropped);
        QCOMPARE(r.preserved, preserved);
    }

    // Opening the picker already stores and pushes the cleaned list: "gone,kept" becomes "kept"
    // before the user has chosen anything.
    void savedSourcesNoLongerOfferedGoAtOnce()
    {
        MediaBarWorld world;
        world.set(D::mediaBarLibraryIds, QStringLiteral("gone,kept"));
        world.catalogue->answer = MediaBarWorld::offer({"kept", "other"});
        MediaBarSettingsScreenModel model(world.services);
        QSignalSpy dialog(&model, &MediaBarSettingsScreenModel::dialogRequested);
        test::awaitTask(model.runPick(Source::Libraries));
        QCOMPARE(dialog.size(), 1);
        QCOMPARE(world.prefs->get(D::mediaBarLibraryIds), QStringLiteral("kept"));
        QCOMPARE(world.session->pushes, 1);
        QCOMPARE(keysOf(model.optionRows(), true), QStringList{"kept"});
        // The awaited task ends once the dialog is asked for, but the model stays busy until
        // finish() closes the picker.
        QVERIFY(model.busy());
        // Cancelling discards the choices made in the picker; it doesn't bring back the source
        // dropped on opening.
        model.finish(false);
        QCOMPARE(world.prefs->get(D::mediaBarLibraryIds), QStringLiteral("kept"));
        QVERIFY(!model.busy());
    }

    void choicesAreStoredInSelectionOrder()
    {
        MediaBarWorld world;
        world.catalogue->answer = MediaBarWorld::offer({"Action", "Drama", "Horror"});
        MediaBarSettingsScreenModel model(world.services);
        test::awaitTask(model.runPick(Source::Genres));
        // Horror is picked before Drama, against the order of the offer, so the stored text shows
        // which of the two orders counts.
        model.toggleOption(QStringLiteral("Horror"));
        model.toggleOption(QStringLiteral("Drama"));
        model.finish(true);
        QCOMPARE(world.prefs->get(D::mediaBarExcludedGenres), QStringLiteral("Horror,Drama"));
        // Select all adds the rest in the server's order; Clear empties.
        test::awaitTask(model.runPick(Source::Genres));
        model.selectAll();
        QCOMPARE(model.selection(), (QStringList{"Horror", "Drama", "Action"}));
        model.finish(true);
        QCOMPARE(world.prefs->get(D::mediaBarExcludedGenres), QStringLiteral("Horror,Drama,Action"));
        test::awaitTask(model.runPick(Source::Genres));
        model.clearSelection();
        model.finish(true);
        // QString treats null and empty as equal, so this holds for either form of an emptied
        // preference.
        QCOMPARE(world.prefs->get(D::mediaBarExcludedGenres), QString());
    }

    // The first half fetches a real, cut offer through the fake server; the second feeds that
    // offer to the page and checks that an id beyond the cut survives a save.
    void collectionsPastTheLimitKeepTheirIds()
    {
        test::SignedInFakeServer signedIn{test::FakeFlavour::jellyfin};
        nlohmann::json items = nlohmann::json::array();
        for (int i = 0; i < 250; ++i) {
            // Padding to three digits makes text order and number order agree, so bs-000 comes
            // first under either.
            const std::string n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
            items.push_back({{"Id", "bs-" + n}, {"Name", "Box " + n}, {"Type", "BoxSet"}});
        }
        signedIn.server.putItems(items);
        const SourceOptions offered = test::awaitTask(
            media_bar_sources::serverCatalogue(signedIn.client)->options(MediaBarSourceCatalogue::Kind::collections));
        QCOMPARE(offered.entries.size(), media_bar_sources::kCollectionLimit);
        QVERIFY(offered.truncated);
        QCOMPARE(offered.entries.first(), (SourceOption{QStringLiteral("bs-000"), QStringLiteral("Box 000")}));

        MediaBarWorld world;
        world.catalogue->answer = offered;
        world.set(D::mediaBarCollectionIds, QStringLiteral("bs-240,bs-001"));
        MediaBarSettingsScreenModel model(world.services);
        test::awaitTask(model.runPick(Source::Collections));
        QCOMPARE(world.session->pushes, 0); // nothing dropped
        model.toggleOption(QStringLiteral("bs-002"));
        model.finish(true);
        // Chosen ids come first and preserved ones after them, so bs-240 moves to the end although
        // it was saved first.
        QCOMPARE(world.prefs->get(D::mediaBarCollectionIds), QStringLiteral("bs-001,bs-002,bs-240"));
    }

    void onePickerAtATimeAndFailuresEndQuietly()
    {
        MediaBarWorld world;
        test::HeldAnswers<int> gate;
        world.catalogue->gate = &gate;
        world.catalogue->answer = MediaBarWorld::offer({"a"});
        MediaBarSettingsScreenModel model(world.services);
        QSignalSpy dialog(&model, &MediaBarSettingsScreenModel::dialogRequested);
        // pick() rather than an awaited runPick(), which couldn't return while the gate holds the
        // request.
        model.pick(Source::Libraries);
        QTRY_COMPARE(gate.asked(), 1);
        model.pick(Source::Genres);
        // The second pick is ignored while the first is under way: the catalogue is not asked
        // again, even for another source.
        QCOMPARE(world.catalogue->asked, 1);
        world.catalogue->fail = true;
        gate.answer(0, 0);
        // The exception thrown by the catalogue ends inside the model: busy falls back and no
        // dialog opens, so the next pick is not blocked.
        QTRY_VERIFY(!model.busy());
        QCOMPARE(dialog.size(), 0);
    }
};

TARVO_TEST_MAIN(TestMediaBarSettings)
#include "test_media_bar_settings.moc"
