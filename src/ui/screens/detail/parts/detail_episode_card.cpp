/*
 * Holds the state of an episode card and derives from it which overlays exist: progress bar,
 * played mark, play mark and border. Setters that bear on an overlay run updateParts(), which
 * makes or drops parts through showPart(), and nothing is made before componentComplete(). Focus,
 * hover and highlight changes run updateActive(), which also refreshes the border and animates the
 * scale. The bar and the border read their values back from the card, so the card has to call
 * their refresh() when such a value moves. A pressed key goes to the owner's QML handler first and
 * to the select and long-press handling after it.
 */
#include "ui/screens/detail/parts/detail_episode_card.h"

#include <async_support/clock.h>
#include "ui/components/media/atlas_image.h"

#include <design/app_color_scheme.h>

#include <QKeyEvent>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QtQml/qqmlinfo.h>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

constexpr int kScaleMs = 120;
constexpr qreal kActiveScale = 1.02;

} // namespace

DetailEpisodeCardItem::DetailEpisodeCardItem(QQuickItem *parent)
    : DetailThemedItem(parent)
{
    setFlag(ItemIsFocusScope);
    takeInput({.buttons = Qt::LeftButton | Qt::RightButton});
}

DetailEpisodeCardItem::~DetailEpisodeCardItem() = default;

void DetailEpisodeCardItem::setRoute(const QString &route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
}

void DetailEpisodeCardItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
    updateAccessibility();
}

void DetailEpisodeCardItem::setRuntime(const QString &runtime)
{
    if (runtime == m_runtime)
        return;
    m_runtime = runtime;
    emit runtimeChanged();
    updateAccessibility();
}

// Read as a button named by its title and running time.
void DetailEpisodeCardItem::updateAccessibility()
{
    // QML sets the properties one after another while it builds the card; componentComplete()
    // describes the card once, when they are in.
    if (!m_completed)
        return;
    QStringList texts;
    // An empty text is left out so that no stray comma is read: "Pilot" and "45 min" give "Pilot,
    // 45 min", "Pilot" alone stays "Pilot".
    for (const QString &text : {m_title, m_runtime}) {
        if (!text.isEmpty())
            texts.append(text);
    }
    Accessibility facts{QAccessible::Button, texts.join(QStringLiteral(", "))};
    // Taken from highlighted and not from the active focus, which is why setHighlighted() updates
    // the accessibility too.
    facts.focused = m_highlighted;
    setAccessibility(facts);
}

void DetailEpisodeCardItem::setPlayedPercentage(double percentage)
{
    if (percentage == m_playedPercentage)
        return;
    m_playedPercentage = percentage;
    emit playedPercentageChanged();
    // Comes before the refresh so that the bar has been made or dropped by the time m_parts is
    // read. A bar that stays is not made again and needs the repaint.
    updateParts();
    if (auto *bar = static_cast<DetailEpisodeProgress *>(m_parts[ProgressPart]))
        bar->refresh();
}

void DetailEpisodeCardItem::setPlayed(bool played)
{
    if (played == m_played)
        return;
    m_played = played;
    emit playedChanged();
    updateParts();
}

void DetailEpisodeCardItem::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    emit currentChanged();
    updateParts();
}

void DetailEpisodeCardItem::setNextUp(bool nextUp)
{
    if (nextUp == m_nextUp)
        return;
    m_nextUp = nextUp;
    emit nextUpChanged();
    updateParts();
}

void DetailEpisodeCardItem::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    emit metricsChanged();
}

void DetailEpisodeCardItem::setUiScale(double scale)
{
    if (scale == m_uiScale)
        return;
    m_uiScale = scale;
    emit metricsChanged();
}

void DetailEpisodeCardItem::setGrowOnFocus(bool grow)
{
    if (grow == m_growOnFocus)
        return;
    m_growOnFocus = grow;
    emit growOnFocusChanged();
    // updateActive() returns early while active() equals m_wasActive, so the stored state is
    // turned over to force one pass through it.
    m_wasActive = !active(); // the scale follows
    updateActive();
}

void DetailEpisodeCardItem::setKeyHandler(const QJSValue &handler)
{
    // Compared like JavaScript's ===: a new function object counts as a change even when its body
    // is the same.
    if (handler.strictlyEquals(m_keyHandler))
        return;
    m_keyHandler = handler;
    emit keyHandlerChanged();
}

void DetailEpisodeCardItem::setLongPressAction(const QJSValue &action)
{
    if (action.strictlyEquals(m_longPressAction))
        return;
    m_longPressAction = action;
    emit longPressActionChanged();
}

void DetailEpisodeCardItem::setThumbnail(QQuickItem *thumbnail)
{
    if (thumbnail == m_thumbnail)
        return;
    // The progress bar and the played mark are children of the thumbnail. They are dropped while
    // the old one is still set, and updateParts() makes them again on the new one, or leaves them
    // out when it is null.
    for (Part part : {ProgressPart, PlayedPart})
        showPart(part, false);
    m_thumbnail = thumbnail;
    emit thumbnailChanged();
    updateParts();
}

// The progress bar is in the accent colour; the border follows all three.
void DetailEpisodeCardItem::themeMoved(bool accent)
{
    if (auto *bar = static_cast<DetailEpisodeProgress *>(m_parts[ProgressPart]); bar && accent)
        bar->refresh();
    if (auto *border = static_cast<DetailEpisodeBorder *>(m_parts[BorderPart]))
        border->refresh();
}

void DetailEpisodeCardItem::setRingWidth(double width)
{
    // Written as a negation so that NaN is refused along with zero and negative widths.
    if (width == m_ringWidth || !(width > 0))
        return;
    m_ringWidth = width;
    emit lookChanged();
    if (auto *border = static_cast<DetailEpisodeBorder *>(m_parts[BorderPart]))
        border->refresh();
}

void DetailEpisodeCardItem::setRingRadius(double radius)
{
    // Unlike the width, 0 is accepted and gives square corners.
    if (radius == m_ringRadius || !(radius >= 0))
        return;
    m_ringRadius = radius;
    emit lookChanged();
    if (auto *border = static_cast<DetailEpisodeBorder *>(m_parts[BorderPart]))
        border->refresh();
}

// Set before the card completes (the border is made on the first focus).
void DetailEpisodeCardItem::setRingOnThumbnail(bool onThumbnail)
{
    if (onThumbnail == m_ringOnThumbnail)
        return;
    m_ringOnThumbnail = onThumbnail;
    emit lookChanged();
}

void DetailEpisodeCardItem::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    emit highlightedChanged();
    updateActive();
    updateAccessibility();
}

bool DetailEpisodeCardItem::open()
{
    if (m_route.isEmpty())
        return false;
    emit openRequested(m_route);
    return true;
}

void DetailEpisodeCardItem::componentComplete()
{
    DetailThemedItem::componentComplete();
    // Has to be set before the two updates below, which return at once while it is false.
    m_completed = true;
    updateParts();
    updateAccessibility();
}

void DetailEpisodeCardItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    DetailThemedItem::itemChange(change, value);
    if (change == ItemActiveFocusHasChanged)
        updateActive();
}

// ---- state and parts ----

// A card the keys scroll under a resting pointer is not lit beside the
// focused one.
void DetailEpisodeCardItem::hoverChanged()
{
    // Until the card is complete a hover is held back from m_hover, while the end of a hover is
    // passed on at any time.
    if (!hovered() || m_completed)
        m_hover.update(this, hovered(), [this] { updateActive(); });
    updateActive();
}

void DetailEpisodeCardItem::updateActive()
{
    const bool now = active();
    // One move of the focus or pointer can lead here several times; only a real change may emit,
    // rebuild parts and start the animation.
    if (now == m_wasActive)
        return;
    m_wasActive = now;
    emit activeChanged();
    updateParts();
    // A border that outlives the change, as on the page's current episode, keeps its item and must
    // be redrawn in its other colour. On other cards updateParts() has just made or dropped it.
    if (auto *border = static_cast<DetailEpisodeBorder *>(m_parts[BorderPart]))
        border->refresh();
    // Runs from the scale the card has now, so a change halfway through does not jump. Before
    // completion the duration is 0, and a card that starts out active has its size at once.
    animateValue(scale(), now && m_growOnFocus ? kActiveScale : 1.0, m_completed ? kScaleMs : 0,
                 [this](qreal value) { setScale(value); });
}

void DetailEpisodeCardItem::updateParts()
{
    if (!m_completed)
        return;
    // The bar needs the thumbnail as its parent: createPart() passes it on, and the bar's
    // constructor connects to its size signals without a null check.
    showPart(ProgressPart, m_playedPercentage > 0 && m_thumbnail);
    // A next-up card carries the play mark in place of the played mark.
    showPart(PlayedPart, m_played && !m_nextUp && m_thumbnail);
    showPart(PlayMarkPart, m_nextUp);
    // An active card has a border in any case. The current episode keeps one while inactive,
    // unless it is the next-up card.
    showPart(BorderPart, active() || (m_current && !m_nextUp));
}

void DetailEpisodeCardItem::showPart(Part which, bool shown)
{
    // A part in the wanted state is left alone, so updateParts() can run after any change without
    // remaking items.
    if (shown == (m_parts[which] != nullptr))
        return;
    if (shown) {
        // If a QML mark cannot be made this stays null, and the next updateParts() tries again.
        m_parts[which] = createPart(which);
        return;
    }
    QQuickItem *item = m_parts[which];
    // Cleared before the drop, so that code running during it finds no part here.
    m_parts[which] = nullptr;
    dropPart(item);
}

QQuickItem *DetailEpisodeCardItem::createPart(Part which)
{
    QQuickItem *item = nullptr;
    if (which == ProgressPart) {
        item = new DetailEpisodeProgress(this, m_thumbnail);
    } else if (which == BorderPart) {
        item = new DetailEpisodeBorder(this);
    } else {
        // The marks made from QML (they draw icons): the played mark, the play mark.
        static const char *const files[] = {"DetailEpisodePlayedMark.qml", "DetailEpisodePlayMark.qml"};
        // The played mark sits on the thumbnail, the play mark on the card itself and so needs no
        // thumbnail.
        QQuickItem *parent = which == PlayedPart ? m_thumbnail.data() : this;
        item = makePart({"tarvo.episodeCardMarks", "qrc:/TarvoTV/ui/screens/detail/parts/", files},
                        which == PlayMarkPart ? 1 : 0, parent, {{QStringLiteral("card"), QVariant::fromValue(this)}});
        if (!item)
            return nullptr;
    }
    // The border lies over everything else of the card.
    if (which != BorderPart && m_parts[BorderPart] && item->parentItem() == this)
        item->stackBefore(m_parts[BorderPart]);
    return item;
}

// ---- input ----

// The next-up card opens on select's key-down; an episode of the list opens
// on its release, or held 500 ms (or the context-menu key) runs its long press.
KeyPressRules DetailEpisodeCardItem::keyPressRules() const
{
    return m_nextUp ? KeyPressRules{true, false, false} : KeyPressRules{true, true, true};
}

bool DetailEpisodeCardItem::callLongPress()
{
    return callAction(m_longPressAction);
}

bool DetailEpisodeCardItem::callKeyHandler(QKeyEvent *event, bool released)
{
    // The flag reaches the handler as an argument, so one QML function can tell a press (false)
    // from a release (true).
    return handKeyToQml(m_keyHandler, event, true, {QJSValue(released)});
}

void DetailEpisodeCardItem::keyPressEvent(QKeyEvent *event)
{
    // A key the owner's handler takes never reaches pressByKey(), so it neither opens the card nor
    // starts a long press.
    if (callKeyHandler(event, false)) {
        event->accept();
        return;
    }
    event->setAccepted(pressByKey(event));
}

// ---- progress bar ----

DetailEpisodeProgress::DetailEpisodeProgress(DetailEpisodeCardItem *card, QQuickItem *parent)
    : DrawnItem(parent), m_card(card)
{
    setAutoRedraw(false); // its nodes are made as it updates
    setObjectName(QStringLiteral("episodeProgress"));
    setFlag(ItemHasContents);
    // Keeps a strip 3 high along the parent's lower edge: under a height of 90 it starts at y 87.
    const auto place = [this] {
        setPosition(QPointF(0, parentItem()->height() - 3));
        setSize(QSizeF(parentItem()->width(), 3));
    };
    connect(parent, &QQuickItem::widthChanged, this, place);
    connect(parent, &QQuickItem::heightChanged, this, place);
    place();
}

void DetailEpisodeProgress::refresh()
{
    // Schedules updatePaintNode(), which reads the percentage and the accent colour from the card
    // again.
    update();
}

QSGNode *DetailEpisodeProgress::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QSGNode *node = old;
    // The nodes are made once; later calls get the same track back in old and only set its values.
    // The bar is the track's child and is therefore painted over it.
    if (!node) {
        node = window()->createRectangleNode();
        node->appendChildNode(window()->createRectangleNode());
    }
    auto *track = static_cast<QSGRectangleNode *>(node);
    auto *bar = static_cast<QSGRectangleNode *>(node->firstChild());
    track->setRect(QRectF(0, 0, width(), height()));
    track->setColor(withOpacity(Qt::black, 0.38));
    // The percentage becomes a share of the width, clamped to the track: 45 on a width of 200
    // gives 90, and 130 fills it.
    bar->setRect(mirrored(QRectF(0, 0, width() * std::clamp(m_card->playedPercentage() / 100, 0.0, 1.0), height())));
    bar->setColor(m_card->accentColor());
    return node;
}

// ---- border ----

DetailEpisodeBorder::DetailEpisodeBorder(DetailEpisodeCardItem *card)
    : DrawnItem(card->ringOnThumbnail() && card->thumbnail() ? card->thumbnail() : card), m_card(card)
{
    setObjectName(QStringLiteral("episodeBorder"));
    setFlag(ItemHasContents);
    // The parent was settled in the initializer and is not chosen again: the thumbnail if the ring
    // belongs there and one is set, else the card. The border follows that item's size.
    QQuickItem *ringed = parentItem();
    const auto fill = [this, ringed] { setSize(ringed->size()); };
    connect(ringed, &QQuickItem::widthChanged, this, fill);
    connect(ringed, &QQuickItem::heightChanged, this, fill);
    fill();
    requestRedraw();
}

void DetailEpisodeBorder::refresh()
{
    // Both framed and the ring's colour are worked out from the card, which this item does not
    // watch, so they are announced and redrawn together here.
    emit framedChanged();
    requestRedraw();
}

// The page's own episode is marked faintly: a mark as strong as the focus
// frame read as a second focus wherever the keys were.
QColor DetailEpisodeBorder::ringColor() const
{
    const bool neon = m_card->neon();
    return m_card->active() ? (neon ? m_card->accentColor() : m_card->focusBorderColor())
                            : (neon ? QColor(0x00, 0xFF, 0xFF) : withOpacity(m_card->accentColor(), 0.3));
}

bool DetailEpisodeBorder::framed() const
{
    // An inactive card counts as framed only with a strong ring: the neon colour is opaque and
    // passes, the accent at 0.3 does not.
    return m_card->active() || ringColor().alphaF() >= 0.5;
}

void DetailEpisodeBorder::drawImages(QList<DrawnImage> &images)
{
    const qreal dpr = devicePixelRatio();
    const QColor color = ringColor();
    // Rounded up so that a fractional size loses no edge: 100.5 at a ratio of 1.5 is 150.75, which
    // takes 151 pixels. With a width or height of 0 the image is null and nothing is drawn.
    QImage image(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    const qreal line = m_card->ringWidth();
    // At two line widths or less there is no inside left to frame, and the image stays
    // transparent.
    if (width() > 2 * line && height() > 2 * line) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, line));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so the path is inset by half a line and its radius
        // shrinks by as much. With a line of 4 and a radius of 10 the path has radius 8, and the
        // outer edge comes out at 10.
        const qreal radius = std::max(0.0, m_card->ringRadius() - line / 2);
        painter.drawRoundedRect(QRectF(line / 2, line / 2, width() - line, height() - line), radius, radius);
    }
    images.append({image, QRectF(QPointF(0, 0), size())});
}

} // namespace tarvo
