#pragma once

// The modern hero's facts drawn as one item: one wrapping row of texts (the
// runtime with its clock mark, an upcoming date in the accent colour), the
// series status as a coloured badge, a "·" between two entries; the request
// service's status pills stay QML (a part made only for an entry that has
// them), placed where the row lays them.
//
// Why drawn: the facts are in a series page's first frame, and each entry
// was seven QML objects (a row, the separator, a text, a badge with its text
// and a row of pills with its repeater) made and laid out by the page's
// opening (bench/detail_modern).

#include "ui/components/drawn/drawn_item.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QAbstractItemModel;

namespace tarvo {

// Where the entries of a wrapping row lie (laid out from the left; the item
// mirrors them): each entry at the end of its line when it fits, after a
// separator `separator` wide, else at the start of the next one without
// one, 8 apart both ways; a line as tall as its tallest entry, entries at
// its top. An entry's box holds the separator before it, when it has one.
struct FactsRowLayout {
    QList<QRectF> entries;
    // Whether a separator stands before the entry on its line.
    QList<bool> separated;
    qreal height = 0;
};
FactsRowLayout factsRowLayout(const QList<QSizeF> &entries, qreal width, qreal separator = 0);

class ModernFactsRowItem : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    // The page's facts: rows with the roles kind, text, ended and pills.
    Q_PROPERTY(QObject *facts READ facts WRITE setFacts NOTIFY factsChanged FINAL)
    Q_PROPERTY(qreal fontSize READ fontSize WRITE setFontSize NOTIFY lookChanged FINAL)
    Q_PROPERTY(qreal statusFontSize READ statusFontSize WRITE setStatusFontSize NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor factColor READ factColor WRITE setFactColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY lookChanged FINAL)
    // The texts are plain text, never read as rich text.
    Q_PROPERTY(int textFormat READ textFormat CONSTANT FINAL)
    Q_PROPERTY(int count READ count NOTIFY factsChanged FINAL)

public:
    // What one entry shows (ModernDetailPage::FactKind).
    enum class Kind { Text, Runtime, Status, Upcoming, SeerrPills };
    struct Entry {
        Kind kind = Kind::Text;
        QString text;
        bool ended = false;
        QVariantList pills;
        bool operator==(const Entry &) const = default;
    };

    explicit ModernFactsRowItem(QQuickItem *parent = nullptr);
    ~ModernFactsRowItem() override;

    QObject *facts() const;
    void setFacts(QObject *facts);
    qreal fontSize() const { return m_fontSize; }
    void setFontSize(qreal size) { setLook(m_fontSize, size); }
    qreal statusFontSize() const { return m_statusFontSize; }
    void setStatusFontSize(qreal size) { setLook(m_statusFontSize, size); }
    QColor factColor() const { return m_factColor; }
    void setFactColor(const QColor &color) { setLook(m_factColor, color); }
    QColor accentColor() const { return m_accentColor; }
    void setAccentColor(const QColor &color) { setLook(m_accentColor, color); }
    int textFormat() const { return int(Qt::PlainText); }
    int count() const { return int(m_entries.size()); }

    const QList<Entry> &entries() const { return m_entries; }
    // Each entry's box, laid out from the left (the separator and what it shows).
    const FactsRowLayout &rowLayout() const { return m_layout; }

signals:
    void factsChanged();
    void lookChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void prepareDraw() override { placePills(); }
    void drawImages(QList<DrawnImage> &images) override;

private:
    void placePills();
    template <typename T>
    void setLook(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        emit lookChanged();
        relayout();
    }
    void readRows();
    void relayout();
    void updateAccessibility() override;
    // The pills' part of entry `index`: made when an entry has pills, given
    // them anew as they change, dropped when none has.
    void syncPills();
    QFont factFont() const;
    QFont statusFont() const;
    QSizeF contentSize(const Entry &entry) const;

    QPointer<QAbstractItemModel> m_model;
    QList<Entry> m_entries;
    FactsRowLayout m_layout;
    QPointer<QQuickItem> m_pills;
    int m_pillsIndex = -1;
    qreal m_fontSize = 14;
    qreal m_statusFontSize = 11;
    QColor m_factColor = QColor(255, 255, 255, 191);
    QColor m_accentColor = QColor(0x00, 0xA4, 0xDC);
};

} // namespace tarvo
