// The channel carousel: its geometry and rules as pure functions (card
// layout, the recentre rule, the neighbourhood, the quarter hour, the facts
// that fit, the metrics cache), and its state over the guide view model of
// the loopback fake server with the fake clock: the held-key cadence, the
// inactivity dismissal and the keys.

#include "livetv_fixture.h"

#include "ui/screens/livetv/channel_carousel.h"
#include "util/focus/dpad_keys.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tarvo;
using namespace tarvo::carousel;
using namespace tarvo::test;

namespace {

QList<GuideChannel> numbered(int n)
{
    QList<GuideChannel> out;
    for (int i = 0; i < n; ++i) {
        GuideChannel c;
        c.id = QString::number(i);
        out << c;
    }
    return out;
}

// The carousel over the rig's guide, on its clock; every channel of the
// server unless a list is given.
std::unique_ptr<ChannelCarouselState> carouselOver(LiveTvRig &rig, const QString &current,
                                                   std::optional<QList<GuideChannel>> only = std::nullopt)
{
    ChannelCarouselState::Collaborators c;
    c.viewModel = rig.guide();
    c.clock = rig.clock;
    QList<GuideChannel> channels;
    for (const nlohmann::json &item : rig.server.liveTv().channels)
        channels << GuideChannel::fromRawItem(item);
    return std::make_unique<ChannelCarouselState>(std::move(c), only ? *only : channels, current);
}

} // namespace

class TestChannelCarousel : public QObject {
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("pitch");
        QTest::newRow("a TV screen less the padding") << 1854.0 << 6 << 309.0;
        QTest::newRow("zero") << 0.0 << 1 << 330.0;
        QTest::newRow("negative") << -40.0 << 1 << 330.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1 << 330.0;
        QTest::newRow("one narrow card") << 300.0 << 1 << 300.0;
        QTest::newRow("narrower than any") << 100.0 << 1 << 100.0;
        // 2 cards of 320 and 3 of 206.7 (too narrow): 2; a tie keeps the smaller count.
        QTest::newRow("two") << 660.0 << 2 << 330.0;
    }
    void layout()
    {
        QFETCH(double, width);
        QFETCH(int, count);
        QFETCH(double, pitch);
        const CardLayout l = layoutFor(width);
        QCOMPARE(l.visibleCount, count);
        QCOMPARE(l.pitch, pitch);
        QCOMPARE(l.cardWidth, pitch - 10);
    }

    void recentreRule_data()
    {
        QTest::addColumn<qint64>("v");
        QTest::addColumn<bool>("needs");
        QTest::addColumn<qint64>("result");
        QTest::newRow("200 laps away") << qint64(7000) << true << qint64(5000);
        QTest::newRow("just inside") << qint64(6999) << false << qint64(4999);
        QTest::newRow("1.5 rounds up") << qint64(5015) << false << qint64(4995);
        QTest::newRow("-1.5 rounds down") << qint64(4985) << false << qint64(5005);
        QTest::newRow("far below") << qint64(2997) << true << qint64(4997);
    }
    void recentreRule()
    {
        QFETCH(qint64, v);
        QFETCH(bool, needs);
        QFETCH(qint64, result);
        QCOMPARE(needsRecentre(v, 10, 5000), needs);
        QCOMPARE(recentre(v, 10, 5000), result);
        QCOMPARE(entryIndex(result, 10), entryIndex(v, 10));
        QCOMPARE(entryIndex(-3, 10), 7);
    }

    void neighbourhood()
    {
        QCOMPARE(neighborhood(numbered(20), QStringLiteral("0"), 5),
                 (QStringList{"16", "17", "18", "19", "0", "1", "2", "3", "4"}));
        QCOMPARE(neighborhood(numbered(3), QStringLiteral("1"), 5), (QStringList{"0", "1", "2"}));
        QVERIFY(neighborhood({}, QStringLiteral("0"), 5).isEmpty());
        QCOMPARE(neighborhood(numbered(20), QStringLiteral("nope"), 1), (QStringList{"18", "19", "0", "1", "2"}));
        QCOMPARE(neighborhood(numbered(20), QStringLiteral("10"), 4).size(), 7);
    }

    void quarterHour_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QDateTime>("next");
        const QDate day(2025, 3, 1);
        QTest::newRow("10:52") << QDateTime(day, QTime(10, 52, 10)) << QDateTime(day, QTime(11, 0));
        QTest::newRow("23:50") << QDateTime(day, QTime(23, 50)) << QDateTime(day.addDays(1), QTime(0, 0));
        QTest::newRow("10:45 exactly") << QDateTime(day, QTime(10, 45)) << QDateTime(day, QTime(11, 0));
        QTest::newRow("10:14") << QDateTime(day, QTime(10, 14, 59)) << QDateTime(day, QTime(10, 15));
    }
    void quarterHour()
    {
        QFETCH(QDateTime, at);
        QFETCH(QDateTime, next);
        QCOMPARE(nextQuarterHour(at), next);
    }

    // Widths by letters: the time range and the rating fit, the categories do not.
    void factsThatFit()
    {
        const auto width = [](const QString &t) { return double(t.size()); };
        const QStringList candidates{QStringLiteral("9:00 PM - 10:30 PM"), QStringLiteral(" TV-14 "), QString(),
                                     QStringLiteral("Sports"), QStringLiteral("News"), QStringLiteral("Kids")};
        QCOMPARE(fittingMeta(candidates, width, 30), (QStringList{"9:00 PM - 10:30 PM", "TV-14"}));
        QCOMPARE(fittingMeta(candidates, width, std::nan("")).size(), 5);
        QVERIFY(fittingMeta(candidates, width, 5).isEmpty());
    }

    void metricsCacheStaysSmall()
    {
        CardTextMetrics::clear();
        QFont font;
        font.setPixelSize(14);
        const double first = CardTextMetrics::textWidth(QStringLiteral("News"), font);
        QVERIFY(first > 0);
        for (int i = 0; i < 1100; ++i)
            CardTextMetrics::textWidth(QString::number(i), font);
        QVERIFY(CardTextMetrics::size() <= CardTextMetrics::kCapacity);
        QCOMPARE(CardTextMetrics::textWidth(QStringLiteral("News"), font), first);
        QVERIFY(CardTextMetrics::lineHeight(font) >= 14);
    }

    // Held Right steps at 0, 350, 460, 570 … ms while repeats arrive (also as
    // X11's release and press pairs), and stops 900 ms after the last event.
    void holdCadence()
    {
        LiveTvRig rig(FakeFlavour::jellyfin, 30);
        const std::unique_ptr<ChannelCarouselState> owned = carouselOver(rig, QStringLiteral("ch-3"));
        ChannelCarouselState &carousel = *owned;
        QTRY_VERIFY(carousel.loaded());
        QCOMPARE(carousel.centredId(), QStringLiteral("ch-3"));
        QCOMPARE(carousel.baseIndex(), qint64(30 * 500));
        const qint64 start = carousel.virtualIndex();
        int at = 0; // in the view model's channel order
        while (carousel.channels().at(at).id != QLatin1String("ch-3"))
            ++at;
        QCOMPARE(start, carousel.baseIndex() + at);

        QVERIFY(carousel.handleKey(Qt::Key_Right, false));
        QCOMPARE(carousel.virtualIndex(), start + 1);
        // Repeats every 30 ms (half as X11's release and press pairs) for a second.
        for (int t = 30; t <= 1000; t += 30) {
            rig.clock->advance(30);
            carousel.handleKey(Qt::Key_Right, true, (t / 30) % 2 == 0);
        }
        QCOMPARE(carousel.virtualIndex(), start + 7); // 0, 350, 460, 570, 680, 790, 900
        rig.clock->advance(899);
        const qint64 heldTo = carousel.virtualIndex();
        QVERIFY(heldTo > start + 7);
        rig.clock->advance(2000); // no more events: the watchdog ended the hold
        const qint64 stopped = carousel.virtualIndex();
        rig.clock->advance(1000);
        QCOMPARE(carousel.virtualIndex(), stopped);

        // A real release ends it at once.
        carousel.handleKey(Qt::Key_Left, false);
        carousel.handleKey(Qt::Key_Left, false, true);
        rig.clock->advance(1000);
        QCOMPARE(carousel.virtualIndex(), stopped - 1);
        QCOMPARE(carousel.centredId(), carousel.channels().at(carousel.centredIndex()).id);
    }

    // 120 s without a key dismisses; any key restarts the count; Select hands
    // the centred channel over; Down leaves at once.
    void keysAndInactivity()
    {
        LiveTvRig rig(FakeFlavour::jellyfin, 6);
        const std::unique_ptr<ChannelCarouselState> owned = carouselOver(rig, QStringLiteral("unknown"));
        ChannelCarouselState &carousel = *owned;
        QTRY_VERIFY(carousel.loaded());
        QCOMPARE(carousel.centredId(), QStringLiteral("ch-1"));
        // The card of the channel: its programme on now with the facts that fit.
        QTRY_VERIFY(carousel.entryList().first().hasProgram);
        QVERIFY(carousel.entryList().first().meta.contains(QStringLiteral(" - ")));
        QCOMPARE(carousel.entries()->get(0).value(QStringLiteral("meta")).toString(), carousel.entryList().first().meta);
        QSignalSpy dismissed(&carousel, &ChannelCarouselState::dismissRequested);
        QSignalSpy chosen(&carousel, &ChannelCarouselState::selected);
        QSignalSpy down(&carousel, &ChannelCarouselState::exitDown);
        rig.clock->advance(119'000);
        QVERIFY(!carousel.handleKey(Qt::Key_A, false)); // not handled, but activity
        rig.clock->advance(119'000);
        QCOMPARE(dismissed.size(), 0);
        QVERIFY(carousel.handleKey(Qt::Key_Return, false));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("ch-1"));
        QVERIFY(!carousel.handleKey(Qt::Key_Return, true)); // a repeat is not the strip's
        // A gamepad's A selects as the remote's OK does.
        QVERIFY(carousel.handleKey(TvKeyCodes::GameButtonA, false));
        QCOMPARE(chosen.size(), 2);
        rig.clock->advance(120'000);
        QCOMPARE(dismissed.size(), 1);
        QVERIFY(carousel.handleKey(Qt::Key_Escape, false));
        QVERIFY(carousel.handleKey(TvKeyCodes::GameButtonB, false));
        QCOMPARE(dismissed.size(), 1); // once only
        QVERIFY(carousel.handleKey(Qt::Key_Down, false));
        QCOMPARE(down.size(), 0); // already dismissing
    }

    void fewChannels()
    {
        LiveTvRig rig(FakeFlavour::jellyfin, 2);
        const QList<GuideChannel> first{GuideChannel::fromRawItem(rig.server.liveTv().channels[0])};
        const std::unique_ptr<ChannelCarouselState> owned = carouselOver(rig, QStringLiteral("ch-1"), first);
        ChannelCarouselState &carousel = *owned;
        QTRY_VERIFY(carousel.loaded());
        QCOMPARE(carousel.count(), 1);
        const qint64 v = carousel.virtualIndex();
        carousel.handleKey(Qt::Key_Right, false);
        QCOMPARE(carousel.virtualIndex(), v);
        QSignalSpy down(&carousel, &ChannelCarouselState::exitDown);
        QVERIFY(carousel.handleKey(Qt::Key_Down, false));
        QCOMPARE(down.size(), 1);
    }
};

TARVO_TEST_MAIN(TestChannelCarousel)
#include "test_channel_carousel.moc"
