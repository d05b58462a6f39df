#include "ui/screens/detail/classic_section_frame.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlinfo.h>

namespace tarvo {

namespace {

bool isRowKind(QStringView kind)
{
    static const char16_t *const rows[] = {u"chapters", u"extras",         u"cast",
                                           u"collection", u"similar",      u"seasons",
                                           u"seasonEpisodes", u"seerrRecommendations", u"seerrSimilar"};
    for (const char16_t *row : rows) {
        if (kind == QStringView(row))
            return true;
    }
    return false;
}

bool isNextUpKind(QStringView kind) { return kind == u"nextUp" || kind == u"nextEpisode"; }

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
    return nullptr;
}

ClassicSectionFrame::ClassicSectionFrame(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope);
}

ClassicSectionFrame::~ClassicSectionFrame()
{
    QObject::disconnect(m_headerHeight);
    QObject::disconnect(m_bodyHeight);
}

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
    relayout();
}

void ClassicSectionFrame::setGap(int gap)
{
    if (gap == m_gap)
        return;
    m_gap = gap;
    emit gapChanged();
    relayout();
}

void ClassicSectionFrame::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
    relayout();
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
    m_bodies = bodies;
    emit bodiesChanged();
}

void ClassicSectionFrame::setHeader(QQuickItem *header)
{
    if (header == m_header)
        return;
    QObject::disconnect(m_headerHeight);
    m_header = header;
    if (header)
        m_headerHeight = connect(header, &QQuickItem::heightChanged, this, &ClassicSectionFrame::relayout);
    emit headerChanged();
    relayout();
}

bool ClassicSectionFrame::isRow() const { return isRowKind(m_kind); }

bool ClassicSectionFrame::focusable() const { return m_kind != u"photoFacts" && m_kind != u"seerrStats"; }

void ClassicSectionFrame::build()
{
    if (m_built)
        return;
    m_built = true;
    createBody();
    emit bodyChanged();
    relayout();
}

void ClassicSectionFrame::componentComplete()
{
    QQuickItem::componentComplete();
    m_completed = true;
    relayout();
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
    QQmlContext *context = component->creationContext() ? component->creationContext() : qmlContext(this);
    if (!context)
        return;
    QObject *object = component->beginCreate(context);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return;
    }
    component->setInitialProperties(item, {{QStringLiteral("section"), QVariant::fromValue(this)}});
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
    const bool titled = !m_title.isEmpty() && m_header;
    const qreal top = m_gap + (titled ? m_header->height() + (isNextUpKind(m_kind) ? 4 : 12) : 0);
    if (m_header)
        m_header->setY(m_gap);
    if (top != m_bodyTop) {
        m_bodyTop = top;
        emit bodyTopChanged();
    }
    if (m_body)
        m_body->setY(m_bodyTop);
    const qreal height = m_bodyTop + (m_body ? m_body->height() : 0);
    setImplicitHeight(height);
    setHeight(height);
}

bool ClassicSectionFrame::invokeOnBody(const char *method)
{
    if (!m_body)
        return false;
    const QMetaObject *meta = m_body->metaObject();
    const int at = meta->indexOfMethod(QMetaObject::normalizedSignature(method).constData());
    if (at < 0)
        return false;
    return meta->method(at).invoke(m_body.data(), Qt::DirectConnection);
}

void ClassicSectionFrame::reset() { invokeOnBody("reset()"); }

bool ClassicSectionFrame::enterBody() { return invokeOnBody("enterFirst()"); }

} // namespace tarvo
