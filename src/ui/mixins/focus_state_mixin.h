#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// Focus and hover flags of a focusable card, chip or tile, and the two style
// inputs its focus look reads: the focus colour (the neon_pulse theme's focus
// border under that theme, else the user's focus colour) and whether cards
// grow on focus. Every setter call notifies, even with the same value.
class FocusStateMixin : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isFocused READ isFocused WRITE setFocused NOTIFY stateChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setHovered NOTIFY stateChanged)
    Q_PROPERTY(QColor focusColor READ focusColor NOTIFY styleChanged)
    Q_PROPERTY(bool cardFocusExpansion READ cardFocusExpansion NOTIFY styleChanged)

public:
    explicit FocusStateMixin(QObject *parent = nullptr);

    bool isFocused() const { return m_focused; }
    bool isHovered() const { return m_hovered; }
    Q_INVOKABLE void setFocused(bool value);
    Q_INVOKABLE void setHovered(bool value);
    static QColor focusColor();
    static bool cardFocusExpansion();

signals:
    void stateChanged();
    void styleChanged();

private:
    bool m_focused = false;
    bool m_hovered = false;
};

} // namespace tarvo
