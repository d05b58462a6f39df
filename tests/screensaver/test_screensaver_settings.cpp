/*
 * Checks the settings model for the screensaver: which tiles it shows, its subtitles, and the
 * picker for libraries, collections and genres. A picker run starts with showSelector(), which
 * asks a source function for the offered list, matches the stored ids against it, writes back the
 * ids still wanted and opens; savePicker() or cancelPicker() then ends it. Most picker tests pass
 * in a source function driven by a fake clock, so the loading phase can be inspected before the
 * list arrives. The last test skips the model and runs loadScreensaverSources() against a fake
 * server.
 */
#include "ui/screens/settings/screensaver_settings_screen_model.h"

#include "await_task.h"
#include "screensaver_rig.h"
#include "signed_in_server.h"

#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using D = tarvo::PreferenceDeclarations;
using json = nlohmann::json;
using Model = tarvo::ScreensaverSettingsScreenModel;

namespace {

// Source lists handed out when the test says so.
struct HeldSources {
    // Read when the wait ends, not when the list is asked for, so a change made in between would
    // be what the model receives.
    ScreensaverSourceList list;
    // Separate from the rig's clock, so releasing a list does not advance time for the rig.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Raised before the first wait, so a request counts as soon as it is made, even if its list
    // never arrives.
    int asked = 0;
    std::function<QCoro::Task<ScreensaverSourceList>(ScreensaverSourceKind)> function()
    {
        // The coroutine reaches the list through its captured pointer after it resumes. This
        // object and the stored function must therefore outlive a running load; the tests declare
        // it before the model, which is destroyed first.
        return [this](ScreensaverSourceKind) -> QCoro::Task<ScreensaverSourceList> {
            ++asked;
            // The local copy lives in the coroutine frame and keeps the clock alive while the
            // coroutine is suspended on it.
            const std::shared_ptr<FakeClock> c = clock;
            co_await c->after(std::chrono::milliseconds(100));
            co_return list;
        };
    }
};

// Id "b" gets the label "Name b", so sorting by label gives the same order as sorting by id.
ScreensaverSourceList sourceList(const QStringList &ids, bool truncated = false)
{
    ScreensaverSourceList out;
    for (const QString &id : ids)
        out.options << ScreensaverSourceOption{id, QStringLiteral("Name ") + id};
    out.truncated = truncated;
    return out;
}

// Keeps the order of the picker's rows, so a comparison checks sorting as well as content. With
// selectedOnly it returns just the ticked rows.
QStringList pickerIds(const Model &model, bool selectedOnly = false)
{
    QStringList out;
    for (int row = 0; row < model.pickerOptions()->count(); ++row) {
        const QVariantMap r = model.pickerOptions()->get(row);
        if (!selectedOnly || r.value("selected").toBool())
            out << r.value("id").toString();
    }
    return out;
}

} // namespace

class ScreensaverSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void tilesFollowTheSettings_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<pref::ScreensaverComponent>("component");
        QTest::addColumn<pref::ScreensaverMovement>("movement");
        QTest::addColumn<pref::ScreensaverBackdrop>("backdrop");
        QTest::addColumn<QList<bool>>("shown"); // details, component tiles, position, library content
        // Clock, static corner and library would each bring up a tile if enabled, so four times
        // false can only come from the switch.
        QTest::newRow("off: only the switch") << false << pref::ScreensaverComponent::clock
                                              << pref::ScreensaverMovement::staticCorner
                                              << pref::ScreensaverBackdrop::library << QList<bool>{false, false, false, false};
        QTest::newRow("defaults") << true << pref::ScreensaverComponent::velkoraLogo << pref::ScreensaverMovement::moderate
                                  << pref::ScreensaverBackdrop::library << QList<bool>{true, true, false, true};
        // Movement is the static corner here too, so the missing position tile is due to there
        // being no component to place.
        QTest::newRow("no component") << true << pref::ScreensaverComponent::none
                                      << pref::ScreensaverMovement::staticCorner << pref::ScreensaverBackdrop::library
                                      << QList<bool>{true, false, false, true};
        // The only row with a position tile: it takes both a component and the static corner. The
        // aurora backdrop removes the library content tile.
        QTest::newRow("static corner") << true << pref::ScreensaverComponent::clock
                                       << pref::ScreensaverMovement::staticCorner << pref::ScreensaverBackdrop::aurora
                                       << QList<bool>{true, true, true, false};
    }
    void tilesFollowTheSettings()
    {
        QFETCH(bool, enabled);
        QFETCH(pref::ScreensaverComponent, component);
        QFETCH(pref::ScreensaverMovement, movement);
        QFETCH(pref::ScreensaverBackdrop, backdrop);
        QFETCH(QList<bool>, shown);
        ScreensaverRig rig;
        // Built before the preferences are written, so its answers must follow later changes. The
        // source function is left empty because no picker is opened.
        Model model({rig.preferences, {}});
        awaitTask(rig.preferences->set(D::screensaverEnabled, enabled));
        awaitTask(rig.preferences->set(D::screensaverComponent, component));
        awaitTask(rig.preferences->set(D::screensaverMovement, movement));
        awaitTask(rig.preferences->set(D::screensaverBackdrop, backdrop));
        // The extra parentheses keep the commas inside the braces from being read as macro
        // argument separators.
        QCOMPARE((QList<bool>{model.showsDetails(), model.showsComponentTiles(), model.showsPosition(),
                              model.showsLibraryContent()}),
                 shown);
    }

    void labels()
    {
        QCOMPARE(Model::dimmingLabel(0), QStringLiteral("Off"));
        QCOMPARE(Model::dimmingLabel(60), QStringLiteral("60%"));
        ScreensaverRig rig;
        Model model({rig.preferences, {}});
        // An empty selection is worded differently per kind: for libraries it reads as all, for
        // collections as none selected, for genres as none excluded.
        QCOMPARE(model.librariesSubtitle(), QStringLiteral("All (Default)"));
        QCOMPARE(model.collectionsSubtitle(), QStringLiteral("None selected"));
        QCOMPARE(model.genresSubtitle(), QStringLiteral("None excluded"));
        QSignalSpy subtitles(&model, &Model::subtitlesChanged);
        // The empty entry between the commas is dropped: "a,,b" counts as 2, not 3. One write must
        // also give exactly one subtitle signal.
        awaitTask(rig.preferences->set(D::screensaverLibraryIds, QStringLiteral("a,,b")));
        QCOMPARE(model.librariesSubtitle(), QStringLiteral("2 selected"));
        QCOMPARE(subtitles.count(), 1);
    }

    void reconciliation_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("stale");
        QTest::addColumn<QStringList>("preserved");
        QTest::newRow("all offered") << QStringList{"a", "b"} << false << QStringList{"a", "b"} << QStringList{}
                                     << QStringList{};
        QTest::newRow("one gone") << QStringList{"a", "x"} << false << QStringList{"a"} << QStringList{"x"} << QStringList{};
        QTest::newRow("beyond the first 100") << QStringList{"a", "x"} << true << QStringList{"a"} << QStringList{}
                                              << QStringList{"x"};
    }
    void reconciliation()
    {
        QFETCH(QStringList, selected);
        QFETCH(bool, truncated);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, stale);
        QFETCH(QStringList, preserved);
        // With a, b and c offered and a, x selected, a is kept. If the list is complete, x no
        // longer exists and is stale; if it was truncated, x may lie past the cut, so it is
        // preserved and not dropped.
        const ScreensaverSourceReconciliation r =
            reconcileScreensaverSources({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, selected, truncated);
        QCOMPARE(r.kept, kept);
        QCOMPARE(r.stale, stale);
        QCOMPARE(r.preserved, preserved);
    }

    void staleIdsGoEvenWhenCancelled()
    {
        ScreensaverRig rig;
        // Handed out unsorted, so the order a, b, c seen later must come from the picker.
        HeldSources held{sourceList({"b", "a", "c"})};
        awaitTask(rig.preferences->set(D::screensaverLibraryIds, QStringLiteral("a,gone")));
        Model model({rig.preferences, held.function()});
        model.showSelector(Model::Libraries);
        QVERIFY(model.busy());
        // Pressed again while its list loads: nothing more.
        model.showSelector(Model::Libraries);
        // A different kind is refused as well while the first list loads; the single request
        // counted below covers both extra presses.
        model.showSelector(Model::Genres);
        QCOMPARE(held.asked, 1);
        held.clock->advance(100);
        // The list arrives through the resumed coroutine, so the check polls while events are
        // processed.
        QTRY_VERIFY(model.pickerOpen());
        QVERIFY(model.busy()); // while the picker is open, too
        QCOMPARE(model.pickerTitle(), QStringLiteral("Source Libraries"));
        QCOMPARE(pickerIds(model), QStringList({"a", "b", "c"})); // by label
        QCOMPARE(pickerIds(model, true), QStringList({"a"}));
        // Already written while the picker is still open: dropping "gone" does not wait for a
        // save.
        QTRY_COMPARE(rig.preferences->get(D::screensaverLibraryIds), QStringLiteral("a"));
        model.cancelPicker();
        QVERIFY(!model.pickerOpen());
        QVERIFY(!model.busy());
        // Cancelling neither brings "gone" back nor touches the remaining choice.
        QCOMPARE(rig.preferences->get(D::screensaverLibraryIds), QStringLiteral("a"));
    }

    void selectAllSavesEveryId()
    {
        ScreensaverRig rig;
        // Marked as truncated, so the stored id "beyond" is set aside as possibly valid. In a
        // complete list it would be removed as stale.
        HeldSources held{sourceList({"a", "b", "c"}, true)};
        awaitTask(rig.preferences->set(D::screensaverCollectionIds, QStringLiteral("b,beyond")));
        Model model({rig.preferences, held.function()});
        model.showSelector(Model::Collections);
        held.clock->advance(100);
        QTRY_VERIFY(model.pickerOpen());
        // Clears the ticks on the offered rows; the id set aside has no row and is not affected.
        model.clearSelection();
        QCOMPARE(pickerIds(model, true), QStringList());
        model.selectAll();
        // Toggling the same row twice leaves it as it was, so b stays selected after selectAll().
        model.toggleOption(1);
        model.toggleOption(1);
        model.savePicker();
        // The one kept aside beyond the first 100 survives.
        QTRY_COMPARE(rig.preferences->get(D::screensaverCollectionIds), QStringLiteral("a,b,c,beyond"));
        // Three offered ids plus the one set aside: the subtitle counts stored ids, not picker
        // rows.
        QTRY_COMPARE(model.collectionsSubtitle(), QStringLiteral("4 selected"));
    }

    void failingListChangesNothing()
    {
        ScreensaverRig rig;
        awaitTask(rig.preferences->set(D::screensaverExcludedGenres, QStringLiteral("Horror")));
        Model model({rig.preferences, [](ScreensaverSourceKind) -> QCoro::Task<ScreensaverSourceList> {
                         throw std::runtime_error("offline");
                         // Not reached, but the co_return makes the lambda a coroutine. The
                         // exception then surfaces when the task is awaited, as with a failed
                         // request, and not from the call itself.
                         co_return ScreensaverSourceList{};
                     }});
        model.showSelector(Model::Genres);
        // A failed load must end the busy state, or no selector could be opened again. The stored
        // genres stay as they were, since without a list nothing can be judged stale.
        QTRY_VERIFY(!model.busy());
        QVERIFY(!model.pickerOpen());
        QCOMPARE(rig.preferences->get(D::screensaverExcludedGenres), QStringLiteral("Horror"));
    }

    void serverLists()
    {
        SignedInFakeServer f(FakeFlavour::jellyfin);
        json items = json::array();
        // 150 sets exceed the limit of 100 and so force a truncated result. Numbers are padded to
        // three digits, such as "Set 007", so that sorting by name matches counting order and "Set
        // 000" comes first.
        for (int i = 0; i < 150; ++i)
            items.push_back({{"Id", QStringLiteral("set-%1").arg(i, 3, 10, QLatin1Char('0')).toStdString()},
                             {"Name", QStringLiteral("Set %1").arg(i, 3, 10, QLatin1Char('0')).toStdString()},
                             {"Type", "BoxSet"}, {"IsFolder", true}});
        // The two spellings differ only in surrounding spaces and must end up as a single genre,
        // "Drama".
        items.push_back({{"Id", "f-1"}, {"Name", "Padded"}, {"Type", "Movie"}, {"Genres", {" Drama", "Drama ", "Zany"}}});
        // Has no name on purpose, so its label must be the fallback text given to the loader.
        items.push_back({{"Id", "lib-x"}, {"Type", "CollectionFolder"}, {"CollectionType", "movies"}});
        f.server.putItems(items);
        const ScreensaverSourceList collections =
            awaitTask(loadScreensaverSources(f.client, ScreensaverSourceKind::collections, QStringLiteral("Unknown")));
        QCOMPARE(collections.options.size(), 100);
        QVERIFY(collections.truncated);
        QCOMPARE(collections.options.first().label, QStringLiteral("Set 000"));
        const QList<FakeRequest> asked = f.requests(QStringLiteral("/Items$"), "GET");
        // Checked first because last() must not be called on an empty list.
        QVERIFY(!asked.isEmpty());
        QCOMPARE(asked.last().queryValue("IncludeItemTypes"), QStringLiteral("BoxSet"));
        QCOMPARE(asked.last().queryValue("Limit"), QStringLiteral("100"));
        QCOMPARE(asked.last().queryValue("SortBy"), QStringLiteral("SortName"));

        const ScreensaverSourceList genres =
            awaitTask(loadScreensaverSources(f.client, ScreensaverSourceKind::genres, QStringLiteral("Unknown")));
        int drama = 0;
        // Counts exact matches: an untrimmed " Drama" would not count and a duplicate would give
        // 2, so a total of 1 proves both trimming and merging.
        for (const ScreensaverSourceOption &option : genres.options)
            drama += option.id == QLatin1String("Drama") ? 1 : 0;
        QCOMPARE(drama, 1);

        const ScreensaverSourceList libraries =
            awaitTask(loadScreensaverSources(f.client, ScreensaverSourceKind::libraries, QStringLiteral("Unknown")));
        bool unnamed = false;
        for (const ScreensaverSourceOption &option : libraries.options) {
            QVERIFY(option.id != QLatin1String("music"));
            // Turns true only if lib-x is offered and also carries the fallback label, so leaving
            // the nameless library out fails the test as well.
            unnamed = unnamed || (option.id == QLatin1String("lib-x") && option.label == QLatin1String("Unknown"));
        }
        QVERIFY(unnamed);
    }
};

TARVO_TEST_GUILESS_MAIN(ScreensaverSettingsTest)
#include "test_screensaver_settings.moc"
