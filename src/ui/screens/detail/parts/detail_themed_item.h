#pragma once

// A drawn part of an item page that takes its focus look from the theme:
// the neon flag, the accent colour and the focus border's colour. Under
// neon the accent takes the place of the white tones and lights what is
// focused; otherwise the focus border's colour does.

#include "ui/components/drawn/drawn_item.h"

#include <QColor>

namespace tarvo {

class DetailThemedItem : public DrawnItem {
    Q_OBJECT
    // Each with a signal of its own: a view's binding that reads two of them
    // and so sets off the other's pending binding would otherwise be told of
    // that change while it runs (a binding loop).
    Q_PROPERTY(bool neon READ neon WRITE setNeon NOTIFY neonChanged FINAL)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY accentColorChanged FINAL)
    Q_PROPERTY(QColor focusBorderColor READ focusBorderColor WRITE setFocusBorderColor NOTIFY focusBorderColorChanged FINAL)

public:
    using DrawnItem::DrawnItem;

    bool neon() const { return m_neon; }
    void setNeon(bool neon) { change(m_neon, neon, &DetailThemedItem::neonChanged, false); }
    QColor accentColor() const { return m_accent; }
    void setAccentColor(const QColor &color) { change(m_accent, color, &DetailThemedItem::accentColorChanged, true); }
    QColor focusBorderColor() const { return m_focusBorder; }
    void setFocusBorderColor(const QColor &color)
    {
        change(m_focusBorder, color, &DetailThemedItem::focusBorderColorChanged, false);
    }
    // The colour of what is focused: the accent under neon, else the focus border's.
    QColor focusColor() const { return m_neon ? m_accent : m_focusBorder; }

signals:
    void neonChanged();
    void accentColorChanged();
    void focusBorderColorChanged();
    // A subclass's own drawing settings.
    void lookChanged();

protected:
    // One of the three moved (told already); `accent`: the accent colour.
    virtual void themeMoved(bool accent) = 0;

private:
    template <typename T>
    void change(T &field, const T &value, void (DetailThemedItem::*changed)(), bool accent)
    {
        if (field == value)
            return;
        field = value;
        emit(this->*changed)();
        themeMoved(accent);
    }

    QColor m_accent = QColor(0xFF, 0x40, 0x81);
    QColor m_focusBorder = Qt::white;
    bool m_neon = false;
};

} // namespace tarvo
