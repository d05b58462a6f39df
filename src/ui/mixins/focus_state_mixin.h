#pragma once


#include <qml_singletons/engine_parts.h>

#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class FocusEnvironment;
class FocusTheme;

// Focus and hover flags of a focusable card, chip or tile, and the two style
// inputs its focus look reads: the focus colour (the neon_pulse theme's focus
// border under that theme, else the user's focus colour) and whether cards
// grow on focus. Every setter call notifies, even with the same value.
class FocusStateMixin : public TakesEngineParts<QmlMade<>, FocusTheme, FocusEnvironment> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool isFocused READ isFocused WRITE setFocused NOTIFY stateChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setHovered NOTIFY stateChanged)
    Q_PROPERTY(QColor focusColor READ focusColor NOTIFY styleChanged)
    Q_PROPERTY(bool cardFocusExpansion READ cardFocusExpansion NOTIFY styleChanged)

public:
    // QML: the theme and environment of the engine that makes it.
    explicit FocusStateMixin(QObject *parent = nullptr);
    FocusStateMixin(const FocusTheme &theme, const FocusEnvironment &environment, QObject *parent = nullptr);

    bool isFocused() const { return m_focused; }
    bool isHovered() const { return m_hovered; }
    Q_INVOKABLE void setFocused(bool value);
    Q_INVOKABLE void setHovered(bool value);
    QColor focusColor() const;
    bool cardFocusExpansion() const;

signals:
    void stateChanged();
    void styleChanged();

private:
    void takeFromEngine(FocusTheme *theme, FocusEnvironment *environment) override;
    void attach(const FocusTheme *theme, const FocusEnvironment *environment);

    const FocusTheme *m_theme = nullptr;
    const FocusEnvironment *m_environment = nullptr;
    bool m_focused = false;
    bool m_hovered = false;
};

} // namespace tarvo
