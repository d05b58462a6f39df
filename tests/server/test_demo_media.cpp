// The demo server's media: on a first start ffmpeg makes the three clips in
// the data folder (two audio tracks, a subtitle track and chapters each; one
// film's picture between black bars),
// the films and episodes stream them (a transcode to MP4 the clips' MP4
// copies), and the library's running times, chapters and resume points fit
// them; a second start keeps the clips.
#include "fakes/demo_media.h"
#include "fakes/fake_media_server.h"

#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <optional>

using namespace tarvo::test;

namespace {

DemoClip shortClip(const QString &name, int seconds, QStringList chapters)
{
    return DemoClip{name, seconds, 320, 180, std::move(chapters)};
}

// ffprobe's view of a file: its streams and chapters.
QJsonObject probeMedia(const QString &path)
{
    QProcess probe;
    probe.start(QStandardPaths::findExecutable(QStringLiteral("ffprobe")),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                 QStringLiteral("-show_chapters"), QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), path});
    if (!probe.waitForFinished(60000))
        return {};
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

int streamsOf(const QJsonObject &probe, const QString &kind)
{
    int count = 0;
    for (const QJsonValue &stream : probe.value(QStringLiteral("streams")).toArray())
        count += stream.toObject().value(QStringLiteral("codec_type")).toString() == kind;
    return count;
}

} // namespace

class TestDemoMedia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
            QSKIP("ffmpeg is not installed");
    }

    void filmsAndEpisodesPlayTheClips()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        FakeMediaServer server(FakeMediaServerOptions{.mediaDir = data.path()});
        QVERIFY(server.start());
        // The film longer than the minute that is encoded once and repeated,
        // the episode shorter.
        const DemoClip film = shortClip(QStringLiteral("film.mkv"), 75, {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        const DemoClip episode = shortClip(QStringLiteral("episode.mkv"), 4, {QStringLiteral("A"), QStringLiteral("B")});
        std::optional<bool> ready;
        QString message;
        {
            DemoMedia media(server, data.path(), film, episode);
            media.prepare([&](bool ok, const QString &text) {
                ready = ok;
                message = text;
            });
            QTRY_VERIFY_WITH_TIMEOUT(ready.has_value(), 120000);
            QVERIFY2(*ready, qPrintable(message));
        }

        const DemoClip letterbox = DemoMedia::letterboxed(film);
        QCOMPARE(letterbox.pictureHeight, 134);
        // Each clip: two audio tracks (English, French), English subtitles and its chapters.
        for (const DemoClip &clip : {film, letterbox, episode}) {
            const QJsonObject probe = probeMedia(QDir(data.path()).filePath(clip.fileName));
            QCOMPARE(streamsOf(probe, QStringLiteral("video")), 1);
            QCOMPARE(streamsOf(probe, QStringLiteral("audio")), 2);
            QCOMPARE(streamsOf(probe, QStringLiteral("subtitle")), 1);
            QCOMPARE(probe.value(QStringLiteral("chapters")).toArray().size(), clip.chapters.size());
            const double seconds =
                probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
            QVERIFY2(qAbs(seconds - clip.seconds) < 1.0, qPrintable(QStringLiteral("%1: %2 s").arg(clip.fileName).arg(seconds)));
        }
        // Each clip's MP4 copy: its picture and both sound tracks, no subtitles.
        for (const DemoClip &clip : {film, letterbox, episode}) {
            const QJsonObject probe = probeMedia(QDir(data.path()).filePath(DemoMedia::transcodeFileName(clip)));
            QVERIFY2(probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("format_name")).toString().contains(u"mp4"),
                     qPrintable(DemoMedia::transcodeFileName(clip)));
            QCOMPARE(streamsOf(probe, QStringLiteral("video")), 1);
            QCOMPARE(streamsOf(probe, QStringLiteral("audio")), 2);
            QCOMPARE(streamsOf(probe, QStringLiteral("subtitle")), 0);
        }
        // Nothing half made is left behind.
        QCOMPARE(QDir(data.path()).entryList({QStringLiteral("*.part"), QStringLiteral("*.srt"), QStringLiteral("*.segment")}, QDir::Files),
                 QStringList());

        // The library fits the clips, and every film and episode streams its clip.
        QNetworkAccessManager network;
        int films = 0;
        int episodes = 0;
        int letterboxedFilms = 0;
        for (const nlohmann::json &item : server.library()["Items"]) {
            const std::string type = item.value("Type", "");
            if (type != "Movie" && type != "Episode")
                continue;
            const bool letterboxed = item.value("Id", "") == DemoMedia::kLetterboxFilmId;
            letterboxedFilms += letterboxed;
            const DemoClip &clip = type != "Movie" ? episode : letterboxed ? letterbox : film;
            (type == "Movie" ? films : episodes)++;
            const qint64 runtime = qint64(clip.seconds) * 10'000'000;
            QCOMPARE(item.value("RunTimeTicks", 0LL), runtime);
            QCOMPARE(qsizetype(item["Chapters"].size()), clip.chapters.size());
            QCOMPARE(item["MediaSources"][0].value("RunTimeTicks", 0LL), runtime);
            // A download is offered at the size it has.
            QCOMPARE(item["MediaSources"][0].value("Size", 0LL), QFileInfo(QDir(data.path()).filePath(clip.fileName)).size());
            const qint64 position = item["UserData"].value("PlaybackPositionTicks", 0LL);
            QVERIFY(position < runtime);
            // A resume point comes with its percentage, as a server sends it:
            // the progress bar of a card reads it.
            if (position > 0)
                QCOMPARE(item["UserData"].value("PlayedPercentage", 0.0), double(position) * 100.0 / double(runtime));
            const QString id = QString::fromStdString(item.value("Id", ""));
            // The clip itself for direct play and for a transcode to another
            // container; its MP4 copy for a transcode to MP4, as a download
            // at a lower quality asks (the download checks the signature).
            const struct {
                const char *query;
                QString file;
            } asks[] = {{"static=true", clip.fileName},
                        {"Static=false&videoCodec=hevc&container=mkv", clip.fileName},
                        {"Static=false&videoCodec=hevc&audioCodec=aac&container=mp4", DemoMedia::transcodeFileName(clip)}};
            for (const auto &ask : asks) {
                QNetworkReply *reply = network.get(QNetworkRequest(QUrl(server.baseUrl() + QStringLiteral("/Videos/") + id
                                                                        + QStringLiteral("/stream?") + QLatin1String(ask.query))));
                QSignalSpy finished(reply, &QNetworkReply::finished);
                QVERIFY(finished.wait(30000));
                QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
                const QByteArray body = reply->readAll();
                QFile expected(QDir(data.path()).filePath(ask.file));
                QVERIFY(expected.open(QIODevice::ReadOnly));
                QVERIFY2(body == expected.readAll(), ask.query);
                QCOMPARE(body.mid(4, 4) == "ftyp", ask.file.endsWith(u".mp4"));
                reply->deleteLater();
            }
        }
        QVERIFY(films > 0 && episodes > 0);
        QCOMPARE(letterboxedFilms, 1);

        // A second start finds the clips and makes nothing.
        const QDateTime made = QFileInfo(QDir(data.path()).filePath(film.fileName)).lastModified();
        ready.reset();
        DemoMedia again(server, data.path(), film, episode);
        again.prepare([&](bool ok, const QString &) { ready = ok; });
        QVERIFY(ready.value_or(false));
        for (const nlohmann::json &item : server.library()["Items"]) {
            if (item.value("Type", "") == "Movie" && item.value("Id", "") != DemoMedia::kLetterboxFilmId)
                QCOMPARE(item["MediaSources"][0].value("Size", 0LL), QFileInfo(QDir(data.path()).filePath(film.fileName)).size());
        }
        QCOMPARE(QFileInfo(QDir(data.path()).filePath(film.fileName)).lastModified(), made);

        // A folder from before the MP4 copies gets them, and keeps its clips.
        for (const DemoClip &clip : {film, letterbox, episode})
            QVERIFY(QFile::remove(QDir(data.path()).filePath(DemoMedia::transcodeFileName(clip))));
        ready.reset();
        DemoMedia upgraded(server, data.path(), film, episode);
        upgraded.prepare([&](bool ok, const QString &text) {
            ready = ok;
            message = text;
        });
        QTRY_VERIFY_WITH_TIMEOUT(ready.has_value(), 120000);
        QVERIFY2(*ready, qPrintable(message));
        for (const DemoClip &clip : {film, letterbox, episode})
            QVERIFY(QFileInfo(QDir(data.path()).filePath(DemoMedia::transcodeFileName(clip))).size() > 0);
        QCOMPARE(QFileInfo(QDir(data.path()).filePath(film.fileName)).lastModified(), made);
    }
};

TARVO_TEST_MAIN(TestDemoMedia)
#include "test_demo_media.moc"
