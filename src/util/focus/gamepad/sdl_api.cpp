/*
 * Loads SDL2 at run time and fills a table of its functions once per process, giving each caller
 * the same table or the same error text.
 */
#include "util/focus/gamepad/sdl_api.h"

#include "util/device/runtime_library.h"

#include <mutex>

namespace tarvo {

namespace {

struct Loaded {
    SdlApi api;
    QString error;
    bool ok = false;
};

Loaded loadLibrary()
{
    Loaded loaded;
    // SDL2's runtime library (libSDL2-2.0.so.0), the one a program linking
    // SDL2 has already mapped.
    RuntimeLibrary library(QStringLiteral("SDL2-2.0"), 0, QStringLiteral("SDL2"));
    if (!library.loaded()) {
        loaded.error = library.error();
        return loaded;
    }
    SdlApi &a = loaded.api;
    library.resolve("SDL_SetHint", a.setHint);
    library.resolve("SDL_InitSubSystem", a.initSubSystem);
    library.resolve("SDL_QuitSubSystem", a.quitSubSystem);
    library.resolve("SDL_GetError", a.getError);
    library.resolve("SDL_NumJoysticks", a.numJoysticks);
    library.resolve("SDL_IsGameController", a.isGameController);
    library.resolve("SDL_GameControllerOpen", a.gameControllerOpen);
    library.resolve("SDL_GameControllerClose", a.gameControllerClose);
    library.resolve("SDL_GameControllerName", a.gameControllerName);
    library.resolve("SDL_GameControllerGetJoystick", a.gameControllerGetJoystick);
    library.resolve("SDL_JoystickInstanceID", a.joystickInstanceID);
    library.resolve("SDL_PollEvent", a.pollEvent);
    loaded.error = library.error();
    // One missing symbol makes the whole table unavailable, so users of a loaded table need not
    // check single entries.
    loaded.ok = loaded.error.isEmpty();
    return loaded;
}

} // namespace

SdlApi::Library SdlApi::load()
{
    static std::once_flag once;
    // Static, because callers keep a pointer to the table inside it. Threads that arrive during
    // the first load wait in call_once until it is filled, and a failed load is not tried again.
    static Loaded loaded;
    std::call_once(once, [] { loaded = loadLibrary(); });
    return loaded.ok ? Library{&loaded.api, {}} : Library{nullptr, loaded.error};
}

} // namespace tarvo
