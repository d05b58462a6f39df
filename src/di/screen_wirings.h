#pragma once

// Every screen's services singleton (what its QML and models are made with)
// comes from one row of one table, walked once as the root window is built:
// each row makes its screen's services from the registry and the window's
// shared parts, and the walk keeps them and hands them to the engine before
// QML loads. A service a row requires that nobody registered stops the walk,
// and with it start-up, naming the screen.

#include <QObject>

#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

class QQmlEngine;

namespace tarvo {

class ArtworkStack;
class AppThemeController;
class ChromeSystem;
class FocusSystem;
class ItemActionDialogs;
class ItemContextActionRunner;
class NavigationSystem;
class PlayerWindow;
class ServiceRegistry;
class ThemeTokens;

// What the rows are made with: the registry and the root window's parts.
struct ScreenWiringParts {
    ServiceRegistry &registry;
    NavigationSystem &navigation;
    ChromeSystem &chrome;
    FocusSystem &focus;
    ThemeTokens &themeTokens;
    AppThemeController &themes;
    PlayerWindow &playerWindow;
    ItemActionDialogs &itemDialogs;
    ItemContextActionRunner &contextActions;
    // Null without an image cache.
    ArtworkStack *artwork = nullptr;
};

// The services the rows made, kept as long as the engine that reads them;
// the last made goes first.
class ScreenServices {
public:
    ScreenServices();
    ~ScreenServices();
    ScreenServices(const ScreenServices &) = delete;
    ScreenServices &operator=(const ScreenServices &) = delete;

    // The services of type T a row above made.
    template <class T>
    T &get() const
    {
        for (const auto &made : m_made) {
            if (auto *services = qobject_cast<T *>(made.get()))
                return *services;
        }
        throw std::logic_error(std::string("The screen wiring reads ") + T::staticMetaObject.className() +
                               " before its row");
    }
    void keep(std::unique_ptr<QObject> services);
    std::size_t size() const { return m_made.size(); }

private:
    std::vector<std::unique_ptr<QObject>> m_made;
};

// One screen's row: makes its services, keeps them and provides them to the engine.
struct ScreenWiring {
    void (*wire)(const ScreenWiringParts &parts, ScreenServices &made, QQmlEngine &engine);
};

// The rows, in the order they are made (a row may read the services of one above it).
std::span<const ScreenWiring> screenWirings();

// Walks the rows once.
void wireScreens(const ScreenWiringParts &parts, ScreenServices &made, QQmlEngine &engine);

} // namespace tarvo
