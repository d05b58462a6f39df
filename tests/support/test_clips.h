#pragma once

// Media for the player tests, made with ffmpeg at test time.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tarvo::test {

// Runs ffmpeg quietly; false when it is missing or fails.
inline bool runFfmpegUncached(const QStringList &args)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ffmpeg, QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                      QStringLiteral("error"), QStringLiteral("-y")}
                              + args);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning("ffmpeg failed: %s", process.readAll().constData());
        return false;
    }
    return true;
}

// As runFfmpegUncached, the last argument being the file made. With
// TARVO_TEST_MEDIA_CACHE set (the build folder's test-media, see
// tarvo_add_test), a file made once with the same arguments and the same
// input files is copied from there instead of encoded again.
inline bool runFfmpeg(const QStringList &args)
{
    const QString cache = qEnvironmentVariable("TARVO_TEST_MEDIA_CACHE");
    if (cache.isEmpty() || args.isEmpty())
        return runFfmpegUncached(args);
    const QString path = args.last();
    QCryptographicHash key(QCryptographicHash::Sha256);
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        key.addData(args.at(i).toUtf8());
        key.addData(QByteArrayView("\0", 1));
        // An input file counts by what it holds, wherever it lies.
        if (i > 0 && args.at(i - 1) == QLatin1String("-i") && QFileInfo(args.at(i)).isFile()) {
            QFile input(args.at(i));
            if (!input.open(QIODevice::ReadOnly))
                return runFfmpegUncached(args);
            key.addData(input.readAll());
        }
    }
    const QString suffix = QFileInfo(path).suffix();
    const QString cached = cache + u'/' + QString::fromLatin1(key.result().toHex()) + u'.' + suffix;
    QFile::remove(path);
    if (QFile::copy(cached, path))
        return true;
    if (!runFfmpegUncached(args))
        return false;
    // Another test may make the same file at the same time: each writes its
    // own copy and renames it into place, so no reader sees half a file.
    QDir().mkpath(cache);
    const QString partial = cached + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    if (QFile::copy(path, partial) && !QFile::rename(partial, cached))
        QFile::remove(partial);
    return true;
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// A subtitle file with one cue over the whole clip.
inline QByteArray subtitleText(const QByteArray &line, int seconds)
{
    return "1\n00:00:00,000 --> 00:00:" + QByteArray::number(seconds).rightJustified(2, '0') + ",000\n" + line + "\n\n";
}

// A Matroska clip of the given length: stream 0 video (320x180, 25 fps, a
// key frame every second), 1 audio "eng", 2 audio "fre", 3 subtitles "eng".
inline bool makeTracksClip(const QString &path, int seconds)
{
    const QString dir = QFileInfo(path).absolutePath();
    const QString srt = dir + QStringLiteral("/embedded.srt");
    if (!writeFile(srt, subtitleText("embedded line", seconds)))
        return false;
    const QString duration = QString::number(seconds);
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=duration=%1:size=320x180:rate=25").arg(duration),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:duration=%1").arg(duration),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=880:duration=%1").arg(duration),
                      QStringLiteral("-i"), srt,
                      QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
                      QStringLiteral("-map"), QStringLiteral("2:a"), QStringLiteral("-map"), QStringLiteral("3:s"),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                      QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                      QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-c:s"), QStringLiteral("srt"),
                      QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
                      QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=fre"),
                      QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng"), path});
}

// An H.264 clip of a given size and length with one audio track, as MP4 with
// its index in front (for streaming).
inline bool makeVideoClip(const QString &path, int width, int height, int seconds)
{
    const QString duration = QString::number(seconds);
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=duration=%1:size=%2x%3:rate=25").arg(duration).arg(width).arg(height),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=duration=%1").arg(duration),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                      QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                      QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-movflags"), QStringLiteral("+faststart"),
                      path});
}

// A 320x240 H.264 Matroska clip, without sound, whose picture of the given
// size lies in its middle between black bars (none at 320x240).
inline bool makeBarsClip(const QString &path, int seconds, int pictureWidth = 320, int pictureHeight = 136)
{
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=duration=%1:size=%2x%3:rate=25,pad=320:240:%4:%5:black")
                          .arg(seconds)
                          .arg(pictureWidth)
                          .arg(pictureHeight)
                          .arg((320 - pictureWidth) / 2)
                          .arg((240 - pictureHeight) / 2),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                      QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
}

// A tone as AAC in MP4 (a song for the music player).
inline bool makeAudioClip(const QString &path, int seconds)
{
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-c:a"),
                      QStringLiteral("aac"), QStringLiteral("-movflags"), QStringLiteral("+faststart"), path});
}

// A 10-bit H.264 Matroska clip tagged as HDR10 (PQ transfer, BT.2020).
inline bool makePqClip(const QString &path, int seconds)
{
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=duration=%1:size=320x180:rate=25").arg(seconds),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                      QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p10le"), QStringLiteral("-color_primaries"),
                      QStringLiteral("bt2020"), QStringLiteral("-color_trc"), QStringLiteral("smpte2084"),
                      QStringLiteral("-colorspace"), QStringLiteral("bt2020nc"), path});
}

// A live channel's stream as a tuner sends it: MPEG-TS, 320x180 H.264 at
// 25 fps with a key frame every 2 s, and AAC audio.
inline bool makeLiveClip(const QString &path, int seconds)
{
    const QString duration = QString::number(seconds);
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=duration=%1:size=320x180:rate=25").arg(duration),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=duration=%1").arg(duration),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                      QStringLiteral("-g"), QStringLiteral("50"), QStringLiteral("-keyint_min"), QStringLiteral("50"),
                      QStringLiteral("-sc_threshold"), QStringLiteral("0"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                      QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-f"), QStringLiteral("mpegts"), path});
}

// A live channel carrying a caption track beside its picture and sound:
// the same picture and key frames as makeLiveClip, in Matroska (MPEG-TS
// takes no text subtitles), stream 2 the captions "eng".
inline bool makeLiveCaptionClip(const QString &path, int seconds)
{
    const QString srt = QFileInfo(path).absolutePath() + QStringLiteral("/live-captions.srt");
    if (!writeFile(srt, "1\n00:00:00,000 --> 01:00:00,000\nlive caption\n\n"))
        return false;
    const QString duration = QString::number(seconds);
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=duration=%1:size=320x180:rate=25").arg(duration),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=duration=%1").arg(duration), QStringLiteral("-i"), srt,
                      QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
                      QStringLiteral("-map"), QStringLiteral("2:s"),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                      QStringLiteral("-g"), QStringLiteral("50"), QStringLiteral("-keyint_min"), QStringLiteral("50"),
                      QStringLiteral("-sc_threshold"), QStringLiteral("0"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                      QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-c:s"), QStringLiteral("srt"),
                      QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng"), path});
}

} // namespace tarvo::test
