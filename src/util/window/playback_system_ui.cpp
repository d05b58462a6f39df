/*
 * Keeps the requested orientations and the safe-area insets in process-wide values, and switches a
 * game screen in and out of immersive mode. Entering claims that mode through SystemUi under the
 * owner's address, so restoring needs the same owner and the same immersive flag to let the claim
 * go. Taking the keyboard away is a separate call.
 */
#include "util/window/playback_system_ui.h"

#include "util/window/system_ui.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QQuickItem>

namespace tarvo {

namespace {
Qt::ScreenOrientations &orientations()
{
    static Qt::ScreenOrientations value = PreferredOrientations::kAll;
    return value;
}
QMarginsF &insets()
{
    static QMarginsF value;
    return value;
}

// The object is asked through a synchronous event, so its type need not be known; an unanswered
// query leaves an invalid value, which reads as false.
bool takesText(QObject *object)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(object, &query);
    return query.value(Qt::ImEnabled).toBool();
}
} // namespace

Qt::ScreenOrientations PreferredOrientations::current() { return orientations(); }
void PreferredOrientations::set(Qt::ScreenOrientations value) { orientations() = value; }
void PreferredOrientations::resetForTesting() { orientations() = kAll; }

QMarginsF SafeAreaInsets::current() { return insets(); }
void SafeAreaInsets::setForTesting(const QMarginsF &value) { insets() = value; }

void GamePlaybackSystemUi::enter(const void *owner, bool immersive, bool landscapeLock)
{
    if (!immersive)
        return;
    SystemUi::hold(owner);
    if (landscapeLock)
        PreferredOrientations::set(PreferredOrientations::kLandscape);
}

void GamePlaybackSystemUi::restore(const void *owner, bool immersive)
{
    if (!immersive)
        return;
    SystemUi::release(owner);
    PreferredOrientations::set(PreferredOrientations::kAll);
}

void detachTextInputForPlayback()
{
    if (!qGuiApp)
        return;
    // A focused item that takes no text keeps its focus, and so its key input.
    if (auto *item = qobject_cast<QQuickItem *>(QGuiApplication::focusObject()); item && takesText(item))
        item->setFocus(false);
    QInputMethod *input = QGuiApplication::inputMethod();
    input->hide();
    input->reset();
}

} // namespace tarvo
