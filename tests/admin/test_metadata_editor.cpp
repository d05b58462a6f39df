// The metadata editor: the form filled from an item (dates cut to the day,
// taglines, mixed lists, studios, people, locks, external ids), the update
// that is sent (the pass-through keys as stored, each edited key with its
// type and empty rule, nothing else), the tabs' rules (air days, locks,
// chips, person kinds, content types, refresh, the remote picker's pages
// and columns), and, against the loopback fake server, the editor's load,
// its failure view, and the save with its POST-then-PUT fallback.

#include "data/admin/metadata_editor_json.h"
#include "data/admin/metadata_editor_repository.h"
#include "ui/screens/admin/metadata/admin_metadata_edit_screen_model.h"

#include "admin_fixtures.h"
#include "admin_users_rig.h"
#include "await_task.h"
#include "compare_eq.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The fake server stores the film under this id, the request paths contain it, and editedItems()
// is read back with it, so the tests over the fake must all take it from here.
const char *const kEditedFilm = "e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1";

// One text of the form by its item key's name.
QString formText(const MetadataForm &f, const QString &field)
{
    // Lists are joined with '|' so that one text column can state a whole list with its order. An
    // empty list and an empty text both read as "", and lockData becomes the word "true" or
    // "false".
    const QHash<QString, QString> texts = {
        {"name", f.name},
        {"sortName", f.sortName},
        {"originalTitle", f.originalTitle},
        {"premiereDate", f.premiereDate},
        {"endDate", f.endDate},
        {"productionYear", f.productionYear},
        {"communityRating", f.communityRating},
        {"tagline", f.tagline},
        {"displayOrder", f.displayOrder},
        {"genres", f.genres.join(u'|')},
        {"tags", f.tags.join(u'|')},
        {"studios", f.studios.join(u'|')},
        {"airDays", f.airDays.join(u'|')},
        {"lockData", f.lockData ? "true" : "false"},
        {"lockedFields", f.lockedFields.join(u'|')},
    };
    // A name missing from the table gives a marker instead of "", because several rows expect ""
    // and a misspelled field would otherwise pass there.
    return texts.value(field, QStringLiteral("<no such field>"));
}

// The writing counterpart of formText, with its own set of fields: a new row in update_data that
// edits another field needs an entry here first.
void setFormText(MetadataForm &f, const QString &field, const QString &value)
{
    // The table holds pointers into the caller's form, so writing through one changes that form.
    // They must not outlive the call.
    QHash<QString, QString *> texts = {
        {"name", &f.name},
        {"sortName", &f.sortName},
        {"premiereDate", &f.premiereDate},
        {"productionYear", &f.productionYear},
        {"communityRating", &f.communityRating},
        {"criticRating", &f.criticRating},
        {"tagline", &f.tagline},
        {"status", &f.status},
        {"video3DFormat", &f.video3DFormat},
        {"displayOrder", &f.displayOrder},
    };
    // The contains() test comes first because operator[] on a missing key would insert a null
    // pointer and then write through it. "studios" is a list and is split at '|', so "A|B" gives
    // two studios. "-" leaves the form as it was hydrated, and an unknown name aborts the run
    // rather than testing an edit that never happened.
    if (texts.contains(field))
        *texts[field] = value;
    else if (field == u"studios")
        f.studios = value.split(u'|');
    else if (field != u"-")
        qFatal("no form field %s", qPrintable(field));
}

// Goes through the parser of the whole editor answer, so the tests get infos whose keys and labels
// are already filled in from their fallbacks, as the editor does.
QList<MetadataExternalIdInfo> infosOf(const json &editor) { return metadataEditorInfoFromJson(editor).externalIds; }

// A film with keys of three sorts: edited ones (Name, PremiereDate, Genres), ones that go back as
// stored (RunTimeTicks, ProductionLocations, the null Album), and ones that must stay out of the
// update (ServerOnlyKey, UserData). editorSavesOverTheFake checks some of each, so dropping a key
// here weakens that test.
json filmToEdit()
{
    // The run time is larger than a 32-bit integer can hold, so its round trip also shows that the
    // number is not narrowed on the way. The date carries a time of day so that cutting it for the
    // form and restoring it for the update can both be seen.
    return {{"Id", kEditedFilm},
            {"Name", "Harbour Lights"},
            {"Type", "Movie"},
            {"MediaType", "Video"},
            {"ProductionYear", 2019},
            {"PremiereDate", "2019-05-01T00:00:00.0000000Z"},
            {"RunTimeTicks", 72'000'000'000LL},
            {"DateCreated", "2024-01-02T03:04:05.0000000Z"},
            {"ProductionLocations", json::array({"Estonia"})},
            {"Album", nullptr},
            {"Genres", json::array({"Drama"})},
            {"ProviderIds", {{"Tmdb", "77"}, {"Unlisted", "9"}}},
            {"ServerOnlyKey", "kept on the server"},
            {"UserData", {{"Played", false}}}};
}

} // namespace

// Qt Test runs every private slot as a test, and calls a slot once per row when a slot of the same
// name with "_data" exists. QFETCH finds a column by its name and needs the exact type given to
// addColumn. No state is kept in the class: the tests over the fake each build their own rig, so
// they can run alone or in any order.
class TestMetadataEditor : public QObject {
    Q_OBJECT

private slots:
    // Each row takes one item and reads one field of the form made from it, so a failing row names
    // the rule that broke.
    void hydration_data()
    {
        QTest::addColumn<json>("item");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // The sort name is the first of SortName and ForcedSortName that holds a value. With "A"
        // and "B" stored it is "A"; a null SortName counts as missing and gives "B"; with neither
        // key it is empty.
        QTest::newRow("forced sort name") << json{{"ForcedSortName", "Lights"}} << "sortName" << "Lights";
        QTest::newRow("sort name first") << json{{"SortName", "A"}, {"ForcedSortName", "B"}} << "sortName" << "A";
        QTest::newRow("null sort name") << json{{"SortName", nullptr}, {"ForcedSortName", "B"}} << "sortName" << "B";
        QTest::newRow("no sort name") << json::object() << "sortName" << "";
        // The form shows the first ten characters of a date, so "2021-03-04T00:00:00.0000000Z"
        // reads "2021-03-04". A shorter text such as "2021-3" is kept whole and is not checked for
        // being a date.
        QTest::newRow("date cut to the day") << json{{"PremiereDate", "2021-03-04T00:00:00.0000000Z"}} << "premiereDate"
                                             << "2021-03-04";
        QTest::newRow("short date kept") << json{{"EndDate", "2021-3"}} << "endDate" << "2021-3";
        QTest::newRow("year as text") << json{{"ProductionYear", 2019}} << "productionYear" << "2019";
        QTest::newRow("rating as text") << json{{"CommunityRating", 7.5}} << "communityRating" << "7.5";
        QTest::newRow("empty taglines, tagline text") << json{{"Taglines", json::array()}, {"Tagline", "Sail"}}
                                                      << "tagline" << "Sail";
        // A blank first entry does not move on to the second one: ["", "Second"] falls back to the
        // Tagline text "T", and to an empty field when there is no such text.
        QTest::newRow("first tagline blank") << json{{"Taglines", json::array({"", "Second"})}, {"Tagline", "T"}}
                                             << "tagline" << "T";
        QTest::newRow("first tagline blank, no text") << json{{"Taglines", json::array({"", "Second"})}} << "tagline"
                                                      << "";
        QTest::newRow("first tagline") << json{{"Taglines", json::array({"One", "Two"})}} << "tagline" << "One";
        // Only a JSON boolean locks the item. The text "true" reads as false.
        QTest::newRow("lock data as text") << json{{"LockData", "true"}} << "lockData" << "false";
        QTest::newRow("lock data") << json{{"LockData", true}} << "lockData" << "true";
        // Within a list, an empty text is dropped and a number is turned into text, so ["Drama",
        // "", 5] gives "Drama|5". A value that is not a list gives an empty list, not a list of
        // one.
        QTest::newRow("mixed genres") << json{{"Genres", json::array({"Drama", "", 5})}} << "genres" << "Drama|5";
        QTest::newRow("genres not a list") << json{{"Genres", "Drama"}} << "genres" << "";
        // A studio may be a map with a Name or a plain text. The map that has only an Id yields no
        // name and is dropped, so three entries become two.
        QTest::newRow("studio maps and texts")
            << json{{"Studios", json::array({{{"Name", "A"}}, "B", {{"Id", "x"}}})}} << "studios" << "A|B";
        // Hydration keeps the stored order of the days. They are put in weekday order by
        // toggledAirDays, when a day is switched.
        QTest::newRow("air days as stored") << json{{"AirDays", json::array({"Friday", "Monday"})}} << "airDays"
                                            << "Friday|Monday";
        QTest::newRow("locked fields") << json{{"LockedFields", json::array({"Name", "Tags"})}} << "lockedFields"
                                       << "Name|Tags";
    }

    void hydration()
    {
        QFETCH(json, item);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // No external id infos are passed, since none of the rows reads an external id;
        // peopleAndExternalIds covers those.
        TARVO_COMPARE_EQ(formText(hydrateMetadataForm(metadataItemFromJson(item), {}), field), expected);
    }

    void peopleAndExternalIds()
    {
        // The text between the two maps is not a person and is skipped without disturbing the
        // order of the others. Ben has no Role, which becomes an empty text.
        const json item = {{"People", json::array({{{"Name", "Anna"}, {"Role", "Mara"}, {"Type", "Actor"}},
                                                    "not a person",
                                                    {{"Name", "Ben"}, {"Type", "Director"}}})},
                           {"ProviderIds", {{"Tmdb", "77"}, {"Imdb", "tt1"}}}};
        // Four entries give three infos: the plain text is skipped, an info without a Key takes
        // its Name as key, and a repeated key stays as a second info with its own label.
        const json editor = {{"ExternalIdInfos", json::array({{{"Name", "Tmdb"}, {"Key", "Tmdb"}, {"UrlFormatString", "u/{0}"}},
                                                              {{"Name", "Imdb"}},
                                                              {{"Key", "Tmdb"}, {"DisplayName", "Again"}},
                                                              "skipped"})}};
        const QList<MetadataExternalIdInfo> infos = infosOf(editor);
        QCOMPARE(infos.size(), 3);
        QCOMPARE(infos[1].key, QStringLiteral("Imdb")); // keyed by its name
        QCOMPARE(infos[2].label, QStringLiteral("Again"));
        const MetadataForm f = hydrateMetadataForm(metadataItemFromJson(item), infos);
        TARVO_COMPARE_EQ(f.people, (QList<MetadataPerson>{{"Anna", "Mara", "Actor"}, {"Ben", "", "Director"}}));
        QCOMPARE(f.externalIds.size(), 2); // the two Tmdb infos share one value
        QCOMPARE(f.externalIds.value("Tmdb"), QStringLiteral("77"));
        QCOMPARE(f.externalIds.value("Imdb"), QStringLiteral("tt1"));
    }

    void itemTests_data()
    {
        QTest::addColumn<json>("item");
        QTest::addColumn<bool>("series");
        QTest::addColumn<bool>("boxSet");
        QTest::addColumn<bool>("video");
        QTest::newRow("movie") << json{{"Type", "Movie"}, {"MediaType", "Video"}} << false << false << true;
        // The media type alone does not make a video: a channel has MediaType "Video" too and is
        // excluded by its Type.
        QTest::newRow("tv channel") << json{{"Type", "TvChannel"}, {"MediaType", "Video"}} << false << false << false;
        QTest::newRow("series") << json{{"Type", "Series"}} << true << false << false;
        // The Type is compared with its case, so "series" is not a series and none of the series
        // rules apply to it.
        QTest::newRow("lower-case series") << json{{"Type", "series"}} << false << false << false;
        QTest::newRow("box set") << json{{"Type", "BoxSet"}} << false << true << false;
    }

    void itemTests()
    {
        QFETCH(json, item);
        const MetadataItem m = metadataItemFromJson(item);
        QFETCH(bool, series);
        QFETCH(bool, boxSet);
        QFETCH(bool, video);
        QCOMPARE(m.isSeries(), series);
        QCOMPARE(m.isBoxSet(), boxSet);
        QCOMPARE(m.isVideo(), video);
    }

    // Each row makes one edit and looks at one key of the update. Absent and null are different
    // results: an absent key is not in the sent map at all, while a null one is sent and holds
    // null.
    void update_data()
    {
        QTest::addColumn<json>("item");
        QTest::addColumn<QString>("field"); // "-" edits nothing
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<json>("expected"); // "<absent>": not sent
        const json absent = "<absent>";
        // The stored values differ from the ones typed in the rows (2019 against "2020", 6.1
        // against "7.5", "kept" against "dvd"), so a result shows whether it came from the item or
        // from the form.
        const json movie = {{"Type", "Movie"}, {"MediaType", "Video"}, {"PremiereDate", "2021-03-04T00:00:00.0000000Z"},
                            {"ProductionYear", 2019}, {"CommunityRating", 6.1}, {"DisplayOrder", "kept"}};
        const json series = {{"Type", "Series"}, {"DisplayOrder", "dvd"}};
        QTest::newRow("no air time") << movie << "-" << "" << "AirTime" << absent;
        QTest::newRow("null album kept") << json{{"Album", nullptr}} << "-" << "" << "Album" << json(nullptr);
        // The form holds only "2021-03-04", which equals the day of the stored value, so the
        // stored text goes back with its time. Sending the form's text instead would cut the time
        // off at every save.
        QTest::newRow("untouched date keeps timestamp") << movie << "-" << "" << "PremiereDate"
                                                        << json("2021-03-04T00:00:00.0000000Z");
        // A day that differs from the stored one is sent as typed, with no time added. One that is
        // blank after trimming is sent as null.
        QTest::newRow("changed date") << movie << "premiereDate" << "2021-03-05" << "PremiereDate" << json("2021-03-05");
        QTest::newRow("cleared date") << movie << "premiereDate" << "  " << "PremiereDate" << json(nullptr);
        // Comparing by day must cope with a stored text shorter than ten characters: "2021"
        // against "2021" is unchanged and goes back as it is.
        QTest::newRow("short stored date") << json{{"PremiereDate", "2021"}} << "premiereDate" << "2021" << "PremiereDate"
                                           << json("2021");
        QTest::newRow("year typed") << movie << "productionYear" << "2020" << "ProductionYear" << json(2020);
        // A number field that cannot be read falls back to the stored number, so clearing the year
        // sends 2019 and does not erase it. Null is sent when the item has no number to fall back
        // to.
        QTest::newRow("year cleared keeps stored") << movie << "productionYear" << "" << "ProductionYear" << json(2019);
        QTest::newRow("year abc, none stored") << json::object() << "productionYear" << "abc" << "ProductionYear"
                                               << json(nullptr);
        QTest::newRow("rating typed") << movie << "communityRating" << "7.5" << "CommunityRating" << json(7.5);
        QTest::newRow("rating abc keeps stored") << movie << "communityRating" << "abc" << "CommunityRating" << json(6.1);
        // Qt's number parser accepts "nan" as a number, so this text needs a rule of its own
        // besides the one for "abc". JSON has no form for NaN, and the stored 6.1 is sent in its
        // place.
        QTest::newRow("rating nan keeps stored") << movie << "communityRating" << "nan" << "CommunityRating" << json(6.1);
        QTest::newRow("critic cleared, none stored") << movie << "criticRating" << "" << "CriticRating" << json(nullptr);
        QTest::newRow("title trimmed") << movie << "name" << "  Harbour  " << "Name" << json("Harbour");
        // The field is called sortName in the form but is sent as ForcedSortName, with null when
        // it is blank after trimming.
        QTest::newRow("empty sort title") << movie << "sortName" << " " << "ForcedSortName" << json(nullptr);
        // The form has one tagline while the update has a list: blank text gives an empty list,
        // and " Sail " gives a list with the trimmed text.
        QTest::newRow("empty tagline") << movie << "tagline" << "" << "Taglines" << json::array();
        QTest::newRow("tagline") << movie << "tagline" << " Sail " << "Taglines" << json::array({"Sail"});
        // A movie ignores the form's display order and sends the stored one, so "dvd" typed into
        // the form still sends "kept". A series or box set sends the form's text, and an empty one
        // stays "" instead of turning into null as the status does.
        QTest::newRow("movie keeps stored order") << movie << "displayOrder" << "dvd" << "DisplayOrder" << json("kept");
        QTest::newRow("series sends its order") << series << "displayOrder" << "" << "DisplayOrder" << json("");
        QTest::newRow("box set untouched order") << json{{"Type", "BoxSet"}, {"DisplayOrder", ""}} << "-" << ""
                                                 << "DisplayOrder" << json("");
        QTest::newRow("empty status") << series << "status" << "" << "Status" << json(nullptr);
        // The type of the item decides whether Status, AirDays and Video3DFormat are sent. A value
        // left in the form, like "Ended" here, must not bring back a key that the item's type does
        // not have.
        QTest::newRow("movie sends no status") << movie << "status" << "Ended" << "Status" << absent;
        QTest::newRow("empty 3D format") << movie << "video3DFormat" << "" << "Video3DFormat" << json(nullptr);
        QTest::newRow("series sends no 3D format") << series << "video3DFormat" << "MVC" << "Video3DFormat" << absent;
        // For a series the list is sent even when it is empty, so that clearing the last day can
        // reach the server. A movie has no such key in its update.
        QTest::newRow("series air days") << series << "-" << "" << "AirDays" << json::array();
        QTest::newRow("movie sends no air days") << movie << "-" << "" << "AirDays" << absent;
        // The form keeps bare names, and the update wraps each one in a map with a Name again.
        QTest::newRow("studios as maps") << movie << "studios" << "A|B" << "Studios"
                                         << json::array({{{"Name", "A"}}, {{"Name", "B"}}});
        QTest::newRow("locked fields while locked") << json{{"LockData", true}, {"LockedFields", json::array({"Name"})}}
                                                    << "-" << "" << "LockedFields" << json::array({"Name"});
        // A key that is neither edited nor on the pass-through list stays out of the update even
        // though the item has it.
        QTest::newRow("unshown key not sent") << json{{"ServerOnlyKey", 1}} << "-" << "" << "ServerOnlyKey" << absent;
    }

    void update()
    {
        QFETCH(json, item);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, key);
        QFETCH(json, expected);
        // The form is hydrated from the item before the edit, because the update compares the two:
        // a field that was not touched must match what is stored.
        const MetadataItem m = metadataItemFromJson(item);
        MetadataForm form = hydrateMetadataForm(m, {});
        setFormText(form, field, value);
        const json u = buildItemUpdate(m, form, {});
        const std::string k = key.toStdString();
        // contains() is tested before u[k] is read, since reading a missing key of a const json
        // object is undefined. The failure text is the whole map when the key should be absent,
        // and the found value otherwise.
        if (expected == json("<absent>"))
            QVERIFY2(!u.contains(k), u.dump().c_str());
        else
            QVERIFY2(u.contains(k) && u[k] == expected, (u.contains(k) ? u[k].dump() : std::string("absent")).c_str());
    }

    // A series with every pass-through key sends each as stored, every edited
    // key once, the infos' provider ids only, and nothing else.
    void updateCarriesEveryKeyOnce()
    {
        // The provider ids and the infos below overlap only in part: Tmdb is in both, Tvdb is
        // stored without an info, and Imdb has an info without a stored value. MediaType "Video"
        // on a series is deliberate data too: it brings Video3DFormat into the update next to the
        // series keys.
        json item = {{"Id", "s1"}, {"Type", "Series"}, {"MediaType", "Video"}, {"IndexNumber", 3},
                     {"ParentIndexNumber", 1}, {"AirsBeforeSeasonNumber", 2}, {"AirsAfterSeasonNumber", 4},
                     {"AirsBeforeEpisodeNumber", 5}, {"Album", "A"}, {"AlbumArtists", json::array({{{"Name", "X"}}})},
                     {"ArtistItems", json::array()}, {"AirTime", "20:00"}, {"DateCreated", "2020-01-01"},
                     {"Height", 1080}, {"AspectRatio", "16:9"}, {"RunTimeTicks", 10}, {"ProductionLocations", json::array({"EE"})},
                     {"DisplayOrder", "dvd"}, {"ProviderIds", {{"Tmdb", "1"}, {"Tvdb", "2"}}}, {"Chapters", json::array()}};
        const json editor = {{"ExternalIdInfos", json::array({{{"Key", "Tmdb"}}, {{"Key", "Imdb"}}})}};
        const MetadataItem m = metadataItemFromJson(item);
        const QList<MetadataExternalIdInfo> infos = infosOf(editor);
        const json u = buildItemUpdate(m, hydrateMetadataForm(m, infos), infos);
        // Comparing the full list of keys finds a missing key as well as one too many. Both lists
        // are sorted first, so the order in which they are written down here does not matter.
        QStringList keys;
        for (auto it = u.begin(); it != u.end(); ++it)
            keys << QString::fromStdString(it.key());
        // A key added to the update, or to the pass-through list if the item above has it, must be
        // added here as well. Status and AirDays are in the list because the item is a series.
        QStringList expected = {"Id", "IndexNumber", "ParentIndexNumber", "AirsBeforeSeasonNumber", "AirsAfterSeasonNumber",
                                "AirsBeforeEpisodeNumber", "Album", "AlbumArtists", "ArtistItems", "AirTime", "DateCreated",
                                "Height", "AspectRatio", "RunTimeTicks", "ProductionLocations", "DisplayOrder", "Name",
                                "ForcedSortName", "OriginalTitle", "PremiereDate", "EndDate", "ProductionYear",
                                "OfficialRating", "CustomRating", "PreferredMetadataLanguage",
                                "PreferredMetadataCountryCode", "CommunityRating", "CriticRating", "Status", "AirDays",
                                "LockData", "LockedFields", "Taglines", "Overview", "Genres", "Tags", "Studios", "People",
                                "ProviderIds", "Video3DFormat"};
        keys.sort();
        expected.sort();
        TARVO_COMPARE_EQ(keys, expected);
        QVERIFY(u["AlbumArtists"] == item["AlbumArtists"]);
        QVERIFY(u["Height"] == json(1080));
        // The map is built from the infos, not from the stored ids: Tvdb is left out, and Imdb is
        // sent as an empty text.
        QVERIFY(u["ProviderIds"] == (json{{"Tmdb", "1"}, {"Imdb", ""}}));
        // Saved twice without edits: the same map.
        const MetadataItem saved = mergedMetadataItem(m, u);
        // The item is the merged one while the form is still hydrated from the item before the
        // save. Equal maps show that merging leaves every value the update reads as it was.
        QVERIFY(buildItemUpdate(saved, hydrateMetadataForm(m, infos), infos) == u);
    }

    void airDays_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("expected");
        // The result is ordered by the week starting on Sunday, not by the stored order or the
        // order of clicking: Friday and Monday plus Sunday become Sunday, Monday, Friday.
        QTest::newRow("weekday order") << QStringList{"Friday", "Monday"} << "Sunday" << true
                                       << QStringList{"Sunday", "Monday", "Friday"};
        QTest::newRow("cleared") << QStringList{"Monday", "Friday"} << "Friday" << false << QStringList{"Monday"};
        // Switching any day rebuilds the list from the known days, so "Someday" is lost although
        // another day was clicked.
        QTest::newRow("unknown code dropped") << QStringList{"Someday", "Monday"} << "Tuesday" << true
                                              << QStringList{"Monday", "Tuesday"};
    }

    void airDays()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, day);
        QFETCH(bool, selected);
        QFETCH(QStringList, expected);
        TARVO_COMPARE_EQ(toggledAirDays(stored, day, selected), expected);
    }

    void listRules()
    {
        // The last argument says whether the field may be changed, so false adds a lock and true
        // takes it away. A new lock goes to the end of the list.
        QStringList locked = toggledLockedField({"Name"}, "Overview", false);
        TARVO_COMPARE_EQ(locked, (QStringList{"Name", "Overview"}));
        TARVO_COMPARE_EQ(toggledLockedField(locked, "Overview", true), QStringList{"Name"});

        QStringList genres;
        // The list is changed in place and the result says whether a chip was added. The text is
        // trimmed before it is compared, so "Drama" after "  Drama " is a duplicate, while "drama"
        // differs in case and is added. Blank text adds nothing.
        QVERIFY(addMetadataChip(genres, "  Drama "));
        QVERIFY(!addMetadataChip(genres, "Drama"));
        QVERIFY(addMetadataChip(genres, "drama"));
        QVERIFY(!addMetadataChip(genres, "   "));
        TARVO_COMPARE_EQ(genres, (QStringList{"Drama", "drama"}));

        QCOMPARE(metadataPersonKinds().size(), 26);
        // A kind that is not in the list, or an empty one, becomes "Actor", and a listed kind is
        // kept.
        QCOMPARE(personKindOrActor("Self"), QStringLiteral("Actor"));
        QCOMPARE(personKindOrActor(""), QStringLiteral("Actor"));
        QCOMPARE(personKindOrActor("Narrator"), QStringLiteral("Narrator"));
    }

    void contentTypes_data()
    {
        QTest::addColumn<json>("editor");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("names");
        // The same eight values are built again in contentTypes(), with "D" as the name of the
        // empty one. The two lists must be kept alike, order included.
        const QStringList fallbackValues = {"", "movies", "music", "tvshows", "books", "homevideos", "musicvideos", "mixed"};
        QTest::newRow("fallback") << json{{"ContentType", ""}} << fallbackValues
                                  << QStringList{"D", "movies", "music", "tvshows", "books", "homevideos", "musicvideos", "mixed"};
        // The server's options replace the fallback list instead of joining it. The current type
        // "books" is not among them and is appended with its code as its name, so the item's own
        // type can still be shown as chosen.
        QTest::newRow("current missing from server's")
            << json{{"ContentType", "books"}, {"ContentTypeOptions", json::array({{{"Value", "movies"}, {"Name", "Movies"}}})}}
            << QStringList{"movies", "books"} << QStringList{"Movies", "books"};
        // An option without a Name uses its Value, and an empty map is kept as an option with both
        // texts empty. There is no ContentType here, so nothing is appended.
        QTest::newRow("names fall back to values")
            << json{{"ContentTypeOptions", json::array({{{"Value", "music"}}, json::object()})}}
            << QStringList{"music", ""} << QStringList{"music", ""};
    }

    void contentTypes()
    {
        QFETCH(json, editor);
        QList<MetadataContentTypeOption> fallback;
        for (const QString &v : {"", "movies", "music", "tvshows", "books", "homevideos", "musicvideos", "mixed"})
            fallback.append({v, v.isEmpty() ? QStringLiteral("D") : v});
        QStringList valuesGot, namesGot;
        // Values and names are collected in one pass, so entry i of both lists belongs to the same
        // option.
        for (const MetadataContentTypeOption &o : resolvedContentTypeOptions(metadataEditorInfoFromJson(editor), fallback)) {
            valuesGot << o.value;
            namesGot << o.name;
        }
        QFETCH(QStringList, values);
        QFETCH(QStringList, names);
        TARVO_COMPARE_EQ(valuesGot, values);
        TARVO_COMPARE_EQ(namesGot, names);
    }

    void refreshRequest_data()
    {
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<bool>("metadata");
        QTest::addColumn<bool>("images");
        QTest::addColumn<int>("mode");
        using M = MetadataRefreshMode;
        // Replacing the metadata or the images is each enough for a full refresh. Going into the
        // children is not: with that box alone the mode stays at the default.
        QTest::newRow("none") << false << false << false << int(M::defaultRefresh);
        QTest::newRow("recursive only") << true << false << false << int(M::defaultRefresh);
        QTest::newRow("metadata") << true << true << false << int(M::fullRefresh);
        QTest::newRow("images only") << false << false << true << int(M::fullRefresh);
        QTest::newRow("both") << false << true << true << int(M::fullRefresh);
    }

    void refreshRequest()
    {
        QFETCH(bool, recursive);
        QFETCH(bool, metadata);
        QFETCH(bool, images);
        const MetadataRefreshRequest r = metadataRefreshRequest(recursive, metadata, images);
        QFETCH(int, mode);
        // The whole request is compared, so the three boxes must also be carried over without
        // being swapped.
        QVERIFY(r == (MetadataRefreshRequest{recursive, metadata, images, MetadataRefreshMode(mode)}));
    }

    void pickerPages_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("pages");
        // A page holds 24 images and the count is rounded up: 24 fit on 1 page, 25 need 2, and 49
        // need 3. No images still count as 1 page, so the pager never reads "1 / 0".
        QTest::newRow("none") << qint64(0) << 1;
        QTest::newRow("one") << qint64(1) << 1;
        QTest::newRow("a full page") << qint64(24) << 1;
        QTest::newRow("one more") << qint64(25) << 2;
        QTest::newRow("three") << qint64(49) << 3;
    }

    void pickerPages()
    {
        QFETCH(qint64, total);
        QFETCH(int, pages);
        QCOMPARE(remoteImagePageCount(total), pages);
    }

    void pickerColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        // Both limits belong to the wider layout: 660 gives three columns and 659 two, 420 gives
        // two and 419 one.
        QTest::newRow("660") << 660.0 << 3;
        QTest::newRow("659") << 659.0 << 2;
        QTest::newRow("420") << 420.0 << 2;
        QTest::newRow("419") << 419.0 << 1;
    }

    void pickerColumns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(remoteImageColumns(width), columns);
    }

    void remoteAnswer()
    {
        // Three entries give two images, since the text "x" is skipped, and the blank provider is
        // dropped. The total comes from TotalRecordCount, here 30, and not from the number of
        // images on the page.
        const RemoteImagePage page = remoteImagePageFromJson(
            {{"Images", json::array({{{"Url", "http://a/full.jpg"}, {"Width", 1920}}, "x",
                                     {{"ThumbnailUrl", "http://a/t.jpg"}, {"Url", "http://a/u.jpg"}, {"Width", 1000}, {"Height", 1500}}})},
             {"Providers", json::array({"TheMovieDb", "", "Fanart"})},
             {"TotalRecordCount", 30}});
        QCOMPARE(page.images.size(), 2);
        // Without a thumbnail the preview uses the full image. The size text leaves out what is
        // missing: a width without a height reads "1920".
        QCOMPARE(page.images[0].previewUrl(), QStringLiteral("http://a/full.jpg"));
        QCOMPARE(page.images[0].sizeText(), QStringLiteral("1920"));
        QCOMPARE(page.images[1].previewUrl(), QStringLiteral("http://a/t.jpg"));
        QCOMPARE(page.images[1].sizeText(), QStringLiteral("1000 x 1500"));
        TARVO_COMPARE_EQ(page.providers, (QStringList{"TheMovieDb", "Fanart"}));
        QCOMPARE(page.total, qint64(30));
        // An answer that is not an object gives an empty page with a total of 0.
        QCOMPARE(remoteImagePageFromJson(json::array()).total, qint64(0));
    }

    void imageTags()
    {
        // The empty Logo entry in ImageTags counts as no tag, so the separate LogoImageTag "l2" is
        // used. A backdrop has a list of tags and takes the first, "b1". A kind without any tag
        // gives no value rather than an empty text.
        const MetadataItem m = metadataItemFromJson(
            {{"ImageTags", {{"Primary", "p1"}, {"Logo", ""}}}, {"LogoImageTag", "l2"}, {"BackdropImageTags", json::array({"b1", "b2"})}});
        QCOMPARE(m.imageTag(ImageType::primary).value_or(""), QStringLiteral("p1"));
        QCOMPARE(m.imageTag(ImageType::logo).value_or(""), QStringLiteral("l2"));
        QCOMPARE(m.imageTag(ImageType::backdrop).value_or(""), QStringLiteral("b1"));
        QVERIFY(!m.imageTag(ImageType::banner));
    }

    // The editor over the fake: the film loads, a title edit is saved as
    // the whole item (the pass-through keys as stored, the unshown keys not
    // sent), the snack bar says so, and an unknown item shows the failure.
    void editorSavesOverTheFake()
    {
        // The rig comes before everything that uses it: the repository's lambda holds a reference
        // to it and the editor a pointer to its snack bars, and locals are destroyed in reverse
        // order.
        UsersRig rig;
        rig.fake.server.putItems(json::array({filmToEdit()}));
        AdminCollaborators parts = rig.parts();
        parts.metadata = std::make_shared<MetadataEditorRepository>(
            MetadataEditorRepository::Collaborators{[&rig] { return rig.client; }});
        WithAdminServices<AdminMetadataEditScreenModel> editor(parts, &rig.snackBars);
        editor.setItemId(QString::fromLatin1(kEditedFilm));
        // Loading also ends when the load fails, so failed() is checked right after the wait. Its
        // message then shows the cause instead of a later comparison against an empty name.
        QTRY_VERIFY_WITH_TIMEOUT(!editor.loading(), 10000);
        QVERIFY2(!editor.failed(), qPrintable(editor.errorText()));
        QCOMPARE(editor.general()->property("name").toString(), QStringLiteral("Harbour Lights"));
        QCOMPARE(editor.general()->property("premiereDate").toString(), QStringLiteral("2019-05-01"));
        // Video3DFormat and the series rows follow the item's type as it was loaded: the film is a
        // video and not a series.
        QVERIFY(editor.general()->property("show3DFormat").toBool());
        QVERIFY(!editor.general()->property("showSeries").toBool());

        editor.general()->setProperty("name", QStringLiteral("Harbour Lights (Director's Cut)"));
        QVERIFY(editor.details()->addChip(AdminMetadataDetailsModel::ChipList::Tags, QStringLiteral("restored")));
        editor.save();
        // saving() must be true as soon as save() returns. If it were set later, the next wait
        // could end before the save had begun, and the checks below would read an update that is
        // not there yet.
        QVERIFY(editor.saving());
        QTRY_VERIFY_WITH_TIMEOUT(!editor.saving(), 10000);
        const json &sent = rig.admin.editedItems()[kEditedFilm];
        QVERIFY(sent["Name"] == json("Harbour Lights (Director's Cut)"));
        // The General tab shows this date as "2019-05-01". It was not edited, so the update
        // carries the stored text with its time.
        QVERIFY(sent["PremiereDate"] == json("2019-05-01T00:00:00.0000000Z"));
        QVERIFY(sent["RunTimeTicks"] == json(72'000'000'000LL));
        QVERIFY(sent["ProductionLocations"] == json::array({"Estonia"}));
        QVERIFY(sent["Album"] == json(nullptr));
        QVERIFY(sent["Tags"] == json::array({"restored"}));
        QVERIFY(sent["Genres"] == json::array({"Drama"}));
        QVERIFY(!sent.contains("ServerOnlyKey"));
        QVERIFY(!sent.contains("UserData"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), englishTexts().adminMetadataSaved(), 5000);

        // A second editor over the same parts and fake asks for an id that the fake does not have.
        // The start of the text is checked, as what follows it depends on the error.
        WithAdminServices<AdminMetadataEditScreenModel> missing(parts, &rig.snackBars);
        missing.setItemId(QStringLiteral("00000000000000000000000000000bad"));
        QTRY_VERIFY_WITH_TIMEOUT(missing.failed(), 10000);
        QVERIFY(missing.errorText().startsWith(QStringLiteral("Failed to load metadata: ")));
    }

    // An image action keeps the form's unsaved edits and refreshes the
    // cards' tags; only the acting kind is busy; a file of another kind is
    // refused before anything is sent.
    void imageActionsKeepEdits()
    {
        UsersRig rig;
        rig.fake.server.putItems(json::array({filmToEdit()}));
        AdminCollaborators parts = rig.parts();
        parts.metadata = std::make_shared<MetadataEditorRepository>(
            MetadataEditorRepository::Collaborators{[&rig] { return rig.client; }});
        WithAdminServices<AdminMetadataEditScreenModel> editor(parts, &rig.snackBars);
        editor.setItemId(QString::fromLatin1(kEditedFilm));
        QTRY_VERIFY_WITH_TIMEOUT(!editor.loading(), 10000);
        editor.general()->setProperty("name", QStringLiteral("Typed, not saved"));
        QTemporaryDir dir;
        // The extension is in capitals to show that case does not matter when the type is chosen.
        // The request must still say image/png.
        const QString png = dir.filePath(QStringLiteral("logo.PNG"));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(png, "PNG"));

        // The upload is held back at the fake so that the busy state lasts long enough to be
        // looked at. The hold has to be placed before upload(), or the answer could come first.
        const auto held = rig.fake.server.http().hold("POST", QStringLiteral("^/Items/[^/]+/Images/Logo$"), 1);
        editor.images()->upload(AdminMetadataImageKind::Logo, QUrl::fromLocalFile(png));
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        QCOMPARE(editor.images()->busyKind(), int(AdminMetadataImageKind::Logo));
        QStringList busy;
        // Busy is checked on the cards as well as on busyKind(), since a card of another kind must
        // not look busy during this upload.
        for (const AdminMetadataImageRow &row : editor.images()->cardList().rows())
            if (row.busy)
                busy << row.title;
        TARVO_COMPARE_EQ(busy, QStringList{"Logo"});
        held->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(editor.images()->busyKind(), int(AdminMetadataImageKind::None), 10000);
        QCOMPARE(rig.snackBars.text(), QStringLiteral("Logo image uploaded"));
        // After an upload the image tags are refreshed, but the form must not be filled from the
        // item again, or the typed name would be gone.
        QCOMPARE(editor.general()->property("name").toString(), QStringLiteral("Typed, not saved"));
        int uploads = 0;
        for (const FakeRequest &r : rig.fake.server.http().requests())
            if (r.method == "POST" && r.path.endsWith(QLatin1String("/Images/Logo"))) {
                ++uploads;
                // The requests are counted in a loop of their own, and the count is compared after
                // it, so that this check cannot be passed over when no upload is found.
                QCOMPARE(r.header("content-type"), QByteArray("image/png"));
            }
        QCOMPARE(uploads, 1);

        rig.snackBars.clear();
        // No file named "logo" exists in the folder, yet the message is about the format: the type
        // is judged before the file is read.
        editor.images()->upload(AdminMetadataImageKind::Logo, QUrl::fromLocalFile(dir.filePath(QStringLiteral("logo"))));
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Unsupported image format"), 5000);
        rig.snackBars.clear();
        // The .jpg name passes the format check, and the missing file then fails when it is read.
        // Clearing the snack bar first keeps the previous message from being taken for this one.
        editor.images()->upload(AdminMetadataImageKind::Logo, QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.jpg"))));
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Failed to read selected image"), 5000);
        // The count is still the one upload from above, so neither refused file led to a request.
        QCOMPARE(rig.fake.count(QStringLiteral("^/Items/[^/]+/Images/Logo$"), "POST"), 1);
    }

    // The picker: 0 offers read "1 / 1"; the providers of the first answer
    // stay; a filter goes back to the first page and sends its name; an
    // answer for a page left meanwhile is dropped.
    void remotePickerPages()
    {
        UsersRig rig;
        rig.fake.server.putItems(json::array({filmToEdit()}));
        AdminCollaborators parts = rig.parts();
        parts.metadata = std::make_shared<MetadataEditorRepository>(
            MetadataEditorRepository::Collaborators{[&rig] { return rig.client; }});
        WithAdminServices<AdminRemoteImagePickerModel> picker(parts);
        picker.setItemId(QString::fromLatin1(kEditedFilm));
        picker.setKind(AdminMetadataImageKind::Backdrop);
        // The fake's answer is put in place before start(), because start() sends the request.
        // With an empty list the pager must neither go forward nor back.
        rig.admin.remoteImages()["Backdrop"] = json::array();
        picker.start();
        QTRY_VERIFY_WITH_TIMEOUT(!picker.loading(), 10000);
        QCOMPARE(picker.pageText(), QStringLiteral("1 / 1"));
        QVERIFY(!picker.canNext() && !picker.canPrevious() && picker.empty());

        // 30 offers are more than one page of 24, so there are two pages. The providers alternate,
        // so a filter for one of them leaves 15.
        json images = json::array();
        for (int i = 0; i < 30; ++i)
            images.push_back({{"Url", "http://127.0.0.1/b" + std::to_string(i)}, {"ProviderName", i % 2 ? "Fanart" : "TheMovieDb"}});
        rig.admin.remoteImages()["Backdrop"] = images;
        picker.start();
        QTRY_VERIFY_WITH_TIMEOUT(!picker.loading(), 10000);
        QCOMPARE(picker.pageText(), QStringLiteral("1 / 2"));
        QVERIFY(picker.canNext());
        QCOMPARE(picker.providerChoices().first(), QStringLiteral("All providers"));
        QVERIFY(picker.providerChoices().contains(QStringLiteral("Fanart")));

        // The hold takes the next request for remote images, which is the second page. The
        // filtered request that follows passes it and is answered first, which gives the late
        // answer something to overwrite.
        const auto held = rig.fake.server.http().hold("GET", QStringLiteral("/RemoteImages$"), 1);
        picker.next();
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        // The index is looked up by its text because the choices start with "All providers" and
        // the order of the rest comes from the answer.
        picker.chooseProvider(int(picker.providerChoices().indexOf(QStringLiteral("Fanart"))));
        QCOMPARE(picker.page(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!picker.loading(), 10000);
        // The number of rows is noted before the held answer is let go, and is compared after it
        // has arrived and the filter was loaded again.
        const int rows = picker.imageList().rowCount();
        held->releaseAll();
        // The late page is answered, then a fresh load of the filter ends.
        const auto lateAnswered = [&rig] {
            // The second page is recognised by its startIndex of 24. A status other than 0 means
            // the fake has answered that request; until it is found and answered the wait goes on.
            for (const FakeRequest &r : rig.fake.server.http().requests())
                if (r.path.endsWith(QLatin1String("/RemoteImages")) && r.queryValue("startIndex") == QStringLiteral("24"))
                    return r.answeredStatus != 0;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(lateAnswered(), 5000);
        picker.retry();
        QTRY_VERIFY_WITH_TIMEOUT(!picker.loading(), 10000);
        QCOMPARE(picker.page(), 0);
        QCOMPARE(picker.imageList().rowCount(), rows);
        // Every request is looked at and one match is enough. It must carry both the provider's
        // name and startIndex 0, so a filter applied while staying on the second page would not
        // count.
        bool filtered = false;
        for (const FakeRequest &r : rig.fake.server.http().requests())
            filtered |= r.path.endsWith(QLatin1String("/RemoteImages")) && r.queryValue("providerName") == QStringLiteral("Fanart")
                        && r.queryValue("startIndex") == QStringLiteral("0");
        QVERIFY(filtered);
    }

    // What the General and Details tabs offer by the item's type, and their
    // list edits: the lock rows (Runtime for a series, birth location for a
    // person), a box set's untouched order, people added, edited and removed.
    void tabsFollowTheItem_data()
    {
        QTest::addColumn<json>("item");
        // Each place in the four characters belongs to one flag, and '-' means off: "db--" is a
        // box set that shows the display order with the box-set choices, and "---3" is a movie
        // with the 3D format alone.
        QTest::addColumn<QString>("shown"); // display order, box-set order, series rows, 3D format
        QTest::addColumn<QString>("locks");
        // The codes are compared as one joined text, so their order counts too. Runtime stands
        // between these common codes and Studios, and a series is the one type here that has it.
        const QString common = "Name|Overview|Genres|OfficialRating|Cast|ProductionLocations";
        QTest::newRow("movie") << json{{"Type", "Movie"}, {"MediaType", "Video"}} << "---3" << common + "|Studios|Tags";
        QTest::newRow("tv channel") << json{{"Type", "TvChannel"}, {"MediaType", "Video"}} << "----" << common + "|Studios|Tags";
        QTest::newRow("series") << json{{"Type", "Series"}} << "d-s-" << common + "|Runtime|Studios|Tags";
        QTest::newRow("box set") << json{{"Type", "BoxSet"}} << "db--" << common + "|Studios|Tags";
        // A person has the same codes as a movie. What differs is the label of
        // ProductionLocations, which the test checks by itself.
        QTest::newRow("person") << json{{"Type", "Person"}} << "----" << common + "|Studios|Tags";
    }

    void tabsFollowTheItem()
    {
        QFETCH(json, item);
        QFETCH(QString, shown);
        QFETCH(QString, locks);
        UsersRig rig;
        // The rows give only what decides the tabs; the id and the name are added here, in the
        // test's own copy of the item.
        item["Id"] = kEditedFilm;
        item["Name"] = "Tabs";
        rig.fake.server.putItems(json::array({item}));
        AdminCollaborators parts = rig.parts();
        parts.metadata = std::make_shared<MetadataEditorRepository>(
            MetadataEditorRepository::Collaborators{[&rig] { return rig.client; }});
        WithAdminServices<AdminMetadataEditScreenModel> editor(parts, &rig.snackBars);
        editor.setItemId(QString::fromLatin1(kEditedFilm));
        QTRY_VERIFY_WITH_TIMEOUT(!editor.loading(), 10000);
        QVERIFY2(!editor.failed(), qPrintable(editor.errorText()));
        QObject *g = editor.general();
        QString flags;
        // The order of these four lines is the order of the characters in the "shown" column, so
        // they must be changed together.
        flags += g->property("showDisplayOrder").toBool() ? u'd' : u'-';
        flags += g->property("boxSetOrder").toBool() ? u'b' : u'-';
        flags += g->property("showSeries").toBool() ? u's' : u'-';
        flags += g->property("show3DFormat").toBool() ? u'3' : u'-';
        QCOMPARE(flags, shown);
        QStringList codes;
        QString productionLabel;
        for (const AdminMetadataChoiceRow &row : editor.details()->lockRowList().rows()) {
            codes << row.code;
            if (row.code == u"ProductionLocations")
                productionLabel = row.label;
        }
        QCOMPARE(codes.join(u'|'), locks);
        // The code stays "ProductionLocations" for every type; only its label changes to "Birth
        // location" for a person.
        QCOMPARE(productionLabel, QString::fromLatin1(item["Type"] == "Person" ? "Birth location" : "Production locations"));

        if (item["Type"] == "BoxSet") {
            // Shown as "Default", stored as it was until chosen.
            QCOMPARE(g->property("boxSetOrderIndex").toInt(), 0);
            QCOMPARE(g->property("displayOrder").toString(), QString());
            // Choosing an entry is what writes the order: index 0 is displayed while the form
            // still holds an empty text, and index 2 stores "PremiereDate".
            editor.general()->chooseBoxSetOrder(2);
            QCOMPARE(g->property("displayOrder").toString(), QStringLiteral("PremiereDate"));
        }

        AdminMetadataDetailsModel *d = editor.details();
        // A field that is not allowed to change is a locked one, so false puts "Overview" on the
        // list and true takes it off again.
        d->setFieldAllowed("Overview", false);
        QCOMPARE(editor.form().lockedFields, QStringList{"Overview"});
        d->setFieldAllowed("Overview", true);
        QVERIFY(editor.form().lockedFields.isEmpty());
        d->savePerson(-1, "  ", "Role", 1); // a blank name adds nobody
        // Row -1 adds a person, and a row from 0 up replaces the one there. The last argument is
        // an index into the list of kinds, where 1 is Actor and 2 is Director. The texts are
        // trimmed, so " Anna " is stored as "Anna".
        d->savePerson(-1, " Anna ", " Mara ", 1);
        d->savePerson(-1, "Ben", "", 0);
        d->savePerson(-1, "Cleo", "", 2);
        QCOMPARE(d->personKindIndex(0), 1);
        // The rows are now Anna, Ben and Cleo. Row 1 is changed and then removed, which leaves
        // Anna and Cleo; had the blank name been added, the index would hit Anna instead.
        d->savePerson(1, "Ben", "Self", 3);
        d->removePerson(1);
        TARVO_COMPARE_EQ(editor.form().people,
                         (QList<MetadataPerson>{{"Anna", "Mara", "Actor"}, {"Cleo", "", "Director"}}));
        // The role's number is looked up by its name, as a view would do it, so the test does not
        // depend on how the model numbers its roles.
        QCOMPARE(d->people()->data(d->people()->index(0, 0), d->people()->roleNames().key("subtitle")).toString(),
                 QStringLiteral("Mara • Actor"));
    }

    // Refresh sends the mapped boxes; the content type's default entry sends
    // nothing, another choice its code.
    void headerActions()
    {
        UsersRig rig;
        rig.fake.server.putItems(json::array({filmToEdit()}));
        AdminCollaborators parts = rig.parts();
        parts.metadata = std::make_shared<MetadataEditorRepository>(
            MetadataEditorRepository::Collaborators{[&rig] { return rig.client; }});
        WithAdminServices<AdminMetadataEditScreenModel> editor(parts, &rig.snackBars);
        editor.setItemId(QString::fromLatin1(kEditedFilm));
        QTRY_VERIFY_WITH_TIMEOUT(!editor.loading(), 10000);
        QCOMPARE(editor.contentTypeLabels().size(), 8); // the fallback list
        // The film's type is the second entry of the fallback list, whose first entry is the empty
        // default.
        QCOMPARE(editor.contentTypeStart(), 1);         // "movies"
        QCOMPARE(editor.externalIds()->rowList().rowCount(), 2);

        editor.refresh(false, false, true);
        // refresh() does not wait for the answer. Without this wait the loop below could find no
        // request and so check nothing.
        QTRY_COMPARE_WITH_TIMEOUT(rig.fake.count(QStringLiteral("/Refresh$"), "POST"), 1, 10000);
        for (const FakeRequest &r : rig.fake.server.http().requests())
            if (r.path.endsWith(QLatin1String("/Refresh"))) {
                QCOMPARE(r.queryValue("Recursive").value_or(""), QStringLiteral("false"));
                QCOMPARE(r.queryValue("ReplaceAllMetadata").value_or(""), QStringLiteral("false"));
                QCOMPARE(r.queryValue("ReplaceAllImages").value_or(""), QStringLiteral("true"));
                // Replacing only the images asks for a full refresh in both modes, as the "images
                // only" row of refreshRequest has it.
                QCOMPARE(r.queryValue("MetadataRefreshMode").value_or(""), QStringLiteral("FullRefresh"));
                QCOMPARE(r.queryValue("ImageRefreshMode").value_or(""), QStringLiteral("FullRefresh"));
            }
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Metadata refresh requested"), 5000);

        rig.snackBars.clear();
        // Entry 0 has an empty code and must send nothing, and entry 4 is "books". Both are
        // applied before the count, so exactly one request shows that the first was skipped.
        editor.applyContentType(0);
        editor.applyContentType(4);
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Content type updated"), 10000);
        QCOMPARE(rig.fake.count(QStringLiteral("/ContentType$"), "POST"), 1);
        for (const FakeRequest &r : rig.fake.server.http().requests())
            if (r.path.endsWith(QLatin1String("/ContentType")))
                QCOMPARE(r.queryValue("ContentType").value_or(""), QStringLiteral("books"));

        // Refused, each says which of the two failed.
        rig.fake.server.http().addFault("POST", QStringLiteral("/Refresh$"), FakeResponse::text("no", 500), 1);
        rig.fake.server.http().addFault("POST", QStringLiteral("/ContentType$"), FakeResponse::text("no", 500), 1);
        rig.snackBars.clear();
        editor.refresh(true, true, true);
        QTRY_VERIFY_WITH_TIMEOUT(rig.snackBars.text().startsWith(QLatin1String("Failed to refresh metadata: ")), 10000);
        rig.snackBars.clear();
        editor.applyContentType(4);
        QTRY_VERIFY_WITH_TIMEOUT(rig.snackBars.text().startsWith(QLatin1String("Failed to update content type: ")), 10000);
    }

    // A server that refuses the POST with 405 gets the same body by PUT.
    void saveFallsBackToPut()
    {
        UsersRig rig;
        rig.fake.server.putItems(json::array({filmToEdit()}));
        // The pattern is closed at both ends so that it matches the item itself and not the paths
        // below it, such as its images or its refresh.
        const QString path = QStringLiteral("^/Items/") + QString::fromLatin1(kEditedFilm) + u'$';
        rig.fake.server.http().addFault("POST", path, FakeResponse::empty(405));
        // The 204 has no body and the fake's own save is not reached, so the new name in the
        // result has to come from the update that was sent, not from the server.
        rig.fake.server.http().addFault("PUT", path, FakeResponse::empty(204));
        MetadataEditorRepository repository({[&rig] { return rig.client; }});
        // The load uses GET, which the two planted answers leave alone. Its item is passed on to
        // save() unchanged, as the update is built from the stored item and the edited form
        // together.
        const MetadataEditorData data = awaitTask(repository.load(QString::fromLatin1(kEditedFilm)));
        MetadataForm form = hydrateMetadataForm(data.item, data.info.externalIds);
        form.name = QStringLiteral("By PUT");
        const MetadataItem saved =
            awaitTask(repository.save(QString::fromLatin1(kEditedFilm), data.item, form, data.info.externalIds));
        QCOMPARE(saved.name(), QStringLiteral("By PUT"));
        QList<json> bodies;
        // The method is tested too, because the load asked for the same path by GET. The requests
        // are in the order of arrival, so the POST is the first body and the PUT the second.
        for (const FakeRequest &r : rig.fake.server.http().requests())
            if (r.path == QStringLiteral("/Items/") + QString::fromLatin1(kEditedFilm) && (r.method == "POST" || r.method == "PUT"))
                bodies << r.json();
        // The size is checked before the bodies are indexed, as a missing fallback would leave one
        // entry.
        QVERIFY(bodies.size() == 2);
        QVERIFY(bodies[0] == bodies[1]);
        QVERIFY(bodies[1] == buildItemUpdate(data.item, form, data.info.externalIds));
    }
};

// The class is declared in a .cpp file, so the code that moc makes for Q_OBJECT has to be included
// at the end, after the class is complete.
TARVO_TEST_GUILESS_MAIN(TestMetadataEditor)
#include "test_metadata_editor.moc"
