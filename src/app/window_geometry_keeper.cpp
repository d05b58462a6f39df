/*
 * Saves where a window stands, once it has settled and again as it closes. Each change of
 * position, size or state starts one shared timer; when it fires, saveNow reads the window into
 * the remembered geometry and passes that to the save function given at construction.
 * storeWindowGeometry is the part that writes such a geometry into the preferences, inside one
 * notification batch.
 */
#include "app/window_geometry_keeper.h"

#include "preference/user_preferences.h"

#include <async_support/clock.h>

#include <QEvent>
#include <QQuickWindow>

namespace tarvo {

namespace {

QCoro::Task<void> writeWindowGeometry(std::shared_ptr<UserPreferences> prefs, SavedWindowGeometry g)
{
    co_await prefs->set(PreferenceDeclarations::windowFullscreen, g.fullscreen);
    co_await prefs->set(PreferenceDeclarations::windowMaximized, g.maximized);
    // A maximised or full-screen window leaves the stored size and position alone, so the last
    // normal bounds survive for the next start.
    if (g.fullscreen || g.maximized)
        co_return;
    co_await prefs->set(PreferenceDeclarations::windowWidth, g.width);
    co_await prefs->set(PreferenceDeclarations::windowHeight, g.height);
    co_await prefs->set(PreferenceDeclarations::windowX, g.x);
    co_await prefs->set(PreferenceDeclarations::windowY, g.y);
}

} // namespace

QCoro::Task<void> storeWindowGeometry(std::shared_ptr<UserPreferences> preferences, SavedWindowGeometry geometry)
{
    // The lambda only forwards its copies: writeWindowGeometry takes its arguments by value, so
    // its suspended writes do not depend on the lambda's captures.
    const std::function<QCoro::Task<void>()> writes = [preferences, geometry] {
        return writeWindowGeometry(preferences, geometry);
    };
    co_await preferences->batchNotifications(writes);
}

WindowGeometryKeeper::WindowGeometryKeeper(QQuickWindow *window, SavedWindowGeometry initial, SaveFunction save,
                                           std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_save(std::move(save))
    , m_saved(initial)
    , m_timer((clock ? clock : Clock::system())->createTimer())
{
    // Without a window the keeper stays inert: nothing is connected, and saveNow and setFullscreen
    // return early.
    if (!window)
        return;
    connect(window, &QWindow::xChanged, this, &WindowGeometryKeeper::scheduleSave);
    connect(window, &QWindow::yChanged, this, &WindowGeometryKeeper::scheduleSave);
    connect(window, &QWindow::widthChanged, this, &WindowGeometryKeeper::scheduleSave);
    connect(window, &QWindow::heightChanged, this, &WindowGeometryKeeper::scheduleSave);
    connect(window, &QWindow::windowStateChanged, this, &WindowGeometryKeeper::scheduleSave);
    window->installEventFilter(this);
}

// Defined here because destroying m_timer needs the full Timer type, which the header only
// declares.
WindowGeometryKeeper::~WindowGeometryKeeper() = default;

void WindowGeometryKeeper::scheduleSave()
{
    m_timer->start(std::chrono::milliseconds(kSaveDelayMs), false, [this] { saveNow(); });
}

bool WindowGeometryKeeper::saveScheduled() const { return m_timer->isActive(); }

bool WindowGeometryKeeper::isFullscreen() const
{
    return m_window && (m_window->windowStates() & Qt::WindowFullScreen);
}

void WindowGeometryKeeper::saveNow()
{
    // Drops a save still waiting, so closing within the delay does not save a second time.
    m_timer->stop();
    if (!m_window || !m_save)
        return;
    const Qt::WindowStates states = m_window->windowStates();
    m_saved.fullscreen = states & Qt::WindowFullScreen;
    m_saved.maximized = states & Qt::WindowMaximized;
    // Bounds are taken from a normal window only. If 1280x720 was remembered and the window is
    // maximised to 1920x1080, the save carries maximized = true with 1280x720.
    if (!m_saved.fullscreen && !(states & Qt::WindowMaximized)) {
        m_saved.width = m_window->width();
        m_saved.height = m_window->height();
        m_saved.x = m_window->x();
        m_saved.y = m_window->y();
    }
    m_save(m_saved);
}

void WindowGeometryKeeper::setFullscreen(bool on)
{
    if (!m_window || on == isFullscreen())
        return;
    if (on) {
        // Read before showFullScreen, which replaces the window's state.
        m_maximizedBeforeFullscreen = m_window->windowStates() & Qt::WindowMaximized;
        m_window->showFullScreen();
    } else if (m_maximizedBeforeFullscreen) {
        m_maximizedBeforeFullscreen = false;
        m_window->showMaximized();
    } else {
        m_window->showNormal();
    }
}

bool WindowGeometryKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the window is destroyed it is no longer a
    // QQuickWindow, and reading the pointer then would downcast a QWindow.
    if (event->type() == QEvent::Close && watched == m_window)
        saveNow();
    // The close is only observed; the event goes on to the window.
    return QObject::eventFilter(watched, event);
}

} // namespace tarvo
