#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

// What the focus code needs from the rest of the application, with working
// defaults until the application wires it: the form factor, the user's focus
// preferences and the navigation animation duration.
class FocusEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // TV, phone and desktop are one form factor: they change together.
    Q_PROPERTY(bool isTV READ isTV NOTIFY formFactorChanged)
    Q_PROPERTY(bool isPhone READ isPhone NOTIFY formFactorChanged)
    Q_PROPERTY(bool isDesktop READ isDesktop NOTIFY formFactorChanged)
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor NOTIFY focusColorChanged)
    Q_PROPERTY(bool cardFocusExpansion READ cardFocusExpansion WRITE setCardFocusExpansion NOTIFY cardFocusExpansionChanged)
    Q_PROPERTY(int navigationAnimationDuration READ navigationAnimationDuration NOTIFY navigationAnimationDurationChanged)
    Q_PROPERTY(bool preferSystemImeKeyboard READ preferSystemImeKeyboard WRITE setPreferSystemImeKeyboard
                   NOTIFY preferSystemImeKeyboardChanged)
    Q_PROPERTY(bool glassLookActive READ glassLookActive WRITE setGlassLookActive NOTIFY glassLookActiveChanged)
    Q_PROPERTY(bool animationsDisabled READ animationsDisabled WRITE setAnimationsDisabled NOTIFY animationsDisabledChanged)

public:
    static constexpr int kDefaultNavigationDurationMs = 150;

    // No default argument: a default-constructible type would be made by QML
    // itself, not through create().
    explicit FocusEnvironment(QObject *parent);
    // The engine's environment: the one the application provided, else its own.
    static FocusEnvironment *create(QQmlEngine *engine, QJSEngine *);

    // TV and phone follow PlatformDetection unless overridden (tests, previews).
    bool isTV() const;
    bool isPhone() const;
    void setTvOverride(std::optional<bool> tv);
    void setPhoneOverride(std::optional<bool> phone);

    QColor focusColor() const { return m_focusColor; }
    void setFocusColor(const QColor &color);
    bool cardFocusExpansion() const { return m_cardFocusExpansion; }
    void setCardFocusExpansion(bool expand);
    bool preferSystemImeKeyboard() const { return m_preferSystemIme; }
    void setPreferSystemImeKeyboard(bool prefer);
    bool glassLookActive() const { return m_glassLook; }
    void setGlassLookActive(bool active);
    bool animationsDisabled() const { return m_animationsDisabled; }
    void setAnimationsDisabled(bool disabled);

    // Read anew on every call; 150 ms until the preferences provide it.
    int navigationAnimationDuration() const;
    void setNavigationDurationProvider(std::function<int()> provider);

    // A catalogue text by key, English until the catalogue is installed.
    Q_INVOKABLE QString text(const QString &key, const QString &english) const;

    // Desktop: neither phone-sized nor TV.
    bool isDesktop() const { return !isTV() && !isPhone(); }

signals:
    void formFactorChanged();
    void focusColorChanged();
    void cardFocusExpansionChanged();
    void navigationAnimationDurationChanged();
    void preferSystemImeKeyboardChanged();
    void glassLookActiveChanged();
    void animationsDisabledChanged();

private:
    std::optional<bool> m_tvOverride;
    std::optional<bool> m_phoneOverride;
    QColor m_focusColor = QColor::fromRgba(0xFFFFFFFF);
    bool m_cardFocusExpansion = true;
    bool m_preferSystemIme = true;
    bool m_glassLook = false;
    bool m_animationsDisabled = false;
    std::function<int()> m_durationProvider;
};

} // namespace tarvo
