#pragma once

// How pages come and go on the application's page stacks, by the user's page
// transition speed and the interface idiom (the theme's page transition,
// `AppTheme::pageTransition`): a page pushed on top fades in while it grows
// to its full size, a page leaving fades out while it shrinks back, and the
// page under them stays still. Off: pages come and go at once. Under the
// Apple phone idiom pages slide in and out instead, whatever the speed.
//   StackView { PageTransitionStyle { id: look } ... duration: look.enterDuration }

#include "design/ui_idiom.h"
#include "preference/preference_enum_types.h"

#include <qml_singletons/engine_parts.h>

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class PreferencesQml;
class ThemeTokens;
class UserPreferences;

// The animations of one speed, as a stack's transitions run them. Times in
// ms from the transition's start.
struct PageTransitionLook {
    int duration = 0;            // the whole transition; 0: none
    bool slides = false;         // pages slide sideways instead
    double startScale = 1;       // the size a page grows from and shrinks to
    int enterDelay = 0;          // the growing and fading in
    int enterDuration = 0;
    int leaveDelay = 0;          // the shrinking and fading out
    int leaveDuration = 0;
    QEasingCurve::Type enterCurve = QEasingCurve::Linear;
    // The curve of a leaving page's opacity and scale on their way from 1.
    QEasingCurve::Type leaveCurve = QEasingCurve::Linear;
    bool operator==(const PageTransitionLook &) const = default;
};

PageTransitionLook pageTransitionLook(pref::PageTransitionSpeed speed, AppUiIdiom idiom);

class PageTransitionStyle : public TakesEngineParts<QmlMade<>, PreferencesQml, ThemeTokens> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool animated READ animated NOTIFY changed FINAL)
    Q_PROPERTY(bool slides READ slides NOTIFY changed FINAL)
    Q_PROPERTY(int duration READ duration NOTIFY changed FINAL)
    Q_PROPERTY(double startScale READ startScale NOTIFY changed FINAL)
    Q_PROPERTY(int enterDelay READ enterDelay NOTIFY changed FINAL)
    Q_PROPERTY(int enterDuration READ enterDuration NOTIFY changed FINAL)
    Q_PROPERTY(int leaveDelay READ leaveDelay NOTIFY changed FINAL)
    Q_PROPERTY(int leaveDuration READ leaveDuration NOTIFY changed FINAL)
    Q_PROPERTY(int enterCurve READ enterCurve NOTIFY changed FINAL)
    Q_PROPERTY(int leaveCurve READ leaveCurve NOTIFY changed FINAL)

public:
    // Made by QML: the preferences and the look come from the engine (medium
    // and the material idiom without them).
    explicit PageTransitionStyle(QObject *parent = nullptr);

    // Pages move at all: they fade and grow, or slide.
    bool animated() const { return m_look.duration > 0; }
    bool slides() const { return m_look.slides; }
    int duration() const { return m_look.duration; }
    double startScale() const { return m_look.startScale; }
    int enterDelay() const { return m_look.enterDelay; }
    int enterDuration() const { return m_look.enterDuration; }
    int leaveDelay() const { return m_look.leaveDelay; }
    int leaveDuration() const { return m_look.leaveDuration; }
    int enterCurve() const { return int(m_look.enterCurve); }
    int leaveCurve() const { return int(m_look.leaveCurve); }

signals:
    void changed();

private:
    // Follows the speed and the idiom as they change.
    void takeFromEngine(PreferencesQml *preferences, ThemeTokens *tokens) override;
    void update();

    QPointer<UserPreferences> m_preferences;
    QPointer<InterfaceLook> m_interface;
    PageTransitionLook m_look;
};

} // namespace tarvo
