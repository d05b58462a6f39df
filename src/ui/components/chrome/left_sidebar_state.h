#pragma once

#include "ui/components/chrome/nav_bar_state.h"

#include <async_support/clock.h>

namespace tarvo {

// The left sidebar's state: expansion with its label delay, the focus gate
// that keeps it from opening while a page places its first focus, and where
// focus lands when it leaves for the content.
class LeftSidebarState : public NavBarState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool expanded READ expanded NOTIFY expansionChanged)
    Q_PROPERTY(bool labelsShown READ labelsShown NOTIFY expansionChanged)
    Q_PROPERTY(bool librariesOpen READ librariesOpen WRITE setLibrariesOpen NOTIFY expansionChanged)
    Q_PROPERTY(bool gateOpen READ gateOpen NOTIFY gateChanged)
    Q_PROPERTY(bool navigationAway READ navigationAway WRITE setNavigationAway NOTIFY gateChanged)

public:
    static constexpr int kGateMs = 600;
    static constexpr int kLabelsTvMs = 150;
    static constexpr int kLabelsMs = 100;
    static constexpr double kCollapsedWidth = 72;
    static constexpr double kEntriesWidth = 264;
    static constexpr double kPanelWidth = 280;

    // QML: the services and chrome of the engine that makes it.
    explicit LeftSidebarState(QObject *parent = nullptr);
    LeftSidebarState(ChromeServices &services, NavigationChrome &chrome, QObject *parent = nullptr);
    ~LeftSidebarState() override;
    void start() override;

    bool expanded() const { return m_expanded; }
    bool labelsShown() const { return m_labelsShown; }
    // The labels' delay is running.
    bool labelsPending() const { return m_labelsTimer && m_labelsTimer->isActive(); }
    bool librariesOpen() const { return m_librariesOpen; }
    void setLibrariesOpen(bool open);
    bool gateOpen() const { return m_gateOpen; }
    bool navigationAway() const { return m_navigationAway; }
    void setNavigationAway(bool away);
    bool scopeHasFocus() const { return m_scopeHasFocus; }

    Q_INVOKABLE void armFocusGate();
    Q_INVOKABLE void expand();
    Q_INVOKABLE void collapse();
    // Every change of the sidebar scope's focus.
    Q_INVOKABLE void scopeFocusChanged(bool inside);
    Q_INVOKABLE void exitToContent();
    Q_INVOKABLE void restoreFocusOutside();
    // The callbacks installed for the rest of the application.
    Q_INVOKABLE void focusNavbar();
    Q_INVOKABLE void focusAvatar();
    // An entry was chosen: collapses on a phone.
    Q_INVOKABLE void entryChosen();
    // A key pressed on the bar's page while the focus is outside the bar:
    // the return from the page an entry opened is over (it put the focus
    // elsewhere), so the bar no longer sends the focus that next enters it
    // on to the content; the viewer moving into the bar by keys reaches it.
    Q_INVOKABLE void keyPressedOnPage();

signals:
    void expansionChanged();
    void gateChanged();
    void focusHomeRequested();
    void focusProfileRequested();

private:
    bool tvLayout() const override;
    bool laidOut(QQuickItem *item) const;

    bool m_expanded = false;
    bool m_labelsShown = false;
    bool m_librariesOpen = false;
    bool m_gateOpen = false;
    bool m_navigationAway = false;
    bool m_scopeHasFocus = false;
    std::unique_ptr<Timer> m_labelsTimer;
    std::unique_ptr<Timer> m_gateTimer;
    std::unique_ptr<Timer> m_focusInTimer;
};

} // namespace tarvo
