// The native receivers' event streams over a fake platform: listening asked
// again while the native side is missing (five times, then at each resume),
// frames that do not decode passed on as errors without ending the stream,
// and the events reaching the cast service's state.

#include "data/services/cast/cast_service.h"
#include "data/services/cast/native_cast_channels.h"
#include "data/services/cast/resilient_event_stream.h"

#include "data/services/cast/airplay_command_bridge.h"
#include "playback_core/playback_manager.h"

#include "fakes/fake_clock.h"
#include "fakes/fake_player_backend.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <cstring>

using namespace tarvo;
using tarvo::test::FakeClock;

namespace {

// The standard message codec's writer, as the platform's native side writes.
class Envelope {
public:
    static QByteArray success(const QVariant &value)
    {
        Envelope e;
        e.m_bytes.append(char(0));
        e.write(value);
        return e.m_bytes;
    }
    static QByteArray error(const QString &code, const QString &message)
    {
        Envelope e;
        e.m_bytes.append(char(1));
        e.write(code);
        e.write(message);
        e.write(QVariant());
        return e.m_bytes;
    }

private:
    void size(qsizetype n)
    {
        if (n < 254) {
            m_bytes.append(char(n));
        } else {
            m_bytes.append(char(255));
            raw(quint32(n));
        }
    }
    template <typename T> void raw(T value)
    {
        char out[sizeof(T)];
        qToLittleEndian(value, out);
        m_bytes.append(out, sizeof(T));
    }
    void write(const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            m_bytes.append(char(0));
            break;
        case QMetaType::Bool:
            m_bytes.append(char(v.toBool() ? 1 : 2));
            break;
        case QMetaType::Int:
            m_bytes.append(char(3));
            raw(qint32(v.toInt()));
            break;
        case QMetaType::LongLong:
            m_bytes.append(char(4));
            raw(qint64(v.toLongLong()));
            break;
        case QMetaType::Double: {
            m_bytes.append(char(6));
            while (m_bytes.size() % 8 != 0)
                m_bytes.append(char(0));
            const double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            raw(bits);
            break;
        }
        case QMetaType::QString: {
            const QByteArray utf8 = v.toString().toUtf8();
            m_bytes.append(char(7));
            size(utf8.size());
            m_bytes.append(utf8);
            break;
        }
        case QMetaType::QVariantList: {
            m_bytes.append(char(12));
            const QVariantList list = v.toList();
            size(list.size());
            for (const QVariant &entry : list)
                write(entry);
            break;
        }
        default: {
            m_bytes.append(char(13));
            const QVariantMap map = v.toMap();
            size(map.size());
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                write(it.key());
                write(it.value());
            }
        }
        }
    }
    QByteArray m_bytes;
};

// The platform: "listen" fails as a missing plugin the given number of
// times, then succeeds; messages are handed to the installed handler.
class FakePlatform final : public PlatformEventChannels {
public:
    int missingFor = 0;
    QStringList calls;
    std::function<void(std::optional<QByteArray>)> handler;

    void setMessageHandler(const QString &channel, std::function<void(std::optional<QByteArray>)> h) override
    {
        calls << (h ? QStringLiteral("handler ") : QStringLiteral("no handler ")) + channel;
        handler = std::move(h);
    }
    QCoro::Task<void> invokeMethod(QString channel, QString method) override
    {
        calls << method + QLatin1Char(' ') + channel;
        if (method == QLatin1String("listen") && missingFor > 0) {
            --missingFor;
            throw MissingPlugin("no implementation found");
        }
        co_return;
    }
    int listens() const { return int(calls.filter(QRegularExpression(QStringLiteral("^listen "))).size()); }
    void send(const QByteArray &message)
    {
        if (handler)
            handler(message);
    }
};

} // namespace

class TestNativeEventStream : public QObject {
    Q_OBJECT

private slots:
    void envelopes_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("map of every kind")
            << QVariant(QVariantMap{{"kind", "googleCast"}, {"positionTicks", qint64(15'000'000'000LL)}, {"n", 7},
                                    {"volume", 0.625}, {"on", true}, {"none", QVariant()},
                                    {"list", QVariantList{QStringLiteral("a"), 2}}});
        QTest::newRow("long text") << QVariant(QString(300, QLatin1Char('x')));
    }
    void envelopes()
    {
        QFETCH(QVariant, value);
        QCOMPARE(decodeMethodEnvelope(Envelope::success(value)), value);
    }

    void brokenEnvelopes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("platform");
        QTest::newRow("platform error") << Envelope::error("CAST", "receiver gone") << true;
        QTest::newRow("cut short") << Envelope::success(QVariantMap{{"kind", "dlna"}}).chopped(2) << false;
        QTest::newRow("unknown type") << QByteArray("\x00\x63", 2) << false;
        QTest::newRow("list longer than the message") << QByteArray("\x00\x0c\xff\xff\xff\xff\x7f", 7) << false;
        QTest::newRow("not an envelope") << QByteArray("\x05", 1) << false;
        QByteArray deep(1, char(0));
        for (int i = 0; i < 40; ++i)
            deep.append("\x0c\x01", 2);
        deep.append(char(0));
        QTest::newRow("nested too deeply") << deep << false;
    }
    void brokenEnvelopes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, platform);
        bool platformError = false, otherError = false;
        try {
            decodeMethodEnvelope(bytes);
        } catch (const PlatformEventChannels::PlatformError &) {
            platformError = true;
        } catch (const std::exception &) {
            otherError = true;
        }
        QCOMPARE(platformError, platform);
        QCOMPARE(otherError, !platform);
    }

    // Five retries 500 ms apart, then one attempt at each resume until one
    // succeeds; after that, neither time nor resumes ask again.
    void missingNativeSideIsAskedAgain()
    {
        auto clock = std::make_shared<FakeClock>();
        FakePlatform platform;
        platform.missingFor = 7;
        ResilientEventStream stream(QStringLiteral("ch"), platform, clock);
        stream.addListener();
        QCOMPARE(platform.listens(), 1);
        clock->advance(499);
        QCOMPARE(platform.listens(), 1);
        for (int i = 0; i < 5; ++i)
            clock->advance(500);
        QCOMPARE(platform.listens(), 6);
        QVERIFY(stream.waitingForResume());
        clock->advance(5000);
        QCOMPARE(platform.listens(), 6);
        stream.applicationResumed();
        QCOMPARE(platform.listens(), 7);
        QVERIFY(!stream.listening());
        stream.applicationResumed();
        QCOMPARE(platform.listens(), 8);
        QVERIFY(stream.listening());
        QVERIFY(!stream.waitingForResume());
        stream.applicationResumed();
        clock->advance(5000);
        QCOMPARE(platform.listens(), 8);

        // The last listener leaves: the handler goes and the platform is told.
        stream.removeListener();
        QCOMPARE(platform.calls.mid(platform.calls.size() - 2), (QStringList{"no handler ch", "cancel ch"}));
        QVERIFY(!platform.handler);
    }

    // The budget is the stream's whole life; a listener that left during the
    // wait makes no further attempt.
    void retriesAreSpentOnce()
    {
        auto clock = std::make_shared<FakeClock>();
        FakePlatform platform;
        platform.missingFor = 100;
        ResilientEventStream stream(QStringLiteral("ch"), platform, clock);
        stream.addListener();
        clock->advance(1000); // two retries made, a third planned
        stream.removeListener();
        clock->advance(5000);
        QCOMPARE(platform.listens(), 3);
        QVERIFY(!platform.calls.contains(QStringLiteral("cancel ch"))); // never listening, nothing to cancel
        stream.addListener();
        for (int i = 0; i < 10; ++i)
            clock->advance(500);
        // A retry is spent when it is planned: the one planned when the
        // listener left is gone too, so two were left.
        QCOMPARE(platform.listens(), 6);
        QCOMPARE(stream.retriesLeft(), 0);
        stream.removeListener();
        stream.applicationResumed();
        QCOMPARE(platform.listens(), 6);
    }

    // A frame lost in transit (cut short) or a platform error is an error on
    // the stream, which goes on; the platform's end of stream closes it.
    void lostFramesDoNotEndTheStream()
    {
        auto clock = std::make_shared<FakeClock>();
        FakePlatform platform;
        ResilientEventStream stream(QStringLiteral("ch"), platform, clock);
        QSignalSpy events(&stream, &ResilientEventStream::event);
        QSignalSpy failures(&stream, &ResilientEventStream::failed);
        QSignalSpy closed(&stream, &ResilientEventStream::closed);
        stream.addListener();
        platform.send(Envelope::success(QVariantMap{{"state", "idle"}}).chopped(3));
        platform.send(Envelope::error(QStringLiteral("E"), QStringLiteral("boom")));
        platform.send(Envelope::success(QVariantMap{{"state", "playing"}}));
        QCOMPARE(failures.size(), 2);
        QCOMPARE(failures.at(0).at(1).toBool(), false);
        QCOMPARE(failures.at(1), (QVariantList{QStringLiteral("boom"), true}));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().first().toMap().value("state").toString(), QStringLiteral("playing"));
        platform.handler(std::nullopt);
        QCOMPARE(closed.size(), 1);
        platform.send(Envelope::success(QVariantMap{{"state", "paused"}}));
        QCOMPARE(events.size(), 1);
    }

    // Over an attached platform the Google Cast channel is supported and its
    // events reach the cast service: a value that is not a map is dropped, a
    // lost frame is logged and the next event still arrives; dispose cancels.
    void eventsReachTheCastService()
    {
        auto clock = std::make_shared<FakeClock>();
        FakePlatform platform;
        platform.missingFor = 1;
        auto cast = std::make_shared<NativeCastChannel>();
        QVERIFY(!cast->supported());
        cast->attachPlatform(platform, clock);
        QVERIFY(cast->supported());
        CastService::Collaborators c;
        c.castChannel = cast;
        c.dlnaChannel = std::make_shared<NativeDlnaChannel>();
        c.airPlayChannel = std::make_shared<NativeAirPlayChannel>();
        c.clock = clock;
        CastService service(std::move(c));
        const QString channel = QString::fromLatin1(kNativeCastEventChannel);
        QCOMPARE(platform.calls.first(), QStringLiteral("handler ") + channel);
        clock->advance(ResilientEventStream::kRetryDelayMs);
        QCOMPARE(platform.listens(), 2);

        platform.send(Envelope::success(QStringLiteral("not a map")));
        platform.send(Envelope::success(QVariantMap{{"kind", "googleCast"}, {"state", "connected"}}));
        QTRY_COMPARE(service.activeKind(), std::optional<CastTargetKind>(CastTargetKind::googleCast));
        platform.send(Envelope::success(QVariantMap{{"kind", "googleCast"}, {"state", "playing"}}).chopped(1));
        platform.send(Envelope::success(
            QVariantMap{{"kind", "googleCast"}, {"state", "playing"}, {"positionTicks", qint64(15'000'000LL)}}));
        QCOMPARE(service.playbackState(), std::optional<QString>(QStringLiteral("playing")));
        QCOMPARE(service.positionTicks(), qint64(15'000'000LL));

        service.dispose();
        QCOMPARE(platform.calls.mid(platform.calls.size() - 2),
                 (QStringList{QStringLiteral("no handler ") + channel, QStringLiteral("cancel ") + channel}));
    }

    // The AirPlay route's remote commands move local playback: seek ticks
    // are tenths of microseconds; a seek without a position, another kind or
    // another state is ignored; after dispose nothing arrives, and a later
    // start subscribes again.
    void airPlayCommandsReachThePlayer()
    {
        auto clock = std::make_shared<FakeClock>();
        auto playback = std::make_shared<PlaybackManager>(clock);
        auto backend = std::make_shared<test::FakePlayerBackend>();
        playback->setBackend(backend);
        auto channel = std::make_shared<NativeAirPlayChannel>();
        AirPlayCommandBridge bridge(channel, playback);
        bridge.start();
        bridge.start();
        const auto command = [&](QVariantMap extra) {
            QVariantMap event{{"kind", "airPlay"}, {"state", "command"}};
            event.insert(extra);
            emit channel->airPlayEvent(event);
        };
        backend->log.clear();
        command({{"command", "pause"}});
        command({{"command", "seek"}, {"positionTicks", qint64(15'000'000)}});
        command({{"command", "seek"}});
        command({{"command", "seek"}, {"positionTicks", "15000000"}});
        command({{"command", "rewind"}});
        emit channel->airPlayEvent({{"kind", "googleCast"}, {"state", "command"}, {"command", "play"}});
        emit channel->airPlayEvent({{"kind", "airPlay"}, {"state", "playing"}, {"command", "play"}});
        command({{"command", "play"}});
        QTRY_COMPARE(backend->log, (QStringList{"pause", "seek 1500", "play"}));
        bridge.dispose();
        command({{"command", "pause"}});
        QCOMPARE(backend->log.size(), 3);
        bridge.start();
        command({{"command", "pause"}});
        QTRY_COMPARE(backend->log.size(), 4);
    }
};

TARVO_TEST_MAIN(TestNativeEventStream)
#include "test_native_event_stream.moc"
