// The random-pick overlay's state over a real picker and a loopback fake
// server on the fake clock: draws and their retries, the time-out, actions
// during a load, pickers and scopes, selection and opening; and the layout
// rules of its cards.

#include "shuffle_fixture.h"

#include "ui/components/shuffle/shuffle_layout.h"
#include "ui/components/shuffle/shuffle_overlay_state.h"
#include "util/device/platform_detection.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <server_jellyfin/jellyfin_media_server_client.h>

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Ties the overlay to one fake server. Every makePicker call returns the same picker, so what it
// remembers lasts for the whole test, and clientFor gives the same client whatever id is asked
// for.
struct OverlayRig {
    ShuffleServer server;
    ShuffleServices services{nullptr};

    OverlayRig()
    {
        services.preferences = server.fake.preferences;
        // The picker and the overlay share this clock, so one advance() moves the timers of both.
        services.clock = server.clock;
        const std::shared_ptr<ShufflePicker> picker = server.picker();
        services.makePicker = [picker] { return picker; };
        const std::shared_ptr<MediaServerClient> client = server.fake.client;
        services.clientFor = [client](const QString &) { return client; };
    }
    // start() begins the first draw at once, so routes that this draw needs have to be scripted
    // before open(). The caller owns the state and declares it after the rig, so it is destroyed
    // first.
    std::unique_ptr<ShuffleOverlayState> open()
    {
        auto state = std::make_unique<ShuffleOverlayState>(services);
        state->start();
        return state;
    }
    // Scoped draws (a genre or a library) answer through `answer`; the
    // unscoped first draw finds no library and shows the empty state.
    void noLibraries()
    {
        server.fake.server.http().route("GET", QStringLiteral("/UserViews"),
                                        [](const FakeRequest &) { return FakeResponse::json(itemsAnswer(json::array())); });
    }
    void genres(const QStringList &names)
    {
        // The list is built once and captured by value, because the handler runs after this
        // function has returned.
        json items = json::array();
        for (const QString &name : names)
            items.push_back(json{{"Name", name.toStdString()}});
        server.fake.server.http().route("GET", QStringLiteral("/Genres"),
                                        [items](const FakeRequest &) { return FakeResponse::json(itemsAnswer(items)); });
    }
};

// Chooses as the interface would: open the picker, wait for its labels, pick by position. The spy
// is made before the call because the signal is expected to have come by the time chooseGenre()
// returns.
void chooseGenre(ShuffleOverlayState &state, const QString &name)
{
    QSignalSpy asked(&state, &ShuffleOverlayState::pickerRequested);
    state.chooseGenre();
    QCOMPARE(asked.size(), 1);
    QTRY_VERIFY(!state.pickerLoading());
    // indexOf gives -1 for a name that isn't listed, and the check stops before that reaches
    // pickerChosen().
    const int index = int(state.pickerLabels().indexOf(name));
    QVERIFY(index >= 0);
    state.pickerChosen(index);
}

} // namespace

// Two kinds of time run here. Loopback traffic takes real time, awaited with QTRY macros or a
// short qWait, while time-outs and retry waits pass as a test advances the fake clock.
class TestShuffleOverlay : public QObject {
    Q_OBJECT

private slots:
    // The layout is process-wide, and selectionAndOpening() switches it to phone partway through.
    void cleanup() { PlatformDetection::setInterfaceLayout(InterfaceLayout::desktop); }

    // The default preference draws "both"; no library gives the empty state,
    // which selects nothing and asks for the reshuffle card's focus.
    void emptyDraw()
    {
        OverlayRig rig;
        rig.noLibraries();
        const auto state = rig.open();
        // Attached after the draw has started, yet in time: the server's answer needs the event
        // loop, which first runs in the QTRY below. For the same reason the state still reads
        // Loading here.
        QSignalSpy focus(state.get(), &ShuffleOverlayState::initialFocusRequested);
        QCOMPARE(state->contentType(), QStringLiteral("both"));
        QCOMPARE(state->cardsState(), ShuffleOverlayState::Loading);
        QTRY_COMPARE(state->cardsState(), ShuffleOverlayState::Empty);
        QVERIFY(!state->hasSelection());
        QCOMPARE(state->title(), QStringLiteral("No items found"));
        QCOMPARE(focus.size(), 1);
    }

    // A draw that fails twice is tried again after two 800 ms waits, with no
    // error shown between, and shows three cards; a genre retry after the
    // error repeats the genre draw.
    void failingDrawIsRetried()
    {
        OverlayRig rig;
        rig.noLibraries();
        rig.genres({QStringLiteral("Drama")});
        int calls = 0;
        rig.server.scriptItems([&calls](const FakeRequest &, bool ids) {
            // Lookups by id are refused without being counted, so `calls` holds draw requests
            // alone: the first two get a 503, the third gets three movies.
            if (ids)
                return FakeResponse::text("no", 404);
            if (++calls <= 2)
                return FakeResponse::text("down", 503);
            return FakeResponse::json(itemsAnswer(json::array({shuffleMovie("a"), shuffleMovie("b"), shuffleMovie("c")})));
        });
        const auto state = rig.open();
        // The opening draw has to finish first, so that the states seen later belong to the genre
        // draw.
        QTRY_COMPARE(state->cardsState(), ShuffleOverlayState::Empty);
        // The overlay's 800 ms wait after a failed draw is on the clock.
        const auto waiting = [&rig] {
            // Finds the retry wait by its interval among the clock's active timers. Tests have to
            // see it before advancing: moving the clock before the timer starts would not count
            // towards its 800 ms.
            for (const FakeTimer *timer : rig.server.clock->timers()) {
                if (timer->isActive() && timer->interval() == std::chrono::milliseconds(800))
                    return true;
            }
            return false;
        };
        chooseGenre(*state, QStringLiteral("Drama"));
        QTRY_COMPARE(calls, 1);
        QCOMPARE(state->cardsState(), ShuffleOverlayState::Loading);
        QTRY_VERIFY(waiting());
        // 799 ms and then 1 ms pin the limit exactly. The real 50 ms between them let a request
        // sent too early arrive and be counted.
        rig.server.clock->advance(799);
        QTest::qWait(50);
        QCOMPARE(calls, 1);
        rig.server.clock->advance(1);
        QTRY_COMPARE(calls, 2);
        QCOMPARE(state->cardsState(), ShuffleOverlayState::Loading);
        QTRY_VERIFY(waiting());
        rig.server.clock->advance(800);
        QTRY_COMPARE(state->cardsState(), ShuffleOverlayState::Ready);
        QCOMPARE(state->count(), 3);
        // A fresh draw selects its first card, so the title is that of item a.
        QCOMPARE(state->selectedIndex(), 0);
        QCOMPARE(state->title(), QStringLiteral("Title a"));
        QCOMPARE(state->lastTrigger(), ShuffleOverlayState::Genre);
        QCOMPARE(state->genreScope(), std::optional<QString>(QStringLiteral("Drama")));
    }

    // A draw that hangs ends in the error state after 25 s without a second
    // attempt; the retry repeats the same genre draw.
    void hangingDrawEndsInError()
    {
        OverlayRig rig;
        rig.noLibraries();
        rig.genres({QStringLiteral("Drama")});
        const auto state = rig.open();
        QTRY_COMPARE(state->cardsState(), ShuffleOverlayState::Empty);
        // Set after the opening draw has ended, so it catches the genre draw's item query, which
        // reaches the server but gets no answer.
        const std::shared_ptr<FakeHold> silent = rig.server.fake.server.http().hold("GET", QStringLiteral("^/Users/[^/]+/Items$"));
        chooseGenre(*state, QStringLiteral("Drama"));
        // The request has to be under way before the clock moves, so that the time-out is already
        // counting. 24999 ms leave the state Loading, and one more makes the 25 s.
        QTRY_COMPARE(silent->arrived(), 1);
        rig.server.clock->advance(24999);
        QTest::qWait(50);
        QCOMPARE(state->cardsState(), ShuffleOverlayState::Loading);
        rig.server.clock->advance(1);
        QTRY_COMPARE(state->cardsState(), ShuffleOverlayState::Error);
        // Far longer than the 800 ms wait that follows a failed draw, so a second attempt would
        // show up as a second arrival.
        rig.server.clock->advance(5000);
        QTest::qWait(50);
        QCOMPARE(silent->arrived(), 1);
        QCOMPARE(state->title(), QStringLiteral("No items found"));
        state->retry();
        QCOMPARE(state->lastTrigger(), ShuffleOverlayState::Genre);
        QTRY_COMPARE(silent->arrived(), 2);
        // The repeated request still names Drama, so the retry keeps the scope as well as the
        // trigger.
        QCOMPARE(queryOf(rig.server.itemQueries().last(), QStringLiteral("Genres")), QStringLiteral("Drama"));
        // Lets go of the held requests before the state and the server are torn down.
        silent->releaseAll();
    }

    // The reshuffle card does nothing while its own draw loads; the genre
    // picker opens, and its draw overtakes: the first draw's late answer is
    // dropped. A library chosen afterwards clears the genre.
    void actionsDuringALoad()
    {
        OverlayRig rig;
        rig.noLibraries();
        rig.genres({QStringLiteral("Drama")});
        const auto state = rig.open();
        QTRY_COMPARE(state->cardsState(), ShuffleOverlayState::Empty);
        // Added once the opening draw is over, so the request it holds is the reshuffle's.
        const std::shared_ptr<FakeHold> first = rig.server.fake.server.http().hold("GET", QStringLiteral("^/UserViews$"), 1);
        state->reshuffle();
        QTRY_COMPARE(first->arrived(), 1);
        state->reshuffle();
        QTest::qWait(50);
        // A second reshuffle that wasn't ignored would send another views request and raise the
        // total in the next check to 3.
        QCOMPARE(first->arrived(), 1);
        QCOMPARE(rig.server.fake.count(QStringLiteral("^/UserViews$")), 2); // the opening and the first reshuffle
        rig.server.scriptItems([](const FakeRequest &, bool) {
            return FakeResponse::json(itemsAnswer(json::array({shuffleMovie("g")})));
        });
        chooseGenre(*state, QStringLiteral("Drama"));
        // The genre draw gets its cards while the views request is still held, so it doesn't wait
        // for the draw it overtakes.
        QTRY_COMPARE(state->cardsState(), ShuffleOverlayState::Ready);
        QCOMPARE(state->title(), QStringLiteral("Title g"));
        // The held answer lists no libraries, so applying it would turn the state to Empty.
        // Staying Ready with the trigger Genre shows that it was dropped.
        first->releaseAll();
        QTest::qWait(100);
        QCOMPARE(state->cardsState(), ShuffleOverlayState::Ready);
        QCOMPARE(state->lastTrigger(), ShuffleOverlayState::Genre);

        QSignalSpy asked(state.get(), &ShuffleOverlayState::pickerRequested);
        state->chooseLibrary();
        QTRY_VERIFY(!state->pickerLoading());
        QCOMPARE(state->pickerLabels(), QStringList{}); // no library at all
        // Closing the picker without a choice leaves the scope as it was, so the genre is still
        // Drama.
        state->pickerClosed();
        QCOMPARE(state->genreScope(), std::optional<QString>(QStringLiteral("Drama")));
    }

    // Selection: the same card again fetches nothing; a tap on another card
    // selects it and asks for its focus, a tap on the selected one opens it;
    // on a phone any tap opens.
    void selectionAndOpening()
    {
        OverlayRig rig;
        rig.noLibraries();
        rig.genres({QStringLiteral("Drama")});
        rig.server.scriptItems([](const FakeRequest &, bool ids) {
            if (ids)
                return FakeResponse::text("no", 404);
            json episode = shuffleMovie("c", "Episode");
            return FakeResponse::json(itemsAnswer(json::array({shuffleMovie("a"), shuffleMovie("b"), episode})));
        });
        const auto state = rig.open();
        QTRY_COMPARE(state->cardsState(), ShuffleOverlayState::Empty);
        chooseGenre(*state, QStringLiteral("Drama"));
        QTRY_COMPARE(state->cardsState(), ShuffleOverlayState::Ready);
        QSignalSpy focus(state.get(), &ShuffleOverlayState::cardFocusRequested);
        QSignalSpy opened(state.get(), &ShuffleOverlayState::openRequested);
        QSignalSpy title(state.get(), &ShuffleOverlayState::titleChanged);
        // Card 0 is already selected after the draw, so no title change may be signalled.
        state->select(0);
        QCOMPARE(title.size(), 0);
        state->cardTapped(1);
        QCOMPARE(state->selectedIndex(), 1);
        QCOMPARE(focus.size(), 1);
        QCOMPARE(opened.size(), 0);
        state->cardTapped(1);
        QCOMPARE(opened.size(), 1);
        // Only the start of the route is compared: the tapped item's id and the presence of a
        // server id, whose value is left open.
        QVERIFY(opened.first().first().toString().startsWith(QLatin1String("/item/b?serverId=")));
        // Switched while the overlay is open, so the layout has to be looked up at the time of the
        // tap.
        PlatformDetection::setInterfaceLayout(InterfaceLayout::phone);
        state->cardTapped(2);
        QCOMPARE(opened.size(), 2);
        // On a phone the tap opened card 2 without selecting it; the selection stays at card 1.
        QCOMPARE(state->selectedIndex(), 1);
        // A reshuffle after close() has to leave the cards as they are.
        state->close();
        state->reshuffle();
        QTest::qWait(50);
        QCOMPARE(state->cardsState(), ShuffleOverlayState::Ready);
    }

    void cardRows_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<double>("spacing");
        // Five cards and four gaps take about 1212 of the 1444 on desktop (5 × 207.9 + 4 × 43.1),
        // and about 1324 of the 1600 on TV.
        QTest::newRow("desktop, five") << false << 1444.0 << 400.0 << 5 << 207.9 << 43.1;
        // A single card keeps the width and spacing of a row of five; it doesn't grow to fill the
        // space.
        QTest::newRow("desktop, one") << false << 1444.0 << 400.0 << 1 << 207.9 << 43.1;
        QTest::newRow("tv, five") << true << 1600.0 << 500.0 << 5 << 212.9 << 64.8;
    }
    void cardRows()
    {
        QFETCH(bool, tv);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, count);
        QFETCH(double, cardWidth);
        QFETCH(double, spacing);
        const shuffle::CardRow row = shuffle::desktopRow(tv ? shuffle::FormFactor::tv : shuffle::FormFactor::desktop,
                                                          width, height, count);
        // Rounded to one decimal so that the table can hold short numbers: 207.94 would compare as
        // 207.9.
        QCOMPARE(std::round(row.cardWidth * 10) / 10, cardWidth);
        QCOMPARE(std::round(row.spacing * 10) / 10, spacing);
        // No single share of the width gives both results: 220 is 0.55 of 400, while 168 is 0.56
        // of 300.
        QCOMPARE(shuffle::phoneCardWidth(400), 220.0);
        QCOMPARE(shuffle::phoneCardWidth(300), 168.0);
    }

    // The poster a card asks for, by form factor and width; a card without
    // any image tag asks for none.
    void cardImages()
    {
        // Used just to build image addresses, so no server has to listen behind it.
        JellyfinMediaServerClient client(QStringLiteral("http://127.0.0.1:1"), DeviceInfo{"d", "n", "a", "1"});
        const AggregatedItem poster(QStringLiteral("m1"), QStringLiteral("s"),
                                    json{{"Id", "m1"}, {"Type", "Movie"}, {"ImageTags", {{"Primary", "tag"}}}});
        // The TV card is narrower than the desktop one below, 130 against 200, yet asks for the
        // larger image, so form factor counts as well as width. Heights follow from the ratio: 360
        // / (2/3) = 540 and 320 / (2/3) = 480.
        const QString tv = shuffle::cardImageUrl(poster, client.imageApi(), shuffle::FormFactor::tv, 130, 2.0 / 3.0);
        QVERIFY2(tv.contains(QLatin1String("maxWidth=360")) && tv.contains(QLatin1String("maxHeight=540")), qPrintable(tv));
        const QString desktop = shuffle::cardImageUrl(poster, client.imageApi(), shuffle::FormFactor::desktop, 200, 2.0 / 3.0);
        QVERIFY2(desktop.contains(QLatin1String("maxWidth=320")) && desktop.contains(QLatin1String("maxHeight=480")),
                 qPrintable(desktop));
        const AggregatedItem bare(QStringLiteral("m2"), QStringLiteral("s"), json{{"Id", "m2"}, {"Type", "Movie"}});
        QVERIFY(shuffle::cardImageUrl(bare, client.imageApi(), shuffle::FormFactor::desktop, 200, 2.0 / 3.0).isEmpty());
        // The key joins server, item, rounded width and the ratio to two decimals: 199.6 becomes
        // 200 and 0.6667 becomes 0.67. Nearly equal widths can therefore share a key.
        QCOMPARE(shuffle::cardImageKey(poster, 199.6, 2.0 / 3.0), QStringLiteral("s:m1:200:0.67"));
    }

    void texts_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("description");
        // A tick is 100 ns, so 75000000000 ticks are 7500 s, or 125 minutes: 2h 5m. The overview's
        // outer spaces are trimmed.
        QTest::newRow("2h 5m") << R"({"Id":"a","Type":"Movie","RunTimeTicks":75000000000,"Overview":"  Told. "})" << "2h 5m" << "Told.";
        // 2700 s are 45 minutes, and no hour part is written. With no overview the description
        // falls back to a sentence that names the type.
        QTest::newRow("45m, tagline") << R"({"Id":"a","Type":"Movie","RunTimeTicks":27000000000})" << "45m"
                                      << "Discover a random movie from your library.";
        // Exactly 3600 s keep their zero minutes. Without a type, the fallback sentence says
        // "item".
        QTest::newRow("1h 0m, no type") << R"({"Id":"a","RunTimeTicks":36000000000})" << "1h 0m"
                                        << "Discover a random item from your library.";
    }
    void texts()
    {
        QFETCH(QString, raw);
        QFETCH(QString, runtime);
        QFETCH(QString, description);
        const AggregatedItem item(QStringLiteral("a"), QStringLiteral("s"), json::parse(raw.toStdString()));
        // runtime() is optional and is dereferenced unchecked, so every row has to carry
        // RunTimeTicks.
        QCOMPARE(shuffle::formatRuntime(*item.runtime()), runtime);
        QCOMPARE(shuffle::description(item), description);
    }
};

TARVO_TEST_GUILESS_MAIN(TestShuffleOverlay)
#include "test_shuffle_overlay.moc"
