#pragma once

// Pull to refresh: a list dragged down past its top arms a refresh once the
// pull reaches kArmDistance; letting go armed asks for the refresh, unless one
// runs already. The view writes the pull (how far the list stands below its
// top), whether it is being dragged and whether a refresh runs, and draws the
// indicator from what this reads back.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class PullRefreshGesture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double pull READ pull WRITE setPull NOTIFY changed)
    Q_PROPERTY(bool dragging READ dragging WRITE setDragging NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing WRITE setRefreshing NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    // 0 .. 1 of the distance that arms the refresh.
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(bool armed READ armed NOTIFY changed)
    // The indicator shows while the list is pulled or a refresh runs.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(double armDistance READ armDistance CONSTANT)

public:
    static constexpr double kArmDistance = 80;

    explicit PullRefreshGesture(QObject *parent = nullptr);

    double pull() const { return m_pull; }
    void setPull(double pull);
    bool dragging() const { return m_dragging; }
    void setDragging(bool dragging);
    bool refreshing() const { return m_refreshing; }
    void setRefreshing(bool refreshing);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    double progress() const;
    bool armed() const { return m_enabled && m_pull >= kArmDistance; }
    bool shown() const { return m_enabled && (m_pull > 0 || m_refreshing); }
    static double armDistance() { return kArmDistance; }

signals:
    void changed();
    void refreshRequested();

private:
    double m_pull = 0;
    // The pull when the drag last moved: the list springs back only after
    // it was let go, so this is where it was let go.
    double m_dragPull = 0;
    bool m_dragging = false;
    bool m_refreshing = false;
    bool m_enabled = true;
};

} // namespace tarvo
