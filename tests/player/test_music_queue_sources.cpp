// What the music player reads of a downloaded entry: the lyrics document
// beside the download is read only inside the offline store's image folder
// and only when it is a small JSON object; anything else gives none, so the
// player asks the server instead.

#include "playback/services/music_queue_sources.h"

#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

bool writeText(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestMusicQueueSources : public QObject {
    Q_OBJECT

private slots:
    void lyricsFile_data()
    {
        QTest::addColumn<QString>("file");  // relative to the temporary folder
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("read");  // relative path asked for
        QTest::addColumn<int>("lines");     // -1: none
        const QByteArray timed = R"({"Lyrics": [{"Start": 20000000, "Text": "one"}, {"Text": "two"}]})";
        QTest::newRow("inside the image folder") << "images/a/lyrics.json" << timed << "images/a/lyrics.json" << 2;
        QTest::newRow("outside it") << "elsewhere/lyrics.json" << timed << "elsewhere/lyrics.json" << -1;
        QTest::newRow("climbing out") << "elsewhere/lyrics.json" << timed << "images/../elsewhere/lyrics.json" << -1;
        QTest::newRow("missing") << "images/a/lyrics.json" << timed << "images/b/lyrics.json" << -1;
        QTest::newRow("not an object") << "images/a/lyrics.json" << QByteArray("[1, 2]") << "images/a/lyrics.json" << -1;
        QTest::newRow("not JSON") << "images/a/lyrics.json" << QByteArray("{\"Lyrics\": [") << "images/a/lyrics.json" << -1;
        QTest::newRow("a line that is no object")
            << "images/a/lyrics.json" << QByteArray(R"({"Lyrics": [7]})") << "images/a/lyrics.json" << -1;
        QTest::newRow("too large") << "images/a/lyrics.json"
                                   << QByteArray("{\"Lyrics\": []}") + QByteArray(music::kMaxLyricsFileBytes, ' ')
                                   << "images/a/lyrics.json" << -1;
    }

    void lyricsFile()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, body);
        QFETCH(QString, read);
        QFETCH(int, lines);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("images"))));
        QVERIFY(writeText(dir.filePath(file), body));
        const std::optional<LyricsData> lyrics = music::readLyricsFile(dir.filePath(read), dir.filePath(QStringLiteral("images")));
        QCOMPARE(lyrics ? int(lyrics->lines.size()) : -1, lines);
        if (lyrics)
            QVERIFY(lyrics->isSynced);
    }

    // A link inside the image folder that points out of it is refused too.
    void linkOutOfTheFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeText(dir.filePath(QStringLiteral("secret.json")), R"({"Lyrics": [{"Text": "x"}]})"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("images"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("secret.json")), dir.filePath(QStringLiteral("images/l.json"))));
        QVERIFY(!music::readLyricsFile(dir.filePath(QStringLiteral("images/l.json")), dir.filePath(QStringLiteral("images"))));
    }

    // An instant mix answer: entries that are objects with an id, their own
    // server or the seed's; a missing list is empty.
    void mixEntries()
    {
        const Json answer = Json::parse(R"({"Items": [{"Id": "a"}, {"Id": 12, "ServerId": "s2"}, {"Name": "x"}, "y"]})");
        const QList<QueueEntry> entries = music::mixEntries(answer, QStringLiteral("seed"));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].id() + '@' + entries[0].serverId(), QStringLiteral("a@seed"));
        QCOMPARE(entries[1].id() + '@' + entries[1].serverId(), QStringLiteral("12@s2"));
        QVERIFY(music::mixEntries(Json::object(), QStringLiteral("seed")).isEmpty());
    }
};

TARVO_TEST_GUILESS_MAIN(TestMusicQueueSources)
#include "test_music_queue_sources.moc"
