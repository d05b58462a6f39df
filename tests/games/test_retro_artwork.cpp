// The retro artwork gate (blockers, permits, cancellation), the cache keys
// and the memory cache.

#include "data/games/retro_artwork_cache.h"
#include "data/games/retro_artwork_gate.h"

#include "test_registry.h"

#include <QtTest>

using namespace tarvo::games;

class TestRetroArtwork : public QObject {
    Q_OBJECT

private slots:
    void gameplayDepth()
    {
        auto gate = RetroArtworkActivityGate::create();
        int notified = 0;
        gate->addListener([&] { ++notified; });
        gate->setGameplayActive(false);
        QCOMPARE(gate->gameplayDepth(), 0);
        QCOMPARE(notified, 0);
        gate->setGameplayActive(true);
        gate->setGameplayActive(true);
        QCOMPARE(notified, 1);
        gate->setGameplayActive(false);
        QVERIFY(!gate->isOpen());
        QCOMPARE(notified, 1);
        gate->setGameplayActive(false);
        QVERIFY(gate->isOpen());
        QCOMPARE(notified, 2);
    }

    void coveringCancelsPermitsBeforeListeners()
    {
        auto gate = RetroArtworkActivityGate::create();
        QStringList order;
        gate->addListener([&] { order << QStringLiteral("gate:") + (gate->isOpen() ? "open" : "closed"); });
        auto permit = gate->tryAcquire();
        QVERIFY(permit);
        permit->signal()->addListener([&] { order << QStringLiteral("permit"); });
        const int observer = 0;
        gate->setRouteCovered(true, &observer);
        QCOMPARE(order, (QStringList{"permit", "gate:closed"}));
        QCOMPARE(permit->signal()->reason(), std::optional<QString>("coveredRoute"));
        QCOMPARE(gate->outstandingPermits(), 1);
        // Blocked: nothing is issued or recorded.
        QVERIFY(!gate->tryAcquire());
        QCOMPARE(gate->outstandingPermits(), 1);
        // Gameplay on top still cancels (no effect) and notifies; the first reason stays.
        gate->setGameplayActive(true);
        QCOMPARE(order.size(), 3);
        QCOMPARE(permit->signal()->reason(), std::optional<QString>("coveredRoute"));
        // Setting an active blocker again does nothing.
        gate->setRouteCovered(true, &observer);
        QCOMPARE(order.size(), 3);
        permit->dispose();
        permit->dispose();
        QCOMPARE(gate->outstandingPermits(), 0);
        // A listener added to a cancelled signal runs at once.
        bool ranAtOnce = false;
        permit->signal()->addListener([&] { ranAtOnce = true; });
        QVERIFY(ranAtOnce);
        try {
            permit->signal()->throwIfCancelled();
            QFAIL("no exception");
        } catch (const RetroArtworkCancelledException &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Retro artwork activity was cancelled: coveredRoute"));
        }
    }

    void disposingDoesNotCancel()
    {
        auto gate = RetroArtworkActivityGate::create();
        auto permit = gate->tryAcquire();
        permit->dispose();
        QVERIFY(!permit->signal()->isCancelled());
        permit->signal()->throwIfCancelled();
        const int a = 0;
        const int b = 0;
        gate->setRouteCovered(true, &a);
        gate->setRouteCovered(true, &b);
        gate->setRouteCovered(false, &a);
        QVERIFY(!gate->isOpen());
        gate->setRouteCovered(false, &b);
        QVERIFY(gate->isOpen());
    }

    void storageKey()
    {
        const RetroArtworkCacheKey key{"a", "b", "c", "boxart", "r1"};
        const QString expected = QString::fromLatin1(
            QCryptographicHash::hash("1:a|1:b|1:c|6:boxart|2:r1", QCryptographicHash::Sha256).toHex());
        QCOMPARE(key.storageKey(), expected);
        // Multi-byte parts count their UTF-8 bytes.
        const RetroArtworkCacheKey accented{"é", "b", "c", "boxart", "r1"};
        QCOMPARE(accented.storageKey(), QString::fromLatin1(QCryptographicHash::hash(
                                            QStringLiteral("2:é|1:b|1:c|6:boxart|2:r1").toUtf8(), QCryptographicHash::Sha256)
                                                                .toHex()));
    }

    void serverIdentity_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("identity");
        QTest::newRow("case, default port, slashes") << "HTTPS://Host:443/x//" << "https://host/x";
        QTest::newRow("same") << "https://host/x" << "https://host/x";
        QTest::newRow("http default") << "http://Media.Local:80/" << "http://media.local";
        QTest::newRow("other port stays") << "http://host:8096/jf/" << "http://host:8096/jf";
        QTest::newRow("no user or query") << "https://u:p@host/x?a=1#f" << "https://host/x";
    }
    void serverIdentity()
    {
        QFETCH(QString, address);
        QFETCH(QString, identity);
        QCOMPARE(normalizeRetroArtworkServerIdentity(address), identity);
    }

    void memoryCacheKeepsRecentWithinItsLimit()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, RetroArtworkByteLruCache(0));
        RetroArtworkByteLruCache cache(10);
        auto key = [](const char *game) { return RetroArtworkCacheKey{"s", "l", game, "boxart", "r"}; };
        QVERIFY(cache.put(key("a"), "aaaa"));
        QVERIFY(cache.put(key("b"), "bbbb"));
        QVERIFY(cache.get(key("a")));
        QVERIFY(cache.put(key("c"), "cccc"));
        // b was used longest ago.
        QVERIFY(!cache.get(key("b")));
        QVERIFY(cache.get(key("a")));
        QCOMPARE(cache.currentBytes(), 8);
        QVERIFY(!cache.put(key("d"), QByteArray(11, 'd')));
        QCOMPARE(cache.remove(key("a")), std::optional<QByteArray>("aaaa"));
        QCOMPARE(cache.currentBytes(), 4);
    }
};

TARVO_TEST_GUILESS_MAIN(TestRetroArtwork)
#include "test_retro_artwork.moc"
