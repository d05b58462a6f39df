/*
 * Holds the current zoom mode and passes each change to the engine through apply, whether it comes
 * from cycle or from the stored setting. cycle applies the mode before writing it, so when the
 * setting's watcher then reads the same value it does nothing. The toast is kept beside the mode
 * and cleared by a timer.
 */
#include "ui/screens/playback/player_zoom.h"

#include "async_support/detached_task.h"
#include "playback/backend/mpv_player_backend.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/player_texts.h"
#include <async_support/clock.h>

#include <QLoggingCategory>
#include <QRegularExpression>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcPlayerZoom, "tarvotv.player")
}

PlayerZoom::PlayerZoom(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<Clock> clock,
                       std::shared_ptr<MpvPlayerBackend> engine, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_clock(std::move(clock)), m_engine(std::move(engine))
{
    m_mode = m_preferences->get(PreferenceDeclarations::playerZoomMode);
    if (m_engine)
        m_engine->setZoomMode(m_mode);
    m_preferences->watch(this, [this] {
        const pref::ZoomMode stored = m_preferences->get(PreferenceDeclarations::playerZoomMode);
        if (stored != m_mode)
            apply(stored);
    }, PreferenceDeclarations::playerZoomMode);
    m_notifier.start();
}

QString PlayerZoom::modeName() const { return enumName(m_mode); }

QString PlayerZoom::label(pref::ZoomMode mode)
{
    // Matches the empty spot between a small and a capital letter, so the replacement adds a space
    // and eats no letter: autoCrop becomes auto Crop, then Auto Crop.
    static const QRegularExpression boundary(QStringLiteral("(?<=[a-z])(?=[A-Z])"));
    QString text = enumName(mode);
    text.replace(boundary, QStringLiteral(" "));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

void PlayerZoom::cycle()
{
    switch (m_mode) {
    case pref::ZoomMode::fit: apply(pref::ZoomMode::autoCrop); break;
    case pref::ZoomMode::autoCrop: apply(pref::ZoomMode::stretch); break;
    case pref::ZoomMode::stretch: apply(pref::ZoomMode::fit); break;
    }
    // apply has already set m_mode, so this stores the new mode; the picture does not wait for the
    // write.
    runDetached(m_preferences->set(PreferenceDeclarations::playerZoomMode, m_mode), lcPlayerZoom, "zoom write");
    showToast();
}

void PlayerZoom::apply(pref::ZoomMode mode)
{
    m_mode = mode;
    if (m_engine)
        m_engine->setZoomMode(mode);
    m_notifier.publish();
}

void PlayerZoom::showToast()
{
    m_toast = PlayerTexts::zoomModeTitle() + QStringLiteral(": ") + label(m_mode);
    m_notifier.publish();
    // Cycling again replaces the handle of the running timer, so the newest label gets its own
    // 3000 ms.
    m_toastTimer = m_clock->singleShot(std::chrono::milliseconds(kToastMs), [this] {
        m_toastTimer.reset();
        m_toast.clear();
        m_notifier.publish();
    });
}

} // namespace tarvo
