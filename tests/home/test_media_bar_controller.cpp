// The media bar's controller on a clock the test moves: the keys with the
// long press and the focus guard, each condition that holds the rotation,
// the bookshelf's last slide, auto-advance switched off, the launch overlay,
// route tracking, the keys on the loading and error boxes, and the artwork
// it loads ahead. Plus the bar's pure rules:
// genre colours, dot windows, gallery groups, spine titles and run times.
#include "data/services/background_service.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "preference/user_preferences.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "ui/components/media/media_bar_rules.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using namespace tarvo::mediabar;

namespace {

// Builds slides whose ids and image addresses carry their index. The last part of each address (b0
// backdrop, l0 logo, p0 poster) is what the fixture records, so a test can name an image in two
// characters. Zero gives an empty list, and fields not set here keep their defaults.
std::vector<MediaBarSlideItem> slidesCalled(int count)
{
    std::vector<MediaBarSlideItem> out;
    for (int i = 0; i < count; ++i) {
        MediaBarSlideItem slide;
        slide.id = QStringLiteral("s%1").arg(i);
        slide.serverId = QStringLiteral("srv");
        slide.name = QStringLiteral("Slide %1").arg(i);
        slide.backdropUrl = QStringLiteral("http://127.0.0.1:1/b%1").arg(i);
        slide.logoUrl = QStringLiteral("http://127.0.0.1:1/l%1").arg(i);
        slide.posterUrl = QStringLiteral("http://127.0.0.1:1/p%1").arg(i);
        out.push_back(slide);
    }
    return out;
}

// Answers every load at once with a copy of the slides held at that moment. A test that changes
// slides therefore sees them only after another load.
struct ReadySource final : MediaBarSource {
    std::vector<MediaBarSlideItem> slides;
    QCoro::Task<MediaBarState> loadItems(EarlyResult) override { co_return MediaBarReady{slides}; }
    // Far above what an immediate answer needs, so the budget does not decide a result here.
    std::chrono::milliseconds timeBudget() const override { return std::chrono::minutes(1); }
};

// The real view model, preferences and background service around one controller, with only the
// source, the clock and the image loader replaced. The directory and the store are declared first
// and so destroyed last, after the preferences built on the store. Time passes only when a test
// advances the clock.
struct ControllerFixture {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> prefs;
    std::shared_ptr<ReadySource> source = std::make_shared<ReadySource>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<MediaBarViewModel> bar;
    std::shared_ptr<BackgroundService> background = std::make_shared<BackgroundService>(BackgroundService::Collaborators{});
    std::unique_ptr<MediaBarController> controller;
    // Last address part of each image asked for, in the order of the requests. An image is listed
    // when it is requested, even if its answer is held back.
    QStringList warmed;
    // While set, the images asked for are not answered: their answers wait here.
    bool holdImages = false;
    // Callbacks in request order, so index 0 belongs to the oldest request made while holdImages
    // was set.
    std::vector<std::function<void(bool)>> heldImages;
    QStringList backgrounds; // each address the screen background was given
    QStringList opened;

    // The order matters. The mode is stored before the bar and the controller exist, the source is
    // filled before the load, and the signals are connected before the view model is attached, so
    // that what the first load causes is recorded too. The load is awaited, so each test begins
    // with the slides in place.
    explicit ControllerFixture(int slides, const QString &mode = QStringLiteral("velkora"))
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("p.json")));
        store->initBlocking();
        prefs = std::make_shared<UserPreferences>(*store);
        awaitTask(prefs->set(PreferenceDeclarations::mediaBarMode(), mode));
        source->slides = slidesCalled(slides);
        bar = std::make_shared<MediaBarViewModel>(MediaBarViewModel::Collaborators{source, prefs, {}, {}, {}, {}});
        MediaBarController::Collaborators c;
        c.clock = clock;
        c.preferences = prefs;
        c.background = background;
        // The service is its own context object, so the connection ends with it.
        QObject::connect(background.get(), &BackgroundService::backgroundPublished, background.get(),
                         [this](const QString &url) { backgrounds << url.section(u'/', -1); });
        // Stands in for the image loader. Answering with true inside the call lets the slow pass
        // go on to its next step without an event loop; keeping the callback leaves the pass
        // waiting for that image.
        c.warmImage = [this](const QString &url, int, std::function<void(bool)> done) {
            warmed << url.section(u'/', -1);
            if (holdImages)
                heldImages.push_back(std::move(done));
            else
                done(true);
        };
        controller = std::make_unique<MediaBarController>(std::move(c));
        QObject::connect(controller.get(), &MediaBarController::openRequested, controller.get(),
                         [this](const QString &path) { opened << path; });
        controller->setViewModel(bar);
        awaitTask(bar->loadNow());
    }
    // The bar is disposed of while the controller, the preferences and the store are still alive,
    // since members are destroyed only after this body has run.
    ~ControllerFixture() { bar->dispose(); }
    int index() const { return controller->currentIndex(); }
    // The two flags of handleKey are pressed and repeat, so this is a first press and release()
    // below is its counterpart.
    void press(int key) { controller->handleKey(key, true, false); }
    void release(int key) { controller->handleKey(key, false, false); }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data function once per
// row. Each test builds its own fixture, so no preference, slide position or clock reading passes
// from one to the next.
class TestMediaBarController : public QObject {
    Q_OBJECT

private slots:
    void statesAndStyleReachTheView()
    {
        // A mode the controller does not know falls back to Classic instead of failing.
        ControllerFixture f(3, QStringLiteral("unknown"));
        QCOMPARE(f.controller->state(), MediaBarController::Ready);
        QCOMPARE(f.controller->style(), MediaBarController::Classic);
        QCOMPARE(f.controller->count(), 3);
        QCOMPARE(f.controller->current().value(QStringLiteral("name")).toString(), QStringLiteral("Slide 0"));
        // The stored mode is matched without regard to case or surrounding spaces, and the style
        // follows the preference without another load.
        awaitTask(f.prefs->set(PreferenceDeclarations::mediaBarMode(), QStringLiteral(" Gallery ")));
        QCOMPARE(f.controller->style(), MediaBarController::Gallery);
        // The source still answers MediaBarReady, but with no slides in it; the controller reports
        // that as Empty and not as Ready.
        ControllerFixture none(0);
        QCOMPARE(none.controller->state(), MediaBarController::Empty);
    }

    // Which styles play the trailer preview, on a phone and elsewhere.
    void trailerStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("phone");
        using C = MediaBarController;
        // The two flags are the expected answers off the phone and on it. Tovrin and Quastel are
        // the rows where they differ.
        QTest::newRow("classic") << int(C::Classic) << true << true;
        QTest::newRow("gallery: panels and the cover flow") << int(C::Gallery) << true << true;
        QTest::newRow("tovrin") << int(C::Tovrin) << true << false;
        QTest::newRow("quastel") << int(C::Quastel) << true << false;
        QTest::newRow("banner") << int(C::Banner) << false << false;
        QTest::newRow("bookshelf") << int(C::Bookshelf) << false << false;
        QTest::newRow("off") << int(C::Off) << false << false;
    }
    void trailerStyles()
    {
        QFETCH(int, style);
        QFETCH(bool, wide);
        QFETCH(bool, phone);
        // The second argument says whether this is a phone, so false is checked against the wide
        // column and true against the phone column.
        QCOMPARE(MediaBarController::stylePlaysTrailer(MediaBarController::Style(style), false), wide);
        QCOMPARE(MediaBarController::stylePlaysTrailer(MediaBarController::Style(style), true), phone);
    }

    // A select held 500 ms or more plays, a shorter one opens; a release
    // without its press soon after the bar gained focus does nothing.
    void selectKeys_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<int>("heldMs");   // or, without a press, the time since focus
        QTest::addColumn<QString>("path"); // empty: nothing opens
        QTest::addColumn<bool>("launching");
        // The route expected for the first slide. A long press leads to the same route with
        // autoPlay added.
        const QString item = QStringLiteral("/item/s0?serverId=srv");
        QTest::newRow("held 600 ms plays") << "velkora" << true << 600 << item + "&autoPlay=true" << false;
        QTest::newRow("held 400 ms opens") << "velkora" << true << 400 << item << false;
        QTest::newRow("held exactly 500 ms plays") << "tovrin" << true << 500 << item + "&autoPlay=true" << false;
        QTest::newRow("release 200 ms after focus does nothing") << "velkora" << false << 200 << QString() << false;
        // Close below the guard's end: at 349 ms a lone release is still swallowed, while the next
        // row shows it opening at 400 ms.
        QTest::newRow("release 349 ms after focus does nothing") << "velkora" << false << 349 << QString() << false;
        QTest::newRow("release 400 ms after focus opens") << "velkora" << false << 400 << item << false;
        // The banner has no focus guard, so a lone release 100 ms after focus already opens, where
        // the hosted style above still ignores one at 200 ms.
        QTest::newRow("banner opens on any release") << "banner" << false << 100 << item << false;
        QTest::newRow("banner held 600 ms plays") << "banner" << true << 600 << item + "&autoPlay=true" << false;
        // Gallery and bookshelf also raise the launch overlay on a long press; the other styles
        // play without it.
        QTest::newRow("gallery long press launches") << "gallery" << true << 700 << item + "&autoPlay=true" << true;
        QTest::newRow("bookshelf long press launches") << "bookshelf" << true << 700 << item + "&autoPlay=true" << true;
    }
    // Focus is gained at time zero. Either a press follows at once and is held for heldMs, or
    // nothing is pressed for that time, and then the key is released.
    void selectKeys()
    {
        QFETCH(QString, mode);
        QFETCH(bool, pressed);
        QFETCH(int, heldMs);
        QFETCH(QString, path);
        QFETCH(bool, launching);
        ControllerFixture f(3, mode);
        f.controller->focusChanged(true);
        // The hold is split in two with a key repeat between. For 600 ms that is 300 + 300: were
        // the repeat taken as a new press, only 300 ms would count and the item would open instead
        // of play.
        if (pressed) {
            f.press(Qt::Key_Return);
            f.clock->advance(heldMs / 2);
            f.controller->handleKey(Qt::Key_Return, true, true); // a repeat keeps the first press
            // The rest of the hold, taken as a difference so that an odd heldMs still adds up to
            // the full time.
            f.clock->advance(heldMs - heldMs / 2);
        } else {
            f.clock->advance(heldMs);
        }
        f.release(Qt::Key_Return);
        // An empty path must become an empty list, because a list holding one empty string would
        // mean that something was opened.
        QCOMPARE(f.opened, path.isEmpty() ? QStringList{} : QStringList{path});
        QCOMPARE(f.controller->launching(), launching);
        // The overlay lasts 1400 ms from the release: still up at 1399, gone one millisecond
        // later. In rows without an overlay the flag is simply false throughout.
        f.clock->advance(1399);
        QCOMPARE(f.controller->launching(), launching);
        f.clock->advance(1);
        QVERIFY(!f.controller->launching());
    }

    void arrowKeys_data()
    {
        // Here index is the slide expected after the key, and leavesLeft says whether navigateLeft
        // is emitted. The signal keeps that name in a right-to-left layout, where the Right key
        // causes it.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("slides");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("leavesLeft");
        QTest::newRow("right wraps") << "velkora" << 3 << 2 << false << int(Qt::Key_Right) << 0 << false;
        // Where the other styles go from slide 2 back to 0, the bookshelf has an end and stays on
        // 2.
        QTest::newRow("bookshelf right stops") << "bookshelf" << 3 << 2 << false << int(Qt::Key_Right) << 2 << false;
        QTest::newRow("left goes back") << "velkora" << 3 << 1 << false << int(Qt::Key_Left) << 0 << false;
        // Going back never wraps: on slide 0 the key leaves the bar instead of showing the last
        // slide.
        QTest::newRow("left on the first leaves") << "velkora" << 3 << 0 << false << int(Qt::Key_Left) << 0 << true;
        QTest::newRow("one slide: left leaves") << "velkora" << 1 << 0 << false << int(Qt::Key_Left) << 0 << true;
        QTest::newRow("one slide: right stays") << "velkora" << 1 << 0 << false << int(Qt::Key_Right) << 0 << false;
        QTest::newRow("rtl left moves on") << "velkora" << 3 << 0 << true << int(Qt::Key_Left) << 1 << false;
        QTest::newRow("rtl right goes back") << "velkora" << 3 << 1 << true << int(Qt::Key_Right) << 0 << false;
        // Right to left the side navigation stands at the right: Right on
        // the first slide leaves for it, Left at a bookshelf's end stays.
        QTest::newRow("rtl right on the first leaves") << "velkora" << 3 << 0 << true << int(Qt::Key_Right) << 0 << true;
        QTest::newRow("rtl bookshelf left at the end stays")
            << "bookshelf" << 3 << 2 << true << int(Qt::Key_Left) << 2 << false;
    }
    void arrowKeys()
    {
        QFETCH(QString, mode);
        QFETCH(int, slides);
        QFETCH(int, start);
        QFETCH(bool, rtl);
        QFETCH(int, key);
        QFETCH(int, index);
        QFETCH(bool, leavesLeft);
        ControllerFixture f(slides, mode);
        f.controller->setRightToLeft(rtl);
        // Brings the bar to the row's starting slide. The check that follows keeps a failed jump
        // from passing as a result of the key.
        f.controller->goToPage(start);
        QCOMPARE(f.index(), start);
        QSignalSpy left(f.controller.get(), &MediaBarController::navigateLeft);
        // The key counts as handled even when the slide does not change, as at the bookshelf's
        // end, so it does not travel on to another item.
        QVERIFY(f.controller->handleKey(key, true, false));
        QCOMPARE(f.index(), index);
        QCOMPARE(left.count(), leavesLeft ? 1 : 0);
        // Repeats and releases of arrows are not the bar's.
        QVERIFY(!f.controller->handleKey(key, true, true));
        QVERIFY(!f.controller->handleKey(key, false, false));
        QCOMPARE(f.index(), index);
    }

    void upAndDownLeave()
    {
        ControllerFixture f(2);
        QSignalSpy up(f.controller.get(), &MediaBarController::navigateUp);
        QSignalSpy down(f.controller.get(), &MediaBarController::navigateDown);
        QVERIFY(f.controller->handleKey(Qt::Key_Up, true, false));
        QVERIFY(f.controller->handleKey(Qt::Key_Down, true, false));
        // A key the bar has no use for returns false and so remains free for others.
        QVERIFY(!f.controller->handleKey(Qt::Key_A, true, false));
        QCOMPARE(up.count(), 1);
        QCOMPARE(down.count(), 1);
    }

    // While the bar loads or shows its error box: up, down and the key
    // towards the start (left; right in a right-to-left layout, where the
    // side navigation stands at the right) leave, the other side key stays,
    // select retries only a failed load; releases, repeats and other keys
    // are not the bar's.
    void boxKeys_data()
    {
        using A = MediaBarKeys::Action;
        // With failed false the row describes a bar that is still loading; with true, one showing
        // its error box.
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("action");
        QTest::newRow("up leaves") << false << false << int(Qt::Key_Up) << true << false << int(A::leaveUp);
        QTest::newRow("down leaves") << true << false << int(Qt::Key_Down) << true << false << int(A::leaveDown);
        QTest::newRow("left leaves") << false << false << int(Qt::Key_Left) << true << false << int(A::leaveLeft);
        // The key away from the side navigation is consumed without effect: handled, not ignored.
        QTest::newRow("right stays") << false << false << int(Qt::Key_Right) << true << false << int(A::handled);
        QTest::newRow("right to left: right leaves") << false << true << int(Qt::Key_Right) << true << false << int(A::leaveLeft);
        QTest::newRow("right to left: left stays") << true << true << int(Qt::Key_Left) << true << false << int(A::handled);
        QTest::newRow("select retries a failure") << true << false << int(Qt::Key_Select) << true << false << int(A::retry);
        QTest::newRow("enter retries a failure") << true << false << int(Qt::Key_Enter) << true << false << int(A::retry);
        // Nothing has failed yet, so there is nothing to retry and the key is passed on.
        QTest::newRow("select while loading") << false << false << int(Qt::Key_Return) << true << false << int(A::ignored);
        QTest::newRow("select released") << true << false << int(Qt::Key_Return) << false << false << int(A::ignored);
        QTest::newRow("up repeated") << false << false << int(Qt::Key_Up) << true << true << int(A::ignored);
        QTest::newRow("another key") << true << false << int(Qt::Key_A) << true << false << int(A::ignored);
    }
    void boxKeys()
    {
        QFETCH(bool, failed);
        QFETCH(bool, rightToLeft);
        QFETCH(int, key);
        QFETCH(bool, pressed);
        QFETCH(bool, repeat);
        QFETCH(int, action);
        // The key rules are tested directly, without a controller. With ready false they follow
        // the box rules, and the result is an action for the caller to carry out.
        MediaBarKeys keys(std::make_shared<FakeClock>());
        const MediaBarKeys::Bar bar{.ready = false, .failed = failed, .rightToLeft = rightToLeft};
        QCOMPARE(int(keys.key(key, pressed, repeat, bar)), action);
    }

    // Each condition that holds the rotation, and its way back.
    void rotationStops_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("paused") << "paused";
        QTest::newRow("hovered") << "hovered";
        QTest::newRow("a page over home") << "route";
        QTest::newRow("another path") << "path";
        QTest::newRow("application in the background") << "app";
    }
    // Runs one condition through the same course: rotate once, hold in the middle of an interval,
    // wait, release, then measure the time to the next change.
    void rotationStops()
    {
        QFETCH(QString, condition);
        ControllerFixture f(4);
        QVERIFY(f.controller->rotating());
        // One default interval of 10 s moves the bar from slide 0 to 1, which shows that it really
        // rotates before the condition is set.
        f.clock->advance(10000);
        QCOMPARE(f.index(), 1);
        // True means that the condition holds the rotation. Route and application are therefore
        // set to the opposite value, since for them it is false that holds.
        auto set = [&](bool on) {
            if (condition == QLatin1String("paused"))
                f.controller->setPaused(on);
            else if (condition == QLatin1String("hovered"))
                f.controller->setHovered(on);
            else if (condition == QLatin1String("route"))
                f.controller->setRouteCurrent(!on);
            else if (condition == QLatin1String("path"))
                f.controller->setRouterPath(on ? QStringLiteral("/library/x") : QStringLiteral("/home"));
            else
                f.controller->setApplicationActive(!on);
        };
        // Stops 4 s into the interval. If the remainder were kept, the next change would come 6 s
        // after the release; the checks at the end ask for a full 10 s.
        f.clock->advance(4000);
        set(true);
        QVERIFY(!f.controller->rotating());
        // Leaving home, covering it or deactivating the application must stop the animations as
        // well. Pause and hover are exempt from this check.
        QVERIFY(condition == QLatin1String("hovered") || condition == QLatin1String("paused")
                || !f.controller->animationsRunning());
        // Six intervals' worth of time, so a tick that was merely delayed would show.
        f.clock->advance(60000);
        QCOMPARE(f.index(), 1);
        set(false);
        QVERIFY(f.controller->rotating());
        // A full interval from the restart.
        f.clock->advance(9999);
        QCOMPARE(f.index(), 1);
        f.clock->advance(1);
        QCOMPARE(f.index(), 2);
    }

    // A path below "/home/" keeps the rotation.
    // The banner keeps its own rotation: the pointer does not hold it.
    void bannerRotatesUnderThePointer()
    {
        ControllerFixture f(3, QStringLiteral("banner"));
        f.controller->setHovered(true);
        QVERIFY(f.controller->rotating());
        f.clock->advance(10000);
        QCOMPARE(f.index(), 1);
        // A pause, unlike the pointer, does hold the banner: three further intervals pass without
        // a step.
        f.controller->setPaused(true);
        f.clock->advance(30000);
        QCOMPARE(f.index(), 1);
    }

    void pathsBelowHomeKeepTheRotation()
    {
        ControllerFixture f(3);
        f.controller->setRouterPath(QStringLiteral("/home/more"));
        QVERIFY(f.controller->rotating());
        // The home path matches itself and what lies below its slash. A plain prefix test would
        // wrongly accept "/homework".
        QVERIFY(MediaBarHost::isHomePath(QStringLiteral("/home")));
        QVERIFY(!MediaBarHost::isHomePath(QStringLiteral("/homework")));
    }

    void bookshelfStopsAtItsLastSlide()
    {
        ControllerFixture f(3, QStringLiteral("bookshelf"));
        // Two intervals take three slides from 0 to 2, the last one.
        f.clock->advance(20000);
        QCOMPARE(f.index(), 2);
        // The tick at 30 s has nowhere to go. It leaves the slide alone and ends the timer, so
        // rotating() is false from then on.
        f.clock->advance(10000);
        QCOMPARE(f.index(), 2);
        QVERIFY(!f.controller->rotating());
        f.clock->advance(60000);
        QCOMPARE(f.index(), 2);
    }

    void otherStylesWrap()
    {
        ControllerFixture f(3);
        // Three steps over three slides: 0, 1, 2 and back to 0.
        f.clock->advance(30000);
        QCOMPARE(f.index(), 0);
    }

    // Switched off while rotating: a hosted style makes exactly one more
    // advance and its timer ends; the banner's next tick ends its timer
    // without a step; a tick that can move nothing ends the timer too.
    void autoAdvanceSwitchedOff_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("slides");
        QTest::addColumn<int>("indexAfter");
        // At 10 s the bar stands on 1 and the preference goes off. The timer already running still
        // steps to 2 at 20 s, then finds the preference off and is not started again.
        QTest::newRow("classic: one more step") << "velkora" << 5 << 2;
        QTest::newRow("gallery: one more step") << "gallery" << 5 << 2;
        // With a single slide there is no step to make, so the index is 0 throughout and only the
        // end of the timer is checked.
        QTest::newRow("one slide: the timer ends") << "velkora" << 1 << 0;
        QTest::newRow("banner: no further step") << "banner" << 5 << 1;
    }
    void autoAdvanceSwitchedOff()
    {
        QFETCH(QString, mode);
        QFETCH(int, slides);
        QFETCH(int, indexAfter);
        ControllerFixture f(slides, mode);
        f.clock->advance(10000);
        QCOMPARE(f.index(), slides > 1 ? 1 : 0);
        awaitTask(f.prefs->set(PreferenceDeclarations::mediaBarAutoAdvance, false));
        QVERIFY(f.controller->rotating()); // the preference alone restarts nothing
        f.clock->advance(10000);
        QCOMPARE(f.index(), indexAfter);
        QVERIFY(!f.controller->rotating());
        // Ten more intervals, to show that the timer has ended and is not just late.
        f.clock->advance(100000);
        QCOMPARE(f.index(), indexAfter);
        // Manual changes still work and start nothing.
        f.controller->next();
        // From the index reached above: 2 to 3 for the hosted styles, 1 to 2 for the banner, and
        // still 0 with one slide.
        QCOMPARE(f.index(), slides > 1 ? indexAfter + 1 : 0);
        QVERIFY(!f.controller->rotating());
        // Switched on again, the next restart rotates.
        awaitTask(f.prefs->set(PreferenceDeclarations::mediaBarAutoAdvance, true));
        // Pausing and resuming is the restart that reads the preference again; switching it on
        // would not start the timer by itself.
        f.controller->setPaused(true);
        f.controller->setPaused(false);
        QVERIFY(f.controller->rotating());
    }

    // The banner's timer keeps its period: its ticks do not start it again,
    // so a new interval waits for the next restart (a manual change); the
    // other styles start the interval again at every change.
    void bannerKeepsItsPeriod_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<int>>("indexAt"); // the index at 10 s, 20 s, 30 s, 40 s
        QTest::newRow("banner") << "banner" << QList<int>{1, 2, 3, 4};
        // The interval becomes 20 s at the 5 s mark. The running one still ends at 10 s, and the
        // next, started there, ends at 30 s: index 1 at 10 s and 20 s, 2 at 30 s and 40 s. The
        // banner goes on ticking every 10 s.
        QTest::newRow("classic") << "velkora" << QList<int>{1, 1, 2, 2};
    }
    void bannerKeepsItsPeriod()
    {
        QFETCH(QString, mode);
        QFETCH(QList<int>, indexAt);
        // Six slides, so the four steps of the banner end on 4 without wrapping.
        ControllerFixture f(6, mode);
        f.clock->advance(5000);
        awaitTask(f.prefs->set(PreferenceDeclarations::mediaBarIntervalMs, qint64(20000)));
        for (int i = 0; i < indexAt.size(); ++i) {
            // The first step is only 5 s because 5 s have already passed; the checks then fall at
            // 10, 20, 30 and 40 s.
            f.clock->advance(i == 0 ? 5000 : 10000);
            QCOMPARE(f.index(), indexAt[i]);
        }
    }

    void bannerManualChangeRestartsItsTimer()
    {
        ControllerFixture f(4, QStringLiteral("banner"));
        f.clock->advance(8000);
        // Moves to slide 1 at 8 s and starts the timer afresh, so the next tick is due at 18 s and
        // no longer at 10 s.
        f.controller->next();
        QCOMPARE(f.index(), 1);
        awaitTask(f.prefs->set(PreferenceDeclarations::mediaBarIntervalMs, qint64(4000)));
        f.clock->advance(9999);
        QCOMPARE(f.index(), 1); // started at 8 s with the old interval
        f.clock->advance(1);
        QCOMPARE(f.index(), 2);
        // A step back is a manual change as well and restarts the timer, this time with the 4 s
        // stored earlier.
        f.controller->previous(); // the new interval from here
        QCOMPARE(f.index(), 1);
        f.clock->advance(4000);
        QCOMPARE(f.index(), 2);
        // One slide: the timer runs but never changes the slide.
        ControllerFixture one(1, QStringLiteral("banner"));
        one.clock->advance(30000);
        QCOMPARE(one.index(), 0);
        QVERIFY(one.controller->rotating());
    }

    // In the Tovrin style the screen background follows the slide in front,
    // once per address; leaving home and coming back sets it again. Other
    // hosted styles leave the background alone.
    void tovrinSetsTheScreenBackground()
    {
        ControllerFixture f(3, QStringLiteral("tovrin"));
        // Attaching and loading alone already publish the first slide's backdrop, before any key
        // or focus.
        QCOMPARE(f.backgrounds, QStringList{"b0"});
        // The manual step publishes b1, and the automatic one a full interval later publishes b2:
        // both kinds of change reach the background.
        f.controller->next();
        f.clock->advance(10000);
        QCOMPARE(f.backgrounds, (QStringList{"b0", "b1", "b2"}));
        // Back from a page that showed its own background: the slide's again.
        f.controller->setRouterPath(QStringLiteral("/item/x"));
        // Plays the part of the other page, which sets its own background while the bar is off its
        // route.
        f.background->setBackgroundUrl(QStringLiteral("http://127.0.0.1:1/other"));
        f.controller->setRouterPath(QStringLiteral("/home"));
        QCOMPARE(f.backgrounds, (QStringList{"b0", "b1", "b2", "other", "b2"}));
        // A page pushed over home that left it as it was: nothing to set.
        f.controller->setRouteCurrent(false);
        // The service still holds b2, so returning publishes nothing and the count stays at the
        // five addresses listed above.
        f.controller->setRouteCurrent(true);
        QCOMPARE(f.backgrounds.size(), 5);

        // The same kinds of event in the classic style: a slide change, gained focus and a picture
        // handed over. None of them may reach the background.
        ControllerFixture classic(3);
        classic.controller->next();
        classic.controller->focusChanged(true);
        classic.controller->ambientArtwork(QStringLiteral("http://127.0.0.1:1/b1"));
        QVERIFY(classic.backgrounds.isEmpty());
    }

    // The Quastel card hands over its picture; gaining focus hands over the
    // slide's backdrop; an empty address changes nothing.
    void quastelHandsOverItsPicture()
    {
        ControllerFixture f(3, QStringLiteral("quastel"));
        // Unlike Tovrin, this style publishes nothing on the load alone; it waits for the card's
        // picture or for focus.
        QVERIFY(f.backgrounds.isEmpty());
        f.controller->ambientArtwork(QStringLiteral("http://127.0.0.1:1/p0"));
        f.controller->ambientArtwork(QString());
        QCOMPARE(f.backgrounds, QStringList{"p0"});
        f.controller->next();
        f.controller->focusChanged(true);
        QCOMPARE(f.backgrounds, (QStringList{"p0", "b1"}));
        // Only gaining focus hands over a backdrop; losing it adds nothing to the list.
        f.controller->focusChanged(false);
        QCOMPARE(f.backgrounds.size(), 2);
    }

    // A manual change restarts the full interval; a new interval applies at
    // the next restart.
    void manualChangeRestartsTheInterval()
    {
        ControllerFixture f(5);
        f.clock->advance(8000);
        // At 8 s this restarts the 10 s interval. The old one would have ended at 10 s, so the
        // unchanged index 9999 ms later shows that it was dropped.
        f.controller->next();
        QCOMPARE(f.index(), 1);
        f.clock->advance(9999);
        QCOMPARE(f.index(), 1);
        // Stored 1 ms before the running interval ends. That interval still ends on time at 18 s,
        // and the 20 s apply to the one started there.
        awaitTask(f.prefs->set(PreferenceDeclarations::mediaBarIntervalMs, qint64(20000)));
        f.clock->advance(1);
        QCOMPARE(f.index(), 2);
        f.clock->advance(19999);
        QCOMPARE(f.index(), 2);
        f.clock->advance(1);
        QCOMPARE(f.index(), 3);
    }

    // The artwork loaded ahead: two slides either side, then the slow pass.
    void prefetchSets_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("slides");
        QTest::addColumn<QStringList>("first");      // loaded when the slides arrive
        QTest::addColumn<QStringList>("background"); // loaded by the slow pass
        // From slide 0 the neighbours are 1 and 2, each with backdrop and then logo. The slide in
        // front is not asked for, and three slides leave nothing for the slow pass.
        QTest::newRow("three slides") << "velkora" << 3 << QStringList{"b1", "l1", "b2", "l2"} << QStringList{};
        // The bookshelf shows covers, so one poster for each neighbour replaces the backdrop and
        // logo pair.
        QTest::newRow("bookshelf covers") << "bookshelf" << 3 << QStringList{"p1", "p2"} << QStringList{};
        // There is no wrapping to the end of the list: slides 18 and 19 are not loaded from slide
        // 0. The slow pass then takes slides 4 to 10.
        QTest::newRow("twenty slides") << "velkora" << 20 << QStringList{"b1", "l1", "b2", "l2"}
                                       << QStringList{"b4", "l4", "b5", "l5", "b6", "l6", "b7", "l7",
                                                      "b8", "l8", "b9", "l9", "b10", "l10"};
        // The gallery adds a window of ten backdrops, b0 to b9, without logos. The two sets are
        // requested one after the other and not merged, so b1 and b2 appear twice.
        QTest::newRow("gallery window") << "gallery" << 12 << QStringList{"b1", "l1", "b2", "l2", "b0", "b1", "b2",
                                                                         "b3", "b4", "b5", "b6", "b7", "b8", "b9"}
                                        << QStringList{"b4", "l4", "b5", "l5", "b6", "l6", "b7", "l7", "b8",
                                                       "l8", "b9", "l9", "b10", "l10"};
    }
    void prefetchSets()
    {
        QFETCH(QString, mode);
        QFETCH(int, slides);
        QFETCH(QStringList, first);
        QFETCH(QStringList, background);
        ControllerFixture f(slides, mode);
        f.controller->setPaused(true); // no slide changes meanwhile
        QCOMPARE(f.warmed, first);
        f.warmed.clear();
        // The slow pass waits 1700 ms after the slides arrive; one millisecond earlier nothing may
        // have been requested.
        f.clock->advance(1699);
        QCOMPARE(f.warmed, QStringList{});
        f.clock->advance(1);
        if (!background.isEmpty()) {
            // The pass takes one slide at a time, so its first step asks for a single backdrop and
            // logo pair.
            QCOMPARE(f.warmed, background.mid(0, 2));
            // Seven slides at 200 ms apart need six more steps. The seventh shows that the pass
            // stops after slide 10.
            f.clock->advance(200 * 7);
        }
        QCOMPARE(f.warmed, background);
    }

    // A new slide list while the slow pass still waits for an image: the old
    // list's pass goes no further when the image arrives, the new list's runs.
    void aNewListEndsTheSlowPassBeforeIt()
    {
        ControllerFixture f(20);
        f.controller->setPaused(true);
        // Set only after the fixture's load, so the images around the first slide were answered
        // and only those of the slow pass wait.
        f.holdImages = true;
        f.warmed.clear();
        f.clock->advance(1700);
        QCOMPARE(f.warmed, (QStringList{"b4", "l4"}));
        // New ids and new image names, so that any request can be traced to the old list (b, l) or
        // the new one (n, m).
        auto renamed = slidesCalled(20);
        for (std::size_t i = 0; i < renamed.size(); ++i) {
            renamed[i].id = QStringLiteral("n%1").arg(i);
            renamed[i].backdropUrl = QStringLiteral("http://127.0.0.1:1/n%1").arg(i);
            renamed[i].logoUrl = QStringLiteral("http://127.0.0.1:1/m%1").arg(i);
        }
        f.source->slides = renamed;
        // A changed content type makes the bar load again, and the source now answers with the
        // renamed slides.
        awaitTask(f.prefs->set(PreferenceDeclarations::mediaBarContentType, QStringLiteral("movies")));
        // The reload is not awaited here, so the event loop has to run until the new list's first
        // neighbour is requested.
        QTRY_VERIFY(f.warmed.contains(QStringLiteral("n1")));
        QVERIFY(f.heldImages.size() >= 2);
        f.warmed.clear();
        // The two oldest answers belong to b4 and l4 of the old list. They arrive late, which is
        // when an old pass still alive would go on to b5 and l5.
        f.heldImages[0](true);
        f.heldImages[1](true);
        f.clock->advance(1700);
        // Only the new pass has moved. It stops at its first pair because holdImages is still set
        // and its images are unanswered.
        QCOMPARE(f.warmed, (QStringList{"n4", "m4"}));
    }

    void prefetchAroundASlideChange()
    {
        const auto slides = slidesCalled(6);
        QStringList got;
        // Around slide 3 of six the order is forward first and nearest first: 4, 5, then 2, 1.
        // Slide 3 itself is left out.
        for (const auto &image : prefetchAround(slides, 3, false, {}))
            got << image.url.section(u'/', -1);
        QCOMPARE(got, (QStringList{"b4", "l4", "b5", "l5", "b2", "l2", "b1", "l1"}));
        QStringList window;
        // Slide 7 lies in the group of five that begins at 5, and the window covers that group and
        // the next: b5 to b14.
        for (const auto &image : prefetchGalleryWindow(slidesCalled(20), 7, {}))
            window << image.url.section(u'/', -1);
        QCOMPARE(window.first(), QStringLiteral("b5"));
        QCOMPARE(window.last(), QStringLiteral("b14"));
        auto noBackdrop = slidesCalled(2);
        // A slide without a backdrop is skipped and not requested with an empty address, so two
        // slides give one image.
        noBackdrop[1].backdropUrl.reset();
        QCOMPARE(prefetchGalleryWindow(noBackdrop, 0, {}).size(), size_t(1));
    }

    void glowColours_data()
    {
        QTest::addColumn<QStringList>("genres");
        QTest::addColumn<uint>("colour");
        // A genre matches when it contains a key of the table; the names need not be equal.
        QTest::newRow("contained key") << QStringList{"Sci-Fi & Fantasy"} << 0xFFE0B23Au;
        QTest::newRow("trimmed") << QStringList{" Horror "} << 0xFF8A0F1Au;
        // When a name contains more than one key, the order of the table decides, not the position
        // in the name.
        QTest::newRow("first contained key in table order") << QStringList{"Action & Adventure"} << 0xFFC0451Eu;
        // A genre without a match does not end the search; the next one in the list is tried.
        QTest::newRow("unknown then known") << QStringList{"Foo", "Drama"} << 0xFF7A5230u;
        // The fallback colour. Blank names and an empty list must give the same one, so an empty
        // name may not count as a match.
        QTest::newRow("no match") << QStringList{"Foo"} << 0xFF4A5A78u;
        QTest::newRow("empty names") << QStringList{"", " "} << 0xFF4A5A78u;
        QTest::newRow("none") << QStringList{} << 0xFF4A5A78u;
    }
    void glowColours()
    {
        QFETCH(QStringList, genres);
        QFETCH(uint, colour);
        // The comparison includes the alpha byte, so the expected values all carry a full FF in
        // front.
        QCOMPARE(glowColorForGenres(genres).rgba(), QRgb(colour));
    }

    void dotWindows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("shown");
        QTest::newRow("three slides") << 3 << 1 << 0 << 3;
        QTest::newRow("twenty at the start") << 20 << 0 << 0 << 7;
        // At most seven dots are shown, with the current one in the middle where possible. Index
        // 19 would start at 16, but the window may not pass the end, so it starts at 20 - 7 = 13.
        QTest::newRow("twenty at the end") << 20 << 19 << 13 << 7;
        QTest::newRow("ten, shown nine") << 10 << 9 << 3 << 7;
        // Away from the edges the window starts three before the index: 5 - 3 = 2.
        QTest::newRow("ten, shown five") << 10 << 5 << 2 << 7;
        // No slides give an empty window, not one with a negative start.
        QTest::newRow("none") << 0 << 0 << 0 << 0;
    }
    void dotWindows()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, first);
        QFETCH(int, shown);
        QCOMPARE(dotWindow(count, index), (DotWindow{first, shown}));
    }

    void galleryGroups_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("active");
        // Groups hold five slides and start at multiples of five: index 7 falls into the group
        // from 5 to 9, as its third member, active 2.
        QTest::newRow("12 slides, index 7") << 12 << 7 << 5 << 5 << 2;
        // The last group holds only what is left, slides 10 and 11, so its size is 2.
        QTest::newRow("12 slides, index 10") << 12 << 10 << 10 << 2 << 0;
        // An index past the end is taken as the last slide, 11, which is member 1 of the group
        // starting at 10.
        QTest::newRow("beyond the list") << 12 << 40 << 10 << 2 << 1;
    }
    void galleryGroups()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, first);
        QFETCH(int, size);
        QFETCH(int, active);
        QCOMPARE(galleryGroup(count, index), (GalleryGroup{first, size, active}));
    }

    // One unit per character stands in for the measured width.
    void spineTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("shown");
        // Twelve characters in a width of 20: a title that fits is returned unchanged, without
        // dots.
        QTest::newRow("fits") << "THE BIG FILM" << 20.0 << "THE BIG FILM";
        // The title has 19 characters and must be cut. Three words with the dots make 16, within
        // 17, and the comma before the dots is removed.
        QTest::newRow("comma dropped") << "ONE TWO THREE, FOUR" << 17.0 << "ONE TWO THREE...";
        // Three words with the dots would need 16 of the 12 available, so one more word goes: "ONE
        // TWO..." takes 10.
        QTest::newRow("two words") << "ONE TWO THREE, FOUR" << 12.0 << "ONE TWO...";
        // The first word is kept even when it is too wide, here 23 characters with the dots
        // against 5, so a title never shrinks to dots while it has a word.
        QTest::newRow("single long word overflows") << "SUPERCALIFRAGILISTIC" << 5.0 << "SUPERCALIFRAGILISTIC...";
        // Once the punctuation is stripped no word remains, so only the dots are left.
        QTest::newRow("only punctuation") << "!!! ???" << 3.0 << "...";
        QTest::newRow("blank") << "     " << 2.0 << "...";
    }
    void spineTitles()
    {
        QFETCH(QString, title);
        QFETCH(double, width);
        QFETCH(QString, shown);
        // The width is measured by a function the caller supplies, so the rule can be tested
        // without fonts.
        QCOMPARE(truncateTitleToLastWord(title, width, [](const QString &t) { return double(t.size()); }), shown);
    }

    void runtimes_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("45 minutes") << 45 * 60 << "45m";
        // Seconds are cut off, not rounded: one second short of an hour is still 59m.
        QTest::newRow("59 min 59 s") << 59 * 60 + 59 << "59m";
        // From a full hour on both parts are shown, even when the minutes are zero.
        QTest::newRow("an hour") << 3600 << "1h 0m";
        QTest::newRow("125 minutes") << 125 * 60 << "2h 5m";
    }
    void runtimes()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        // The function takes microseconds; the conversion from seconds is exact and loses nothing.
        QCOMPARE(mediabar::formatRuntime(std::chrono::microseconds(std::chrono::seconds(seconds))), text);
    }

    void seriesShowNoRuntime()
    {
        // Starts empty, so the slide checked below can only have come from the second load.
        ControllerFixture f(0);
        MediaBarSlideItem series = slidesCalled(1).front();
        series.type = QStringLiteral("Series");
        series.runtime = std::chrono::minutes(50);
        f.source->slides = {series};
        awaitTask(f.bar->loadNow(true));
        // The runtime text is empty although the slide carries 50 minutes: the type decides, not a
        // missing value.
        QCOMPARE(f.controller->current().value(QStringLiteral("runtime")).toString(), QString());
        // The number shown counts from one and is padded to two digits, so index 0 gives "01".
        QCOMPARE(f.controller->current().value(QStringLiteral("number")).toString(), QStringLiteral("01"));
    }
};

// The class has Q_OBJECT inside a source file, so the moc output has to be included after it;
// without that include the class's meta-object code would be missing at link time.
TARVO_TEST_GUILESS_MAIN(TestMediaBarController)
#include "test_media_bar_controller.moc"
