// The backdrop service: which pictures an item gets (own, parent, request
// service, album), rotation every 30 s on a timer the test fires, offline
// behaviour, clearing with its evictions.
#include "rows_fixture.h"

#include <async_support/clock.h>
#include "data/services/background_service.h"
#include "fakes/fake_clock.h"

#include "server_core/api/image_api.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The service's callbacks capture `this`, so this struct must not move. Members are destroyed in
// reverse order: the spy goes first, then the service, while the list, flag and clock its
// callbacks use are still alive.
struct Backdrops {
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<FakeClock> timers = std::make_shared<FakeClock>();
    bool online = true;
    // Filled in the order of the evict calls, so a test can compare order as well as content.
    QStringList evicted;
    std::unique_ptr<BackgroundService> service;
    std::unique_ptr<QSignalSpy> published;

    explicit Backdrops(FakeFlavour flavour)
    {
        const DeviceInfo device{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"), QStringLiteral("0.1.0")};
        const QString base = QStringLiteral("http://127.0.0.1:8096");
        // No server is started in this file: the client serves to build image addresses, whose
        // form may depend on the flavour.
        if (flavour == FakeFlavour::emby)
            client = std::make_shared<EmbyMediaServerClient>(base, device);
        else
            client = std::make_shared<JellyfinMediaServerClient>(base, device);
        BackgroundService::Collaborators c;
        // The argument is ignored: whatever server an item names, it gets this one client.
        c.clientFor = [this](const QString &) { return client; };
        // Read at each call, so a test can change `online` after construction, as pictureChoice
        // does.
        c.online = [this] { return online; };
        c.evict = [this](const QString &address) { evicted << address; };
        c.timers = timers;
        c.movieDatabaseImageRoot = QStringLiteral("http://127.0.0.1:9/images");
        service = std::make_unique<BackgroundService>(std::move(c));
        // Attached once the service exists; it records what is published from here on.
        published = std::make_unique<QSignalSpy>(service.get(), &BackgroundService::backgroundPublished);
    }

    // "b:<id>:<index>:<tag>" a backdrop, "p:<id>:<tag>" a primary picture, anything else as it is.
    QString address(const QString &spec) const
    {
        const QStringList parts = spec.split(QLatin1Char(':'));
        if (parts[0] == QLatin1String("b"))
            return client->imageApi().getBackdropImageUrl(parts[1], 1920, parts[2].toInt(), parts[3]);
        if (parts[0] == QLatin1String("p"))
            return client->imageApi().getPrimaryImageUrl(parts[1], 1920, std::nullopt, parts[2]);
        return spec;
    }
    // An empty text in the result stands for a publication that cleared the background, so it is
    // kept and not skipped.
    QStringList publishedAddresses() const
    {
        QStringList out;
        for (const QList<QVariant> &signal : *published)
            out << signal.at(0).toString();
        return out;
    }
};

// Writes the id into the raw JSON as well, so the item's own id and its data cannot disagree.
AggregatedItem itemOf(const char *id, json raw)
{
    raw["Id"] = id;
    return AggregatedItem(QString::fromLatin1(id), QStringLiteral("http://127.0.0.1:8096"), raw);
}

} // namespace

class TestBackgroundService : public QObject {
    Q_OBJECT

private slots:
    void pictureChoice_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("expected");
        // The rows added in here run once per flavour; those further down use Jellyfin alone.
        forBothFlavours([](FakeFlavour f, const QString &n) {
            QTest::newRow(qPrintable(n + "own backdrops")) << f << R"({"Type":"Movie","BackdropImageTags":["t0","t1","t2"]})" << true
                                                          << QStringList{"b:x:0:t0", "b:x:1:t1", "b:x:2:t2"};
            // Two tags but one expected address: being offline cuts the list down to its first
            // picture.
            QTest::newRow(qPrintable(n + "offline: the first only")) << f << R"({"Type":"Movie","BackdropImageTags":["t0","t1"]})" << false
                                                                    << QStringList{"b:x:0:t0"};
            // The item's own tag list is present but empty, so the parent's tags count, and the
            // addresses carry the parent's id s1 instead of x.
            QTest::newRow(qPrintable(n + "episode: its series' backdrops"))
                << f << R"({"Type":"Episode","BackdropImageTags":[],"ParentBackdropItemId":"s1","ParentBackdropImageTags":["p0","p1"]})"
                << true << QStringList{"b:s1:0:p0", "b:s1:1:p1"};
        });
        const FakeFlavour f = FakeFlavour::jellyfin;
        // A path with a leading slash is appended to the configured image root: root, then
        // /t/p/w1280, then /abc.jpg.
        QTest::newRow("request-service path") << f << R"({"Type":"Movie","BackdropPath":"/abc.jpg"})" << true
                                              << QStringList{"http://127.0.0.1:9/images/t/p/w1280/abc.jpg"};
        // A complete address is used unchanged, without the image root or a size. The item needs
        // no Type for this.
        QTest::newRow("request-service address") << f << R"({"BackdropPath":"https://cdn/x.jpg"})" << true
                                                 << QStringList{"https://cdn/x.jpg"};
        // The same path as in the first request-service row, but the studio filter type suppresses
        // it.
        QTest::newRow("studio tile: none") << f << R"({"BackdropPath":"/abc.jpg","FilterType":"studio"})" << true << QStringList{};
        // Neither a leading slash nor a scheme, so no address can be formed and the list is empty.
        QTest::newRow("relative text: none") << f << R"({"BackdropPath":"abc.jpg"})" << true << QStringList{};
        // A primary picture stands in as backdrop for albums. The last row gives a film the same
        // ImageTags and expects nothing.
        QTest::newRow("album: its primary") << f << R"({"Type":"MusicAlbum","ImageTags":{"Primary":"a1"}})" << true
                                            << QStringList{"p:x:a1"};
        // The address is built from AlbumId and the album's tag, not from the track's own id x.
        QTest::newRow("track: its album's primary")
            << f << R"({"Type":"Audio","AlbumId":"al","AlbumPrimaryImageTag":"ap"})" << true << QStringList{"p:al:ap"};
        QTest::newRow("film without pictures") << f << R"({"Type":"Movie","ImageTags":{"Primary":"a1"}})" << true << QStringList{};
    }

    void pictureChoice()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, raw);
        QFETCH(bool, online);
        QFETCH(QStringList, expected);
        Backdrops b(flavour);
        b.online = online;
        QStringList addresses;
        // Resolved through the client the service also uses, so the rows need not spell out either
        // flavour's address format.
        for (const QString &spec : expected)
            addresses << b.address(spec);
        // Compares the list in order, because rotation steps through it in that order.
        QCOMPARE(b.service->backdropAddresses(itemOf("x", json::parse(raw.toStdString()))), addresses);
    }

    void rotatesEveryThirtySeconds()
    {
        Backdrops b(FakeFlavour::jellyfin);
        QSignalSpy contexts(b.service.get(), &BackgroundService::blurContextPublished);
        b.service->setBackground(itemOf("x", {{"BackdropImageTags", {"t0", "t1", "t2"}}}));
        const QStringList all{b.address("b:x:0:t0"), b.address("b:x:1:t1"), b.address("b:x:2:t2")};
        // The first picture is published at once, before the timer has fired.
        QCOMPARE(b.publishedAddresses(), QStringList{all[0]});
        QCOMPARE(contexts.size(), 1);
        // An item set without naming a context is published as `details`; a bare address gives
        // `browsing`, as singlePicturesAndClearing checks.
        QCOMPARE(contexts.first().first().value<BackgroundService::BlurContext>(), BackgroundService::BlurContext::details);
        QCOMPARE(b.timers->lastTimer()->interval(), std::chrono::milliseconds(30000));
        // Three pictures and three firings: the index goes 0, 1, 2 and wraps to 0, so four
        // addresses are published and the first one is current again.
        for (int i = 0; i < 3; ++i)
            b.timers->lastTimer()->fire();
        QCOMPARE(b.publishedAddresses(), (QStringList{all[0], all[1], all[2], all[0]}));
        QCOMPARE(b.service->currentBackground(), all[0]);

        // Another item starts over without evicting; clearing evicts the last item's pictures.
        b.service->setBackgroundUrl(QStringLiteral("http://a/1.jpg"));
        QVERIFY(!b.timers->lastTimer()->isActive()); // one picture does not rotate
        QVERIFY(b.evicted.isEmpty());
        b.service->setBackground(itemOf("y", {{"BackdropImageTags", {"u0", "u1"}}}));
        // No item means clear: an empty address is published and the timer stops. Only u0 has been
        // shown by then, since no timer fired after y was set, yet u1 is evicted too.
        b.service->setBackground(std::nullopt);
        QCOMPARE(b.publishedAddresses().last(), QString());
        QCOMPARE(b.service->currentBackground(), QString());
        QCOMPARE(b.evicted, (QStringList{b.address("b:y:0:u0"), b.address("b:y:1:u1")}));
        QVERIFY(!b.timers->lastTimer()->isActive());
        QCOMPARE(contexts.last().first().value<BackgroundService::BlurContext>(), BackgroundService::BlurContext::details);
    }

    void singlePicturesAndClearing_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("published");
        QTest::addColumn<bool>("rotating");
        // Clearing is itself a publication: one signal with an empty address is expected, not
        // silence.
        QTest::newRow("an empty address clears") << QStringList{""} << QStringList{""} << false;
        QTest::newRow("one address, no rotation") << QStringList{"http://a/1.jpg"} << QStringList{"http://a/1.jpg"} << false;
    }

    void singlePicturesAndClearing()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, published);
        QFETCH(bool, rotating);
        Backdrops b(FakeFlavour::emby);
        QSignalSpy contexts(b.service.get(), &BackgroundService::blurContextPublished);
        b.service->setBackgroundUrl(addresses.first());
        QCOMPARE(b.publishedAddresses(), published);
        // Reads the timer even where nothing rotates, so the service has to have created one by
        // now.
        QCOMPARE(b.timers->lastTimer()->isActive(), rotating);
        QCOMPARE(contexts.first().first().value<BackgroundService::BlurContext>(), BackgroundService::BlurContext::browsing);
    }

    void everyRequestPublishesUntilDisposed()
    {
        Backdrops b(FakeFlavour::jellyfin);
        b.service->setBackground(itemOf("x", {{"BackdropPath", "https://cdn/x.jpg"}}));
        // The same item with the same picture again: it is not filtered out as a repeat, so two
        // signals are expected.
        b.service->setBackground(itemOf("x", {{"BackdropPath", "https://cdn/x.jpg"}}));
        QCOMPARE(b.publishedAddresses(), (QStringList{"https://cdn/x.jpg", "https://cdn/x.jpg"})); // each request publishes
        QVERIFY(!b.timers->lastTimer()->isActive());
        // After dispose() a request has no effect, so the count below stays at the two earlier
        // publications.
        b.service->dispose();
        b.service->setBackgroundUrl(QStringLiteral("http://a/2.jpg"));
        QCOMPARE(b.published->size(), 2);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class defined in a .cpp file has its
// meta-object code compiled in here; without it the program does not link.
TARVO_TEST_MAIN(TestBackgroundService)
#include "test_background_service.moc"
