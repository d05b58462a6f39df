#pragma once

// The base of the items drawn in C++ (cards, label lines, header lines,
// action and pill buttons, the metadata section, the episode card): what
// each of them needs beside its own look, once. See README.md in this
// folder for when to use it and when a plain QML item is better.

#include "ui/components/drawn/key_press.h"

#include <QAccessible>
#include <QBasicTimer>
#include <QImage>
#include <QJSValue>
#include <QJSValueList>
#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <span>

class QKeyEvent;
class QVariantAnimation;

namespace tarvo {

// An image an item draws, where it lies in the item's coordinates.
struct DrawnImage {
    QImage image; // premultiplied, at the device pixel ratio
    QRectF rect;
};

// The optional parts of an item, as one table of QML files in a "qrc:/"
// folder (ending in '/'), compiled once per engine under `name`.
struct DrawnPartFiles {
    const char *name;
    const char *folder;
    std::span<const char *const> files;
};

class DrawnItem : public QQuickItem {
    Q_OBJECT

public:
    // How the pointer presses the item: the buttons it takes (a press of
    // another passes to what lies below), whether the secondary button is
    // the long press, whether the primary button held past the press-and-hold
    // time is the long press (no tap follows), and whether a press moved past
    // the drag distance (a list being flicked) is dropped.
    struct PressRules {
        Qt::MouseButtons buttons = Qt::NoButton;
        bool secondaryIsLongPress = true;
        bool holdIsLongPress = false;
        bool dragCancels = true;
    };

    // What a screen reader is told: the role and name, a description, and
    // the states the item cannot tell by itself (its keyboard focus,
    // focusability, visibility and being enabled come from the item):
    // `focused` for an item whose owner shows the focus on it while the
    // owner holds the keyboard focus (a card of a row), `focusable` for
    // an item that takes no Tab focus of its own but is a stop of its owner's
    // (a card of a grid), and `selected` for the chosen one of several (a tab).
    struct Accessibility {
        QAccessible::Role role = QAccessible::NoRole;
        QString name;
        QString description;
        bool checkable = false;
        bool checked = false;
        bool focused = false;
        bool focusable = false;
        bool selected = false;
        bool operator==(const Accessibility &) const = default;
    };

    explicit DrawnItem(QQuickItem *parent = nullptr);
    ~DrawnItem() override;

    // The layout is mirrored here as QML items are mirrored: by
    // LayoutMirroring on the item, or inherited from an ancestor whose
    // children inherit it.
    bool layoutMirrored() const;
    // An alignment as a text item aligns under that mirroring: left or right
    // swaps, and the result is absolute (not by the text's direction).
    Qt::Alignment effectiveAlignment(Qt::Alignment alignment) const;
    // A rectangle laid out from the left, where the mirrored layout puts it.
    QRectF mirrored(const QRectF &rect) const;

    bool hovered() const { return m_hovered; }
    // A press is held (a pointer button down on the item).
    bool pressed() const { return m_pressButton != Qt::NoButton; }
    // What the item last told the accessibility attached object.
    const Accessibility &accessibility() const { return m_accessibility; }

    // The attached objects of an item that QML knows by these names
    // ("Accessible", "LayoutMirroring"); null while none was made, or (for
    // `create`) when the engine has not registered the type yet.
    static QObject *accessibleAttached(QQuickItem *item, bool create);
    static QObject *mirroringAttached(QQuickItem *item);

protected:
    // ---- drawing ----
    // Draws anew at the next polish, once the item is complete and shown.
    void requestRedraw();
    // Fills `images` with what the item shows (UI thread, at polish); the
    // base's paint node shows them in order, in the texture atlas. Items
    // with nodes of their own override updatePaintNode instead.
    virtual void drawImages(QList<DrawnImage> &images);
    // Before drawImages: what the images follow from (a layout) is brought
    // up to date.
    virtual void prepareDraw() {}
    qreal devicePixelRatio() const;
    // A change of size draws anew (on by default).
    void setRedrawOnResize(bool redraw) { m_redrawOnResize = redraw; }
    // The images go into the scene graph's shared texture atlas (on by
    // default); off for an item whose images are its own and many (a grid's
    // artwork), each then a texture of its own: writing a new image into the
    // atlas texture while the last frame still draws from it waits for that
    // frame on a software rasteriser.
    void setImagesInAtlas(bool atlas) { m_imagesInAtlas = atlas; }
    // Drawn anew by itself as it completes, enters a window or another pixel
    // ratio or parent (on by default); off for an item whose nodes follow
    // other items and that draws nothing at polish.
    void setAutoRedraw(bool redraw) { m_autoRedraw = redraw; }

    // ---- input ----
    // What the item takes: the keyboard focus by Tab, the hover, the
    // pointer buttons (a press of another passes to what lies below), and
    // whether the pointing hand shows over it. Set once, as it is made.
    struct Input {
        bool focusOnTab = true;
        bool hover = true;
        Qt::MouseButtons buttons = Qt::LeftButton;
        bool handCursor = true;
    };
    void takeInput(const Input &input);
    virtual PressRules pressRules() const { return {}; }
    virtual void pointerTap() {}
    virtual void pointerLongPress() {}
    virtual void hoverChanged() {}
    virtual void pressChanged() {}
    // Drops the press held now, if any.
    void cancelPress();
    // How the select and context-menu keys press the item (none by
    // default); the base calls keyTap() and keyLongPress(), which are the
    // pointer's tap and long press unless the item says otherwise. A press
    // held as the item loses the focus is dropped.
    virtual KeyPressRules keyPressRules() const { return {}; }
    virtual void keyTap() { pointerTap(); }
    virtual void keyLongPress() { pointerLongPress(); }
    // Carries a key event out by keyPressRules(); true when they used it
    // (the event is left as it was). The base's key handlers do only this;
    // an item with keys of its own calls it where its rules come first.
    bool pressByKey(QKeyEvent *event);
    // The hold of the select key is timed by this timer (tests).
    void setKeyPressTimer(std::unique_ptr<Timer> timer);
    // Calls a QML function of no arguments; false when it is none (an
    // error it throws is warned about).
    bool callAction(const QJSValue &action);
    // Hands a key event to a key handler written in QML (see
    // callQmlKeyHandler); true when the handler used it.
    bool handKeyToQml(const QJSValue &handler, QKeyEvent *event, bool initiallyAccepted,
                      const QJSValueList &extra = {});

    // ---- animation ----
    // One animated value of the item (its focus scale): from `from` to `to`
    // in `durationMs`, each step handed to `apply`; a new call takes over
    // from the one running, and no duration (or no window yet) applies `to`
    // at once.
    void animateValue(qreal from, qreal to, int durationMs, std::function<void(qreal)> apply);

    // ---- accessibility ----
    // Tells the item's Accessible attached object; nothing while unchanged.
    // While no screen reader is active (QAccessible's activation observers
    // were not told so) it is only kept, and told once one is: a grid's cards
    // make no attached objects for nobody.
    void setAccessibility(const Accessibility &accessibility);
    // Tells what the item shows anew, by setAccessibility (for an item that
    // makes the texts only when a screen reader is active).
    virtual void updateAccessibility() {}
public:
    // A screen reader is active (or a test said so through QAccessible::setActive).
    static bool accessibilityWanted();
    // Every drawn item of every window tells what it shows.
    static void tellAllWindows();

protected:

    // ---- optional parts ----
    // Makes part `index` of the table from its component, in this item's
    // context, with the initial properties; it lies under `parent` and
    // belongs to C++. `place` runs before its creation completes. Null when
    // the file did not load or there is no engine.
    QQuickItem *makePart(const DrawnPartFiles &table, std::size_t index, QQuickItem *parent,
                         const QVariantMap &initialProperties,
                         const std::function<void(QQuickItem *)> &place = {});
    // A part no longer shown: out of the scene at once, deleted later.
    static void dropPart(QQuickItem *part);

    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void setHoveredState(bool hovered);
    static void watchDirection();
    static void redrawTree(QQuickItem *item);
    static void tellTree(QQuickItem *item);
    void writeAccessibility();

    QList<DrawnImage> m_images;
    Accessibility m_accessibility;
    std::unique_ptr<KeyPressTracker> m_keyPress;
    // Made on the first animated value (most drawn items never animate).
    struct Animated;
    std::unique_ptr<Animated> m_animated;
    QBasicTimer m_pressHold;
    QPointF m_pressPoint;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    bool m_pressHeld = false;
    bool m_hovered = false;
    bool m_dirty = true;
    bool m_imagesChanged = false;
    bool m_redrawOnResize = true;
    bool m_imagesInAtlas = true;
    bool m_autoRedraw = true;
    Accessibility m_accessibilityWritten;
    bool m_accessibilityKept = false;
    bool m_accessibilityTold = false;
};

} // namespace tarvo
