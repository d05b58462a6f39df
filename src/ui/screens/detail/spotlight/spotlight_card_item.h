#pragma once

// What the spotlight strip's summary cards and its section views' grid
// cells share: a button drawn as one item, with a title, lit while focused
// or hovered (`active`) in the focus colour or, on the neon theme, its own
// way, and pressed by a screen reader as by a tap. A cell that opens or
// slides under a resting pointer is not hovered until the pointer moves
// (LiveHover), so that only the card the keys are on looks focused.

#include "ui/components/drawn/drawn_item.h"
#include "ui/components/focus/live_hover.h"

#include <QColor>
#include <QString>

namespace tarvo {

class SpotlightCardItem : public DrawnItem {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY textsChanged FINAL)
    // The texts are plain text, never read as rich text.
    Q_PROPERTY(int textFormat READ textFormat CONSTANT FINAL)
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(bool neon READ neon WRITE setNeon NOTIFY lookChanged FINAL)
    // Focused or hovered.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged FINAL)

public:
    explicit SpotlightCardItem(QQuickItem *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { setText(m_title, title); }
    int textFormat() const { return int(Qt::PlainText); }
    QColor focusColor() const { return m_focusColor; }
    void setFocusColor(const QColor &color) { setLook(m_focusColor, color); }
    bool neon() const { return m_neon; }
    void setNeon(bool neon) { setLook(m_neon, neon); }
    bool active() const { return m_active; }

signals:
    void textsChanged();
    void lookChanged();
    void activeChanged();
    // Select, a tap or a screen reader's press, while the card can be activated.
    void activated();

protected:
    void hoverChanged() override;
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

    template <typename T>
    void setLook(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        lookMoved();
        emit lookChanged();
        requestRedraw();
    }
    void setText(QString &field, const QString &value);
    // The texts or the width moved: what follows from them is laid out anew.
    virtual void refit() {}
    // A part of the look moved, before it is told.
    virtual void lookMoved() {}
    // The card became active or stopped being so, after it is told.
    virtual void activeMoved() { requestRedraw(); }
    // Names the card as a button; a screen reader's press is a tap.
    void setButtonAccessibility(const QString &name);

    QString m_title;
    QColor m_focusColor = Qt::white;
    bool m_neon = false;
    bool m_active = false;

private:
    Q_SLOT void accessiblePress() { pointerTap(); }
    void updateActive();

    bool m_pressConnected = false;
    LiveHover m_hover; // whether the pointer's hover counts
};

} // namespace tarvo
