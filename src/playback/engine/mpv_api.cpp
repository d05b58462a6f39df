#include "playback/engine/mpv_api.h"

#include <QLibrary>

#include <mutex>

namespace tarvo {

namespace {

struct Loaded {
    MpvApi api;
    QString error;
    bool ok = false;
};

template<typename Fn>
bool resolve(QLibrary &library, const char *symbol, Fn &out, QString &error)
{
    out = reinterpret_cast<Fn>(library.resolve(symbol));
    if (!out && error.isEmpty())
        error = QStringLiteral("libmpv has no symbol ") + QLatin1String(symbol);
    return out != nullptr;
}

Loaded loadLibrary()
{
    Loaded loaded;
    // The library of the client API the headers describe (libmpv.so.2 for 2.x).
    auto *library = new QLibrary(QStringLiteral("mpv"), int(MPV_CLIENT_API_VERSION >> 16));
    if (!library->load()) {
        loaded.error = QStringLiteral("libmpv could not be loaded: ") + library->errorString();
        delete library;
        return loaded;
    }
    // Kept loaded for the rest of the process: engines may live until exit.
    MpvApi &a = loaded.api;
    QString &e = loaded.error;
    resolve(*library, "mpv_create", a.create, e);
    resolve(*library, "mpv_initialize", a.initialize, e);
    resolve(*library, "mpv_terminate_destroy", a.terminateDestroy, e);
    resolve(*library, "mpv_set_option_string", a.setOptionString, e);
    resolve(*library, "mpv_set_property", a.setProperty, e);
    resolve(*library, "mpv_set_property_string", a.setPropertyString, e);
    resolve(*library, "mpv_get_property", a.getProperty, e);
    resolve(*library, "mpv_command_node", a.commandNode, e);
    resolve(*library, "mpv_command_node_async", a.commandNodeAsync, e);
    resolve(*library, "mpv_observe_property", a.observeProperty, e);
    resolve(*library, "mpv_unobserve_property", a.unobserveProperty, e);
    resolve(*library, "mpv_hook_add", a.hookAdd, e);
    resolve(*library, "mpv_hook_continue", a.hookContinue, e);
    resolve(*library, "mpv_wait_event", a.waitEvent, e);
    resolve(*library, "mpv_set_wakeup_callback", a.setWakeupCallback, e);
    resolve(*library, "mpv_request_log_messages", a.requestLogMessages, e);
    resolve(*library, "mpv_error_string", a.errorString, e);
    resolve(*library, "mpv_free", a.free, e);
    resolve(*library, "mpv_free_node_contents", a.freeNodeContents, e);
    resolve(*library, "mpv_render_context_create", a.renderCreate, e);
    resolve(*library, "mpv_render_context_render", a.renderRender, e);
    resolve(*library, "mpv_render_context_set_update_callback", a.renderSetUpdateCallback, e);
    resolve(*library, "mpv_render_context_update", a.renderUpdate, e);
    resolve(*library, "mpv_render_context_report_swap", a.renderReportSwap, e);
    resolve(*library, "mpv_render_context_free", a.renderFree, e);
    loaded.ok = e.isEmpty();
    return loaded;
}

} // namespace

MpvLibrary MpvApi::load()
{
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = loadLibrary(); });
    return loaded.ok ? MpvLibrary{&loaded.api, {}} : MpvLibrary{nullptr, loaded.error};
}

} // namespace tarvo
