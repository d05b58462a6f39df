#pragma once

// The nouveau cards' one-line text: drawn once into an image; while
// `active` and wider than its room (by more than 4 px), it scrolls right to
// left as a ticker, the text, a separator and the text again, one pass at
// `speed` pixels a second (1.2 to 30 s), each pass 900 ms after the last.
// At rest it shows the start of the text, cut at the edge.

#include "ui/components/drawn/drawn_item.h"

#include <async_support/clock.h>

#include <QColor>
#include <QFont>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class NouveauOverflowText : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    Q_PROPERTY(double horizontalPadding READ horizontalPadding WRITE setHorizontalPadding NOTIFY paddingChanged FINAL)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged FINAL)
    Q_PROPERTY(bool overflowing READ overflowing NOTIFY overflowingChanged FINAL)

public:
    static constexpr const char *kSeparator = "      \u2022      ";

    explicit NouveauOverflowText(QQuickItem *parent = nullptr);
    ~NouveauOverflowText() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool active() const { return m_active; }
    void setActive(bool active);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    double horizontalPadding() const { return m_padding; }
    void setHorizontalPadding(double padding);
    double speed() const { return m_speed; }
    void setSpeed(double speed);
    bool overflowing() const { return m_overflowing; }

    // Tests hand in their clock (the pause between passes).
    void setClock(std::shared_ptr<Clock> clock) { m_clock = std::move(clock); }
    // How far the running pass has moved the text (0 at rest), one pass's
    // length and time, and whether a pass runs or waits to start.
    double offset() const { return m_offset; }
    double distance() const { return m_distance; }
    int passMs() const { return m_passMs; }
    bool passRunning() const { return m_running; }
    bool startPending() const { return bool(m_start); }

signals:
    void textChanged();
    void activeChanged();
    void fontChanged();
    void colorChanged();
    void paddingChanged();
    void speedChanged();
    void overflowingChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void drawImages(QList<DrawnImage> &images) override;
    void updateAccessibility() override;

private:
    // Measures the text for the room it has; a changed figure restarts the cycle.
    void configure();
    void stopAndReset();
    void scheduleStart();
    void startPass();
    void step(qreal t);

    QString m_text;
    bool m_active = false;
    QFont m_font;
    QColor m_color = Qt::white;
    double m_padding = 0;
    double m_speed = 40;
    bool m_overflowing = false;
    double m_textWidth = 0;
    double m_separatorWidth = 0;
    double m_distance = 0;
    int m_passMs = 0;
    double m_offset = 0;
    bool m_running = false;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<Timer> m_start;
};

} // namespace tarvo
