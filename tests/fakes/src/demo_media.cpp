/*
 * Turns the films and episodes of a FakeMediaServer's library into playable ones, with
 * test-pattern clips made by ffmpeg and shared by many items. prepare() first rewrites the
 * library's entries to match the clips and links each item's id to its clip's file, then queues
 * what is not yet on disk. From there makeNext() works through the queues one ffmpeg run at a
 * time: each run's end handler calls it again, so the work needs a running event loop. Clips come
 * before their MP4 remuxes, which read them. The outcome reaches the caller through the callback
 * kept in m_done.
 */
#include "fakes/demo_media.h"

#include "fakes/fake_media_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

namespace tarvo::test {

namespace {

using json = nlohmann::json;

// Media servers of this kind count time in ticks of 100 ns. The constant is 64-bit so that
// products with an int of seconds are too: 600 s is 6,000,000,000 ticks, past the range of 32
// bits.
constexpr qint64 kTicksPerSecond = 10'000'000;

// SubRip's time form, in whole seconds: 3725 gives 01:02:05,000. The division and remainder are
// taken left to right, so 3725 / 60 is 62 minutes, of which 2 are left after the full hour.
QString srtTime(int seconds)
{
    return QStringLiteral("%1:%2:%3,000")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A cue every ten seconds.
QByteArray subtitles(const DemoClip &clip)
{
    QByteArray out;
    int cue = 1;
    // A cue lasts four seconds and is written only if it ends within the clip: 360 s gives 36
    // cues, the last from 350 to 354, while a 13 s clip gets just the one at 0. A clip under four
    // seconds yields empty text.
    for (int at = 0; at + 4 <= clip.seconds; at += 10, ++cue) {
        out += QByteArray::number(cue) + '\n' + srtTime(at).toLatin1() + " --> " + srtTime(at + 4).toLatin1() + '\n'
               + "Demo subtitle " + QByteArray::number(cue) + "\n\n";
    }
    return out;
}

// Chapters as ffmpeg's metadata text, in milliseconds, splitting the clip evenly: four chapters
// over 600 s start at 0, 150000, 300000 and 450000. Multiplying before dividing makes each end
// equal the next start, even where the length does not divide evenly. With no chapters the loop is
// never entered, so nothing is divided by zero and only the header remains.
QByteArray chapterMetadata(const DemoClip &clip)
{
    QByteArray out = ";FFMETADATA1\n";
    const qsizetype count = clip.chapters.size();
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 start = clip.seconds * 1000LL * i / count;
        const qint64 end = clip.seconds * 1000LL * (i + 1) / count;
        out += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + QByteArray::number(start) + "\nEND=" + QByteArray::number(end)
               + "\ntitle=" + clip.chapters.at(i).toUtf8() + '\n';
    }
    return out;
}

// Replaces what the file held. A short write counts as failure, just as a failed open does.
bool writeWhole(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Made once and repeated: a clip longer than this is this much encoded,
// then looped to its length without encoding again, so a long clip costs a
// first start no more than this one.
constexpr int kSegmentSeconds = 60;

// Output options naming the tracks by their order in the output: a:0 is the first mapped tone and
// a:1 the second, so a change in the order of the -map options would swap the languages. They must
// stand before the output path, since ffmpeg applies options to the file that follows them.
QStringList trackMetadata()
{
    return {QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
            QStringLiteral("-metadata:s:a:0"), QStringLiteral("title=English"),
            QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=fra"),
            QStringLiteral("-metadata:s:a:1"), QStringLiteral("title=Français"),
            QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng")};
}

// The picture and the two tones of `seconds`, encoded; with `srt` and
// `chapters` given, the subtitles and chapters too.
QStringList encodeArguments(const DemoClip &clip, int seconds, const QString &srt, const QString &chapters, const QString &out)
{
    const QString length = QString::number(seconds);
    QString picture = QStringLiteral("testsrc2=duration=%1:size=%2x%3:rate=25").arg(length).arg(clip.width).arg(clip.height);
    // A letterboxed clip draws a lower picture and pads it to full height, centred. For 960x540
    // with a picture of 404 lines the filter reads pad=960:540:0:68:black, leaving bars of 68
    // lines above and below. A pictureHeight of zero, or one not below the height, means no bars.
    if (clip.pictureHeight > 0 && clip.pictureHeight < clip.height)
        picture = QStringLiteral("testsrc2=duration=%1:size=%2x%3:rate=25,pad=%2:%4:0:%5:black")
                      .arg(length)
                      .arg(clip.width)
                      .arg(clip.pictureHeight)
                      .arg(clip.height)
                      .arg((clip.height - clip.pictureHeight) / 2);
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), picture,
                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:duration=%1").arg(length),
                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=660:duration=%1").arg(length)};
    // Only `srt` is tested, so both paths must be given or both left empty. Inputs are numbered in
    // the order of their -i options: 0 the picture, 1 and 2 the tones, 3 the subtitles, 4 the
    // chapters. The -map options below count on that order.
    const bool whole = !srt.isEmpty();
    if (whole)
        args << QStringLiteral("-i") << srt << QStringLiteral("-i") << chapters;
    args << QStringLiteral("-map") << QStringLiteral("0:v") << QStringLiteral("-map") << QStringLiteral("1:a")
         << QStringLiteral("-map") << QStringLiteral("2:a");
    if (whole)
        args << QStringLiteral("-map") << QStringLiteral("3:s") << QStringLiteral("-map_metadata") << QStringLiteral("4")
             << QStringLiteral("-map_chapters") << QStringLiteral("4");
    // superfast: 6.0 s of one processor a minute of this picture against
    // veryfast's 9.9 s, in files twice the size (about 12 MB a minute).
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset") << QStringLiteral("superfast")
         << QStringLiteral("-crf") << QStringLiteral("28") << QStringLiteral("-g") << QStringLiteral("50")
         << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
         << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-ac") << QStringLiteral("2")
         << QStringLiteral("-b:a") << QStringLiteral("96k");
    if (whole)
        args << QStringLiteral("-c:s") << QStringLiteral("srt");
    // The format is named outright because the output ends in .part or .segment, from which ffmpeg
    // could not tell it.
    args << trackMetadata() << QStringLiteral("-f") << QStringLiteral("matroska") << out;
    return args;
}

// The encoded segment repeated to the clip's length, with the clip's
// subtitles and chapters, its streams copied.
QStringList loopArguments(const DemoClip &clip, const QString &segment, const QString &srt, const QString &chapters,
                          const QString &out)
{
    // The loop option stands before the segment's -i and so repeats that input alone, without end;
    // -t is what stops the output at the clip's length. Here the inputs number 0 the segment, 1
    // the subtitles and 2 the chapters, unlike in encodeArguments().
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                     QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-i"), segment,
                     QStringLiteral("-i"), srt, QStringLiteral("-i"), chapters,
                     QStringLiteral("-t"), QString::number(clip.seconds),
                     QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("0:a"),
                     QStringLiteral("-map"), QStringLiteral("1:s"), QStringLiteral("-map_metadata"), QStringLiteral("2"),
                     QStringLiteral("-map_chapters"), QStringLiteral("2"),
                     QStringLiteral("-c:v"), QStringLiteral("copy"), QStringLiteral("-c:a"), QStringLiteral("copy"),
                     QStringLiteral("-c:s"), QStringLiteral("srt")};
    args << trackMetadata() << QStringLiteral("-f") << QStringLiteral("matroska") << out;
    return args;
}

// The clip's picture and sound copied into an MP4, as a server's transcode
// to MP4 hands them out (no subtitles: MP4 carries no SubRip).
QStringList remuxArguments(const QString &clip, const QString &out)
{
    // faststart moves the MP4's index to the front, so a player can begin before it has the whole
    // file. Copying the streams spares a second encoding.
    return {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
            QStringLiteral("-i"), clip, QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
            QStringLiteral("0:a"), QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-movflags"),
            QStringLiteral("+faststart"), QStringLiteral("-f"), QStringLiteral("mp4"), out};
}

// Returns a changed copy in which video streams take on the clip's size and rate; audio and
// subtitle entries stay as the library has them. The height is that of the whole frame, bars
// included, so a letterboxed clip is also titled "540p H264 SDR".
json fittedStreams(const json &streams, const DemoClip &clip)
{
    json out = streams;
    for (json &stream : out) {
        if (stream.value("Type", "") != "Video")
            continue;
        stream["Width"] = clip.width;
        stream["Height"] = clip.height;
        stream["AverageFrameRate"] = 25;
        stream["DisplayTitle"] = std::to_string(clip.height) + "p H264 SDR";
    }
    return out;
}

} // namespace

// Ten minutes, which is above kSegmentSeconds, so one encoded minute is looped ten times.
DemoClip DemoMedia::film()
{
    return {QStringLiteral("demo-film.mkv"), 600, 960, 540,
            {QStringLiteral("Opening"), QStringLiteral("The Journey"), QStringLiteral("Arrival"), QStringLiteral("Ending")}};
}

DemoClip DemoMedia::episode()
{
    return {QStringLiteral("demo-episode.mkv"), 360, 960, 540,
            {QStringLiteral("Cold Open"), QStringLiteral("Act One"), QStringLiteral("Act Two")}};
}

// The same film with black bars inside its frame. It needs a file name of its own, as the name
// decides which files are made, looked for and linked: demo-film.mkv becomes
// demo-film-letterbox.mkv.
DemoClip DemoMedia::letterboxed(const DemoClip &film)
{
    DemoClip clip = film;
    clip.fileName = QFileInfo(film.fileName).completeBaseName() + QStringLiteral("-letterbox.mkv");
    // Integer division rounds down to an even number: 540 * 3 / 4 is 405, halved to 202 and
    // doubled to 404.
    clip.pictureHeight = film.height * 3 / 4 / 2 * 2; // even, as 4:2:0 pictures are
    return clip;
}

QString DemoMedia::transcodeFileName(const DemoClip &clip)
{
    return QFileInfo(clip.fileName).completeBaseName() + QStringLiteral(".transcode.mp4");
}

DemoMedia::DemoMedia(FakeMediaServer &server, QString dataDir, QObject *parent)
    : DemoMedia(server, std::move(dataDir), film(), episode(), parent)
{
}

// The letterboxed clip is built from m_film because the parameter has been moved from by then.
// Members are initialised in the order the class declares them, so m_film must stay declared ahead
// of m_letterbox.
DemoMedia::DemoMedia(FakeMediaServer &server, QString dataDir, DemoClip film, DemoClip episode, QObject *parent)
    : QObject(parent)
    , m_dataDir(std::move(dataDir))
    , m_server(server)
    , m_film(std::move(film))
    , m_episode(std::move(episode))
    , m_letterbox(letterboxed(m_film))
{
}

// Anything that is not a movie gets the episode clip, so callers filter for movies and episodes
// first. The reference is to a member and lives as long as this object.
const DemoClip &DemoMedia::clipFor(const json &item) const
{
    if (item.value("Type", "") != "Movie")
        return m_episode;
    return item.value("Id", "") == kLetterboxFilmId ? m_letterbox : m_film;
}

DemoMedia::~DemoMedia()
{
    // Waiting lets the killed process report its end, and the handler set in runFfmpeg() runs
    // during that wait: it removes the temporary files and calls m_done with a failure. What the
    // callback captures must therefore still exist here.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

// Works on copies and hands them back in one putItems() call. It runs again once clips have been
// made, so each value is computed from the clip and not from the entry's earlier value; a second
// pass gives the same result plus the file sizes.
void DemoMedia::fitLibrary()
{
    const QDir dir(m_dataDir);
    json fitted = json::array();
    for (const json &item : m_server.library()["Items"]) {
        const std::string type = item.value("Type", "");
        if (type != "Movie" && type != "Episode")
            continue;
        const DemoClip &clip = clipFor(item);
        const qint64 runtime = clip.seconds * kTicksPerSecond;
        // The size a download is offered at is the size of what it fetches.
        const QFileInfo file(dir.filePath(clip.fileName));
        json copy = item;
        copy["RunTimeTicks"] = runtime;
        json chapters = json::array();
        for (qsizetype i = 0; i < clip.chapters.size(); ++i) {
            // The same even split as chapterMetadata(), in ticks: the second of four chapters in a
            // 600 s film starts at 1,500,000,000, which is 150 s.
            chapters.push_back({{"StartPositionTicks", runtime * i / clip.chapters.size()},
                                {"Name", clip.chapters.at(i).toStdString()}});
        }
        copy["Chapters"] = chapters;
        if (copy.contains("MediaStreams"))
            copy["MediaStreams"] = fittedStreams(copy["MediaStreams"], clip);
        if (copy.contains("MediaSources") && copy["MediaSources"].is_array()) {
            for (json &source : copy["MediaSources"]) {
                source["Container"] = "mkv";
                source["RunTimeTicks"] = runtime;
                source["Path"] = "/media/" + clip.fileName.toStdString();
                // Before the clip exists, the size the library came with is left alone.
                if (file.exists())
                    source["Size"] = file.size();
                if (source.contains("MediaStreams"))
                    source["MediaStreams"] = fittedStreams(source["MediaStreams"], clip);
            }
        }
        // A resume point inside the clip: 40 % of the way, told as a server
        // tells it, with its percentage.
        if (copy.contains("UserData") && copy["UserData"].value("PlaybackPositionTicks", 0LL) > 0) {
            // For a 600 s film this is 2,400,000,000 ticks, or 240 s. Items without a resume point
            // are not given one.
            copy["UserData"]["PlaybackPositionTicks"] = runtime * 2 / 5;
            copy["UserData"]["PlayedPercentage"] = 40.0;
        }
        fitted.push_back(std::move(copy));
    }
    m_server.putItems(fitted);
}

// Gives every film and episode two links named after its id, one to the clip and one to its MP4,
// so many items share a few files. The links may be made before their targets exist, as prepare()
// does; they resolve once the clips are there.
bool DemoMedia::linkItems()
{
    const QDir dir(m_dataDir);
    bool ok = true;
    for (const json &item : m_server.library()["Items"]) {
        const std::string type = item.value("Type", "");
        if (type != "Movie" && type != "Episode")
            continue;
        const QString id = QString::fromStdString(item.value("Id", ""));
        const DemoClip &clip = clipFor(item);
        const std::pair<QString, QString> links[] = {{id + QStringLiteral(".mkv"), clip.fileName},
                                                     {id + QStringLiteral(".transcode.mp4"), transcodeFileName(clip)}};
        for (const auto &[name, target] : links) {
            const QString link = dir.filePath(name);
            // A link that already points to the right clip is kept; one left from another clip
            // choice is replaced.
            if (QFileInfo(link).isSymLink() && QFileInfo(link).symLinkTarget() == dir.filePath(target))
                continue;
            // QFile::link() does not overwrite, so the name is cleared first. The target is a bare
            // file name, which resolves against the folder the link is in. The call stands before
            // `&& ok` so that one failure does not keep the remaining links from being tried.
            QFile::remove(link);
            ok = QFile::link(target, link) && ok;
        }
    }
    return ok;
}

// When nothing has to be made, or a step fails early, `done` is called before this returns;
// otherwise it is called later, from the end of an ffmpeg run. Callers must cope with both.
void DemoMedia::prepare(std::function<void(bool, const QString &)> done)
{
    m_done = std::move(done);
    fitLibrary();
    if (!QDir().mkpath(m_dataDir)) {
        m_done(false, QStringLiteral("the data folder %1 cannot be made").arg(m_dataDir));
        return;
    }
    if (!linkItems()) {
        m_done(false, QStringLiteral("the clips cannot be linked in %1").arg(m_dataDir));
        return;
    }
    const QDir dir(m_dataDir);
    // The two files of a clip are checked apart: a clip may be there while its MP4 is not, and
    // then only the remux is queued.
    for (const DemoClip &clip : {m_film, m_letterbox, m_episode}) {
        if (!QFileInfo::exists(dir.filePath(clip.fileName)))
            m_missing.append(clip);
        if (!QFileInfo::exists(dir.filePath(transcodeFileName(clip))))
            m_missingTranscodes.append(clip);
    }
    if (m_missing.isEmpty() && m_missingTranscodes.isEmpty()) {
        m_done(true, QStringLiteral("playable clips in %1").arg(m_dataDir));
        return;
    }
    // Missing MP4s alone still count as success, because the clips themselves play. A missing clip
    // without ffmpeg is a failure, handled next.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() && m_missing.isEmpty()) {
        m_done(true, QStringLiteral("playable clips in %1 (ffmpeg is missing: transcoded downloads get the originals)").arg(m_dataDir));
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        m_done(false, QStringLiteral("ffmpeg is missing (scripts/install-deps.sh installs it): films cannot play"));
        return;
    }
    makeNext();
}

// Takes one piece of work from the queues and returns; the end of that run leads back here.
// Remuxes start only when no clip is left to make, since each reads a finished clip. With both
// queues empty the work is done.
void DemoMedia::makeNext()
{
    if (m_missing.isEmpty() && !m_missingTranscodes.isEmpty()) {
        makeTranscode(m_missingTranscodes.takeFirst());
        return;
    }
    if (m_missing.isEmpty()) {
        fitLibrary(); // the clips' sizes, now that they exist
        m_done(true, QStringLiteral("playable clips made in %1").arg(m_dataDir));
        return;
    }
    const DemoClip clip = m_missing.takeFirst();
    const QDir dir(m_dataDir);
    const QString srt = dir.filePath(clip.fileName + QStringLiteral(".srt"));
    const QString chapters = dir.filePath(clip.fileName + QStringLiteral(".chapters"));
    // Written under another name and renamed when whole: a half-made clip is
    // never served, and a start that was cut off makes it again.
    const QString partial = dir.filePath(clip.fileName + QStringLiteral(".part"));
    const QString segment = dir.filePath(clip.fileName + QStringLiteral(".segment"));
    if (!writeWhole(srt, subtitles(clip)) || !writeWhole(chapters, chapterMetadata(clip))) {
        m_done(false, QStringLiteral("cannot write in %1").arg(m_dataDir));
        return;
    }
    // Shared last step of both ways to make a clip. The temporary inputs go whether or not the run
    // succeeded; for a short clip there is no segment, and removing it does nothing. A failure
    // reports and does not call makeNext(), so the remaining queue is left unmade.
    const auto finish = [this, clip, srt, chapters, partial, segment](bool ok, const QByteArray &output) {
        QFile::remove(srt);
        QFile::remove(chapters);
        QFile::remove(segment);
        const QString final = QDir(m_dataDir).filePath(clip.fileName);
        if (!ok || !QFile::rename(partial, final)) {
            QFile::remove(partial);
            m_done(false, QStringLiteral("ffmpeg could not make %1: %2").arg(clip.fileName, QString::fromLocal8Bit(output)));
            return;
        }
        makeNext();
    };
    // Up to 60 s the clip is encoded in one go, with subtitles and chapters. A longer one takes
    // two runs: a bare segment, then the loop that adds both over the full length.
    if (clip.seconds <= kSegmentSeconds) {
        runFfmpeg(encodeArguments(clip, clip.seconds, srt, chapters, partial), finish);
        return;
    }
    runFfmpeg(encodeArguments(clip, kSegmentSeconds, QString(), QString(), segment),
              [this, clip, srt, chapters, partial, segment, finish](bool ok, const QByteArray &output) {
                  // Without a segment there is nothing to loop, so the error goes straight to the
                  // common cleanup.
                  if (!ok) {
                      finish(false, output);
                      return;
                  }
                  runFfmpeg(loopArguments(clip, segment, srt, chapters, partial), finish);
              });
}

void DemoMedia::makeTranscode(const DemoClip &clip)
{
    const QDir dir(m_dataDir);
    const QString final = dir.filePath(transcodeFileName(clip));
    const QString partial = final + QStringLiteral(".part");
    // The handler copies the clip, because the reference is to a temporary in makeNext() that is
    // gone by the time ffmpeg ends.
    runFfmpeg(remuxArguments(dir.filePath(clip.fileName), partial), [this, clip, final, partial](bool ok, const QByteArray &output) {
        if (!ok || !QFile::rename(partial, final)) {
            QFile::remove(partial);
            m_done(false, QStringLiteral("ffmpeg could not make %1: %2").arg(transcodeFileName(clip), QString::fromLocal8Bit(output)));
            return;
        }
        makeNext();
    });
}

// Starts ffmpeg and returns at once; `done` gets true only for a normal exit with code 0.
// m_process holds a single run, so the next may start only after the last has ended, which the
// chain through makeNext() ensures.
void DemoMedia::runFfmpeg(const QStringList &arguments, std::function<void(bool ok, const QByteArray &output)> done)
{
    m_process = new QProcess(this);
    // ffmpeg writes its errors to standard error; merging the channels puts them in the output
    // that failure messages quote.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process, &QProcess::finished, this, [this, done = std::move(done)](int code, QProcess::ExitStatus status) {
        const QByteArray output = m_process->readAll();
        // The process is still emitting its signal here, so it is deleted later, from the event
        // loop. m_process is cleared before `done` runs, because `done` may start the next run and
        // store a new process there, which clearing afterwards would lose.
        m_process->deleteLater();
        m_process = nullptr;
        done(status == QProcess::NormalExit && code == 0, output);
    });
    m_process->start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")), arguments);
}

} // namespace tarvo::test
