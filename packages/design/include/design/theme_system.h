// The application's theme objects: the registry of theme specs, the interface
// look and the Theme QML singleton over both.
#pragma once

#include <memory>

class QQmlEngine;

namespace tarvo {

class InterfaceLook;
class ThemeRegistry;
class ThemeTokens;

// Built once by the composition root; the controller and the screens get its
// parts handed in, QML gets the tokens through provideTo().
class ThemeSystem
{
public:
    ThemeSystem();
    ~ThemeSystem();
    ThemeSystem(const ThemeSystem &) = delete;
    ThemeSystem &operator=(const ThemeSystem &) = delete;

    ThemeRegistry &registry() const { return *m_registry; }
    InterfaceLook &look() const { return *m_look; }
    ThemeTokens &tokens() const { return *m_tokens; }

    // Makes the tokens the engine's Theme singleton.
    void provideTo(QQmlEngine *engine) const;

private:
    std::unique_ptr<ThemeRegistry> m_registry;
    std::unique_ptr<InterfaceLook> m_look;
    std::unique_ptr<ThemeTokens> m_tokens;
};

} // namespace tarvo
