#pragma once

// Where the home list puts focus and how it scrolls, over time: the first
// focus on the TV layout (retried while the rows build), the hand-over of
// focus to the navigation bar, the way back from the left sidebar, the
// return from a page above home, and the list's scroll targets. The view
// tells it what it sees (the facts below) and carries out what it asks
// (the signals); the rules of each move come from the screen's focus graph.

#include "ui/screens/home/home_focus_graph.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class Timer;

namespace home {

// What the placement asks of the screen whose focus it places.
class FocusPlacementSource {
public:
    virtual ~FocusPlacementSource() = default;
    virtual bool tv() const = 0;
    virtual bool loading() const = 0;
    virtual int rowCount() const = 0;
    virtual std::optional<int> activeRow() const = 0;
    virtual bool mediaBarIncluded() const = 0;
    // The list's top and bottom margins together.
    virtual double listInsets() const = 0;
    virtual double restingOffset(int row, double maxScroll) const = 0;
    virtual FocusTarget initialTarget() const = 0;
    virtual FocusTarget lostFocusTarget() const = 0;
    // Nothing when home remembers no place to return to.
    virtual std::optional<FocusTarget> returnTarget() = 0;
    virtual FocusTarget navbarEntryTarget() const = 0;
    virtual FocusTarget leftEdgeTarget() const = 0;
    // Up or down from a row (-1: the media bar); none while debounced.
    virtual FocusTarget verticalMove(int row, bool up) = 0;
    virtual void noteLeavingHome(bool mediaBarFocused) = 0;
};

// The list's origin in the model's offsets, measured from a row that is
// built (`anchorRow` at `anchorY`), else the list's top: the rows above the
// viewport are only estimated while they are not built.
double listOrigin(double anchorOffset, int anchorRow, double anchorY, double listTop);
// How far the list scrolls at most.
double maxListScroll(double contentHeight, double insets, double viewHeight);

} // namespace home

class HomeFocusPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by HomeScreenModel")
    // ---- what the view sees, written by its bindings ----
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY factsChanged)
    Q_PROPERTY(bool contentFocused READ contentFocused WRITE setContentFocused NOTIFY factsChanged)
    Q_PROPERTY(bool mediaBarFocused READ mediaBarFocused WRITE setMediaBarFocused NOTIFY factsChanged)
    // The active focus item is inside the navigation chrome.
    Q_PROPERTY(bool focusInChrome READ focusInChrome WRITE setFocusInChrome NOTIFY factsChanged)
    // The chrome counts itself focused (its toolbar or its sidebar).
    Q_PROPERTY(bool chromeFocused READ chromeFocused WRITE setChromeFocused NOTIFY factsChanged)
    // A dialog or sheet over the window holds the focus.
    Q_PROPERTY(bool focusInDialog READ focusInDialog WRITE setFocusInDialog NOTIFY factsChanged)
    Q_PROPERTY(double contentHeight READ contentHeight WRITE setContentHeight NOTIFY factsChanged)
    Q_PROPERTY(double viewHeight READ viewHeight WRITE setViewHeight NOTIFY factsChanged)
    Q_PROPERTY(bool initialFocusDone READ initialFocusDone NOTIFY initialFocusDoneChanged)

public:
    // How a scroll request moves the list: at once, animated, or animated
    // only when an animation is under way already (a realignment).
    enum class ScrollMode { Jump, Animate, Follow };
    Q_ENUM(ScrollMode)

    static constexpr int kInitialTries = 40;    // every 50 ms
    static constexpr int kNavbarTries = 4;      // every 16 ms
    static constexpr int kSidebarTries = 8;     // every 16 ms
    static constexpr int kReturnTries = 12;     // every 50 ms

    HomeFocusPlacement(home::FocusPlacementSource &source, std::shared_ptr<Clock> timers, QObject *parent = nullptr);
    ~HomeFocusPlacement() override;

    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool contentFocused() const { return m_contentFocused; }
    void setContentFocused(bool focused);
    bool mediaBarFocused() const { return m_mediaBarFocused; }
    void setMediaBarFocused(bool focused);
    bool focusInChrome() const { return m_focusInChrome; }
    void setFocusInChrome(bool inside);
    bool chromeFocused() const { return m_chromeFocused; }
    void setChromeFocused(bool focused);
    bool focusInDialog() const { return m_focusInDialog; }
    void setFocusInDialog(bool inside);
    double contentHeight() const { return m_contentHeight; }
    void setContentHeight(double height);
    double viewHeight() const { return m_viewHeight; }
    void setViewHeight(double height);
    bool initialFocusDone() const { return m_initialDone; }
    // The screen's timers, once it has its services (the event loop's until then).
    void setTimers(std::shared_ptr<Clock> timers);
    bool routeShown() const { return m_shown && m_routeActive; }
    // The list rests at its top as far as moves and the user are concerned.
    bool restingAtTop() const { return m_restingAtTop; }

    // ---- the list's scroll arithmetic ----
    Q_INVOKABLE double maxScroll() const;
    Q_INVOKABLE double restingOffset(int row) const;

    // ---- keys and events the view forwards ----
    Q_INVOKABLE void moveVertically(int row, bool up);
    Q_INVOKABLE void leftEdge();
    // Up from the list itself (no row took the key).
    Q_INVOKABLE void upFromList();
    Q_INVOKABLE void enterFromNavbar();
    // Focus is lost: back to the active row, the bar, the first row or the navigation bar.
    Q_INVOKABLE void repairFocus();
    Q_INVOKABLE void focusNavbar(bool keepScroll = false);
    Q_INVOKABLE void placeInitialFocus();
    // A key the viewer pressed; ends a first focus still waiting while the
    // focus rests in the chrome.
    Q_INVOKABLE void viewerPressedKey();
    Q_INVOKABLE void sidebarFocusChanged(bool focused);
    // The list moved to `offset`; `byUser` for a drag, flick or wheel.
    Q_INVOKABLE void scrolled(double offset, bool byUser);
    // The media bar's header took another height.
    Q_INVOKABLE void headerResized(bool animating);

    // ---- from the screen's model ----
    void rowFocused(int row);
    void offsetsChanged();
    void routeActiveChanged(bool active);
    void returnRefreshDone();
    // Carries the move out; true when focus is where it asked.
    bool carryOut(const home::FocusTarget &target, bool animated = true);

signals:
    void factsChanged();
    void initialFocusDoneChanged();
    // The view focuses row `row` at card `index` (-1: its remembered card),
    // building it first when it is not (the scroll to its place comes first).
    void focusRowRequested(int row, int index);
    void focusMediaBarRequested();
    void focusNavbarRequested();
    void scrollRequested(double offset, tarvo::HomeFocusPlacement::ScrollMode mode);
    // Back to the list's very top, the bar's header in full.
    void scrollToTopRequested();

private:
    void requestScroll(double offset, ScrollMode mode);
    void initialTick();
    void navbarTick();
    void sidebarTick();
    void returnTick();
    void setInitialDone();

    home::FocusPlacementSource &m_source;
    std::unique_ptr<Timer> m_initialTimer;
    std::unique_ptr<Timer> m_navbarTimer;
    std::unique_ptr<Timer> m_sidebarTimer;
    std::unique_ptr<Timer> m_returnTimer;
    bool m_shown = false;
    bool m_routeActive = true;
    bool m_contentFocused = false;
    bool m_mediaBarFocused = false;
    bool m_focusInChrome = false;
    bool m_chromeFocused = false;
    bool m_focusInDialog = false;
    bool m_sidebarFocused = false;
    double m_contentHeight = 0;
    double m_viewHeight = 0;
    bool m_initialDone = false;
    bool m_restingAtTop = true;
    int m_initialAttempt = 0;
    int m_navbarAttempt = 0;
    int m_sidebarAttempt = 0;
    int m_returnAttempt = 0;
    // A key came while the return waited, the focus outside the rows.
    bool m_keyDuringReturn = false;
    // Where home's focus was last seen: in the navigation bar (true) or in
    // the content; and whether home was left from the bar (a page opened by
    // one of its entries), to which the return then gives the focus back.
    bool m_chromeHeldLast = false;
    bool m_leftFromChrome = false;
    // The row to return to from the sidebar, and the first row that took focus after it.
    int m_sidebarRow = -1;
    int m_sidebarLanded = -1;
};

} // namespace tarvo
