#pragma once

// One button of a detail page's action row as a single item: the tile, the
// icon's glyph and the caption are drawn into images (kept in the scene
// graph's texture atlas, and shared by buttons that look alike), where the
// button was a focus scope of a tile, two texts, a loader, a long-press
// handler and hover and tap handlers. It takes hover, clicks, the secondary
// click, the pointer held down and the keys itself. A screen reader finds a
// button named by its caption, checked while it is lit. The rating button draws
// the user's rating (a thumb, a star filled in part, a number) in place of
// the glyph.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QJSValue>
#include <QPointF>
#include <QPointer>
#include "ui/components/drawn/drawn_item.h"
#include "ui/screens/detail/detail_action.h"

#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

struct DetailRowEntry;

// What the buttons of one row share: the theme's colours and sizes, read
// once for the row.
class DetailActionButtonLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool compact MEMBER m_compact NOTIFY changed FINAL)
    Q_PROPERTY(double uiScale MEMBER m_uiScale NOTIFY changed FINAL)
    // Under the Neon Pulse theme the tiles are outlines and the captions
    // alternate between the accent and the surface's text colour.
    Q_PROPERTY(bool neon MEMBER m_neon NOTIFY changed FINAL)
    Q_PROPERTY(QColor focusColor MEMBER m_focusColor NOTIFY changed FINAL)
    Q_PROPERTY(double focusBorderWidth MEMBER m_focusBorderWidth NOTIFY changed FINAL)
    Q_PROPERTY(QColor accent MEMBER m_accent NOTIFY changed FINAL)
    Q_PROPERTY(QColor onSurface MEMBER m_onSurface NOTIFY changed FINAL)
    Q_PROPERTY(QColor buttonFocused MEMBER m_buttonFocused NOTIFY changed FINAL)
    Q_PROPERTY(QColor onButtonFocused MEMBER m_onButtonFocused NOTIFY changed FINAL)
    Q_PROPERTY(QColor onButtonNormal MEMBER m_onButtonNormal NOTIFY changed FINAL)
    // The tile's corner radius as the theme rounds it.
    Q_PROPERTY(double tileRadius MEMBER m_tileRadius NOTIFY changed FINAL)
    // The caption's size before the TV scale.
    Q_PROPERTY(double captionSize MEMBER m_captionSize NOTIFY changed FINAL)
    // Keys move the focus (a pointer shows only what it hovers).
    Q_PROPERTY(bool keyboardMode MEMBER m_keyboardMode NOTIFY changed FINAL)

public:
    using QObject::QObject;

    bool compact() const { return m_compact; }
    double scale() const { return m_compact ? 1 : m_uiScale; }
    bool neon() const { return m_neon; }
    QColor focusColor() const { return m_focusColor; }
    double focusBorderWidth() const { return m_focusBorderWidth; }
    QColor accent() const { return m_accent; }
    QColor onSurface() const { return m_onSurface; }
    QColor buttonFocused() const { return m_buttonFocused; }
    QColor onButtonFocused() const { return m_onButtonFocused; }
    QColor onButtonNormal() const { return m_onButtonNormal; }
    double tileRadius() const { return m_tileRadius; }
    double captionSize() const { return m_captionSize; }
    bool keyboardMode() const { return m_keyboardMode; }

signals:
    // The values come from the theme and change with it, together.
    void changed();

private:
    bool m_compact = false;
    double m_uiScale = 1;
    bool m_neon = false;
    QColor m_focusColor = Qt::white;
    double m_focusBorderWidth = 2;
    QColor m_accent = QColor(0x00, 0xA4, 0xDC);
    QColor m_onSurface = Qt::white;
    QColor m_buttonFocused = Qt::white;
    QColor m_onButtonFocused = Qt::black;
    QColor m_onButtonNormal = Qt::white;
    double m_tileRadius = 15;
    double m_captionSize = 11;
    bool m_keyboardMode = false;
};

class DetailActionButtonItem : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::DetailActionButtonLook *look READ look WRITE setLook NOTIFY lookChanged FINAL)
    // The row's entries and this button's row among them: the texts, the
    // icon, the lit state and the rating come from there. Without entries
    // they are set one by one (the more control).
    Q_PROPERTY(QObject *entries READ entries WRITE setEntries NOTIFY entriesChanged FINAL)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY entriesChanged FINAL)
    Q_PROPERTY(QString entryKey READ entryKey WRITE setEntryKey NOTIFY entryChanged FINAL)
    // What a press of the entry does (the row's press takes it).
    Q_PROPERTY(tarvo::DetailActions::Action action READ action NOTIFY entryChanged FINAL)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY entryChanged FINAL)
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY entryChanged FINAL)
    Q_PROPERTY(bool lit READ lit NOTIFY entryChanged FINAL)
    Q_PROPERTY(QColor litColor READ litColor NOTIFY entryChanged FINAL)
    Q_PROPERTY(bool primaryButton READ primaryButton NOTIFY entryChanged FINAL)
    Q_PROPERTY(bool hasLongPress READ hasLongPress NOTIFY entryChanged FINAL)
    // The rating button draws the user's rating in its style (thumbs, stars,
    // numeric) instead of a glyph.
    Q_PROPERTY(QString ratingStyle READ ratingStyle NOTIFY entryChanged FINAL)
    Q_PROPERTY(double rating READ rating NOTIFY entryChanged FINAL)
    Q_PROPERTY(int like READ like NOTIFY entryChanged FINAL)
    Q_PROPERTY(double ratingFill READ ratingFill NOTIFY entryChanged FINAL)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY entryChanged FINAL)
    // The button's place in the row (the Neon Pulse captions alternate by it).
    Q_PROPERTY(int place READ place WRITE setPlace NOTIFY placeChanged FINAL)
    // function(event) returning true when the row used the key (the
    // direction keys); the event has key, modifiers, text and isAutoRepeat.
    Q_PROPERTY(QJSValue keyHandler READ keyHandler WRITE setKeyHandler NOTIFY keyHandlerChanged FINAL)

    Q_PROPERTY(bool hovered READ hovered NOTIFY stateChanged FINAL)
    // Lit as focused: focused while the keys move the focus, else hovered.
    Q_PROPERTY(bool highlighted READ highlighted NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool pressed READ pressed NOTIFY stateChanged FINAL)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY stateChanged FINAL)
    Q_PROPERTY(qreal tileSize READ tileSize NOTIFY metricsChanged FINAL)
    // The glyph's size; the rating icon is drawn at it.
    Q_PROPERTY(qreal iconSize READ iconSize NOTIFY metricsChanged FINAL)

public:
    explicit DetailActionButtonItem(QQuickItem *parent = nullptr);
    ~DetailActionButtonItem() override;

    DetailActionButtonLook *look() const { return m_look; }
    void setLook(DetailActionButtonLook *look);
    QObject *entries() const { return m_entries; }
    void setEntries(QObject *entries);
    int row() const { return m_row; }
    void setRow(int row);
    QString entryKey() const { return m_key; }
    DetailAction action() const { return m_action; }
    void setEntryKey(const QString &key);
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    QString icon() const { return m_icon; }
    void setIcon(const QString &icon);
    bool lit() const { return m_lit; }
    QColor litColor() const { return m_litColor; }
    bool primaryButton() const { return m_primary; }
    bool hasLongPress() const { return m_hasLongPress; }
    QString ratingStyle() const { return m_ratingStyle; }
    double rating() const { return m_rating; }
    int like() const { return m_like; }
    double ratingFill() const;
    QString ratingText() const;
    int place() const { return m_place; }
    void setPlace(int place);
    QJSValue keyHandler() const { return m_keyHandler; }
    void setKeyHandler(const QJSValue &handler);

    bool highlighted() const;
    QColor iconColor() const;
    qreal tileSize() const;
    qreal iconSize() const;

signals:
    void lookChanged();
    void entriesChanged();
    void entryChanged();
    void placeChanged();
    void keyHandlerChanged();
    // Hover, focus, the press and the colours they lead to move together.
    void stateChanged();
    void metricsChanged();
    void activated();
    void longPressed();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawImages(QList<DrawnImage> &images) override;
    // A click is the press; the secondary click, or the pointer held down
    // past the press-and-hold time, is the long press (and no click
    // follows). Moved past the drag distance it is nothing.
    PressRules pressRules() const override { return {Qt::LeftButton | Qt::RightButton, true, true, true}; }
    // A click gives the button the keys first: a picker or dialog it opens
    // hands them back to it when it closes.
    void pointerTap() override
    {
        forceActiveFocus(Qt::MouseFocusReason);
        emit activated();
    }
    void pointerLongPress() override;
    KeyPressRules keyPressRules() const override;
    void hoverChanged() override;
    void pressChanged() override { emit stateChanged(); }

private:
    void readEntry();
    void applyEntry(const DetailRowEntry &entry);
    void relayout();
    void redraw();
    void updateAccessibility() override;
    QFont captionFont() const;

    QPointer<DetailActionButtonLook> m_look;
    QPointer<QObject> m_entries;
    QMetaObject::Connection m_entriesChanged[3];
    int m_row = -1;
    QString m_key;
    DetailAction m_action = DetailAction::Play;
    QString m_label;
    QString m_icon;
    bool m_lit = false;
    QColor m_litColor = Qt::white;
    bool m_primary = false;
    bool m_hasLongPress = false;
    QString m_ratingStyle;
    double m_rating = -1;
    int m_like = -1;
    int m_place = 0;
    QJSValue m_keyHandler;
    bool m_completed = false;
    QString m_captionText; // the caption as laid out, one line per entry
    qreal m_captionHeight = 0;
};

} // namespace tarvo
