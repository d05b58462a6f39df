/*
 * Gives tests direct access to a simulation's per-slot arrays, its running totals and single steps
 * of its work. Most accessors return references, so a test can write an age, a position or the
 * clock in place and then call a step such as place() or spawn() by itself. One index names the
 * same particle in every array.
 */
#pragma once

// Reaches into a simulation's table, to set up the states the tests check.

#include "ui/components/seasonal/seasonal_simulation.h"

namespace tarvo {

// Holds a reference, so the simulation must outlive the probe.
struct SeasonalSimulationProbe {
    SeasonalSimulation &sim;

    using Kind = SeasonalSimulation::Kind;
    // Returned by value, unlike its neighbours: a test can read a slot's kind but not set it.
    Kind kind(int i) const { return sim.m_kind[std::size_t(i)]; }
    double &age(int i) { return sim.m_age[std::size_t(i)]; }
    double &life(int i) { return sim.m_life[std::size_t(i)]; }
    double &x0(int i) { return sim.m_x0[std::size_t(i)]; }
    double &x(int i) { return sim.m_x[std::size_t(i)]; }
    double &y(int i) { return sim.m_y[std::size_t(i)]; }
    double &alpha(int i) { return sim.m_alpha[std::size_t(i)]; }
    double &flip0(int i) { return sim.m_flip0[std::size_t(i)]; }
    double &flipRate(int i) { return sim.m_flipRate[std::size_t(i)]; }
    std::uint32_t &color(int i) { return sim.m_color[std::size_t(i)]; }
    std::uint8_t &sprite(int i) { return sim.m_sprite[std::size_t(i)]; }
    double &vx(int i) { return sim.m_vx[std::size_t(i)]; }
    int &count() { return sim.m_count; }
    int &rockets() { return sim.m_rockets; }
    double &time() { return sim.m_time; }
    double &spawnRate() { return sim.m_spawnRate; }
    double &flyerRate() { return sim.m_flyerRate; }
    void spawn() { sim.spawn(0); }
    void spawnRocket(int slot) { sim.spawnRocket(slot, 0); }
    void fillFlyer(int slot) { sim.fillFlyer(slot, 0); }
    void place(int i) { sim.place(i); }
    // Drops whatever was waiting, so that the new burst is the one at index 0, which fireBurst()
    // plays.
    void queueBurstOf(int i, double late)
    {
        sim.m_burstCount = 0;
        sim.queueBurst(i, late);
    }
    void fireBurst() { sim.burst(0); }
    int capacity() const { return sim.capacity(); }
};

} // namespace tarvo

#include <QMetaType>

// Lets QTest use the enums as data columns. The macro has to stand at global scope, hence after
// the namespace.
Q_DECLARE_METATYPE(tarvo::SeasonalEffect)
Q_DECLARE_METATYPE(tarvo::SeasonalDensity)
