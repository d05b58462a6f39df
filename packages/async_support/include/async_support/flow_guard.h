#pragma once

// Guards for the coroutines and deferred callbacks that carry a flow (a load,
// a sign-in, a server add, a playback start). A flow takes a ticket when it
// starts and asks it after every co_await whether it may still write: the
// owner must be alive and no newer flow of the same kind may have started
// since. A superseded or abandoned flow then changes nothing.
//
//     QCoro::Task<> Model::load()
//     {
//         const FlowTicket ticket = m_loads.start(this);
//         auto rows = co_await m_source->rows();
//         if (!ticket)
//             co_return;
//         setRows(rows);
//     }
//
// Work that only needs its owner alive (overlapping requests, a reply handled
// later) joins a generation that never starts a flow, and the owner closes it
// first thing in its destructor, before any member is torn down:
//
//     const FlowTicket alive = m_lifetime.join(this);
//     ...
//     Service::~Service() { m_lifetime.close(); }
//
// A ticket of a generation turns stale when the generation is destroyed too,
// so owners that are no QObject take tickets without one (start(), join()).

#include <QObject>
#include <QPointer>

#include <memory>

namespace tarvo {

class FlowTicket {
public:
    FlowTicket() = default;

    // The owner lives and no newer flow of this kind started.
    bool valid() const { return (!m_watchesOwner || m_owner) && m_current && *m_current == m_generation; }
    explicit operator bool() const { return valid(); }

private:
    friend class FlowGeneration;
    FlowTicket(QObject *owner, std::shared_ptr<const quint64> current, quint64 generation)
        : m_owner(owner), m_watchesOwner(owner != nullptr), m_current(std::move(current)), m_generation(generation)
    {
    }

    QPointer<QObject> m_owner;
    bool m_watchesOwner = false;
    std::shared_ptr<const quint64> m_current;
    quint64 m_generation = 0;
};

// The generation counter of one kind of flow; a member of the flow's owner.
class FlowGeneration {
public:
    FlowGeneration() = default;
    FlowGeneration(const FlowGeneration &) = delete;
    FlowGeneration &operator=(const FlowGeneration &) = delete;
    // Destroyed with its owner: every ticket it gave turns stale.
    ~FlowGeneration() { ++*m_current; }

    // Starts a flow: every earlier ticket of this counter turns stale. With an
    // owner the ticket also turns stale once the owner is destroyed.
    FlowTicket start(QObject *owner = nullptr)
    {
        ++*m_current;
        return m_closed ? FlowTicket() : FlowTicket(owner, m_current, *m_current);
    }
    // A ticket of the flow under way, for a part of it that starts later on
    // its own (a timer's tick): stale once the flow is superseded or cancelled.
    FlowTicket join(QObject *owner = nullptr) const
    {
        return m_closed ? FlowTicket() : FlowTicket(owner, m_current, *m_current);
    }
    // Abandons the flow under way (its ticket turns stale) without starting one.
    void cancel() { ++*m_current; }
    // Ends this kind of flow for good (the owner is being destroyed or was
    // disposed): the flow under way turns stale and every later ticket is
    // stale from the start, so that the ticket alone says whether a flow may
    // write.
    void close()
    {
        ++*m_current;
        m_closed = true;
    }
    bool isClosed() const { return m_closed; }
    // How many flows were started, abandoned or closed so far (a test reads
    // that a step superseded the flow under way).
    quint64 generation() const { return *m_current; }

    // A ticket that only watches the owner's lifetime, for flows that may
    // overlap (two removals of different rows).
    static FlowTicket ownerOnly(QObject *owner) { return FlowTicket(owner, std::make_shared<quint64>(0), 0); }

private:
    std::shared_ptr<quint64> m_current = std::make_shared<quint64>(0);
    bool m_closed = false;
};

} // namespace tarvo
