#pragma once

// One entry of the modern page's tab bar (DetailsTabBar.qml): its label
// drawn centred in the entry, demibold in the selected colour while it is
// the selected tab, with the entry's pointer input (a tap) and its keys,
// handed to the bar. An entry was eight QML objects (a focus scope, its
// label, a halo loader, a tap handler and the attached objects), a series
// page shows up to eight entries, and they are made as the page opens; the
// pill under the selected entry and the focus halo stay QML, one of each
// for the whole bar.

#include "ui/components/drawn/drawn_item.h"

#include <QColor>
#include <QFont>
#include <QJSValue>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class DetailsTabEntryItem : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    // The label is plain text, never read as rich text.
    Q_PROPERTY(int textFormat READ textFormat CONSTANT FINAL)
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged FINAL)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY lookChanged FINAL)
    Q_PROPERTY(qreal fontSize READ fontSize WRITE setFontSize NOTIFY lookChanged FINAL)
    // The room on either side of the label.
    Q_PROPERTY(qreal padding READ padding WRITE setPadding NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor selectedColor READ selectedColor WRITE setSelectedColor NOTIFY lookChanged FINAL)
    // function(event, index): true when the bar used the key.
    Q_PROPERTY(QJSValue keyHandler READ keyHandler WRITE setKeyHandler NOTIFY keyHandlerChanged FINAL)

public:
    explicit DetailsTabEntryItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    int textFormat() const { return int(Qt::PlainText); }
    int tabIndex() const { return m_index; }
    void setTabIndex(int index);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    qreal fontSize() const { return m_fontSize; }
    void setFontSize(qreal size) { setLook(m_fontSize, size); }
    qreal padding() const { return m_padding; }
    void setPadding(qreal padding) { setLook(m_padding, padding); }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { setLook(m_color, color); }
    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor &color) { setLook(m_selectedColor, color); }
    QJSValue keyHandler() const { return m_keyHandler; }
    void setKeyHandler(const QJSValue &handler);

    // The label's font: its size, demibold while selected, medium otherwise.
    QFont font() const;

signals:
    void textChanged();
    void tabIndexChanged();
    void lookChanged();
    void keyHandlerChanged();
    // A primary tap; the entry has taken the focus.
    void tapped();

protected:
    PressRules pressRules() const override { return {.buttons = Qt::LeftButton}; }
    void pointerTap() override;
    void keyPressEvent(QKeyEvent *event) override;
    void componentComplete() override;
    void drawImages(QList<DrawnImage> &images) override;

private:
    // A part of the look: the width follows it, and it is drawn anew.
    template <typename T>
    void setLook(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        lookMoved();
    }
    void updateAccessibility() override;
    void updateWidth();
    void lookMoved();

    QString m_text;
    int m_index = -1;
    bool m_selected = false;
    qreal m_fontSize = 13;
    qreal m_padding = 15;
    QColor m_color = Qt::white;
    QColor m_selectedColor = Qt::black;
    QJSValue m_keyHandler;
};

} // namespace tarvo
