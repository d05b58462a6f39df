/*
 * Connects the Google Cast and DLNA channels to a platform's event channels. Once attached, a
 * channel owns an event source, relays its events as its own signal and reports itself supported.
 */
#include "data/services/cast/native_cast_channels.h"

#include "data/services/cast/resilient_event_stream.h"

namespace tarvo {

// Defaulted here, not in the header, because destroying the unique_ptr member needs the complete
// NativeEventSource type.
NativeCastChannel::NativeCastChannel() = default;
NativeCastChannel::~NativeCastChannel() = default;

void NativeCastChannel::attachPlatform(PlatformEventChannels &platform, std::shared_ptr<Clock> clock)
{
    m_events = std::make_unique<NativeEventSource>(QString::fromLatin1(kNativeCastEventChannel), platform, std::move(clock));
    connect(m_events.get(), &NativeEventSource::event, this, &NativeCastChannel::googleCastEvent);
}

NativeDlnaChannel::NativeDlnaChannel() = default;
NativeDlnaChannel::~NativeDlnaChannel() = default;

void NativeDlnaChannel::attachPlatform(PlatformEventChannels &platform, std::shared_ptr<Clock> clock)
{
    m_events = std::make_unique<NativeEventSource>(QString::fromLatin1(kNativeDlnaEventChannel), platform, std::move(clock));
    connect(m_events.get(), &NativeEventSource::event, this, &NativeDlnaChannel::dlnaEvent);
}

} // namespace tarvo
