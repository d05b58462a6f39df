#pragma once

// What the request service's view models share: their repository, required;
// one state, replaced whole and announced by the owner's changed() signal
// until the owner is disposed; and the flow generations of its loads and of
// its own life. Owner derives from QObject and from this class.

#include "data/repositories/seerr_repository.h"

#include <async_support/flow_guard.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace tarvo {

template <class Owner, class State>
class SeerrViewState {
public:
    const State &state() const { return m_state; }

protected:
    // Throws std::invalid_argument without a repository, naming the owner.
    SeerrViewState(std::shared_ptr<SeerrRepository> repository, const char *owner) : m_repository(std::move(repository))
    {
        if (!m_repository)
            throw std::invalid_argument(std::string(owner) + " needs a SeerrRepository");
    }

    void setState(State state)
    {
        m_state = std::move(state);
        if (!m_disposed)
            emit static_cast<Owner &>(*this).changed();
    }
    // Makes every flow under way stale and ends the notifications.
    void closeFlows()
    {
        m_disposed = true;
        m_loads.close();
        m_lifetime.close();
    }

    std::shared_ptr<SeerrRepository> m_repository;
    State m_state;
    bool m_disposed = false;
    FlowGeneration m_loads;    // a newer load makes an older one's results stale
    FlowGeneration m_lifetime; // closed at dispose
};

} // namespace tarvo
