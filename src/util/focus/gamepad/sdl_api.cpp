#include "util/focus/gamepad/sdl_api.h"

#include <QLibrary>

#include <mutex>

namespace tarvo {

namespace {

struct Loaded {
    SdlApi api;
    QString error;
    bool ok = false;
};

template<typename Fn>
void resolve(QLibrary &library, const char *symbol, Fn &out, QString &error)
{
    out = reinterpret_cast<Fn>(library.resolve(symbol));
    if (!out && error.isEmpty())
        error = QStringLiteral("SDL2 has no symbol ") + QLatin1String(symbol);
}

Loaded loadLibrary()
{
    Loaded loaded;
    // SDL2's runtime library (libSDL2-2.0.so.0), the one a program linking
    // SDL2 has already mapped.
    auto *library = new QLibrary(QStringLiteral("SDL2-2.0"), 0);
    if (!library->load()) {
        loaded.error = QStringLiteral("SDL2 could not be loaded: ") + library->errorString();
        delete library;
        return loaded;
    }
    // Kept loaded for the rest of the process: SDL keeps threads and state.
    SdlApi &a = loaded.api;
    QString &e = loaded.error;
    resolve(*library, "SDL_SetHint", a.setHint, e);
    resolve(*library, "SDL_InitSubSystem", a.initSubSystem, e);
    resolve(*library, "SDL_QuitSubSystem", a.quitSubSystem, e);
    resolve(*library, "SDL_GetError", a.getError, e);
    resolve(*library, "SDL_NumJoysticks", a.numJoysticks, e);
    resolve(*library, "SDL_IsGameController", a.isGameController, e);
    resolve(*library, "SDL_GameControllerOpen", a.gameControllerOpen, e);
    resolve(*library, "SDL_GameControllerClose", a.gameControllerClose, e);
    resolve(*library, "SDL_GameControllerName", a.gameControllerName, e);
    resolve(*library, "SDL_GameControllerGetJoystick", a.gameControllerGetJoystick, e);
    resolve(*library, "SDL_JoystickInstanceID", a.joystickInstanceID, e);
    resolve(*library, "SDL_PollEvent", a.pollEvent, e);
    loaded.ok = e.isEmpty();
    return loaded;
}

} // namespace

SdlApi::Library SdlApi::load()
{
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = loadLibrary(); });
    return loaded.ok ? Library{&loaded.api, {}} : Library{nullptr, loaded.error};
}

} // namespace tarvo
