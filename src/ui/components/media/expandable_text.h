#pragma once

// The key and scroll rules of an expandable text (an overview or a
// biography): clamped to a few lines, expanded in place by select or a tap,
// scrolled 40 px per Up or Down while expanded, collapsed by select or back.
// The view measures the text and tells whether it overflows; everything the
// keys do is decided here. A back key that collapsed the text is reported, so
// that the page does not also leave on it (DetailBackGuard).

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

// Lines of the collapsed text: 2 from a desktop interface scale of 1.2, else 4.
int collapsedLineLimit(double uiScale);
// The offset one step scrolls to; none at the end it moves towards.
std::optional<double> expandedTextStep(double offset, double maxOffset, bool down);

class ExpandableTextLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool overflows READ overflows WRITE setOverflows NOTIFY overflowsChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    // Which neighbours the owner connected (each a signal below).
    Q_PROPERTY(bool hasUp MEMBER m_hasUp NOTIFY neighboursChanged)
    Q_PROPERTY(bool hasDown MEMBER m_hasDown NOTIFY neighboursChanged)
    Q_PROPERTY(bool hasLeft MEMBER m_hasLeft NOTIFY neighboursChanged)
    Q_PROPERTY(bool hasRight MEMBER m_hasRight NOTIFY neighboursChanged)
    // Without an Up neighbour: the navigation bar is on top and takes focus.
    Q_PROPERTY(bool navbarTop MEMBER m_navbarTop NOTIFY neighboursChanged)
    Q_PROPERTY(bool navbarReachable MEMBER m_navbarReachable NOTIFY neighboursChanged)
    // The expanded text's scroll offset and its end (the view keeps them current).
    Q_PROPERTY(double offset MEMBER m_offset NOTIFY scrollChanged)
    Q_PROPERTY(double maxOffset MEMBER m_maxOffset NOTIFY scrollChanged)

public:
    static constexpr double kStep = 40;

    explicit ExpandableTextLogic(QObject *parent = nullptr);

    bool overflows() const { return m_overflows; }
    void setOverflows(bool overflows);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // The key with its phase (DpadKeys.phaseOf); true when it was used.
    Q_INVOKABLE bool handleKey(int key, int phase);
    // A pointer tap toggles an overflowing text.
    Q_INVOKABLE void tap();

signals:
    void overflowsChanged();
    void expandedChanged();
    void neighboursChanged();
    void scrollChanged();
    void up();
    void down();
    void left();
    void right();
    // Up without an Up neighbour, with the navigation bar on top: the page
    // scrolls to its start and the bar takes focus.
    void navbarRequested();
    // The expanded text asks to scroll to this offset (80 ms, ease-out).
    void scrollRequested(double offset);
    // A back key collapsed the text.
    void backCollapsed();

private:
    bool m_overflows = false;
    bool m_expanded = false;
    bool m_hasUp = false;
    bool m_hasDown = false;
    bool m_hasLeft = false;
    bool m_hasRight = false;
    bool m_navbarTop = false;
    bool m_navbarReachable = false;
    double m_offset = 0;
    double m_maxOffset = 0;
};

// The page's answer to leaving: refused within 350 ms of a back key that
// collapsed an expanded text, so that one press does not do both.
class DetailBackGuard {
public:
    static constexpr qint64 kWindowMs = 350;
    void noteCollapse(qint64 nowMs) { m_lastCollapse = nowMs; }
    bool allowsPop(qint64 nowMs) const { return !m_lastCollapse || nowMs - *m_lastCollapse >= kWindowMs; }

private:
    std::optional<qint64> m_lastCollapse;
};

} // namespace tarvo
