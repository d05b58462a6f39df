// The play queue as one table of operations, the audio arbiter's revocation
// rules, and the player state's change-only signals.

#include "playback_core/playback_arbiter.h"
#include "playback_core/player_state.h"
#include "playback_core/queue_service.h"

#include "await_task.h"

#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;

namespace {

// Splits on spaces and drops empty parts, so "a b" gives two entries and "" gives an empty list;
// the empty-queue rows depend on that.
QList<QueueEntry> entries(const QString &ids)
{
    QList<QueueEntry> out;
    for (const QString &id : ids.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.append(QueueEntry::itemMap({{"Id", id.toStdString()}, {"ServerId", "s1"}}));
    return out;
}

// The reverse of entries(): the ids in list order joined by single spaces, "" for an empty queue,
// so a whole order compares as one string.
QString idsOf(const QList<QueueEntry> &list)
{
    QStringList ids;
    for (const QueueEntry &e : list)
        ids << e.id();
    return ids.join(QLatin1Char(' '));
}

// Runs "op:arg;op:arg" against the queue; answers the results of next/previous.
QString run(QueueService &q, const QString &script, QString &remembered)
{
    // Only next and previous add a "t" or "f" here; the effect of the other steps shows in the
    // checks made after the script has run.
    QStringList results;
    for (const QString &step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString op = step.section(QLatin1Char(':'), 0, 0).trimmed();
        // A step without a colon, such as "next", gets an empty argument.
        const QString arg = step.section(QLatin1Char(':'), 1).trimmed();
        // Needs at least one id in the argument, since first() on an empty list is not allowed;
        // further ids would be ignored.
        if (op == QLatin1String("insertNext"))
            q.insertNext(entries(arg).first());
        else if (op == QLatin1String("append"))
            q.addItems(entries(arg));
        else if (op == QLatin1String("reorder"))
            q.reorder(arg.section(QLatin1Char(','), 0, 0).toInt(), arg.section(QLatin1Char(','), 1, 1).toInt());
        else if (op == QLatin1String("next"))
            results << (q.next() ? QStringLiteral("t") : QStringLiteral("f"));
        else if (op == QLatin1String("previous"))
            results << (q.previous() ? QStringLiteral("t") : QStringLiteral("f"));
        else if (op == QLatin1String("repeat"))
            q.setRepeatMode(arg == QLatin1String("all") ? RepeatMode::repeatAll
                            : arg == QLatin1String("one") ? RepeatMode::repeatOne
                                                          : RepeatMode::none);
        else if (op == QLatin1String("shuffle"))
            q.toggleShuffle(arg.toUInt());
        else if (op == QLatin1String("remember"))
            remembered = q.current() ? q.current()->id() : QString();
        else if (op == QLatin1String("clear"))
            q.clear();
        else
            qFatal("unknown step");
    }
    return results.join(QLatin1Char(' '));
}

// Stands in for a sound producer and writes each revocation as "name:reason" to a list the test
// shares among its owners, so one comparison checks who was told, why and in which order.
class AudioOwner final : public AudioOwnable {
public:
    AudioOwner(AudioProducer id, QStringList &log, QString name) : m_id(id), m_log(log), m_name(std::move(name)) {}
    AudioProducer audioProducerId() const override { return m_id; }
    QCoro::Task<void> onAudioRevoked(RevokeReason reason) override
    {
        // Logged before the throw, so an owner that fails still shows up in the expected list. The
        // reason goes in as its enum number, so reordering RevokeReason changes the expected
        // strings.
        m_log << m_name + QLatin1Char(':') + QString::number(int(reason));
        if (throws)
            throw std::runtime_error("broken owner");
        // Makes this function a coroutine even though it awaits nothing, so the throw above ends
        // up in the task and reaches whoever awaits it, not the plain call.
        co_return;
    }
    bool throws = false;

private:
    AudioProducer m_id;
    // A reference, so the test's list has to outlive the owner; the tests declare it first.
    QStringList &m_log;
    QString m_name;
};

} // namespace

class TestPlaybackQueue : public QObject {
    Q_OBJECT

private slots:
    // Each row sets a start queue, runs a script on it and gives the state expected afterwards.
    // The script is steps split by ";", each an operation with an optional argument after ":".
    void operations_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("results");
        // A "*" stands for an id that the shuffle decides; the other ids must be exactly in place.
        QTest::addColumn<QString>("order");
        // -1 means no current entry. -2 is a marker of this table: the current entry must be the
        // one the "remember" step stored.
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("hasNext");
        // "" means there is no next entry, "*" leaves the peek unchecked.
        QTest::addColumn<QString>("peek");
        // Counts queueChanged from the setQueue that starts each row, so a script that changes
        // nothing still expects 1.
        QTest::addColumn<int>("changes");

        QTest::newRow("start index clamped") << "a b c" << 9 << "" << "" << "a b c" << 2 << false << "" << 1;
        QTest::newRow("insert next after current") << "a b c" << 0 << "insertNext:x" << "" << "a x b c" << 0 << true << "x" << 2;
        QTest::newRow("insert next into empty queue") << "" << 0 << "insertNext:x" << "" << "x" << 0 << false << "" << 2;
        QTest::newRow("append keeps current") << "a b" << 1 << "append:c d" << "" << "a b c d" << 1 << true << "c" << 2;
        // The target is a gap in the order before the move: taking "a" from 0 to the gap before
        // "d" at 3 leaves it at 2. The current index follows the entry, from 0 to 2.
        QTest::newRow("reorder current forward") << "a b c d" << 0 << "reorder:0,3" << "" << "b c a d" << 2 << true << "d" << 2;
        // A target equal to the size, here 4, means the end. The current "b" slides from 1 to 0 as
        // "a" leaves the place before it.
        QTest::newRow("reorder to the end") << "a b c d" << 1 << "reorder:0,4" << "" << "b c d a" << 0 << true << "c" << 2;
        // The source -5 becomes 0, so the move is from 0 to 0: nothing changes and no signal is
        // sent.
        QTest::newRow("reorder clamps") << "a b c" << 2 << "reorder:-5,0" << "" << "a b c" << 2 << false << "" << 1;
        QTest::newRow("next at end, no repeat") << "a b" << 1 << "next" << "f" << "a b" << 1 << false << "" << 1;
        QTest::newRow("next wraps with repeat all") << "a b" << 1 << "repeat:all;next" << "t" << "a b" << 0 << true << "b" << 3;
        QTest::newRow("peek wraps with repeat all") << "a b" << 1 << "repeat:all" << "" << "a b" << 1 << true << "a" << 2;
        // Each next() answers true and signals although the index stays, hence 1 for the start, 1
        // for the mode and 2 for the steps. The peek still names the following entry, not the
        // repeated one.
        QTest::newRow("next stays with repeat one") << "a b" << 0 << "repeat:one;next;next" << "t t" << "a b" << 0 << true << "b" << 4;
        QTest::newRow("previous at start") << "a b" << 0 << "previous" << "f" << "a b" << 0 << true << "b" << 1;
        QTest::newRow("previous") << "a b c" << 2 << "previous" << "t" << "a b c" << 1 << true << "c" << 2;
        QTest::newRow("empty queue") << "" << 0 << "next;previous" << "f f" << "" << -1 << false << "" << 1;
        QTest::newRow("shuffle puts current first") << "a b c d e" << 2 << "shuffle:7" << "" << "c * * * *" << 0 << true << "*" << 2;
        // The remember step sends no signal, so the 4 are the start, both shuffles and next. As
        // hasNext is expected true, the entry reached must not be "e", the last one; another
        // shuffle argument could land there.
        QTest::newRow("unshuffle follows current")
            << "a b c d e" << 2 << "shuffle:7;next;remember;shuffle:0" << "t" << "a b c d e" << -2 << true << "*" << 4;
        // While shuffled, "x" goes right after the current entry, but the original order has no
        // such place for it and takes it at the end.
        QTest::newRow("insert next while shuffled goes last in original")
            << "a b c" << 0 << "shuffle:3;insertNext:x;shuffle:0" << "" << "a b c x" << 0 << true << "b" << 4;
        QTest::newRow("clear") << "a b" << 1 << "clear" << "" << "" << -1 << false << "" << 2;
    }

    void operations()
    {
        QFETCH(QString, start);
        QFETCH(int, startIndex);
        QFETCH(QString, script);
        QFETCH(QString, results);
        QFETCH(QString, order);
        QFETCH(int, current);
        QFETCH(bool, hasNext);
        QFETCH(QString, peek);
        QFETCH(int, changes);

        QueueService q;
        // Has to be attached before setQueue, whose signal the expected counts include.
        QSignalSpy changed(&q, &QueueService::queueChanged);
        q.setQueue(entries(start), startIndex);
        QString remembered;
        QCOMPARE(run(q, script, remembered), results);

        const QString got = idsOf(q.items());
        if (order.contains(QLatin1Char('*'))) {
            // Shuffled: the same entries, the fixed ones in place.
            QCOMPARE(got.split(' ').size(), order.split(' ').size());
            // Sorting both sides shows that the shuffle neither lost nor doubled an entry,
            // whatever order it chose.
            QStringList sortedGot = got.split(' '), sortedStart = start.split(' ');
            sortedGot.sort();
            sortedStart.sort();
            QCOMPARE(sortedGot, sortedStart);
            for (int i = 0; i < order.split(' ').size(); ++i)
                if (order.split(' ')[i] != QLatin1String("*"))
                    QCOMPARE(got.split(' ')[i], order.split(' ')[i]);
        } else {
            QCOMPARE(got, order);
        }
        if (current == -2) {
            // The entry that became current while shuffled is still current.
            QVERIFY(q.current());
            QCOMPARE(q.current()->id(), remembered);
            // The index must be the entry's place in the restored order, not the one it had while
            // shuffled.
            QCOMPARE(q.currentIndex(), order.split(' ').indexOf(remembered));
        } else {
            QCOMPARE(q.currentIndex(), current);
        }
        QCOMPARE(q.hasNext(), hasNext);
        const std::optional<QueueEntry> next = q.peekNext();
        // Without a next entry the comparison uses a null QString, which Qt treats as equal to the
        // table's "".
        if (peek != QLatin1String("*"))
            QCOMPARE(next ? next->id() : QString(), peek);
        QCOMPARE(int(changed.count()), changes);
    }

    void entryKinds()
    {
        const auto item = QueueEntry::item("i1", "s1", std::make_shared<const nlohmann::json>(
                                                           nlohmann::json{{"Type", "Audio"}, {"__velkoraIsPreroll", true}}));
        QVERIFY(item.isAudioLike());
        QVERIFY(item.isPreroll());
        const auto map = QueueEntry::itemMap({{"Id", "m1"}, {"ServerId", "s2"}, {"Type", "TvChannel"}, {"__velkoraIsPreroll", "true"}});
        QCOMPARE(map.id(), QStringLiteral("m1"));
        QCOMPARE(map.serverId(), QStringLiteral("s2"));
        QVERIFY(map.isLive());
        QVERIFY(!map.isPreroll()); // only a real true counts
        // An entry known only by its id still has a JSON object as its record, so asking for its
        // type finds none and it counts as not audio.
        const auto offline = QueueEntry::offlineId("d1");
        QVERIFY(offline.raw().is_object());
        QVERIFY(!offline.isAudioLike());
    }

    // A new record reaches the entry in both orders without a queue change;
    // an entry of another queue (or a copy from before a setQueue) is not found.
    void recordUpdate()
    {
        QueueService q;
        q.setQueue({QueueEntry::itemMap({{"Id", "a"}}), QueueEntry::itemMap({{"Id", "b"}})}, 1);
        q.toggleShuffle(7);
        // A copy, kept past the setQueue below to serve there as the stale entry.
        const QueueEntry b = *q.current();
        // Both spies start after the setup, so its setQueue and first shuffle are not counted.
        QSignalSpy changed(&q, &QueueService::queueChanged);
        QSignalSpy updated(&q, &QueueService::recordUpdated);
        QVERIFY(q.updateRecord(b, {{"Id", "b"}, {"UserData", {{"IsFavorite", true}}}}));
        QVERIFY(q.current()->raw().at("UserData").at("IsFavorite") == true);
        q.toggleShuffle(7); // back to the original order: the same record there
        QVERIFY(q.current()->raw().at("UserData").at("IsFavorite") == true);
        QCOMPARE(changed.count(), 1); // the second shuffle only
        QCOMPARE(updated.count(), 1);

        // The new entry has the same Id "b", so the refusal below shows that an entry is not
        // matched by its Id alone.
        q.setQueue({QueueEntry::itemMap({{"Id", "b"}})}, 0);
        QVERIFY(!q.updateRecord(b, nlohmann::json::object()));
        QVERIFY(!q.current()->raw().contains("UserData"));
    }

    // The expected strings are "name:reason" in the order the owners are told: 0 when main
    // playback takes over, 1 when an ambient producer does.
    void arbiterRevocation_data()
    {
        QTest::addColumn<int>("acquirer");
        QTest::addColumn<QStringList>("revoked");
        // Owners registered: main, trailer, preview, game.
        QTest::newRow("main revokes all others") << int(AudioProducer::mainPlayback)
                                                 << QStringList{"trailer:0", "preview:0", "game:0"};
        // The preview is registered too but does not revoke itself, and neither main playback nor
        // the game has to yield to it.
        QTest::newRow("ambient revokes other ambient only") << int(AudioProducer::inlinePreview) << QStringList{"trailer:1"};
        QTest::newRow("theme music, unregistered itself") << int(AudioProducer::themeMusic)
                                                          << QStringList{"trailer:1", "preview:1"};
    }

    void arbiterRevocation()
    {
        QFETCH(int, acquirer);
        QFETCH(QStringList, revoked);
        QStringList log;
        PlaybackArbiter arbiter;
        auto main = std::make_shared<AudioOwner>(AudioProducer::mainPlayback, log, "main");
        auto trailer = std::make_shared<AudioOwner>(AudioProducer::mediaBarTrailer, log, "trailer");
        auto preview = std::make_shared<AudioOwner>(AudioProducer::inlinePreview, log, "preview");
        auto game = std::make_shared<AudioOwner>(AudioProducer::game, log, "game");
        trailer->throws = true; // a failing owner does not stop the others
        // The local pointers must stay alive through acquire(), because registering does not keep
        // an owner alive.
        for (const auto &o : {main, trailer, preview, game})
            arbiter.registerOwner(o);
        test::awaitTask(arbiter.acquire(AudioProducer(acquirer)));
        QCOMPARE(log, revoked);
    }

    void arbiterRegistration()
    {
        QStringList log;
        PlaybackArbiter arbiter;
        auto first = std::make_shared<AudioOwner>(AudioProducer::game, log, "first");
        auto second = std::make_shared<AudioOwner>(AudioProducer::game, log, "second");
        arbiter.registerOwner(first);
        arbiter.registerOwner(second); // replaces
        arbiter.unregisterOwner(first); // no longer the recorded one: ignored
        QCOMPARE(arbiter.owner(AudioProducer::game), second);
        // Going to the background reaches the recorded owner with reason 2; "first" was replaced
        // and hears nothing.
        test::awaitTask(arbiter.pauseForBackground());
        QCOMPARE(log, QStringList{"second:2"});
        arbiter.unregisterOwner(second);
        QVERIFY(!arbiter.owner(AudioProducer::game));
        // An owner that went away is skipped.
        auto gone = std::make_shared<AudioOwner>(AudioProducer::themeMusic, log, "gone");
        arbiter.registerOwner(gone);
        // Drops the last strong reference. Had the arbiter kept one, the acquire below would add a
        // "gone" line to the log.
        gone.reset();
        test::awaitTask(arbiter.acquire(AudioProducer::mainPlayback));
        QCOMPARE(log, QStringList{"second:2"});
    }

    void stateSignalsOnlyOnChange()
    {
        PlayerState state;
        QSignalSpy playing(&state, &PlayerState::playingChanged);
        QSignalSpy position(&state, &PlayerState::positionChanged);
        state.setPlaying(true);
        state.setPlaying(true);
        state.setPosition(10);
        state.setPosition(10);
        state.setPosition(20);
        QCOMPARE(playing.count(), 1);
        // Two changes, 0 to 10 and 10 to 20; the repeated 10 is silent.
        QCOMPARE(position.count(), 2);
        state.setSpeed(1.5);
        // Clears the play but keeps the chosen speed. Playing goes from true to false, which is
        // the second playingChanged counted below.
        state.reset();
        QCOMPARE(state.speed(), 1.5);
        QVERIFY(!state.isPlaying());
        QCOMPARE(state.positionMs(), 0);
        QCOMPARE(playing.count(), 2);
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file,
// where no header brings in its meta-object code.
TARVO_TEST_GUILESS_MAIN(TestPlaybackQueue)
#include "test_playback_queue.moc"
