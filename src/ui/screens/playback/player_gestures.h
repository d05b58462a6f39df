#pragma once

#include "util/models/property_notifier.h"

#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class PlayerScreenFacts;
class PlayerVolume;
class UserPreferences;

// The phone layout's gestures over the picture: a double tap skips on its
// side (taps within 600 ms of each other add up in the side's indicator), and
// a vertical drag changes the brightness on the left half or the volume on
// the right, 70 % of the height spanning the whole range. Drags starting in
// the top or bottom band (48 px or the safe inset) do nothing.
class PlayerGestures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by VideoPlayerState")
    // Each indicator's visibility and count move together.
    Q_PROPERTY(bool forwardVisible READ forwardVisible NOTIFY forwardChanged)
    Q_PROPERTY(int forwardSeconds READ forwardSeconds NOTIFY forwardChanged)
    Q_PROPERTY(bool backVisible READ backVisible NOTIFY backChanged)
    Q_PROPERTY(int backSeconds READ backSeconds NOTIFY backChanged)
    Q_PROPERTY(double brightness READ brightness NOTIFY brightnessChanged)
    Q_PROPERTY(bool brightnessIndicatorVisible READ brightnessIndicatorVisible NOTIFY brightnessIndicatorVisibleChanged)

public:
    static constexpr qint64 kDoubleTapIndicatorMs = 600;
    static constexpr qint64 kBrightnessIndicatorMs = 800;
    static constexpr double kEdgeBand = 48;
    static constexpr double kDragSpan = 0.7;

    // screen: the layout and the lock, which allow the gestures (it outlives
    // them); volume: the screen's volume, which a drag on the right half sets
    // (none: the drag does nothing).
    PlayerGestures(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<Clock> clock,
                   const PlayerScreenFacts &screen, PlayerVolume *volume, QObject *parent = nullptr);
    ~PlayerGestures() override;

    bool forwardVisible() const { return m_forward.visible; }
    int forwardSeconds() const { return int(m_forward.accumulatedMs / 1000); }
    bool backVisible() const { return m_back.visible; }
    int backSeconds() const { return int(m_back.accumulatedMs / 1000); }
    double brightness() const { return m_brightness; }
    bool brightnessIndicatorVisible() const { return m_brightnessIndicatorVisible; }

    // A double tap at x over a screen of the given width.
    Q_INVOKABLE void doubleTapDown(double x, double y);
    Q_INVOKABLE void doubleTap(double screenWidth);
    // A vertical drag over a screen of the given size and safe insets.
    Q_INVOKABLE void dragStarted(double x, double y, double width, double height, double topInset = 0,
                                 double bottomInset = 0);
    Q_INVOKABLE void dragMoved(double y);

signals:
    void forwardChanged();
    void backChanged();
    void brightnessChanged();
    void brightnessIndicatorVisibleChanged();
    // A double tap asks for a relative seek that leaves the display as it is.
    void seekRequested(qint64 deltaMs);

private:
    struct Side {
        bool visible = false;
        qint64 accumulatedMs = 0;
        std::shared_ptr<void> timer;
    };
    bool gesturesAllowed() const;
    void skip(bool forward);
    void publish() { m_notifier.publish(); }

    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<Clock> m_clock;
    const PlayerScreenFacts &m_screen;
    QPointer<PlayerVolume> m_volume;
    std::optional<QPointF> m_doubleTapPosition;
    Side m_forward;
    Side m_back;
    double m_brightness = 0.5;
    bool m_brightnessIndicatorVisible = false;
    std::shared_ptr<void> m_brightnessTimer;
    double m_dragStartY = 0;
    double m_dragStartValue = 0;
    double m_dragHeight = 0;
    bool m_dragAdjustsVolume = false;
    bool m_dragIgnored = true;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
