// Custom home rows: their labels, the dialog's form of a stored row and the
// description it writes, and saving through the companion plugin's list
// route of the loopback fake: a row is stored only when the plugin answered
// it with items; a failed check names the list's address and the cleaned
// error, and stores nothing.
#include "ui/screens/settings/custom_rows_model.h"
#include "ui/screens/settings/settings_panel_model.h"

#include "await_task.h"
#include "plugin_lists_world.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace tarvo;
using namespace tarvo::custom_rows;
using nlohmann::json;

namespace {

// The label is fixed to "My row", which the form test later expects as the form's name. Leaving
// out the last two arguments gives an enabled row at order 0.
HomeSectionConfig customRow(const QString &id, const QString &data, bool enabled = true, int order = 0)
{
    return HomeSectionConfig::pluginDynamic(pref::HomeSectionPluginSource::custom, QStringLiteral("custom"), id, data,
                                            QStringLiteral("My row"), enabled, order);
}

// Adds to the signed-in world what the editor tests check against. rows() reads the preferences
// afresh on each call, so it shows what is stored at that moment and not what an editor holds.
struct EditorWorld : test::PluginListsWorld {
    QList<HomeSectionConfig> rows() const { return customRowsOf(signedIn.preferences->homeSectionsConfig()); }
    static json items() { return json::array({entry("tt1")}); }
};

} // namespace

class TestCustomRows : public QObject {
    Q_OBJECT

private slots:
    void rowSubtitles_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("tmdb list") << R"({"source":"tmdb","type":"user_list"})" << "Source: TMDB | Type: List";
        // The label of a type depends on its source: user_list reads "List" for TMDB but "List
        // from User ID" here.
        QTest::newRow("mdblist user") << R"({"source":"mdblist","type":"user_list"})" << "Source: MDBList | Type: List from User ID";
        QTest::newRow("tmdb collection") << R"({"source":"tmdb","type":"movie_collection"})" << "Source: TMDB | Type: Collection";
        QTest::newRow("letterboxd films") << R"({"source":"letterboxd","type":"films"})" << "Source: Letterboxd | Type: Complete Films";
        // An unknown source is shown in upper case and an unknown type unchanged, so "trakt" and
        // "top" give "Source: TRAKT | Type: top".
        QTest::newRow("unknown source and type") << R"({"source":"trakt","type":"top"})" << "Source: TRAKT | Type: top";
        // Text that does not parse, and JSON that is not an object, both fall back to the IMDb
        // address label instead of an empty subtitle.
        QTest::newRow("unreadable") << "not json" << "Source: IMDb | Type: List from URL";
        QTest::newRow("not an object") << "[1]" << "Source: IMDb | Type: List from URL";
    }
    void rowSubtitles()
    {
        QFETCH(QString, data);
        QFETCH(QString, subtitle);
        QCOMPARE(rowSubtitle(data), subtitle);
    }

    void storedRowsOpenInTheForm_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("tmdbField");
        QTest::addColumn<QString>("mdbListField");
        // Opening a row can change its source: imdb becomes tmdb, awards_events becomes user_list,
        // and the id 55 lands in the TMDB field.
        QTest::newRow("imdb row opens as a movie-database list")
            << R"({"source":"imdb","type":"awards_events","params":{"id":"55"}})" << "tmdb" << "user_list" << "55" << "";
        QTest::newRow("letterboxd watchlist becomes the diary")
            << R"({"source":"letterboxd","type":"watchlist","params":{"user":"ann"}})" << "letterboxd" << "user_diary" << "" << "";
        // The form holds one address where the stored row holds two parts, so username "al" and
        // listname "best" are joined into a single list address.
        QTest::newRow("list address put back together")
            << R"({"source":"mdblist","type":"list_url","params":{"username":"al","listname":"best"}})" << "mdblist" << "list_url"
            << "" << "https://mdblist.com/lists/al/best";
        // Both parts are needed for an address. With the username alone the field stays empty and
        // no half address is shown.
        QTest::newRow("list address without a list name")
            << R"({"source":"mdblist","type":"list_url","params":{"username":"al"}})" << "mdblist" << "list_url" << "" << "";
        // The same params as in the list_url row above, but for user_list only the list name fills
        // the field and no address is built.
        QTest::newRow("user list keeps its name") << R"({"source":"mdblist","type":"user_list","params":{"username":"al","listname":"best"}})"
                                                  << "mdblist" << "user_list" << "" << "best";
        // Unreadable data opens as a TMDB user list with empty fields. This differs from
        // rowSubtitle, whose fallback for unreadable data is IMDb.
        QTest::newRow("broken data") << "{" << "tmdb" << "user_list" << "" << "";
    }
    void storedRowsOpenInTheForm()
    {
        QFETCH(QString, data);
        QFETCH(QString, source);
        QFETCH(QString, type);
        QFETCH(QString, tmdbField);
        QFETCH(QString, mdbListField);
        // The name is taken from the row's display text, not from the JSON, so even the row with
        // broken data keeps "My row".
        const Form form = formOf(customRow(QStringLiteral("custom_row_1"), data));
        QCOMPARE(form.source, source);
        QCOMPARE(form.type, type);
        QCOMPARE(form.tmdbField, tmdbField);
        QCOMPARE(form.mdbListField, mdbListField);
        QCOMPARE(form.name, QStringLiteral("My row"));
    }

    // The description is compared as text, so the order of its members counts as well as their
    // values. A writer that sorted its keys would put params before source and fail here.
    void descriptionKeepsItsMemberOrder()
    {
        Form form;
        form.source = QStringLiteral("letterboxd");
        form.type = QStringLiteral("user_diary");
        // The user name is trimmed and put in lower case on its way into params: "  Ann " is
        // written as "ann".
        form.letterboxdUser = QStringLiteral("  Ann ");
        form.sortBy = QStringLiteral("title");
        // The order is derived from the sort field: title gives asc, while rating gives desc.
        form.sortOrder = sortOrderFor(form.sortBy);
        form.showUserRatings = true;
        QCOMPARE(additionalDataOf(form),
                 QStringLiteral(R"({"source":"letterboxd","type":"user_diary","params":{"user":"ann"},"sort_by":"title","sort_order":"asc","show_user_ratings":true})"));
        QCOMPARE(sortOrderFor(QStringLiteral("rating")), QStringLiteral("desc"));
        QCOMPARE(cleanedError(QStringLiteral("Constructed URL: https://x/. Not found. Constructed URL: https://x/"),
                              QStringLiteral("https://x/")),
                 QStringLiteral("Not found. "));
    }

    void customRowAddresses_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("tmdb");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("list");
        // The slash at the end adds no empty piece. "list" is not the piece "lists", so the user
        // and list are simply the last two pieces.
        QTest::newRow("address with a trailing slash")
            << "https://lists.example/list/8123-best/" << "8123-best" << "list" << "8123-best";
        // The blanks around the id are trimmed. A single piece cannot give both a user and a list,
        // so both stay empty.
        QTest::newRow("bare id") << " 12345 " << "12345" << "" << "";
        // For the user and list, the query and fragment are dropped and the two pieces after
        // "lists" are taken: jane and top-films.
        QTest::newRow("lists piece, query and fragment")
            << "https://mdb.example/lists/jane/top-films/?page=2#x" << "?page=2#x" << "jane" << "top-films";
        QTest::newRow("no lists piece: the last two")
            << "mdb.example/u/jane/films" << "films" << "jane" << "films";
        // "lists" counts as a marker only when two pieces follow it. Here only jane does, so the
        // last two pieces are used and "lists" itself becomes the user.
        QTest::newRow("lists with one piece after it: the last two")
            << "mdb.example/lists/jane" << "jane" << "lists" << "jane";
    }
    void customRowAddresses()
    {
        QFETCH(QString, input);
        QFETCH(QString, tmdb);
        QFETCH(QString, user);
        QFETCH(QString, list);
        QCOMPARE(tmdbListId(input), tmdb);
        QCOMPARE(mdbListFromAddress(input), (MdbListName{user, list}));
    }

    void sourceChangeResetsTheType()
    {
        EditorWorld world;
        CustomRowEditor editor(world.services);
        // An empty id starts a new row; the editing test below passes a stored row's stable id
        // instead.
        editor.begin(QString());
        editor.setType(QStringLiteral("movie_collection"));
        QCOMPARE(editor.type(), QStringLiteral("movie_collection"));
        // The type chosen for the old source is not carried over: movie_collection gives way to
        // list_url, and the next change of source to user_diary.
        editor.setSource(QStringLiteral("mdblist"));
        QCOMPARE(editor.type(), QStringLiteral("list_url"));
        editor.setSource(QStringLiteral("letterboxd"));
        QCOMPARE(editor.type(), QStringLiteral("user_diary"));
        QVERIFY(editor.typeOptions().isEmpty());
        editor.setSortBy(QStringLiteral("title"));
        QCOMPARE(editor.sortOrder(), QStringLiteral("asc"));
        // Changing the sort field also replaces the order, so the asc set by title does not
        // survive. For shuffle there is no order to choose, and the value is desc.
        editor.setSortBy(QStringLiteral("shuffle"));
        QCOMPARE(editor.sortOrder(), QStringLiteral("desc"));
        QVERIFY(editor.sortOrderOptions().isEmpty());
    }

    // The check asks the plugin with the parsed list; only items store the row.
    void saveChecksTheListWithThePlugin_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("params");
        QTest::addColumn<int>("answer"); // 0 items, 1 none, 2 the plugin's error
        QTest::addColumn<QString>("details");
        // The query and fragment are there to be dropped: neither may show up in the params sent
        // or in the address a failure names.
        const QString mdb = QStringLiteral("https://mdblist.com/lists/alice/top-picks/?sort=1#x");
        QTest::newRow("tmdb address, items") << "tmdb" << "user_list" << "https://www.themoviedb.org/list/8123/"
                                             << R"({"id":"8123"})" << 0 << QString();
        // The params are compared as text, so listname has to come before username.
        QTest::newRow("mdblist address, no items") << "mdblist" << "list_url" << mdb
                                                   << R"({"listname":"top-picks","username":"alice"})" << 1 << "No results returned.";
        QTest::newRow("mdblist address, plugin error") << "mdblist" << "list_url" << mdb
                                                       << R"({"listname":"top-picks","username":"alice"})" << 2 << "List not found";
    }
    void saveChecksTheListWithThePlugin()
    {
        QFETCH(QString, source);
        QFETCH(QString, type);
        QFETCH(QString, field);
        QFETCH(QString, params);
        QFETCH(int, answer);
        QFETCH(QString, details);
        EditorWorld world;
        // The list's address as the failure signal must give it: rebuilt from alice and top-picks
        // with a slash at the end, without the query and fragment that were typed.
        const std::string address = "https://mdblist.com/lists/alice/top-picks/";
        // The error text repeats the address in front of the real message, so the "List not found"
        // expected later shows that the cleaning ran.
        world.answer() = answer == 0 ? json{{"success", true}, {"items", EditorWorld::items()}}
                       : answer == 1 ? json{{"success", true}, {"items", json::array()}}
                                     : json{{"success", false}, {"error", "Constructed URL: " + address + ". List not found"}};
        // Counted before the save because a new row goes to the end: its order must equal this
        // count, and the list must grow by one.
        const qsizetype sections = world.signedIn.preferences->homeSectionsConfig().size();
        CustomRowEditor editor(world.services);
        QSignalSpy saved(&editor, &CustomRowEditor::saved);
        QSignalSpy failed(&editor, &CustomRowEditor::validationFailed);
        editor.begin(QString());
        // The source has to be set before the type, since a change of source resets the type.
        editor.setSource(source);
        editor.setType(type);
        if (source == QLatin1String("tmdb"))
            editor.setTmdbField(field);
        else
            editor.setMdbListField(field);
        // No name: nothing is asked.
        editor.save();
        // Gives a request that was started despite the missing name a chance to reach the fake
        // before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(world.asked().size(), 0);
        // The name is trimmed but its markup is kept as typed, so the stored text is
        // "<b>Evil</b>".
        editor.setName(QStringLiteral("  <b>Evil</b> "));
        editor.save();
        // The flag is up as soon as save() returns, before the event loop has delivered the
        // plugin's answer.
        QVERIFY(editor.saving());
        // Either signal ends the wait, as the same code serves all three answers; the branches
        // below tell which one had to come.
        QTRY_COMPARE(saved.size() + failed.size(), 1);
        QVERIFY(!editor.saving());
        QCOMPARE(world.asked().size(), 1);
        const QUrlQuery query(QUrl(QString::fromUtf8(world.asked().first().target)));
        QCOMPARE(query.queryItemValue(QStringLiteral("source")), source);
        // The JSON travels percent-encoded in the query, so it is fully decoded before the
        // comparison.
        QCOMPARE(query.queryItemValue(QStringLiteral("params"), QUrl::FullyDecoded), params);
        if (answer == 0) {
            QCOMPARE(world.rows().size(), 1);
            const HomeSectionConfig row = world.rows().first();
            // Only the prefix of a new row's id is checked; the rest is made up during the save.
            QVERIFY(row.pluginSection->startsWith(QLatin1String("custom_row_")));
            QCOMPARE(row.pluginDisplayText, QStringLiteral("<b>Evil</b>"));
            QVERIFY(row.enabled);
            QCOMPARE(row.order, int(sections));
            QCOMPARE(world.signedIn.preferences->homeSectionsConfig().size(), sections + 1);
            // A stored row is pushed exactly once, while the failure branch expects no push at
            // all.
            QCOMPARE(world.pushes, 1);
        } else {
            QCOMPARE(failed.at(0).at(0).toString(), QString::fromStdString(address));
            QCOMPARE(failed.at(0).at(1).toString(), details);
            QVERIFY(world.rows().isEmpty());
            QCOMPARE(world.pushes, 0);
        }
    }

    // Editing keeps the row's id, switch and place; the list's switch and
    // delete go by the stable id.
    void editingKeepsTheRowsPlace()
    {
        EditorWorld world;
        world.answer() = {{"success", true}, {"items", EditorWorld::items()}};
        QList<HomeSectionConfig> sections = HomeSectionConfig::defaults();
        // Switched off and at place 3, unlike a new row, which is on and last. An edit that
        // rebuilt the row from scratch would therefore fail the checks below.
        const HomeSectionConfig stored = customRow(QStringLiteral("custom_row_42"),
                                                   QStringLiteral(R"({"source":"tmdb","type":"user_list","params":{"id":"1"}})"),
                                                   false, 3);
        sections.insert(3, stored);
        sections.append(customRow(QStringLiteral("custom_row_43"), QStringLiteral(R"({"source":"tmdb","type":"user_list","params":{"id":"2"}})")));
        // The rows must be stored before begin(), which looks the row up by its stable id.
        test::awaitTask(world.signedIn.preferences->setHomeSectionsConfig(sections));
        CustomRowEditor editor(world.services);
        QSignalSpy saved(&editor, &CustomRowEditor::saved);
        editor.begin(stored.stableId());
        QVERIFY(editor.editing());
        QCOMPARE(editor.tmdbField(), QStringLiteral("1"));
        // Only the id changes. The name was filled in by begin(), so the save is not held back for
        // want of one.
        editor.setTmdbField(QStringLiteral("77"));
        editor.save();
        QTRY_COMPARE(saved.size(), 1);
        const QList<HomeSectionConfig> after = world.signedIn.preferences->homeSectionsConfig();
        // The same size means that the edited row replaced the stored one and was not added beside
        // it.
        QCOMPARE(after.size(), sections.size());
        QCOMPARE(after.at(3).pluginSection, QStringLiteral("custom_row_42"));
        QCOMPARE(after.at(3).enabled, false);
        QCOMPARE(after.at(3).order, 3);
        QVERIFY(after.at(3).pluginAdditionalData->contains(QLatin1String(R"("id":"77")")));

        CustomRowsModel model(world.services);
        QCOMPARE(model.rows().size(), 2);
        const QString second = model.rows().at(1).toMap().value(QStringLiteral("id")).toString();
        test::awaitTask(model.runToggle(second, false));
        QCOMPARE(world.rows().at(1).enabled, false);
        // An id that matches no row must leave the list as it is, with neither a row added nor one
        // removed.
        test::awaitTask(model.runToggle(QStringLiteral("pluginDynamic:custom:custom:gone:{}"), true));
        QCOMPARE(world.rows().size(), 2);
        // The id read before the toggle still finds the row, so the switch is not part of it.
        test::awaitTask(model.runRemove(second));
        QCOMPARE(world.rows().size(), 1);
        QCOMPARE(world.rows().first().pluginSection, QStringLiteral("custom_row_42"));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it, or its
// meta-object would be missing at link time.
TARVO_TEST_MAIN(TestCustomRows)
#include "test_custom_rows.moc"
