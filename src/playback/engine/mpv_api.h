#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

#include "playback/engine/mpv_core.h"

#include <QString>

namespace tarvo {

// The libmpv entry points the player uses, resolved when the first engine is
// made: the library and the codec libraries behind it are loaded on first
// use, not when the application starts.
//
// The loaded table is a fact of the process, not state of an engine: the
// dynamic loader maps the library once per process and it stays mapped until
// exit (engines may live that long), and the table is written once, under a
// once-flag, and only read afterwards. Engines get it through their
// constructor (MpvCore), so nothing reads it behind their back.
struct MpvApi {
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_set_property) setProperty = nullptr;
    decltype(&::mpv_set_property_string) setPropertyString = nullptr;
    decltype(&::mpv_get_property) getProperty = nullptr;
    decltype(&::mpv_command_node) commandNode = nullptr;
    decltype(&::mpv_command_node_async) commandNodeAsync = nullptr;
    decltype(&::mpv_observe_property) observeProperty = nullptr;
    decltype(&::mpv_unobserve_property) unobserveProperty = nullptr;
    decltype(&::mpv_hook_add) hookAdd = nullptr;
    decltype(&::mpv_hook_continue) hookContinue = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&::mpv_request_log_messages) requestLogMessages = nullptr;
    decltype(&::mpv_error_string) errorString = nullptr;
    decltype(&::mpv_free) free = nullptr;
    decltype(&::mpv_free_node_contents) freeNodeContents = nullptr;
    decltype(&::mpv_render_context_create) renderCreate = nullptr;
    decltype(&::mpv_render_context_render) renderRender = nullptr;
    decltype(&::mpv_render_context_set_update_callback) renderSetUpdateCallback = nullptr;
    decltype(&::mpv_render_context_update) renderUpdate = nullptr;
    decltype(&::mpv_render_context_report_swap) renderReportSwap = nullptr;
    decltype(&::mpv_render_context_free) renderFree = nullptr;

    // The loaded table, or none with the reason when the library or one of
    // its symbols is missing. Safe from any thread; loads once. The first
    // call maps the library and its codecs (disk and relocation work): make
    // it off the UI thread.
    static MpvLibrary load();
};

} // namespace tarvo
