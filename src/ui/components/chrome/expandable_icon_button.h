#pragma once

#include "ui/components/drawn/drawn_item.h"
#include <qml_singletons/engine_parts.h>

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QJSValue>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPropertyAnimation;
class QVariantAnimation;

namespace tarvo {

class FocusEnvironment;
class FocusTheme;
class InputModeTracker;
class NavigationChrome;
class ThemeTokens;

namespace chrome {

// What a pill button draws of its content: the glyph in its box, the count
// badge over the glyph's corner and, while expanded, the label, each placed
// as the button lays them out.
struct PillContent {
    QString glyph;         // the icon font's character
    QString iconFamily;
    qreal iconSize = 0;
    QString label;         // empty: collapsed
    QFont labelFont;
    qreal labelWidth = 0;  // the room the label has (elided beyond it)
    QString badge;         // empty: no badge
    QColor color;
    // Laid out from the right: the label before the glyph, the badge over
    // the glyph's other corner.
    bool mirrored = false;
};
// The content drawn into one image (premultiplied, at the pixel ratio) and
// the rectangle it covers, in the coordinates of the content row, whose size
// `rowSize` gives. Reused while a button shows the same content.
struct PillRaster {
    QImage image;
    QRectF rect;
    QSizeF rowSize;
};
PillRaster rasterPill(const PillContent &content, qreal devicePixelRatio);
// The width the label takes in that font (its natural advance).
qreal pillLabelAdvance(const QString &label, const QFont &font);

} // namespace chrome

// The toolbar's pill button: an icon that widens to show its label while it
// shows focus, while hovered on the desktop, or always when asked, with a count
// badge while there is a count.
//
// One item: the glyph, the badge and the label are drawn into one image that
// the buttons of a toolbar share through the texture atlas, hover, clicks,
// the select key and the press scale are its own, and the rounded fill
// behind the content is made the first time the button is lit. A screen
// reader finds a button named by its label.
class ExpandableIconButton : public TakesEngineParts<DrawnItem, NavigationChrome, InputModeTracker, FocusTheme, FocusEnvironment, ThemeTokens> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(QJSValue pressAction READ pressAction WRITE setPressAction NOTIFY pressActionChanged)
    // Transparent: the default colour.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int badgeCount READ badgeCount WRITE setBadgeCount NOTIFY badgeCountChanged)
    Q_PROPERTY(bool alwaysExpanded READ alwaysExpanded WRITE setAlwaysExpanded NOTIFY alwaysExpandedChanged)
    Q_PROPERTY(qreal uiScale READ uiScale WRITE setUiScale NOTIFY uiScaleChanged)

    // The sizes of the form factor at the scale; they change together.
    Q_PROPERTY(qreal baseSize READ baseSize NOTIFY metricsChanged)
    Q_PROPERTY(qreal iconSize READ iconSize NOTIFY metricsChanged)
    // The look's state; any of it moves with focus, hover, the input mode
    // or the theme, so it shares one signal.
    Q_PROPERTY(bool focusVisuals READ focusVisuals NOTIFY lookChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY lookChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY lookChanged)
    Q_PROPERTY(QColor contentColor READ contentColor NOTIFY lookChanged)

public:
    explicit ExpandableIconButton(QQuickItem *parent = nullptr);
    ~ExpandableIconButton() override;

    QString icon() const { return m_icon; }
    void setIcon(const QString &icon);
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    QJSValue pressAction() const { return m_pressAction; }
    void setPressAction(const QJSValue &action);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int badgeCount() const { return m_badgeCount; }
    void setBadgeCount(int count);
    bool alwaysExpanded() const { return m_alwaysExpanded; }
    void setAlwaysExpanded(bool expanded);
    qreal uiScale() const { return m_uiScale; }
    void setUiScale(qreal scale);

    qreal baseSize() const;
    qreal iconSize() const;
    bool focusVisuals() const;
    bool hovered() const;
    bool expanded() const;
    QColor contentColor() const;

    // Runs the press action; false when there is none.
    Q_INVOKABLE bool activate();
    // The fill behind the content, once it was made (for tests).
    QQuickItem *fillItem() const { return m_fill; }

signals:
    void iconChanged();
    void labelChanged();
    void pressActionChanged();
    void colorChanged();
    void badgeCountChanged();
    void alwaysExpandedChanged();
    void uiScaleChanged();
    void metricsChanged();
    void lookChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    // Focused and partly or wholly outside the view of the scroller it stands
    // in: centred in it again.
    void bringBackIfCutOff();
    void keyPressEvent(QKeyEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void prepareDraw() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    // A click presses it; pressed, it shrinks a little.
    PressRules pressRules() const override { return {Qt::LeftButton, false, false, false}; }
    void pointerTap() override { activate(); }
    void pressChanged() override { setPressed(pressed()); }
    void hoverChanged() override { refresh(); }

private:
    void takeFromEngine(NavigationChrome *chrome, InputModeTracker *input, FocusTheme *focusTheme, FocusEnvironment *environment, ThemeTokens *theme) override;

    bool isTV() const;
    bool isPhone() const;
    bool strongFocus() const;
    QColor focusColor() const;
    QColor fillTarget() const;
    qreal hpad() const;
    qreal labelRoom() const;
    // Follows a change of anything the look reads.
    void refresh();
    void setPressed(bool pressed);
    void animateFill(const QColor &to);
    void applyFill(const QColor &color);
    void updateWidth();

    QPointer<NavigationChrome> m_chrome;
    QPointer<InputModeTracker> m_input;
    QPointer<FocusTheme> m_focusTheme;
    QPointer<FocusEnvironment> m_environment;
    QPointer<ThemeTokens> m_theme;

    QString m_icon;
    QString m_label;
    QJSValue m_pressAction;
    QColor m_color = Qt::transparent;
    int m_badgeCount = 0;
    bool m_alwaysExpanded = false;
    qreal m_uiScale = 1.0;

    bool m_completed = false;
    bool m_widthLaidOut = false;
    bool m_pressed = false;
    // The look last published: lookChanged is emitted when it moved.
    struct Look {
        bool focusVisuals = false;
        bool hovered = false;
        bool expanded = false;
        QColor content;
        bool operator==(const Look &o) const
        {
            return focusVisuals == o.focusVisuals && hovered == o.hovered && expanded == o.expanded
                   && content == o.content;
        }
    } m_look;
    qreal m_metricsBase = -1;
    qreal m_metricsIcon = -1;

    qreal m_labelAdvance = -1; // of the label's font and text; -1: to measure
    chrome::PillRaster m_raster;
    bool m_contentDirty = true;
    bool m_contentMirrored = false; // the direction the pill was laid out for
    bool m_imageChanged = false;
    bool m_fontsReady = false;
    QFont m_labelFont;

    QQuickItem *m_fill = nullptr;
    QColor m_fillColor = Qt::transparent;
    QVariantAnimation *m_fillAnimation = nullptr;
    QPropertyAnimation *m_widthAnimation = nullptr;
    QPropertyAnimation *m_scaleAnimation = nullptr;
    QBasicTimer m_centreTimer;
};

} // namespace tarvo
