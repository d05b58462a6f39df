// The photo viewer's state against the loopback server: which photos a
// folder offers, where the viewer opens, the wrap at both ends, the count,
// the slideshow and the overlay's hiding on the fake clock.
#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/screens/playback/photo_viewer_state.h"

#include "fakes/fake_clock.h"
#include "fakes/fake_media_server.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// "p0003" etc.: sort names follow the numbers.
QString photoId(int n) { return QStringLiteral("ph%1").arg(n, 30, 10, QLatin1Char('0')); }

// Puts the folder first, then photos 0 to photos-1, each tied to it by ParentId. The numbers in
// the names are padded to four digits so that text order is number order: "photo 0002" sorts
// before "photo 0010", where unpadded "photo 10" would come before "photo 2". The tests rely on
// this, taking a photo's number as its index in the sorted folder.
json photoFolder(int photos, const QString &folder)
{
    json items = json::array();
    items.push_back({{"Id", folder.toStdString()}, {"Name", "Holiday"}, {"Type", "PhotoAlbum"}, {"IsFolder", true}});
    for (int i = 0; i < photos; ++i)
        items.push_back({{"Id", photoId(i).toStdString()},
                         {"Name", QStringLiteral("Photo %1").arg(i, 4, 10, QLatin1Char('0')).toStdString()},
                         {"SortName", QStringLiteral("photo %1").arg(i, 4, 10, QLatin1Char('0')).toStdString()},
                         {"Type", "Photo"}, {"MediaType", "Photo"}, {"ParentId", folder.toStdString()},
                         {"ImageTags", {{"Primary", "tag" + std::to_string(i)}}}});
    return items;
}

// Server, signed-in client, hand-driven clock and the state under test. Members are destroyed in
// reverse order, so the state goes before the server its client talks to; keep the state declared
// last.
struct PhotoRig {
    FakeMediaServer server;
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<PhotoViewerState> state;

    PhotoRig()
    {
        // qFatal ends the process. A QVERIFY here would only return from the constructor, and the
        // test would run on with a null client and state.
        if (!server.start())
            qFatal("fake server did not start");
        const DeviceInfo device{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                QStringLiteral("0.1.0")};
        client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(), device);
        // The client gets its user and a token issued for that same user before the state is built
        // on it.
        client->setUserId(server.demoUserId());
        client->setAccessToken(server.issueToken(server.demoUserId()));
        state = std::make_unique<PhotoViewerState>(client, clock);
    }
    // Loads and waits for the flow to end.
    bool load(const QString &id)
    {
        bool done = false;
        // The state is the connection's context object, so the callback is not run once the state
        // is gone. True means only that the flow ended within 20 s, not that a photo was found:
        // failedLoadStaysLoading gets true as well.
        QCoro::connect(state->load(id), state.get(), [&done] { done = true; });
        return QTest::qWaitFor([&done] { return done; }, 20000);
    }
};

} // namespace

// Each test builds its own rig, so no items, clock time or overlay state pass from one test to the
// next.
class TestPhotoViewer : public QObject {
    Q_OBJECT

private slots:
    // "chosen" and "index" count from zero while the text counts from one, so photo 2 of twelve
    // reads "3 / 12". The column names and types have to match the QFETCH lines of the test.
    void opensAtThePhotoInItsFolder_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("countText");
        QTest::newRow("third of twelve") << 12 << 2 << 12 << 2 << QStringLiteral("3 / 12");
        QTest::newRow("last of twelve") << 12 << 11 << 12 << 11 << QStringLiteral("12 / 12");
        // Only the first 500 by sort name; a photo beyond them opens the first.
        QTest::newRow("beyond the limit") << 503 << 501 << 500 << 0 << QStringLiteral("1 / 500");
        // Photo 499 is the last of the first 500, so it still opens at its own place; together
        // with the row above this pins both sides of the limit.
        QTest::newRow("at the limit's end") << 503 << 499 << 500 << 499 << QStringLiteral("500 / 500");
    }

    void opensAtThePhotoInItsFolder()
    {
        QFETCH(int, photos);
        QFETCH(int, chosen);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QString, countText);
        PhotoRig rig;
        rig.server.putItems(photoFolder(photos, QStringLiteral("f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0")));
        QVERIFY(rig.load(photoId(chosen)));
        QCOMPARE(rig.state->count(), count);
        QCOMPARE(rig.state->currentIndex(), index);
        QCOMPARE(rig.state->countText(), countText);
        QVERIFY(rig.state->canBrowse());
        // The expected name and image come from the index, not from the chosen photo: with 501
        // chosen out of 503, the viewer has to show "Photo 0000".
        QCOMPARE(rig.state->name(), QStringLiteral("Photo %1").arg(index, 4, 10, QLatin1Char('0')));
        const QUrl image(rig.state->imageUrl());
        QVERIFY2(image.path().endsWith(photoId(index) + QStringLiteral("/Images/Primary")), qPrintable(image.toString()));
        QVERIFY(image.query().contains(QStringLiteral("maxWidth=1920")));
        // The folder's query as the viewer asks it.
        const QList<FakeRequest> &all = rig.server.http().requests();
        // Searched from the newest request back, taking the last one that carries a ParentId,
        // since the load may send other requests too.
        const auto asked = std::find_if(all.crbegin(), all.crend(),
                                        [](const FakeRequest &r) { return r.queryValue(QStringLiteral("ParentId")); });
        QVERIFY(asked != all.crend());
        const FakeRequest &query = *asked;
        QCOMPARE(query.queryValue(QStringLiteral("IncludeItemTypes")), QStringLiteral("Photo"));
        QCOMPARE(query.queryValue(QStringLiteral("SortBy")), QStringLiteral("SortName"));
        QCOMPARE(query.queryValue(QStringLiteral("Limit")), QStringLiteral("500"));
    }

    // Opens on the last of three photos, so next() goes from 2 to 0 and previous() from 0 back to
    // 2.
    void wrapsAtBothEnds()
    {
        PhotoRig rig;
        rig.server.putItems(photoFolder(3, QStringLiteral("f1f1f1f1f1f1f1f1f1f1f1f1f1f1f1f1")));
        QVERIFY(rig.load(photoId(2)));
        // Attached after the load, so that only resets caused by the moves below are counted.
        QSignalSpy resets(rig.state.get(), &PhotoViewerState::transformReset);
        rig.state->next();
        QCOMPARE(rig.state->currentIndex(), 0);
        rig.state->previous();
        QCOMPARE(rig.state->currentIndex(), 2);
        // Unlike next() and previous(), goTo() does not wrap: an index outside 0 to 2 is refused
        // and the current photo stays.
        rig.state->goTo(7);
        rig.state->goTo(-1);
        QCOMPARE(rig.state->currentIndex(), 2);
        // Each change of photo drops the zoom; a refused move does not.
        QCOMPARE(resets.count(), 2);
    }

    // The item has no ParentId, so there is no folder to list: the photo makes a list of one, the
    // count text is empty and next() stays at 0.
    void photoWithoutFolderIsShownAlone()
    {
        PhotoRig rig;
        const QString lone = QStringLiteral("10e010e010e010e010e010e010e010e0");
        rig.server.putItems(json::array({{{"Id", lone.toStdString()}, {"Name", "Lone <b>one</b>"}, {"Type", "Photo"}}}));
        QVERIFY(rig.load(lone));
        QCOMPARE(rig.state->count(), 1);
        QVERIFY(!rig.state->canBrowse());
        QVERIFY(rig.state->countText().isEmpty());
        // The markup in the name has to come back character for character, neither stripped nor
        // escaped.
        QCOMPARE(rig.state->name(), QStringLiteral("Lone <b>one</b>"));
        rig.state->next();
        QCOMPARE(rig.state->currentIndex(), 0);
    }

    // No item is put on the server for this id. The flow ends all the same, and neither next() nor
    // a slideshow interval may move the index while there are no photos.
    void failedLoadStaysLoading()
    {
        PhotoRig rig;
        QVERIFY(rig.load(QStringLiteral("0000000000000000000000000000dead")));
        QVERIFY(rig.state->loading());
        QVERIFY(rig.state->imageUrl().isEmpty());
        rig.state->next();
        rig.state->toggleSlideshow();
        rig.clock->advance(PhotoViewerState::kSlideshowInterval);
        QCOMPARE(rig.state->currentIndex(), 0);
    }

    void slideshowAdvancesAfterTheOverlayHid()
    {
        PhotoRig rig;
        rig.server.putItems(photoFolder(3, QStringLiteral("f2f2f2f2f2f2f2f2f2f2f2f2f2f2f2f2")));
        QVERIFY(rig.load(photoId(1)));
        rig.state->start();
        rig.state->toggleSlideshow();
        QVERIFY(rig.state->slideshowActive());
        // One millisecond short of the interval: the overlay's 4 s have run out, but the photo has
        // not changed. The next millisecond makes 5000 and moves from 1 to 2.
        rig.clock->advance(4999);
        QCOMPARE(rig.state->currentIndex(), 1);
        QVERIFY(!rig.state->controlsVisible());
        rig.clock->advance(1);
        QCOMPARE(rig.state->currentIndex(), 2);
        rig.clock->advance(PhotoViewerState::kSlideshowInterval); // wraps
        QCOMPARE(rig.state->currentIndex(), 0);
        rig.state->toggleSlideshow();
        QVERIFY(!rig.state->slideshowActive());
        rig.clock->advance(PhotoViewerState::kSlideshowInterval * 3);
        QCOMPARE(rig.state->currentIndex(), 0);
    }

    // Nothing is loaded here: the overlay's timing does not depend on having a photo.
    void tapsShowAndHideTheOverlay()
    {
        PhotoRig rig;
        rig.state->start();
        QVERIFY(rig.state->controlsVisible());
        rig.clock->advance(2000);
        rig.state->toggleControls(); // hides at once
        QVERIFY(!rig.state->controlsVisible());
        rig.state->toggleControls(); // shows for 4 s from now
        QVERIFY(rig.state->controlsVisible());
        // The clock now stands at 5999. The hide first due at 4000, counted from start(), has
        // passed without effect, so showing the overlay again began a fresh 4 s.
        rig.clock->advance(3999);
        QVERIFY(rig.state->controlsVisible());
        rig.clock->advance(1);
        QVERIFY(!rig.state->controlsVisible());
    }

    // Left and Right step through the folder whether the overlay shows or
    // not, and leave it as it was; another key shows a hidden overlay, Back
    // is left to the page's closing.
    void keysStepAndShowTheOverlay()
    {
        PhotoRig rig;
        rig.server.putItems(photoFolder(3, QStringLiteral("f2f2f2f2f2f2f2f2f2f2f2f2f2f2f2f2")));
        QVERIFY(rig.load(photoId(0)));
        rig.state->start();
        QVERIFY(rig.state->handleKey(Qt::Key_Right, false));
        QCOMPARE(rig.state->currentIndex(), 1);
        // The overlay is let run out first, so that each step below can show that it leaves it
        // hidden.
        rig.clock->advance(PhotoViewerState::kHideControlsAfter);
        QVERIFY(!rig.state->controlsVisible());
        // Mirrored, "next" stands at the left: Left goes on, Right back.
        const struct {
            int key;
            bool mirrored;
            int index;
        } steps[]{{Qt::Key_Right, false, 2}, {Qt::Key_Right, false, 0}, {Qt::Key_Left, false, 2},
                  {Qt::Key_Left, false, 1},  {Qt::Key_Left, true, 2},    {Qt::Key_Left, true, 0},
                  {Qt::Key_Right, true, 2}};
        // Starting from 1, the unmirrored keys give 2, 0, 2, 1; mirrored, Left goes on to 2 and 0,
        // and Right goes back to 2. Each row depends on the one before, so their order matters.
        for (const auto &step : steps) {
            QVERIFY(rig.state->handleKey(step.key, false, step.mirrored));
            QCOMPARE(rig.state->currentIndex(), step.index);
            QVERIFY(!rig.state->controlsVisible());
        }
        // False means the key was not taken and is left to others; Escape must not bring up the
        // overlay either.
        QVERIFY(!rig.state->handleKey(Qt::Key_Escape, false));
        QVERIFY(!rig.state->controlsVisible());
        // The first Return is used up by showing the overlay. With it visible, the same key is
        // passed on, and neither press changes the photo.
        QVERIFY(rig.state->handleKey(Qt::Key_Return, false));
        QVERIFY(rig.state->controlsVisible());
        QVERIFY(!rig.state->handleKey(Qt::Key_Return, false)); // the focused button's
        QCOMPARE(rig.state->currentIndex(), 2);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source and not in
// a header.
TARVO_TEST_MAIN(TestPhotoViewer)
#include "test_photo_viewer.moc"
