// The cached query behind every administration screen's server data: one
// fetch at a time, a late reply of an invalidated fetch dropped, watched
// queries fetched again at once and the others on their next read, and
// families answering by id.

#include "data/admin/cached_query.h"

#include "admin_fixtures.h"

#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using tarvo::test::HeldFetches;
using Status = CachedQueryBase::Status;

class TestCachedQuery : public QObject {
    Q_OBJECT

private slots:
    void firstReadFetchesAndKeepsTheValue()
    {
        HeldFetches<int> answers;
        CachedQuery<int> query([&answers] { return answers.next(); });
        QCOMPARE(query.status(), Status::idle);
        QCOMPARE(answers.asked(), 0); // nothing before it is read
        QVERIFY(!query.read());
        QCOMPARE(query.status(), Status::loading);
        QVERIFY(!query.read()); // a second read waits for the same fetch
        QCOMPARE(answers.asked(), 1);
        answers.answer(0, 7);
        QTRY_COMPARE(query.status(), Status::value);
        QCOMPARE(query.read().value_or(0), 7);
        QCOMPARE(answers.asked(), 1); // cached
    }

    // Invalidated while its fetch is under way: the late reply is dropped,
    // the next fetch starts only after it, and its answer is the value.
    void invalidationWhileLoadingDropsTheLateReply()
    {
        HeldFetches<int> answers;
        CachedQuery<int> query([&answers] { return answers.next(); });
        query.watch();
        QCOMPARE(answers.asked(), 1);
        query.invalidate();
        QCOMPARE(answers.asked(), 1); // never two at once
        answers.answer(0, 1);
        QTRY_COMPARE(answers.asked(), 2);
        QCOMPARE(query.value(), std::nullopt); // the old reply was not taken
        QCOMPARE(query.status(), Status::loading);
        answers.answer(1, 2);
        QTRY_COMPARE(query.status(), Status::value);
        QCOMPARE(query.value().value_or(0), 2);
        QCOMPARE(answers.maxRunning(), 1);
    }

    // Watched: an invalidation fetches again on its own, several in one turn
    // once, the last value readable meanwhile. Unwatched: only on the next read.
    void watchedRefetchesUnwatchedWaitsForARead_data()
    {
        QTest::addColumn<bool>("watched");
        QTest::newRow("watched") << true;
        QTest::newRow("unwatched") << false;
    }
    void watchedRefetchesUnwatchedWaitsForARead()
    {
        QFETCH(bool, watched);
        HeldFetches<int> answers;
        CachedQuery<int> query([&answers] { return answers.next(); });
        if (watched)
            query.watch();
        else
            (void)query.read();
        answers.answer(0, 1);
        QTRY_COMPARE(query.status(), Status::value);

        query.invalidate();
        query.invalidate();
        QTest::qWait(50);
        QCOMPARE(answers.asked(), watched ? 2 : 1);
        QCOMPARE(query.value().value_or(0), 1); // still readable
        if (!watched) {
            QCOMPARE(query.read().value_or(0), 1); // the old value while it fetches
            QCOMPARE(answers.asked(), 2);
        }
        answers.answer(1, 5);
        QTRY_COMPARE(query.value().value_or(0), 5);
        QCOMPARE(query.fetchesStarted(), 2);
    }

    // A failure is the query's error; the value before it stays readable,
    // and the next fetch may succeed.
    void failureKeepsTheLastValue()
    {
        HeldFetches<int> answers;
        CachedQuery<int> query([&answers] { return answers.next(); });
        query.watch();
        answers.answer(0, 3);
        QTRY_COMPARE(query.status(), Status::value);
        query.invalidate();
        QTRY_COMPARE(answers.asked(), 2);
        answers.fail(1);
        QTRY_COMPARE(query.status(), Status::error);
        QVERIFY(query.error());
        QCOMPARE(query.value().value_or(0), 3);
        query.invalidate();
        QTRY_COMPARE(answers.asked(), 3);
        answers.answer(2, 4);
        QTRY_COMPARE(query.status(), Status::value);
        QVERIFY(!query.error());
    }

    // settled() awaits the fetch under way instead of starting one, and
    // rethrows a failure.
    void settledSharesTheFetch()
    {
        HeldFetches<int> answers;
        CachedQuery<int> query([&answers] { return answers.next(); });
        std::optional<int> first;
        std::optional<int> second;
        const auto take = [](CachedQuery<int> *q, std::optional<int> *into) -> QCoro::Task<void> {
            *into = co_await q->settled();
        };
        QCoro::Task<void> a = take(&query, &first);
        QCoro::Task<void> b = take(&query, &second);
        QCOMPARE(answers.asked(), 1);
        answers.answer(0, 9);
        QTRY_VERIFY(first && second);
        QCOMPARE(*first, 9);
        QCOMPARE(*second, 9);

        query.invalidate(); // unwatched: settled() fetches afresh
        bool threw = false;
        const auto expectFailure = [](CachedQuery<int> *q, bool *flag) -> QCoro::Task<void> {
            try {
                (void)co_await q->settled();
            } catch (const std::runtime_error &) {
                *flag = true;
            }
        };
        QCoro::Task<void> c = expectFailure(&query, &threw);
        QCOMPARE(answers.asked(), 2);
        answers.fail(1);
        QTRY_VERIFY(threw);
    }

    // A value handed out by settled() stays cached, whole, for the next
    // reader (a list, which a move would leave empty).
    void settledLeavesTheValueCached()
    {
        HeldFetches<QStringList> answers;
        CachedQuery<QStringList> query([&answers] { return answers.next(); });
        QList<QStringList> got;
        const auto take = [](CachedQuery<QStringList> *q, QList<QStringList> *into) -> QCoro::Task<void> {
            into->append(co_await q->settled());
        };
        QCoro::Task<void> a = take(&query, &got);
        answers.answer(0, {QStringLiteral("a"), QStringLiteral("b")});
        QTRY_COMPARE(got.size(), 1);
        QCoro::Task<void> b = take(&query, &got);
        QTRY_COMPARE(got.size(), 2);
        QCOMPARE(got.at(1), got.at(0));
        QCOMPARE(query.read().value_or(QStringList()), got.at(0));
        QCOMPARE(answers.asked(), 1);
    }

    // reset() forgets the value; a watched query fetches again (after the
    // fetch under way, whose reply is dropped).
    void resetForgetsEverything()
    {
        HeldFetches<int> answers;
        CachedQuery<int> query([&answers] { return answers.next(); });
        query.watch();
        answers.answer(0, 1);
        QTRY_COMPARE(query.status(), Status::value);
        query.invalidate();
        QTRY_COMPARE(answers.asked(), 2);
        query.reset();
        QVERIFY(!query.value());
        answers.answer(1, 2); // from before the reset: dropped
        QTRY_COMPARE(answers.asked(), 3);
        QVERIFY(!query.value());
        answers.answer(2, 3);
        QTRY_COMPARE(query.value().value_or(0), 3);
    }

    void familiesAnswerById()
    {
        QStringList asked;
        HeldFetches<QString> answers;
        CachedQueryFamily<QString> family([&](QString id) {
            asked.append(id);
            return answers.next();
        });
        CachedQuery<QString> &a = family.at(QStringLiteral("a"));
        QCOMPARE(&family.at(QStringLiteral("a")), &a);
        CachedQuery<QString> &b = family.at(QStringLiteral("b"));
        a.watch();
        b.watch();
        QCOMPARE(asked, (QStringList{"a", "b"}));
        answers.answer(1, QStringLiteral("for b"));
        answers.answer(0, QStringLiteral("for a"));
        QTRY_VERIFY(a.value() && b.value());
        QCOMPARE(*a.value(), QStringLiteral("for a"));
        QCOMPARE(*b.value(), QStringLiteral("for b"));
        QVERIFY(!family.find(QStringLiteral("c")));
        family.invalidateAll();
        QTRY_COMPARE(answers.asked(), 4);
    }

    // A query destroyed while it fetches ignores the reply that comes later.
    void destroyedWhileFetching()
    {
        HeldFetches<int> answers;
        auto query = std::make_unique<CachedQuery<int>>([&answers] { return answers.next(); });
        query->watch();
        query.reset();
        answers.answer(0, 1);
        QTest::qWait(20);
        QCOMPARE(answers.running(), 0);
    }
};

TARVO_TEST_GUILESS_MAIN(TestCachedQuery)
#include "test_cached_query.moc"
