#pragma once

// One game's box-art card, drawn in C++ so that a grid scrolling through
// thousands of games builds a few items per card: the card (its title below
// the art, the hover, the taps), the artwork box (the game's coloured tile
// with the controller icon, grown from its bottom centre while the card is
// active), the retro artwork over the tile, and the focus frame, made the
// first time the card is active. The plain image a page without artwork
// services shows instead is a QML part, made only while it has an address.

#include "ui/components/drawn/drawn_item.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class GameArtwork;
class RetroArtworkImage;

// The focus border (3 wide, 3.5 outside the box it frames) and, unless
// suppressed, the glow behind it; it takes no pointer input.
class GameCardFrameItem : public DrawnItem {
    Q_OBJECT
public:
    explicit GameCardFrameItem(QQuickItem *parent = nullptr);
    void setLook(const QColor &color, qreal radius, bool glow);

protected:
    void drawImages(QList<DrawnImage> &images) override;

private:
    QColor m_color;
    qreal m_radius = 0;
    bool m_glow = true;
};

class GamePosterCardItem : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString gameId READ gameId WRITE setGameId NOTIFY gameIdChanged)
    // The plugin's address of the box art, shown where the page has no retro artwork.
    Q_PROPERTY(QString imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageUrlChanged)
    Q_PROPERTY(tarvo::GameArtwork *artwork READ artwork WRITE setArtwork NOTIFY artworkChanged)
    Q_PROPERTY(QColor fallbackColor READ fallbackColor WRITE setFallbackColor NOTIFY lookChanged)
    Q_PROPERTY(QColor iconColor READ iconColor WRITE setIconColor NOTIFY lookChanged)
    Q_PROPERTY(QColor labelColor READ labelColor WRITE setLabelColor NOTIFY lookChanged)
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(bool suppressFocusGlow READ suppressFocusGlow WRITE setSuppressFocusGlow NOTIFY lookChanged)
    // The plain image may load (the page's artwork gate is open).
    Q_PROPERTY(bool artworkActive READ artworkActive WRITE setArtworkActive NOTIFY artworkActiveChanged)
    // Shown focused by its owner (the grid or rail keeps the keyboard focus).
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    // Whether the pointer steers (not the keys): only then a hovered card is active.
    Q_PROPERTY(bool pointerInUse READ pointerInUse WRITE setPointerInUse NOTIFY focusedChanged)
    Q_PROPERTY(bool focusExpansion READ focusExpansion WRITE setFocusExpansion NOTIFY focusExpansionChanged)
    // The art box's scale while the card is active and grows.
    Q_PROPERTY(qreal expandedScale READ expandedScale WRITE setExpandedScale NOTIFY focusExpansionChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    // The focus frame shows (the active card draws it).
    Q_PROPERTY(bool framed READ isActive NOTIFY isActiveChanged)
    Q_PROPERTY(qreal posterHeight READ posterHeight NOTIFY posterHeightChanged)
    // The address the plain image shows (empty while the retro artwork draws or there is none).
    Q_PROPERTY(QString plainAddress READ plainAddress NOTIFY plainAddressChanged)

public:
    explicit GamePosterCardItem(QQuickItem *parent = nullptr);
    ~GamePosterCardItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString gameId() const { return m_gameId; }
    void setGameId(const QString &id);
    QString imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString &url);
    GameArtwork *artwork() const;
    void setArtwork(GameArtwork *artwork);
    QColor fallbackColor() const { return m_fallbackColor; }
    void setFallbackColor(const QColor &color);
    QColor iconColor() const { return m_iconColor; }
    void setIconColor(const QColor &color);
    QColor labelColor() const { return m_labelColor; }
    void setLabelColor(const QColor &color);
    QColor focusColor() const { return m_focusColor; }
    void setFocusColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool suppressFocusGlow() const { return m_suppressFocusGlow; }
    void setSuppressFocusGlow(bool suppress);
    bool artworkActive() const { return m_artworkActive; }
    void setArtworkActive(bool active);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    bool pointerInUse() const { return m_pointerInUse; }
    void setPointerInUse(bool inUse);
    bool focusExpansion() const { return m_focusExpansion; }
    void setFocusExpansion(bool expansion);
    qreal expandedScale() const { return m_expandedScale; }
    void setExpandedScale(qreal scale);
    bool isActive() const { return m_active; }
    qreal posterHeight() const { return width() * 1.34; }
    QString plainAddress() const { return m_plainAddress; }

    // The card's items (tests): the artwork box, the retro artwork, the
    // focus frame (null until the card was first active) and the plain image part.
    QQuickItem *artBox() const;
    RetroArtworkImage *retroArt() const { return m_art; }
    QQuickItem *frame() const { return m_frame; }
    QQuickItem *plainArt() const { return m_plain; }
    // The title's lines as drawn (tests).
    QStringList labelLines() const { return m_labelLines; }

signals:
    void titleChanged();
    void gameIdChanged();
    void imageUrlChanged();
    void artworkChanged();
    void lookChanged();
    void artworkActiveChanged();
    void focusedChanged();
    void focusExpansionChanged();
    void hoveredChanged();
    void isActiveChanged();
    void posterHeightChanged();
    void plainAddressChanged();
    void tapped();
    void hoverStarted();
    void hoverEnded();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void drawImages(QList<DrawnImage> &images) override;
    PressRules pressRules() const override;
    void pointerTap() override { emit tapped(); }
    void hoverChanged() override;
    void updateAccessibility() override;

private:
    class Face;
    void layOutParts();
    void updateActive();
    void updatePlain();
    void updateFrame();
    void updateHeight();

    QString m_title;
    QString m_gameId;
    QString m_imageUrl;
    QColor m_fallbackColor = QColor(0x33, 0x33, 0x33);
    QColor m_iconColor = QColor(255, 255, 255, 179);
    QColor m_labelColor = Qt::white;
    QColor m_focusColor = Qt::white;
    qreal m_radius = 0;
    bool m_suppressFocusGlow = false;
    bool m_artworkActive = true;
    bool m_focused = false;
    bool m_pointerInUse = true;
    bool m_focusExpansion = true;
    qreal m_expandedScale = 1.05;
    bool m_active = false;
    qreal m_scale = 1;
    bool m_completed = false;
    Face *m_face = nullptr;           // child items of the card
    RetroArtworkImage *m_art = nullptr;
    GameCardFrameItem *m_frame = nullptr;
    QPointer<QQuickItem> m_plain;
    QString m_plainAddress;
    QStringList m_labelLines;
    qreal m_labelHeight = 0;
};

} // namespace tarvo
