#pragma once

// The bare libmpv side of the player benchmarks: a handle without video or
// audio output or hardware decoding, and the wait for one of its events.

#include <mpv/client.h>

#include <QByteArray>
#include <QElapsedTimer>

#include <initializer_list>
#include <utility>

namespace tarvo::bench {

// A started handle, or null; `options` are set before it starts.
inline mpv_handle *startBareMpv(std::initializer_list<std::pair<const char *, QByteArray>> options = {})
{
    mpv_handle *handle = mpv_create();
    if (!handle)
        return nullptr;
    mpv_set_option_string(handle, "vo", "null");
    mpv_set_option_string(handle, "ao", "null");
    mpv_set_option_string(handle, "hwdec", "no");
    for (const auto &[name, value] : options)
        mpv_set_option_string(handle, name, value.constData());
    if (mpv_initialize(handle) < 0) {
        mpv_terminate_destroy(handle);
        return nullptr;
    }
    return handle;
}

// Waits for the event; false once the file ran out or failed, the handle
// shut down or the limit passed. A file that ends because another replaced
// it is no failure.
inline bool waitMpvEvent(mpv_handle *handle, mpv_event_id wanted, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limitMs) {
        mpv_event *event = mpv_wait_event(handle, 1.0);
        if (event->event_id == wanted)
            return true;
        if (event->event_id == MPV_EVENT_SHUTDOWN)
            return false;
        if (event->event_id == MPV_EVENT_END_FILE
            && static_cast<mpv_event_end_file *>(event->data)->reason != MPV_END_FILE_REASON_STOP)
            return false;
    }
    return false;
}

} // namespace tarvo::bench
