#pragma once

// A card of the modern page's seasons tab, drawn as one item: the season's
// name in capitals above the card, and over its artwork the shade, the
// watched or unplayed badge (with its shadow), the name and episode count,
// and the border (the focus, or the season the viewer is in). The card's
// ground and artwork are a QML Rectangle and Image under it (a child at
// z -1), scaled with the card as it takes the focus.
//
// Why drawn: a series page shows every season card in its first frame, and
// each card was about sixteen QML objects plus seven for its badge (a shade,
// texts, positioners, a border, a tap handler, a loader); ten seasons made
// the seasons tab the largest part of the page's opening (bench/detail_modern).

#include "ui/components/drawn/drawn_item.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// What the cards of one grid share, read from the theme once for the grid.
class SeasonCardLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor labelColor MEMBER m_labelColor NOTIFY changed FINAL)
    Q_PROPERTY(QColor focusColor MEMBER m_focusColor NOTIFY changed FINAL)
    // The border of the season the viewer is in, and of the others.
    Q_PROPERTY(QColor currentColor MEMBER m_currentColor NOTIFY changed FINAL)
    Q_PROPERTY(QColor borderColor MEMBER m_borderColor NOTIFY changed FINAL)
    Q_PROPERTY(QColor badgeWatched MEMBER m_badgeWatched NOTIFY changed FINAL)
    Q_PROPERTY(QColor badgeUnplayed MEMBER m_badgeUnplayed NOTIFY changed FINAL)
    Q_PROPERTY(QColor onBadge MEMBER m_onBadge NOTIFY changed FINAL)
    // The unplayed pill's corner radius as the theme rounds it.
    Q_PROPERTY(double pillRadius MEMBER m_pillRadius NOTIFY changed FINAL)
    // The check mark's glyph in the icon font.
    Q_PROPERTY(QString checkGlyph MEMBER m_checkGlyph NOTIFY changed FINAL)
    Q_PROPERTY(QString iconFamily MEMBER m_iconFamily NOTIFY changed FINAL)
    // The focused card's scale.
    Q_PROPERTY(double focusScale MEMBER m_focusScale NOTIFY changed FINAL)

public:
    using QObject::QObject;

    QColor labelColor() const { return m_labelColor; }
    QColor focusColor() const { return m_focusColor; }
    QColor currentColor() const { return m_currentColor; }
    QColor borderColor() const { return m_borderColor; }
    QColor badgeWatched() const { return m_badgeWatched; }
    QColor badgeUnplayed() const { return m_badgeUnplayed; }
    QColor onBadge() const { return m_onBadge; }
    double pillRadius() const { return m_pillRadius; }
    QString checkGlyph() const { return m_checkGlyph; }
    QString iconFamily() const { return m_iconFamily; }
    double focusScale() const { return m_focusScale; }

signals:
    void changed();

private:
    QColor m_labelColor = QColor(255, 255, 255, 178);
    QColor m_focusColor = Qt::white;
    QColor m_currentColor = QColor(0x00, 0xA4, 0xDC, 0x4D);
    QColor m_borderColor = QColor(255, 255, 255, 31);
    QColor m_badgeWatched = QColor(0x2E, 0x7D, 0x32);
    QColor m_badgeUnplayed = QColor(0x00, 0xA4, 0xDC);
    QColor m_onBadge = Qt::white;
    double m_pillRadius = 11;
    QString m_checkGlyph;
    QString m_iconFamily;
    double m_focusScale = 1.02;
};

// Where a card's parts lie (laid out from the left; the item mirrors them):
// the name above, the card (2:3, 6 below the name), the badge in the card's
// top end corner (6 in; `badgeWidth` 0: none), and the texts at its bottom
// (8 in, the count under the name, 2 apart; `titleHeight` 0: no name).
struct SeasonCardLayout {
    QRectF label;
    QRectF card;
    QRectF badge;
    QRectF title;
    QRectF subtitle;
};
SeasonCardLayout seasonCardLayout(qreal width, qreal labelHeight, qreal badgeWidth, qreal titleHeight,
                                  qreal subtitleHeight);

class SeasonCardItem : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::SeasonCardLook *look READ look WRITE setLook NOTIFY lookChanged FINAL)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY textsChanged FINAL)
    // The texts are plain text, never read as rich text.
    Q_PROPERTY(int textFormat READ textFormat CONSTANT FINAL)
    // The name is shown on the card too (the artwork is the series').
    Q_PROPERTY(bool showTitle READ showTitle WRITE setShowTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool watched READ watched WRITE setWatched NOTIFY stateChanged FINAL)
    // The unplayed count's pill (negative or 0: none).
    Q_PROPERTY(int unwatchedCount READ unwatchedCount WRITE setUnwatchedCount NOTIFY stateChanged FINAL)
    // The grid shows its focus on this card.
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY stateChanged FINAL)
    // The card draws a frame: its border in the focus colour, or a current
    // season's border as strong as a focus frame.
    Q_PROPERTY(bool framed READ framed NOTIFY stateChanged FINAL)
    Q_PROPERTY(qreal labelHeight READ labelHeight WRITE setLabelHeight NOTIFY geometryChanged FINAL)
    // The card's box under the name, for the ground and artwork under it.
    Q_PROPERTY(qreal cardTop READ cardTop NOTIFY geometryChanged FINAL)
    Q_PROPERTY(qreal cardHeight READ cardHeight NOTIFY geometryChanged FINAL)
    // The card's scale now (animated as the focus comes and goes).
    Q_PROPERTY(qreal cardScale READ cardScale NOTIFY cardScaleChanged FINAL)

public:
    explicit SeasonCardItem(QQuickItem *parent = nullptr);

    SeasonCardLook *look() const { return m_look; }
    void setLook(SeasonCardLook *look);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle);
    int textFormat() const { return int(Qt::PlainText); }
    bool showTitle() const { return m_showTitle; }
    void setShowTitle(bool shown) { setState(m_showTitle, shown); }
    bool current() const { return m_current; }
    void setCurrent(bool current) { setState(m_current, current); }
    bool watched() const { return m_watched; }
    void setWatched(bool watched) { setState(m_watched, watched); }
    int unwatchedCount() const { return m_unwatchedCount; }
    void setUnwatchedCount(int count) { setState(m_unwatchedCount, count); }
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    bool framed() const;
    qreal labelHeight() const { return m_labelHeight; }
    void setLabelHeight(qreal height);
    qreal cardTop() const { return m_labelHeight + 6; }
    qreal cardHeight() const { return width() * 1.5; }
    qreal cardScale() const { return m_cardScale; }

    // The badge's width (0: none): the check mark's circle, or the pill
    // as wide as its count needs.
    qreal badgeWidth() const;
    SeasonCardLayout cardLayout() const;

signals:
    void lookChanged();
    void textsChanged();
    void stateChanged();
    void geometryChanged();
    void cardScaleChanged();
    // A primary tap on the card (not on the name above it).
    void tapped();
    // A screen reader's press.
    void accessiblePressed();

protected:
    PressRules pressRules() const override;
    void pointerTap() override;
    void mousePressEvent(QMouseEvent *event) override;
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void drawImages(QList<DrawnImage> &images) override;

private:
    template <typename T>
    void setState(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        if (isComponentComplete())
            updateAccessibility();
        emit stateChanged();
        requestRedraw();
    }
    void updateAccessibility() override;
    QImage overlay(const SeasonCardLayout &at, qreal scale, qreal dpr) const;

    QPointer<SeasonCardLook> m_look;
    QString m_title;
    QString m_subtitle;
    bool m_showTitle = false;
    bool m_current = false;
    bool m_watched = false;
    int m_unwatchedCount = -1;
    bool m_focused = false;
    qreal m_labelHeight = 14;
    qreal m_cardScale = 1;
    bool m_pressConnected = false;
};

} // namespace tarvo
