#pragma once

// A bare libmpv player of one stream (no video or audio output, no hardware
// decoding): the reference side of the player benchmarks, driven by direct
// libmpv calls on the calling thread.

#include <mpv/client.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

namespace tarvo::bench {

class BareMpv {
public:
    BareMpv() = default;
    BareMpv(const BareMpv &) = delete;
    BareMpv &operator=(const BareMpv &) = delete;
    ~BareMpv()
    {
        if (m_handle)
            mpv_terminate_destroy(m_handle);
    }

    // Opens the stream and waits for its first playback restart; paused, it
    // stands at the start.
    bool open(const QString &url, bool paused = false)
    {
        m_handle = mpv_create();
        if (!m_handle)
            return false;
        mpv_set_option_string(m_handle, "vo", "null");
        mpv_set_option_string(m_handle, "ao", "null");
        mpv_set_option_string(m_handle, "hwdec", "no");
        if (paused)
            mpv_set_option_string(m_handle, "pause", "yes");
        if (mpv_initialize(m_handle) < 0)
            return false;
        const QByteArray address = url.toUtf8();
        const char *load[] = {"loadfile", address.constData(), nullptr};
        return mpv_command(m_handle, load) >= 0 && waitEvent(MPV_EVENT_PLAYBACK_RESTART, 30.0);
    }
    // "seek <target> absolute", not waited for.
    bool seekAsync(qint64 targetMs)
    {
        const QByteArray seconds = QByteArray::number(double(targetMs) / 1000.0, 'f', 3);
        const char *seek[] = {"seek", seconds.constData(), "absolute", nullptr};
        return mpv_command(m_handle, seek) >= 0;
    }
    bool waitRestart() { return waitEvent(MPV_EVENT_PLAYBACK_RESTART, 10.0); }
    // Milliseconds from the seek command to the playback restart; negative on
    // a failure.
    double seek(qint64 targetMs)
    {
        QElapsedTimer clock;
        clock.start();
        if (!seekAsync(targetMs) || !waitRestart())
            return -1;
        return double(clock.nsecsElapsed()) / 1e6;
    }
    // "loadfile <url> replace": milliseconds from the command to the new
    // file's playback restart; negative on a failure.
    double replace(const QString &url)
    {
        const QByteArray address = url.toUtf8();
        const char *load[] = {"loadfile", address.constData(), "replace", nullptr};
        QElapsedTimer clock;
        clock.start();
        if (mpv_command(m_handle, load) < 0 || !waitEvent(MPV_EVENT_PLAYBACK_RESTART, 30.0))
            return -1;
        return double(clock.nsecsElapsed()) / 1e6;
    }
    // Request headers ("Name: value", comma-separated) sent for every stream
    // opened from now on.
    bool setHeaderFields(const QByteArray &fields)
    {
        return mpv_set_property_string(m_handle, "http-header-fields", fields.constData()) >= 0;
    }
    void unpause()
    {
        int paused = 0;
        mpv_set_property(m_handle, "pause", MPV_FORMAT_FLAG, &paused);
    }
    // Whether the engine has read ahead all it wants of the stream and reads
    // nothing more for now.
    bool cacheIdle() const
    {
        int idle = 0;
        return mpv_get_property(m_handle, "demuxer-cache-idle", MPV_FORMAT_FLAG, &idle) >= 0 && idle;
    }
    double positionMs() const
    {
        double seconds = 0;
        mpv_get_property(m_handle, "time-pos", MPV_FORMAT_DOUBLE, &seconds);
        return seconds * 1000.0;
    }

private:
    bool waitEvent(mpv_event_id wanted, double limitSeconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < qint64(limitSeconds * 1000)) {
            mpv_event *event = mpv_wait_event(m_handle, 1.0);
            if (event->event_id == wanted)
                return true;
            if (event->event_id == MPV_EVENT_SHUTDOWN)
                return false;
            // A file that ends because another replaced it is no failure.
            if (event->event_id == MPV_EVENT_END_FILE
                && static_cast<mpv_event_end_file *>(event->data)->reason != MPV_END_FILE_REASON_STOP)
                return false;
        }
        return false;
    }

    mpv_handle *m_handle = nullptr;
};

} // namespace tarvo::bench
