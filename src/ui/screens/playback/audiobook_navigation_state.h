#pragma once

// The audiobook view's one focus node on TV and the desktop: the focused area
// and the index in each (header, bar, transport, action rail, drawer tabs and
// the drawer's list with its row actions), the moves the arrow keys make
// between them in the split and the stacked layout, OK on what is focused,
// and the back presses the drawer takes.

#include "ui/components/player/player_back_sequence.h"
#include "util/focus/dpad_keys.h"
#include "util/models/property_notifier.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class AudiobookPlayerState;

class AudiobookNavigationState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of AudiobookPlayerState")

    Q_PROPERTY(Area area READ area NOTIFY areaChanged)
    Q_PROPERTY(bool inDrawer READ inDrawer NOTIFY inDrawerChanged)
    Q_PROPERTY(int headerIndex READ headerIndex NOTIFY headerIndexChanged)
    Q_PROPERTY(int transportIndex READ transportIndex NOTIFY transportIndexChanged)
    Q_PROPERTY(int actionIndex READ actionIndex NOTIFY actionIndexChanged)
    Q_PROPERTY(bool drawerEngaged READ drawerEngaged NOTIFY drawerEngagedChanged)
    // The focused row of the inline drawer list, -1 for none (or the export position).
    Q_PROPERTY(int drawerItemIndex READ drawerItemIndex NOTIFY drawerItemIndexChanged)
    Q_PROPERTY(int listFocusRow READ listFocusRow NOTIFY listFocusRowChanged)
    Q_PROPERTY(int rowActionIndex READ rowActionIndex NOTIFY rowActionIndexChanged)

public:
    enum class Area { Header, Progress, Transport, ActionRail, DrawerTabs, DrawerContent };
    Q_ENUM(Area)

    explicit AudiobookNavigationState(AudiobookPlayerState &player);

    Area area() const { return m_area; }
    bool inDrawer() const { return m_inDrawer; }
    int headerIndex() const { return m_headerIndex; }
    int transportIndex() const { return m_transportIndex; }
    int actionIndex() const { return m_actionIndex; }
    bool drawerEngaged() const { return m_drawerEngaged; }
    int drawerItemIndex() const { return m_drawerItemIndex; }
    int listFocusRow() const;
    int rowActionIndex() const { return m_rowActionIndex; }

    // Where a list scrolls to bring its focused row into view; -1 for no move.
    Q_INVOKABLE double scrollTarget(int focusedIndex, double rowExtent, double offset, double viewport) const;

    // The view's keys (TV and desktop); true when handled.
    Q_INVOKABLE bool handleKeyEvent(QObject *keyEvent);
    bool handleKey(const DpadKeyInput &input);
    // A back press: true when the view took it (the drawer list left, the
    // inline drawer closed) and the page stays.
    Q_INVOKABLE bool backPressed();

    // The drawer tells: another tab shows, the inline drawer closed.
    void drawerTabChanged() { m_rowActionIndex = 0; }
    void drawerClosed();

    void startNotifier() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void areaChanged();
    void inDrawerChanged();
    void headerIndexChanged();
    void transportIndexChanged();
    void actionIndexChanged();
    void drawerEngagedChanged();
    void drawerItemIndexChanged();
    void listFocusRowChanged();
    void rowActionIndexChanged();

private:
    void moveVertical(int d);
    void moveHorizontal(int d);
    void activate();
    void focusColumn(bool toDrawer);
    void runTransport(int index);
    void runAction(int index);
    void runRowAction();
    int maxSubIndex() const;
    int lowestDrawerIndex() const;

    AudiobookPlayerState &m_player;
    Area m_area = Area::Transport;
    bool m_inDrawer = false;
    int m_headerIndex = 0;
    int m_transportIndex = 2;
    int m_actionIndex = 0;
    bool m_drawerEngaged = false;
    int m_drawerItemIndex = 0;
    int m_rowActionIndex = 0;
    PlayerBackSequence m_back;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
