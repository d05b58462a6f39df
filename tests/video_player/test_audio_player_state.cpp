// The music player's state over a playback manager with a scripted engine,
// a fake clock and servers a test answers: the instant-mix continuation, the
// stored volume, the speed and sleep choices, saving the queue, the active
// lyric line and the wide layout's key focus.

#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "playback_core/queue_service.h"
#include "playback/services/music_queue_sources.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/audio_player_state.h"
#include "ui/screens/playback/video_player_state.h"

#include "screen_rig.h"

#include "await_task.h"
#include "compare_eq.h"
#include "fakes/held_answers.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Except for ids listed in heldLyrics, each answer is ready without waiting, so the tests can
// check the queue or the lyrics straight after the change that caused a request. Failures are
// thrown from the task, as a real request would report them.
struct MusicServerStub final : AudioPlayerServer {
    QCoro::Task<LyricsData> lyrics(AggregatedItem item, std::optional<QString>) override
    {
        // The ask is logged before any wait or failure, so lyricAsks also counts requests that end
        // in an error, such as the one for s1 in plainAndMissingLyrics.
        lyricAsks << item.id();
        // A held item's answer comes when the test lets it go: true its
        // lyrics, false a failure.
        if (heldLyrics.contains(item.id()) && !co_await lyricGate.ask())
            throw std::runtime_error("lyrics request failed");
        // The lookup comes after the gate, so a held item that is let go with true still needs an
        // entry in lyricsById to succeed.
        auto it = lyricsById.constFind(item.id());
        // An item without an entry fails instead of giving empty lyrics; the tests use this as
        // their track without lyrics.
        if (it == lyricsById.constEnd())
            throw std::runtime_error("no lyrics");
        co_return *it;
    }
    QCoro::Task<QList<QueueEntry>> instantMix(AggregatedItem seed, int limit) override
    {
        // Seed id and limit are logged as one string: a request for s2 with limit 25 reads "s2
        // 25". Logging first means failed mixes are counted too.
        mixAsks << QStringLiteral("%1 %2").arg(seed.id()).arg(limit);
        if (mixFails)
            throw std::runtime_error("mix failed");
        // The same list is returned on every call until a test replaces it; an empty list is still
        // a successful answer.
        co_return mix;
    }
    QCoro::Task<void> createPlaylist(AggregatedItem, QStringList ids, QString name) override
    {
        if (playlistFails)
            throw std::runtime_error("server refused");
        // Only accepted playlists are recorded, as name, colon and ids joined by commas:
        // "Mix:s0,s1".
        playlists << name + QLatin1Char(':') + ids.join(QLatin1Char(','));
        co_return;
    }
    QCoro::Task<void> setFavorite(AggregatedItem item, bool favorite) override
    {
        if (favoriteFails)
            throw std::runtime_error("no");
        // A refused change leaves no entry, so this list shows what the server accepted, not what
        // was asked.
        favorites << item.id() + (favorite ? QStringLiteral(" on") : QStringLiteral(" off"));
        co_return;
    }
    QString artworkSource(const AggregatedItem &) const override { return {}; }
    QString imageSource(const QString &artwork) const override { return artwork; }
    QCoro::Task<AggregatedItem> fullItem(AggregatedItem item) override { co_return item; }

    QStringList lyricAsks;
    QMap<QString, LyricsData> lyricsById;
    QStringList heldLyrics;
    HeldAnswers<bool> lyricGate;
    QStringList mixAsks;
    QList<QueueEntry> mix;
    bool mixFails = false;
    QStringList playlists;
    bool playlistFails = false;
    QStringList favorites;
    bool favoriteFails = false;
};

// The tests leave kind at None, so the player runs with no active cast session; the stub then
// matters for what reaches pickAndPlay.
struct CastStub final : AudioCastService {
    AudioCastKind::Kind activeKind() const override { return kind; }
    QString remoteState() const override { return {}; }
    qint64 remotePositionTicks() const override { return 0; }
    std::optional<double> remoteVolume() const override { return volume; }
    void setShownVolume(std::optional<double> v) override { volume = v; }
    QCoro::Task<std::optional<double>> readVolume() override { co_return volume; }
    QCoro::Task<void> writeVolume(double) override { co_return; }
    QCoro::Task<void> run(Action, qint64) override { co_return; }
    QCoro::Task<void> pickAndPlay(PlayRequest request) override
    {
        // One entry is added per request even when it has no ids, because joining an empty list
        // gives an empty string. The number of entries therefore tells how often the picker was
        // opened.
        picked << request.queueIds.join(QLatin1Char(','));
        co_return;
    }
    AudioCastKind::Kind kind = AudioCastKind::None;
    std::optional<double> volume;
    QStringList picked;
};

// Builds an online entry on server "srv". Keys in extra overwrite the defaults, so passing a Type
// of AudioBook turns the song into an audiobook, while keys that are not among the defaults are
// added.
QueueEntry song(const QString &id, json extra = json::object())
{
    json raw = {{"Id", id.toStdString()}, {"Name", ("Song " + id).toStdString()}, {"Type", "Audio"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        raw[it.key()] = it.value();
    return QueueEntry::item(id, QStringLiteral("srv"), std::make_shared<const json>(raw));
}

// Ids run from s0 to s(count - 1), so until something reorders the queue the number in an id is
// also its queue index.
QList<QueueEntry> songs(int count)
{
    QList<QueueEntry> out;
    for (int i = 0; i < count; ++i)
        out << song(QStringLiteral("s%1").arg(i));
    return out;
}

// Starts are given in milliseconds and stored in microseconds: 2000 becomes 2 000 000 µs. Lines
// keep the order given; nothing is sorted here.
LyricsData lyricsOf(std::initializer_list<std::pair<qint64, const char *>> lines)
{
    LyricsData data;
    for (const auto &[ms, text] : lines)
        data.lines.push_back({std::chrono::microseconds(ms * 1000), QString::fromUtf8(text)});
    // One line starting above zero is enough to make the lyrics synced. Starts of 0 and 0 give
    // plain lyrics, 1000 and 2000 give synced ones, and an empty list gives plain.
    data.isSynced = std::any_of(data.lines.begin(), data.lines.end(), [](const LyricLine &l) { return l.start.count() > 0; });
    return data;
}

// The music player's state over the video player's rig: its manager,
// preferences, clock and recorded transport actions.
struct AudioRig {
    explicit AudioRig(PlayerLayout layout = PlayerLayout::desktop) : base(layout) {}

    // Creates and starts the player over the rig's shared objects. Preferences, lyrics or a queue
    // set up before this call are what the player finds at start; changes made afterwards reach it
    // as updates. Several tests depend on which side of this call they do their setup.
    AudioPlayerState &open()
    {
        AudioPlayerCollaborators c;
        c.manager = manager;
        c.preferences = prefs;
        c.clock = clock;
        c.server = server;
        c.cast = cast;
        c.layout = base.layout;
        state = std::make_unique<AudioPlayerState>(std::move(c));
        state->start();
        return *state;
    }

    // Returns whether the player took the key, which the Back tests rely on. It needs open()
    // first, since state is null until then.
    bool key(int key, KeyPhase phase = KeyPhase::Down)
    {
        DpadKeyInput input;
        input.key = key;
        input.phase = phase;
        return state->keys()->handleKey(input);
    }

    // Must stay the first member: the references below bind to its members, and the player uses
    // those objects for as long as it lives.
    ScreenRig base;
    std::shared_ptr<PlaybackManager> &manager = base.manager;
    std::shared_ptr<UserPreferences> &prefs = base.prefs;
    std::shared_ptr<FakeClock> &clock = base.clock;
    QStringList &transport = base.transport;
    std::shared_ptr<MusicServerStub> server = std::make_shared<MusicServerStub>();
    std::shared_ptr<CastStub> cast = std::make_shared<CastStub>();
    // Declared last so that it is destroyed first, while the manager, the clock and both stubs
    // still exist.
    std::unique_ptr<AudioPlayerState> state;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data function once per
// row; the names in QFETCH must equal the column names. Each test builds its own AudioRig, so no
// queue, preference or clock time carries over from one test or row to the next.
class TestAudioPlayerState : public QObject {
    Q_OBJECT

private slots:
    // The deciding figure is how many entries follow the current one. With 5 entries and index 2,
    // 5 - 1 - 2 = 2 remain and a mix is asked for; with index 1, 3 remain and none is. With either
    // repeat mode on, two remaining entries do not lead to a request.
    void radioContinuation_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("repeat"); // cycles of the repeat button
        QTest::addColumn<bool>("asks");
        QTest::newRow("two follow") << 5 << 2 << 0 << true;
        QTest::newRow("three follow") << 5 << 1 << 0 << false;
        QTest::newRow("only entry") << 1 << 0 << 0 << true;
        QTest::newRow("repeat all") << 5 << 2 << 1 << false;
        QTest::newRow("repeat one") << 5 << 2 << 2 << false;
    }

    void radioContinuation()
    {
        QFETCH(int, size);
        QFETCH(int, current);
        QFETCH(int, repeat);
        QFETCH(bool, asks);
        AudioRig rig;
        rig.open();
        for (int i = 0; i < repeat; ++i)
            rig.manager->toggleRepeat();
        // The repeat mode is set and the log emptied before the queue arrives, so what is counted
        // comes from the queue change under the final mode.
        rig.server->mixAsks.clear();
        rig.manager->queue().setQueue(songs(size), current);
        // The current entry is the seed, not the last one in the queue: index 2 of 5 gives "s2
        // 25".
        const QStringList expected = asks ? QStringList{QStringLiteral("s%1 25").arg(current)} : QStringList{};
        TARVO_COMPARE_EQ(rig.server->mixAsks, expected);
    }

    // Queued ids, ids repeated within the answer and id-less entries are left
    // out; a success is never asked again for the same item, a failure is.
    void radioAnswers()
    {
        AudioRig rig;
        rig.open();
        // Of these six elements two survive. s0 is already queued, the second m1 repeats the
        // first, and the nameless id and the bare 7 have no usable Id. m1 keeps its own server
        // "other", while m2 names none and gets the "srv" passed in.
        rig.server->mix = music::mixEntries(json::parse(R"({"Items": [
            {"Id": "s0"}, {"Id": "m1", "ServerId": "other"}, {"Name": "no id"}, {"Id": "m1"}, 7, {"Id": "m2"}]})"),
                                            QStringLiteral("srv"));
        // s2 is the last entry, so nothing follows it and the mix is asked for at once; the two
        // new entries go to the end and make the queue five long.
        rig.manager->queue().setQueue(songs(3), 2);
        QStringList ids;
        for (const QueueEntry &e : rig.manager->queue().items())
            ids << e.id() + QLatin1Char('@') + e.serverId();
        TARVO_COMPARE_EQ(ids, (QStringList{"s0@srv", "s1@srv", "s2@srv", "m1@other", "m2@srv"}));
        TARVO_COMPARE_EQ(rig.server->mixAsks, QStringList{"s2 25"});
        // The queue changes while s2 stays current, which gives the continuation another chance to
        // ask; the earlier success must hold it back.
        rig.manager->queue().reorder(0, 2);
        TARVO_COMPARE_EQ(rig.server->mixAsks.size(), 1);

        rig.server->mixFails = true;
        // Index 4 is m2, the last entry, so a new seed is asked for. The failure must leave the
        // five entries as they are.
        rig.manager->queue().setCurrentIndex(4);
        TARVO_COMPARE_EQ(rig.manager->queue().size(), 5);
        rig.server->mixFails = false;
        rig.server->mix = {};
        // m2 is still current and its only request failed, so this change asks a second time. The
        // answer is empty but counts as a success, which is why the next reorder adds no fourth
        // request.
        rig.manager->queue().reorder(0, 2);
        TARVO_COMPARE_EQ(rig.server->mixAsks, (QStringList{"s2 25", "m2 25", "m2 25"}));
        rig.manager->queue().reorder(0, 2);
        TARVO_COMPARE_EQ(rig.server->mixAsks.size(), 3);
    }

    void audiobooksAreNotContinued()
    {
        AudioRig rig;
        rig.open();
        // A single entry with nothing after it would lead to a request if it were a song, as the
        // "only entry" row of radioContinuation shows, so the type alone makes the difference
        // here.
        rig.manager->queue().setQueue({song(QStringLiteral("book"), {{"Type", "AudioBook"}})}, 0);
        QVERIFY(rig.server->mixAsks.isEmpty());
        QVERIFY(rig.state->audiobookView());
    }

    // The last column is the volume after one toggleMute. A start above zero is muted to 0; a
    // start at 0 has no earlier level to return to and goes to 100. The value -5 is first limited
    // to 0 and then behaves the same way.
    void storedVolume_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("unmuted");
        QTest::newRow("above the range") << 150.0 << 100.0 << 0.0;
        QTest::newRow("below the range") << -5.0 << 0.0 << 100.0;
        QTest::newRow("muted") << 0.0 << 0.0 << 100.0;
        QTest::newRow("quiet") << 30.0 << 30.0 << 0.0;
    }

    void storedVolume()
    {
        QFETCH(double, stored);
        QFETCH(double, volume);
        QFETCH(double, unmuted);
        AudioRig rig;
        // The write has to be finished before open(), because the player takes the stored volume
        // when it starts.
        awaitTask(rig.prefs->set(PreferenceDeclarations::playerVolume, stored));
        AudioPlayerState &state = rig.open();
        QCOMPARE(state.volume(), volume);
        // The manager must receive the limited value too: a stored 150 reaches it as 100.
        QCOMPARE(rig.manager->volume(), int(volume));
        state.toggleMute();
        QCOMPARE(state.volume(), unmuted);
    }

    // One write of the last value, 400 ms after the last change of a burst;
    // un-muting restores the last value above zero.
    void volumeWrites()
    {
        AudioRig rig;
        AudioPlayerState &state = rig.open();
        state.setVolume(40);
        rig.clock->advance(300);
        // This change at 300 ms restarts the wait, moving the write from 400 to 700 ms. Advancing
        // by 399 stops at 699 ms, where the preference still has its starting 100; a wait that was
        // not restarted would have stored 40 by then.
        state.setVolume(0);
        rig.clock->advance(399);
        QCOMPARE(rig.prefs->get(PreferenceDeclarations::playerVolume), 100.0);
        rig.clock->advance(1);
        // The write is a task of its own, so the check lets the event loop run until the value
        // arrives.
        QTRY_COMPARE(rig.prefs->get(PreferenceDeclarations::playerVolume), 0.0);
        QVERIFY(rig.manager->muted());
        state.toggleMute();
        QCOMPARE(state.volume(), 40.0);
    }

    // Matching is approximate: 1.004 still selects chip 2, while 1.02 is too far from any chip and
    // gives -1, meaning none is highlighted.
    void speedChips_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("selected");
        QTest::newRow("1.004") << 1.004 << 2;
        QTest::newRow("1.02") << 1.02 << -1;
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("2.0") << 2.0 << 5;
    }

    void speedChips()
    {
        QFETCH(double, speed);
        QFETCH(int, selected);
        AudioRig rig;
        AudioPlayerState &state = rig.open();
        // The speed is set on the playback state and not through a chip, so the selection has to
        // follow the actual speed, whoever changed it.
        rig.manager->state().setSpeed(speed);
        QCOMPARE(state.selectedSpeedIndex(), selected);
    }

    // What counts is duration minus position: 180 000 - 170 000 leaves 10 s to wait for, whereas a
    // position beyond the end or an unknown duration of 0 leaves nothing.
    void sleepTimer_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<bool>("pending");
        QTest::newRow("time left") << qint64(170'000) << qint64(180'000) << true;
        QTest::newRow("past the end") << qint64(190'000) << qint64(180'000) << false;
        QTest::newRow("no duration") << qint64(0) << qint64(0) << false;
    }

    // "End of track" pauses at the end; with nothing left it cancels.
    void sleepTimer()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(bool, pending);
        AudioRig rig;
        AudioPlayerState &state = rig.open();
        // A running 15-minute timer comes first so that the rows with no time left have something
        // to cancel; otherwise an inactive timer would prove nothing.
        state.chooseSleep(AudioPlayerState::SleepChoice::Minutes15);
        QVERIFY(state.sleepTimerActive());
        rig.manager->state().setDuration(duration);
        rig.manager->state().setPosition(position);
        rig.manager->state().setPlaying(true);
        state.chooseSleep(AudioPlayerState::SleepChoice::EndOfTrack);
        QCOMPARE(state.sleepTimerActive(), pending);
        rig.clock->advance(duration - position);
        // In the first row 10 000 ms have passed and playback is paused. In the other rows the
        // timer was cancelled, so the music must still be playing.
        QCOMPARE(rig.manager->state().isPlaying(), !pending);
        QVERIFY(!state.sleepTimerActive());
    }

    // A name of spaces is empty once trimmed, and then neither a playlist nor a message results.
    // The refused row gives only the start of its message, because the error text follows it.
    void saveQueue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("created");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("trimmed") << "  Mix  " << false << QStringList{"Mix:s0,s1"} << QStringList{"Saved \"Mix\""};
        QTest::newRow("spaces") << "   " << false << QStringList{} << QStringList{};
        QTest::newRow("markup kept as text") << "<img src=x>Evil" << false << QStringList{"<img src=x>Evil:s0,s1"}
                                             << QStringList{"Saved \"<img src=x>Evil\""};
        QTest::newRow("refused") << "Mix" << true << QStringList{} << QStringList{"Could not save playlist: "};
    }

    // The whole queue's items, the played ones too, and never an offline id.
    void saveQueue()
    {
        QFETCH(QString, name);
        QFETCH(bool, fails);
        QFETCH(QStringList, created);
        QFETCH(QStringList, messages);
        AudioRig rig;
        AudioPlayerState &state = rig.open();
        // Index 2 makes s0 an already played entry, and the offline id sits between two songs, so
        // the expected "s0,s1" shows both that played items are kept and that the local one is
        // skipped without ending the list.
        rig.manager->queue().setQueue({song("s0"), QueueEntry::offlineId(QStringLiteral("local")), song("s1")}, 2);
        rig.server->playlistFails = fails;
        // The spy has to exist before the save, as the message can be sent during that call.
        QSignalSpy said(&state, &AudioPlayerState::messageRequested);
        state.queue()->saveQueueAsPlaylist(name);
        TARVO_COMPARE_EQ(rig.server->playlists, created);
        QCOMPARE(said.size(), messages.size());
        if (!messages.isEmpty())
            QVERIFY(said.first().first().toString().startsWith(messages.first()));
    }

    void offlineOnlyQueueSavesNothing()
    {
        AudioRig rig;
        AudioPlayerState &state = rig.open();
        rig.manager->queue().setQueue({QueueEntry::offlineId(QStringLiteral("a"))}, 0);
        QVERIFY(!state.queue()->canSaveQueue());
        // Saving is called even though canSaveQueue() says no, so the save itself must refuse and
        // not rely on a disabled button.
        state.queue()->saveQueueAsPlaylist(QStringLiteral("Mix"));
        QVERIFY(rig.server->playlists.isEmpty());
    }

    // The active line is the last one whose start is not after the position. With starts 2000,
    // 5000, 5000 and 8000, position 1000 gives -1, 5000 gives index 2 and 90 000 stays on the last
    // index, 3.
    void activeLyric_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("active");
        QTest::newRow("before the first start") << qint64(1000) << -1;
        QTest::newRow("exactly at a start") << qint64(2000) << 0;
        QTest::newRow("equal starts: the later") << qint64(5000) << 2;
        QTest::newRow("far ahead") << qint64(90'000) << 3;
    }

    void activeLyric()
    {
        QFETCH(qint64, position);
        QFETCH(int, active);
        AudioRig rig;
        // Lyrics and queue are in place before open(), since the current item's lyrics are
        // requested at start.
        rig.server->lyricsById.insert(QStringLiteral("s0"), lyricsOf({{2000, "a"}, {5000, "b"}, {5000, "c"}, {8000, "d"}}));
        rig.manager->queue().setQueue(songs(1), 0);
        AudioPlayerState &state = rig.open();
        QVERIFY(state.lyrics()->synced());
        rig.manager->state().setPosition(position);
        QCOMPARE(state.lyrics()->active(), active);
    }

    // Lyrics whose lines all start at 0 are plain: nothing is active; no
    // lyrics give no pane; each item is asked once while current.
    void plainAndMissingLyrics()
    {
        AudioRig rig;
        rig.server->lyricsById.insert(QStringLiteral("s0"), lyricsOf({{0, "one"}, {0, "two"}}));
        rig.manager->queue().setQueue(songs(4), 0);
        AudioPlayerState &state = rig.open();
        QVERIFY(state.lyrics()->available());
        QVERIFY(!state.lyrics()->synced());
        rig.manager->state().setPosition(10'000);
        QCOMPARE(state.lyrics()->active(), -1);
        // Entries 2 and 3 swap around while s0 stays current, so the queue change alone must not
        // request its lyrics again.
        rig.manager->queue().reorder(2, 3);
        TARVO_COMPARE_EQ(rig.server->lyricAsks, QStringList{"s0"});
        // s1 has no entry in the stub, so its request fails. The two lines of s0 must disappear
        // with it, leaving the model empty.
        rig.manager->queue().setCurrentIndex(1);
        QVERIFY(!state.lyrics()->available());
        QCOMPARE(state.lyrics()->linesModel()->rowCount(), 0);
        TARVO_COMPARE_EQ(rig.server->lyricAsks, (QStringList{"s0", "s1"}));
    }

    // Lyrics of a track that come, or fail, after the next track became
    // current are dropped: the next track's lyrics stay as loaded.
    void lateLyricsAreDropped_data()
    {
        QTest::addColumn<bool>("arrive");
        QTest::newRow("the answer comes late") << true;
        QTest::newRow("the request fails late") << false;
    }

    void lateLyricsAreDropped()
    {
        QFETCH(bool, arrive);
        AudioRig rig;
        // The two tracks differ in line count, text and synced state, so each later check would
        // notice s0's lyrics replacing those of s1.
        rig.server->lyricsById.insert(QStringLiteral("s0"), lyricsOf({{1000, "first"}, {2000, "song"}}));
        rig.server->lyricsById.insert(QStringLiteral("s1"), lyricsOf({{0, "second song"}}));
        rig.server->heldLyrics << QStringLiteral("s0");
        rig.manager->queue().setQueue(songs(3), 0);
        AudioPlayerState &state = rig.open();
        // The request for s0 is now waiting at the gate and stays open while the next track
        // becomes current.
        QCOMPARE(rig.server->lyricGate.asked(), 1);
        rig.manager->queue().setCurrentIndex(1);
        QVERIFY(state.lyrics()->available());
        QVERIFY(!state.lyrics()->synced());
        // Index 0 is the first ask, the one for s0; true lets its lyrics through and false makes
        // the request throw.
        rig.server->lyricGate.answer(0, arrive);
        QTRY_COMPARE(rig.server->lyricGate.answered(), 1);
        // Gives the resumed request a turn of the event loop to deliver its result, so the checks
        // below run after the late answer had its chance to do harm.
        QCoreApplication::processEvents();
        QCOMPARE(state.lyrics()->linesModel()->rowCount(), 1);
        QCOMPARE(state.lyrics()->data().lines.front().text, QStringLiteral("second song"));
        QVERIFY(!state.lyrics()->synced());
    }

    // The wide layout's areas: key sequences from the starting transport focus.
    void wideFocus_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<AudioPlayerKeys::FocusArea>("area");
        QTest::addColumn<int>("transport");
        QTest::addColumn<QStringList>("transportCalls");
        const auto area = [](AudioPlayerKeys::FocusArea a) { return a; };
        // Focus starts in the transport row at index 2; Left and Right move it between 0 and 4
        // without wrapping or leaving the row.
        QTest::newRow("start") << QList<int>{} << area(AudioPlayerKeys::FocusArea::Transport) << 2 << QStringList{};
        QTest::newRow("right to repeat, stays") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
                                                << area(AudioPlayerKeys::FocusArea::Transport) << 4 << QStringList{};
        QTest::newRow("left to shuffle, stays") << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}
                                                << area(AudioPlayerKeys::FocusArea::Transport) << 0 << QStringList{};
        // Up goes from the transport row to the progress bar, then to the tabs, and ends on the
        // favourite button by the fourth press. The transport index keeps its value of 2
        // meanwhile.
        QTest::newRow("up the areas") << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}
                                      << area(AudioPlayerKeys::FocusArea::Favorite) << 2 << QStringList{};
        // Each seek is counted from the position of 60 000, which the recorded seeks do not move
        // here: Right gives 70 000, and both Lefts give 50 000.
        QTest::newRow("progress seeks by 10 s") << QList<int>{Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}
                                                << area(AudioPlayerKeys::FocusArea::Progress) << 2
                                                << QStringList{"seek 70000", "seek 50000", "seek 50000"};
        QTest::newRow("select next") << QList<int>{Qt::Key_Right, Qt::Key_Return}
                                     << area(AudioPlayerKeys::FocusArea::Transport) << 3 << QStringList{"next"};
        QTest::newRow("into the queue and back") << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Return, Qt::Key_Escape}
                                                 << area(AudioPlayerKeys::FocusArea::ViewTabs) << 2 << QStringList{};
    }

    void wideFocus()
    {
        QFETCH(QList<int>, keys);
        QFETCH(AudioPlayerKeys::FocusArea, area);
        QFETCH(int, transport);
        QFETCH(QStringList, transportCalls);
        AudioRig rig;
        rig.manager->queue().setQueue(songs(6), 0);
        // The position lies far from both ends of the track, so a 10 s seek in either direction is
        // not cut short.
        rig.manager->state().setDuration(180'000);
        rig.manager->state().setPosition(60'000);
        AudioPlayerState &state = rig.open();
        for (int key : keys)
            rig.key(key);
        QCOMPARE(state.keys()->focusArea(), area);
        QCOMPARE(state.keys()->transportIndex(), transport);
        TARVO_COMPARE_EQ(rig.transport, transportCalls);
    }

    // The queue panel: the focus stays within the visible entries, Select
    // plays the focused one, Back returns to the tabs and then leaves.
    void queuePanelKeys()
    {
        AudioRig rig;
        // With s1 current the panel shows the entries from index 1 on, which are three rows. The
        // focus index below counts from the start of the whole queue, not from the first row, so
        // it begins at 1.
        rig.manager->queue().setQueue(songs(4), 1);
        AudioPlayerState &state = rig.open();
        QCOMPARE(state.queueStart(), 1);
        QCOMPARE(state.queue()->rows()->rowCount(), 3);
        rig.key(Qt::Key_Up);
        rig.key(Qt::Key_Up);
        QVERIFY(rig.key(Qt::Key_Return));
        QCOMPARE(state.keys()->focusArea(), AudioPlayerKeys::FocusArea::PanelBody);
        QCOMPARE(state.keys()->queueFocusIndex(), 1);
        rig.key(Qt::Key_Up);
        QCOMPARE(state.keys()->queueFocusIndex(), 1);
        // Two presses reach the last entry, index 3; the other two must leave the focus there.
        for (int i = 0; i < 4; ++i)
            rig.key(Qt::Key_Down);
        QCOMPARE(state.keys()->queueFocusIndex(), 3);
        QVERIFY(rig.key(Qt::Key_Return));
        QTRY_COMPARE(rig.manager->queue().currentIndex(), 3);
        QVERIFY(rig.key(Qt::Key_Escape));
        QCOMPARE(state.keys()->focusArea(), AudioPlayerKeys::FocusArea::ViewTabs);
        // The page's back order: the panel's Back goes to the tabs too, elsewhere it passes.
        rig.key(Qt::Key_Return);
        QVERIFY(state.backPressed());
        QCOMPARE(state.keys()->focusArea(), AudioPlayerKeys::FocusArea::ViewTabs);
        QVERIFY(!state.backPressed());
        // A held Back on the tabs is taken and does nothing, so holding the key after leaving the
        // panel does not also close the page. A fresh press is not taken and passes on to the
        // page.
        QVERIFY(rig.key(Qt::Key_Escape, KeyPhase::Repeat));
        QVERIFY(!rig.key(Qt::Key_Escape));
    }

    // The lyrics tab: Select in the panel seeks to the cursor's line; a track
    // without lyrics shows the queue with "Up Next" selected.
    void lyricsTabKeys()
    {
        AudioRig rig;
        rig.server->lyricsById.insert(QStringLiteral("s0"), lyricsOf({{1000, "a"}, {4000, "b"}, {9000, "c"}}));
        rig.manager->queue().setQueue(songs(6), 0);
        rig.manager->state().setPosition(5000);
        AudioPlayerState &state = rig.open();
        rig.key(Qt::Key_Up);
        rig.key(Qt::Key_Up);
        rig.key(Qt::Key_Right);
        QVERIFY(state.keys()->lyricsTabShown());
        rig.key(Qt::Key_Return);
        QCOMPARE(state.keys()->lyricCursor(), 1);
        rig.key(Qt::Key_Down);
        // The first Down reaches the last line, index 2, and this one stays on it, so Select seeks
        // to 9000.
        rig.key(Qt::Key_Down);
        rig.key(Qt::Key_Return);
        TARVO_COMPARE_EQ(rig.transport, QStringList{"seek 9000"});
        rig.key(Qt::Key_Left);
        // s1 has no lyrics, so the lyrics tab cannot stay open; the selection falls to tab 1, and
        // the Left below still moves on from there to 0.
        rig.manager->queue().setCurrentIndex(1);
        QVERIFY(!state.keys()->lyricsTabShown());
        QCOMPARE(state.keys()->tabIndex(), 1);
        rig.key(Qt::Key_Left);
        QCOMPARE(state.keys()->tabIndex(), 0);
    }

    // Moving the current row below the next keeps it current.
    void reorderKeepsCurrent()
    {
        AudioRig rig(PlayerLayout::phone);
        rig.manager->queue().setQueue(songs(4), 1);
        AudioPlayerState &state = rig.open();
        // Rows begin at the current entry, so row 0 is queue index 1. The target 2 is counted
        // before the row is taken out: the queue becomes s0, s2, s1, s3, with s1 at index 2 and
        // two rows left from it on.
        state.queue()->moveRow(0, 2);
        QCOMPARE(rig.manager->queue().currentIndex(), 2);
        QCOMPARE(rig.manager->queue().current()->id(), QStringLiteral("s1"));
        QCOMPARE(state.queue()->rows()->rowCount(), 2);
    }

    // The favourite shows the new state at once and falls back when the server refuses.
    void favorite()
    {
        AudioRig rig;
        rig.manager->queue().setQueue(songs(1), 0);
        AudioPlayerState &state = rig.open();
        state.toggleFavorite();
        QVERIFY(state.favorite());
        TARVO_COMPARE_EQ(rig.server->favorites, QStringList{"s0 on"});
        // The second toggle would switch the favourite off; since the server refuses, the shown
        // state must return to on.
        rig.server->favoriteFails = true;
        state.toggleFavorite();
        QVERIFY(state.favorite());
    }

    // The end of the session stops playback and closes the page once.
    void leavesOnce()
    {
        AudioRig rig;
        rig.manager->queue().setQueue(songs(1), 0);
        AudioPlayerState &state = rig.open();
        QSignalSpy leave(&state, &AudioPlayerState::leaveRequested);
        // Two signals in a row stand for an end that is reported twice, with a single leave
        // request expected.
        emit rig.manager->sessionEnded();
        emit rig.manager->sessionEnded();
        QTRY_COMPARE(leave.size(), 1);
    }

    // The cast picker gets the queue from the current entry on, only when
    // two or more remain.
    void castQueue()
    {
        AudioRig rig(PlayerLayout::phone);
        rig.manager->queue().setQueue(songs(3), 1);
        AudioPlayerState &state = rig.open();
        state.cast()->castToDevice();
        // Only s2 remains from here, so the second request still opens the picker but carries no
        // ids, which shows as the empty second entry.
        rig.manager->queue().setCurrentIndex(2);
        state.cast()->castToDevice();
        TARVO_COMPARE_EQ(rig.cast->picked, (QStringList{"s1,s2", ""}));
    }
};

TARVO_TEST_GUILESS_MAIN(TestAudioPlayerState)
#include "test_audio_player_state.moc"
