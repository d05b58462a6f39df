// The audiobook view's state over a playback manager with a scripted engine,
// a fake clock, the real bookmark, note and resume services over a
// preference file in a temporary folder, and the process-wide sleep timer:
// chapter-wise transport and skips, the resume rule, the sleep sheet and its
// expiry dialog, the speed sheet's keys, bookmarks and notes made through the
// view, the CSV export, and the key focus of the split and stacked layouts.

#include "playback/services/sleep_timer_controller.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "playback_core/queue_service.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/audiobook_player_state.h"
#include "ui/screens/playback/video_player_state.h"

#include "screen_rig.h"

#include "await_task.h"
#include "compare_eq.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

using Area = AudiobookNavigationState::Area;

// Plays the server with fixed answers. The three fields at the end steer it: a test sets them
// before the call it wants to influence and reads the accepted favourite changes from favorites
// afterwards.
struct BookServerStub final : AudioPlayerServer {
    QCoro::Task<LyricsData> lyrics(AggregatedItem, std::optional<QString>) override
    {
        throw std::runtime_error("no lyrics");
        // Never reached, but a function without co_return would not be a coroutine. With it, the
        // exception is kept in the task and comes out where the task is awaited, not at the call.
        co_return LyricsData{};
    }
    QCoro::Task<QList<QueueEntry>> instantMix(AggregatedItem, int) override { co_return QList<QueueEntry>{}; }
    QCoro::Task<void> createPlaylist(AggregatedItem, QStringList, QString) override { co_return; }
    // The failure is thrown before the list is touched, so favorites holds only changes that went
    // through, such as "book on" for the item with id "book".
    QCoro::Task<void> setFavorite(AggregatedItem item, bool favorite) override
    {
        if (favoriteFails)
            throw std::runtime_error("refused");
        favorites << item.id() + (favorite ? QStringLiteral(" on") : QStringLiteral(" off"));
        co_return;
    }
    QString artworkSource(const AggregatedItem &) const override { return {}; }
    QString imageSource(const QString &artwork) const override { return artwork; }
    // While full is unset the task fails, so the view has only the data of the queue entry to work
    // with. Once it is set, the item comes back with that record in place of its own.
    QCoro::Task<AggregatedItem> fullItem(AggregatedItem item) override
    {
        if (!full)
            throw std::runtime_error("not found");
        co_return item.withRawData(*full);
    }
    std::optional<json> full;
    QStringList favorites;
    bool favoriteFails = false;
};

// Reports that no cast is active and completes each request at once without effect, so the tests
// exercise local playback only.
struct BookCastStub final : AudioCastService {
    AudioCastKind::Kind activeKind() const override { return AudioCastKind::None; }
    QString remoteState() const override { return {}; }
    qint64 remotePositionTicks() const override { return 0; }
    std::optional<double> remoteVolume() const override { return std::nullopt; }
    void setShownVolume(std::optional<double>) override {}
    QCoro::Task<std::optional<double>> readVolume() override { co_return std::nullopt; }
    QCoro::Task<void> writeVolume(double) override { co_return; }
    QCoro::Task<void> run(Action, qint64) override { co_return; }
    QCoro::Task<void> pickAndPlay(PlayRequest) override { co_return; }
};

// Has no server for any id, which leaves the preference store as the only place the bookmark and
// note services can work with.
struct NoServers final : AudiobookMarksServers {
    std::optional<AudiobookMarksServer> serverFor(const QString &) const override { return std::nullopt; }
};

// The root is read anew at each call, so a test can point a later export to another place by
// assigning the field.
struct FolderStub final : AudiobookExportFolder {
    QCoro::Task<QString> offlineRoot() override
    {
        const QString copy = root;
        co_return copy;
    }
    QString root;
};

// Start positions are in ticks of 100 ns, 10,000 to the millisecond: 60,000 ms becomes 600,000,000
// ticks.
json chapter(const char *name, qint64 ms) { return {{"Name", name}, {"StartPositionTicks", ms * 10'000}}; }

// The chapters start at 0, 60 and 120 seconds, and the positions used in the tests are chosen
// around these. Without chapters the key is left out altogether, not set to an empty array.
json bookRaw(const char *name = "Plain Book", bool chapters = true)
{
    json raw = {{"Id", "book"}, {"Name", name}, {"Type", "AudioBook"}, {"MediaType", "Audio"}};
    if (chapters)
        raw["Chapters"] = json::array({chapter("One", 0), chapter("Two", 60'000), chapter("Three", 120'000)});
    return raw;
}

// The ids "book" and "srv" are the keys under which the tests load and save bookmarks, notes and
// resume positions, so they must stay the same here and there.
QueueEntry bookEntry(json raw) { return QueueEntry::item(QStringLiteral("book"), QStringLiteral("srv"), std::make_shared<const json>(raw)); }

// Holds one view with all its collaborators. The field order matters: base comes first because the
// store path, the clock and the manager of the later fields are taken from it.
struct BookRig {
    explicit BookRig(PlayerLayout layout = PlayerLayout::desktop) : base(layout)
    {
        // The store is loaded before any test can read or save a mark or a resume position through
        // the services.
        store->initBlocking();
        folder->root = base.dir.filePath(QStringLiteral("offline"));
    }
    // The view goes before everything else, while the manager and the services it was given are
    // still held here.
    ~BookRig() { state.reset(); }

    // Fills the queue first, so that the view already finds its book when it starts. With nullopt
    // the queue stays empty. Preferences and marks that should count from the beginning must be
    // stored before this call. The reference is good until state is reset or open runs again.
    AudiobookPlayerState &open(std::optional<json> raw = bookRaw())
    {
        if (raw)
            base.manager->queue().setQueue({bookEntry(*raw)}, 0);
        AudiobookPlayerCollaborators c;
        c.manager = base.manager;
        c.preferences = base.prefs;
        c.clock = base.clock;
        c.server = server;
        c.cast = std::make_shared<BookCastStub>();
        c.bookmarks = bookmarks;
        c.notes = notes;
        c.resume = resume;
        c.sleepTimer = sleepTimer;
        c.exports = folder;
        c.layout = base.layout;
        state = std::make_unique<AudiobookPlayerState>(std::move(c));
        state->start();
        // 400 and 1280 lie on either side of the 760 at which the drawer turns wide, as layouts()
        // checks.
        state->drawer()->setAvailableWidth(base.layout == PlayerLayout::phone ? 400 : 1280);
        return *state;
    }

    // Types a sequence on the remote: U, D, L and R are the arrows and any other letter is Select,
    // written as S. The view must accept each key, and a swallowed key counts as accepted. A key
    // that should be refused has to go to handleKey directly, as in layouts().
    void keys(const QString &sequence)
    {
        for (const QChar c : sequence) {
            DpadKeyInput input;
            input.key = c == QLatin1Char('U')   ? Qt::Key_Up
                        : c == QLatin1Char('D') ? Qt::Key_Down
                        : c == QLatin1Char('L') ? Qt::Key_Left
                        : c == QLatin1Char('R') ? Qt::Key_Right
                                                : Qt::Key_Return;
            QVERIFY(state->navigation()->handleKey(input));
        }
    }

    // Puts the focus into one short string, so that a table row can name it. "row 2.0" is the
    // third row with its first action, and "row -1.0" is the export position above the first row.
    QString focus() const
    {
        const AudiobookNavigationState &n = *state->navigation();
        switch (n.area()) {
        case Area::Header: return QStringLiteral("header %1").arg(n.headerIndex());
        case Area::Progress: return QStringLiteral("progress");
        case Area::Transport: return QStringLiteral("transport %1").arg(n.transportIndex());
        case Area::ActionRail: return QStringLiteral("rail %1").arg(n.actionIndex());
        case Area::DrawerTabs: return QStringLiteral("tabs %1").arg(state->drawer()->tabIndex());
        // The drawer content can have the focus without a row being engaged; only an engaged row
        // has indexes worth reporting.
        case Area::DrawerContent:
            return n.drawerEngaged() ? QStringLiteral("row %1.%2").arg(n.drawerItemIndex()).arg(n.rowActionIndex())
                                     : QStringLiteral("list");
        }
        return {};
    }

    ScreenRig base;
    // Bookmarks, notes and resume positions share this one store, in a file that goes away with
    // the temporary folder.
    std::shared_ptr<PreferenceStore> store
        = std::make_shared<PreferenceStore>(base.dir.filePath(QStringLiteral("marks.json")));
    std::shared_ptr<BookServerStub> server = std::make_shared<BookServerStub>();
    std::shared_ptr<AudiobookBookmarksService> bookmarks
        = std::make_shared<AudiobookBookmarksService>(store, std::make_shared<NoServers>(), base.clock);
    std::shared_ptr<AudiobookNotesService> notes
        = std::make_shared<AudiobookNotesService>(store, std::make_shared<NoServers>(), base.clock);
    std::shared_ptr<AudiobookResumeService> resume = std::make_shared<AudiobookResumeService>(store);
    // Runs on the same manager and clock as the view, so one advance() moves the countdown and the
    // view's own timers together.
    std::shared_ptr<SleepTimerController> sleepTimer = std::make_shared<SleepTimerController>(base.manager, base.clock);
    std::shared_ptr<FolderStub> folder = std::make_shared<FolderStub>();
    std::unique_ptr<AudiobookPlayerState> state;
};

} // namespace

// Qt Test runs each private slot as a test, once for each row of the slot with the same name and
// "_data". Each run builds its own BookRig. QTRY_ checks stand where a result arrives through the
// event loop, which advancing the fake clock does not replace.
class TestAudiobookPlayerState : public QObject {
    Q_OBJECT

private slots:
    // The controls are numbered from the left: 0 previous, 1 back 10 s, 2 play/pause, 3 forward 30
    // s, 4 next. Expected values are entries of the engine's transport log.
    void transport_data()
    {
        QTest::addColumn<bool>("chapters");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("control"); // transport index
        QTest::addColumn<QString>("expected");
        // 63,000 is exactly 3,000 ms after the chapter start at 60,000, which still counts as its
        // beginning, so previous goes to chapter One at 0.
        QTest::newRow("previous 3000 ms into chapter 2") << true << qint64(63'000) << 0 << "seek 0";
        // One millisecond more and previous restarts the current chapter at 60,000.
        QTest::newRow("previous 3001 ms into chapter 2") << true << qint64(63'001) << 0 << "seek 60000";
        // There is no chapter before the first, so its own start is the target even within the
        // first 3,000 ms.
        QTest::newRow("previous in chapter 1") << true << qint64(1'500) << 0 << "seek 0";
        // With no chapters to step through, the command goes on to the queue; the same holds for
        // next below.
        QTest::newRow("previous without chapters") << false << qint64(63'000) << 0 << "previous";
        QTest::newRow("next") << true << qint64(63'000) << 4 << "seek 120000";
        // 130,000 lies in chapter Three, which starts at 120,000. No chapter follows, so next
        // leaves the book for the next queue entry.
        QTest::newRow("next in the last chapter") << true << qint64(130'000) << 4 << "next";
        QTest::newRow("next without chapters") << false << qint64(1'000) << 4 << "next";
        // 4,000 - 10,000 would be -6,000; the target is held at 0.
        QTest::newRow("back 10 s at 4 s") << true << qint64(4'000) << 1 << "seek 0";
        // 590,000 + 30,000 = 620,000 is past the duration of 600,000 and is passed on as it is:
        // only the lower end is limited.
        QTest::newRow("forward 30 s, not clamped") << true << qint64(590'000) << 3 << "seek 620000";
        QTest::newRow("play/pause while playing") << true << qint64(4'000) << 2 << "pause";
    }

    // The number of key presses is the distance from 2, so control 0 becomes "LLS", control 2 just
    // "S" and control 4 "RRS".
    void transport()
    {
        QFETCH(bool, chapters);
        QFETCH(qint64, position);
        QFETCH(int, control);
        QFETCH(QString, expected);
        BookRig rig;
        rig.open(bookRaw("Plain Book", chapters));
        rig.base.play(position, 600'000);
        // Drops whatever opening and starting playback logged, so that the comparison sees the
        // effect of the keys alone.
        rig.base.transport.clear();
        // From play/pause (2) to the control by keys, then Select.
        rig.keys(QString(std::abs(control - 2), control < 2 ? QLatin1Char('L') : QLatin1Char('R')) + QStringLiteral("S"));
        TARVO_COMPARE_EQ(rig.base.transport, QStringList{expected});
    }

    // The zoomed bar's end labels: the time back to the window's start with
    // "-" at the start end, the time on to its end with "+" at the other;
    // together they span the window.
    void zoomedBarEndLabels_data()
    {
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        constexpr qint64 minute = 60'000;
        // A book this short fits into the window whole, so the two labels add up to its full 4
        // minutes.
        QTest::newRow("4 min book at its start") << 4 * minute << qint64(0) << "-0:00" << "+4:00";
        QTest::newRow("4 min book at its end") << 4 * minute << 4 * minute << "-4:00" << "+0:00";
        // The window of a long book spans one hour. Half an hour back from 10:00 would fall before
        // the book, so the window is held at 0:00 to 1:00:00.
        QTest::newRow("3 h book at 10 min") << 180 * minute << 10 * minute << "-10:00" << "+50:00";
        // Away from the ends the window is centred on the position: 1:00:00 to 2:00:00 around
        // 1:30:00.
        QTest::newRow("3 h book at 1 h 30") << 180 * minute << 90 * minute << "-30:00" << "+30:00";
        // Held at the other end, the window is 2:00:00 to 3:00:00, which puts 2:50:00 50 minutes
        // after its start and 10 before its end.
        QTest::newRow("3 h book at 2 h 50") << 180 * minute << 170 * minute << "-50:00" << "+10:00";
    }
    void zoomedBarEndLabels()
    {
        QFETCH(qint64, duration);
        QFETCH(qint64, position);
        QFETCH(QString, start);
        QFETCH(QString, end);
        BookRig rig;
        rig.open();
        rig.base.play(position, duration);
        TARVO_COMPARE_EQ(rig.state->timeline()->windowLeftText(), start);
        TARVO_COMPARE_EQ(rig.state->timeline()->windowRightText(), end);
    }

    // The stored position is compared with the 9,000 ms at which playback opens. 3,000 ms ahead is
    // enough for a seek, 1,000 ms ahead is not, and a stored position behind is ignored.
    void resume_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("12000 at 9000 seeks") << qint64(12'000) << QStringList{"seek 12000"};
        QTest::newRow("10000 at 9000 stays") << qint64(10'000) << QStringList{};
        QTest::newRow("behind never moves back") << qint64(3'000) << QStringList{};
    }

    void resume()
    {
        QFETCH(qint64, stored);
        QFETCH(QStringList, expected);
        BookRig rig;
        // Must be stored before the view opens, as it is the value the view's check has to find.
        awaitTask(rig.resume->save(QStringLiteral("srv"), QStringLiteral("book"), stored));
        rig.open();
        // The media is not open yet: no check and nothing saved, even while playing.
        rig.base.manager->state().setPosition(9'000);
        rig.base.manager->state().setPlaying(true);
        // A full save interval passes here. If saving were already allowed, the 9,000 would
        // overwrite the stored position before it had been compared.
        rig.base.clock->advance(5'000);
        rig.base.manager->state().setPlaying(false);
        TARVO_COMPARE_EQ(rig.base.transport, QStringList{});
        // A missing record reads as -1, which no real position equals.
        TARVO_COMPARE_EQ(rig.resume->load(QStringLiteral("srv"), QStringLiteral("book")).value_or(-1), stored);
        // Opens the media at 9,000 ms, which lets the resume check run.
        rig.base.play(9'000, 600'000);
        TARVO_COMPARE_EQ(rig.base.transport, expected);
        // Once the check ended, the 5 s tick saves the position.
        rig.base.manager->state().setPosition(20'000);
        rig.base.clock->advance(5'000);
        // Saving finishes through the event loop, so the value is waited for after the tick.
        QTRY_COMPARE(rig.resume->load(QStringLiteral("srv"), QStringLiteral("book")).value_or(-1), qint64(20'000));
        rig.base.manager->state().setPosition(21'000);
        // The clock has not moved since the position became 21,000, so no tick can have saved it.
        // The save has to come from closing the view, and the service in the rig outlives the view
        // to complete it.
        rig.state.reset();
        QTRY_COMPARE(rig.resume->load(QStringLiteral("srv"), QStringLiteral("book")).value_or(-1), qint64(21'000));
    }

    void sleepSheetAndExpiry()
    {
        BookRig rig;
        AudiobookPlayerState &s = rig.open();
        rig.base.play(10'000, 600'000);
        TARVO_COMPARE_EQ(s.sleep()->sheetTitle(), QStringLiteral("Sleep timer"));
        // -1 means that no tile is marked, because no timer runs.
        TARVO_COMPARE_EQ(s.sleep()->tile(), -1);
        rig.keys(QStringLiteral("DLS")); // the rail's sleep entry
        QVERIFY(s.sleep()->sheetOpen());
        // Closes the sheet at once, while the preset is saved and the timer started a little
        // later; hence the waiting checks below.
        s.sleep()->chooseMinutes(45);
        QVERIFY(!s.sleep()->sheetOpen());
        QTRY_COMPARE(rig.base.prefs->get(PreferenceDeclarations::audiobookSleepPresetMin), qint64(45));
        QTRY_VERIFY(s.sleep()->active());
        // 45:00 less 50 s leaves 44:10. The title shows it in full and the badge rounds down to
        // whole minutes.
        rig.base.clock->advance(50'000);
        TARVO_COMPARE_EQ(s.sleep()->tile(), 4);
        TARVO_COMPARE_EQ(s.sleep()->badge(), QStringLiteral("44m"));
        TARVO_COMPARE_EQ(s.sleep()->sheetTitle(), QStringLiteral("Sleep Mode Activated — Time Remaining: 44:10"));
        s.sleep()->togglePause();
        TARVO_COMPARE_EQ(s.sleep()->sheetTitle(), QStringLiteral("Sleep Timer Paused — Time Remaining: 44:10"));
        s.sleep()->togglePause();
        rig.base.transport.clear();
        // 44:10 is exactly what is left, so the timer ends on this step and playback is paused.
        rig.base.clock->advance(44 * 60'000 + 10'000);
        QVERIFY(s.sleep()->expiryOpen());
        TARVO_COMPARE_EQ(s.sleep()->expiryText(),
                         QStringLiteral("Your sleep timer (45 min) has finished. What would you like to do?"));
        TARVO_COMPARE_EQ(rig.base.transport, QStringList{"pause"});
        // Starts over with the full 45 minutes, not with a remainder, and resumes the playback
        // that the expiry had paused.
        s.sleep()->restart();
        QVERIFY(!s.sleep()->expiryOpen());
        TARVO_COMPARE_EQ(rig.sleepTimer->remainingMs(), qint64(45 * 60'000));
        TARVO_COMPARE_EQ(rig.base.transport, (QStringList{"pause", "resume"}));

        // End of chapter; "Add Custom Value" opens the sheet that then resumes.
        rig.base.manager->state().setPosition(10'000);
        // At 10,000 ms the current chapter is One, so the timer is to end where Two begins.
        s.sleep()->chooseEndOfChapter();
        TARVO_COMPARE_EQ(s.sleep()->tile(), 0);
        // Reaching 60,000 ends the timer by position alone; the clock is not advanced.
        rig.base.manager->state().setPosition(60'000);
        QVERIFY(s.sleep()->expiryOpen());
        TARVO_COMPARE_EQ(s.sleep()->expiryText(),
                         QStringLiteral("Your sleep timer (End of chapter) has finished. What would you like to do?"));
        s.sleep()->addCustom();
        QVERIFY(s.sleep()->sheetOpen());
        // The log is emptied after the sheet opened, so the resume expected below belongs to the
        // choice of minutes.
        rig.base.transport.clear();
        s.sleep()->chooseMinutes(5);
        QTRY_COMPARE(rig.base.transport, QStringList{"resume"});
        s.sleep()->stop();
        QVERIFY(!s.sleep()->active());
    }

    void speedSheet()
    {
        BookRig rig;
        // Set before open() so that the view starts with it and applies 1.5 to the engine.
        rig.base.setPreference(PreferenceDeclarations::audiobookDefaultSpeed, 1.5);
        AudiobookPlayerState &s = rig.open();
        QTRY_COMPARE(rig.base.manager->state().speed(), 1.5);
        TARVO_COMPARE_EQ(s.speed()->speedValue(), QStringLiteral("1.50x"));
        rig.keys(QStringLiteral("DLLS")); // the rail's speed entry
        QVERIFY(s.speed()->sheetOpen());
        TARVO_COMPARE_EQ(s.speed()->speedTile(), 5);
        // Choosing a tile changes both the running speed and the stored default.
        s.speed()->chooseTile(3);
        QTRY_COMPARE(rig.base.manager->state().speed(), 1.0);
        QTRY_COMPARE(rig.base.prefs->get(PreferenceDeclarations::audiobookDefaultSpeed), 1.0);
        s.speed()->setSliderFocused(true);
        TARVO_COMPARE_EQ(s.speed()->fineTuneLabel(), QStringLiteral("Fine Tune (Press OK to Adjust)"));
        // Sends a key straight to the slider and returns whether the slider used it; false leaves
        // the key to move the focus.
        const auto key = [&s](int k) {
            DpadKeyInput input;
            input.key = k;
            return s.speed()->sliderKey(input);
        };
        // Before Select is pressed, Left is taken but does not change the value, so passing over
        // the slider cannot alter the speed.
        QVERIFY(key(Qt::Key_Left));
        TARVO_COMPARE_EQ(s.speed()->sheetSpeed(), 1.0);
        QVERIFY(!key(Qt::Key_Down)); // moves the focus on
        QVERIFY(key(Qt::Key_Return));
        TARVO_COMPARE_EQ(s.speed()->fineTuneLabel(), QStringLiteral("Fine Tune (Adjusting)"));
        QVERIFY(key(Qt::Key_Left));
        QVERIFY(key(Qt::Key_Left));
        QVERIFY(key(Qt::Key_Left));
        // Three steps of 0.05 down from 1.00 give 0.85.
        TARVO_COMPARE_EQ(s.speed()->sheetSpeedText(), QStringLiteral("0.85x"));
        QTRY_COMPARE(rig.base.manager->state().speed(), 0.85);
        // While adjusting, Down is used up to end the adjustment. The focus stays, unlike with the
        // same key above.
        QVERIFY(key(Qt::Key_Down));
        QVERIFY(!s.speed()->adjusting());
        s.speed()->setFineTune(2.97);
        // The value snaps to the 0.05 grid: 2.97 lies closer to 2.95 than to 3.00.
        TARVO_COMPARE_EQ(s.speed()->sheetSpeed(), 2.95);
    }

    // A bookmark and notes made through the view's keys reach the services;
    // a note of spaces is not stored and an emptied edit changes nothing.
    void bookmarksAndNotesThroughTheView()
    {
        BookRig rig;
        AudiobookPlayerState &s = rig.open();
        QSignalSpy messages(&s, &AudiobookPlayerState::messageRequested);
        rig.base.play(65'000, 600'000);
        rig.keys(QStringLiteral("DS")); // rail 2: add bookmark
        QTRY_COMPARE(rig.bookmarks->load(QStringLiteral("srv"), QStringLiteral("book")).size(), qsizetype(1));
        const AudiobookBookmark mark = rig.bookmarks->load(QStringLiteral("srv"), QStringLiteral("book")).first();
        TARVO_COMPARE_EQ(mark.positionMs, qint64(65'000));
        // The label is made from the position: 65,000 ms is 1:05.
        TARVO_COMPARE_EQ(mark.label, QStringLiteral("1:05"));
        QTRY_COMPARE(messages.size(), 1);
        TARVO_COMPARE_EQ(messages.first().first().toString(), QStringLiteral("Bookmark added at 1:05"));
        QTRY_COMPARE(s.marks()->bookmarkCount(), 1);

        rig.base.transport.clear();
        rig.keys(QStringLiteral("RS")); // rail 3: new note
        QTRY_VERIFY(s.marks()->noteEditorOpen());
        // Opening the editor pauses playback, and closing it resumes, as the log shows further
        // down.
        TARVO_COMPARE_EQ(rig.base.transport, QStringList{"pause"});
        TARVO_COMPARE_EQ(s.marks()->noteTimeLabel(), QStringLiteral("1:05"));
        rig.keys(QStringLiteral("LL")); // swallowed while the editor is open
        TARVO_COMPARE_EQ(s.navigation()->actionIndex(), 3);
        // The spaces around the text are removed, while the markup inside is kept literally as
        // text.
        s.marks()->finishNoteEditor(true, QStringLiteral("  A thought <img src=x>  "));
        rig.keys(QStringLiteral("L")); // the closing key does not act either
        TARVO_COMPARE_EQ(s.navigation()->actionIndex(), 3);
        // Keys stay blocked for a short while after the editor closes. The clock must pass that
        // time before the following steps.
        rig.base.clock->advance(300);
        QTRY_COMPARE(rig.notes->load(QStringLiteral("srv"), QStringLiteral("book")).size(), qsizetype(1));
        TARVO_COMPARE_EQ(rig.notes->load(QStringLiteral("srv"), QStringLiteral("book")).first().body,
                         QStringLiteral("A thought <img src=x>"));
        QTRY_COMPARE(rig.base.transport, (QStringList{"pause", "resume"}));
        QTRY_COMPARE(s.marks()->noteCount(), 1);

        s.marks()->openNewNote();
        QTRY_VERIFY(s.marks()->noteEditorOpen());
        s.marks()->finishNoteEditor(true, QStringLiteral("    "));
        rig.base.clock->advance(300);
        s.marks()->editNote(0);
        QTRY_VERIFY(s.marks()->noteEditorOpen());
        TARVO_COMPARE_EQ(s.marks()->noteInitialText(), QStringLiteral("A thought <img src=x>"));
        // An empty text does not delete the note; its earlier body is expected to survive.
        s.marks()->finishNoteEditor(true, QString());
        rig.base.clock->advance(300);
        QTRY_VERIFY(!s.marks()->noteKeysBlocked());
        const QList<AudiobookNote> stored = rig.notes->load(QStringLiteral("srv"), QStringLiteral("book"));
        TARVO_COMPARE_EQ(stored.size(), qsizetype(1));
        TARVO_COMPARE_EQ(stored.first().body, QStringLiteral("A thought <img src=x>"));

        // The timeline holds the chapters, the bookmark and the note in order.
        QStringList titles;
        for (const audiobook::TimelineEvent &e : s.timeline()->timelineEvents())
            titles << e.title;
        // Sorted by position: 0, 60,000, 65,000 twice, then 120,000. At the equal position the
        // bookmark comes before the note.
        TARVO_COMPARE_EQ(titles, (QStringList{"One", "Two", "Bookmark 1: 1:05", "Note: A thought <img src=x>", "Three"}));
    }

    // The TV keyboard's closing key cannot press Save: the buttons wait 400 ms.
    void keyboardGuard()
    {
        BookRig rig{PlayerLayout::tv};
        AudiobookPlayerState &s = rig.open();
        s.marks()->openNewNote();
        QTRY_VERIFY(s.marks()->noteEditorOpen());
        s.marks()->noteKeyboardClosed();
        QVERIFY(s.marks()->noteButtonsGuarded());
        // 399 ms is the last moment at which the buttons are still held back; one more completes
        // the 400.
        rig.base.clock->advance(399);
        QVERIFY(s.marks()->noteButtonsGuarded());
        rig.base.clock->advance(1);
        QVERIFY(!s.marks()->noteButtonsGuarded());
    }

    void exports()
    {
        BookRig rig;
        // The title has characters that the file name replaces: the colon and the space after it
        // become a single underscore, giving My_Book_Part_1.
        AudiobookPlayerState &s = rig.open(bookRaw("My Book: Part 1"));
        QSignalSpy messages(&s, &AudiobookPlayerState::messageRequested);
        // Added through the service and not through the view, which has to notice the new note
        // before the export can contain it.
        awaitTask(rig.notes->add(QStringLiteral("srv"), QStringLiteral("book"), QStringLiteral("=HYPERLINK(\"x\"), hm"), 65'000));
        QTRY_COMPARE(s.marks()->noteCount(), 1);
        s.timeline()->exportCsv(AudiobookTimelineState::ExportKind::ExportNotes);
        QTRY_COMPARE(messages.size(), 1);
        const QString text = messages.first().first().toString();
        const QString prefix = QStringLiteral("Exported to ") + rig.folder->root + QStringLiteral("/Exports/My_Book_Part_1_notes_");
        // Only the start of the path is compared; what follows "_notes_" is left open.
        QVERIFY2(text.startsWith(prefix), qPrintable(text + QStringLiteral(" vs ") + prefix));
        TARVO_COMPARE_EQ(messages.first().at(1).value<AudiobookPlayerState::MessageTone>(), AudiobookPlayerState::MessageTone::Accent);
        QFile file(text.mid(QStringLiteral("Exported to ").size()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The body begins with "=", so an apostrophe is put in front to make a spreadsheet read it
        // as text, not as a formula. Because it holds a comma and quotes, the field is quoted and
        // its inner quotes are doubled.
        TARVO_COMPARE_EQ(QString::fromUtf8(file.readAll()),
                         QStringLiteral("Timestamp,Type,Content\n1:05,Note,\"'=HYPERLINK(\"\"x\"\"), hm\"\n"));

        // An export folder that cannot be made: the failure is said, nothing is retried.
        QFile blocker(rig.base.dir.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The root is now an ordinary file, and no folder can be created beneath it.
        rig.folder->root = blocker.fileName();
        s.timeline()->exportCsv(AudiobookTimelineState::ExportKind::ExportAll);
        QTRY_COMPARE(messages.size(), 2);
        QVERIFY(messages.at(1).first().toString().startsWith(QStringLiteral("Export failed: ")));
        TARVO_COMPARE_EQ(messages.at(1).at(1).value<AudiobookPlayerState::MessageTone>(), AudiobookPlayerState::MessageTone::Error);
    }

    // The header, progress bar, transport row and rail lie below one another, with the drawer to
    // their left. The timeline tab has three rows here, one for each chapter, as these rigs have
    // no marks.
    void focusMoves_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        const int desktop = int(PlayerLayout::desktop);
        const int tv = int(PlayerLayout::tv);
        QTest::newRow("starts on play/pause") << desktop << "" << "transport 2";
        QTest::newRow("left on previous chapter enters the list") << desktop << "LLL" << "row 0.0";
        // R leaves row 2 for the previous-chapter button, and one L is then enough to be back on
        // row 2.
        QTest::newRow("the list is re-entered at the row used last") << desktop << "LLLDDRL" << "row 2.0";
        QTest::newRow("down on the last row stays") << desktop << "LLLDDDD" << "row 2.0";
        QTest::newRow("up past the export position to the tabs") << desktop << "LLLUU" << "tabs 0";
        // The two U go from row 0 over the export position, row -1, to the tabs; D takes the way
        // back one step at a time.
        QTest::newRow("desktop enters the list at the export position") << desktop << "LLLUUD" << "row -1.0";
        // On TV a single U from row 0 already reaches the tabs, so the export position is not part
        // of the key path.
        QTest::newRow("tv enters the list at its first row") << tv << "LLLUD" << "row 0.0";
        QTest::newRow("up from the progress bar to the drawer toggle") << desktop << "UU" << "header 1";
        // LL reaches the first button, but the way over the progress bar forgets the column and
        // ends on play/pause.
        QTest::newRow("down from the progress bar to play/pause") << desktop << "LLUD" << "transport 2";
        QTest::newRow("down from the transport row keeps the column") << desktop << "RD" << "rail 3";
        QTest::newRow("up from the rail keeps the column") << desktop << "RDRU" << "transport 4";
        // With chapters there are five tabs. Four R reach the last one and the fifth leaves the
        // drawer for the first transport button.
        QTest::newRow("tabs move right and back to the player") << desktop << "LLLUURRRRR" << "transport 0";
        QTest::newRow("header clamps") << desktop << "UURRR" << "header 1";
    }

    void focusMoves()
    {
        QFETCH(int, layout);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        BookRig rig{PlayerLayout(layout)};
        // The stored tab decides which list the keys walk through, so it is written before the
        // view opens.
        awaitTask(rig.base.prefs->set(PreferenceDeclarations::audiobookDrawerTab, QStringLiteral("timeline")));
        rig.open();
        rig.base.play(65'000, 600'000);
        QVERIFY(rig.state->drawer()->open());
        rig.keys(keys);
        TARVO_COMPARE_EQ(rig.focus(), expected);
    }

    // Row actions on a bookmark row by keys: Right reaches its delete, Select
    // deletes through the service and puts the focus back on the row.
    void rowActionsByKeys()
    {
        BookRig rig;
        awaitTask(rig.bookmarks->add(QStringLiteral("srv"), QStringLiteral("book"), QStringLiteral("1:05"), 65'000));
        awaitTask(rig.base.prefs->set(PreferenceDeclarations::audiobookDrawerTab, QStringLiteral("bookmarks")));
        AudiobookPlayerState &s = rig.open();
        rig.base.play(10'000, 600'000);
        QTRY_COMPARE(s.marks()->bookmarkCount(), 1);
        TARVO_COMPARE_EQ(s.drawer()->tab(), AudiobookDrawerState::Tab::Bookmarks);
        // Three L lead from play/pause into row 0, and R moves on from its first action to delete,
        // action 1.
        rig.keys(QStringLiteral("LLLR"));
        TARVO_COMPARE_EQ(rig.focus(), QStringLiteral("row 0.1"));
        rig.keys(QStringLiteral("R")); // past the last action: back to the player
        TARVO_COMPARE_EQ(rig.focus(), QStringLiteral("transport 0"));
        rig.keys(QStringLiteral("LS"));
        // Select on the first action of the row jumps to the bookmark. Only the last log entry
        // counts, as earlier commands may precede it.
        TARVO_COMPARE_EQ(rig.base.transport.last(), QStringLiteral("seek 65000"));
        rig.keys(QStringLiteral("RS"));
        // Checked right after the key, before the waiting check below sees the list become empty.
        TARVO_COMPARE_EQ(rig.focus(), QStringLiteral("row 0.0"));
        QTRY_COMPARE(s.marks()->bookmarkCount(), 0);
        QVERIFY(rig.bookmarks->load(QStringLiteral("srv"), QStringLiteral("book")).isEmpty());
    }

    // Back undoes one level at a time: first it leaves the rows, then it closes the drawer. The
    // third press returns false, which leaves it to the caller.
    void backSteps()
    {
        BookRig rig{PlayerLayout::tv};
        AudiobookPlayerState &s = rig.open();
        rig.keys(QStringLiteral("LLL"));
        QVERIFY(s.navigation()->drawerEngaged());
        QVERIFY(s.navigation()->backPressed());
        QVERIFY(!s.navigation()->drawerEngaged());
        QVERIFY(s.drawer()->open());
        QVERIFY(s.navigation()->backPressed());
        QVERIFY(!s.drawer()->open());
        QVERIFY(!s.navigation()->backPressed());
    }

    void layouts()
    {
        BookRig rig;
        AudiobookPlayerState &s = rig.open();
        s.drawer()->setAvailableWidth(759);
        // 760 itself is already wide, so the two widths fix the limit from both sides.
        QVERIFY(!s.drawer()->wide());
        s.drawer()->setAvailableWidth(760);
        QVERIFY(s.drawer()->wide());
        // A phone has no key handling and starts with the drawer closed.
        BookRig phone{PlayerLayout::phone};
        AudiobookPlayerState &p = phone.open();
        QVERIFY(!p.drawer()->open());
        DpadKeyInput up;
        up.key = Qt::Key_Up;
        // Sent directly, because keys() would fail on a key that is not handled.
        QVERIFY(!p.navigation()->handleKey(up));
    }

    // Without chapters the chapters tab is gone and a stored one shows the
    // timeline; without a book no book action does anything.
    void booklessAndChapterless()
    {
        BookRig rig;
        AudiobookPlayerState &s = rig.open(bookRaw("Plain Book", false));
        // Tab numbers stay fixed when one is missing: without chapters, 1 is left out and the
        // others are not renumbered.
        TARVO_COMPARE_EQ(s.drawer()->tabs(), (QList<int>{0, 2, 3, 4}));
        TARVO_COMPARE_EQ(s.drawer()->tab(), AudiobookDrawerState::Tab::Timeline);
        TARVO_COMPARE_EQ(s.chapters()->index(), -1);

        BookRig empty;
        AudiobookPlayerState &e = empty.open(std::nullopt);
        QVERIFY(!e.hasBook());
        e.marks()->addBookmark();
        e.marks()->openNewNote();
        e.toggleFavorite();
        QVERIFY(!e.marks()->noteEditorOpen());
        QVERIFY(!e.favorite());
        // The favourite call ends before it reaches the server, so not even a refused request took
        // place.
        QVERIFY(empty.server->favorites.isEmpty());
    }

    // The full record brings the chapters; a failed favourite is put back.
    void fullRecordAndFavourite()
    {
        BookRig rig;
        // Set before open(), so that the record is there when the view asks for it. The queue
        // entry itself has no chapters, so the three must come from here.
        rig.server->full = bookRaw("Plain Book", true);
        AudiobookPlayerState &s = rig.open(bookRaw("Plain Book", false));
        QTRY_COMPARE(s.chapters()->count(), 3);
        rig.server->favoriteFails = true;
        s.toggleFavorite();
        // Waits because the value may be on until the refusal has been handled and it is put back.
        QTRY_VERIFY(!s.favorite());
        rig.server->favoriteFails = false;
        s.toggleFavorite();
        // Checked without waiting: the new value shows at once, before the server's answer is
        // known.
        QVERIFY(s.favorite());
        // A single entry, since the refused attempt was never recorded, and "on" shows that the
        // second toggle started from off again.
        QTRY_COMPARE(rig.server->favorites, QStringList{"book on"});
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
TARVO_TEST_GUILESS_MAIN(TestAudiobookPlayerState)
#include "test_audiobook_player_state.moc"
