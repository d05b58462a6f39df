#pragma once

// The drawn part of a track row (TrackTile.qml): the number, the title and
// the subtitle and the "more" icon, laid out in one item and drawn into
// images kept by what they show (an album's "Bench Band" subtitle is drawn
// once for all its rows), with the row's pointer input: the hover, a tap, a
// tap on the "more" icon, a right click and a held press. An album page
// shows a dozen rows at once, and each was about twenty QML objects (three
// text items, positioners, five pointer handlers and an icon button); the
// row's ground with its focus border, its thumbnail and its reorder controls
// stay QML, under and beside what this item draws.

#include "ui/components/drawn/drawn_item.h"
#include "ui/components/focus/live_hover.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// Where the parts of a row lie in its box (laid out from the left; the item
// mirrors them): the number's column, the texts' column after the leading
// room (the thumbnail's), the "more" icon's box at the end, and the
// reorder controls' room before it.
struct TrackRowLayout {
    QRectF number;
    QRectF texts;
    QRectF more;
};
TrackRowLayout trackRowLayout(qreal width, qreal height, qreal leadingRoom, qreal trailingRoom, bool more);

class TrackRowItem : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY textsChanged FINAL)
    // The texts are plain text, never read as rich text.
    Q_PROPERTY(int textFormat READ textFormat CONSTANT FINAL)
    Q_PROPERTY(QFont numberFont READ numberFont WRITE setNumberFont NOTIFY lookChanged FINAL)
    // The title's size; it is medium, demibold while the row is active.
    Q_PROPERTY(QFont titleFont READ titleFont WRITE setTitleFont NOTIFY lookChanged FINAL)
    Q_PROPERTY(QFont subtitleFont READ subtitleFont WRITE setSubtitleFont NOTIFY lookChanged FINAL)
    // The "more" icon's glyph in `iconFont` (none: no icon, and a tap
    // there is the row's).
    Q_PROPERTY(QString moreGlyph READ moreGlyph WRITE setMoreGlyph NOTIFY lookChanged FINAL)
    Q_PROPERTY(QFont iconFont READ iconFont WRITE setIconFont NOTIFY lookChanged FINAL)
    // Room after the number (a thumbnail) and before the "more" icon (the
    // reorder controls).
    Q_PROPERTY(qreal leadingRoom READ leadingRoom WRITE setLeadingRoom NOTIFY lookChanged FINAL)
    Q_PROPERTY(qreal trailingRoom READ trailingRoom WRITE setTrailingRoom NOTIFY lookChanged FINAL)
    // How far the drawn parts stand below the row's place (a dragged row).
    Q_PROPERTY(qreal contentShift READ contentShift WRITE setContentShift NOTIFY lookChanged FINAL)
    // Focused, or hovered while the pointer is the input in use.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged FINAL)
    Q_PROPERTY(bool hovered READ hovered NOTIFY activeChanged FINAL)

public:
    explicit TrackRowItem(QQuickItem *parent = nullptr);

    QString number() const { return m_number; }
    void setNumber(const QString &text) { setText(m_number, text); }
    QString title() const { return m_title; }
    void setTitle(const QString &text) { setText(m_title, text); }
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &text) { setText(m_subtitle, text); }
    int textFormat() const { return int(Qt::PlainText); }
    QFont numberFont() const { return m_numberFont; }
    void setNumberFont(const QFont &font) { setLook(m_numberFont, font); }
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font) { setLook(m_titleFont, font); }
    QFont subtitleFont() const { return m_subtitleFont; }
    void setSubtitleFont(const QFont &font) { setLook(m_subtitleFont, font); }
    QString moreGlyph() const { return m_moreGlyph; }
    void setMoreGlyph(const QString &glyph) { setLook(m_moreGlyph, glyph); }
    QFont iconFont() const { return m_iconFont; }
    void setIconFont(const QFont &font) { setLook(m_iconFont, font); }
    qreal leadingRoom() const { return m_leadingRoom; }
    void setLeadingRoom(qreal room) { setLook(m_leadingRoom, room); }
    qreal trailingRoom() const { return m_trailingRoom; }
    void setTrailingRoom(qreal room) { setLook(m_trailingRoom, room); }
    qreal contentShift() const { return m_contentShift; }
    void setContentShift(qreal shift) { setLook(m_contentShift, shift); }
    bool active() const { return hasActiveFocus() || m_hover.counts(hovered()); }

signals:
    void textsChanged();
    void lookChanged();
    void activeChanged();
    // A primary tap on the row, or on its "more" icon.
    void tapped();
    void moreTapped();
    // The primary button held past the press-and-hold time (no tap follows).
    void held();
    // A secondary (right) click.
    void secondaryTapped();

protected:
    PressRules pressRules() const override;
    void pointerTap() override;
    void pointerLongPress() override;
    void hoverChanged() override;
    void mousePressEvent(QMouseEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void componentComplete() override;
    void drawImages(QList<DrawnImage> &images) override;

private:
    template <typename T>
    void setText(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        if (isComponentComplete())
            updateAccessibility();
        emit textsChanged();
        requestRedraw();
    }
    template <typename T>
    void setLook(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        emit lookChanged();
        requestRedraw();
    }
    void updateAccessibility() override;
    TrackRowLayout layout() const;

    QString m_number;
    QString m_title;
    QString m_subtitle;
    QString m_moreGlyph;
    QFont m_numberFont;
    QFont m_titleFont;
    QFont m_subtitleFont;
    QFont m_iconFont;
    qreal m_leadingRoom = 0;
    qreal m_trailingRoom = 0;
    qreal m_contentShift = 0;
    QPointF m_pressAt;
    LiveHover m_hover; // whether the pointer's hover counts
};

} // namespace tarvo
