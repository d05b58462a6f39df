// One core's options page against a fake probe and an in-memory save store:
// the merge of the core's values, the built-in defaults and the stored save;
// a pick saved with the stored keys the core does not report; a reset; every
// failure in the page's words; a server without a games API; a page closed
// while it still reads.
#include "data/games/game_cores.h"
#include "ui/screens/settings/emulator_core_settings_screen_model.h"
#include "ui/screens/settings/settings_panel_model.h"

#include "../games/memory_saves.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QtTest>

#include "test_registry.h"

using namespace tarvo;
using games::CoreOptions;
using games::GameCoreOption;

// Holds a probe until the test lets it go.
class ProbeGate : public QObject {
    Q_OBJECT
signals:
    // A coroutine waiting on this signal resumes when it is emitted. An emission is not
    // remembered, so the wait has to begin first.
    void released();
};

namespace {

// The core's id replaces %1. Seeding a save and reading it back both build their key from this, so
// it must match the key the games functions use.
const QString kSaveKey = QStringLiteral("velkora-native-%1|settings");

// Each option gives its key, label, the core's own value and the choices. The core's own values
// here are warm and 1x.
QList<GameCoreOption> fakeCoreOptions()
{
    return {{QStringLiteral("fake_palette"), QStringLiteral("Palette"), QStringLiteral("warm"),
             {QStringLiteral("warm"), QStringLiteral("cold")}},
            {QStringLiteral("fake_speed"), QStringLiteral("Speed"), QStringLiteral("1x"),
             {QStringLiteral("1x"), QStringLiteral("2x"), QStringLiteral("3x")}}};
}

// The cache size the core reports, 8000, differs on purpose from the built-in default of 1500 that
// the tests expect, so a result shows which of the two was used.
QList<GameCoreOption> mupenOptions()
{
    return {{QStringLiteral("mupen64plus-MaxTxCacheSize"), QStringLiteral("Max texture cache size"),
             QStringLiteral("8000"), {QStringLiteral("1500"), QStringLiteral("4000"), QStringLiteral("8000")}},
            {QStringLiteral("mupen64plus-aspect"), QStringLiteral("Aspect ratio"), QStringLiteral("4:3"),
             {QStringLiteral("4:3"), QStringLiteral("16:9")}}};
}

// Only the core file and the probe are made up. Reading, storing and resetting go through the real
// games functions onto the in-memory saves, so the stored text format is tested as well.
struct FakeCoreOptions : SettingsCoreOptions {
    QSet<QString> installed;
    QList<GameCoreOption> reported;
    bool probeFails = false;
    ProbeGate *gate = nullptr; // set: the probe waits for it
    std::shared_ptr<test::MemorySaves> saves = std::make_shared<test::MemorySaves>();
    bool hasGamesApi = true;
    // Paths are added when a probe starts, so a probe that waits or fails is counted too.
    QStringList probed;

    QCoro::Task<games::CheckedCoreFile> checkedCoreFile(QString coreId) const override
    {
        // A core outside the installed set gets a default-made result without a path, which the
        // page must take as not downloaded.
        if (!installed.contains(coreId))
            co_return games::CheckedCoreFile{};
        co_return games::CheckedCoreFile{games::CoreFileState::verified, QStringLiteral("/cores/%1_libretro.so").arg(coreId)};
    }
    QCoro::Task<QList<GameCoreOption>> probe(QString corePath) override
    {
        // Noted before the wait below, so a test can see that a held probe has started.
        probed << corePath;
        if (gate)
            co_await qCoro(gate, &ProbeGate::released);
        // The exception passes through the awaited task to the page, which has to turn it into its
        // own message.
        if (probeFails)
            throw std::runtime_error("the host stopped");
        co_return reported;
    }
    // When this is false the page must leave the saves alone, for reading as well as for writing.
    bool storesOnServer() const override { return hasGamesApi; }
    QCoro::Task<CoreOptions> readStored(QString coreId) override { return games::readCoreSettings(*saves, coreId); }
    ProbeGate *storeGate = nullptr; // set: a save waits for it
    // The arguments are taken by value because the coroutine may be suspended at the gate.
    // References could outlive the caller's objects by the time the write runs.
    QCoro::Task<void> store(QString coreId, CoreOptions values) override
    {
        // The wait comes before the write, so while the gate is closed nothing has been recorded
        // in the saves.
        if (storeGate)
            co_await qCoro(storeGate, &ProbeGate::released);
        co_await games::writeCoreSettings(*saves, coreId, values);
    }
    QCoro::Task<void> reset(QString coreId) override { return games::resetCoreSettings(*saves, coreId); }
};

// The cast is unchecked and relies on options() returning exactly this model type. The row must
// exist, so call this only once the page has loaded.
CoreOptionRow optionRow(EmulatorCoreSettingsScreenModel &model, int row)
{
    return static_cast<RecordListModel<CoreOptionRow> *>(model.options())->at(row);
}

// Parses the stored text back into a map, so the comparisons do not depend on the order of the
// lines.
CoreOptions storedOf(const test::MemorySaves &saves, const QString &coreId)
{
    return games::parseCoreSettings(saves.saves.value(kSaveKey.arg(coreId)));
}

} // namespace

class TestEmulatorCoreSettings : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeCoreOptions> m_cores;
    // Pages are built on a reference to this object. Each test keeps its page in a local variable,
    // which is gone before init() replaces the services.
    std::unique_ptr<SettingsServices> m_services;

    // load() only starts the reading. A test that needs the rows has to wait until loading() is
    // false.
    std::unique_ptr<EmulatorCoreSettingsScreenModel> openPage(const QString &coreId)
    {
        auto model = std::make_unique<EmulatorCoreSettingsScreenModel>(*m_services, coreId, QStringLiteral("Core"));
        model->load();
        return model;
    }
    // Writes raw key=value lines straight into the map, past the fake's store(). Call it before
    // openPage(), since the page reads the save while loading.
    void store(const QString &coreId, const QByteArray &body) { m_cores->saves->saves.insert(kSaveKey.arg(coreId), body); }

private slots:
    // Qt Test calls this before each test function and each data row, so failure switches, gates
    // and saves do not carry over from one to the next.
    void init()
    {
        m_cores = std::make_shared<FakeCoreOptions>();
        m_cores->installed = {QStringLiteral("fake"), QStringLiteral("mupen64plus_next")};
        m_cores->reported = fakeCoreOptions();
        // Only the core options are filled in; the page is tested with nothing else behind it.
        m_services = std::make_unique<SettingsServices>(nullptr);
        m_services->coreOptions = m_cores;
    }

    void theMerge_data()
    {
        QTest::addColumn<QString>("coreId");
        QTest::addColumn<QList<GameCoreOption>>("options");
        QTest::addColumn<CoreOptions>("stored");
        QTest::addColumn<CoreOptions>("values");
        QTest::addColumn<CoreOptions>("extras");
        const QString palette = QStringLiteral("fake_palette");
        const QString speed = QStringLiteral("fake_speed");
        const QString cache = QStringLiteral("mupen64plus-MaxTxCacheSize");
        const QString aspect = QStringLiteral("mupen64plus-aspect");
        QTest::newRow("nothing stored: the core's values") << QStringLiteral("fake") << fakeCoreOptions() << CoreOptions{}
                                                         << CoreOptions{{palette, "warm"}, {speed, "1x"}} << CoreOptions{};
        QTest::newRow("a stored value wins") << QStringLiteral("fake") << fakeCoreOptions()
                                            << CoreOptions{{palette, "cold"}}
                                            << CoreOptions{{palette, "cold"}, {speed, "1x"}} << CoreOptions{};
        // "old_option" is stored but not reported, so it goes to the extras. There it can be
        // written back later without ever being shown as a row.
        QTest::newRow("stored keys the core does not report are kept apart")
            << QStringLiteral("fake") << fakeCoreOptions() << CoreOptions{{"old_option", "on"}, {speed, "3x"}}
            << CoreOptions{{palette, "warm"}, {speed, "3x"}} << CoreOptions{{"old_option", "on"}};
        // The core reports 8000 but the built-in 1500 wins, while the aspect ratio keeps the
        // core's 4:3.
        QTest::newRow("a built-in default over the core's value")
            << QStringLiteral("mupen64plus_next") << mupenOptions() << CoreOptions{}
            << CoreOptions{{cache, "1500"}, {aspect, "4:3"}} << CoreOptions{};
        // All three sources differ here: stored 4000 beats the built-in 1500, which beats the
        // core's 8000.
        QTest::newRow("a stored value over the built-in default")
            << QStringLiteral("mupen64plus_next") << mupenOptions() << CoreOptions{{cache, "4000"}}
            << CoreOptions{{cache, "4000"}, {aspect, "4:3"}} << CoreOptions{};
        // The built-in cache default has no matching option in this list. It must not slip into
        // the values or extras, or a save would write a key that neither the core nor the user
        // supplied.
        QTest::newRow("a default the core does not report is no extra")
            << QStringLiteral("mupen64plus_next") << fakeCoreOptions() << CoreOptions{}
            << CoreOptions{{palette, "warm"}, {speed, "1x"}} << CoreOptions{};
        // With no options to match, the stored values must still come back as extras and not be
        // lost.
        QTest::newRow("no options: everything stored is extra")
            << QStringLiteral("fake") << QList<GameCoreOption>{} << CoreOptions{{palette, "cold"}} << CoreOptions{}
            << CoreOptions{{palette, "cold"}};
    }
    void theMerge()
    {
        QFETCH(QString, coreId);
        QFETCH(QList<GameCoreOption>, options);
        QFETCH(CoreOptions, stored);
        QFETCH(CoreOptions, values);
        QFETCH(CoreOptions, extras);
        const CoreSettingsMerge merged = mergeCoreSettings(coreId, options, stored);
        QCOMPARE(merged.values, values);
        QCOMPARE(merged.extras, extras);
    }

    // The option values win over an extra of the same key.
    void whatASaveWrites()
    {
        // The extras come first and the option values second: "b" is in both and ends as "new",
        // while "a" and "c" each come from one side.
        QCOMPARE(coreSettingsToStore({{"a", "1"}, {"b", "old"}}, {{"b", "new"}, {"c", "3"}}),
                 (CoreOptions{{"a", "1"}, {"b", "new"}, {"c", "3"}}));
    }

    // Why a page shows no options.
    void whatThePageSays_data()
    {
        QTest::addColumn<QString>("coreId");
        QTest::addColumn<bool>("probeEmpty");
        QTest::addColumn<bool>("probeFails");
        QTest::addColumn<int>("failReads");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");
        // snes9x is not in the installed set that init() fills, so the page stops before the
        // probe.
        QTest::newRow("not installed") << QStringLiteral("snes9x") << false << false << 0
                                       << QStringLiteral("This core is not downloaded yet.") << 0;
        QTest::newRow("the core reports nothing")
            << QStringLiteral("fake") << true << false << 0
            << QStringLiteral("This core's settings cannot be read on this device. You can still reset them to defaults below.")
            << 0;
        // A probe that throws and a server read that fails give the same words; a core that merely
        // reports nothing has its own message.
        QTest::newRow("the probe fails") << QStringLiteral("fake") << false << true << 0
                                         << QStringLiteral("Could not read this core's settings.") << 0;
        QTest::newRow("the server read fails") << QStringLiteral("fake") << false << false << 1
                                               << QStringLiteral("Could not read this core's settings.") << 0;
        QTest::newRow("read") << QStringLiteral("fake") << false << false << 0 << QString() << 2;
    }
    void whatThePageSays()
    {
        QFETCH(QString, coreId);
        QFETCH(bool, probeEmpty);
        QFETCH(bool, probeFails);
        QFETCH(int, failReads);
        QFETCH(QString, message);
        QFETCH(int, rows);
        // An empty report is a probe that succeeds with no options, which is a different case from
        // the throwing probe set below.
        if (probeEmpty)
            m_cores->reported.clear();
        m_cores->probeFails = probeFails;
        m_cores->saves->failReads = failReads;
        const auto page = openPage(coreId);
        QTRY_VERIFY(!page->loading());
        QCOMPARE(page->message(), message);
        QCOMPARE(page->options()->rowCount(), rows);
        QVERIFY(!page->saving());
        // Only the core that is not installed goes without a probe. The other rows ask the core,
        // even the one whose server read fails.
        QCOMPARE(m_cores->probed.isEmpty(), coreId == QLatin1String("snes9x"));
    }

    // A pick is saved with every other value, the stored keys the core does
    // not report and a value holding "=" written back unchanged; the value
    // already shown saves nothing.
    void aPickIsSaved()
    {
        // A line is split at its first "=", so the key shader holds the value "a=b=c".
        store(QStringLiteral("fake"), "old_option=on\nfake_palette=cold\nshader=a=b=c\n");
        const auto page = openPage(QStringLiteral("fake"));
        QTRY_VERIFY(!page->loading());
        CoreOptionRow palette = optionRow(*page, 0);
        QCOMPARE(palette.label, QStringLiteral("Palette"));
        QCOMPARE(palette.value, QStringLiteral("cold"));
        QCOMPARE(palette.choices, (QStringList{"warm", "cold"}));
        QCOMPARE(optionRow(*page, 1).value, QStringLiteral("1x"));

        // Cold is already shown because it was stored, so choosing it again must not start a
        // write.
        page->choose(0, QStringLiteral("cold"));
        QCOMPARE(m_cores->saves->writes.size(), 0);

        QSignalSpy notices(page.get(), &EmulatorCoreSettingsScreenModel::notice);
        page->choose(1, QStringLiteral("3x"));
        // Checked before the event loop runs again: the row changes at once and does not wait for
        // the save to end.
        QCOMPARE(optionRow(*page, 1).value, QStringLiteral("3x"));
        QTRY_COMPARE(m_cores->saves->writes.size(), 1);
        QTRY_VERIFY(!page->saving());
        // The whole set is written, not just the pick: the two extras, the stored palette and the
        // new speed.
        QCOMPARE(storedOf(*m_cores->saves, QStringLiteral("fake")),
                 (CoreOptions{{"old_option", "on"}, {"fake_palette", "cold"}, {"shader", "a=b=c"}, {"fake_speed", "3x"}}));
        QCOMPARE(notices.size(), 0);
    }

    // A failed save says so and keeps the new value on the page.
    void aFailedSave()
    {
        // Loading only reads, so the failing write is kept for the pick below.
        m_cores->saves->failWrites = 1;
        const auto page = openPage(QStringLiteral("fake"));
        QTRY_VERIFY(!page->loading());
        QSignalSpy notices(page.get(), &EmulatorCoreSettingsScreenModel::notice);
        page->choose(0, QStringLiteral("cold"));
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Could not save these settings."));
        // The flag must drop after a failure too, as a page that is still saving ignores further
        // picks.
        QVERIFY(!page->saving());
        // The value is not rolled back: the page shows cold although the write failed.
        QCOMPARE(optionRow(*page, 0).value, QStringLiteral("cold"));
    }

    // A reset stores a single line feed, shows the built-in defaults (not
    // the core's own value) and drops the extras from later saves.
    void aReset()
    {
        // These options let the reset tell its sources apart: 4000 is stored, 8000 is the core's
        // own and 1500 is built in, and only 1500 may show afterwards.
        m_cores->reported = mupenOptions();
        store(QStringLiteral("mupen64plus_next"), "mupen64plus-MaxTxCacheSize=4000\nold_option=on\n");
        const auto page = openPage(QStringLiteral("mupen64plus_next"));
        QTRY_VERIFY(!page->loading());
        QCOMPARE(optionRow(*page, 0).value, QStringLiteral("4000"));
        QSignalSpy notices(page.get(), &EmulatorCoreSettingsScreenModel::notice);
        page->resetToDefaults();
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Settings reset to defaults."));
        QCOMPARE(m_cores->saves->saves.value(kSaveKey.arg("mupen64plus_next")), QByteArray("\n"));
        QCOMPARE(optionRow(*page, 0).value, QStringLiteral("1500"));
        QCOMPARE(optionRow(*page, 1).value, QStringLiteral("4:3"));
        QVERIFY(!page->saving());

        page->choose(1, QStringLiteral("16:9"));
        // The reset was the first write, so this pick makes the second.
        QTRY_COMPARE(m_cores->saves->writes.size(), 2);
        QTRY_VERIFY(!page->saving());
        // The pick changed only the aspect ratio, but the default 1500 is written along with it.
        // old_option is gone because the reset also cleared the extras the page held.
        QCOMPARE(storedOf(*m_cores->saves, QStringLiteral("mupen64plus_next")),
                 (CoreOptions{{"mupen64plus-MaxTxCacheSize", "1500"}, {"mupen64plus-aspect", "16:9"}}));
    }

    // The page may show the defaults only once the reset has been stored. After a failure it keeps
    // the stored cold and does not fall back to warm.
    void aFailedReset()
    {
        store(QStringLiteral("fake"), "fake_palette=cold\n");
        m_cores->saves->failWrites = 1;
        const auto page = openPage(QStringLiteral("fake"));
        QTRY_VERIFY(!page->loading());
        QSignalSpy notices(page.get(), &EmulatorCoreSettingsScreenModel::notice);
        page->resetToDefaults();
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Could not reset these settings."));
        QVERIFY(!page->saving());
        QCOMPARE(optionRow(*page, 0).value, QStringLiteral("cold"));
    }

    // Without a games API the core's values and the defaults show; a pick
    // changes only the page and a reset does nothing.
    void withoutAGamesApi()
    {
        m_cores->hasGamesApi = false;
        m_cores->reported = mupenOptions();
        const auto page = openPage(QStringLiteral("mupen64plus_next"));
        QTRY_VERIFY(!page->loading());
        QCOMPARE(page->message(), QString());
        // The built-in default is applied without any stored save, so 1500 shows and not the
        // core's 8000.
        QCOMPARE(optionRow(*page, 0).value, QStringLiteral("1500"));
        QSignalSpy notices(page.get(), &EmulatorCoreSettingsScreenModel::notice);
        page->choose(0, QStringLiteral("8000"));
        page->resetToDefaults();
        // Lets a save or reset that was started by mistake run before the saves are checked for
        // being untouched.
        QCoreApplication::processEvents();
        // Still the picked 8000; a reset that had taken effect would have put 1500 back.
        QCOMPARE(optionRow(*page, 0).value, QStringLiteral("8000"));
        QVERIFY(m_cores->saves->reads.isEmpty());
        QVERIFY(m_cores->saves->writes.isEmpty());
        QCOMPARE(notices.size(), 0);
        QVERIFY(!page->saving());
    }

    // While a save runs the rows and the reset do nothing, so saves and
    // resets never overlap; the ring shows until the save ends.
    void oneSaveAtATime()
    {
        // Declared before the page, so it outlives it. The fake holds only a plain pointer to the
        // gate, and init() makes a new fake before the next test.
        ProbeGate gate;
        m_cores->storeGate = &gate;
        const auto page = openPage(QStringLiteral("fake"));
        QTRY_VERIFY(!page->loading());
        page->choose(0, QStringLiteral("cold"));
        // The save is now held at the gate, so the two calls that follow arrive while it is still
        // running.
        QVERIFY(page->saving());
        page->choose(1, QStringLiteral("2x"));
        page->resetToDefaults();
        // The second pick is dropped, not queued: the speed stays at 1x on the page and in what is
        // stored below.
        QCOMPARE(optionRow(*page, 1).value, QStringLiteral("1x"));
        // Lets the held store() go on to its write; until now the saves have recorded nothing.
        emit gate.released();
        QTRY_VERIFY(!page->saving());
        // A single write shows that neither the ignored pick nor the reset was made up for once
        // the save ended.
        QCOMPARE(m_cores->saves->writes.size(), 1);
        QCOMPARE(storedOf(*m_cores->saves, QStringLiteral("fake")),
                 (CoreOptions{{"fake_palette", "cold"}, {"fake_speed", "1x"}}));
    }

    // A page closed while the core is still asked reads and shows nothing.
    void closedWhileReading()
    {
        ProbeGate gate;
        m_cores->gate = &gate;
        // This reset() belongs to the unique_ptr and destroys the page; it is not the page's reset
        // to defaults. By then load() has run as far as the gate, so the probe is already counted
        // on the next line.
        openPage(QStringLiteral("fake")).reset();
        QCOMPARE(m_cores->probed.size(), 1);
        // The probe resumes after its page is gone, so whatever follows must not touch the page.
        emit gate.released();
        QCoreApplication::processEvents();
        // The stored values are read after the probe, so a load that carried on for the closed
        // page would leave a read here.
        QVERIFY(m_cores->saves->reads.isEmpty());
    }
};

TARVO_TEST_MAIN(TestEmulatorCoreSettings)
#include "test_emulator_core_settings.moc"
