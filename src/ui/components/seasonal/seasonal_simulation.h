#pragma once

// The particles of the seasonal overlay over home: a fixed-capacity table of
// particles (falling pieces, fireflies, fireworks rockets with their bursts,
// flyers) whose motion is closed-form in each particle's age. It owns no
// surface and no timer: its layer tells it the size (resize), the time that
// passed (step) and asks it, once per frame, to fill caller-owned sprite
// buffers (write) drawn in one call with the sprite sheet. Plain C++: it
// knows no Qt Quick type and allocates nothing after construction.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QString;

namespace tarvo {

enum class SeasonalEffect : std::uint8_t { snow, fireworks, confetti, leaves, christmas, petals, fireflies, halloween };
enum class SeasonalDensity : std::uint8_t { light, normal, heavy };

struct SeasonalDensityCounts {
    int baseCount = 0;   // the falling population, fireflies
    int accentCount = 0; // flyers, fireworks rockets
};
SeasonalDensityCounts seasonalDensityCounts(SeasonalDensity density);

// The effect a preference text names after normalisation ("snow", …,
// "halloween"); none for "none" or any other text.
std::optional<SeasonalEffect> seasonalEffectNamed(const QString &name);
// The density of a normalised density text; "normal" for any other text.
SeasonalDensity seasonalDensityNamed(const QString &name);
const char *seasonalEffectName(SeasonalEffect effect);

// A small uniform generator (xoshiro256**), seeded with an integer.
class SeasonalRandom {
public:
    explicit SeasonalRandom(std::uint64_t seed);
    // Seeded from the system's entropy.
    static SeasonalRandom fromSystem();
    // Uniform in [0, 1).
    double next();
    // Uniform in [0, bound).
    int nextInt(int bound);
    bool nextBool() { return next() < 0.5; }

private:
    std::uint64_t nextBits();
    std::array<std::uint64_t, 4> m_state{};
};

// Where each of the 32 sprites lies in the atlas image: (left, top, right,
// bottom) of sprite i at 4i..4i+3, and the side of a cell, in device pixels.
struct SeasonalSpriteSheet {
    static constexpr int spriteCount = 32;
    std::array<float, 4 * spriteCount> rects{};
    double cellSize = 0;
};

class SeasonalSimulation {
public:
    enum class Kind : std::uint8_t { falling, rocket, spark, flash, firefly, flyer };
    static constexpr int maxRockets = 6;

    // `random` is the main generator (the flyers' own is seeded from it).
    SeasonalSimulation(SeasonalEffect effect, SeasonalDensity density, SeasonalRandom random);

    // A new surface size in logical pixels: refills the table. Sizes that
    // are not finite or not positive, and changes under 1 px, are ignored.
    void resize(double width, double height);
    // Advances by `dt` seconds: steps of 0 or less or over 0.25 s are
    // skipped, longer than 0.05 s shortened to it.
    void step(double dt);
    // Fills 4 floats per sprite into `transforms` (rotation-scale: cos·s,
    // sin·s, tx, ty) and `rects` (the sheet's source rectangle) and one ARGB
    // colour into `colors`; returns the number of sprites. Stops where the
    // shortest buffer ends.
    int write(const SeasonalSpriteSheet &sheet, std::span<float> transforms, std::span<float> rects,
              std::span<std::uint32_t> colors) const;

    SeasonalEffect effect() const { return m_effect; }
    SeasonalDensity density() const { return m_density; }
    int capacity() const { return m_capacity; }
    // The sprites one write may emit: the capacity, and three trail sprites
    // for each rocket of the fireworks.
    int spriteCapacity() const;
    int fallCap() const { return m_fallCap; }
    int flyerCap() const { return m_flyerCap; }
    int count() const { return m_count; }
    int rockets() const { return m_rockets; }
    int flyers() const { return m_flyers; }
    double time() const { return m_time; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    double spawnRate() const { return m_spawnRate; }
    double flyerRate() const { return m_flyerRate; }

private:
    friend struct SeasonalSimulationProbe;

    void reseed();
    void spawn(double offset);
    void spawnFalling(int slot, double offset);
    void spawnFirefly(int slot, double offset);
    void spawnRocket(int slot, double offset);
    void spawnFlyer(double offset);
    void fillFlyer(int slot, double offset);
    void clearSlot(int slot);
    double rocketY(int i, double t) const;
    void queueBurst(int i, double late);
    void burst(int j);
    void place(int i);
    bool offscreen(int i) const;
    void removeAt(int i);

    SeasonalEffect m_effect;
    SeasonalDensity m_density;
    int m_fallCap = 0;
    int m_flyerCap = 0;
    int m_capacity = 0;
    SeasonalRandom m_random;
    SeasonalRandom m_flyerRandom;

    double m_width = 0;
    double m_height = 0;
    double m_time = 0;
    int m_count = 0;
    int m_rockets = 0;
    int m_flyers = 0;
    double m_spawnRate = 0;
    double m_spawnCarry = 0;
    double m_flyerRate = 0;
    double m_flyerCarry = 0;

    int m_burstCount = 0;
    std::array<double, maxRockets> m_burstX{};
    std::array<double, maxRockets> m_burstY{};
    std::array<double, maxRockets> m_burstAge{};
    std::array<std::int32_t, maxRockets> m_burstSeed{};
    std::array<std::uint32_t, maxRockets> m_burstColor{};

    // The particle table, capacity + 1 long: the last slot is scratch for a
    // spawn made while the table is full (generated, then dropped).
    std::vector<Kind> m_kind;
    std::vector<std::uint8_t> m_sprite;
    std::vector<std::int32_t> m_seed;
    std::vector<std::uint32_t> m_color;
    std::vector<double> m_x0, m_y0, m_vx, m_vy, m_age, m_life, m_size, m_alpha;
    std::vector<double> m_amp, m_freq, m_phase, m_amp2, m_freq2, m_phase2;
    std::vector<double> m_rot0, m_spin, m_flip0, m_flipRate;
    std::vector<double> m_x, m_y, m_rot;
};

} // namespace tarvo
