#pragma once

#include <QObject>

#include <memory>

namespace tarvo {

class AppThemeController;
class InterfaceLook;
class ThemeRegistry;
class UserPreferences;
class PreferenceThemeSource;

// Keeps the active theme, the interface idiom and the glass capability in step
// with the preferences for the whole application.
class ThemeBinding : public QObject {
    Q_OBJECT
public:
    ThemeBinding(std::shared_ptr<UserPreferences> preferences, ThemeRegistry &registry, InterfaceLook &look,
                 QObject *parent = nullptr);
    ~ThemeBinding() override;

    AppThemeController &controller() const { return *m_controller; }
    bool pixelTheme() const;

signals:
    void themeChanged();

private:
    void syncFromPreferences();

    std::shared_ptr<UserPreferences> m_preferences;
    InterfaceLook &m_look;
    std::unique_ptr<PreferenceThemeSource> m_source;
    std::unique_ptr<AppThemeController> m_controller;
};

} // namespace tarvo
