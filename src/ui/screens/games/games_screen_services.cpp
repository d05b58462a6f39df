/*
 * Ties a callback to the artwork gate for as long as the watch lives, and turns a game's fallback
 * colour into text for QML.
 */
#include "ui/screens/games/games_screen_services.h"

#include "data/games/game_library.h"
#include "data/games/retro_artwork_gate.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

ArtworkGateWatch::~ArtworkGateWatch()
{
    // Without a gate nothing was registered and m_listener is still -1.
    if (m_gate && m_listener >= 0)
        m_gate->removeListener(m_listener);
}

void ArtworkGateWatch::watch(std::shared_ptr<games::RetroArtworkActivityGate> gate, std::function<void()> changed)
{
    m_gate = std::move(gate);
    if (m_gate)
        m_listener = m_gate->addListener(std::move(changed));
}

bool ArtworkGateWatch::open() const { return !m_gate || m_gate->isOpen(); }

QString gameFallbackColorName(const QString &key) { return games::gameFallbackColor(key).name(); }

} // namespace tarvo
