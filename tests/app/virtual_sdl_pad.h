#pragma once

// A game controller that only SDL knows, its buttons and axes set by the
// test. Attach it before the application starts so its gamepad reader sees
// it among the connected pads.

#include <SDL.h>

namespace tarvo::test {

class VirtualSdlPad {
public:
    VirtualSdlPad() = default;
    VirtualSdlPad(const VirtualSdlPad &) = delete;
    VirtualSdlPad &operator=(const VirtualSdlPad &) = delete;
    bool attach()
    {
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            return false;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Tarvo Virtual Pad";
        m_index = SDL_JoystickAttachVirtualEx(&desc);
        if (m_index < 0)
            return false;
        m_joystick = SDL_JoystickOpen(m_index);
        return m_joystick != nullptr;
    }
    ~VirtualSdlPad()
    {
        if (m_joystick)
            SDL_JoystickClose(m_joystick);
        if (m_index >= 0)
            SDL_JoystickDetachVirtual(m_index);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void set(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0); }
    void axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, value); }
    // SDL's instance id of the pad, as the application's gamepad reader names it.
    SDL_JoystickID instanceId() const { return SDL_JoystickInstanceID(m_joystick); }

private:
    int m_index = -1;
    SDL_Joystick *m_joystick = nullptr;
};

} // namespace tarvo::test
