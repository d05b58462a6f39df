#include "ui/components/drawn/drawn_item.h"

#include "ui/components/media/atlas_image.h"
#include "ui/components/media/part_components.h"
#include "util/focus/qml_key_event.h"

#include <async_support/clock.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QAccessible>
#include <QMetaProperty>
#include <QMetaType>
#include <QWindow>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTimerEvent>
#include <QVariantAnimation>
#include <QtQml/qqml.h>
#include <QtQml/qqmlinfo.h>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// The attached objects of QML's Accessible and LayoutMirroring are made by
// their types' attached-properties functions, found through the types' meta
// objects once QtQuick registered them (with the first engine).
struct AttachedType {
    const char *typeName;
    const QMetaObject *metaObject = nullptr;
    QQmlAttachedPropertiesFunc found = nullptr;

    // The type's function, the same for every object: looked up once (the
    // lookup takes the type registry's lock), UI thread only.
    QQmlAttachedPropertiesFunc function(QObject *object)
    {
        if (found)
            return found;
        if (!metaObject) {
            const QMetaType type = QMetaType::fromName(typeName);
            metaObject = type.isValid() ? type.metaObject() : nullptr;
        }
        found = metaObject ? qmlAttachedPropertiesFunction(object, metaObject) : nullptr;
        return found;
    }
    // A property of the attached type, looked up once.
    QMetaProperty property(const char *name) const
    {
        return metaObject ? metaObject->property(metaObject->indexOfProperty(name)) : QMetaProperty();
    }
};

AttachedType g_accessible{"QQuickAccessibleAttached*"};

// Set once a screen reader became active: the platform (or a test) told
// QAccessible's activation observers.
bool g_accessibilityWanted = false;
AttachedType g_mirroring{"QQuickLayoutMirroringAttached*"};

QObject *attachedOf(AttachedType &type, QQuickItem *item, bool create)
{
    const QQmlAttachedPropertiesFunc function = type.function(item);
    return function ? qmlAttachedPropertiesObject(item, function, create) : nullptr;
}

} // namespace

DrawnItem::DrawnItem(QQuickItem *parent)
    : QQuickItem(parent)
{
}

struct DrawnItem::Animated {
    QVariantAnimation *animation = nullptr;
    std::function<void(qreal)> step;
};

DrawnItem::~DrawnItem() = default;

QObject *DrawnItem::accessibleAttached(QQuickItem *item, bool create)
{
    return attachedOf(g_accessible, item, create);
}

QObject *DrawnItem::mirroringAttached(QQuickItem *item)
{
    return attachedOf(g_mirroring, item, false);
}

// ---- direction ----

// The nearest of the item and its ancestors whose mirroring reaches it:
// its own attached object tells its effective mirroring, an ancestor's only
// when that one's children inherit it.
bool DrawnItem::layoutMirrored() const
{
    auto *self = const_cast<DrawnItem *>(this);
    for (QQuickItem *item = self; item; item = item->parentItem()) {
        QObject *attached = mirroringAttached(item);
        if (!attached)
            continue;
        if (item == self || attached->property("childrenInherit").toBool())
            return attached->property("enabled").toBool();
    }
    return false;
}

Qt::Alignment DrawnItem::effectiveAlignment(Qt::Alignment alignment) const
{
    if (!layoutMirrored())
        return alignment;
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment rest = alignment & ~Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignLeft)
        return (rest & ~Qt::AlignAbsolute) | Qt::AlignRight | Qt::AlignAbsolute;
    if (horizontal & Qt::AlignRight)
        return (rest & ~Qt::AlignAbsolute) | Qt::AlignLeft | Qt::AlignAbsolute;
    return alignment;
}

QRectF DrawnItem::mirrored(const QRectF &rect) const
{
    if (!layoutMirrored())
        return rect;
    return QRectF(width() - rect.right(), rect.y(), rect.width(), rect.height());
}

void DrawnItem::redrawTree(QQuickItem *item)
{
    if (auto *drawn = qobject_cast<DrawnItem *>(item); drawn && drawn->m_autoRedraw && (drawn->flags() & ItemHasContents))
        drawn->requestRedraw();
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        redrawTree(child);
}

// The application's direction follows the language; the window's mirroring
// follows it, and what is drawn follows the mirroring: one watch for every
// drawn item of every window.
void DrawnItem::watchDirection()
{
    static const bool watching = [] {
        QObject::connect(qGuiApp, &QGuiApplication::layoutDirectionChanged, qGuiApp, [] {
            const QWindowList windows = QGuiApplication::allWindows();
            for (QWindow *window : windows) {
                if (auto *quick = qobject_cast<QQuickWindow *>(window))
                    redrawTree(quick->contentItem());
            }
        });
        return true;
    }();
    Q_UNUSED(watching);
}

// ---- drawing ----

void DrawnItem::requestRedraw()
{
    m_dirty = true;
    if (isComponentComplete() && window())
        polish();
}

void DrawnItem::drawImages(QList<DrawnImage> &) {}

qreal DrawnItem::devicePixelRatio() const
{
    return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

void DrawnItem::componentComplete()
{
    QQuickItem::componentComplete();
    if (m_autoRedraw && (flags() & ItemHasContents))
        requestRedraw();
}

void DrawnItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // A new window (its nodes are gone), pixel ratio or parent (another
    // mirroring) draws anew.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged || change == ItemParentHasChanged) {
        if (m_autoRedraw && (flags() & ItemHasContents))
            requestRedraw();
    }
    if (change == ItemActiveFocusHasChanged && !value.boolValue && m_keyPress)
        m_keyPress->cancel();
}

bool DrawnItem::pressByKey(QKeyEvent *event)
{
    const KeyPressRules rules = keyPressRules();
    if (!rules.select && !rules.contextMenuIsLongPress)
        return false;
    const std::optional<DpadKeyInput> input = DpadKeyInput::from(event);
    if (!input)
        return false;
    if (!m_keyPress)
        m_keyPress = std::make_unique<KeyPressTracker>();
    // The tracker is the item's: its timer never outlives the item.
    return m_keyPress->handle(rules, *input, [this] { keyTap(); }, [this] { keyLongPress(); }) == KeyResult::Handled;
}

void DrawnItem::setKeyPressTimer(std::unique_ptr<Timer> timer)
{
    m_keyPress = std::make_unique<KeyPressTracker>(std::move(timer));
}

void DrawnItem::keyPressEvent(QKeyEvent *event) { event->setAccepted(pressByKey(event)); }

void DrawnItem::keyReleaseEvent(QKeyEvent *event) { event->setAccepted(pressByKey(event)); }

void DrawnItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_autoRedraw && m_redrawOnResize && newGeometry.size() != oldGeometry.size() && (flags() & ItemHasContents))
        requestRedraw();
}

void DrawnItem::updatePolish()
{
    if (!m_dirty || !window())
        return;
    m_dirty = false;
    watchDirection();
    prepareDraw();
    m_images.clear();
    drawImages(m_images);
    m_imagesChanged = true;
    update();
}

// The images are the children of one node, in order, each image's texture
// shared with the window's other nodes that show it.
QSGNode *DrawnItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (m_images.isEmpty()) {
        delete old;
        m_imagesChanged = true;
        return nullptr;
    }
    auto *node = static_cast<cards::SharedImageNodes *>(old);
    if (!node) {
        node = new cards::SharedImageNodes;
        m_imagesChanged = true;
    }
    if (m_imagesChanged) {
        m_imagesChanged = false;
        node->show(
            window(), m_images, [](const DrawnImage &image) -> const QImage & { return image.image; },
            [](const DrawnImage &image) { return image.rect; }, m_imagesInAtlas);
    }
    return node;
}

// ---- input ----

void DrawnItem::takeInput(const Input &input)
{
    setActiveFocusOnTab(input.focusOnTab);
    setAcceptHoverEvents(input.hover);
    setAcceptedMouseButtons(input.buttons);
#if QT_CONFIG(cursor)
    if (input.handCursor)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
#endif
}

// ---- animation ----

void DrawnItem::animateValue(qreal from, qreal to, int durationMs, std::function<void(qreal)> apply)
{
    if (m_animated)
        m_animated->animation->stop();
    if (durationMs <= 0 || !window()) {
        apply(to);
        return;
    }
    if (!m_animated) {
        m_animated = std::make_unique<Animated>();
        m_animated->animation = new QVariantAnimation(this);
        connect(m_animated->animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            if (m_animated->step)
                m_animated->step(value.toReal());
        });
    }
    m_animated->step = std::move(apply);
    m_animated->animation->setDuration(durationMs);
    m_animated->animation->setStartValue(from);
    m_animated->animation->setEndValue(to);
    m_animated->animation->start();
}

// ---- accessibility ----

namespace {

// Told when a screen reader becomes active; installed as the library loads,
// before any platform or test can say so, and never removed.
struct ActivationWatch : QAccessible::ActivationObserver {
    ActivationWatch() { QAccessible::installActivationObserver(this); }
    void accessibilityActiveChanged(bool active) override
    {
        if (!active || g_accessibilityWanted)
            return;
        g_accessibilityWanted = true;
        DrawnItem::tellAllWindows();
    }
};
ActivationWatch *const g_activationWatch = new ActivationWatch;

} // namespace

bool DrawnItem::accessibilityWanted()
{
    return g_accessibilityWanted || QAccessible::isActive();
}

void DrawnItem::tellAllWindows()
{
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow *window : windows) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            tellTree(quick->contentItem());
    }
}

void DrawnItem::tellTree(QQuickItem *item)
{
    if (auto *drawn = qobject_cast<DrawnItem *>(item)) {
        drawn->updateAccessibility();
        drawn->writeAccessibility();
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        tellTree(child);
}

void DrawnItem::setAccessibility(const Accessibility &accessibility)
{
    if (accessibility == m_accessibility && (m_accessibilityTold || !m_accessibilityKept))
        return;
    m_accessibility = accessibility;
    m_accessibilityKept = true;
    writeAccessibility();
}

void DrawnItem::writeAccessibility()
{
    if (!m_accessibilityKept || !accessibilityWanted())
        return;
    QObject *attached = accessibleAttached(this, true);
    if (!attached)
        return; // no engine registered QtQuick yet: told once one did
    struct Properties {
        QMetaProperty role, name, description, checkable, checked, focused, focusable, selected;
    };
    static const Properties properties{g_accessible.property("role"),      g_accessible.property("name"),
                                       g_accessible.property("description"), g_accessible.property("checkable"),
                                       g_accessible.property("checked"),   g_accessible.property("focused"),
                                       g_accessible.property("focusable"), g_accessible.property("selected")};
    const Accessibility &now = m_accessibility;
    const Accessibility &was = m_accessibilityWritten;
    const bool fresh = !m_accessibilityTold;
    // Only what moved is written: a card is told again as its texts or its
    // row's focus move.
    if (fresh || now.role != was.role)
        properties.role.write(attached, QVariant::fromValue(now.role));
    if (fresh || now.name != was.name)
        properties.name.write(attached, now.name);
    if (fresh || now.description != was.description)
        properties.description.write(attached, now.description);
    if (fresh || now.checkable != was.checkable)
        properties.checkable.write(attached, now.checkable);
    if (fresh || now.checked != was.checked)
        properties.checked.write(attached, now.checked);
    if (fresh || now.focused != was.focused)
        properties.focused.write(attached, now.focused);
    // Written only once set: an item that takes the Tab focus reads as focusable by itself.
    if ((fresh && now.focusable) || (!fresh && now.focusable != was.focusable))
        properties.focusable.write(attached, now.focusable);
    if (fresh || now.selected != was.selected)
        properties.selected.write(attached, now.selected);
    m_accessibilityWritten = now;
    m_accessibilityTold = true;
}

// ---- input ----

bool DrawnItem::callAction(const QJSValue &action)
{
    if (!action.isCallable())
        return false;
    const QJSValue result = QJSValue(action).call();
    if (result.isError())
        qmlWarning(this) << result.toString();
    return true;
}

bool DrawnItem::handKeyToQml(const QJSValue &handler, QKeyEvent *event, bool initiallyAccepted,
                             const QJSValueList &extra)
{
    return callQmlKeyHandler(this, handler, *event, initiallyAccepted, extra);
}

void DrawnItem::setHoveredState(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    hoverChanged();
}

void DrawnItem::hoverEnterEvent(QHoverEvent *event)
{
    QQuickItem::hoverEnterEvent(event);
    setHoveredState(true);
}

// A move over the item hovers it even without an enter before it. Qt 6.4
// counts an item as hovered once it sends the enter, also when an ancestor
// filtering its children's pointer events swallowed it: a StackView does so
// for the whole of a page's transition. From then on the item only gets
// moves, and a card the pointer came to during a transition never lit up
// while the pointer stayed on it.
void DrawnItem::hoverMoveEvent(QHoverEvent *event)
{
    QQuickItem::hoverMoveEvent(event);
    setHoveredState(true);
}

void DrawnItem::hoverLeaveEvent(QHoverEvent *event)
{
    QQuickItem::hoverLeaveEvent(event);
    setHoveredState(false);
}

void DrawnItem::mousePressEvent(QMouseEvent *event)
{
    const PressRules rules = pressRules();
    if (!(rules.buttons & event->button()) || m_pressButton != Qt::NoButton) {
        event->ignore();
        return;
    }
    m_pressButton = event->button();
    m_pressPoint = event->position();
    m_pressHeld = false;
    if (rules.holdIsLongPress && m_pressButton == Qt::LeftButton)
        m_pressHold.start(QGuiApplication::styleHints()->mousePressAndHoldInterval(), this);
    event->accept();
    pressChanged();
}

void DrawnItem::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressButton == Qt::NoButton || !pressRules().dragCancels)
        return;
    const QPointF moved = event->position() - m_pressPoint;
    if (std::max(std::abs(moved.x()), std::abs(moved.y())) > QGuiApplication::styleHints()->startDragDistance())
        cancelPress();
}

void DrawnItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressButton == Qt::NoButton || event->button() != m_pressButton)
        return;
    const Qt::MouseButton button = m_pressButton;
    const bool held = m_pressHeld;
    const bool inside = contains(event->position());
    cancelPress();
    event->accept();
    if (held || !inside)
        return;
    if (button == Qt::LeftButton)
        pointerTap();
    else if (button == Qt::RightButton && pressRules().secondaryIsLongPress)
        pointerLongPress();
}

void DrawnItem::mouseUngrabEvent()
{
    cancelPress();
}

void DrawnItem::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_pressHold.timerId()) {
        QQuickItem::timerEvent(event);
        return;
    }
    m_pressHold.stop();
    m_pressHeld = true;
    pointerLongPress();
}

void DrawnItem::cancelPress()
{
    m_pressHold.stop();
    const bool was = m_pressButton != Qt::NoButton;
    m_pressButton = Qt::NoButton;
    m_pressHeld = false;
    if (was)
        pressChanged();
}

// ---- parts ----

QQuickItem *DrawnItem::makePart(const DrawnPartFiles &table, std::size_t index, QQuickItem *parent,
                                const QVariantMap &initialProperties, const std::function<void(QQuickItem *)> &place)
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine || !parent)
        return nullptr;
    QQmlComponent *component =
        cards::PartComponents::of(engine, QString::fromLatin1(table.name), table.folder, table.files)->component(index);
    return component ? cards::createPart(component, this, parent, initialProperties, place) : nullptr;
}

void DrawnItem::dropPart(QQuickItem *part)
{
    cards::dropPart(part);
}

} // namespace tarvo
