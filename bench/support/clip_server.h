#pragma once

// An H.264 clip made with ffmpeg and streamed by the loopback fake server (on
// a thread of its own) as the first film of the demo library, and the mpv
// program the player benchmarks compare with.

#include <fakes/threaded_fake_server.h>
#include "test_clips.h"

#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace tarvo::bench {

struct ServedClip {
    QString movieId;
    // The film's static stream address.
    QString url;
};

// Starts the server over `dir` and writes the clip there; none on a failure.
inline std::optional<ServedClip> serveClip(tarvo::test::ThreadedFakeServer &server, const QTemporaryDir &dir,
                                           int width, int height, int seconds)
{
    if (!dir.isValid() || !server.start(tarvo::test::FakeMediaServerOptions{.mediaDir = dir.path()}))
        return std::nullopt;
    QString movie;
    QString base;
    server.run([&] {
        movie = server.server().itemIds(QStringLiteral("Movie")).first();
        base = server.server().baseUrl();
    });
    if (!tarvo::test::makeVideoClip(dir.filePath(movie + QStringLiteral(".mp4")), width, height, seconds))
        return std::nullopt;
    return ServedClip{movie, base + QStringLiteral("/Videos/") + movie + QStringLiteral("/stream?static=true")};
}

// The mpv program, or empty with a message when it is missing.
inline QString mpvProgram()
{
    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    if (mpv.isEmpty())
        std::fprintf(stderr, "the mpv program is missing (scripts/install-deps.sh installs it)\n");
    return mpv;
}

} // namespace tarvo::bench
