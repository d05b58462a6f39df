// Audiobook notes, bookmarks and resume positions: the stored and wire
// forms, the order by position, the dirty flag of an unsent change and its
// push once the server answers, the pull that replaces the local list (or
// is dropped while local changes are unsent), and resume positions.

#include "data/services/audiobook_marks.h"

#include "await_task.h"
#include "compare_eq.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_http_server.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Gives the same answer for whatever id it is asked; no value means that the server cannot be
// reached. The services share this object, so reachable() also affects those already built.
class LoopbackServers final : public AudiobookMarksServers {
public:
    std::optional<AudiobookMarksServer> server;
    std::optional<AudiobookMarksServer> serverFor(const QString &) const override { return server; }
};

} // namespace

// Each test gets its own store, clock and loopback server from init(), which QTest calls before
// every test function and data row. The GET route answers from m_serverAnswer, or from the last
// posted bookmarks when m_echo is set, so a test steers the server by setting members.
class AudiobookMarksTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<PreferenceStore> m_store;
    std::shared_ptr<LoopbackServers> m_servers;
    std::shared_ptr<FakeClock> m_clock;
    std::unique_ptr<FakeHttpServer> m_http;
    // Body of the last bookmarks POST. init() does not clear it, so a test that turns m_echo on
    // fills it itself.
    nlohmann::json m_serverBookmarks = nlohmann::json::array();
    nlohmann::json m_serverAnswer = nlohmann::json::object();
    int m_posts = 0;
    // Counts up over the whole run and is left alone by init(): the directory is shared, and a new
    // file name keeps one test's marks out of the next.
    int m_stores = 0;
    bool m_echo = false; // the GET answers what was posted last

    void reachable(bool on)
    {
        if (on)
            m_servers->server = AudiobookMarksServer{m_http->origin(), QStringLiteral("MediaBrowser Token=\"t\""),
                                                     QStringLiteral("t")};
        else
            m_servers->server.reset();
    }

private slots:
    void init()
    {
        m_store = std::make_shared<PreferenceStore>(m_dir.filePath(QStringLiteral("p%1.json").arg(++m_stores)));
        awaitTask(m_store->init());
        m_servers = std::make_shared<LoopbackServers>();
        m_clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 12, 28), QTime(10, 0)));
        m_http = std::make_unique<FakeHttpServer>();
        QVERIFY(m_http->listen());
        m_posts = 0;
        m_serverAnswer = nlohmann::json::object();
        m_echo = false;
        // The handlers read the members when a request comes in, so a test can change the answer
        // after listen(). The posted list is wrapped in an object here, because the POST body is
        // the bare array.
        m_http->route("GET", "/Velkora/Bookmarks/{id}", [this](const FakeRequest &) {
            return FakeResponse::json(m_echo ? nlohmann::json{{"bookmarks", m_serverBookmarks}} : m_serverAnswer);
        });
        m_http->route("POST", "/Velkora/Bookmarks/{id}", [this](const FakeRequest &r) {
            ++m_posts;
            m_serverBookmarks = r.json();
            return FakeResponse::empty(204);
        });
        m_http->route("POST", "/Velkora/Bookmarks/{id}/Notes", [this](const FakeRequest &) {
            ++m_posts;
            return FakeResponse::empty(204);
        });
    }

    void recordForms()
    {
        // The passed time stands in for a missing updatedAt, as the first record shows.
        const QDateTime now = m_clock->now();
        const auto longForm = AudiobookNote::fromJson(nlohmann::json{{"id", "n1"}, {"positionMs", 5000}, {"body", "Hi"}}, now);
        QVERIFY(longForm);
        QCOMPARE(longForm->positionMs, 5000);
        TARVO_COMPARE_EQ(longForm->body, QStringLiteral("Hi"));
        QCOMPARE(longForm->updatedAt, now);
        // The short key wins; a value of the wrong kind fails the record.
        QCOMPARE(AudiobookNote::fromJson(nlohmann::json{{"p", 7}, {"positionMs", 9}}, now)->positionMs, 7);
        QVERIFY(!AudiobookNote::fromJson(nlohmann::json{{"p", "7"}}, now));
        QVERIFY(!AudiobookNote::fromJson(nlohmann::json{{"id", 7}}, now));
        const AudiobookBookmark bookmark{1500, QStringLiteral("0:01"), now};
        // Both the stored and the server form must read back to an equal bookmark.
        QCOMPARE(AudiobookBookmark::fromJson(bookmark.toJson(), now), std::optional(bookmark));
        QCOMPARE(AudiobookBookmark::fromJson(bookmark.toServerJson(), now), std::optional(bookmark));
    }

    void notesKeepPositionOrder()
    {
        // No server is set here, so the notes live in the local store alone. They are added out of
        // order: 20000, 5000, 10000.
        AudiobookNotesService notes(m_store, m_servers, m_clock);
        awaitTask(notes.add("s", "i", "late", 20000));
        awaitTask(notes.add("s", "i", "early", 5000));
        m_clock->advance(std::chrono::milliseconds(1));
        const AudiobookNote middle = awaitTask(notes.add("s", "i", "middle", 10000));
        QList<qint64> positions;
        for (const AudiobookNote &note : notes.load("s", "i"))
            positions.append(note.positionMs);
        TARVO_COMPARE_EQ(positions, (QList<qint64>{5000, 10000, 20000}));
        // Without this step the edit would carry the time of the creation, and the updatedAt check
        // would pass even if update() left the stamp alone.
        m_clock->advance(std::chrono::seconds(5));
        awaitTask(notes.update("s", "i", middle.id, "changed"));
        const QList<AudiobookNote> after = notes.load("s", "i");
        TARVO_COMPARE_EQ(after.at(1).body, QStringLiteral("changed"));
        QCOMPARE(after.at(1).positionMs, 10000);
        QCOMPARE(after.at(1).updatedAt, m_clock->now());
        awaitTask(notes.remove("s", "i", middle.id));
        QCOMPARE(notes.load("s", "i").size(), 2);
    }

    void unsentChangesWinOverTheServer()
    {
        AudiobookBookmarksService bookmarks(m_store, m_servers, m_clock);
        reachable(false);
        awaitTask(bookmarks.add("s", "i", "0:05", 5000));
        // A second bookmark at the same position is kept beside the first and does not replace it.
        awaitTask(bookmarks.add("s", "i", "0:05 again", 5000));
        QTRY_VERIFY(bookmarks.lists().isDirty("s", "i"));
        // The server is back with an older list: the local one goes out and stays.
        m_echo = true;
        m_serverBookmarks = nlohmann::json::array({{{"positionMs", 1}, {"label", "old"}}});
        reachable(true);
        // The spy has to exist before watch(), or a signal sent at once would be missed.
        QSignalSpy changed(&bookmarks, &AudiobookBookmarksService::bookmarksChanged);
        bookmarks.watch("s", "i");
        // The number of pushes up to here is left open. It is read once the list is no longer
        // dirty, so that the removal below can be checked as exactly one more.
        QTRY_VERIFY(m_posts >= 1);
        QTRY_VERIFY(!bookmarks.lists().isDirty("s", "i"));
        const int posts = m_posts;
        QCOMPARE(m_serverBookmarks.size(), 2u);
        QCOMPARE(bookmarks.load("s", "i").size(), 2);
        QVERIFY(!changed.isEmpty());
        // One removeAt takes both bookmarks of that position.
        awaitTask(bookmarks.removeAt("s", "i", 5000));
        QVERIFY(bookmarks.load("s", "i").isEmpty());
        QTRY_COMPARE(m_posts, posts + 1);
        QTRY_VERIFY(m_serverBookmarks.empty());
    }

    void serverListReplacesTheLocalOne_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("notes");     // after a notes pull; -1: unchanged
        QTest::addColumn<int>("bookmarks"); // after a bookmarks pull
        QTest::newRow("empty lists") << QByteArray("{\"notes\":[],\"bookmarks\":[]}") << 0 << 0;
        QTest::newRow("a bare list") << QByteArray("[{\"positionMs\":3,\"label\":\"x\"}]") << -1 << 1;
        QTest::newRow("another shape") << QByteArray("{\"x\":1}") << -1 << -1;
        // One value of the wrong kind rejects the whole answer, so the local list is expected to
        // stay.
        QTest::newRow("a rejected record") << QByteArray("{\"notes\":[{\"positionMs\":\"3\"}],\"bookmarks\":[{\"label\":4}]}")
                                           << -1 << -1;
    }
    void serverListReplacesTheLocalOne()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, notes);
        QFETCH(int, bookmarks);
        reachable(true);
        m_serverAnswer = nlohmann::json::parse(answer.toStdString());
        AudiobookNotesService noteService(m_store, m_servers, m_clock);
        AudiobookBookmarksService bookmarkService(m_store, m_servers, m_clock);
        awaitTask(noteService.add("s", "i", "mine", 100));
        awaitTask(bookmarkService.add("s", "i", "mine", 100));
        // A pull is dropped while changes are unsent, so both pushes have to end first; otherwise
        // the local marks would survive whatever the server answers.
        QTRY_VERIFY(!noteService.lists().isDirty("s", "i") && !bookmarkService.lists().isDirty("s", "i"));
        awaitTask(noteService.syncFromServer("s", "i"));
        awaitTask(bookmarkService.syncFromServer("s", "i"));
        // Each service starts with one mark, so -1 is checked as a list of one.
        QCOMPARE(int(noteService.load("s", "i").size()), notes < 0 ? 1 : notes);
        QCOMPARE(int(bookmarkService.load("s", "i").size()), bookmarks < 0 ? 1 : bookmarks);
    }

    void resume()
    {
        AudiobookResumeService resume(m_store);
        QVERIFY(!resume.load("s", "i"));
        awaitTask(resume.save("s", "i", 42000));
        // Saving 0 must not wipe the stored position. value_or(-1) below turns a lost position
        // into a failed comparison.
        awaitTask(resume.save("s", "i", 0));
        QCOMPARE(resume.load("s", "i").value_or(-1), 42000);
    }
};

// The moc include has to follow the class, because a Q_OBJECT class declared in a .cpp file gets
// its meta-object code that way.
TARVO_TEST_MAIN(AudiobookMarksTest)
#include "test_audiobook_marks.moc"
