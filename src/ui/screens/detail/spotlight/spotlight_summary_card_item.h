#pragma once

// A summary card of the spotlight strip, drawn as one item: the scrim, the
// round icon badge (and the large icon of the fallback when no picture
// shows), the title fitted to two lines, the summary line, the arrow and the
// frame (its border, and the glow of the focus colour away from the neon
// theme), over the fallback's gradient while no picture shows. The picture
// is a QML item under it (a child at z -1); the card's press and focus scale
// are the QML item's.
//
// Why drawn: the strip and the section views build a card per group of the
// page in the page's first frame, and each card was about a dozen QML
// objects (texts, rectangles, gradients, handlers) over its picture.

#include "ui/screens/detail/spotlight/spotlight_card_item.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// Where the card's parts lie, laid out from the left (the item mirrors
// them): the badge at 10 in (8 compact), 28 across (24); the arrow at 12 from
// the end and the bottom; the text block 14 from the start, 32 from the
// end, 10 from the bottom, the summary 2 under the title.
struct SpotlightSummaryCardLayout {
    QRectF badge;
    QRectF arrow;
    QRectF title;
    QRectF summary;
};
SpotlightSummaryCardLayout spotlightSummaryCardLayout(QSizeF size, bool compact, qreal titleHeight,
                                                      qreal summaryHeight);

// On the neon theme the active card's border has no glow.
class SpotlightSummaryCardItem : public SpotlightCardItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString summary READ summary WRITE setSummary NOTIFY textsChanged FINAL)
    // The card's icon and the arrow as glyphs of the icon font.
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph NOTIFY lookChanged FINAL)
    Q_PROPERTY(QString arrowGlyph READ arrowGlyph WRITE setArrowGlyph NOTIFY lookChanged FINAL)
    Q_PROPERTY(QString iconFamily READ iconFamily WRITE setIconFamily NOTIFY lookChanged FINAL)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY lookChanged FINAL)
    // No picture shows: the fallback's large icon is drawn.
    Q_PROPERTY(bool fallback READ fallback WRITE setFallback NOTIFY lookChanged FINAL)
    // The fallback's diagonal gradient, from the top start corner to the bottom end.
    Q_PROPERTY(QColor fallbackStart READ fallbackStart WRITE setFallbackStart NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor fallbackEnd READ fallbackEnd WRITE setFallbackEnd NOTIFY lookChanged FINAL)
    // A pointer press held.
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged FINAL)
    // The title's size as fitted to two lines (the rule of spotlightTitleSize).
    Q_PROPERTY(double titleSize READ titleSize NOTIFY titleSizeChanged FINAL)

public:
    explicit SpotlightSummaryCardItem(QQuickItem *parent = nullptr);

    QString summary() const { return m_summary; }
    void setSummary(const QString &summary);
    QString glyph() const { return m_glyph; }
    void setGlyph(const QString &glyph) { setLook(m_glyph, glyph); }
    QString arrowGlyph() const { return m_arrowGlyph; }
    void setArrowGlyph(const QString &glyph) { setLook(m_arrowGlyph, glyph); }
    QString iconFamily() const { return m_iconFamily; }
    void setIconFamily(const QString &family) { setLook(m_iconFamily, family); }
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    bool fallback() const { return m_fallback; }
    void setFallback(bool fallback) { setLook(m_fallback, fallback); }
    QColor fallbackStart() const { return m_fallbackStart; }
    void setFallbackStart(const QColor &color) { setLook(m_fallbackStart, color); }
    QColor fallbackEnd() const { return m_fallbackEnd; }
    void setFallbackEnd(const QColor &color) { setLook(m_fallbackEnd, color); }
    double titleSize() const { return m_titleSize; }

    // The title's base size: 12 compact, else 13.
    double baseTitleSize() const { return m_compact ? 12 : 13; }
    SpotlightSummaryCardLayout cardLayout() const;

signals:
    void pressedChanged();
    void titleSizeChanged();
    // The up key, its repeats too.
    void upPressed();

protected:
    PressRules pressRules() const override;
    KeyPressRules keyPressRules() const override;
    void pointerTap() override;
    void pressChanged() override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawImages(QList<DrawnImage> &images) override;
    // The title is fitted anew.
    void refit() override { fitTitle(); }
    void activeMoved() override;

private:
    void fitTitle();
    void updateAccessibility() override;
    QImage frame(qreal dpr) const;

    QString m_summary;
    QString m_glyph;
    QString m_arrowGlyph;
    QString m_iconFamily;
    QColor m_fallbackStart = QColor(0x2A, 0x2A, 0x33);
    QColor m_fallbackEnd = QColor(0x16, 0x16, 0x1C);
    bool m_compact = false;
    bool m_fallback = true;
    // 0 at rest, 1 active: the arrow's and the frame's animated state.
    qreal m_activation = 0;
    double m_titleSize = 13;
};

} // namespace tarvo
