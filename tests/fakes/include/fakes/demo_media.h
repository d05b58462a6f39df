#pragma once

// The demo server's playable media: three clips made with ffmpeg on the
// first start and kept in the server's data folder (a film of ten minutes,
// the same film letterboxed, and an episode of six, each with two audio
// tracks, English and French, an English subtitle track and chapters),
// linked under the ids of the library's films (one of them, "Atlas of
// Clouds", plays the letterboxed film) and episodes, and the library's running times, chapters and resume points
// made to fit them. Both run past the five minutes under which a server
// counts a stopped play as watched, so a play stopped part-way resumes. Each
// clip has an MP4 copy beside it, which a transcode to MP4 (a download at a
// lower quality) hands out.

#include <QObject>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <functional>

class QProcess;

namespace tarvo::test {

class FakeMediaServer;

struct DemoClip {
    QString fileName; // in the data folder
    int seconds = 0;
    int width = 0;
    int height = 0;
    QStringList chapters; // names, evenly spaced
    // The picture's height between black bars above and below it, in the
    // middle of the frame (0: the picture fills the frame).
    int pictureHeight = 0;
};

class DemoMedia : public QObject {
    Q_OBJECT

public:
    // The clip every film plays, and the one every episode plays.
    static DemoClip film();
    static DemoClip episode();
    // The film whose picture lies between black bars, and the clip it plays:
    // a film's clip with its picture three quarters of the frame's height.
    static constexpr const char *kLetterboxFilmId = "7f1d9e8d71032caa3e17b410dfda7071";
    static DemoClip letterboxed(const DemoClip &film);
    // What a transcode to MP4 of the clip's item hands out: the clip's
    // picture and sound in an MP4 ("<clip>.transcode.mp4", beside it).
    static QString transcodeFileName(const DemoClip &clip);

    // The clips default to film() and episode(); tests pass short ones.
    DemoMedia(FakeMediaServer &server, QString dataDir, QObject *parent = nullptr);
    DemoMedia(FakeMediaServer &server, QString dataDir, DemoClip film, DemoClip episode, QObject *parent = nullptr);
    ~DemoMedia() override;

    // Fits the library to the clips at once, and makes the clips that are
    // missing one after the other on ffmpeg; `done` reports each outcome
    // (the clips are ready, or why not).
    void prepare(std::function<void(bool ready, const QString &message)> done);

private:
    // The library's films and episodes, fitted to the clips (running time,
    // chapters, streams, resume point).
    void fitLibrary();
    // Links "<id>.mkv" to its clip and "<id>.transcode.mp4" to the clip's
    // MP4 for every film and episode; false when a link could not be made.
    bool linkItems();
    const DemoClip &clipFor(const nlohmann::json &item) const;
    void makeNext();
    // The clip's MP4 copy, then the next missing file.
    void makeTranscode(const DemoClip &clip);
    // ffmpeg with these arguments; `done` hears whether it succeeded, and
    // what it wrote.
    void runFfmpeg(const QStringList &arguments, std::function<void(bool ok, const QByteArray &output)> done);
    QString m_dataDir;
    FakeMediaServer &m_server;
    DemoClip m_film;
    DemoClip m_episode;
    DemoClip m_letterbox;
    QList<DemoClip> m_missing;
    QList<DemoClip> m_missingTranscodes;
    QProcess *m_process = nullptr;
    std::function<void(bool, const QString &)> m_done;
};

} // namespace tarvo::test
