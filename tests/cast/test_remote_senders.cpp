// The remote control panel's sequencers: navigation in order with a bound on
// waiting and age, volume with "SetVolume" collapsed, typing with revisions.

#include "data/services/remote_command_senders.h"

#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <QCoroFuture>
#include <QPromise>
#include <QTest>

#include <stdexcept>

using namespace tarvo;
using tarvo::test::FakeClock;

namespace {

// A send function whose calls are recorded and held until the test lets
// them end, one by one, in order.
class HeldSends {
public:
    QStringList sent;
    bool hold = true;

    QCoro::Task<void> send(QString what)
    {
        sent << what;
        if (!hold)
            co_return;
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        m_held.append(promise);
        QFuture<void> future = promise->future();
        co_await future;
    }
    int heldCount() const { return int(m_held.size()); }
    // Ends the oldest held send, failing it with the message when one is given.
    void release(const QString &failure = {})
    {
        QVERIFY(!m_held.isEmpty());
        const std::shared_ptr<QPromise<void>> promise = m_held.takeFirst();
        if (!failure.isEmpty())
            promise->setException(std::make_exception_ptr(std::runtime_error(failure.toStdString())));
        promise->finish();
    }

private:
    QList<std::shared_ptr<QPromise<void>>> m_held;
};

QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

template <typename Future>
bool finished(const Future &future)
{
    return future.isFinished();
}

// The failure text of a future once it finished (empty: it succeeded).
QString failureOf(QFuture<void> future)
{
    if (!QTest::qWaitFor([&future] { return future.isFinished(); }, 5000))
        return QStringLiteral("(not finished)");
    try {
        future.waitForFinished();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class TestRemoteSenders : public QObject {
    Q_OBJECT

private slots:
    // A command waits behind a slow send: at exactly 2 s it still goes, past
    // 2 s the queue fails and sends nothing more.
    void queueAge_data()
    {
        QTest::addColumn<int>("waitedMs");
        QTest::addColumn<bool>("sent");
        QTest::newRow("2 s is still sent") << 2000 << true;
        QTest::newRow("2.5 s is not") << 2500 << false;
    }
    void queueAge()
    {
        QFETCH(int, waitedMs);
        QFETCH(bool, sent);
        auto clock = std::make_shared<FakeClock>();
        HeldSends sends;
        QStringList failures;
        RemoteCommandQueue queue([&sends](QString c) { return sends.send(c); },
                                 [&failures](std::exception_ptr e) { failures << messageOf(e); }, clock);
        queue.add("MoveUp");
        queue.add("MoveDown");
        QCOMPARE(sends.sent, QStringList{"MoveUp"});
        clock->advance(waitedMs);
        sends.release();
        if (sent) {
            QTRY_COMPARE(sends.sent, (QStringList{"MoveUp", "MoveDown"}));
            sends.release();
            QTRY_VERIFY(finished(queue.lastDrain()));
            QVERIFY(failures.isEmpty());
            QVERIFY(!queue.isClosed());
        } else {
            QTRY_COMPARE(failures, QStringList{"Remote control is not keeping up"});
            QVERIFY(queue.isClosed());
            QCOMPARE(sends.sent, QStringList{"MoveUp"});
            queue.add("Select");
            QCOMPARE(sends.sent, QStringList{"MoveUp"});
        }
    }

    // One being sent and eight waiting: the tenth press fails the queue once
    // and the eight waiting never go out.
    void queueFull()
    {
        HeldSends sends;
        QStringList failures;
        RemoteCommandQueue queue([&sends](QString c) { return sends.send(c); },
                                 [&failures](std::exception_ptr e) { failures << messageOf(e); });
        for (int i = 0; i < 9; ++i)
            queue.add(QStringLiteral("MoveRight%1").arg(i));
        QVERIFY(failures.isEmpty());
        queue.add("MoveLeft");
        QCOMPARE(failures, QStringList{"Remote control is not keeping up"});
        queue.add("MoveLeft");
        QCOMPARE(failures.size(), 1);
        sends.release();
        QTRY_VERIFY(finished(queue.lastDrain()));
        QCOMPARE(sends.sent, QStringList{"MoveRight0"});
    }

    // Closing while a send is under way lets it finish and sends nothing more,
    // without a failure; a failed send fails the queue with its error.
    void queueCloseAndSendFailure()
    {
        HeldSends sends;
        QStringList failures;
        {
            RemoteCommandQueue queue([&sends](QString c) { return sends.send(c); },
                                     [&failures](std::exception_ptr e) { failures << messageOf(e); });
            queue.add("Select");
            queue.add("Back");
            queue.close();
            sends.release();
            QTRY_VERIFY(finished(queue.lastDrain()));
            QCOMPARE(sends.sent, QStringList{"Select"});
            QVERIFY(failures.isEmpty());
        }
        sends.sent.clear();
        RemoteCommandQueue queue([&sends](QString c) { return sends.send(c); },
                                 [&failures](std::exception_ptr e) { failures << messageOf(e); });
        queue.add("Select");
        queue.add("Back");
        sends.release("HTTP 500");
        QTRY_COMPARE(failures, QStringList{"HTTP 500"});
        QCOMPARE(sends.sent, QStringList{"Select"});
        QVERIFY(queue.isClosed());
    }

    // "SetVolume" replaces only a waiting "SetVolume" right behind it; the
    // command being sent is never touched.
    void volumeCollapsing_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("10, 20, 30 behind 5") << QStringList{"SetVolume 5", "SetVolume 10", "SetVolume 20", "SetVolume 30"}
                                             << QStringList{"SetVolume 5", "SetVolume 30"};
        QTest::newRow("a VolumeUp between stays")
            << QStringList{"ToggleMute", "VolumeUp", "SetVolume 40", "SetVolume 50"}
            << QStringList{"ToggleMute", "VolumeUp", "SetVolume 50"};
        QTest::newRow("a level before a VolumeUp stays")
            << QStringList{"ToggleMute", "SetVolume 40", "VolumeUp", "SetVolume 50"}
            << QStringList{"ToggleMute", "SetVolume 40", "VolumeUp", "SetVolume 50"};
    }
    void volumeCollapsing()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, sent);
        HeldSends sends;
        RemoteVolumeSender sender([&sends](QString command, std::optional<int> volume) {
            return sends.send(volume ? command + ' ' + QString::number(*volume) : command);
        });
        QList<QFuture<void>> futures;
        for (const QString &entry : added) {
            const QStringList parts = entry.split(' ');
            futures << sender.add(parts[0], parts.size() > 1 ? std::optional<int>(parts[1].toInt()) : std::nullopt);
        }
        for (int i = 0; i < sent.size(); ++i) {
            QTRY_COMPARE(sends.heldCount(), 1);
            QVERIFY(!finished(futures.last()));
            sends.release();
        }
        // Every caller of the one drain loop is told when all of it went out.
        for (const QFuture<void> &future : futures)
            QTRY_VERIFY(finished(future));
        QCOMPARE(sends.sent, sent);
    }

    // A failed send closes the sender and fails every caller of that loop;
    // nine waiting close it with "Remote volume queue is full".
    void volumeFailures()
    {
        HeldSends sends;
        RemoteVolumeSender sender([&sends](QString command, std::optional<int>) { return sends.send(command); });
        const QFuture<void> first = sender.add("VolumeUp");
        const QFuture<void> second = sender.add("VolumeDown");
        sends.release("gone");
        QTRY_VERIFY(finished(second));
        QCOMPARE(failureOf(first), QStringLiteral("gone"));
        QCOMPARE(failureOf(second), QStringLiteral("gone"));
        QVERIFY(sender.isClosed());
        QVERIFY(finished(sender.add("VolumeUp")));
        QCOMPARE(sends.sent, QStringList{"VolumeUp"});

        HeldSends more;
        RemoteVolumeSender full([&more](QString command, std::optional<int>) { return more.send(command); });
        for (int i = 0; i < 9; ++i) // one being sent, eight waiting
            full.add(i % 2 ? "VolumeUp" : "VolumeDown");
        QCOMPARE(failureOf(full.add("VolumeUp")), QStringLiteral("Remote volume queue is full"));
        QVERIFY(full.isClosed());
        more.release();
        QTest::qWait(0);
        QCOMPARE(more.sent.size(), 1);
    }

    // Typing: "GoToSearch" first, then the newest text with rising revisions;
    // text set while a send runs is sent next by the same drain.
    void searchSender()
    {
        QList<std::pair<QString, RemoteSearchSender::Arguments>> calls;
        HeldSends sends;
        RemoteSearchSender sender(
            [&calls, &sends](QString command, RemoteSearchSender::Arguments arguments) {
                calls.append({command, arguments});
                return sends.send(command);
            },
            QStringLiteral("in-1"));
        sender.setText("a");
        sender.setText("abc");
        const QFuture<void> flush = sender.flush();
        sender.flush(); // joins the running drain
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].first, QStringLiteral("GoToSearch"));
        QCOMPARE(calls[0].second, (RemoteSearchSender::Arguments{{"VelkoraInputId", "in-1"}}));
        sends.release();
        QTRY_COMPARE(calls.size(), 2);
        QCOMPARE(calls[1].second, (RemoteSearchSender::Arguments{{"String", "abc"}, {"VelkoraInputId", "in-1"},
                                                                 {"VelkoraRevision", "1"}}));
        sender.setText("abcd");
        sender.setText("abcde");
        sends.release();
        QTRY_COMPARE(calls.size(), 3);
        QCOMPARE(calls[2].second.value("String"), QStringLiteral("abcde"));
        QCOMPARE(calls[2].second.value("VelkoraRevision"), QStringLiteral("2"));
        sends.release();
        QTRY_VERIFY(finished(flush));
        QVERIFY(sender.isOpened());
    }

    // A failed "GoToSearch" is tried again before the next text; a failed text
    // stays pending unless newer text came, and goes with the next revision.
    void searchSenderFailures()
    {
        HeldSends sends;
        QList<std::pair<QString, RemoteSearchSender::Arguments>> calls;
        RemoteSearchSender sender([&calls, &sends](QString command, RemoteSearchSender::Arguments arguments) {
            calls.append({command, arguments});
            return sends.send(command);
        });
        QCOMPARE(sender.inputId().size(), 36);
        sender.setText("x");
        QFuture<void> flush = sender.flush();
        sends.release("offline");
        QCOMPARE(failureOf(flush), QStringLiteral("offline"));
        QVERIFY(!sender.isOpened());

        flush = sender.flush();
        sends.release();
        QTRY_COMPARE(calls.size(), 3);
        QCOMPARE(calls[1].first, QStringLiteral("GoToSearch"));
        QCOMPARE(calls[2].second.value("String"), QStringLiteral("x"));
        sends.release("busy");
        QCOMPARE(failureOf(flush), QStringLiteral("busy"));

        flush = sender.flush();
        QTRY_COMPARE(calls.size(), 4);
        QCOMPARE(calls[3].second.value("String"), QStringLiteral("x"));
        QCOMPARE(calls[3].second.value("VelkoraRevision"), QStringLiteral("2"));
        sender.close();
        sends.release();
        QTRY_VERIFY(finished(flush));
        QVERIFY(finished(sender.flush()));
        QCOMPARE(calls.size(), 4);
    }
};

TARVO_TEST_MAIN(TestRemoteSenders)
#include "test_remote_senders.moc"
