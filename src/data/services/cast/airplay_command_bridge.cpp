/*
 * Listens to the AirPlay channel's events and turns those that carry a command into calls on the
 * playback manager. start makes the connection and dispose breaks it; each command runs detached,
 * with failures going to the cast log category.
 */
#include "data/services/cast/airplay_command_bridge.h"

#include "data/services/cast/native_cast_channels.h"

#include "async_support/detached_task.h"
#include "playback_core/playback_manager.h"

#include <QLoggingCategory>

// The category is defined in cast_service.cpp, so both share one log name.
Q_DECLARE_LOGGING_CATEGORY(lcCast)

namespace tarvo {

AirPlayCommandBridge::AirPlayCommandBridge(std::shared_ptr<NativeAirPlayChannel> channel,
                                           std::shared_ptr<PlaybackManager> playback)
    : m_channel(std::move(channel)), m_playback(std::move(playback))
{
}

void AirPlayCommandBridge::start()
{
    // A second start would connect again and apply each command twice.
    if (m_started || !m_channel)
        return;
    m_started = true;
    m_subscription = connect(m_channel.get(), &NativeAirPlayChannel::airPlayEvent, this,
                             [this](const QVariantMap &event) { handleEvent(event); });
}

void AirPlayCommandBridge::dispose()
{
    // Clearing the flag lets start connect again later.
    disconnect(m_subscription);
    m_started = false;
}

void AirPlayCommandBridge::handleEvent(const QVariantMap &event)
{
    // The channel also reports connection and playback states, which CastService handles; only
    // "command" events pass here.
    if (!m_playback || event.value(QStringLiteral("kind")).toString() != u"airPlay"
        || event.value(QStringLiteral("state")).toString() != u"command")
        return;
    const QString command = event.value(QStringLiteral("command")).toString();
    if (command == u"play") {
        runDetached(m_playback->resume(), lcCast, "AirPlay play");
    } else if (command == u"pause") {
        runDetached(m_playback->pause(), lcCast, "AirPlay pause");
    } else if (command == u"seek") {
        // QVariant would also convert text or fractions to a number, hence the check of the type
        // itself. A position of 15,000,000 ticks seeks to 1,500 ms; anything else is ignored.
        const QVariant ticks = event.value(QStringLiteral("positionTicks"));
        bool ok = false;
        const qint64 value = ticks.toLongLong(&ok);
        if (ticks.isValid() && ok && (ticks.typeId() == QMetaType::Int || ticks.typeId() == QMetaType::LongLong
                                      || ticks.typeId() == QMetaType::UInt || ticks.typeId() == QMetaType::ULongLong))
            runDetached(m_playback->seekTo(value / 10'000), lcCast, "AirPlay seek"); // ticks / 10 µs, in ms
    }
}

} // namespace tarvo
