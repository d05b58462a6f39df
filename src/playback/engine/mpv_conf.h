#pragma once

#include "playback/engine/mpv_core.h"

#include <QString>
#include <QStringList>

namespace tarvo {

// The user's own engine settings from an mpv.conf file. Without the advanced
// switch only picture, audio and subtitle options are taken; scripts, input,
// IPC, file output and everything else is skipped with a log line. Lines in
// [profile] sections are skipped too.
struct MpvConfFile {
    MpvCore::Options options;
    QStringList skipped; // "line N: reason"

    static constexpr qint64 kMaxBytes = 64 * 1024;
    static MpvConfFile parse(const QByteArray &text, bool advanced);
    // An unreadable or oversized file gives nothing, with the reason in skipped.
    static MpvConfFile read(const QString &path, bool advanced);
    static bool isAllowed(const QByteArray &option);
};

} // namespace tarvo
