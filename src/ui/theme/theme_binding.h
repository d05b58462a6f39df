#pragma once

#include <QObject>

#include <memory>

namespace tarvo {

class AppThemeController;
class UserPreferences;
class PreferenceThemeSource;

// Keeps the active theme, the interface idiom and the glass capability in step
// with the preferences for the whole application.
class ThemeBinding : public QObject {
    Q_OBJECT
public:
    explicit ThemeBinding(std::shared_ptr<UserPreferences> preferences, QObject *parent = nullptr);
    ~ThemeBinding() override;

    AppThemeController &controller() const { return *m_controller; }
    bool pixelTheme() const;

signals:
    void themeChanged();

private:
    void syncFromPreferences();

    std::shared_ptr<UserPreferences> m_preferences;
    std::unique_ptr<PreferenceThemeSource> m_source;
    std::unique_ptr<AppThemeController> m_controller;
};

} // namespace tarvo
