#pragma once

// Pacing of overflowing labels: the text stands still for a pause, runs one
// pass at a fixed pace, snaps back and stands still again, for as long as it
// overflows. Every marquee follows one clock, which tests step by hand.

#include <qml_singletons/engine_parts.h>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

struct MarqueePass {
    // Travel of one pass: content + gap in one-line mode (the second copy then
    // stands where the first began), the content height in multi-line mode.
    double endOffset = 0;
    // endOffset × pace, the fraction of a millisecond dropped.
    qint64 durationMs = 0;
    bool operator==(const MarqueePass &other) const = default;
};

// A pass when the content overflows (a multi-line block by more than half a
// pixel); nothing while it fits or the space is unbounded.
std::optional<MarqueePass> marqueePass(double content, double available, double gap, double pace, bool multiLine);
// The scroll offset `elapsedMs` after the marquee was armed.
double marqueeOffset(const MarqueePass &pass, qint64 pauseMs, qint64 elapsedMs);

// The clock of every marquee of an engine. It ticks (about every 16 ms) only
// while a marquee runs; in manual mode it moves only by advance().
class MarqueeClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("one per engine")

public:
    explicit MarqueeClock(QObject *parent = nullptr);
    static MarqueeClock *create(QQmlEngine *engine, QJSEngine *);

    qint64 now() const;
    void setManual(bool manual);
    Q_INVOKABLE void advance(qint64 ms);

    void attach();
    void detach();
    int attached() const { return m_attached; }
    // Calls the receiver's slot on every tick while `on`; the clock runs
    // while anyone follows it.
    template <class Receiver>
    void follow(Receiver *receiver, void (Receiver::*onTick)(), bool on)
    {
        if (on) {
            attach();
            connect(this, &MarqueeClock::ticked, receiver, onTick);
        } else {
            detach();
            disconnect(this, &MarqueeClock::ticked, receiver, onTick);
        }
    }

signals:
    void ticked();

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    bool m_manual = false;
    qint64 m_manualNow = 0;
    int m_attached = 0;
};

// One marquee's state: overflow, pass and offset from the measured extents.
class MarqueeState : public TakesEngineParts<QmlMade<>, MarqueeClock> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double contentExtent READ contentExtent WRITE setContentExtent NOTIFY contentExtentChanged)
    Q_PROPERTY(double availableExtent READ availableExtent WRITE setAvailableExtent NOTIFY availableExtentChanged)
    Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY gapChanged)
    Q_PROPERTY(double pace READ pace WRITE setPace NOTIFY paceChanged)
    Q_PROPERTY(int pause READ pause WRITE setPause NOTIFY pauseChanged)
    Q_PROPERTY(bool multiLine READ multiLine WRITE setMultiLine NOTIFY multiLineChanged)
    // Off: stands still at the start (an inactive card, a hidden view).
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    // A new content (text, style or line count) starts over with a pause.
    Q_PROPERTY(QString contentKey READ contentKey WRITE setContentKey NOTIFY contentKeyChanged)
    // overflowing, endOffset and passDuration change together, with a new pass.
    Q_PROPERTY(bool overflowing READ overflowing NOTIFY passChanged)
    Q_PROPERTY(double endOffset READ endOffset NOTIFY passChanged)
    Q_PROPERTY(int passDuration READ passDuration NOTIFY passChanged)
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)

public:
    explicit MarqueeState(QObject *parent = nullptr) : MarqueeState(nullptr, parent) {}
    // For C++ and tests: the clock is given, not asked of the engine.
    explicit MarqueeState(MarqueeClock *clock, QObject *parent = nullptr);
    ~MarqueeState() override;

    double contentExtent() const { return m_content; }
    void setContentExtent(double value);
    double availableExtent() const { return m_available; }
    void setAvailableExtent(double value);
    double gap() const { return m_gap; }
    void setGap(double value);
    double pace() const { return m_pace; }
    int pause() const { return m_pause; }
    bool multiLine() const { return m_multiLine; }
    bool enabled() const { return m_enabled; }
    QString contentKey() const { return m_contentKey; }
    void setPace(double value);
    void setPause(int value);
    void setMultiLine(bool value);
    void setEnabled(bool value);
    void setContentKey(const QString &key);

    bool overflowing() const { return m_pass.has_value(); }
    double endOffset() const { return m_pass ? m_pass->endOffset : 0; }
    int passDuration() const { return m_pass ? int(m_pass->durationMs) : 0; }
    double offset() const { return m_offset; }

    void componentComplete() override;

signals:
    void contentExtentChanged();
    void availableExtentChanged();
    void gapChanged();
    void paceChanged();
    void pauseChanged();
    void multiLineChanged();
    void enabledChanged();
    void contentKeyChanged();
    void passChanged();
    void offsetChanged();

private:
    void takeFromEngine(MarqueeClock *clock) override;
    void update(bool restart);
    void tick();
    void setRunning(bool running);

    bool m_complete = true;
    double m_content = 0;
    double m_available = 0;
    double m_gap = 16;
    double m_pace = 50;
    int m_pause = 1500;
    bool m_multiLine = false;
    bool m_enabled = true;
    QString m_contentKey;
    std::optional<MarqueePass> m_pass;
    qint64 m_armedAt = 0;
    bool m_running = false;
    double m_offset = 0;
};

// A line that runs to its end and back while the pointer rests on it: out
// linearly (24 ms a pixel, 0.7 to 4.2 s), 240 ms still, back easing out
// (18 ms a pixel, 0.5 to 3.2 s), 200 ms still, again. Leaving eases it back
// to its start in 160 ms. Keys and touch never start it.
struct HoverSweep {
    double extent = 0;
    qint64 forwardMs = 0;
    qint64 backMs = 0;
    static constexpr qint64 kEndPauseMs = 240;
    static constexpr qint64 kStartPauseMs = 200;
    static constexpr qint64 kLeaveMs = 160;
    qint64 cycleMs() const { return forwardMs + kEndPauseMs + backMs + kStartPauseMs; }
    bool operator==(const HoverSweep &other) const = default;
};
// Nothing while the text fits (an extent of 0 or less).
std::optional<HoverSweep> hoverSweep(double extent);
double hoverSweepOffset(const HoverSweep &sweep, qint64 elapsedMs);
// The offset `elapsedMs` after the pointer left at `from`.
double hoverLeaveOffset(double from, qint64 elapsedMs);

class HoverMarqueeState : public TakesEngineParts<QmlMade<>, MarqueeClock> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // How far the line can scroll: its width with the trailing gap, less the box.
    Q_PROPERTY(double extent READ extent WRITE setExtent NOTIFY extentChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit HoverMarqueeState(QObject *parent = nullptr) : HoverMarqueeState(nullptr, parent) {}
    explicit HoverMarqueeState(MarqueeClock *clock, QObject *parent = nullptr);
    ~HoverMarqueeState() override;

    double extent() const { return m_extent; }
    void setExtent(double extent);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    double offset() const { return m_offset; }
    bool running() const { return m_attached; }


signals:
    void extentChanged();
    void hoveredChanged();
    void offsetChanged();
    void runningChanged();

private:
    void restart();
    void tick();
    void attach(bool on);
    void setOffset(double offset);

    double m_extent = 0;
    bool m_hovered = false;
    bool m_attached = false;
    std::optional<HoverSweep> m_sweep;
    qint64 m_startedAt = 0;
    double m_leaveFrom = 0;
    double m_offset = 0;
};

} // namespace tarvo
