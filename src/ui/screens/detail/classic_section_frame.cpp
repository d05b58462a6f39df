/*
 * Draws a section's title as an image and holds the body made for its kind, keeping its own height
 * equal to gap, title and body together. ClassicSectionBodies supplies the components and the
 * title's style to the sections. Property changes go through relayout() for the measures and
 * redrawTitle() for the picture, and both wait for or are repeated at componentComplete(). build()
 * creates the body once, and from then on the body's height changes drive relayout().
 */
#include "ui/screens/detail/classic_section_frame.h"

#include "ui/components/media/atlas_image.h"
#include "ui/components/media/card_label_line.h"

#include <QCache>
#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtQml/qqmlinfo.h>

#include <cmath>
#include <memory>

namespace tarvo {

namespace {

// These kinds share the one row component; the list decides both the isRow property and the choice
// in componentFor().
bool isRowKind(QStringView kind)
{
    static const char16_t *const rows[] = {u"chapters", u"extras",         u"cast",
                                           u"collection", u"similar",      u"seasons",
                                           u"seasonEpisodes", u"seerrRecommendations", u"seerrSimilar",
                                           u"works",    u"episodeWorks", u"albums", u"seerrCredits"};
    for (const char16_t *row : rows) {
        if (kind == QStringView(row))
            return true;
    }
    return false;
}

bool isNextUpKind(QStringView kind) { return kind == u"nextUp" || kind == u"nextEpisode"; }

// The titles drawn last, by what they show: the next page's titles read
// alike ("Cast & Crew", "More Like This"). Polish runs on the UI thread only.
cards::LabelRaster titleRaster(const QString &text, const QFont &font, const QColor &color, const QSizeF &box, qreal dpr)
{
    // One cache for all sections, without a lock, so it must stay on a single thread.
    static QCache<QString, cards::LabelRaster> recent(1024); // kilobytes
    // The key holds each input of the raster: text, font, colour, box and pixel ratio. An input
    // missing here would bring back a title drawn for another value.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(text, font.key(), QString::number(color.rgba(), 16))
                            .arg(box.width()).arg(box.height()).arg(dpr);
    if (const cards::LabelRaster *found = recent.object(key))
        return *found;
    auto raster = std::make_unique<cards::LabelRaster>(cards::rasterLabel(text, font, color, box, 0, true, dpr));
    // Copied before the insert, because the cache owns what it is given and deletes an object at
    // once when its cost exceeds the limit.
    cards::LabelRaster copy = *raster;
    // The cost is in kilobytes and at least 1: an image of 64000 bytes costs 62, and an empty one
    // still takes up room, so such entries can't pile up without limit.
    recent.insert(key, raster.release(), std::max<qsizetype>(1, copy.image.sizeInBytes() / 1024));
    return copy;
}

} // namespace

QQmlComponent *ClassicSectionBodies::componentFor(const QString &kind) const
{
    if (isRowKind(kind))
        return m_row;
    if (kind == u"metadata")
        return m_metadata;
    if (isNextUpKind(kind))
        return m_nextUp;
    if (kind == u"episodeList")
        return m_episodeList;
    if (kind == u"photoFacts")
        return m_photoFacts;
    if (kind == u"seerrTags")
        return m_seerrTags;
    if (kind == u"seerrStats")
        return m_seerrStats;
    if (kind == u"seerrCollection")
        return m_seerrCollection;
    if (kind == u"tracks")
        return m_tracks;
    if (kind == u"overview")
        return m_overview;
    if (kind == u"genres")
        return m_genres;
    return nullptr;
}

void ClassicSectionBodies::setTitleFont(const QFont &font)
{
    if (font == m_titleFont)
        return;
    m_titleFont = font;
    emit titleStyleChanged();
}

void ClassicSectionBodies::setTitleColor(const QColor &color)
{
    if (color == m_titleColor)
        return;
    m_titleColor = color;
    emit titleStyleChanged();
}

ClassicSectionFrame::ClassicSectionFrame(QQuickItem *parent)
    : DrawnItem(parent)
{
    // Inside a focus scope, the setFocus(true) on a new body only marks it as the section's
    // focused child; it doesn't pull the active focus from another section.
    setFlag(ItemIsFocusScope);
    setFlag(ItemHasContents);
    setRedrawOnResize(false); // the title follows the width only
}

// The body is destroyed as a child after this class's own members are gone, so a height change
// during that teardown must no longer reach relayout().
ClassicSectionFrame::~ClassicSectionFrame() { QObject::disconnect(m_bodyHeight); }

void ClassicSectionFrame::setIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    emit indexChanged();
}

void ClassicSectionFrame::setSectionId(const QString &id)
{
    if (id == m_sectionId)
        return;
    m_sectionId = id;
    // Tests and the page find a section by its id.
    setObjectName(id);
    emit sectionIdChanged();
}

void ClassicSectionFrame::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
    // The kind sets the space under the title, but not the title's picture, so no redraw is
    // needed.
    relayout();
}

void ClassicSectionFrame::setGap(int gap)
{
    if (gap == m_gap)
        return;
    m_gap = gap;
    emit gapChanged();
    relayout();
    // The gap is also the title's offset within the section, so the picture has to move with it.
    redrawTitle();
}

void ClassicSectionFrame::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
    relayout();
    redrawTitle();
}

void ClassicSectionFrame::setCards(QObject *cards)
{
    if (cards == m_cards)
        return;
    m_cards = cards;
    emit cardsChanged();
}

void ClassicSectionFrame::setBodies(ClassicSectionBodies *bodies)
{
    if (bodies == m_bodies)
        return;
    // Otherwise a style change in the former bodies object would still lay out and redraw this
    // section.
    if (m_bodies)
        disconnect(m_bodies, nullptr, this, nullptr);
    m_bodies = bodies;
    if (bodies) {
        connect(bodies, &ClassicSectionBodies::titleStyleChanged, this, [this] {
            relayout();
            redrawTitle();
        });
    }
    emit bodiesChanged();
    relayout();
    redrawTitle();
}

bool ClassicSectionFrame::isRow() const { return isRowKind(m_kind); }

bool ClassicSectionFrame::focusable() const
{
    return m_kind != u"photoFacts" && m_kind != u"seerrStats" && m_kind != u"genres";
}

void ClassicSectionFrame::build()
{
    if (m_built)
        return;
    // Set even when no body comes out of createBody(), for a kind without a component or a failed
    // creation. The builder looks for the first unbuilt section, so one that never became built
    // would be tried again turn after turn and hold up those below it.
    m_built = true;
    createBody();
    emit bodyChanged();
    // The body's height was settled during creation, before its heightChanged was connected, so it
    // is taken over here.
    relayout();
}

void ClassicSectionFrame::componentComplete()
{
    DrawnItem::componentComplete();
    // While the initial properties are being set, relayout() returns early; this first pass
    // measures them all together.
    m_completed = true;
    relayout();
    redrawTitle();
}

void ClassicSectionFrame::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    // The title's box is as wide as the section. Height is left out because relayout() changes it
    // whenever the body grows, which doesn't alter the title.
    if (newGeometry.width() != oldGeometry.width())
        redrawTitle();
}

// The title is read as the heading of the section.
void ClassicSectionFrame::redrawTitle()
{
    requestRedraw();
    if (m_completed)
        setAccessibility({QAccessible::Heading, m_title});
}

void ClassicSectionFrame::drawImages(QList<DrawnImage> &images)
{
    if (m_title.isEmpty() || !m_bodies)
        return;
    const cards::LabelRaster raster = titleRaster(m_title, m_bodies->titleFont(), m_bodies->titleColor(),
                                                  QSizeF(width(), m_titleHeight), devicePixelRatio());
    if (raster.image.isNull())
        return;
    // At the start of the title's direction; under a mirrored layout at the right.
    const bool atRight = layoutMirrored() && !raster.shown.isRightToLeft();
    // The raster's rectangle starts at the top of the title's box, and the gap lies above that
    // box.
    const QRectF rect = raster.rect.translated(0, m_gap);
    images.append({raster.image, atRight ? mirrored(rect) : rect});
}

void ClassicSectionFrame::createBody()
{
    QQmlComponent *component = m_bodies ? m_bodies->componentFor(m_kind) : nullptr;
    if (!component)
        return;
    if (component->isError()) {
        qmlWarning(this) << component->errorString();
        return;
    }
    // The context the component was declared in lets the body's bindings see the ids around that
    // declaration; the section's own context is the fallback.
    QQmlContext *context = component->creationContext() ? component->creationContext() : qmlContext(this);
    if (!context)
        return;
    // Creation is split so that "section" and the parent are set before completeCreate() runs the
    // bindings and completion handlers, which may already read them.
    QObject *object = component->beginCreate(context);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return;
    }
    component->setInitialProperties(item, {{QStringLiteral("section"), QVariant::fromValue(this)}});
    // The section owns the body through the QObject parent, so the QML engine's garbage collector
    // must leave it alone. The visual parent set below gives no ownership.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    item->setParentItem(this);
    item->setY(m_bodyTop);
    item->setFocus(true);
    m_body = item;
    component->completeCreate();
    m_bodyHeight = connect(item, &QQuickItem::heightChanged, this, &ClassicSectionFrame::relayout);
}

void ClassicSectionFrame::relayout()
{
    if (!m_completed)
        return;
    const bool titled = !m_title.isEmpty() && m_bodies;
    // Rounded up so that the body starts on a whole unit: a font height of 27.6 counts as 28.
    const qreal titleHeight = titled ? std::ceil(QFontMetricsF(m_bodies->titleFont()).height()) : 0;
    if (titleHeight != m_titleHeight) {
        m_titleHeight = titleHeight;
        redrawTitle();
    }
    // With a gap of 24 and a title height of 28, the body starts at 64, or at 56 for a next-up
    // kind. Without a title it starts at 24.
    const qreal top = m_gap + (titled ? titleHeight + (isNextUpKind(m_kind) ? 4 : 12) : 0);
    if (top != m_bodyTop) {
        m_bodyTop = top;
        emit bodyTopChanged();
    }
    if (m_body)
        m_body->setY(m_bodyTop);
    // An unbuilt section is as high as its body's start, so sections below it move down once its
    // body exists.
    const qreal height = m_bodyTop + (m_body ? m_body->height() : 0);
    setImplicitHeight(height);
    setHeight(height);
}

bool ClassicSectionFrame::invokeOnBody(const char *method)
{
    if (!m_body)
        return false;
    const QMetaObject *meta = m_body->metaObject();
    // Looked up by signature, because each kind's body is a different QML type and need not
    // declare the method; a missing one gives false.
    const int at = meta->indexOfMethod(QMetaObject::normalizedSignature(method).constData());
    if (at < 0)
        return false;
    // The result says whether the call was made, not what the method returned. The direct
    // connection runs it before this returns.
    return meta->method(at).invoke(m_body.data(), Qt::DirectConnection);
}

void ClassicSectionFrame::reset() { invokeOnBody("reset()"); }

bool ClassicSectionFrame::enterBody() { return invokeOnBody("enterFirst()"); }

} // namespace tarvo
