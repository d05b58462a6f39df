/*
 * Checks how artwork download timings become a failure kind and a one-line summary, and how
 * ArtworkTimings collects them while running. The table tests feed hand-built timings to the two
 * free functions. The others take a recorder through begin, admitted, headers and finish on a fake
 * clock, then read the lines that prepareReport writes.
 */
#include <QtTest>

#include "test_registry.h"

#include "data/artwork/artwork_timings.h"

#include "fakes/fake_clock.h"

using namespace tarvo;
using tarvo::test::FakeClock;

// Lets Qt Test carry these timings in a table column. It has to stand at global scope, before the
// first use of the type in QFETCH or addColumn.
Q_DECLARE_METATYPE(tarvo::ArtworkTiming)

namespace {

// Builds a finished download with fixed steps: headers 40 ms after admission and the end 60 ms
// after that. A queue time of 30 gives admission at 30, headers at 70 and the end at 130.
ArtworkTiming timing(std::int64_t queueMs, std::optional<int> status = 200, std::optional<ArtworkError> error = {},
                     bool headers = true)
{
    ArtworkTiming t;
    t.startMs = 0;
    t.admittedMs = queueMs;
    // Left unset when no headers came, which keeps the timing out of the header and transfer
    // figures.
    if (headers)
        t.headersMs = t.admittedMs.value() + 40;
    t.doneMs = t.admittedMs.value() + 100;
    t.status = status;
    t.error = error;
    t.bytes = 10 * 1024;
    t.batch = 1;
    return t;
}

ArtworkError err(ArtworkErrorKind kind, const QString &text = {}, const QString &type = {})
{
    return ArtworkError{kind, text, type};
}

} // namespace

class ArtworkTimingsTest : public QObject {
    Q_OBJECT

private slots:
    void failureKind_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("errorKind"); // -1: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("headers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("200") << 200 << -1 << "" << true << "";
        QTest::newRow("304 is a success") << 304 << -1 << "" << true << "";
        // An error status is a failure by itself, without any ArtworkError.
        QTest::newRow("404") << 404 << -1 << "" << true << "http404";
        // A time-out once headers have arrived is a stall; the next row has none and is a header
        // time-out.
        QTest::newRow("stall") << 200 << int(ArtworkErrorKind::Timeout) << "" << true << "stall";
        QTest::newRow("header time-out") << 0 << int(ArtworkErrorKind::Timeout) << "" << false << "headerTimeout";
        QTest::newRow("tls") << 0 << int(ArtworkErrorKind::Tls) << "" << false << "tls";
        QTest::newRow("socket") << 0 << int(ArtworkErrorKind::Socket) << "Connection refused" << false << "socket";
        // Same error kind as the row above; only the text tells a connect time-out from other
        // socket failures.
        QTest::newRow("connect time-out") << 0 << int(ArtworkErrorKind::Socket) << "Connection timed out" << false
                                          << "connectTimeout";
        // Kinds without a name of their own report the error's type. The other rows carry the same
        // type text, which must not show up in their result.
        QTest::newRow("other") << 0 << int(ArtworkErrorKind::Other) << "" << false << "NotAnImage";
    }
    void failureKind()
    {
        QFETCH(int, status);
        QFETCH(int, errorKind);
        QFETCH(QString, text);
        QFETCH(bool, headers);
        QFETCH(QString, expected);
        std::optional<ArtworkError> error;
        if (errorKind >= 0)
            error = err(ArtworkErrorKind(errorKind), text, QStringLiteral("NotAnImage"));
        // Status 0 in the table stands for no response, so it is passed on as an empty optional.
        const auto t = timing(0, status ? std::optional(status) : std::nullopt, error, headers);
        QCOMPARE(artworkFailureKind(t), expected);
    }

    void summaryLine_data()
    {
        QTest::addColumn<QList<ArtworkTiming>>("timings");
        QTest::addColumn<int>("hits");
        QTest::addColumn<QString>("expected");
        // With two values both percentiles take the larger one, hence 30/30 for queue times of 10
        // and 30. Both timings are in batch 1, so one batch is counted.
        QTest::newRow("two downloads")
            << QList<ArtworkTiming>{timing(10), timing(30)} << 0
            << "art 5s n=2 q p50/p95=30/30ms hdr=40/40ms xfer=60/60ms KB=10/10 batches=1 maxDepth=0 fail=0 hits=0 "
               "inflight=0";
        QTest::newRow("hits only") << QList<ArtworkTiming>{} << 7
                                   << "art 5s n=0 q p50/p95=-/-ms hdr=-/-ms xfer=-/-ms KB=-/- batches=0 maxDepth=0 "
                                      "fail=0 hits=7 inflight=0";
        // The most frequent kind comes first. Sizes are still reported for failures, while header
        // and transfer times show a dash because no timing has headers.
        QTest::newRow("failures by count")
            << QList<ArtworkTiming>{timing(0, std::nullopt, err(ArtworkErrorKind::Socket), false),
                                    timing(0, std::nullopt, err(ArtworkErrorKind::Tls), false),
                                    timing(0, std::nullopt, err(ArtworkErrorKind::Socket), false)}
            << 0
            << "art 5s n=3 q p50/p95=0/0ms hdr=-/-ms xfer=-/-ms KB=10/10 batches=1 maxDepth=0 fail=3 hits=0 inflight=0"
               " why=socket:2,tls:1 failAfter=100/100ms";
        // On a tie the kinds are sorted by name, so stall precedes tls although the tls failure
        // comes first in the list. The header figures come from the stalled download alone.
        QTest::newRow("equal counts by kind")
            << QList<ArtworkTiming>{timing(0, 200, err(ArtworkErrorKind::Tls), false),
                                    timing(0, 200, err(ArtworkErrorKind::Timeout))}
            << 0
            << "art 5s n=2 q p50/p95=0/0ms hdr=40/40ms xfer=60/60ms KB=10/10 batches=1 maxDepth=0 fail=2 hits=0 "
               "inflight=0 why=stall:1,tls:1 failAfter=100/100ms";
    }
    void summaryLine()
    {
        QFETCH(QList<ArtworkTiming>, timings);
        QFETCH(int, hits);
        QFETCH(QString, expected);
        QCOMPARE(artworkSummaryLine(timings, hits, 0), expected);
    }

    void offCostsNothing()
    {
        QStringList lines;
        ArtworkTimings timings(std::make_shared<FakeClock>(), [] { return false; },
                               [&](ArtworkTimings::Level, const QString &line, const QString &) { lines << line; });
        const auto t = timings.begin(QStringLiteral("http://h/x"));
        // While switched off, begin hands out nothing, and finish must accept that empty result.
        QVERIFY(!t);
        timings.finish(t);
        timings.indexHit();
        timings.prepareReport();
        QVERIFY(lines.isEmpty());
        QVERIFY(!timings.reportPending());
    }

    void windowAndReport()
    {
        QStringList lines;
        const auto clock = std::make_shared<FakeClock>();
        ArtworkTimings timings(clock, [] { return true; },
                               [&](ArtworkTimings::Level, const QString &line, const QString &) { lines << line; });
        const auto t = timings.begin(QStringLiteral("http://h/x"));
        QCOMPARE(timings.inFlight(), 1);
        clock->advance(10);
        // The report counts distinct batches, so batch 3 appears as batches=1; the 2 comes back as
        // maxDepth.
        timings.admitted(t, 3, 2);
        timings.headers(t, 404);
        timings.finish(t);
        timings.finish(t); // counted once
        QCOMPARE(timings.inFlight(), 0);
        QVERIFY(timings.reportPending());
        timings.indexOpenFellBack(std::nullopt, QStringLiteral("timeout"), 2001);
        // Discards whatever was written up to here, so that the comparison sees only the lines of
        // the report.
        lines.clear();
        timings.prepareReport();
        // The 10 ms before admission count as queue time only: failAfter is 0 because it runs from
        // admission to the end. The 404 alone makes this a failure.
        QCOMPARE(lines,
                 (QStringList{"art 5s n=1 q p50/p95=10/10ms hdr=0/0ms xfer=0/0ms KB=0/0 batches=1 maxDepth=2 fail=1 "
                              "hits=0 inflight=0 why=http404:1 failAfter=0/0ms",
                              "art in flight: 0", "art index at launch: open fell back: timeout after 2001ms"}));
        // Preparing the report uses up what was collected, so nothing is pending until something
        // new is recorded.
        QVERIFY(!timings.reportPending());
    }
};

TARVO_TEST_GUILESS_MAIN(ArtworkTimingsTest)
#include "test_artwork_timings.moc"
