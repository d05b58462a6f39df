/*
 * Loads libmpv at run time and fills a table with its entry points, which the engine code then
 * calls through. loadLibrary opens the library, resolves the symbols and records the outcome;
 * MpvApi::load runs it once per process and turns that outcome into either a pointer to the table
 * or an error text.
 */
#include "playback/engine/mpv_api.h"

#include "util/device/runtime_library.h"

#include <mutex>

namespace tarvo {

namespace {

struct Loaded {
    MpvApi api;
    QString error;
    bool ok = false;
};

Loaded loadLibrary()
{
    Loaded loaded;
    // The library of the client API the headers describe (libmpv.so.2 for 2.x).
    RuntimeLibrary library(QStringLiteral("mpv"), int(MPV_CLIENT_API_VERSION >> 16), QStringLiteral("libmpv"));
    // Without the library there is nothing to resolve: its error is handed on and ok stays false.
    if (!library.loaded()) {
        loaded.error = library.error();
        return loaded;
    }
    MpvApi &a = loaded.api;
    library.resolve("mpv_create", a.create);
    library.resolve("mpv_initialize", a.initialize);
    library.resolve("mpv_terminate_destroy", a.terminateDestroy);
    library.resolve("mpv_set_option_string", a.setOptionString);
    library.resolve("mpv_set_property", a.setProperty);
    library.resolve("mpv_set_property_string", a.setPropertyString);
    library.resolve("mpv_get_property", a.getProperty);
    library.resolve("mpv_command_node", a.commandNode);
    library.resolve("mpv_command_node_async", a.commandNodeAsync);
    library.resolve("mpv_observe_property", a.observeProperty);
    library.resolve("mpv_unobserve_property", a.unobserveProperty);
    library.resolve("mpv_hook_add", a.hookAdd);
    library.resolve("mpv_hook_continue", a.hookContinue);
    library.resolve("mpv_wait_event", a.waitEvent);
    library.resolve("mpv_set_wakeup_callback", a.setWakeupCallback);
    library.resolve("mpv_request_log_messages", a.requestLogMessages);
    library.resolve("mpv_error_string", a.errorString);
    library.resolve("mpv_free", a.free);
    library.resolve("mpv_free_node_contents", a.freeNodeContents);
    library.resolve("mpv_render_context_create", a.renderCreate);
    library.resolve("mpv_render_context_render", a.renderRender);
    library.resolve("mpv_render_context_set_update_callback", a.renderSetUpdateCallback);
    library.resolve("mpv_render_context_update", a.renderUpdate);
    library.resolve("mpv_render_context_report_swap", a.renderReportSwap);
    library.resolve("mpv_render_context_free", a.renderFree);
    // Looked at once, after the whole list: a single symbol that failed to resolve makes the load
    // fail, so a table with a gap is not given out.
    loaded.error = library.error();
    loaded.ok = loaded.error.isEmpty();
    return loaded;
}

} // namespace

MpvLibrary MpvApi::load()
{
    // A thread that arrives during the first load waits for it to end. The result is static
    // because callers keep a pointer into it, and a failure is kept as well: later calls get the
    // same error without a new attempt.
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = loadLibrary(); });
    return loaded.ok ? MpvLibrary{&loaded.api, {}} : MpvLibrary{nullptr, loaded.error};
}

} // namespace tarvo
