/*
 * Reads the fact rows of a model into plain entries, measures and wraps them, and draws the texts
 * and badges as images. A model change runs readRows, which goes on only when the entries differ:
 * syncPills makes, updates or drops the one QML part, then relayout computes the boxes. drawImages
 * later reads those boxes, so entries and layout must stay index for index. Nothing is measured
 * before the component is complete; componentComplete then does the first pass.
 */
#include "ui/screens/detail/modern/modern_facts_row_item.h"

#include "ui/components/drawn/drawn_text.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvo {

namespace {

// Serves as the gap between entries, the gap between lines and the space after a separator.
constexpr qreal kFactsSpacing = 8;
// Both sides together: a status text 40 wide gives a badge 56 wide, with the text centred in it.
constexpr qreal kStatusPadding = 16;
constexpr qreal kStatusExtraHeight = 4;
constexpr qreal kStatusRadius = 8;
const QString kFactSeparator = QStringLiteral("\u00B7");

const char *const kFactParts[] = {"ModernFactPills.qml"};

// As a QML Text measures a line: its advance, and its height rounded up.
qreal advanceOf(const QFont &font, const QString &text)
{
    return drawn_text::advance(text, font);
}

qreal lineHeightOf(const QFont &font)
{
    return std::ceil(QFontMetricsF(font).height());
}

} // namespace

FactsRowLayout factsRowLayout(const QList<QSizeF> &entries, qreal width, qreal separator)
{
    // For example, width 200, separator 12 and entries 100, 60 and 50 wide, each 20 high. The
    // first box spans 0 to 100 and x becomes 108. The second needs 108 + 12 + 60 = 180, so it fits
    // in a box 72 wide, and x becomes 188. The third would need 250, so it starts a new line at y
    // = 28 without a separator. The height is 28 + 20 = 48.
    FactsRowLayout layout;
    qreal x = 0, y = 0, lineHeight = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QSizeF &size = entries.at(i);
        // A separator stands between two entries of one line, never at a
        // line's start.
        bool separated = i > 0 && x > 0;
        // An entry at a line's start is never wrapped, so one wider than the row stays there and
        // overhangs instead of leaving an empty line.
        if (separated && x + separator + size.width() > width) {
            y += lineHeight + kFactsSpacing;
            x = 0;
            lineHeight = 0;
            separated = false;
        }
        const qreal boxWidth = (separated ? separator : 0) + size.width();
        layout.entries.append(QRectF(QPointF(x, y), QSizeF(boxWidth, size.height())));
        layout.separated.append(separated);
        x += boxWidth + kFactsSpacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    layout.height = entries.isEmpty() ? 0 : y + lineHeight;
    return layout;
}

ModernFactsRowItem::ModernFactsRowItem(QQuickItem *parent)
    : DrawnItem(parent)
{
    // Qt Quick asks an item for scene graph content only when this flag is set.
    setFlag(ItemHasContents);
    takeInput({.focusOnTab = false, .hover = false, .buttons = Qt::NoButton, .handCursor = false});
}

ModernFactsRowItem::~ModernFactsRowItem() = default;

QObject *ModernFactsRowItem::facts() const
{
    return m_model.data();
}

void ModernFactsRowItem::setFacts(QObject *facts)
{
    // An object that is not an item model casts to null and is treated as no facts: the old model
    // is disconnected and the entries are emptied.
    auto *model = qobject_cast<QAbstractItemModel *>(facts);
    if (model == m_model)
        return;
    // Drops all connections from the old model to this item, so its later changes can't trigger
    // readRows.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &QAbstractItemModel::modelReset, this, &ModernFactsRowItem::readRows);
        connect(m_model, &QAbstractItemModel::layoutChanged, this, &ModernFactsRowItem::readRows);
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &ModernFactsRowItem::readRows);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ModernFactsRowItem::readRows);
        connect(m_model, &QAbstractItemModel::rowsMoved, this, &ModernFactsRowItem::readRows);
        connect(m_model, &QAbstractItemModel::dataChanged, this, &ModernFactsRowItem::readRows);
    }
    readRows();
}

void ModernFactsRowItem::readRows()
{
    QList<Entry> entries;
    if (m_model) {
        const QHash<int, QByteArray> names = m_model->roleNames();
        // Roles are found by name, as their numbers belong to the model; -1 marks a name it does
        // not have.
        const int kind = names.key("kind", -1), text = names.key("text", -1), ended = names.key("ended", -1),
                  pills = names.key("pills", -1);
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QModelIndex at = m_model->index(row, 0);
            Entry entry;
            // (A role the model lacks is not asked for: a QML ListModel fails on it.)
            const auto value = [&at](int role) { return role >= 0 ? at.data(role) : QVariant(); };
            // Keeps the cast inside the enum: 9 becomes SeerrPills, -1 becomes Text, and a missing
            // or non-numeric kind reads as 0, also Text.
            entry.kind = Kind(std::clamp(value(kind).toInt(), 0, int(Kind::SeerrPills)));
            entry.text = value(text).toString();
            entry.ended = value(ended).toBool();
            entry.pills = value(pills).toList();
            entries.append(entry);
        }
    }
    // Each model signal rereads all rows, so this comparison is what spares a relayout and redraw
    // when nothing shown has changed.
    if (entries == m_entries)
        return;
    m_entries = entries;
    emit factsChanged();
    // Must precede relayout, which takes the pills entry's size from the part.
    syncPills();
    relayout();
    if (isComponentComplete())
        updateAccessibility();
}

void ModernFactsRowItem::componentComplete()
{
    DrawnItem::componentComplete();
    // Catches up on rows and look values set during creation, when syncPills and relayout returned
    // early. The part comes before the layout that measures it.
    syncPills();
    relayout();
    updateAccessibility();
}

void ModernFactsRowItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    // Only the width affects wrapping. Ignoring the height also keeps the implicit height set by
    // relayout from starting another layout.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

QFont ModernFactsRowItem::factFont() const
{
    QFont font;
    // The size is cut to whole pixels, so 14.9 gives 14, and held at 1 or more because QFont
    // rejects a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(m_fontSize)));
    return font;
}

QFont ModernFactsRowItem::statusFont() const
{
    QFont font;
    font.setPixelSize(std::max(1, int(m_statusFontSize)));
    font.setWeight(QFont::DemiBold);
    return font;
}

QSizeF ModernFactsRowItem::contentSize(const Entry &entry) const
{
    switch (entry.kind) {
    case Kind::Status:
        return {advanceOf(statusFont(), entry.text) + kStatusPadding,
                lineHeightOf(statusFont()) + kStatusExtraHeight};
    case Kind::SeerrPills:
        return m_pills ? QSizeF(m_pills->implicitWidth(), m_pills->implicitHeight()) : QSizeF();
    case Kind::Runtime:
        // Measured with the same clock prefix that drawImages puts before the text; the two must
        // change together or the box no longer fits.
        return {advanceOf(factFont(), QStringLiteral("\u23F1 ") + entry.text), lineHeightOf(factFont())};
    case Kind::Text:
    case Kind::Upcoming:
        break;
    }
    return {advanceOf(factFont(), entry.text), lineHeightOf(factFont())};
}

// Each entry is what it shows, after the separator and 8 when it follows
// another on its line; as tall as the separator's line or its badge or pills.
void ModernFactsRowItem::relayout()
{
    // Look setters call this one by one while the item is being created, before its width and
    // fonts are settled.
    if (!isComponentComplete())
        return;
    // The separator's width includes the space after it. With the gap the layout leaves after each
    // entry, the mark has 8 on both sides.
    const qreal separator = advanceOf(factFont(), kFactSeparator) + kFactsSpacing;
    const qreal line = lineHeightOf(factFont());
    QList<QSizeF> sizes;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries.at(i);
        const QSizeF content = contentSize(entry);
        const bool boxed = entry.kind == Kind::Status || entry.kind == Kind::SeerrPills;
        // Text entries are one line high. A badge or pills can raise their box but not push it
        // below a line, so a 14 high badge in a 17 high line still gets a box of 17.
        sizes.append({content.width(), std::max(line, boxed ? content.height() : 0)});
    }
    m_layout = factsRowLayout(sizes, width(), separator);
    setImplicitHeight(m_layout.height);
    placePills();
    requestRedraw();
}

// The pills stand last in their entry, centred in its height (mirrored as
// the row is, again as the direction changes).
void ModernFactsRowItem::placePills()
{
    // The index can be stale or beyond the layout while entries are changing, and prepareDraw
    // calls this too.
    if (!m_pills || m_pillsIndex < 0 || m_pillsIndex >= m_layout.entries.size())
        return;
    const QRectF entry = m_layout.entries.at(m_pillsIndex);
    const QSizeF size(m_pills->implicitWidth(), m_pills->implicitHeight());
    // Aligned to the right edge because the box may begin with a separator. Pills 14 high in an
    // entry 20 high start 3 below its top.
    const QRectF box(entry.right() - size.width(), entry.top() + (entry.height() - size.height()) / 2, size.width(),
                     size.height());
    m_pills->setPosition(mirrored(box).topLeft());
}

void ModernFactsRowItem::syncPills()
{
    if (!isComponentComplete())
        return;
    // Searched anew each time, since rows may have moved. One part serves the whole row, so the
    // first pills entry gets it.
    m_pillsIndex = -1;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).kind == Kind::SeerrPills) {
            m_pillsIndex = int(i);
            break;
        }
    }
    if (m_pillsIndex < 0) {
        if (m_pills)
            dropPart(m_pills);
        m_pills = nullptr;
        return;
    }
    const QVariantList pills = m_entries.at(m_pillsIndex).pills;
    if (m_pills) {
        // Updating the existing part keeps its two size connections; a change in its size reaches
        // relayout through them.
        m_pills->setProperty("pills", pills);
        return;
    }
    m_pills = makePart({"tarvo.modernFactParts", "qrc:/TarvoTV/ui/screens/detail/modern/", kFactParts}, 0, this,
                       {{QStringLiteral("pills"), pills}});
    if (m_pills) {
        // The layout reads the pills' implicit size, so the row must wrap again when that size
        // changes.
        connect(m_pills, &QQuickItem::implicitWidthChanged, this, &ModernFactsRowItem::relayout);
        connect(m_pills, &QQuickItem::implicitHeightChanged, this, &ModernFactsRowItem::relayout);
    }
}

void ModernFactsRowItem::updateAccessibility()
{
    QStringList texts;
    for (const Entry &entry : m_entries) {
        // The pills carry no text of this item, and skipping empty texts avoids stray commas:
        // "2019", "" and "45m" read as "2019, 45m".
        if (entry.kind != Kind::SeerrPills && !entry.text.isEmpty())
            texts.append(entry.text);
    }
    setAccessibility({.role = QAccessible::StaticText, .name = texts.join(QStringLiteral(", "))});
}

void ModernFactsRowItem::drawImages(QList<DrawnImage> &images)
{
    const qreal dpr = devicePixelRatio();
    // Texts stand on whole device pixels, as a QML Text's glyphs do.
    const auto onPixels = [dpr](const QPointF &p) {
        // At a ratio of 1.5, x = 10.5 is device pixel 15.75; it rounds to 16 and returns as about
        // 10.67.
        return QPointF(std::round(p.x() * dpr) / dpr, std::round(p.y() * dpr) / dpr);
    };
    const QFont font = factFont();
    const qreal line = lineHeightOf(font);
    // One line of text drawn as wide as it is, at `at` (laid out from the left).
    const auto place = [&](const QString &text, const QFont &f, const QColor &color, const QPointF &at) {
        const qreal w = std::ceil(advanceOf(f, text)) + 2;
        drawn_text::Style style;
        style.color = color;
        const drawn_text::Drawn drawn = drawn_text::drawnBlock({text, f, 1, w, 1}, style, dpr);
        if (drawn.image.isNull())
            return;
        // Mirrored with the size of the finished image, then rounded, so that the final position
        // is the one on whole pixels.
        const QRectF box = mirrored(QRectF(at, drawn.image.size() / dpr));
        images.append({drawn.image, QRectF(onPixels(box.topLeft()), box.size())});
    };
    const qreal separator = advanceOf(font, kFactSeparator) + kFactsSpacing;
    // Bounded by both lists, as the entries can be newer than the layout.
    for (qsizetype i = 0; i < m_entries.size() && i < m_layout.entries.size(); ++i) {
        const Entry &entry = m_entries.at(i);
        const QRectF box = m_layout.entries.at(i);
        const bool separated = m_layout.separated.value(i);
        if (separated)
            place(kFactSeparator, font, m_factColor, box.topLeft());
        // Content starts after the separator, which takes the left part of the box.
        const qreal x = box.left() + (separated ? separator : 0);
        const QSizeF content = contentSize(entry);
        const qreal y = box.top() + (box.height() - content.height()) / 2;
        switch (entry.kind) {
        case Kind::SeerrPills:
            break; // the part
        case Kind::Status: {
            const QFont f = statusFont();
            const QColor ground = entry.ended ? QColor(0xB7, 0x1C, 0x1C) : QColor(0x2E, 0x7D, 0x32);
            // The key holds the values that decide the badge's pixels. Anything new that changes
            // the drawing must join it, or two different badges would share one key.
            const QString key = QStringLiteral("factStatus|%1|%2|%3|%4|%5")
                                    .arg(entry.text)
                                    .arg(f.pixelSize())
                                    .arg(ground.rgba())
                                    .arg(content.width())
                                    .arg(dpr);
            const QImage badge = drawn_text::kept(key, [&] {
                // Rounded up to whole device pixels so the edges aren't cut: 56.3 by 18 at a ratio
                // of 1.5 gives 85 by 27.
                QImage image(QSize(int(std::ceil(content.width() * dpr)), int(std::ceil(content.height() * dpr))),
                             QImage::Format_ARGB32_Premultiplied);
                // Set before painting, so the painter works in the same logical units as
                // `content`.
                image.setDevicePixelRatio(dpr);
                // A QImage made from a size starts with undefined pixels, which would show at the
                // rounded corners.
                image.fill(Qt::transparent);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(ground);
                painter.drawRoundedRect(QRectF(QPointF(), content), kStatusRadius, kStatusRadius);
                painter.setPen(Qt::white);
                painter.setFont(f);
                painter.drawText(QRectF(QPointF(), content), Qt::AlignCenter, entry.text);
                return image;
            });
            const QRectF at = mirrored(QRectF(QPointF(x, y), content));
            // The target size comes from the image, not from `content`, so the rounded-up badge is
            // shown pixel for pixel and not squeezed.
            images.append({badge, QRectF(onPixels(at.topLeft()), QSizeF(badge.size()) / dpr)});
            break;
        }
        case Kind::Runtime:
            place(QStringLiteral("\u23F1 ") + entry.text, font, m_factColor, QPointF(x, box.top() + (box.height() - line) / 2));
            break;
        case Kind::Text:
        case Kind::Upcoming:
            place(entry.text, font, entry.kind == Kind::Upcoming ? m_accentColor : m_factColor,
                  QPointF(x, box.top() + (box.height() - line) / 2));
            break;
        }
    }
}

} // namespace tarvo
