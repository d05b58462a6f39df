/*
 * Follows a replaceable saved-media presence and reports nothing saved or running while none is
 * bound.
 */
#include "di/adapters/chrome_saved_media_adapter.h"

#include "data/downloads/saved_media_presence.h"

namespace tarvo {

void ChromeSavedMediaAdapter::bind(std::shared_ptr<SavedMediaPresence> presence)
{
    // The old presence must be let go first, or its changes would still be announced after the
    // switch.
    disconnect(m_watch);
    m_presence = std::move(presence);
    if (m_presence)
        m_watch = connect(m_presence.get(), &SavedMediaPresence::presentChanged, this, [this] { emit changed(); });
    emit changed();
}

bool ChromeSavedMediaAdapter::saved() const
{
    return m_presence && m_presence->saved();
}

bool ChromeSavedMediaAdapter::running() const
{
    return m_presence && m_presence->running();
}

} // namespace tarvo
