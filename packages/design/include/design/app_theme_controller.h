// Turns the theme preferences into the registry's base spec and OLED tuning.
#pragma once

#include "design/app_theme.h"

#include <QObject>

#include <qcoro/qcorofwd.h>

namespace tarvo {

// What the controller reads and writes of the user's preferences. The app adapts its
// preference store to this; writes complete when stored and throw on failure.
class ThemePreferences
{
public:
    virtual ~ThemePreferences();
    virtual VisualThemeId visualTheme() const = 0;
    virtual bool hasStoredVisualTheme() const = 0;
    virtual QString customThemeId() const = 0;
    virtual bool hasStoredCustomThemeId() const = 0;
    virtual OledMode oledMode() const = 0;
    virtual QCoro::Task<void> setVisualTheme(VisualThemeId theme) = 0;
    virtual QCoro::Task<void> setCustomThemeId(const QString &id) = 0;
    virtual QCoro::Task<void> setFocusColor(AppTheme::Value color) = 0;
};

class AppThemeController : public QObject
{
    Q_OBJECT

public:
    // Store theme a fresh installation starts with.
    static constexpr const char *kDefaultCustomThemeId = "tarvoa-style";

    // Reads the preferences and applies them at once (no change signal).
    AppThemeController(ThemePreferences &preferences, ThemeRegistry &registry, QObject *parent = nullptr);
    ~AppThemeController() override;

    ThemeSpecPtr spec() const { return m_spec; }
    VisualThemeId visualTheme() const { return m_visualTheme; }
    QString customThemeId() const { return m_customThemeId; }
    OledMode oledMode() const { return m_oledMode; }

    void refreshFromPreferences();
    // The controller must outlive these operations.
    QCoro::Task<void> applyThemeSelection(VisualThemeId theme);
    QCoro::Task<void> applyCustomTheme(QString id);
    QCoro::Task<void> applyThemeById(QString id);

signals:
    void changed();

private:
    QString customIdFromPreferences() const;
    QString validCustomId(const QString &customId) const;
    bool apply(VisualThemeId theme, const QString &customId, OledMode mode);
    void applyStored(const QString &customId);

    ThemePreferences &m_prefs;
    ThemeRegistry &m_registry;
    ThemeSpecPtr m_spec;
    VisualThemeId m_visualTheme = VisualThemeId::Velkora;
    QString m_customThemeId;
    OledMode m_oledMode = OledMode::Off;
};

} // namespace tarvo
