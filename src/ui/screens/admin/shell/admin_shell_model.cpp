/*
 * Tracks the window width, page depth and path of the administration frame and decides where a
 * directional key leads. The drawer and the hub are obtained only in attached(), so the setters
 * must also work before it, which is why m_drawer is checked for null. The hub is opened there and
 * closed in the destructor.
 */
#include "ui/screens/admin/shell/admin_shell_model.h"

#include "data/admin/admin_data_hub.h"
#include "ui/screens/admin/shell/admin_drawer_model.h"
#include "util/focus/dpad_keys.h"
#include "util/focus/focus_traversal.h"

#include <qml_singletons/qml_singletons.h>
#include <server_core/media_server_client.h>

#include <QQmlEngine>
#include <QQuickItem>

namespace tarvo {

AdminShellModel::AdminShellModel(QObject *parent) : AdminScreenModel(parent) {}

AdminShellModel::~AdminShellModel()
{
    if (m_hub)
        m_hub->close();
}

void AdminShellModel::attached()
{
    m_supported = m_services.administrationSupported && m_services.administrationSupported();
    m_drawer = new AdminDrawerModel(m_services.preferences, this);
    // The path may have been set before the drawer existed, so it is handed over here.
    m_drawer->setCurrentPath(m_path);
    // Without administration support the hub is never asked for, so m_hub stays null and the
    // destructor has nothing to close.
    if (m_supported && m_services.hub)
        m_hub = m_services.hub();
    if (m_hub)
        m_hub->open();
}

void AdminShellModel::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(m_width, width))
        return;
    m_width = width;
    m_notifier.publish();
}

void AdminShellModel::setStackDepth(int depth)
{
    if (m_depth == depth)
        return;
    m_depth = depth;
    m_notifier.publish();
}

void AdminShellModel::setCurrentPath(const QString &path)
{
    if (m_path == path)
        return;
    m_path = path;
    if (m_drawer)
        m_drawer->setCurrentPath(path);
    m_notifier.publish();
}

QString AdminShellModel::unsupportedText() const { return QString::fromLatin1(kAdminNotSupported); }

AdminShellModel::ContentKey AdminShellModel::contentKey(QQuickItem *from, int key, bool mirrored) const
{
    if (!DpadKeys::isDirectional(key))
        return NotDirectional;
    FocusTraversal::Direction direction = FocusTraversal::Up;
    if (DpadKeys::isDownKey(key))
        direction = FocusTraversal::Down;
    else if (DpadKeys::isLeftKey(key))
        direction = FocusTraversal::Left;
    else if (DpadKeys::isRightKey(key))
        direction = FocusTraversal::Right;
    if (from && FocusTraversal::moveFocusFrom(from, direction))
        return Moved;
    // Reached only when the page has no control that way. Unmirrored, Left gives ToDrawer and
    // Right gives Held; mirrored, the two swap.
    const FocusTraversal::Direction towardDrawer = mirrored ? FocusTraversal::Right : FocusTraversal::Left;
    if (direction == towardDrawer)
        return ToDrawer;
    return direction == FocusTraversal::Up ? ToAppBar : Held;
}

} // namespace tarvo
