// The seek bar, the wheel and the on-screen button set without a window: time
// slots, the scrub with its generation over the scripted engine and the test
// clock, wheel steps of a mouse and a touchpad, the secondary row per layout
// with the viewer's hidden and order lists, the TV row's focus moves, and the
// track selector's marking, focus and placement.
#include "screen_rig.h"

#include "ui/screens/playback/player_window_state.h"

#include "ui/components/dialogs/track_option.h"
#include "platform/scroll_sensitivity.h"

#include "l10n/app_localizations.h"
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using tarvo::pref::PlaybackTimeSlot;

namespace {

// Thumbnail data that the seek bar accepts as usable: sheets of 10 by 10 pictures, each 320 by
// 180. Passing it to setTrickplayInfo is what switches the bar to its pause-while-scrubbing mode;
// the tests without thumbnails never call that setter.
TrickplayInfo validThumbnails()
{
    TrickplayInfo info;
    info.width = 320;
    info.height = 180;
    info.tileWidth = 10;
    info.tileHeight = 10;
    info.interval = 10000;
    return info;
}

// Builds a queue entry in one of the two shapes the controls have to read. By default the raw JSON
// is wrapped as an item with its own id and shared read-only data; with aggregated false the bare
// map is the entry.
QueueEntry entryOf(nlohmann::json raw, bool aggregated = true)
{
    if (!aggregated)
        return QueueEntry::itemMap(std::move(raw));
    // The id must be read before the next statement moves the JSON away. A map without "Id" gives
    // an empty id.
    const QString id = QString::fromStdString(raw.value("Id", ""));
    return QueueEntry::item(id, QStringLiteral("s1"), std::make_shared<const nlohmann::json>(std::move(raw)));
}

// Keeps the order in which the controls report their buttons, so a comparison checks the places in
// the row as well as which buttons are there.
QStringList buttonIds(const OsdControls &controls)
{
    QStringList ids;
    for (const OsdControl &c : controls.controls())
        ids << c.id;
    return ids;
}

QString tooltipOf(const OsdControls &controls, const QString &id)
{
    for (const OsdControl &c : controls.controls())
        if (c.id == id)
            return c.tooltip;
    // A marker rather than an empty string, so that a missing button can't be mistaken for one
    // without a tooltip, and a failed comparison says which it was.
    return QStringLiteral("<absent>");
}

} // namespace

// Nearly every test builds its own ScreenRig, opens the player state on it and reads the result
// from the rig's transport log or the state's properties, so tests don't share a player. What they
// do share is process-wide: the scroll multiplier, put back in cleanup(), and the language
// override, put back by the test that sets it. A slot ending in _data supplies the rows for the
// slot of the same name.
class TestOsdControls : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each data row too, even a failed one. Without it the multiplier of
    // 2.0 from some wheelSteps rows would carry over into the rows after them.
    void cleanup() { ScrollSensitivityBinding::ensureInitialized().setMultiplier(1.0); }

    void timeSlots_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("use24");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("expected");
        const qint64 hour = 3600000;
        // 245000 ms is 4 min 5 s. The hour field appears only once there is an hour to show, and
        // the minutes are then padded: 3845000 ms gives 1:04:05.
        QTest::newRow("elapsed minutes") << int(PlaybackTimeSlot::elapsed) << hour << qint64(245000) << false << 1.0
                                         << "4:05";
        QTest::newRow("elapsed hours") << int(PlaybackTimeSlot::elapsed) << 2 * hour << qint64(3845000) << false << 1.0
                                       << "1:04:05";
        QTest::newRow("total") << int(PlaybackTimeSlot::totalDuration) << qint64(5400000) << qint64(0) << false << 1.0
                               << "1:30:00";
        // 600000 - 355000 leaves 245000 ms, shown as 4:05 with a minus sign in front.
        QTest::newRow("remaining") << int(PlaybackTimeSlot::timeRemaining) << qint64(600000) << qint64(355000) << false
                                   << 1.0 << "-4:05";
        QTest::newRow("none") << int(PlaybackTimeSlot::none) << hour << qint64(0) << false << 1.0 << "";
        // Now is 18:30 local: 1 h left ends 19:30.
        QTest::newRow("ends at 12 h") << int(PlaybackTimeSlot::endsAt) << 2 * hour << hour << false << 1.0
                                      << "Ends at \u20667:30 PM\u2069";
        // The time stands between U+2066 and U+2069, the Unicode marks that isolate a
        // left-to-right run, so its digits keep their order inside right-to-left text. The
        // expected strings must contain both marks.
        QTest::newRow("ends at 24 h") << int(PlaybackTimeSlot::endsAt) << 2 * hour << hour << true << 1.0
                                      << "Ends at \u206619:30\u2069";
        // The hour that is left takes 30 minutes at double speed, so 18:30 becomes 19:00.
        QTest::newRow("ends at, double speed") << int(PlaybackTimeSlot::endsAt) << 2 * hour << hour << true << 2.0
                                               << "Ends at \u206619:00\u2069";
        // With nothing left to play there is no end time to announce, and the slot falls back to
        // the total duration.
        QTest::newRow("ends at the end") << int(PlaybackTimeSlot::endsAt) << hour << hour << false << 1.0 << "1:00:00";
        QTest::newRow("clock, noon side") << int(PlaybackTimeSlot::time) << hour << qint64(0) << false << 1.0
                                          << "6:30 PM";
    }
    void timeSlots()
    {
        QFETCH(int, slot);
        QFETCH(qint64, duration);
        QFETCH(qint64, position);
        QFETCH(bool, use24);
        QFETCH(double, speed);
        QFETCH(QString, expected);
        // The current time is passed in, so the expected clock texts don't depend on when the test
        // runs. It is a local time, like the texts made from it.
        const QDateTime now(QDate(2026, 5, 4), QTime(18, 30));
        QCOMPARE(SeekBarState::timeSlotLabel(PlaybackTimeSlot(slot), duration, position, use24, speed, now), expected);
    }

    // The bar's values: empty duration, clamping, and the preference slots.
    void barValuesFollowThePlayer()
    {
        ScreenRig rig;
        SeekBarState &bar = *rig.open().seekBar();
        // Without a duration the maximum is 1.0 and not 0, which leaves the bar a range that isn't
        // empty.
        QCOMPARE(bar.maximum(), 1.0);
        QCOMPARE(bar.value(), 0.0);
        QVERIFY(bar.chapterMarks().isEmpty());
        bar.hoverAt(100, 500); // nothing without a duration
        // -1 stands for "no hover", because 0 is a real position at the start of the track.
        QCOMPARE(bar.hoverPositionMs(), -1);

        rig.play(245000, 600000);
        // The engine may report more buffered than the film is long; 900000 has to come back as
        // 600000, the duration.
        rig.manager->state().setBufferedPosition(900000);
        QCOMPARE(bar.maximum(), 600000.0);
        QCOMPARE(bar.value(), 245000.0);
        QCOMPARE(bar.buffered(), 600000.0);
        QCOMPARE(bar.belowLeft(), QStringLiteral("4:05"));
        QCOMPARE(bar.belowRight(), QStringLiteral("10:00"));
        // Only the beginning is compared, since the rest depends on the current time.
        QVERIFY(bar.aboveRight().startsWith(QStringLiteral("Ends at ")));
        // Preferences act on the open bar at once. With this slot off nothing remains above the
        // bar, so the whole line above it goes.
        rig.setPreference(PreferenceDeclarations::playbackTimeAboveRight, PlaybackTimeSlot::none);
        QVERIFY(!bar.aboveShown());

        // Hover maps the track between the thumb's radius at both ends.
        bar.hoverAt(7, 514);
        // The thumb's radius is 7, so a width of 514 leaves a track of 500 and each pixel is worth
        // 1200 ms. x = 7 is the start and x = 507 the end.
        QCOMPARE(bar.hoverPositionMs(), 0);
        bar.hoverAt(507, 514);
        QCOMPARE(bar.hoverPositionMs(), 600000);
        bar.clearHover();
        QCOMPARE(bar.hoverPositionMs(), -1);

        // Chapter marks only strictly inside, and only when asked for.
        rig.manager->queue().setQueue({entryOf({{"Id", "c"},
                                                {"Chapters",
                                                 {{{"StartPositionTicks", 0}},
                                                  {{"StartPositionTicks", 1500000000}},
                                                  {{"StartPositionTicks", 6000000000}}}}})},
                                      0);
        QVERIFY(bar.chapterMarks().isEmpty());
        rig.setPreference(PreferenceDeclarations::showChapterMarkers, true);
        // The ticks count 10000 to the millisecond, so 1500000000 is 150000 ms, and 150000 /
        // 600000 = 0.25. The chapters at 0 and at 6000000000, which is exactly the duration, get
        // no mark.
        QCOMPARE(bar.chapterMarks(), QVariantList{0.25});
    }

    // A drag over thumbnails with pause-during-scrub: paused at the start,
    // one seek at the end, the bar on the target until the position comes,
    // then playback resumes. Without thumbnails playback keeps running.
    void dragPausesCommitsAndResumes_data()
    {
        // The one flag decides both whether the drag pauses playback and whether the preview holds
        // the centre of the screen; the seek itself is expected to be the same either way.
        QTest::addColumn<bool>("thumbnails");
        QTest::newRow("thumbnails") << true;
        QTest::newRow("no thumbnails") << false;
    }
    void dragPausesCommitsAndResumes()
    {
        QFETCH(bool, thumbnails);
        ScreenRig rig;
        SeekBarState &bar = *rig.open().seekBar();
        if (thumbnails)
            bar.setTrickplayInfo(validThumbnails());
        rig.play(600000, 3600000);
        bar.dragStarted(600000);
        QVERIFY(bar.isScrubbing());
        QCOMPARE(bar.previewHoldsCentre(), thumbnails);
        // The pause is sent as soon as the drag starts, before the pointer moves. Without
        // thumbnails the log must still be empty here.
        QCOMPARE(rig.transport, thumbnails ? QStringList{"pause"} : QStringList{});
        bar.dragMoved(900000);
        bar.dragMoved(5000000); // past the end: clamps
        QCOMPARE(bar.value(), 3600000.0);
        // The release brings its own position, which replaces the last move's clamped 3600000. Its
        // fraction is dropped, so the engine is asked for whole milliseconds.
        bar.dragEnded(1200000.4);
        QTRY_COMPARE(rig.transport.constLast(), QStringLiteral("seek 1200000"));
        // The seek has been sent but the player still reports the old position. The bar stays in
        // the scrub and shows the target, or the thumb would jump back to 600000 for a moment.
        QVERIFY(bar.isScrubbing());
        QCOMPARE(bar.value(), 1200000.0);
        // 500 ms short of the target is near enough to count as arrived. This position report is
        // what ends the scrub and, if it had paused, resumes playback.
        rig.manager->state().setPosition(1199500);
        QVERIFY(!bar.isScrubbing());
        // The whole log is compared, which also shows that the two moves sent no seeks of their
        // own.
        QCOMPARE(rig.transport, thumbnails ? QStringList({"pause", "seek 1200000", "resume"}) : QStringList{"seek 1200000"});
    }

    // A seek that never reports a nearby position ends the scrub after 2 s;
    // an older commit's wait neither ends a newer scrub nor resumes.
    void overlappingCommitsKeepTheLatest()
    {
        ScreenRig rig;
        SeekBarState &bar = *rig.open().seekBar();
        bar.setTrickplayInfo(validThumbnails());
        rig.play(600000, 3600000);
        bar.dragStarted(600000);
        bar.dragEnded(1200000);
        // The first commit has to be under way before a second drag can overlap it, so the test
        // waits for its seek to reach the log.
        QTRY_COMPARE(rig.transport.constLast(), QStringLiteral("seek 1200000"));
        // Each new scrub raises the generation, and a commit's wait acts only while its own
        // generation is the current one.
        const int first = bar.generation();
        bar.dragStarted(1200000); // a new scrub while the first waits
        QVERIFY(bar.generation() > first);
        // Both ways in which the first wait could finish are tried: its target position arrives,
        // and its 2 s pass. Neither may touch the second drag, which still holds the pause.
        rig.manager->state().setPosition(1200000);
        rig.clock->advance(2500);
        QVERIFY(bar.isScrubbing());
        QCOMPARE(rig.transport.count(QStringLiteral("resume")), 0);
        bar.dragEnded(2400000);
        QTRY_COMPARE(rig.transport.constLast(), QStringLiteral("seek 2400000"));
        // The limit is tested at its edge: still scrubbing at 1999 ms, finished at 2000 ms. No
        // position near 2400000 is ever reported, so only the timeout can end this scrub.
        rig.clock->advance(1999);
        QVERIFY(bar.isScrubbing());
        rig.clock->advance(1);
        QVERIFY(!bar.isScrubbing());
        // Two commits but one resume: the first commit's wait gave up its right to resume when the
        // second drag began.
        QCOMPARE(rig.transport.count(QStringLiteral("resume")), 1);
    }

    // TV arrows on the focused bar add up from the pending target; with
    // thumbnails playback waits paused until Select, else each release lands.
    void tvStepsAccumulate_data()
    {
        QTest::addColumn<bool>("thumbnails");
        QTest::newRow("paused until select") << true;
        QTest::newRow("lands on release") << false;
    }
    void tvStepsAccumulate()
    {
        QFETCH(bool, thumbnails);
        ScreenRig rig(PlayerLayout::tv);
        VideoPlayerState &state = rig.open();
        SeekBarState &bar = *state.seekBar();
        if (thumbnails)
            bar.setTrickplayInfo(validThumbnails());
        rig.play(600000, 3600000);
        DpadKeyInput right{.key = Qt::Key_Right};
        // Three steps of 30000 from 600000 lead to 690000. Each press is paired with a release,
        // because without thumbnails it is the release that sends the seek.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(bar.handleTvKey(right), KeyResult::Handled);
            rig.key(Qt::Key_Right, KeyPhase::Up);
        }
        if (thumbnails) {
            // The steps have only moved the pending target; nothing but the pause has reached the
            // engine, and nothing will until Select.
            QCOMPARE(bar.pendingTarget(), std::optional<qint64>(690000));
            QCOMPARE(rig.transport, QStringList{"pause"});
            QVERIFY(!rig.manager->state().isPlaying());
            // Select commits the target that has been added up, so three presses cost one seek.
            QCOMPARE(bar.handleTvKey(DpadKeyInput{.key = Qt::Key_Return}), KeyResult::Handled);
            QTRY_COMPARE(rig.transport.constLast(), QStringLiteral("seek 690000"));
            rig.manager->state().setPosition(690000);
            QCOMPARE(rig.transport, QStringList({"pause", "seek 690000", "resume"}));
        } else {
            QTRY_COMPARE(rig.transport.size(), 3);
            // The rig's position is still 600000 throughout. That the seeks climb shows that each
            // step starts from the previous target and not from the position; otherwise all three
            // would be 630000.
            QCOMPARE(rig.transport, QStringList({"seek 630000", "seek 660000", "seek 690000"}));
            QVERIFY(rig.manager->state().isPlaying());
        }
        // Created after the steps, so the first recorded request is the one that Down makes.
        QSignalSpy focus(state.focusPlacement(), &PlayerFocusPlacement::focusRequested);
        QCOMPARE(bar.handleTvKey(DpadKeyInput{.key = Qt::Key_Down}), KeyResult::Handled);
        QCOMPARE(focus.takeFirst().at(0).value<PlayerFocus>(), PlayerFocus::PrimaryPlay);
        QCOMPARE(bar.handleTvKey(DpadKeyInput{.key = Qt::Key_Up}), KeyResult::Handled);
        // A key the bar has no use for must come back as ignored, so that its caller can still act
        // on it.
        QCOMPARE(bar.handleTvKey(DpadKeyInput{.key = Qt::Key_A}), KeyResult::Ignored);
    }

    // A relative seek while the scrub holds playback abandons it, resumes,
    // and seeks from the playing position.
    void directSeekAbandonsTheScrub()
    {
        ScreenRig rig(PlayerLayout::tv);
        VideoPlayerState &state = rig.open();
        SeekBarState &bar = *state.seekBar();
        bar.setTrickplayInfo(validThumbnails());
        rig.play(600000, 3600000);
        // One step puts the pending target at 630000 and pauses, which is the state the direct
        // seek then has to undo.
        bar.handleTvKey(DpadKeyInput{.key = Qt::Key_Right});
        QVERIFY(bar.pausedForScrub());
        state.transport().seekRelative(-10000);
        // 590000 is 600000 - 10000, counted from where the film stands; from the abandoned target
        // it would have been 620000. The resume comes before the seek, so playback isn't left
        // paused by a scrub that no longer exists.
        QTRY_COMPARE(rig.transport, QStringList({"pause", "resume", "seek 590000"}));
        QVERIFY(!bar.isScrubbing());
        QVERIFY(!bar.pendingTarget());
    }

    void wheelSteps_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<QList<QPointF>>("events"); // (angle, pixel) per event
        QTest::addColumn<QStringList>("expected");
        // A mouse wheel reports an angle of 120 per notch and no pixels. A touchpad row fills the
        // second coordinate instead.
        const auto notch = [](double angle) { return QPointF(angle, 0); };
        const int volume = int(pref::DesktopScrollWheelAction::volume);
        const int seek = int(pref::DesktopScrollWheelAction::seek);
        // The volume rows start from 50 and a step is worth 5.
        QTest::newRow("notch up raises") << volume << 1.0 << QList<QPointF>{notch(120)} << QStringList{"volume 55"};
        QTest::newRow("two notches down") << volume << 1.0 << QList<QPointF>{notch(-120), notch(-120)}
                                          << QStringList{"volume 45", "volume 40"};
        // Two events of -60 reach the -120 of a full notch together, so high-resolution wheels
        // step at the same rate as coarse ones.
        QTest::newRow("half notches add up") << volume << 1.0 << QList<QPointF>{notch(-60), notch(-60)}
                                             << QStringList{"volume 45"};
        // The +30 throws away the -60 gathered so far, and the next -60 throws away the +30. What
        // is left, -60, is half a notch, so nothing happens. A plain sum would give -90, which
        // isn't a step either, but it would carry the old direction along.
        QTest::newRow("reversal drops the partial") << volume << 1.0
                                                    << QList<QPointF>{notch(-60), notch(30), notch(-60)}
                                                    << QStringList{};
        // One event makes at most one step, however large its angle; five notches in a single
        // event still give 45.
        QTest::newRow("a fast spin is one step") << volume << 1.0 << QList<QPointF>{notch(-600)}
                                                 << QStringList{"volume 45"};
        // Sensitivity 200: the filter doubles deltas, and the threshold too.
        QTest::newRow("sensitivity 200") << volume << 2.0 << QList<QPointF>{notch(-120), notch(-240)}
                                         << QStringList{"volume 45"};
        QTest::newRow("touchpad pixels") << volume << 2.0 << QList<QPointF>{{0, -25}, {0, -25}}
                                         << QStringList{"volume 45"};
        // The rig plays from 60000 here. Up uses the forward length of 30000 and down the back
        // length of 10000, hence 90000 and 50000.
        QTest::newRow("seek up") << seek << 1.0 << QList<QPointF>{notch(120)} << QStringList{"seek 90000"};
        QTest::newRow("seek down") << seek << 1.0 << QList<QPointF>{notch(-120)} << QStringList{"seek 50000"};
        QTest::newRow("off") << int(pref::DesktopScrollWheelAction::off) << 1.0 << QList<QPointF>{notch(-120)} << QStringList{};
    }
    void wheelSteps()
    {
        QFETCH(int, action);
        QFETCH(double, multiplier);
        QFETCH(QList<QPointF>, events);
        QFETCH(QStringList, expected);
        ScreenRig rig;
        ScrollSensitivityBinding::ensureInitialized().setMultiplier(multiplier);
        rig.setPreference(PreferenceDeclarations::desktopScrollWheelAction, pref::DesktopScrollWheelAction(action));
        VideoPlayerState &state = rig.open();
        rig.play();
        QStringList seen;
        // The connection's context object. It is declared after the list the lambda writes to, so
        // it is destroyed first and cuts the connection before that list goes; the rig, which
        // lives longer, can't write to a dead list.
        QObject watcher;
        connect(&state, &VideoPlayerState::volumeChanged, &watcher,
                [&] { seen << QStringLiteral("volume %1").arg(state.volume()); });
        if (action == int(pref::DesktopScrollWheelAction::volume))
            state.transport().setOsdVolume(0.5);
        // Setting the starting volume may itself report a change, which must not count as a wheel
        // step.
        seen.clear();
        for (const QPointF &e : events)
            state.keys()->handleWheel(e.x(), e.y());
        // Both logs are joined, so a volume row also fails if the wheel seeks, and a seek row
        // fails if it changes the volume.
        QTRY_COMPARE(seen + rig.transport, expected);
    }

    // The row per layout in declared order, what each layout leaves out, and
    // the tooltips with their shortcuts.
    void buttonSetPerLayout_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("expected");
        // The desktop has the fullest row. The phone lacks volume, fullscreen and floatOnTop, and
        // the TV lacks cast as well.
        QTest::newRow("desktop") << int(PlayerLayout::desktop)
                                 << QStringList{"favorite", "speed", "audio", "cast", "volume", "quality", "zoom",
                                                "info", "fullscreen", "floatOnTop"};
        QTest::newRow("phone") << int(PlayerLayout::phone)
                               << QStringList{"favorite", "speed", "audio", "cast", "quality", "zoom", "info"};
        QTest::newRow("tv") << int(PlayerLayout::tv)
                            << QStringList{"favorite", "speed", "audio", "quality", "zoom", "info"};
    }
    void buttonSetPerLayout()
    {
        QFETCH(int, layout);
        QFETCH(QStringList, expected);
        ScreenRig rig{PlayerLayout(layout)};
        // A bare item, so the buttons that depend on the item's chapters, people or subtitles stay
        // away and the layout alone decides.
        rig.manager->queue().setQueue({entryOf({{"Id", "m"}})}, 0);
        OsdControls &controls = *rig.open().controls();
        QCOMPARE(buttonIds(controls), expected);
        const bool desktop = PlayerLayout(layout) == PlayerLayout::desktop;
        // The TV has no keyboard to hint at, so its text leaves the shortcut out. The phone's text
        // does carry it, but tooltips() tells the screen to show tooltips on the desktop only.
        QCOMPARE(tooltipOf(controls, QStringLiteral("info")),
                 PlayerLayout(layout) == PlayerLayout::tv ? QStringLiteral("Playback Information")
                                                          : QStringLiteral("Playback Information (I)"));
        QCOMPARE(controls.seekBackTooltip(), PlayerLayout(layout) == PlayerLayout::tv ? QStringLiteral("Seek back")
                                                                                      : QStringLiteral("Seek back (Left)"));
        QCOMPARE(controls.tooltips(), desktop);
        // What the settings list for this layout.
        QCOMPARE(osd::isOffered(OsdButton::cast, PlayerLayout(layout)), PlayerLayout(layout) != PlayerLayout::tv);
        QCOMPARE(osd::isOffered(OsdButton::floatOnTop, PlayerLayout(layout)), desktop);
        // The cast controls appear only during a cast session and follow the cast button, so no
        // layout offers them as a setting of their own.
        QVERIFY(!osd::isOffered(OsdButton::castControls, PlayerLayout(layout)));
        QVERIFY(osd::isOffered(OsdButton::info, PlayerLayout(layout)));
        if (desktop) {
            QCOMPARE(tooltipOf(controls, QStringLiteral("fullscreen")), QStringLiteral("Enter fullscreen (F11)"));
            // Fullscreen changes both the text and the shortcut, and takes floatOnTop out of the
            // row. The controls must follow the window without being opened again.
            rig.window.setFullscreen(true);
            QCOMPARE(tooltipOf(controls, QStringLiteral("fullscreen")), QStringLiteral("Exit fullscreen (Esc)"));
            QVERIFY(!buttonIds(controls).contains(QStringLiteral("floatOnTop")));
        }
    }

    // A shortcut in a tooltip is the key's name in the reader's language.
    void tooltipShortcutsNameTheKey()
    {
        ScreenRig rig{PlayerLayout::desktop};
        rig.manager->queue().setQueue({entryOf({{"Id", "m"}})}, 0);
        OsdControls &controls = *rig.open().controls();
        setLanguageOverride(QStringLiteral("de"));
        const QString german = controls.playPauseTooltip();
        // The override holds for the whole process and is lifted before the first check, because a
        // failing check returns at once and would leave later tests in German.
        setLanguageOverride(QStringLiteral("system"));
        // Whether the button currently says play or pause doesn't matter here; only the key's name
        // in brackets does.
        QVERIFY2(german == u"Abspielen (Leertaste)" || german == u"Pause (Leertaste)", qPrintable(german));
        QVERIFY2(controls.playPauseTooltip().endsWith(u" (Space)"), qPrintable(controls.playPauseTooltip()));
    }

    // Facts of the item: a favourite, chapters, cast and crew, subtitles to
    // show or to fetch, a pre-roll, a cast target; hidden and saved orders.
    void buttonsFollowTheItemAndTheLists()
    {
        ScreenRig rig;
        // Each fact brings one button: chapters, people for castAndCrew, and a media source for
        // subtitles. The source lists no streams, so the subtitles button depends on the right to
        // manage them, set below.
        rig.manager->queue().setQueue(
            {entryOf({{"Id", "m"},
                      {"Type", "Movie"},
                      {"UserData", {{"IsFavorite", true}}},
                      {"Chapters", {{{"StartPositionTicks", 0}}}},
                      {"People", {{{"Name", "A"}}}},
                      {"MediaSources", {{{"Id", "ms"}}}}})},
            0);
        rig.session->manageSubtitles = true;
        OsdControls &controls = *rig.open().controls();
        QCOMPARE(buttonIds(controls), QStringList({"favorite", "speed", "chapters", "subtitles", "audio", "castAndCrew",
                                                   "cast", "volume", "quality", "zoom", "info", "fullscreen", "floatOnTop"}));
        const OsdControl favorite = controls.controls().constFirst();
        QVERIFY(favorite.danger);
        QCOMPARE(favorite.tooltip, QStringLiteral("Remove from Favorites"));
        // Place 3 is the subtitles button. With no subtitle stream to choose it can only fetch
        // one, so it carries the download icon.
        QCOMPARE(controls.controls().at(3).icon, QStringLiteral("download"));

        rig.session->kind = QStringLiteral("googleCast");
        rig.setPreference(PreferenceDeclarations::osdButtonOrderDesktop, QStringLiteral("info,speed"));
        // A button missing from the saved order keeps its place behind the nearest listed one
        // before it in the declared order. "info" thus brings fullscreen and floatOnTop along, and
        // "speed" brings everything from chapters to zoom, while favorite has no listed button
        // before it and stays first. The cast session also adds castControls and removes volume.
        QCOMPARE(buttonIds(controls), QStringList({"favorite", "info", "fullscreen", "floatOnTop", "speed", "chapters",
                                                   "subtitles", "audio", "castAndCrew", "cast", "castControls",
                                                   "quality", "zoom"}));
        // Hiding cast hides the cast controls too.
        rig.setPreference(PreferenceDeclarations::hiddenOsdButtonsDesktop, QStringLiteral("cast,zoom"));
        QVERIFY(!buttonIds(controls).contains(QStringLiteral("castControls")));
        QVERIFY(!buttonIds(controls).contains(QStringLiteral("zoom")));

        // A user who may not manage subtitles, an item without streams: none.
        rig.setPreference(PreferenceDeclarations::osdButtonOrderDesktop, QString());
        rig.session->manageSubtitles = false;
        // A pre-roll isn't something the viewer can mark, so the favourite button goes. Subtitles
        // go because there is neither a stream to show nor the right to fetch one.
        rig.manager->queue().setQueue({entryOf({{"Id", "p"}, {"__velkoraIsPreroll", true}})}, 0);
        QVERIFY(!buttonIds(controls).contains(QStringLiteral("favorite")));
        QVERIFY(!buttonIds(controls).contains(QStringLiteral("subtitles")));
        // The bare map shape this time. A subtitle stream is enough for the button even without
        // the right to manage subtitles.
        rig.manager->queue().setQueue(
            {entryOf({{"Id", "r"}, {"MediaStreams", {{{"Type", "Subtitle"}}}}, {"UserData", {{"IsFavorite", 1}}}}, false)}, 0);
        QCOMPARE(buttonIds(controls).mid(0, 3), QStringList({"favorite", "speed", "subtitles"}));
        QVERIFY(!controls.controls().constFirst().danger); // only a boolean counts
    }

    void transportIconsAndSpeedPicker()
    {
        ScreenRig rig;
        rig.setPreference(PreferenceDeclarations::skipBackLength, qint64(15000));
        OsdControls &controls = *rig.open().controls();
        // Only some lengths have an icon with their number. 15 s has none and gets the plain
        // rewind icon, while 30 s forward and, below, 10 s back have theirs.
        QCOMPARE(controls.seekBackIcon(), QStringLiteral("fast_rewind"));
        QCOMPARE(controls.seekForwardIcon(), QStringLiteral("forward_30"));
        rig.setPreference(PreferenceDeclarations::skipBackLength, qint64(10000));
        QCOMPARE(controls.seekBackIcon(), QStringLiteral("replay_10"));
        QCOMPARE(controls.speedText(), QStringLiteral("1.0x"));
        QCOMPARE(controls.speedOptionLabels(),
                 QStringList({"0.5x", "0.75x", "1.0x", "1.25x", "1.5x", "1.75x", "2.0x"}));
        QCOMPARE(controls.speedPreselected(), 2);
        rig.manager->state().setSpeed(1.1);
        // 1.1 isn't among the choices, so no entry is preselected; the nearest one is not marked
        // instead.
        QCOMPARE(controls.speedPreselected(), -1);
        // The argument is a place in the list, not a speed: entry 2 is "1.0x", which reaches the
        // engine as speed 1.
        controls.chooseSpeed(2);
        QTRY_VERIFY(rig.backend->log.contains(QStringLiteral("speed 1")));

        // TV sizes: portrait with the largest-but-two scale.
        ScreenRig tv(PlayerLayout::tv);
        tv.setPreference(PreferenceDeclarations::desktopUiScale, pref::DesktopUiScale::extraLarge);
        OsdControls &tvControls = *tv.open().controls();
        tvControls.setLandscape(false);
        // The base sizes of 48 and 24 are both multiplied by 1.3, giving 62.4 for the button and
        // 31.2 for its icon.
        QCOMPARE(tvControls.buttonSize(), 48 * 1.3);
        QCOMPARE(tvControls.iconSize(), 24 * 1.3);
    }

    // Mute at 35 % and back; unmute with nothing remembered gives full volume.
    void volumeMenu()
    {
        ScreenRig rig;
        VideoPlayerState &state = rig.open();
        OsdControls &controls = *state.controls();
        // The menu works on a scale from 0 to 1 and the player state on one from 0 to 100, so 0.35
        // here is 35 there.
        controls.setOsdVolume(0.35);
        QCOMPARE(controls.volumeIcon(), QStringLiteral("volume_down"));
        QCOMPARE(controls.muteTooltip(), QStringLiteral("Mute"));
        controls.toggleMute();
        QCOMPARE(state.volume(), 0.0);
        QCOMPARE(controls.volumeIcon(), QStringLiteral("volume_off"));
        QCOMPARE(controls.muteTooltip(), QStringLiteral("Unmute"));
        controls.toggleMute();
        // Muting sets the volume to zero but remembers the 35, which the second toggle brings
        // back.
        QCOMPARE(state.volume(), 35.0);
        // Values above 1 are clamped, so 1.7 ends at 100.
        controls.setOsdVolume(1.7);
        QCOMPARE(state.volume(), 100.0);
    }

    // A press of the row reaches the screen as the action of that button,
    // and shows the display again.
    void pressesReachTheScreen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::newRow("play/pause") << "playPause" << "transport:pause";
        // The rig's starting position of 60000 plus the forward length of 30000.
        QTest::newRow("seek forward") << "seekForward" << "transport:seek 90000";
        QTest::newRow("zoom") << "zoom" << "zoom";
        QTest::newRow("fullscreen") << "fullscreen" << "fullscreen";
        QTest::newRow("float on top") << "floatOnTop" << "onTop";
        QTest::newRow("stream info") << "info" << "info";
        QTest::newRow("subtitles") << "subtitles" << "subtitles";
        QTest::newRow("group") << "syncPlay" << "syncPlay";
    }
    void pressesReachTheScreen()
    {
        QFETCH(QString, button);
        QFETCH(QString, expected);
        ScreenRig rig;
        rig.session->inGroup = button == u"syncPlay"; // the group's button shows only in a group
        rig.manager->queue().setQueue({entryOf({{"Id", "m"}, {"Type", "Movie"}})}, 0);
        rig.play();
        VideoPlayerState &state = rig.open();
        if (rig.session->inGroup)
            QCOMPARE(tooltipOf(*state.controls(), button), QStringLiteral("SyncPlay group"));
        QStringList signalled;
        connect(&state, &VideoPlayerState::streamInfoRequested, this,
                [&signalled] { signalled << QStringLiteral("info"); });
        connect(&state, &VideoPlayerState::subtitlePickerRequested, this,
                [&signalled] { signalled << QStringLiteral("subtitles"); });
        connect(&state, &VideoPlayerState::syncPlaySheetRequested, this,
                [&signalled] { signalled << QStringLiteral("syncPlay"); });
        // The mode's name before the press. A zoom press has no signal to listen for here, so it
        // is recognised by this name changing.
        const QString fit = state.zoom()->modeName();
        // Gathers the traces of every action the rows can cause: signals, the engine log, the zoom
        // mode and the window's flags. Comparing the result with a list of one proves that the
        // press did its own job and none of the others.
        const auto observed = [&] {
            QStringList seen = signalled;
            if (!rig.transport.isEmpty())
                seen << QStringLiteral("transport:") + rig.transport.join(QLatin1Char(','));
            if (state.zoom()->modeName() != fit)
                seen << QStringLiteral("zoom");
            if (state.window().isFullscreen())
                seen << QStringLiteral("fullscreen");
            if (state.window().isAlwaysOnTop())
                seen << QStringLiteral("onTop");
            return seen;
        };
        // The display must be hidden first, or the last check couldn't tell a press that shows it
        // from one that does nothing to it.
        rig.clock->advance(PlayerOsdVisibility::kHideMs);
        QVERIFY(!state.controlsVisible());
        state.controls()->press(button);
        QTRY_COMPARE(observed(), QStringList{expected});
        QVERIFY(state.controlsVisible());
    }

    // The TV row's stops as the screen shows them: the seek bar above; in a
    // left-to-right layout the transport then the secondary buttons by place
    // (six on TV for a film: 0 to 5); in a right-to-left one all of it
    // mirrored, "previous" at the right end and the row left of "next".
    void tvFocusMoves_data()
    {
        using F = PlayerFocus;
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<PlayerFocusStop>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("leftToScreen");
        QTest::addColumn<PlayerFocusStop>("expected"); // PlayerFocus::None: consumed
        // An empty stop has two uses, told apart by leftToScreen: with false the key is consumed
        // and focus stays put, with true the row doesn't handle the key at all and nothing is
        // expected.
        const PlayerFocusStop none;
        const PlayerFocusStop seekBar{F::SeekBar};
        struct Row {
            const char *name;
            PlayerFocusStop from;
            int key;
            bool leftToScreen;
            PlayerFocusStop expected;
        };
        const int left = Qt::Key_Left;
        const int right = Qt::Key_Right;
        // Stops are named by their logical place, so TransportFirst is at the left end here. Left
        // from it goes to the seek bar, while right from the last button is swallowed, so focus
        // can't leave the row at that end.
        const QList<Row> leftToRight{
            {"left from previous", {F::TransportFirst}, left, false, seekBar},
            {"right along", {F::TransportFirst}, right, false, {F::SeekBack}},
            {"left along", {F::PrimaryPlay}, left, false, {F::SeekBack}},
            {"into the row", {F::TransportLast}, right, false, {F::SecondaryButton, 0}},
            {"along the row", {F::SecondaryButton, 2}, right, false, {F::SecondaryButton, 3}},
            {"back to transport", {F::SecondaryButton, 0}, left, false, {F::TransportLast}},
            {"up from a button", {F::SecondaryButton, 2}, Qt::Key_Up, false, seekBar},
            {"last consumes right", {F::SecondaryButton, 5}, right, false, none},
            {"a place past the row is none", {F::SecondaryButton, 6}, left, true, none},
            {"down is the screen's", {F::PrimaryPlay}, Qt::Key_Down, true, none},
            {"seek bar keys its own", {F::SeekBar}, right, true, none},
        };
        // The same stops with the arrows exchanged: TransportFirst is now at the right end, left
        // moves on to higher places and right moves back. Up still leads to the seek bar.
        const QList<Row> rightToLeft{
            {"right from previous", {F::TransportFirst}, right, false, seekBar},
            {"left along from previous", {F::TransportFirst}, left, false, {F::SeekBack}},
            {"left along the transport", {F::PrimaryPlay}, left, false, {F::SeekForward}},
            {"right along the transport", {F::SeekForward}, right, false, {F::PrimaryPlay}},
            {"left into the row", {F::TransportLast}, left, false, {F::SecondaryButton, 0}},
            {"right back to transport", {F::SecondaryButton, 0}, right, false, {F::TransportLast}},
            {"left along the row", {F::SecondaryButton, 2}, left, false, {F::SecondaryButton, 3}},
            {"right along the row", {F::SecondaryButton, 3}, right, false, {F::SecondaryButton, 2}},
            {"last consumes left", {F::SecondaryButton, 5}, left, false, none},
            {"up from a button", {F::SecondaryButton, 5}, Qt::Key_Up, false, seekBar},
            {"seek bar keys its own", {F::SeekBar}, left, true, none},
        };
        // The two tables use some of the same row names, and the prefix keeps them apart in the
        // test's output.
        for (const Row &row : leftToRight)
            QTest::addRow("ltr: %s", row.name) << false << row.from << row.key << row.leftToScreen << row.expected;
        for (const Row &row : rightToLeft)
            QTest::addRow("rtl: %s", row.name) << true << row.from << row.key << row.leftToScreen << row.expected;
    }
    void tvFocusMoves()
    {
        QFETCH(bool, rightToLeft);
        QFETCH(PlayerFocusStop, from);
        QFETCH(int, key);
        QFETCH(bool, leftToScreen);
        QFETCH(PlayerFocusStop, expected);
        ScreenRig rig(PlayerLayout::tv);
        rig.manager->queue().setQueue({entryOf({{"Id", "m"}})}, 0);
        OsdControls &controls = *rig.open().controls();
        // The rows count on places 0 to 5. If the TV set changed, "last consumes right" would no
        // longer test the last button, so the size is checked first.
        QCOMPARE(controls.controls().size(), 6);
        const std::optional<PlayerFocusStop> move
            = controls.tvFocusMove(from, key, rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // No value means the key is left to the screen. A value holding PlayerFocus::None is
        // different: the key was used up without a move.
        QCOMPARE(!move.has_value(), leftToScreen);
        if (move)
            QVERIFY2(*move == expected, qPrintable(QStringLiteral("went to %1/%2").arg(int(move->target)).arg(move->button)));
    }

    // Phone: double taps on one side add up in its indicator, each seeking
    // once, until 600 ms pass; vertical drags set brightness or volume.
    void phoneDoubleTaps()
    {
        ScreenRig rig(PlayerLayout::phone);
        PlayerGestures &gestures = *rig.open().gestures();
        rig.play(600000, 3600000);
        QList<int> counts;
        for (int i = 0; i < 3; ++i) {
            // A tap at 300 in a width of 400 is on the forward side. The press only records where
            // it was; doubleTap then seeks to that side.
            gestures.doubleTapDown(300, 400);
            gestures.doubleTap(400);
            counts << gestures.forwardSeconds();
            rig.clock->advance(500);
        }
        // Each pause is 500 ms, shorter than the 600 ms that end a series, so the indicator keeps
        // adding 30.
        QCOMPARE(counts, QList<int>({30, 60, 90}));
        QVERIFY(gestures.forwardVisible());
        // Only the indicator adds up. Each tap seeks 30000 from the current position, and the rig
        // leaves that at 600000, so the same target comes three times.
        QCOMPARE(rig.transport, QStringList({"seek 630000", "seek 630000", "seek 630000"}));
        // Together with the last 500 ms this makes 600 since the third tap, exactly when the
        // series ends.
        rig.clock->advance(100);
        QVERIFY(!gestures.forwardVisible());
        // One pixel left of the middle is already the back side. The new series starts there at 10
        // and the forward count is back to zero.
        gestures.doubleTapDown(199, 400);
        gestures.doubleTap(400);
        QCOMPARE(gestures.backSeconds(), 10);
        QCOMPARE(gestures.forwardSeconds(), 0);
        QVERIFY(!rig.state->controlsLocked());
    }

    void phoneDrags_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<double>("endY");
        QTest::addColumn<double>("brightness");
        QTest::addColumn<double>("volume");
        const int phone = int(PlayerLayout::phone);
        // A drag over 70 % of the height covers the whole range, so 35 % adds 0.5 and takes the
        // brightness from 0.5 to 1.0. On the right, 7 % down takes 10 off the volume: 50 to 40.
        QTest::newRow("left half up 35 %") << phone << QPointF(100, 500) << 500 - 0.35 * 1000 << 1.0 << 50.0;
        QTest::newRow("right half down") << phone << QPointF(300, 500) << 500 + 0.07 * 1000 << 0.5 << 40.0;
        // Exactly half the width still belongs to brightness. 70 of 1000 pixels is 7 %, which adds
        // 0.1.
        QTest::newRow("the middle is brightness") << phone << QPointF(200, 500) << 430.0 << 0.6 << 50.0;
        // Drags that begin close to the top or bottom edge are ignored, however far they go. So is
        // any drag on the desktop layout.
        QTest::newRow("top band") << phone << QPointF(100, 20) << 0.0 << 0.5 << 50.0;
        QTest::newRow("bottom band") << phone << QPointF(300, 970) << 500.0 << 0.5 << 50.0;
        QTest::newRow("desktop") << int(PlayerLayout::desktop) << QPointF(100, 500) << 0.0 << 0.5 << 50.0;
    }
    void phoneDrags()
    {
        QFETCH(int, layout);
        QFETCH(QPointF, start);
        QFETCH(double, endY);
        QFETCH(double, brightness);
        QFETCH(double, volume);
        ScreenRig rig{PlayerLayout(layout)};
        VideoPlayerState &state = rig.open();
        state.transport().setOsdVolume(0.5);
        PlayerGestures &gestures = *state.gestures();
        gestures.dragStarted(start.x(), start.y(), 400, 1000);
        // The way is covered in two moves, so the expected value also shows that an intermediate
        // move isn't counted twice.
        gestures.dragMoved((start.y() + endY) / 2);
        gestures.dragMoved(endY);
        QCOMPARE(gestures.brightness(), brightness);
        QCOMPARE(state.volume(), volume);
        // The indicator comes up only for a drag that really changed the brightness; volume drags
        // and ignored ones leave it hidden.
        QCOMPARE(gestures.brightnessIndicatorVisible(), brightness != 0.5);
    }

    void selectorMarking_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QVariant>("selected");
        QTest::addColumn<int>("marked");
        QTest::addColumn<int>("focused");
        // No selection and a wrong selection differ in focus: with none named the first row takes
        // the focus, so the dialog can be used by keys, while an index outside the list gives
        // neither mark nor focus.
        QTest::newRow("none named") << 3 << QVariant() << -1 << 0;
        QTest::newRow("current") << 3 << QVariant(2) << 2 << 2;
        QTest::newRow("beyond the list") << 3 << QVariant(3) << -1 << -1;
        QTest::newRow("negative") << 3 << QVariant(-1) << -1 << -1;
        QTest::newRow("empty list") << 0 << QVariant() << -1 << -1;
    }
    void selectorMarking()
    {
        QFETCH(int, count);
        QFETCH(QVariant, selected);
        QFETCH(int, marked);
        QFETCH(int, focused);
        TrackSelectorModel model;
        QVariantList options;
        for (int i = 0; i < count; ++i)
            options << QVariantMap{{"label", QStringLiteral("Track %1").arg(i)}, {"labelLineLimit", 1}};
        model.setOptions(options);
        model.setSelectedIndex(selected);
        QCOMPARE(model.markedRow(), marked);
        QCOMPARE(model.focusRow(), focused);
        QCOMPARE(model.count(), count);
    }

    void dialogPlacement_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<double>("systemInset");
        QTest::addColumn<double>("maxHeight");
        QTest::addColumn<double>("alignY");
        // 1080 less the 360 kept free for the on-screen keyboard and a margin of 24 leaves 696.
        // The panel also moves up, to -0.85, near the top edge.
        QTest::newRow("tv keyboard") << true << true << 0.0 << 1080.0 - 360 - 24 << -0.85;
        QTest::newRow("tv") << true << false << 0.0 << 1080.0 - 24 << 0.0;
        QTest::newRow("desktop ignores the flag") << false << true << 0.0 << 1080.0 - 24 << 0.0;
        // The larger of the two keyboard heights counts, not their sum: 500 replaces the 360,
        // which leaves 556.
        QTest::newRow("system keyboard larger") << true << true << 500.0 << 1080.0 - 500 - 24 << -0.85;
    }
    void dialogPlacement()
    {
        QFETCH(bool, tv);
        QFETCH(bool, keyboard);
        QFETCH(double, systemInset);
        QFETCH(double, maxHeight);
        QFETCH(double, alignY);
        StyledDialogLayout layout;
        // The inputs are set by property name, the way a QML binding would reach them. A misspelt
        // name wouldn't fail here: QObject would quietly add a dynamic property and the layout
        // would keep its default.
        layout.setProperty("tv", tv);
        layout.setProperty("keyboardVisible", keyboard);
        layout.setProperty("screenHeight", 1080.0);
        layout.setProperty("systemKeyboardInset", systemInset);
        QCOMPARE(layout.maxPanelHeight(), maxHeight);
        QCOMPARE(layout.alignY(), alignY);
        // The reserve is a lower limit while the keyboard is up; a taller system keyboard may push
        // the inset above it.
        if (layout.keyboardUp())
            QVERIFY(layout.insetBottom() >= StyledDialogLayout::kKeyboardReserve);
    }
};

// These tests work on the state objects alone and create no window, so they run with the main
// function that needs no GUI.
TARVO_TEST_GUILESS_MAIN(TestOsdControls)
#include "test_osd_controls.moc"
