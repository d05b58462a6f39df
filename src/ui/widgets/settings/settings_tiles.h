#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

// The rules behind the settings tiles and the settings panel, kept out of QML
// so that they can be tested without a window.
class SettingsTiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // True while a settings panel is open.
    Q_PROPERTY(bool panelOpen READ panelOpen WRITE setPanelOpen NOTIFY panelOpenChanged)
    // The open panel (it has backDismiss()), for the application's back
    // handling; null when none is open.
    Q_PROPERTY(QObject *activePanel READ activePanel WRITE setActivePanel NOTIFY panelOpenChanged)

public:
    static SettingsTiles *instance();
    static SettingsTiles *create(QQmlEngine *, QJSEngine *);

    bool panelOpen() const { return m_panelOpen; }
    void setPanelOpen(bool open);
    QObject *activePanel() const { return m_activePanel; }
    void setActivePanel(QObject *panel);

    // One arrow press on a slider: 1 below one division, else the rounded
    // span per division (at least 1).
    Q_INVOKABLE static int sliderStep(double minimum, double maximum, int divisions);
    // The value after an arrow press (direction -1 or +1), clamped to the
    // rounded bounds.
    Q_INVOKABLE static int sliderKeyValue(int current, double minimum, double maximum, int divisions, int direction);
    // Where the picker's focus starts: the current value's position, else 0.
    Q_INVOKABLE static int initialIndex(const QVariantList &values, const QVariant &current);
    // The value an enum tile shows: the stored one when offered, else the
    // first offered.
    Q_INVOKABLE static QVariant shownValue(const QVariant &stored, const QVariantList &offered);
    // The trailing value bubble: 42 % of the screen, within 120 to 280.
    Q_INVOKABLE static double selectionBubbleWidth(double screenWidth);

    // Panel geometry: full width on a phone layout, or when wide on a screen
    // narrower than 720; else screen - 48 within 480..560 (wide) or
    // screen - 16 within 320..420.
    Q_INVOKABLE static bool panelTakesFullWidth(double screenWidth, bool wide, bool phoneLayout);
    Q_INVOKABLE static double panelWidth(double screenWidth, bool wide, bool phoneLayout);
    // Rounded left corners, square when the panel is full width.
    Q_INVOKABLE static double panelCornerRadius(double screenWidth, bool wide, bool phoneLayout);

signals:
    void panelOpenChanged();

private:
    // Private, so that QML uses create() and shares the one instance.
    explicit SettingsTiles(QObject *parent = nullptr) : QObject(parent) {}
    bool m_panelOpen = false;
    QPointer<QObject> m_activePanel;
};

} // namespace tarvo
