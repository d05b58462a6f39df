/*
 * Keeps immersive claims in one process-wide set of owner addresses, so a repeated hold counts
 * once and one release ends it.
 */
#include "util/window/system_ui.h"

namespace tarvo {

namespace {
QSet<const void *> &claims()
{
    static QSet<const void *> set;
    return set;
}
} // namespace

void SystemUi::hold(const void *owner) { claims().insert(owner); }
void SystemUi::release(const void *owner) { claims().remove(owner); }
bool SystemUi::immersive() { return !claims().isEmpty(); }
void SystemUi::resetForTesting() { claims().clear(); }

void PipService::enableAutoPiP(bool enabled, const void *owner)
{
    if (enabled) {
        m_owner = owner;
        return;
    }
    // A null owner clears whichever owner is recorded.
    if (owner && owner != m_owner)
        return;
    m_owner = nullptr;
}

} // namespace tarvo
