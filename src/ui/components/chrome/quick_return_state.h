#pragma once

#include <qml_singletons/engine_parts.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class BackChain;
class NavigationChrome;

// When a long page counts as scrolled away from its start, and the TV back
// hook that returns it there first: registered only while the TV layout is
// in force, the page is scrolled away and its route is the current one.
class QuickReturnState : public TakesEngineParts<QmlMade<>, NavigationChrome> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double offset READ offset WRITE setOffset NOTIFY stateChanged)
    // -1 unset: the offset decides; 0 or 1: the page's own at-start flag.
    Q_PROPERTY(int atStart READ atStart WRITE setAtStart NOTIFY stateChanged)
    Q_PROPERTY(bool routeCurrent READ routeCurrent WRITE setRouteCurrent NOTIFY stateChanged)
    Q_PROPERTY(QQuickItem *returnFocusItem READ returnFocusItem WRITE setReturnFocusItem NOTIFY stateChanged)
    Q_PROPERTY(bool scrolledAway READ scrolledAway NOTIFY stateChanged)
    Q_PROPERTY(bool hookRegistered READ hookRegistered NOTIFY stateChanged)

public:
    static constexpr double kThreshold = 20;

    // QML: the chrome of the engine that makes it; the back order is the
    // engine's navigation's, found when the hook is first needed.
    explicit QuickReturnState(QObject *parent = nullptr);
    QuickReturnState(NavigationChrome &chrome, BackChain &chain, QObject *parent = nullptr);
    ~QuickReturnState() override;


    double offset() const { return m_offset; }
    void setOffset(double offset);
    int atStart() const { return m_atStart; }
    void setAtStart(int atStart);
    bool routeCurrent() const { return m_routeCurrent; }
    void setRouteCurrent(bool current);
    QQuickItem *returnFocusItem() const { return m_returnFocus; }
    void setReturnFocusItem(QQuickItem *item);
    bool scrolledAway() const { return m_scrolledAway; }
    // Whether the back hook takes a press now: on TV, scrolled away, shown.
    bool hookRegistered() const { return m_hookId != 0 && takesBack(); }
    bool takesBack() const { return m_scrolledAway && m_routeCurrent; }

    // The back hook: false when the return item already has focus or a dialog
    // is open (the press goes on), else returns to the start and consumes the press.
    bool returnFromBack();
    // The floating button's action and the hook's: scroll to 0, focus, callback.
    Q_INVOKABLE void returnToStart();

signals:
    void stateChanged();
    // Animate the scroller to 0 (300 ms, ease-out cubic) and run the page's callback.
    void returnRequested();

private:
    void takeFromEngine(NavigationChrome *chrome) override;

    void attach(NavigationChrome &chrome);
    void update();
    void syncHook();

    QPointer<NavigationChrome> m_chrome;
    QPointer<BackChain> m_backChain;
    double m_offset = 0;
    int m_atStart = -1;
    bool m_routeCurrent = true;
    bool m_scrolledAway = false;
    QPointer<QQuickItem> m_returnFocus;
    int m_hookId = 0;
};

} // namespace tarvo
