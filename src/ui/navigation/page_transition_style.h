#pragma once

// How pages come and go on the application's page stacks, by the user's page
// transition speed: a page pushed on top fades in while it grows to its full
// size, a page leaving fades out while it shrinks back, and the page under
// them stays still. Off: pages come and go at once.
//   StackView { PageTransitionStyle { id: look } ... duration: look.enterDuration }

#include "preference/preference_enum_types.h"

#include <QEasingCurve>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

struct PageTransitionLook {
    int duration = 0;            // ms; 0: no transition
    double startScale = 1;       // the size a page grows from and shrinks to
    int enterDuration = 0;       // ms of the growing, from the start
    int leaveDuration = 0;       // ms of the shrinking, from the start
    QEasingCurve::Type enterCurve = QEasingCurve::Linear;
    // The curve of a leaving page's opacity going from 1 to 0.
    QEasingCurve::Type leaveCurve = QEasingCurve::Linear;
    bool operator==(const PageTransitionLook &) const = default;
};

PageTransitionLook pageTransitionLook(pref::PageTransitionSpeed speed);

class PageTransitionStyle : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool animated READ animated NOTIFY changed FINAL)
    Q_PROPERTY(int duration READ duration NOTIFY changed FINAL)
    Q_PROPERTY(double startScale READ startScale NOTIFY changed FINAL)
    Q_PROPERTY(int enterDuration READ enterDuration NOTIFY changed FINAL)
    Q_PROPERTY(int leaveDuration READ leaveDuration NOTIFY changed FINAL)
    Q_PROPERTY(int enterCurve READ enterCurve NOTIFY changed FINAL)
    Q_PROPERTY(int leaveCurve READ leaveCurve NOTIFY changed FINAL)

public:
    explicit PageTransitionStyle(QObject *parent = nullptr);

    bool animated() const { return m_look.duration > 0; }
    int duration() const { return m_look.duration; }
    double startScale() const { return m_look.startScale; }
    int enterDuration() const { return m_look.enterDuration; }
    int leaveDuration() const { return m_look.leaveDuration; }
    int enterCurve() const { return int(m_look.enterCurve); }
    int leaveCurve() const { return int(m_look.leaveCurve); }

    void classBegin() override {}
    // Reads the speed from the engine's preferences (medium without them)
    // and follows its changes.
    void componentComplete() override;

signals:
    void changed();

private:
    void update();

    PageTransitionLook m_look;
};

} // namespace tarvo
