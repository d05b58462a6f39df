// Holder of theme specs: built-ins, store themes, server (custom) themes,
// the selected base spec and the active spec after the OLED derivation.
#pragma once

#include "design/theme_spec.h"

#include <QObject>

#include <vector>

namespace tarvo {

struct OledTuning
{
    double amount = 0.0;     // darkening toward black, 0..1
    double saturation = 1.0; // vibrance filter factors, 1 = unchanged
    double contrast = 1.0;

    static const OledTuning &neutral();
    bool isNeutral() const { return *this == neutral(); }
    bool operator==(const OledTuning &) const = default;
};

class ThemeRegistry : public QObject
{
    Q_OBJECT

public:
    explicit ThemeRegistry(QObject *parent = nullptr);
    ~ThemeRegistry() override;

    ThemeSpecPtr active() const { return m_active; }
    ThemeSpecPtr base() const { return m_base; }
    const OledTuning &oledTuning() const { return m_tuning; }

    // Built-ins, then store themes, then custom themes; a later id replaces the earlier
    // value in the earlier position.
    std::vector<std::pair<QString, ThemeSpecPtr>> availableThemes() const;
    bool isAvailable(const QString &id) const;
    ThemeSpecPtr resolveById(const QString &id) const;
    void setActiveById(const QString &id);
    void setOledTuning(const OledTuning &tuning);

    // Throws std::invalid_argument for a reserved built-in id; the store stays unchanged.
    void registerStoreTheme(ThemeSpecPtr spec);
    void removeStoreTheme(const QString &id);
    QList<ThemeSpecPtr> storeThemes() const;
    void replaceCustomThemes(const QList<ThemeSpecPtr> &specs);
    void removeCustom(const QString &id);

    static ThemeSpecPtr applyOled(const ThemeSpecPtr &spec, const OledTuning &tuning);

signals:
    // The active spec changed (a new object); screens re-read their tokens.
    void activeChanged();
    // Store or custom themes were added, replaced or removed.
    void themesChanged();

private:
    void recompute();

    ThemeSpecPtr m_base;
    ThemeSpecPtr m_active;
    OledTuning m_tuning;
    std::vector<std::pair<QString, ThemeSpecPtr>> m_store;
    std::vector<std::pair<QString, ThemeSpecPtr>> m_custom;
};

} // namespace tarvo
