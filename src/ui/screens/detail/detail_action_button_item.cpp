/*
 * Draws one action button as up to three images (tile, icon, caption) and turns clicks and keys
 * into its activated and longPressed signals. Its content arrives in one of two ways: from a row
 * of the entries model, through readEntry and applyEntry, or through the single setters. Colours
 * and sizes come from the shared look, and without one nothing is drawn. A change is stored first,
 * then the caption is laid out again where its text or size can differ, then signals and a redraw
 * follow. The drawing builds cache keys from the values then in force, so a changed value asks for
 * another image.
 */
#include "ui/screens/detail/detail_action_button_item.h"

#include "ui/components/drawn/drawn_text.h"
#include "ui/screens/detail/detail_action_row.h"
#include "util/focus/dpad_keys.h"
#include "util/focus/qml_key_event.h"

#include "design/app_color_scheme.h"
#include "design/icon_catalogue.h"
#include "ui/components/media/media_qml.h"
#include "ui/components/media/path_text.h"

#include <QCache>
#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPainter>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QStyleHints>
#include <QTextLayout>
#include <QtQml/qqmlinfo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvo {

namespace {

// The alpha is part of the key, so two tiles that differ only in opacity stay apart; opaque white
// gives "ffffffff".
QString colorKey(const QColor &color) { return QString::number(color.rgba(), 16); }

// A rounded square filled with `fill` and outlined inside its edge.
QImage tileImage(qreal size, qreal radius, const QColor &fill, qreal border, const QColor &borderColor, qreal dpr)
{
    // Rounded up so that a fractional size keeps its last pixel column: 58 units at a ratio of
    // 1.25 are 72.5 and become 73 pixels.
    const int pixels = int(std::ceil(size * dpr));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the painter blends anything
    // onto it.
    image.fill(Qt::transparent);
    // Set before the painter opens, so everything below is measured in item units and not in
    // pixels.
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, size, size);
    // More than half the side would be no rounder than a circle: a 44 unit tile with a radius of
    // 100 uses 22.
    const qreal r = std::min(radius, size / 2);
    if (fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, r, r);
    }
    // The outline is the area between two rounded squares, not a pen stroke. A pen is centred on
    // its path, so half its width would fall outside the image and be cut off.
    if (border > 0 && borderColor.alpha() > 0) {
        QPainterPath ring;
        ring.setFillRule(Qt::OddEvenFill);
        ring.addRoundedRect(box, r, r);
        // The inner corner is tighter by the border's width, which keeps the ring evenly thick:
        // radius 15 and border 2 give 13. A border wider than the radius gives square inner
        // corners.
        const qreal inner = std::max<qreal>(0, r - border);
        ring.addRoundedRect(box.adjusted(border, border, -border, -border), inner, inner);
        painter.setPen(Qt::NoPen);
        painter.setBrush(borderColor);
        painter.drawPath(ring);
    }
    return image;
}

// What the tile's icon shows: a glyph of the icon font, or the user's
// rating as a thumb, a star filled from the left edge, or a number out of ten.
struct IconLayer {
    // Decides which of the fields below drawIconLayer reads.
    enum Kind { Glyph, Star, Number, SeerrMark } kind = Glyph;
    QString glyph;     // Glyph, Star: the glyph drawn whole
    qreal glyphScale = 1;
    qreal fill = 0;    // Star: the share drawn filled over it
    QString number;    // Number
    // Names whatever alters the drawing apart from colour, icon size and pixel ratio, which
    // drawImages appends.
    QString key;       // empty: nothing to draw
};

// The size is cut to whole pixels (22.95 becomes 22) and held at one or more, because QFont
// refuses a pixel size of zero.
QFont iconFont(qreal pixelSize)
{
    QFont font(IconCatalogue::fontFamily());
    font.setPixelSize(std::max(1, int(pixelSize)));
    return font;
}

// Draws `text` with its line box centred in the box.
void drawCentred(QPainter &painter, const QFont &font, const QString &text, const QRectF &box)
{
    // Painting at a point sets the baseline and not the top of the text, hence the added ascent.
    // In a box 58 high, a line of 30 with an ascent of 24 has its top at 14 and its baseline at
    // 38.
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    const qreal left = box.x() + (box.width() - metrics.horizontalAdvance(text)) / 2;
    const qreal top = box.y() + (box.height() - metrics.height()) / 2;
    painter.drawText(QPointF(left, top + metrics.ascent()), text);
}

// The request service's mark in one colour, layered as SeerrIcon.qml draws
// it for navigation icons: its 96-unit square fills 83.3 % of `size`.
void drawSeerrMark(QPainter &painter, const QRectF &box, qreal size, const QColor &color)
{
    struct Layer {
        QPainterPath path;
        qreal opacity;
    };
    // Built at the first call and kept for later ones. A path text that cannot be parsed becomes
    // an empty path, so its layer draws nothing while the others still show.
    static const std::vector<Layer> layers = [] {
        const auto path = [](const char *text) {
            const auto commands = parsePathText(QString::fromLatin1(text));
            return commands ? painterPath(*commands) : QPainterPath();
        };
        QPainterPath ring;
        ring.addEllipse(QPointF(52, 52), 28, 28);
        return std::vector<Layer>{{path(BrandMarks::kSeerrOuterCircle), 0.15},
                                  {ring, 0.35},
                                  {path(BrandMarks::kSeerrCrescent), 0.55},
                                  {path(BrandMarks::kSeerrTopLeftArc), 0.25},
                                  {path(BrandMarks::kSeerrShadowRing), 0.12}};
    }();
    // For an icon size of 27 the mark is about 22.5 units wide, so the 96-unit paths are scaled by
    // about 0.234.
    const qreal mark = 0.833 * size;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The move comes before the scaling because the offset is in item units; after it, the offset
    // would shrink along with the paths.
    painter.translate(box.center() - QPointF(mark / 2, mark / 2));
    painter.scale(mark / 96, mark / 96);
    for (const Layer &layer : layers)
        painter.fillPath(layer.path, withOpacity(color, layer.opacity));
    painter.restore();
}

QImage drawIconLayer(const IconLayer &layer, qreal tile, qreal size, const QColor &color, qreal dpr)
{
    // The image covers the whole tile and not just the icon, so drawImages can lay it over the
    // tile with the same rectangle.
    const int pixels = int(std::ceil(tile * dpr));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    painter.setPen(color);
    // A rating reads "7 / 10" in every layout.
    painter.setLayoutDirection(Qt::LeftToRight);
    const QRectF box(0, 0, tile, tile);
    switch (layer.kind) {
    case IconLayer::Glyph:
        drawCentred(painter, iconFont(layer.glyphScale * size), layer.glyph, box);
        break;
    case IconLayer::SeerrMark:
        drawSeerrMark(painter, box, size, color);
        break;
    case IconLayer::Star: {
        const qreal star = 0.82 * size;
        const QFont font = iconFont(star);
        drawCentred(painter, font, layer.glyph, box);
        // At 0 the outline glyph already drawn is enough, and from 1 on iconLayerOf has chosen the
        // full star, so only a share in between needs the second pass.
        if (layer.fill > 0 && layer.fill < 1) {
            const qreal left = (tile - star) / 2;
            // Cuts the full star off at its share from the left. In a tile of 58 with an icon size
            // of 27 the star is 22.14 wide and starts at 17.93, so a fill of 0.5 shows 11.07 units
            // of it.
            painter.setClipRect(QRectF(left, 0, star * layer.fill, tile));
            drawCentred(painter, font, IconCatalogue::glyphText(QStringLiteral("star")), box);
        }
        break;
    }
    case IconLayer::Number: {
        QFont big;
        big.setPixelSize(std::max(1, int(0.58 * size)));
        big.setWeight(QFont::ExtraBold);
        QFont small;
        small.setPixelSize(std::max(1, int(0.28 * size)));
        small.setWeight(QFont::Bold);
        const QString tail = QStringLiteral(" / 10");
        const QFontMetricsF bigMetrics(big);
        const QFontMetricsF smallMetrics(small);
        const qreal bigWidth = bigMetrics.horizontalAdvance(layer.number);
        // The number and its tail are centred together as one run and share the big font's
        // baseline, so a wider number such as "10" moves both.
        const qreal left = (tile - bigWidth - smallMetrics.horizontalAdvance(tail)) / 2;
        const qreal baseline = (tile - bigMetrics.height()) / 2 + bigMetrics.ascent();
        painter.setFont(big);
        painter.drawText(QPointF(left, baseline), layer.number);
        painter.setFont(small);
        painter.setPen(withOpacity(color, 0.82));
        painter.drawText(QPointF(left + bigWidth, baseline), tail);
        break;
    }
    }
    return image;
}

// The rating style decides before the icon name does. Any style other than "stars" and "numeric"
// that is not empty is drawn as a thumb.
IconLayer iconLayerOf(const QString &ratingStyle, const QString &icon, int like, qreal fill, const QString &number)
{
    IconLayer layer;
    if (ratingStyle == u"stars") {
        layer.kind = IconLayer::Star;
        layer.glyph = IconCatalogue::glyphText(fill >= 1 ? QStringLiteral("star") : QStringLiteral("star_border"));
        layer.fill = fill;
        // The fill belongs to the key because each share is a different picture; without it a half
        // star could be shown for another rating.
        layer.key = QStringLiteral("star|%1").arg(fill);
    } else if (ratingStyle == u"numeric") {
        layer.kind = IconLayer::Number;
        layer.number = number;
        layer.key = QStringLiteral("number|") + layer.number;
    } else if (ratingStyle.isEmpty() && icon == u"seerr") {
        layer.kind = IconLayer::SeerrMark;
        layer.key = QStringLiteral("seerrMark");
    } else {
        // A like of 1 is thumb up and 0 is thumb down; any other value, such as the initial -1,
        // means not rated and gives the outlined thumb.
        const QString name = ratingStyle.isEmpty() ? icon
                             : like == 1             ? QStringLiteral("thumb_up")
                             : like == 0             ? QStringLiteral("thumb_down")
                                                     : QStringLiteral("thumb_up_outlined");
        layer.glyph = IconCatalogue::glyphText(name);
        layer.glyphScale = ratingStyle.isEmpty() ? 1 : 0.85;
        // Without a glyph the key stays empty, and drawImages then adds no icon at all.
        if (!layer.glyph.isEmpty())
            layer.key = QStringLiteral("glyph|%1|%2").arg(layer.glyph).arg(layer.glyphScale);
    }
    return layer;
}

} // namespace

DetailActionButtonItem::DetailActionButtonItem(QQuickItem *parent)
    : DrawnItem(parent)
{
    // Qt Quick asks an item for scene graph nodes only when this flag is set.
    setFlag(ItemHasContents);
    takeInput({.buttons = Qt::LeftButton | Qt::RightButton});
}

// The base class would drop these connections only after this class's members are gone, so they
// are cut here first. A slot that was never connected is harmless to disconnect.
DetailActionButtonItem::~DetailActionButtonItem()
{
    for (const QMetaObject::Connection &connection : m_entriesChanged)
        QObject::disconnect(connection);
}

void DetailActionButtonItem::setLook(DetailActionButtonLook *look)
{
    if (look == m_look)
        return;
    // Without this a look that is no longer in use would go on laying out and redrawing the
    // button. It also removes the lambda below, since that is connected with this item as its
    // context.
    if (m_look)
        disconnect(m_look, nullptr, this, nullptr);
    m_look = look;
    if (look) {
        connect(look, &DetailActionButtonLook::changed, this, [this] {
            relayout();
            emit stateChanged();
            redraw();
        });
    }
    emit lookChanged();
    relayout();
    emit stateChanged();
    redraw();
}

void DetailActionButtonItem::setEntries(QObject *entries)
{
    if (entries == m_entries)
        return;
    // Cut by handle, so only the model's three connections go and nothing else that links the two
    // objects.
    for (const QMetaObject::Connection &connection : m_entriesChanged)
        QObject::disconnect(connection);
    m_entries = entries;
    // An object that is no item model is kept but not followed, and readEntry then leaves the
    // button's values as they are.
    if (auto *model = qobject_cast<QAbstractItemModel *>(entries)) {
        m_entriesChanged[0] = connect(model, &QAbstractItemModel::dataChanged, this,
                                      [this](const QModelIndex &top, const QModelIndex &bottom) {
                                          // The signal names a range of rows; row 3 is read again
                                          // for a change of 2 to 4 but not for one of 4 to 6.
                                          if (m_row >= top.row() && m_row <= bottom.row())
                                              readEntry();
                                      });
        m_entriesChanged[1] = connect(model, &QAbstractItemModel::modelReset, this, &DetailActionButtonItem::readEntry);
        m_entriesChanged[2] = connect(model, &QAbstractItemModel::layoutChanged, this, &DetailActionButtonItem::readEntry);
    }
    emit entriesChanged();
    readEntry();
}

void DetailActionButtonItem::setRow(int row)
{
    if (row == m_row)
        return;
    m_row = row;
    // The row and the entries share this signal, as both decide which entry is shown.
    emit entriesChanged();
    readEntry();
}

void DetailActionButtonItem::readEntry()
{
    // The record model is a class template, which cannot carry Q_OBJECT, so qobject_cast cannot
    // name it. With a foreign model or a row out of range the button keeps the last entry it read.
    const auto *rows = dynamic_cast<const RecordListModel<DetailRowEntry> *>(m_entries.data());
    if (!rows || m_row < 0 || m_row >= rows->rowCount())
        return;
    applyEntry(rows->at(m_row));
}

void DetailActionButtonItem::applyEntry(const DetailRowEntry &entry)
{
    const QColor litColor = QColor::fromRgba(entry.litColor);
    const bool hasLongPress = !entry.longPress.isEmpty();
    // The row is rebuilt often with equal content, and this comparison keeps such rounds free of
    // signals and redraws. A field that is copied below must be compared here too, or a change of
    // it alone would not show.
    if (entry.action == m_action && entry.key == m_key && entry.label == m_label && entry.icon == m_icon && entry.lit == m_lit
        && litColor == m_litColor && entry.primary == m_primary && hasLongPress == m_hasLongPress
        && entry.ratingStyle == m_ratingStyle && entry.rating == m_rating && entry.like == m_like)
        return;
    // Compared before the label is overwritten. The label is the only field of an entry that
    // affects the caption's height, so other changes need no layout.
    const bool relaid = entry.label != m_label;
    m_action = entry.action;
    m_key = entry.key;
    m_label = entry.label;
    m_icon = entry.icon;
    m_lit = entry.lit;
    m_litColor = litColor;
    m_primary = entry.primary;
    m_hasLongPress = hasLongPress;
    m_ratingStyle = entry.ratingStyle;
    m_rating = entry.rating;
    m_like = entry.like;
    // The primary button has one fixed name whatever its key is; the others are found by their
    // key.
    setObjectName(m_primary ? QStringLiteral("detailPlayButton") : QStringLiteral("detailAction_") + m_key);
    if (relaid)
        relayout();
    updateAccessibility();
    // Sent only once the members are all set, so a handler that reads several properties sees one
    // entry and not a mix of two.
    emit entryChanged();
    emit stateChanged();
    redraw();
}

void DetailActionButtonItem::setEntryKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    emit entryChanged();
}

void DetailActionButtonItem::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    // Comes before the redraw because drawImages draws the wrapped text made here, not the label
    // itself.
    relayout();
    updateAccessibility();
    emit entryChanged();
    redraw();
}

void DetailActionButtonItem::setIcon(const QString &icon)
{
    if (icon == m_icon)
        return;
    // No layout is needed, as the icon lies within the tile and its size does not depend on which
    // icon it is.
    m_icon = icon;
    emit entryChanged();
    redraw();
}

void DetailActionButtonItem::setPlace(int place)
{
    if (place == m_place)
        return;
    // Under the neon look only the parity counts: places 0 and 2 take the accent, 1 and 3 the
    // surface's text colour. That makes iconColor change too, hence stateChanged below.
    m_place = place;
    emit placeChanged();
    emit stateChanged();
    redraw();
}

void DetailActionButtonItem::setKeyHandler(const QJSValue &handler)
{
    // Stored without a comparison, so setting the same function again also sends the signal.
    m_keyHandler = handler;
    emit keyHandlerChanged();
}

double DetailActionButtonItem::ratingFill() const
{
    // A rating below zero stands for no rating; 0 is a rating of its own.
    return detail_row::starFill(m_rating >= 0 ? std::optional<double>(m_rating) : std::nullopt);
}

QString DetailActionButtonItem::ratingText() const
{
    return detail_row::ratingNumberText(m_rating >= 0 ? std::optional<double>(m_rating) : std::nullopt);
}

void DetailActionButtonItem::updateAccessibility()
{
    // While QML is still creating the item its properties arrive one by one, so the name is first
    // published from componentComplete.
    if (!m_completed)
        return;
    // Named by the caption it draws; a lit button (a favourite, a watched
    // mark) is told as checked.
    setAccessibility({QAccessible::Button, m_label, QString(), m_lit, m_lit});
}

// While the keys move the focus, only the focused button is drawn lit: a
// pointer resting over another one (the page scrolled under it) would light
// a second button that looks focused.
bool DetailActionButtonItem::highlighted() const
{
    if (m_look && m_look->keyboardMode())
        return hasActiveFocus();
    return hovered();
}

QColor DetailActionButtonItem::iconColor() const
{
    if (!m_look)
        return Qt::white;
    // The first match wins: a lit favourite takes the focused colour while highlighted and gets
    // its own colour back afterwards.
    if (highlighted())
        return m_look->onButtonFocused();
    if (m_lit)
        return m_litColor;
    if (m_look->neon())
        return m_place % 2 == 0 ? m_look->accent() : m_look->onSurface();
    return m_look->onButtonNormal();
}

qreal DetailActionButtonItem::tileSize() const
{
    const bool compact = m_look && m_look->compact();
    // A compact tile ignores the scale; otherwise a scale of 1.5 makes it 87.
    return compact ? 44 : 58 * (m_look ? m_look->scale() : 1);
}

qreal DetailActionButtonItem::iconSize() const
{
    const bool compact = m_look && m_look->compact();
    return std::max<qreal>(1, compact ? 22 : 27 * (m_look ? m_look->scale() : 1));
}

QFont DetailActionButtonItem::captionFont() const
{
    QFont font;
    // Cut to whole pixels: 11 at a scale of 1.25 is 13.75 and becomes 13.
    const qreal size = (m_look ? m_look->captionSize() : 11) * (m_look ? m_look->scale() : 1);
    font.setPixelSize(std::max(1, int(size)));
    font.setWeight(QFont::DemiBold);
    return font;
}

void DetailActionButtonItem::relayout()
{
    const bool compact = m_look && m_look->compact();
    const qreal s = m_look ? m_look->scale() : 1;
    const qreal width = compact ? 80 : 108 * s;
    const qreal gap = compact ? 6 : 8 * s;
    const drawn_text::Lines caption = drawn_text::layOut(m_label, captionFont(), width, 2);
    // drawImages splits this text again at the line breaks, so the lines it draws are the ones
    // measured here.
    m_captionText = caption.lines.join(u'\n');
    // An empty label still takes up one line, so such a button is as tall as one with a one-line
    // caption.
    m_captionHeight = std::ceil(std::max<qreal>(1, caption.lines.size()) * caption.lineHeight);
    setImplicitWidth(width);
    setImplicitHeight(tileSize() + gap + m_captionHeight);
    // Once the size has been set outright the implicit size no longer drives it, so both are set
    // each time. At scale 1 two caption lines of 14 give 58 + 8 + 28 = 94.
    setSize(QSizeF(width, implicitHeight()));
    emit metricsChanged();
}

void DetailActionButtonItem::redraw()
{
    requestRedraw();
}

void DetailActionButtonItem::componentComplete()
{
    DrawnItem::componentComplete();
    // Must be set before updateAccessibility, which does nothing until then.
    m_completed = true;
    relayout();
    updateAccessibility();
    redraw();
}

void DetailActionButtonItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
}

void DetailActionButtonItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    DrawnItem::itemChange(change, value);
    // While keys move the focus, highlighted depends on it, so the tile, the icon colour and the
    // properties all have to follow.
    if (change == ItemActiveFocusHasChanged) {
        emit stateChanged();
        redraw();
    }
}

void DetailActionButtonItem::drawImages(QList<DrawnImage> &images)
{
    if (!m_look)
        return;
    const qreal dpr = devicePixelRatio();
    const qreal tile = tileSize();
    // Put on a whole device pixel so that the image is not blurred by resampling: at a ratio of
    // 1.25 an offset of 25 is 31.25 pixels, which becomes 31, or 24.8 units.
    const qreal tileX = std::round((width() - tile) / 2 * dpr) / dpr;
    const bool lit = highlighted();
    const bool neon = m_look->neon();
    // The highlight goes before the lit state, and that before the plain tile. Under the neon look
    // only a lit tile that is not highlighted has a fill.
    const QColor fill = lit ? (neon ? QColor(Qt::transparent) : m_look->buttonFocused())
                        : m_lit ? withOpacity(m_litColor, neon ? 0.12 : 0.15)
                        : neon ? QColor(Qt::transparent) : withOpacity(Qt::white, 0.08);
    const qreal border = lit ? std::max<qreal>(2, m_look->focusBorderWidth()) : 0;
    const QColor borderColor = m_look->focusColor();
    const qreal radius = m_look->tileRadius();
    // Names every input of tileImage. Buttons with equal keys share one image, so an input left
    // out here would show one button's tile on another.
    const QString tileKey = QStringLiteral("tile|%1|%2|%3|%4|%5|%6")
                                .arg(tile).arg(radius).arg(colorKey(fill)).arg(border).arg(colorKey(borderColor)).arg(dpr);
    images.append({drawn_text::kept(tileKey, [&] { return tileImage(tile, radius, fill, border, borderColor, dpr); }),
                   QRectF(tileX, 0, tile, tile)});

    const IconLayer layer = iconLayerOf(m_ratingStyle, m_icon, m_like, ratingFill(), ratingText());
    if (!layer.key.isEmpty()) {
        const qreal size = iconSize();
        const QColor color = iconColor();
        const QString key = QStringLiteral("icon|%1|%2|%3|%4").arg(layer.key, colorKey(color)).arg(size).arg(dpr);
        images.append({drawn_text::kept(key, [&] { return drawIconLayer(layer, tile, size, color, dpr); }),
                       QRectF(tileX, 0, tile, tile)});
    }

    if (!m_captionText.isEmpty()) {
        const QFont font = captionFont();
        drawn_text::Lines lines;
        lines.lines = m_captionText.split(u'\n');
        lines.lineHeight = QFontMetricsF(font).height();
        lines.direction = m_label.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        drawn_text::Style style;
        // The caption takes neither the focused nor the lit colour; only the neon look varies it,
        // by place.
        style.color = neon ? (m_place % 2 == 0 ? m_look->accent() : m_look->onSurface()) : m_look->onButtonNormal();
        style.alignment = Qt::AlignHCenter;
        const qreal w = width();
        const QImage caption = drawn_text::kept(drawn_text::keyOf(lines, font, style, w, dpr),
                                                [&] { return drawn_text::draw(lines, font, style, w, dpr); });
        // Must be the same gap as in relayout, or the caption would no longer fit the height set
        // there.
        const qreal gap = m_look->compact() ? 6 : 8 * m_look->scale();
        images.append({caption, QRectF(0, std::round((tile + gap) * dpr) / dpr, w, lines.height())});
    }
}

// ---- keys ----

// Select activates on its key-down; a button with a long press activates on
// the release instead, and held 500 ms (or the context-menu key) it is the
// long press.
KeyPressRules DetailActionButtonItem::keyPressRules() const { return {true, m_hasLongPress, m_hasLongPress}; }

void DetailActionButtonItem::keyPressEvent(QKeyEvent *event)
{
    // The button's own keys are tried first. What they leave goes to the row's handler, and an
    // event that neither uses stays unaccepted, so Qt passes it on to the parent item.
    if (pressByKey(event)) {
        event->accept();
        return;
    }
    // The row's handler is told the event is not yet accepted.
    event->setAccepted(handKeyToQml(m_keyHandler, event, false));
}

// ---- pointer ----

void DetailActionButtonItem::hoverChanged()
{
    emit stateChanged();
    redraw();
}

void DetailActionButtonItem::pointerLongPress()
{
    // pressRules asks for long presses on all buttons alike, so one without such an action has to
    // drop them here.
    if (m_hasLongPress)
        emit longPressed();
}

} // namespace tarvo
