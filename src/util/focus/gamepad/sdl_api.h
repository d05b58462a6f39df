#pragma once

#include <SDL.h>

#include <QString>

namespace tarvo {

// The SDL2 entry points the gamepad reader uses, resolved when it first
// starts listening: SDL and the libraries behind it are loaded on first use,
// not when the application starts.
//
// Like the player's libmpv table, the loaded table is a fact of the process:
// the dynamic loader maps the library once and it stays mapped until exit,
// and the table is written once, under a once-flag, and only read afterwards.
// A program that links SDL2 itself (a test's virtual pad) shares the same
// loaded library, so both see the same pads.
struct SdlApi {
    decltype(&::SDL_SetHint) setHint = nullptr;
    decltype(&::SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&::SDL_GetError) getError = nullptr;
    decltype(&::SDL_NumJoysticks) numJoysticks = nullptr;
    decltype(&::SDL_IsGameController) isGameController = nullptr;
    decltype(&::SDL_GameControllerOpen) gameControllerOpen = nullptr;
    decltype(&::SDL_GameControllerClose) gameControllerClose = nullptr;
    decltype(&::SDL_GameControllerName) gameControllerName = nullptr;
    decltype(&::SDL_GameControllerGetJoystick) gameControllerGetJoystick = nullptr;
    decltype(&::SDL_JoystickInstanceID) joystickInstanceID = nullptr;
    decltype(&::SDL_PollEvent) pollEvent = nullptr;

    struct Library {
        const SdlApi *api = nullptr; // none when unavailable
        QString error;               // why, when unavailable
    };

    // The loaded table, or none with the reason when the library or one of
    // its symbols is missing. Loads once; later calls return the same answer.
    static Library load();
};

} // namespace tarvo
