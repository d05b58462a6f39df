// The change artwork dialog: the rules of its categories, addresses and
// filters, and its flows against the loopback fake administration server
// (concurrent remote loads, the busy set, clear-all's order, the upload's
// content type, the once-per-user write-access check, the library lookup
// after a failed write, Emby's refusals) and its focus table.

#include "ui/components/dialogs/change_artwork_dialog.h"

#include "data/artwork/artwork_editing.h"
#include "auth/services/media_server_client_factory.h"
#include "data/models/aggregated_item.h"
#include "data/services/user_data_sync.h"
#include "server_core/device_info.h"
#include "ui/components/dialogs/add_to_list_dialog.h"
#include "server_core/models/admin.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "quoted_json.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;
namespace ae = tarvo::artwork_editing;

// The width column of remoteAddresses_data is a std::optional<int>, and QTest passes column values
// through the meta-type system. An empty optional keeps "no width asked" apart from a number.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// The id of the film that ArtworkRig stores. It is also the default of open(), and focusTable
// compares against it to choose the item's type.
const QString kArtFilm = QStringLiteral("art-film");


// A ledger that counts: due while not checked (and only for administrators).
struct CountingLedger : WriteAccessLedger {
    // Both flags are set and read by the tests directly. A rig hands the same ledger to each model
    // it opens, so a check marked by one model is seen by the next.
    bool administrator = true;
    bool checked = false;
    bool checkDue() const override { return administrator && !checked; }
    void markChecked() override { checked = true; }
};

// A signed-in fake server holding one film, with the dialog's model over it. Whatever the first
// load should meet (remote images, holds, the write-access report) has to be set before open(),
// which starts the requests; loaded() then waits for them to settle. The spies stand after the
// model, so they are destroyed before it.
struct ArtworkRig : SignedInFakeServer {
    // Built on the base class's server, which exists by then because a base is constructed before
    // the members.
    FakeAdminServer admin{server};
    std::shared_ptr<CountingLedger> ledger = std::make_shared<CountingLedger>();
    std::unique_ptr<ChangeArtworkDialogModel> model;
    std::unique_ptr<QSignalSpy> told;
    std::unique_ptr<QSignalSpy> warnings;

    // The film lies under /media/movies2 so that a plain prefix match with /media/movies would
    // pick the wrong library. It has a primary image and three backdrops (tags b0 to b2, indexes 0
    // to 2) but no banner, logo, thumb, art or disc, which leaves those rows to the missing card
    // and the remote images.
    explicit ArtworkRig(FakeFlavour flavour = FakeFlavour::jellyfin) : SignedInFakeServer(flavour)
    {
        server.putItems(json::array({{{"Id", kArtFilm.toStdString()}, {"Name", "Harbour Lights"}, {"Type", "Movie"},
                                      {"Path", "/media/movies2/Harbour Lights/film.mkv"},
                                      {"ImageTags", {{"Primary", "p1"}}},
                                      {"BackdropImageTags", json::array({"b0", "b1", "b2"})}}}));
    }
    // May be called again on the same rig: it replaces the model and both spies, so messages and
    // warnings count from zero, while the server's request log and the ledger carry on.
    // writeAccessCheckedOncePerUser depends on exactly that split.
    void open(const QString &itemId = kArtFilm, const QString &type = QStringLiteral("Movie"))
    {
        ChangeArtworkDialogModel::Collaborators c;
        c.client = client;
        c.writeAccess = ledger;
        c.movieDatabaseHost = QStringLiteral("image.tmdb.org");
        c.interfaceLanguage = QStringLiteral("en");
        // The item handed in has an id and a type but no name, which is how loaded() can tell the
        // server's full item from this stub.
        model = std::make_unique<ChangeArtworkDialogModel>(
            std::move(c), AggregatedItem(itemId, QStringLiteral("s1"), json{{"Id", itemId.toStdString()}, {"Type", type.toStdString()}}));
        // The spies are attached before start(), so a message sent while it runs is caught as
        // well.
        told = std::make_unique<QSignalSpy>(model.get(), &ChangeArtworkDialogModel::message);
        warnings = std::make_unique<QSignalSpy>(model.get(), &ChangeArtworkDialogModel::writeAccessWarning);
        model->start();
    }
    // True once the full item has arrived and no category waits for its remote images; false after
    // ten seconds, so callers wrap it in QVERIFY. The categories are read anew on each poll.
    bool loaded()
    {
        return QTest::qWaitFor([this] {
            if (!model->item().rawData().contains("Name"))
                return false;
            for (const QString &category : model->categories())
                if (model->isLoading(category))
                    return false;
            return true;
        }, 10000);
    }
    // Writes each image deletion as "category:index", with "-" where the request had no index:
    // /Items/art-film/Images/Backdrop?imageIndex=2 becomes "Backdrop:2", and
    // /Items/art-film/Images/Primary becomes "Primary:-". A request that is still held counts too,
    // on which the clear-all test relies.
    QStringList deletes() const
    {
        QStringList out;
        for (const FakeRequest &r : requests(QStringLiteral("^/Items/[^/]+/Images/"), "DELETE"))
            out << r.path.section(u'/', -1) + u':' + r.queryValue(QStringLiteral("imageIndex")).value_or(QStringLiteral("-"));
        return out;
    }
};

} // namespace

// The class has no fields: a test that needs a server builds its own ArtworkRig, so no item,
// request or ledger passes from one test to another. QTest runs a slot ending in _data before its
// namesake and then calls the namesake once per row, so each focusTable row has a fresh rig too.
class ChangeArtworkDialogTest : public QObject {
    Q_OBJECT

private slots:
    void categoriesAndCards_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QSizeF>("primaryCard");
        // An unknown type still gets the two categories Primary and Backdrop. The "movie" row
        // below is in lower case on purpose: the server writes "Movie", and both spellings have to
        // give the full list.
        QTest::newRow("no type") << QString() << QStringList{"Primary", "Backdrop"} << QSizeF(100, 150);
        // An episode's primary image is a wide still, so its card is 200 by 112.5 (16:9) where the
        // other rows expect an upright 100 by 150 (2:3).
        QTest::newRow("episode") << "Episode" << QStringList{"Primary"} << QSizeF(200, 112.5);
        QTest::newRow("movie") << "movie" << QStringList{"Primary", "Backdrop", "Banner", "Logo", "Thumb", "Art", "Disc"}
                               << QSizeF(100, 150);
        QTest::newRow("genre") << "Genre" << QStringList{"Primary", "Thumb", "Backdrop", "Logo"} << QSizeF(100, 150);
        QTest::newRow("album") << "MusicAlbum" << QStringList{"Primary", "Backdrop", "Disc"} << QSizeF(100, 150);
    }
    void categoriesAndCards()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, categories);
        QFETCH(QSizeF, primaryCard);
        QCOMPARE(ae::categoriesFor(type), categories);
        QCOMPARE(ae::cardSize(QStringLiteral("Primary"), type), primaryCard);
        // Banner and disc cards keep one size for all the types in the table; the item's type
        // changes the primary card alone.
        QCOMPARE(ae::cardSize(QStringLiteral("Banner"), type), QSizeF(240, 48));
        QCOMPARE(ae::cardSize(QStringLiteral("Disc"), type), QSizeF(120, 120));
    }

    // A wanted width is rounded up to the next size the picture host offers, not to the nearest:
    // 600 lies closer to 500 but must give w780, and 301 gives w500. Without a width the
    // category's default applies, 342 for a primary.
    void remoteAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("category");
        QTest::addColumn<std::optional<int>>("width");
        QTest::addColumn<QString>("expected");
        const QString db = QStringLiteral("https://image.tmdb.org/t/p/original/a.jpg");
        QTest::newRow("primary 400") << db << "Primary" << std::optional<int>(400) << "https://image.tmdb.org/t/p/w500/a.jpg";
        QTest::newRow("primary 600") << db << "Primary" << std::optional<int>(600) << "https://image.tmdb.org/t/p/w780/a.jpg";
        QTest::newRow("primary none") << db << "Primary" << std::optional<int>() << "https://image.tmdb.org/t/p/w342/a.jpg";
        QTest::newRow("backdrop 1000") << db << "Backdrop" << std::optional<int>(1000) << "https://image.tmdb.org/t/p/w1280/a.jpg";
        QTest::newRow("logo 301") << db << "Logo" << std::optional<int>(301) << "https://image.tmdb.org/t/p/w500/a.jpg";
        // A banner keeps its original address even though a width of 400 is asked for.
        QTest::newRow("banner unchanged") << db << "Banner" << std::optional<int>(400) << db;
        // The address has a query already, so the size is joined with "&"; the backdrop row below
        // has none and starts one with "?". The defaults differ by category: 342 for the primary,
        // 780 for the backdrop.
        QTest::newRow("server with query") << "/Items/x/Images/Primary?tag=1" << "Primary" << std::optional<int>()
                                           << "/Items/x/Images/Primary?tag=1&maxWidth=342&quality=80";
        QTest::newRow("server backdrop") << "http://srv/Items/x/Images/Backdrop" << "Backdrop" << std::optional<int>()
                                         << "http://srv/Items/x/Images/Backdrop?maxWidth=780&quality=80";
        // An address that names a width is left as it is, although 400 is wanted here; a second
        // size parameter would contradict the first.
        QTest::newRow("server sized") << "/Items/x/Images/Primary?width=10" << "Primary" << std::optional<int>(400)
                                      << "/Items/x/Images/Primary?width=10";
        // A host that is neither the server nor the configured picture host gets no rewriting,
        // since nothing is known of the sizes it offers.
        QTest::newRow("other host") << "https://example.org/a.jpg" << "Primary" << std::optional<int>(400)
                                    << "https://example.org/a.jpg";
    }
    void remoteAddresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, category);
        QFETCH(std::optional<int>, width);
        QFETCH(QString, expected);
        QCOMPARE(ae::optimizedRemoteUrl(url, category, width, QStringLiteral("http://srv"), QStringLiteral("image.tmdb.org")),
                 expected);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("shown");
        // The width alone can lift an image into a class: 1920 counts as high despite a height of
        // 800, and 1280x700 as medium. With both sides one pixel under 1280x720 the image is low.
        QTest::newRow("1920x800 high") << ae::kResolutionHigh << 1920 << 800 << true;
        QTest::newRow("1280x700 medium") << ae::kResolutionMedium << 1280 << 700 << true;
        QTest::newRow("1280x700 not high") << ae::kResolutionHigh << 1280 << 700 << false;
        QTest::newRow("1279x719 low") << ae::kResolutionLow << 1279 << 719 << true;
        // In this table -1 stands for a size the provider did not give. Such an image is low, so
        // it still shows under one of the three classes besides "all" instead of vanishing from
        // them.
        QTest::newRow("no size low") << ae::kResolutionLow << -1 << -1 << true;
        QTest::newRow("no size not medium") << ae::kResolutionMedium << -1 << -1 << false;
        QTest::newRow("all") << ae::kResolutionAll << 10 << 10 << true;
    }
    void filters()
    {
        QFETCH(QString, key);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, shown);
        // Turns the table's -1 into an empty optional, as when the provider's answer lacks the
        // field; any other number passes through unchanged.
        const auto size = [](int v) { return v < 0 ? std::optional<qint64>() : std::optional<qint64>(v); };
        QCOMPARE(ae::passesResolution(key, size(width), size(height)), shown);
    }

    void languagesAndUploads()
    {
        // With the filter on, an image passes when its language is the interface's, when it is
        // marked "mul" in any case, or when it names none. With the filter off, German passes
        // under an English interface.
        QVERIFY(ae::passesLanguage(true, QStringLiteral("MUL"), QStringLiteral("en")));
        QVERIFY(ae::passesLanguage(true, QString(), QStringLiteral("en")));
        QVERIFY(!ae::passesLanguage(true, QStringLiteral("de"), QStringLiteral("en")));
        QVERIFY(ae::passesLanguage(true, QStringLiteral("de"), QStringLiteral("de")));
        QVERIFY(ae::passesLanguage(false, QStringLiteral("de"), QStringLiteral("en")));
        // The ending decides the content type, whatever its case. An ending such as .gif falls
        // back to image/jpeg.
        QCOMPARE(ae::uploadContentType(QStringLiteral("/tmp/Cover.PNG")), QByteArray("image/png"));
        QCOMPARE(ae::uploadContentType(QStringLiteral("a.webp")), QByteArray("image/webp"));
        QCOMPARE(ae::uploadContentType(QStringLiteral("a.gif")), QByteArray("image/jpeg"));
    }

    // A library is found by whole path segments.
    void libraryOfAPath()
    {
        QVERIFY(ae::pathIsInside(QStringLiteral("/media/movies/x.mkv"), QStringLiteral("/media/movies")));
        // A trailing slash on the library's folder must not change the answer, as a server setting
        // may be written either way.
        QVERIFY(ae::pathIsInside(QStringLiteral("/media/movies/x.mkv"), QStringLiteral("/media/movies/")));
        // "/media/movies2" begins with the text "/media/movies" but is another folder. This is the
        // case that rules out a bare startsWith.
        QVERIFY(!ae::pathIsInside(QStringLiteral("/media/movies2/x.mkv"), QStringLiteral("/media/movies")));
        QVERIFY(ae::pathIsInside(QStringLiteral("D:\\Films\\x.mkv"), QStringLiteral("D:\\Films")));
        VirtualFolderInfo movies;
        movies.locations = {QStringLiteral("/media/movies")};
        movies.libraryOptions = json{{"SaveLocalMetadata", true}};
        VirtualFolderInfo movies2;
        movies2.locations = {QStringLiteral("/media/movies2")};
        movies2.libraryOptions = json{{"SaveLocalMetadata", false}};
        // Both libraries are given, and the one listed first would match by plain prefix and
        // answer true. The film is in movies2, whose option is false, so the result has to be
        // false. The next line turns the order round, so the answer cannot come from the position
        // in the list.
        QVERIFY(!ae::librarySavesArtworkBeside({movies, movies2}, QStringLiteral("/media/movies2/x.mkv")));
        QVERIFY(ae::librarySavesArtworkBeside({movies2, movies}, QStringLiteral("/media/movies/x.mkv")));
        // An item without a path belongs to no library, even where one that saves beside the media
        // is on the list.
        QVERIFY(!ae::librarySavesArtworkBeside({movies}, QString()));

        // The report is uneven on purpose: a number stands among the failed paths and has to be
        // passed over, and the second entry has no library name, for which "Library" is put in.
        const json report = quoted("[{'LibraryName':'Films','FailedPaths':['/media/movies',3]},"
            "{'FailedPaths':['/media/movies2']}]");
        QCOMPARE(ae::writeAccessFailureFor(report, QStringLiteral("/media/movies2/x.mkv")),
                 std::optional<ae::WriteAccessFailure>(ae::WriteAccessFailure{"Library", "/media/movies2"}));
        QCOMPARE(ae::writeAccessFailureFor(report, QStringLiteral("/media/other/x.mkv")), std::nullopt);
        // A report that is not an array must throw std::runtime_error. The JSON library's own
        // exceptions do not derive from that class, so one of those getting out would fail the
        // check.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ae::writeAccessFailureFor(json::object(), QStringLiteral("/a")));
    }

    // Every category is asked at once; a row shows its current cards and a
    // spinner until its answer, then the remote images that pass the
    // language and source filters.
    void remoteImagesLoadConcurrently()
    {
        ArtworkRig rig;
        // The three images differ in what the filters look at: one is English from TheMovieDb, one
        // German from FanArt, and one has neither language nor provider. Their sizes are
        // 1920x1080, 1280x720 and 1280x700. The counts below follow from these together with the
        // film's three current backdrops.
        rig.admin.remoteImages()["Backdrop"] = quoted("["
            "{'Url':'https://image.tmdb.org/t/p/original/b.jpg','ProviderName':'TheMovieDb','Language':'en','Width':1920,'Height':1080,'CommunityRating':7.26},"
            "{'Url':'http://127.0.0.1/fan.jpg','ProviderName':'FanArt','Language':'de','Width':1280,'Height':720,'CommunityRating':5,'VoteCount':12},"
            "{'Url':'http://127.0.0.1/none.jpg','Width':1280,'Height':700}]");
        // Set before open(), so that the remote image requests stay unanswered and the loading
        // state can be looked at.
        const auto hold = rig.server.http().hold("GET", QStringLiteral("/Items/[^/]+/RemoteImages"));
        rig.open();
        // Checks the model's row signals and indexes while the answers come in, and reports a
        // breach as a failure of this test. It is declared after the rig so that it goes before
        // the model does.
        QAbstractItemModelTester tester(rig.model->sections(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // All at once, as far as the transport's six requests at a time go.
        QTRY_COMPARE_WITH_TIMEOUT(rig.count(QStringLiteral("/RemoteImages$"), "GET"), 6, 10000);
        for (const FakeRequest &r : rig.requests(QStringLiteral("/RemoteImages$")))
            QCOMPARE(r.queryValue(QStringLiteral("IncludeAllLanguages")), std::optional<QString>("true"));
        // Until its answer a row shows its current cards (none yet: the
        // missing card) and a spinner.
        QList<ArtworkCell> row = rig.model->rowCells(QStringLiteral("Backdrop"));
        QCOMPARE(row.size(), 2);
        QCOMPARE(row.at(0).kind, int(ChangeArtworkDialogModel::Missing));
        QCOMPARE(row.at(1).kind, int(ChangeArtworkDialogModel::Loading));
        // A film has seven categories. Answering the six waiting requests lets the seventh out,
        // and the hold catches it as well, hence the second release below; without that loaded()
        // would run into its timeout.
        hold->releaseAll();
        QTRY_COMPARE(rig.count(QStringLiteral("/RemoteImages$"), "GET"), 7);
        hold->releaseAll();
        QVERIFY(rig.loaded());
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->item().backdropImageTags().size(), 3, 10000);
        row = rig.model->rowCells(QStringLiteral("Backdrop"));
        // A current backdrop's card carries its own tag and its index: the third is tag b2 with
        // imageIndex=2.
        QCOMPARE(row.at(2).imageUrl, rig.server.baseUrl() + QStringLiteral("/Items/art-film/Images/Backdrop?tag=b2&maxWidth=300&imageIndex=2"));
        // Three current backdrops, the English image and the one without a language make five.
        row = rig.model->rowCells(QStringLiteral("Backdrop"));
        // The German image is hidden by the language filter.
        QCOMPARE(row.size(), 5);
        // No width is asked for in a row, so the backdrop default of 780 takes the place of
        // "original" in the address.
        QCOMPARE(row.at(3).imageUrl, QStringLiteral("https://image.tmdb.org/t/p/w780/b.jpg"));
        // The rating 7.26 is shown rounded to one decimal.
        QCOMPARE(row.at(3).ratingText, QStringLiteral("7.3"));
        QCOMPARE(row.at(3).sizeText, QStringLiteral("1920x1080"));
        // The sources come sorted by name, not in the order of the answer. FanArt is listed
        // although the language filter hides its one image, and the image without a provider adds
        // no entry.
        QCOMPARE(rig.model->availableSources(), (QStringList{"FanArt", "TheMovieDb"}));
        // With the language filter off the German image joins: three current and three remote
        // cards make six. It lands at index 4, between the other two, as in the answer.
        rig.model->toggleLanguageFilter();
        row = rig.model->rowCells(QStringLiteral("Backdrop"));
        QCOMPARE(row.size(), 6);
        // The image has a rating of 5 and also 12 votes; the votes win.
        QCOMPARE(row.at(4).ratingText, QStringLiteral("12"));
        // A hidden source leaves the images without a provider.
        rig.model->toggleSource(QStringLiteral("TheMovieDb"));
        rig.model->toggleSource(QStringLiteral("FanArt"));
        // Three current backdrops and the image without a provider are left. Switching sources off
        // cannot hide that image, since there is no source to switch for it.
        row = rig.model->rowCells(QStringLiteral("Backdrop"));
        QCOMPARE(row.size(), 4);
        QCOMPARE(row.at(3).provider, QString());
        // The grid alone filters by resolution; expanding resets the key.
        rig.model->toggleSource(QStringLiteral("FanArt"));
        // FanArt is on again while TheMovieDb stays off, so 1280x720 and 1280x700 are the remote
        // images left. Neither is high, and the grid falls to the three current backdrops, which
        // the resolution filter does not touch.
        rig.model->expand(QStringLiteral("Backdrop"));
        rig.model->setResolutionFilter(ae::kResolutionHigh);
        QCOMPARE(rig.model->gridCells()->rows().size(), 3);
        rig.model->leaveGrid();
        rig.model->expand(QStringLiteral("Backdrop"));
        QCOMPARE(rig.model->resolutionFilter(), ae::kResolutionAll);
        // With the key back at "all" the two remote images return beside the three current ones;
        // the choice of sources has outlived leaving the grid.
        QCOMPARE(rig.model->gridCells()->rows().size(), 5);
        // A category without images (its one source switched off) shows the
        // missing card alone.
        QCOMPARE(rig.model->rowCells(QStringLiteral("Disc")).size(), 1);
        QCOMPARE(rig.model->rowCells(QStringLiteral("Disc")).at(0).kind, int(ChangeArtworkDialogModel::Missing));
    }

    // Clear all deletes the primary, then the backdrops from the last down,
    // with every category busy meanwhile; the item is reloaded afterwards.
    void clearAllFromTheHighestIndexDown()
    {
        ArtworkRig rig;
        rig.open();
        QVERIFY(rig.loaded());
        QSignalSpy busy(rig.model.get(), &ChangeArtworkDialogModel::busyChanged);
        // Holds the first deletion, so that clear-all stands still after one request and the busy
        // state can be checked. Were the deletions sent side by side, more than one would show up
        // here.
        const auto hold = rig.server.http().hold("DELETE", QStringLiteral("/Items/[^/]+/Images/Primary"), 1);
        rig.model->clearAll();
        QTRY_COMPARE(rig.deletes().size(), 1);
        // The categories without images are checked too: clear-all locks them all, not just the
        // two it deletes from.
        for (const QString &category : rig.model->categories())
            QVERIFY(rig.model->isBusy(category));
        // A busy category takes no second write.
        rig.model->deleteImage(QStringLiteral("Backdrop"), 0);
        hold->release(0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model->hasChanges(), 10000);
        // Going down keeps the remaining indexes valid. Where a deletion closes the gap, removing
        // 0 first would make the old 1 the new 0, and the later requests would hit the wrong image
        // or none. The list also shows that the refused deletion above sent nothing: it would have
        // been a second "Backdrop:0".
        QCOMPARE(rig.deletes(), (QStringList{"Primary:-", "Backdrop:2", "Backdrop:1", "Backdrop:0"}));
        QVERIFY(!rig.model->isBusy(QStringLiteral("Backdrop")));
        // The reloaded item takes the place of the current history entry; a reload adds no step to
        // go back to.
        QCOMPARE(rig.model->historySize(), 1);
    }

    // One image: a backdrop by its index, any other without; a remote image
    // set by its address.
    void singleWrites()
    {
        ArtworkRig rig;
        rig.open();
        QVERIFY(rig.loaded());
        rig.model->deleteImage(QStringLiteral("Backdrop"), 1);
        QTRY_COMPARE(rig.deletes(), QStringList{"Backdrop:1"});
        // A request is counted when it reaches the server, before the model has handled the
        // answer. Waiting for the category to be free marks the real end of the write.
        QTRY_VERIFY(!rig.model->isBusy(QStringLiteral("Backdrop")));
        // The index 0 is passed but must not reach the server for a primary, which the "-" below
        // shows.
        rig.model->deleteImage(QStringLiteral("Primary"), 0);
        QTRY_COMPARE(rig.deletes().size(), 2);
        QCOMPARE(rig.deletes().at(1), QStringLiteral("Primary:-"));
        // Needed before the download: while Primary is busy, a second write to it would be dropped
        // without a request.
        QTRY_VERIFY(!rig.model->isBusy(QStringLiteral("Primary")));
        rig.model->downloadImage(QStringLiteral("Primary"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.count(QStringLiteral("/RemoteImages/Download$"), "POST"), 1, 10000);
        const FakeRequest set = rig.requests(QStringLiteral("/RemoteImages/Download$")).first();
        QCOMPARE(set.queryValue(QStringLiteral("Type")), std::optional<QString>("Primary"));
        // The test sets no remote images, so this address comes from the fake server's own answer.
        // It has to arrive whole after being encoded into the query.
        QCOMPARE(set.queryValue(QStringLiteral("ImageUrl")), std::optional<QString>("http://127.0.0.1/poster.jpg"));
        QTRY_VERIFY(rig.model->hasChanges());
    }

    void uploadContentTypes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("PNG") << "cover.PNG" << QByteArray("image/png");
        QTest::newRow("gif") << "cover.gif" << QByteArray("image/jpeg");
    }
    void uploadContentTypes()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contentType);
        ArtworkRig rig;
        rig.open();
        QVERIFY(rig.loaded());
        QTemporaryDir dir;
        QFile picture(dir.filePath(file));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        // The byte 0x89 is not valid UTF-8 on its own, so a detour through text would damage it
        // and the comparison below would fail. The content is the same in the gif row: the type is
        // taken from the name, not from the bytes.
        picture.write("\x89PNG-bytes");
        // Closing writes the buffered bytes out before the model reads the file by its path.
        picture.close();
        rig.model->uploadFile(QStringLiteral("Primary"), QUrl::fromLocalFile(picture.fileName()));
        QTRY_COMPARE_WITH_TIMEOUT(rig.count(QStringLiteral("/Images/Primary$"), "POST"), 1, 10000);
        const FakeRequest sent = rig.requests(QStringLiteral("/Images/Primary$"), "POST").first();
        QCOMPARE(sent.header("Content-Type"), contentType);
        // The body travels as base64 text while the header names the image type, so it is decoded
        // before it is compared.
        QCOMPARE(QByteArray::fromBase64(sent.body), QByteArray("\x89PNG-bytes"));
        // The success message follows the server's answer, which comes after the request has been
        // counted, hence a wait of its own.
        QTRY_COMPARE(rig.told->size(), 1);
        QCOMPARE(rig.told->first().first().toString(), QStringLiteral("Image uploaded successfully!"));
        QVERIFY(rig.model->hasChanges());
        // A file that cannot be read is an upload failure.
        rig.model->uploadFile(QStringLiteral("Primary"), QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.png"))));
        QTRY_COMPARE(rig.told->size(), 2);
        QVERIFY(rig.told->at(1).first().toString().startsWith(QStringLiteral("Failed to upload image: ")));
    }

    // The plugin is asked once, and only for an administrator; a failed
    // folder of the item's library warns.
    void writeAccessCheckedOncePerUser()
    {
        ArtworkRig rig;
        // Both libraries have a failed folder, but the film is in /media/movies2, so the warning
        // has to name "More" and not "Films", whose path is merely a prefix.
        rig.admin.writeAccessReport() = quoted("[{'LibraryName':'Films','FailedPaths':['/media/movies']},"
            "{'LibraryName':'More','FailedPaths':['/media/movies2']}]");
        rig.ledger->administrator = false;
        rig.open();
        QVERIFY(rig.loaded());
        // The check is skipped without being marked as done, so it is still due when the user
        // becomes an administrator below.
        QCOMPARE(rig.count(QStringLiteral("CheckWriteAccess")), 0);
        rig.ledger->administrator = true;
        rig.open();
        QTRY_VERIFY_WITH_TIMEOUT(rig.ledger->checked, 10000);
        // The ledger may be marked before the warning is sent, so the two are awaited one after
        // the other.
        QTRY_COMPARE(rig.warnings->size(), 1);
        QVERIFY(rig.warnings->first().first().toString().contains(QStringLiteral("'More' library")));
        const FakeRequest asked = rig.requests(QStringLiteral("CheckWriteAccess")).first();
        // The plugin's whole client identity, the token among it.
        QVERIFY(asked.header("Authorization").startsWith("MediaBrowser Client=\""));
        QVERIFY(asked.header("Authorization").contains(", Token=\""));
        // A third model with the same ledger: the check is no longer due, and the count stays at
        // one over all three opens.
        rig.open();
        QVERIFY(rig.loaded());
        QCOMPARE(rig.count(QStringLiteral("CheckWriteAccess")), 1);
    }

    // A failed write tells the failure; when the item's library saves
    // artwork into its folders, the write-access warning says why instead.
    void failedWritesAndTheLibraryLookup()
    {
        ArtworkRig rig;
        rig.open();
        QVERIFY(rig.loaded());
        // The final 1 limits the fault to one request, which is why the same fault is added again
        // before the second deletion. The film has no logo, but the request is sent all the same.
        rig.server.http().addFault("DELETE", QStringLiteral("/Items/[^/]+/Images/Logo"), FakeResponse::text("down", 500), 1);
        rig.model->deleteImage(QStringLiteral("Logo"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.told->size(), 1, 10000);
        QVERIFY(rig.told->first().first().toString().startsWith(QStringLiteral("Failed to delete image: ")));
        QVERIFY(!rig.model->hasChanges());
        // A failed write has to free its category as well; otherwise the second deletion below
        // would be dropped and no warning could follow.
        QVERIFY(!rig.model->isBusy(QStringLiteral("Logo")));
        // The library holding "/media/movies2/..." saves beside the media.
        rig.admin.libraries() = quoted("["
            "{'Name':'Films','Locations':['/media/movies'],'LibraryOptions':{'SaveLocalMetadata':false}},"
            "{'Name':'More','Locations':['/media/movies2'],'LibraryOptions':{'SaveLocalMetadata':true}}]");
        rig.server.http().addFault("DELETE", QStringLiteral("/Items/[^/]+/Images/Logo"), FakeResponse::text("down", 500), 1);
        rig.model->deleteImage(QStringLiteral("Logo"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.warnings->size(), 1, 10000);
        // Still the one message from the first failure: the second was told by the warning alone.
        QCOMPARE(rig.told->size(), 1);
    }

    // Emby has no image administration: rows stay without remote images
    // and a write ends in its failure message.
    void embyRefuses()
    {
        ArtworkRig rig(FakeFlavour::emby);
        rig.open();
        QVERIFY(rig.loaded());
        // The three current backdrops stay on show. The refusal is kept per category as an error
        // text beside the cards and does not empty the row or hold up loaded().
        QCOMPARE(rig.model->rowCells(QStringLiteral("Backdrop")).size(), 3);
        QVERIFY(!rig.model->remoteError(QStringLiteral("Backdrop")).isEmpty());
        rig.model->deleteImage(QStringLiteral("Primary"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.told->size(), 1, 10000);
        QVERIFY(rig.told->first().first().toString().startsWith(QStringLiteral("Failed to delete image: ")));
    }

    // Series and season links, back and forward; a link after going back
    // drops the forward entries.
    void history()
    {
        ArtworkRig rig;
        // The episode names both its series and its season, and both exist on the server, since
        // following a link loads the item from there.
        rig.server.putItems(json::array(
            {{{"Id", "art-show"}, {"Name", "Tides"}, {"Type", "Series"}},
             {{"Id", "art-season"}, {"Name", "Season 1"}, {"Type", "Season"}, {"SeriesId", "art-show"}, {"SeriesName", "Tides"}},
             {{"Id", "art-episode"}, {"Name", "Pilot"}, {"Type", "Episode"}, {"SeriesId", "art-show"}, {"SeriesName", "Tides"},
              {"SeasonId", "art-season"}, {"SeasonName", "Season 1"}}}));
        rig.open(QStringLiteral("art-episode"), QStringLiteral("Episode"));
        QVERIFY(rig.loaded());
        QCOMPARE(rig.model->pathKind(), ChangeArtworkDialogModel::EpisodePath);
        QVERIFY(rig.model->seriesLinked() && rig.model->seasonLinked());
        QVERIFY(!rig.model->canGoBack() && !rig.model->canGoForward());
        rig.model->openSeason();
        // Following a link waits for the server, whereas goBack() below is compared at once: the
        // history still has the episode.
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->item().id(), QStringLiteral("art-season"), 10000);
        QCOMPARE(rig.model->categories(), (QStringList{"Primary", "Backdrop", "Banner"}));
        QVERIFY(rig.model->canGoBack() && !rig.model->canGoForward());
        rig.model->goBack();
        QCOMPARE(rig.model->item().id(), QStringLiteral("art-episode"));
        QVERIFY(rig.model->canGoForward());
        rig.model->openSeries();
        QTRY_COMPARE_WITH_TIMEOUT(rig.model->item().id(), QStringLiteral("art-show"), 10000);
        // After going back, the history held the episode and the season with the episode current.
        // Opening the series drops the season and adds the series, which makes two entries and not
        // three.
        QCOMPARE(rig.model->historySize(), 2);
        QVERIFY(!rig.model->canGoForward());
    }

    // With two servers signed in, an item's writes reach its own server,
    // and an item naming an unknown server reaches none.
    void writesReachTheItemsServer()
    {
        // Both rigs store the film under the same id, so the item's server id is all that can tell
        // where a write belongs.
        ArtworkRig a;
        ArtworkRig b;
        const DeviceInfo device{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                QStringLiteral("0.1.0")};
        // Stands in for the creation of a client: the factory is given the rig's existing client,
        // chosen by address, so its requests land in that rig's log.
        MediaServerClientFactory factory(device, [&](ServerType, const QString &url, const DeviceInfo &, const QByteArray &) {
            return url.startsWith(a.server.baseUrl()) ? a.client : b.client;
        });
        factory.getClient(a.server.baseUrl(), QStringLiteral("server-a"), ServerType::jellyfin);
        // With a single server signed in, an unknown id falls back to it. Once the second is there
        // the same id is ambiguous and gives no client, as checked below.
        QCOMPARE(factory.clientOfItem(QStringLiteral("someone-else")), a.client);
        factory.getClient(b.server.baseUrl(), QStringLiteral("server-b"), ServerType::jellyfin);
        QCOMPARE(factory.clientOfItem(QStringLiteral("server-b")), b.client);
        // An item may name its server by address instead of by id, and a trailing slash does not
        // matter.
        QCOMPARE(factory.clientOfItem(b.server.baseUrl() + u'/'), b.client);
        QCOMPARE(factory.clientOfItem(QStringLiteral("someone-else")), nullptr);

        UserDataSync userData;
        ItemActionDialogs::Collaborators c;
        c.clientFor = [&factory](const QString &serverId) { return factory.clientOfItem(serverId); };
        // The object lives on the stack, so the shared pointer gets a deleter that does nothing.
        // It is declared before the dialogs and therefore outlives them, as does the factory
        // captured by reference above.
        c.userData = std::shared_ptr<UserDataSync>(&userData, [](UserDataSync *) {});
        ItemActionDialogs dialogs(std::move(c));
        QSignalSpy opened(&dialogs, &ItemActionDialogs::artworkDialogRequested);
        // Refused with false and without a request to open the dialog: the single signal counted
        // below belongs to the second call.
        QVERIFY(!dialogs.changeArtwork(AggregatedItem(kArtFilm, QStringLiteral("someone-else"), json::object())));
        QVERIFY(dialogs.changeArtwork(AggregatedItem(kArtFilm, QStringLiteral("server-b"), json{{"Type", "Movie"}})));
        QCOMPARE(opened.size(), 1);
        auto *model = opened.first().first().value<ChangeArtworkDialogModel *>();
        // The item handed in has no name, so a name shows that the full item has arrived from its
        // server.
        QTRY_VERIFY_WITH_TIMEOUT(model->item().rawData().contains("Name"), 10000);
        model->deleteImage(QStringLiteral("Backdrop"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(b.deletes(), QStringList{"Backdrop:0"}, 10000);
        QVERIFY(a.deletes().isEmpty());
        // The first server was not asked for remote images either, so reads go to the item's own
        // server as well as writes.
        QCOMPARE(a.count(QStringLiteral("/RemoteImages$")), 0);
        model->dismissed(QVariant());
    }

    // The focus table: where each key leads from each control.
    void focusTable_data()
    {
        using M = ChangeArtworkDialogModel;
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("handled");
        // The control that should get the focus, or -1 for no move. With "handled" true, -1 means
        // the key is swallowed and the focus stays, as at the dialog's edge; with false the key is
        // left for others to act on.
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("targetCategory");
        QTest::newRow("back down") << kArtFilm << int(M::BackButton) << int(M::Down) << QString() << true
                                   << int(M::SourcesButton) << QString();
        QTest::newRow("back up free") << kArtFilm << int(M::BackButton) << int(M::Up) << QString() << false << -1 << QString();
        // A film has no links to the left of the back button, so the key stops there. The episode
        // in the next row has them, and the nearest is its season.
        QTest::newRow("back left film") << kArtFilm << int(M::BackButton) << int(M::Left) << QString() << true << -1 << QString();
        QTest::newRow("episode back left") << "art-episode" << int(M::BackButton) << int(M::Left) << QString() << true
                                           << int(M::SeasonLink) << QString();
        QTest::newRow("close right") << kArtFilm << int(M::CloseButton) << int(M::Right) << QString() << true << -1 << QString();
        QTest::newRow("sources right") << kArtFilm << int(M::SourcesButton) << int(M::Right) << QString() << true
                                       << int(M::LanguageCheck) << QString();
        QTest::newRow("sources up episode") << "art-episode" << int(M::SourcesButton) << int(M::Up) << QString() << true
                                            << int(M::SeriesLink) << QString();
        QTest::newRow("clear-all down") << kArtFilm << int(M::ClearAllButton) << int(M::Down) << QString() << true
                                        << int(M::CategoryHeader) << "Primary";
        // The first category has none above it, so up leads to the toolbar. From Backdrop, in the
        // next row, it leads to the first card of Primary.
        QTest::newRow("header up first") << kArtFilm << int(M::CategoryHeader) << int(M::Up) << "Primary" << true
                                         << int(M::SourcesButton) << QString();
        QTest::newRow("header up") << kArtFilm << int(M::CategoryHeader) << int(M::Up) << "Backdrop" << true
                                   << int(M::FirstCard) << "Primary";
        QTest::newRow("header down") << kArtFilm << int(M::CategoryHeader) << int(M::Down) << "Backdrop" << true
                                     << int(M::FirstCard) << "Backdrop";
        QTest::newRow("header right free") << kArtFilm << int(M::CategoryHeader) << int(M::Right) << "Backdrop" << false
                                           << -1 << QString();
        QTest::newRow("upload left") << kArtFilm << int(M::SectionUpload) << int(M::Left) << "Banner" << true
                                     << int(M::CategoryHeader) << "Banner";
        QTest::newRow("card up") << kArtFilm << int(M::SectionCard) << int(M::Up) << "Banner" << true
                                 << int(M::CategoryHeader) << "Banner";
        // Down goes to the next category in the movie's order, where Logo follows Banner. Disc is
        // the last, so in the row below the key is swallowed.
        QTest::newRow("card down") << kArtFilm << int(M::SectionCard) << int(M::Down) << "Banner" << true
                                   << int(M::CategoryHeader) << "Logo";
        QTest::newRow("last card down") << kArtFilm << int(M::SectionCard) << int(M::Down) << "Disc" << true << -1 << QString();
        QTest::newRow("card left free") << kArtFilm << int(M::SectionCard) << int(M::Left) << "Disc" << false << -1 << QString();
        QTest::newRow("grid back right") << kArtFilm << int(M::GridBack) << int(M::Right) << QString() << true
                                         << int(M::CloseButton) << QString();
        QTest::newRow("chip up") << kArtFilm << int(M::ResolutionChip) << int(M::Up) << QString() << true
                                 << int(M::GridBack) << QString();
    }
    void focusTable()
    {
        QFETCH(QString, itemId);
        QFETCH(int, control);
        QFETCH(int, direction);
        QFETCH(QString, category);
        QFETCH(bool, handled);
        QFETCH(int, target);
        QFETCH(QString, targetCategory);
        ArtworkRig rig;
        // One image with a provider gives the dialog a source to list. Several rows lead to or
        // start from the sources button, hence the wait for hasSources() below.
        rig.admin.remoteImages()["Primary"] = quoted("[{'Url':'http://127.0.0.1/p.jpg','ProviderName':'TheMovieDb'}]");
        // Added beside the rig's film. The series and the season are not stored: the links need
        // their ids and names on the episode, and no row follows one.
        rig.server.putItems(json::array({{{"Id", "art-episode"}, {"Name", "Pilot"}, {"Type", "Episode"},
                                          {"SeriesId", "art-show"}, {"SeriesName", "Tides"},
                                          {"SeasonId", "art-season"}, {"SeasonName", "Season 1"}}}));
        rig.open(itemId, itemId == kArtFilm ? QStringLiteral("Movie") : QStringLiteral("Episode"));
        QVERIFY(rig.loaded());
        QTRY_VERIFY(rig.model->hasSources());
        // Attached after loading, so that a focus request made while the dialog opens is not
        // counted as the key's.
        QSignalSpy moves(rig.model.get(), &ChangeArtworkDialogModel::focusRequested);
        QCOMPARE(rig.model->navigate(control, direction, category), handled);
        // An expected move has to be asked for exactly once, and a swallowed or free key must ask
        // for none.
        QCOMPARE(moves.size(), target < 0 ? 0 : 1);
        if (target >= 0) {
            QCOMPARE(int(moves.first().at(0).value<ChangeArtworkDialogModel::Control>()), target);
            QCOMPARE(moves.first().at(1).toString(), targetCategory);
        }
    }
};

TARVO_TEST_MAIN(ChangeArtworkDialogTest)
#include "test_artwork_dialog.moc"
