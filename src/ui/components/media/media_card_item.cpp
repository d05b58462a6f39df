#include "ui/components/media/media_card_item.h"

#include "ui/components/media/card_label_line.h"
#include "ui/components/media/card_rules.h"
#include "util/device/platform_detection.h"
#include "util/focus/dpad_keys.h"
#include "util/focus/focus_environment.h"

#include <qml_singletons/qml_singletons.h>

#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QStyleHints>
#include <QTimerEvent>
#include <QtQml/qqmlinfo.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tarvo {

// The card's parts, by the order they were added in; a part's file lies in
// this folder and gets the card as its `card` property. Marks are parts of
// their own: a played card makes its check mark and nothing of the others.
const MediaCardItem::PartEntry MediaCardItem::kParts[] = {
    {"MediaCardFocus.qml", PartPlace::UnderArtwork, [](const MediaCardItem &c) { return c.ringShown(); }},
    {"MediaCardImage.qml", PartPlace::ArtworkBottom, [](const MediaCardItem &c) { return !c.m_imageUrl.isEmpty(); }},
    {"MediaCardPersonIcon.qml", PartPlace::UnderMarks,
     [](const MediaCardItem &c) { return c.isPerson() && c.imageMissing(); }},
    {"MediaCardGenreVeil.qml", PartPlace::UnderMarks, [](const MediaCardItem &c) { return c.genreTile(); }},
    // The media type alone (a request-service card) is one drawn label; with
    // the anime audio kind or the favourite heart the badges stack in a column.
    {"MediaCardTypeBadge.qml", PartPlace::Mark,
     [](const MediaCardItem &c) { return c.badgesShown() && !c.badgesStacked(); }},
    {"MediaCardBadges.qml", PartPlace::Mark, [](const MediaCardItem &c) { return c.badgesStacked(); }},
    {"MediaCardStatusDot.qml", PartPlace::Mark,
     [](const MediaCardItem &c) { return c.cornerMark() == int(cards::CornerMark::StatusDot); }},
    {"MediaCardWatchedMark.qml", PartPlace::Mark,
     [](const MediaCardItem &c) { return c.cornerMark() == int(cards::CornerMark::Watched); }},
    {"MediaCardUnplayedMark.qml", PartPlace::Mark,
     [](const MediaCardItem &c) { return c.cornerMark() == int(cards::CornerMark::Unplayed); }},
    {"MediaCardProgress.qml", PartPlace::Mark, [](const MediaCardItem &c) { return c.progressFraction() > 0; }},
    {"MediaCardMarquee.qml", PartPlace::OverLabels, [](const MediaCardItem &c) { return c.marqueeRunning(); }},
};
const std::size_t MediaCardItem::kPartCount = std::size(MediaCardItem::kParts);

MediaCardItem::MediaCardItem(QQuickItem *parent)
    : MediaCardMarks(parent)
{
    m_parts.resize(qsizetype(kPartCount));
    for (QQuickItem *&part : m_parts)
        part = nullptr;
    setFlag(ItemIsFocusScope);
    takeInput({.buttons = Qt::LeftButton | Qt::RightButton});
    connect(this, &MediaCardItem::accessibleLabelChanged, this, &MediaCardItem::updateAccessibility);
    // A person's card shows a round picture, or an icon without one.
    connect(this, &MediaCardMarks::itemTypeChanged, this, [this] {
        if (m_wasPerson == isPerson())
            return;
        m_wasPerson = isPerson();
        emit artworkStateChanged();
        updateArtwork();
    });
}

// The label lines and the parts are items of the card that signal to it (a
// line's visibility, the image's status). The base class takes them out of
// the card after this destructor has run, and a line then changes its
// visibility when the card lay in a hidden item (a card of a tab body the
// user has left, deleted later by its view): the card's slots must no longer
// be reached, its members and its own virtual functions are gone by then.
MediaCardItem::~MediaCardItem()
{
    for (QObject *line : {static_cast<QObject *>(m_titleLabel), static_cast<QObject *>(m_subtitleLabel)}) {
        if (line)
            disconnect(line, nullptr, this, nullptr);
    }
    for (QQuickItem *part : m_parts) {
        if (part)
            disconnect(part, nullptr, this, nullptr);
    }
}

// ---- actions and focus ----

void MediaCardItem::setTapAction(const QJSValue &action)
{
    if (action.strictlyEquals(m_tapAction))
        return;
    m_tapAction = action;
    emit tapActionChanged();
}

void MediaCardItem::setLongPressAction(const QJSValue &action)
{
    if (action.strictlyEquals(m_longPressAction))
        return;
    m_longPressAction = action;
    emit longPressActionChanged();
}

void MediaCardItem::setFocusAction(const QJSValue &action)
{
    if (action.strictlyEquals(m_focusAction))
        return;
    m_focusAction = action;
    emit focusActionChanged();
}

void MediaCardItem::setHoverStartAction(const QJSValue &action)
{
    if (action.strictlyEquals(m_hoverStartAction))
        return;
    m_hoverStartAction = action;
    emit hoverStartActionChanged();
}

void MediaCardItem::setHoverEndAction(const QJSValue &action)
{
    if (action.strictlyEquals(m_hoverEndAction))
        return;
    m_hoverEndAction = action;
    emit hoverEndActionChanged();
}

void MediaCardItem::setKeyHandler(const QJSValue &handler)
{
    if (handler.strictlyEquals(m_keyHandler))
        return;
    m_keyHandler = handler;
    emit keyHandlerChanged();
}

void MediaCardItem::setIsFocused(const QVariant &focused)
{
    if (focused == m_isFocused && focused.isNull() == m_isFocused.isNull())
        return;
    m_isFocused = focused;
    setActiveFocusOnTab(!ownerFocus());
    emit isFocusedChanged();
    updateState();
    updateAccessibility();
}

void MediaCardItem::setExpandOnFocus(bool expand)
{
    if (expand == m_expandOnFocus)
        return;
    m_expandOnFocus = expand;
    emit expandOnFocusChanged();
    updateState();
}

void MediaCardItem::setHideFocusBorder(bool hide)
{
    if (hide == m_hideFocusBorder)
        return;
    m_hideFocusBorder = hide;
    emit hideFocusBorderChanged();
    updateState();
}

bool MediaCardItem::activate()
{
    return callAction(m_tapAction);
}

// A click moves the focus to the card before it acts.
void MediaCardItem::pointerTap()
{
    if (ownerFocus())
        emit focusRequested();
    else
        forceActiveFocus(Qt::MouseFocusReason);
    activate();
}

bool MediaCardItem::pointerHover() const
{
    return m_hover.counts(hovered());
}

void MediaCardItem::hoverChanged()
{
    // Before the card is complete it has no engine to ask for the input's
    // tracker: every hover counts until then (LiveHover).
    if (!hovered() || m_completed)
        m_hover.update(this, hovered(), [this] { hoverChanged(); });
    const bool hover = pointerHover();
    emit hoveredChanged();
    updateState();
    if (hover == m_hoverReported)
        return;
    m_hoverReported = hover;
    callAction(hover ? m_hoverStartAction : m_hoverEndAction);
}

void MediaCardItem::updateState()
{
    State next;
    // The card the keys are on keeps its focus look while the pointer rests
    // on another card, which shows its ring while the pointer is the input
    // in use (a key ends it until the pointer moves). On a TV the pointer
    // draws nothing.
    const bool hover = pointerHover() && !PlatformDetection::isTV();
    const bool focused = hasActiveFocus();
    const bool ownerFocused = m_isFocused.toBool() && m_isFocused.typeId() == QMetaType::Bool;
    next.focusLook = ownerFocus() ? ownerFocused || hover : focused;
    next.expanded = m_expandOnFocus && (ownerFocus() ? next.focusLook : (hover || focused));
    next.cardActive = hover || next.focusLook;
    next.ringShown = (next.focusLook || hover) && !m_hideFocusBorder;
    const State was = m_state;
    m_state = next;
    if (next.focusLook != was.focusLook)
        emit focusLookChanged();
    if (next.expanded != was.expanded) {
        emit expandedChanged();
        animateScale(next.expanded ? cards::focusScale(PlatformDetection::isTV()) : 1.0);
    }
    if (next.cardActive != was.cardActive) {
        emit cardActiveChanged();
        updateLabels();
    }
    if (next.ringShown != was.ringShown) {
        emit ringShownChanged();
        refreshParts();
    }
}

void MediaCardItem::animateScale(qreal to)
{
    const FocusEnvironment *environment = m_completed ? qmlSingleton<FocusEnvironment>(qmlEngine(this)) : nullptr;
    animateValue(m_artworkScale, to, environment ? environment->navigationAnimationDuration() : 0, [this](qreal value) {
        if (m_artworkScale == value)
            return;
        m_artworkScale = value;
        emit artworkScaleChanged();
    });
}

void MediaCardItem::componentComplete()
{
    MediaCardMarks::componentComplete();
    m_completed = true;
    updateArtwork();
    updateDetails();
    updateLabels();
    refreshParts();
    updateAccessibility();
    if (m_autofocus && !ownerFocus())
        forceActiveFocus();
}

void MediaCardItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    MediaCardMarks::geometryChange(newGeometry, oldGeometry);
    if (m_detailsItem && newGeometry.width() != oldGeometry.width())
        m_detailsItem->setWidth(newGeometry.width());
}

void MediaCardItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    MediaCardMarks::itemChange(change, value);
    if (change != ItemActiveFocusHasChanged)
        return;
    updateState();
    if (value.boolValue)
        callAction(m_focusAction);
}

// ---- keys ----

// Select taps; with a long press, held it is the long press (the tap then
// comes on the release), as is the context-menu key.
KeyPressRules MediaCardItem::keyPressRules() const
{
    const bool hasLongPress = m_longPressAction.isCallable();
    return {m_tapAction.isCallable(), hasLongPress, hasLongPress};
}

bool MediaCardItem::callKeyHandler(QKeyEvent *event, bool released)
{
    return handKeyToQml(m_keyHandler, event, true, {QJSValue(released)});
}

void MediaCardItem::keyPressEvent(QKeyEvent *event)
{
    if (ownerFocus()) {
        event->ignore();
        return;
    }
    if (pressByKey(event)) {
        event->accept();
        return;
    }
    event->setAccepted(callKeyHandler(event, false));
}

void MediaCardItem::keyReleaseEvent(QKeyEvent *event)
{
    if (ownerFocus() || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    if (pressByKey(event)) {
        event->accept();
        return;
    }
    event->setAccepted(callKeyHandler(event, true));
}

// ---- pointer ----

// A press is taken only by a card that does something with it, so that an
// owner's own pointer handling under the card still sees it; the secondary
// button only when there is a long press. Held past the press-and-hold time
// it is the long press and no tap; moved past the drag distance (a list
// being flicked) it is nothing.
DrawnItem::PressRules MediaCardItem::pressRules() const
{
    const bool hasTap = m_tapAction.isCallable();
    const bool hasLongPress = m_longPressAction.isCallable();
    PressRules rules;
    if (hasTap || hasLongPress)
        rules.buttons |= Qt::LeftButton;
    if (hasLongPress)
        rules.buttons |= Qt::RightButton;
    rules.secondaryIsLongPress = true;
    rules.holdIsLongPress = true;
    rules.dragCancels = true;
    return rules;
}

// ---- artwork ----

void MediaCardItem::setImageUrl(const QString &url)
{
    if (url == m_imageUrl)
        return;
    const bool wasMissing = imageMissing();
    const bool wasReady = artworkReady();
    m_imageUrl = url;
    if (m_imageUrl.isEmpty())
        m_imageStatus = 0;
    emit imageUrlChanged();
    if (wasMissing != imageMissing() || wasReady != artworkReady())
        emit artworkStateChanged();
    updateArtwork();
}

void MediaCardItem::updateArtwork()
{
    if (!m_completed)
        return;
    refreshParts();
}

void MediaCardItem::imageStatusChanged()
{
    QQuickItem *image = m_parts[partAt(PartPlace::ArtworkBottom)];
    const int status = image ? image->property("status").toInt() : 0;
    if (status == m_imageStatus)
        return;
    const bool wasMissing = imageMissing();
    const bool wasReady = artworkReady();
    m_imageStatus = status;
    if (wasMissing != imageMissing() || wasReady != artworkReady())
        emit artworkStateChanged();
    refreshParts();
}

// ---- label lines ----

void MediaCardItem::setTitleLabel(CardLabelLine *line)
{
    setLabel(m_titleLabel, line);
}

void MediaCardItem::setSubtitleLabel(CardLabelLine *line)
{
    setLabel(m_subtitleLabel, line);
}

// A label line's fit and visibility decide whether the marquee runs.
void MediaCardItem::setLabel(CardLabelLine *&slot, CardLabelLine *line)
{
    if (line == slot)
        return;
    if (slot)
        disconnect(slot, nullptr, this, nullptr);
    slot = line;
    if (line) {
        connect(line, &CardLabelLine::truncatedChanged, this, &MediaCardItem::updateLabels);
        connect(line, &CardLabelLine::settledChanged, this, &MediaCardItem::updateLabels);
        connect(line, &QQuickItem::visibleChanged, this, &MediaCardItem::updateLabels);
        connect(line, &QQuickItem::visibleChanged, this, &MediaCardItem::updateAccessibility);
        connect(line, &CardLabelLine::textChanged, this, &MediaCardItem::updateAccessibility);
    }
    emit partsChanged();
    updateLabels();
    updateAccessibility();
}

// While the card is active a line that does not fit scrolls as a marquee in
// its place (one part for both lines); a line that fits stays as it is. A
// card that widens or narrows as it takes or leaves the focus starts its
// marquee once its lines have their settled width: made as the focus came,
// it was dropped a few frames later when the widened line turned out to fit,
// and it laid its text out again in every frame between.
void MediaCardItem::updateLabels()
{
    if (!m_completed)
        return;
    for (CardLabelLine *line : {m_titleLabel, m_subtitleLabel}) {
        if (line)
            line->setRunning(m_state.cardActive && line->truncated() && line->settled());
    }
    refreshParts();
}

bool MediaCardItem::marqueeRunning() const
{
    for (const CardLabelLine *line : {m_titleLabel, m_subtitleLabel}) {
        if (line && line->isVisible() && line->running())
            return true;
    }
    return false;
}

QString MediaCardItem::accessibleName() const
{
    QStringList texts;
    for (const CardLabelLine *line : {m_titleLabel, m_subtitleLabel}) {
        if (line && line->isVisible() && !line->text().isEmpty())
            texts.append(line->text());
    }
    return texts.isEmpty() ? m_accessibleLabel : texts.join(QStringLiteral(", "));
}

// Read as a button named by what its label lines show.
void MediaCardItem::updateAccessibility()
{
    // A row that keeps the keyboard focus itself tells which card it shows
    // focused: that card reports the focus.
    if (m_completed && accessibilityWanted())
        setAccessibility({QAccessible::Button, accessibleName(), QString(), false, false,
                          ownerFocus() && m_isFocused.toBool()});
}

// ---- details ----

void MediaCardItem::setDetails(QQmlComponent *details)
{
    if (details == m_details)
        return;
    m_details = details;
    emit detailsChanged();
    if (m_detailsItem) {
        QQuickItem *item = m_detailsItem;
        m_detailsItem = nullptr;
        emit detailsItemChanged();
        item->setParentItem(nullptr);
        item->deleteLater();
    }
    updateDetails();
}

void MediaCardItem::setDetailsTop(qreal top)
{
    if (qFuzzyCompare(top, m_detailsTop))
        return;
    m_detailsTop = top;
    emit detailsTopChanged();
    if (m_detailsItem)
        m_detailsItem->setY(top);
}

void MediaCardItem::updateDetails()
{
    if (!m_completed || !m_details || m_detailsItem)
        return;
    QQmlContext *context = m_details->creationContext();
    if (!context)
        context = qmlContext(this);
    QObject *object = m_details->beginCreate(context);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        if (object) {
            m_details->completeCreate();
            delete object;
        }
        qmlWarning(this) << "the card's details are not an item";
        return;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    item->setParentItem(this);
    item->setY(m_detailsTop);
    item->setWidth(width());
    m_details->completeCreate();
    m_detailsItem = item;
    emit detailsItemChanged();
}

// ---- parts ----

std::size_t MediaCardItem::partAt(PartPlace place) const
{
    for (std::size_t i = 0; i < kPartCount; ++i) {
        if (kParts[i].place == place)
            return i;
    }
    return kPartCount;
}

QQuickItem *MediaCardItem::part(const char *file) const
{
    for (std::size_t i = 0; i < kPartCount; ++i) {
        if (qstrcmp(kParts[i].file, file) == 0)
            return m_parts[i];
    }
    return nullptr;
}

void MediaCardItem::refreshParts()
{
    if (!m_completed)
        return;
    for (std::size_t i = 0; i < kPartCount; ++i)
        showPart(i, kParts[i].shown(*this));
}

void MediaCardItem::showPart(std::size_t which, bool shown)
{
    if (!m_completed || shown == (m_parts[which] != nullptr))
        return;
    const bool image = kParts[which].place == PartPlace::ArtworkBottom;
    if (shown) {
        m_parts[which] = createPart(which);
        if (image && m_parts[which]) {
            QQmlProperty(m_parts[which], QStringLiteral("status")).connectNotifySignal(this, SLOT(imageStatusChanged()));
            imageStatusChanged();
        }
        return;
    }
    QQuickItem *item = m_parts[which];
    m_parts[which] = nullptr;
    if (image && m_imageStatus != 0) {
        const bool wasReady = artworkReady();
        const bool wasMissing = imageMissing();
        m_imageStatus = 0;
        if (wasReady != artworkReady() || wasMissing != imageMissing())
            emit artworkStateChanged();
    }
    dropPart(item);
}

QQuickItem *MediaCardItem::createPart(std::size_t which)
{
    static const std::vector<const char *> files = [] {
        std::vector<const char *> out;
        for (const PartEntry &entry : kParts)
            out.push_back(entry.file);
        return out;
    }();
    const PartPlace place = kParts[which].place;
    QQuickItem *parent = place == PartPlace::UnderArtwork ? m_artworkBox
                         : place == PartPlace::OverLabels ? this
                                                          : m_artworkArea;
    return makePart({"tarvo.mediaCardParts", "qrc:/TarvoTV/ui/components/media/", files}, which, parent,
                    {{QStringLiteral("card"), QVariant::fromValue(this)}},
                    [this, which](QQuickItem *item) { placePart(which, item); });
}

// The focus look lies under the artwork; in the rounded area the image at the
// bottom, then the placeholder (the area's first item of MediaCard's own),
// the parts under the marks and the marks, all under the owner's overlays;
// the marquee over the label lines.
void MediaCardItem::placePart(std::size_t which, QQuickItem *item)
{
    const PartPlace place = kParts[which].place;
    const QList<QQuickItem *> siblings = item->parentItem()->childItems();
    QQuickItem *bottom = siblings.isEmpty() || siblings.first() == item ? nullptr : siblings.first();
    if (place == PartPlace::UnderArtwork || place == PartPlace::ArtworkBottom) {
        if (bottom)
            item->stackBefore(bottom);
        return;
    }
    if (place == PartPlace::OverLabels)
        return;
    const auto partIndex = [this](QQuickItem *sibling) {
        return std::size_t(std::find(m_parts.begin(), m_parts.end(), sibling) - m_parts.begin());
    };
    // The card's own items come first: [image] placeholder [parts...].
    QQuickItem *after = nullptr;
    bool placeholderSeen = false;
    for (QQuickItem *sibling : siblings) {
        if (sibling == item)
            continue;
        const std::size_t index = partIndex(sibling);
        if (index < kPartCount) {
            if (kParts[index].place == PartPlace::ArtworkBottom)
                continue;
            // Those under the marks lie under every part but the ones before them.
            if (place == PartPlace::UnderMarks && !(kParts[index].place == PartPlace::UnderMarks && index < which))
                break;
            after = sibling;
            continue;
        }
        if (placeholderSeen)
            break; // the owner's overlays
        placeholderSeen = true;
        after = sibling;
    }
    if (after)
        item->stackAfter(after);
    else if (bottom)
        item->stackBefore(bottom);
}

} // namespace tarvo
