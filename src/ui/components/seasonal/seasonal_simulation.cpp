/*
 * Runs a pool of particles whose positions are formulas of their age, and turns them into sprite
 * transforms, atlas rectangles and colours. A slot is one index into a set of parallel arrays, and
 * the live ones are 0 to m_count - 1, in no lasting order. resize() must first accept a size,
 * because until then step() and write() do nothing; it calls reseed(), which fills the pool as if
 * the effect had run for a while. step() then ages and drops particles, turns expired rockets into
 * bursts and spawns replacements, while write() only reads. One more slot, at index m_capacity,
 * takes the spawns that find no room.
 */
#include "ui/components/seasonal/seasonal_simulation.h"

#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;
constexpr double flyerMargin = 38.4; // 0.8 × 48: a flyer starts and ends this far outside
// Must stay above flyerMargin and the largest falling sprite: a flyer enters at -38.4 and a
// blossom of up to 32 px starts at y = -32, so neither is dropped as offscreen on its first step.
constexpr double offscreenMargin = 48;

constexpr std::array<std::uint32_t, 8> confettiColors{0xFFE53935, 0xFF1E88E5, 0xFF43A047, 0xFFFDD835,
                                                      0xFFD81B60, 0xFFFB8C00, 0xFF8E24AA, 0xFF00ACC1};
constexpr std::array<std::uint32_t, 6> petalColors{0xFFFFB7C5, 0xFFF8BBD0, 0xFFFFD1DC,
                                                   0xFFFCE4EC, 0xFFFFFFFF, 0xFFF48FB1};
constexpr std::array<std::uint32_t, 7> autumnLeafColors{0xFFD2691E, 0xFFB5451B, 0xFFE08A1E, 0xFFC9A227,
                                                        0xFF8B4513, 0xFFA63D20, 0xFF7A8B2A};
constexpr std::array<std::uint32_t, 5> halloweenLeafColors{0xFFFF7518, 0xFFE65100, 0xFFFFA000, 0xFF8E24AA,
                                                           0xFF6A1B9A};
constexpr std::array<std::uint32_t, 5> baubleColors{0xFFD32F2F, 0xFF2E7D32, 0xFFFFC107, 0xFF1565C0, 0xFFC0C0C0};
constexpr std::array<std::uint32_t, 3> fireflyColors{0xFFE6FF70, 0xFFFFF59D, 0xFFD4FF4F};
constexpr std::array<std::uint32_t, 7> rocketColors{0xFFFF5252, 0xFFFFD740, 0xFF69F0AE, 0xFF40C4FF,
                                                    0xFFE040FB, 0xFFFF6E40, 0xFFFFFFFF};
constexpr std::uint32_t snowTint = 0xFFDDEEFF;
constexpr std::uint32_t goldStar = 0xFFFFD54F;
constexpr std::uint32_t paleStar = 0xFFFFF3C4;
constexpr std::uint32_t batColor = 0xFF2E2238;
constexpr std::uint32_t burstFlashColor = 0xFFFFF4E0;
constexpr std::uint32_t whiteHotSpark = 0xFFFFF6E5;
constexpr std::uint32_t white = 0xFFFFFFFF;

// Values are indices into the sheet's rectangles, and the gaps are animation frames: write() adds
// 0 to 5 to confettiStrip, confettiDisc and petal, and 0 to 2 to bat. Renumbering means keeping
// those runs free.
enum Sprite : std::uint8_t {
    softDot = 0,
    crystal = 1,
    ovalLeaf = 2,
    mapleLeaf = 3,
    glow = 4,
    confettiStrip = 5,
    confettiDisc = 11,
    petal = 17,
    bauble = 23,
    star = 24,
    bat = 25,
    blossom = 28,
    bee = 29,
    ghost = 30,
    sweet = 31,
};

// Entry ⌊f × n⌋ of a palette, for a draw f in [0, 1).
template <std::size_t N>
std::uint32_t pick(const std::array<std::uint32_t, N> &palette, double f)
{
    // The clamp keeps a rescaled draw that rounding pushes slightly out of [0, 1) inside the
    // palette. With 7 colours, f = 0.5 gives 3.5 and so entry 3.
    const auto index = static_cast<std::size_t>(std::clamp(f * double(N), 0.0, double(N - 1)));
    return palette[index];
}

// Slowest and fastest fall, in window heights per second.
struct FallRange {
    double lo;
    double hi;
};

FallRange fallRange(SeasonalEffect effect)
{
    switch (effect) {
    case SeasonalEffect::snow:
    case SeasonalEffect::christmas:
        return {0.045, 0.1};
    case SeasonalEffect::leaves:
    case SeasonalEffect::halloween:
        return {0.035, 0.07};
    case SeasonalEffect::confetti:
        return {0.07, 0.13};
    case SeasonalEffect::petals:
        return {0.04, 0.075};
    case SeasonalEffect::fireworks:
    case SeasonalEffect::fireflies:
        break;
    }
    // Equal bounds would turn the mean life in reseed() into 0/0. They are not reached there:
    // fireworks return earlier and fireflies use a fixed mean.
    return {1.0, 1.0};
}

// Red, green and blue bytes scaled and rounded, the alpha byte kept.
std::uint32_t darkened(std::uint32_t argb, double factor)
{
    // For example 0xFFFFB7C5 at 0.86 gives 219, 157 and 169, so 0xFFDB9DA9.
    const auto channel = [&](int shift) {
        const double value = double((argb >> shift) & 0xFF) * factor;
        return std::uint32_t(std::lround(std::clamp(value, 0.0, 255.0))) << shift;
    };
    return (argb & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// Advances the caller's x as well as returning a mixed value, so repeated calls on one seed give
// different words.
std::uint64_t splitMix(std::uint64_t &x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 63, since a shift by 64 is undefined.
constexpr std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// The sprite buffers of one write, and how many entries they hold.
struct SpriteOut {
    const SeasonalSpriteSheet &sheet;
    std::span<float> transforms;
    std::span<float> rects;
    std::span<std::uint32_t> colors;
    // Sprites that fit in the shortest of the three buffers.
    int room;
    int n = 0;

    bool full() const { return n >= room; }
    // Appends one sprite, or does nothing once the buffers are full. A transform is scaled cosine,
    // scaled sine and a translation chosen so that the centre of the cell, not its corner, lands
    // on (x, y). With a cell of 10, size 20 and no rotation at (100, 50), the scale is 2 and the
    // translation (90, 40).
    void put(int sprite, double x, double y, double rotation, double size, double opacity, std::uint32_t rgb)
    {
        if (full())
            return;
        const double cell = sheet.cellSize;
        // An empty sheet has no cell to scale from, so the sprite shrinks to nothing instead of
        // dividing by zero.
        const double scale = cell > 0 ? size / cell : 0;
        const double h = cell / 2;
        const double c = std::cos(rotation) * scale;
        const double s = std::sin(rotation) * scale;
        const std::size_t k = std::size_t(n);
        transforms[4 * k] = float(c);
        transforms[4 * k + 1] = float(s);
        transforms[4 * k + 2] = float(x - c * h + s * h);
        transforms[4 * k + 3] = float(y - s * h - c * h);
        const std::size_t from = 4 * std::size_t(std::clamp(sprite, 0, SeasonalSpriteSheet::spriteCount - 1));
        std::copy_n(sheet.rects.begin() + std::ptrdiff_t(from), 4, rects.begin() + std::ptrdiff_t(4 * k));
        const double o = opacity > 0 ? std::min(opacity, 1.0) : 0.0; // NaN too
        // The alpha byte of rgb is thrown away and the opacity takes its place: 0.5 becomes 128.
        colors[k] = (std::uint32_t(std::lround(o * 255)) << 24) | (rgb & 0xFFFFFFu);
        ++n;
    }
};

} // namespace

// The first number is the base for the falling pool, the second the accents: it sets the cap on
// flyers and the launch rate of rockets.
SeasonalDensityCounts seasonalDensityCounts(SeasonalDensity density)
{
    switch (density) {
    case SeasonalDensity::light:
        return {30, 1};
    case SeasonalDensity::normal:
        return {60, 2};
    case SeasonalDensity::heavy:
        return {120, 3};
    }
    return {60, 2};
}

namespace {
// Must follow the order of the enum's values, because the names are indexed by them and a found
// index is cast back.
constexpr std::array<const char *, 8> effectNames{"snow",      "fireworks", "confetti",  "leaves",
                                                  "christmas", "petals",    "fireflies", "halloween"};
}

const char *seasonalEffectName(SeasonalEffect effect) { return effectNames[std::size_t(effect)]; }

// The match is exact and case-sensitive; an unknown name gives no effect, so the caller must
// handle that.
std::optional<SeasonalEffect> seasonalEffectNamed(const QString &name)
{
    for (std::size_t i = 0; i < effectNames.size(); ++i) {
        if (name == QLatin1String(effectNames[i]))
            return SeasonalEffect(i);
    }
    return std::nullopt;
}

// Unlike an effect, an unknown density silently becomes normal.
SeasonalDensity seasonalDensityNamed(const QString &name)
{
    if (name == QLatin1String("light"))
        return SeasonalDensity::light;
    if (name == QLatin1String("heavy"))
        return SeasonalDensity::heavy;
    return SeasonalDensity::normal;
}

// ---- SeasonalRandom ----

SeasonalRandom::SeasonalRandom(std::uint64_t seed)
{
    // The generator would stay at zero forever from an all-zero state. The four words come from
    // four different inputs of a one-to-one mix, so at most one can be zero, whatever the seed.
    for (std::uint64_t &word : m_state)
        word = splitMix(seed);
}

// Gives a different run each time; for a repeatable one, construct from a fixed seed.
SeasonalRandom SeasonalRandom::fromSystem() { return SeasonalRandom(QRandomGenerator::system()->generate64()); }

// One step of xoshiro256**. The result and t are taken from s[1] before the xors change it, so
// these lines can't be reordered.
std::uint64_t SeasonalRandom::nextBits()
{
    auto &s = m_state;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

// Keeps the top 53 bits, as many as a double holds exactly, so the result can be 0 but stays below
// 1.
double SeasonalRandom::next() { return double(nextBits() >> 11) * 0x1.0p-53; }

int SeasonalRandom::nextInt(int bound)
{
    // Returns without a draw, so a bound of 1 or less leaves the stream where it was.
    if (bound <= 1)
        return 0;
    return int((nextBits() >> 32) % std::uint64_t(bound));
}

// ---- SeasonalSimulation ----

SeasonalSimulation::SeasonalSimulation(SeasonalEffect effect, SeasonalDensity density, SeasonalRandom random)
    : m_effect(effect)
    , m_density(density)
    , m_random(random)
    , m_flyerRandom(0)
{
    // Flyers get their own stream, seeded by one draw of the main one. How many draws a flyer
    // takes depends on its kind, and this way it doesn't shift the sequence the falling particles
    // see.
    m_flyerRandom = SeasonalRandom(std::uint64_t(m_random.nextInt(1 << 30)));
    const auto [base, accent] = seasonalDensityCounts(density);
    // At normal density petals get 60 falling and 2 flyers, fireflies 30, halloween 36 falling and
    // 4 flyers.
    switch (effect) {
    case SeasonalEffect::petals:
        m_fallCap = base;
        m_flyerCap = accent;
        break;
    case SeasonalEffect::fireflies:
        m_fallCap = base / 2;
        break;
    case SeasonalEffect::halloween:
        m_fallCap = int(std::lround(base * 0.6));
        m_flyerCap = 2 * accent;
        break;
    case SeasonalEffect::fireworks:
        break;
    default:
        m_fallCap = base;
        break;
    }
    // A burst is one flash and 36 sparks, 37 slots. Normal density has room for 4 bursts, 148
    // slots, which rockets in flight share.
    m_capacity = effect == SeasonalEffect::fireworks ? 37 * (accent + 2) : m_fallCap + m_flyerCap;

    // The extra slot is the scratch one that spawn() and spawnFlyer() fill when the pool is full.
    const std::size_t slotCount = std::size_t(m_capacity) + 1;
    m_kind.assign(slotCount, Kind::falling);
    m_sprite.assign(slotCount, 0);
    m_seed.assign(slotCount, 0);
    m_color.assign(slotCount, white);
    for (std::vector<double> *array :
         {&m_x0, &m_y0, &m_vx, &m_vy, &m_age, &m_life, &m_size, &m_alpha, &m_amp, &m_freq, &m_phase, &m_amp2,
          &m_freq2, &m_phase2, &m_rot0, &m_spin, &m_flip0, &m_flipRate, &m_x, &m_y, &m_rot})
        array->assign(slotCount, 0.0);
}

// Size the buffers for write() by this, not by the particle count: a rocket draws up to three
// trail sprites besides its own.
int SeasonalSimulation::spriteCapacity() const
{
    return m_capacity + (m_effect == SeasonalEffect::fireworks ? 3 * maxRockets : 0);
}

void SeasonalSimulation::resize(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return;
    // Compares with the last accepted size, not the last one offered, so small changes add up:
    // from 800, a width of 800.6 is ignored and 801.2 then restarts the effect.
    if (std::abs(width - m_width) < 1 && std::abs(height - m_height) < 1)
        return;
    m_width = width;
    m_height = height;
    reseed();
}

// Rebuilds the population for the current size. m_time and the random streams are left alone, so a
// resize doesn't replay the opening fade and gives new particles rather than the same ones.
void SeasonalSimulation::reseed()
{
    m_count = 0;
    m_rockets = 0;
    m_flyers = 0;
    m_spawnCarry = 0;
    m_flyerCarry = 0;
    m_flyerRate = 0;
    const int accent = seasonalDensityCounts(m_density).accentCount;

    if (m_effect == SeasonalEffect::fireworks) {
        const int n = std::min(accent, maxRockets);
        // At normal density about 0.71 rockets a second, one every 1.4 s.
        m_spawnRate = accent / 2.8;
        for (int i = 0; i < n; ++i) {
            spawnRocket(i, 0);
            // Spreads the first rockets along their climb so they don't burst together: of two,
            // one starts at the ground and the other halfway through its life.
            m_age[std::size_t(i)] = m_life[std::size_t(i)] * i / n;
            place(i);
            ++m_count;
            ++m_rockets;
        }
        return;
    }

    // The mean of the 7 to 14 s that spawnFirefly() draws.
    double meanLife = 10.5;
    if (m_effect != SeasonalEffect::fireflies) {
        const auto [lo, hi] = fallRange(m_effect);
        // The mean of distance over speed for speeds uniform in lo to hi, where the mean of 1/v is
        // ln(hi/lo) / (hi - lo). The 58 approximates the 48 px below the window plus the sprite's
        // start above it. For snow at a height of 1000 this is about 15.4 s.
        meanLife = (1 + 58 / m_height) * std::log(hi / lo) / (hi - lo);
    }
    // Starts at 90% of the cap, 54 of 60, and spawns at the rate at which that many expire, so the
    // count hovers there and random swings seldom hit the cap. Snow in the case above gets about
    // 3.5 a second.
    const int n = std::min(int(std::lround(m_fallCap * 0.9)), m_fallCap);
    m_spawnRate = n / meanLife;
    for (int i = 0; i < n; ++i) {
        const int slot = m_count;
        if (m_effect == SeasonalEffect::fireflies)
            spawnFirefly(slot, 0);
        else
            spawnFalling(slot, 0);
        // A random age scatters the particles along their paths instead of starting them in one
        // row. It has to follow the spawn, which sets the life, and precede place(), which reads
        // the age.
        m_age[std::size_t(slot)] = m_random.next() * m_life[std::size_t(slot)];
        place(slot);
        ++m_count;
    }

    if (m_flyerCap > 0) {
        // With a cap of 2 this is 0.16 a second, one flyer every 6.25 s, and round(1.2) = 1 is
        // there from the start.
        m_flyerRate = 0.8 * m_flyerCap / 10;
        const int flyers = std::min(int(std::lround(m_flyerCap * 0.6)), m_flyerCap);
        for (int i = 0; i < flyers; ++i) {
            const int slot = m_count;
            fillFlyer(slot, 0);
            m_age[std::size_t(slot)] = m_flyerRandom.next() * m_life[std::size_t(slot)];
            place(slot);
            ++m_count;
            ++m_flyers;
        }
    }
}

// Advances by dt seconds. Removal comes before bursts and spawns so that they can reuse the freed
// slots.
void SeasonalSimulation::step(double dt)
{
    // The negated test also rejects NaN. A gap over a quarter of a second is skipped altogether,
    // so the scene resumes where it stood after a pause; one between 0.05 and 0.25 s is cut to
    // 0.05 and the motion briefly slows.
    if (m_width <= 0 || !(dt > 0) || dt > 0.25)
        return;
    dt = std::min(dt, 0.05);
    m_time += dt;
    m_burstCount = 0;

    int i = 0;
    while (i < m_count) {
        const std::size_t s = std::size_t(i);
        m_age[s] += dt;
        const bool expired = m_age[s] >= m_life[s];
        // The burst is only queued here. Adding its particles now would append them to the range
        // this loop is walking, and they would be aged twice. The overshoot goes along so that
        // they start at the right age.
        if (expired && m_kind[s] == Kind::rocket)
            queueBurst(i, m_age[s] - m_life[s]);
        if (!expired) {
            place(i);
            if (!offscreen(i)) {
                ++i;
                continue;
            }
        }
        if (m_kind[s] == Kind::rocket)
            --m_rockets;
        else if (m_kind[s] == Kind::flyer)
            --m_flyers;
        // i stays put, because the last particle has moved into this slot and hasn't been aged
        // yet.
        removeAt(i);
    }

    for (int j = 0; j < m_burstCount; ++j)
        burst(j);

    // Fractions of a particle carry over between steps. At 4 a second, a carry of 0.95 and a step
    // of 0.05 s give 1.15: one spawns, and the 0.15 left means it was due 0.0375 s ago, which
    // becomes its starting age. Spawns thus don't bunch up on frame boundaries.
    m_spawnCarry += m_spawnRate * dt;
    while (m_spawnCarry >= 1) {
        m_spawnCarry -= 1;
        spawn(m_spawnCarry / m_spawnRate);
    }
    if (m_flyerRate > 0) {
        m_flyerCarry += m_flyerRate * dt;
        while (m_flyerCarry >= 1) {
            m_flyerCarry -= 1;
            spawnFlyer(m_flyerCarry / m_flyerRate);
        }
    }
}

// A full pool still spawns, into the scratch slot, so the random stream moves on just as if there
// had been room.
void SeasonalSimulation::spawn(double offset)
{
    const bool fireworks = m_effect == SeasonalEffect::fireworks;
    // Flyers have a cap of their own and are left out of the falling count; the second test
    // protects the arrays.
    const bool full = fireworks ? (m_count >= m_capacity || m_rockets >= maxRockets)
                                : (m_count - m_flyers >= m_fallCap || m_count >= m_capacity);
    const int slot = full ? m_capacity : m_count;
    if (fireworks)
        spawnRocket(slot, offset);
    else if (m_effect == SeasonalEffect::fireflies)
        spawnFirefly(slot, offset);
    else
        spawnFalling(slot, offset);
    if (full)
        return;
    place(slot);
    ++m_count;
    if (fireworks)
        ++m_rockets;
}

// Wipes what the previous particle left in the slot, since a spawner sets only the fields its kind
// uses. m_kind is not reset, so the caller must set it.
void SeasonalSimulation::clearSlot(int slot)
{
    const std::size_t s = std::size_t(slot);
    m_sprite[s] = 0;
    m_seed[s] = 0;
    m_color[s] = white;
    for (std::vector<double> *array : {&m_x0, &m_y0, &m_vx, &m_vy, &m_age, &m_life, &m_size, &m_alpha, &m_amp,
                                       &m_freq, &m_phase, &m_amp2, &m_freq2, &m_phase2, &m_rot0, &m_spin, &m_flip0,
                                       &m_flipRate, &m_x, &m_y, &m_rot})
        (*array)[s] = 0;
}

// The draw a acts as nearness: a higher one makes a particle faster and wider swinging, and larger
// within its sprite type. b picks the sprite, c the colour, d the swing rate and e the drift.
// Changing the order or number of draws changes what a given seed produces.
void SeasonalSimulation::spawnFalling(int slot, double offset)
{
    const std::size_t s = std::size_t(slot);
    clearSlot(slot);
    const double W = m_width;
    const double H = m_height;
    const double a = m_random.next();
    const double b = m_random.next();
    const double c = m_random.next();
    const double d = m_random.next();
    const double e = m_random.next();

    std::uint8_t sprite = softDot;
    std::uint32_t color = white;
    double size = 0;
    double alpha = 0;
    double spin = 0;
    double flipRate = 0;
    const SeasonalEffect effect = m_effect;
    if (effect == SeasonalEffect::snow || (effect == SeasonalEffect::christmas && b >= 0.28)) {
        const double w = m_random.next();
        // Needs both draws, so about 20% of snow is crystals (0.45 × 0.45). At christmas b is
        // already at least 0.28 here, which leaves about 8% of the particles.
        const bool isCrystal = a > 0.55 && b < 0.45;
        sprite = isCrystal ? crystal : softDot;
        color = c < 0.25 ? snowTint : white;
        size = isCrystal ? 9 + 8 * a : 4 + 10 * a;
        alpha = 0.35 + 0.6 * a;
        spin = (w - 0.5) * 1.2;
    } else if (effect == SeasonalEffect::christmas) {
        const double w = m_random.next();
        const bool isStar = c < 0.4;
        sprite = isStar ? star : bauble;
        // Stretches what is left of c back over [0, 1), or the first baubles would be left out: c
        // = 0.85 becomes 0.75 and picks entry 3.
        color = isStar ? (c < 0.2 ? goldStar : paleStar) : pick(baubleColors, (c - 0.4) / 0.6);
        size = 14 + 10 * a;
        alpha = 0.8 + 0.2 * a;
        spin = (w - 0.5) * (isStar ? 1.6 : 0.6);
    } else if (effect == SeasonalEffect::leaves || (effect == SeasonalEffect::halloween && b >= 0.4)) {
        const double w = m_random.next();
        // The same stretch for halloween, whose b starts at 0.4 here: 0.85 becomes 0.75, a maple
        // leaf.
        const double variant = effect == SeasonalEffect::leaves ? b : (b - 0.4) / 0.6;
        sprite = variant >= 0.5 ? mapleLeaf : ovalLeaf;
        color = effect == SeasonalEffect::leaves ? pick(autumnLeafColors, c) : pick(halloweenLeafColors, c);
        size = 14 + 14 * a;
        alpha = 0.7 + 0.3 * a;
        spin = (w - 0.5) * 0.8;
    } else if (effect == SeasonalEffect::halloween) {
        const double w = m_random.next();
        sprite = sweet;
        size = 18 + 10 * a;
        alpha = 1.0;
        spin = (w - 0.5) * 2;
    } else if (effect == SeasonalEffect::confetti) {
        const double w = m_random.next();
        const double A = m_random.next();
        sprite = b < 0.6 ? confettiStrip : confettiDisc;
        color = pick(confettiColors, c);
        size = 7 + 6 * a;
        alpha = 0.85 + 0.15 * a;
        spin = (w - 0.5) * 6;
        // A rate above zero is what makes write() treat the sprite as the first of six tilt
        // frames.
        flipRate = 4 + 5 * A;
    } else if (b >= 0.3) { // petals
        const double w = m_random.next();
        const double A = m_random.next();
        sprite = petal;
        color = pick(petalColors, c);
        size = 12 + 8 * a;
        alpha = 0.75 + 0.25 * a;
        spin = (w - 0.5) * 0.6;
        flipRate = 1.5 + 2 * A;
    } else {
        const double w = m_random.next();
        sprite = blossom;
        size = 20 + 12 * a;
        alpha = 0.85 + 0.15 * a;
        spin = w - 0.5;
    }

    // drift is the full spread of sideways speed in widths per second, so 0.02 means at most 1% of
    // the width either way; amp is in pixels.
    double drift = 0.02;
    double freq = 0.5 + 0.8 * d;
    double amp = 4 + 14 * a;
    switch (effect) {
    case SeasonalEffect::leaves:
    case SeasonalEffect::halloween:
        drift = 0.03;
        freq = 0.9 + 0.8 * d;
        amp = 18 + 37 * a;
        break;
    case SeasonalEffect::confetti:
        drift = 0.04;
        freq = 1.5 + 2 * d;
        amp = 6 + 14 * a;
        break;
    case SeasonalEffect::petals:
        drift = 0.035;
        freq = 0.8 + 0.7 * d;
        amp = 12 + 28 * a;
        break;
    default:
        break;
    }

    const auto [lo, hi] = fallRange(effect);
    m_kind[s] = Kind::falling;
    m_sprite[s] = sprite;
    m_color[s] = color;
    m_size[s] = size;
    m_alpha[s] = alpha;
    m_x0[s] = m_random.next() * W;
    // One full size above the edge, so the sprite enters from out of sight even when rotated.
    m_y0[s] = -size;
    m_vx[s] = (e - 0.5) * drift * W;
    m_vy[s] = (lo + (hi - lo) * a) * H;
    m_amp[s] = amp;
    m_freq[s] = freq;
    m_phase[s] = m_random.next() * twoPi;
    m_rot0[s] = m_random.next() * twoPi;
    m_spin[s] = spin;
    m_flip0[s] = m_random.next() * twoPi;
    m_flipRate[s] = flipRate;
    // The time to reach 48 px below the window, where offscreen() would drop it too. A dot of 9 px
    // at 72.5 px/s in a height of 1000 lives 1057 / 72.5, about 14.6 s.
    m_life[s] = (H + 48 - m_y0[s]) / m_vy[s];
    m_age[s] = offset;
}

// Swings scale with the shorter side, so the wandering suits narrow windows too. No sprite is set,
// because write() draws this kind with the glow.
void SeasonalSimulation::spawnFirefly(int slot, double offset)
{
    const std::size_t s = std::size_t(slot);
    clearSlot(slot);
    const double W = m_width;
    const double H = m_height;
    const double M = std::min(W, H);
    const double a = m_random.next();
    m_color[s] = fireflyColors[std::size_t(m_random.nextInt(3))];
    m_kind[s] = Kind::firefly;
    m_size[s] = 8 + 8 * a;
    m_alpha[s] = 0.6 + 0.4 * a;
    m_x0[s] = (0.08 + 0.84 * m_random.next()) * W;
    m_y0[s] = (0.25 + 0.7 * m_random.next()) * H;
    m_vx[s] = (m_random.next() - 0.5) * 6;
    m_vy[s] = (m_random.next() - 0.5) * 6;
    m_amp[s] = (0.02 + 0.03 * m_random.next()) * M;
    m_freq[s] = 0.2 + 0.4 * m_random.next();
    m_phase[s] = m_random.next() * twoPi;
    m_amp2[s] = (0.015 + 0.02 * m_random.next()) * M;
    m_freq2[s] = 0.25 + 0.45 * m_random.next();
    m_phase2[s] = m_random.next() * twoPi;
    // For this kind the flip rate and phase drive the light's pulse in write(), not a tilt.
    m_flipRate[s] = 1.2 + 1.4 * m_random.next();
    m_flip0[s] = m_random.next() * twoPi;
    m_life[s] = 7 + 7 * m_random.next();
    m_age[s] = offset;
}

void SeasonalSimulation::spawnRocket(int slot, double offset)
{
    const std::size_t s = std::size_t(slot);
    clearSlot(slot);
    const double W = m_width;
    const double H = m_height;
    m_kind[s] = Kind::rocket;
    m_x0[s] = (0.12 + 0.76 * m_random.next()) * W;
    m_y0[s] = H + 8;
    // For a rocket m_vy is a height, not a speed: 12% to 45% of the way down the window.
    m_vy[s] = (0.12 + 0.33 * m_random.next()) * H; // the apex
    m_life[s] = 1 + 0.5 * m_random.next();
    m_vx[s] = (m_random.next() - 0.5) * 0.04 * W;
    m_color[s] = rocketColors[std::size_t(m_random.nextInt(7))];
    // The burst draws from a generator of its own with this seed, so its many draws don't touch
    // the main stream.
    m_seed[s] = m_random.nextInt(1 << 30);
    m_size[s] = 12;
    m_alpha[s] = 1;
    m_age[s] = offset;
}

// Climbs fast and slows to a stop at the apex. From 1008 to an apex of 200, half the life covers
// 75% of the way, to 402. write() also calls this for earlier times to draw the trail.
double SeasonalSimulation::rocketY(int i, double t) const
{
    const std::size_t s = std::size_t(i);
    const double u = std::min(t / m_life[s], 1.0);
    return m_y0[s] + (m_vy[s] - m_y0[s]) * (1 - (1 - u) * (1 - u));
}

void SeasonalSimulation::queueBurst(int i, double late)
{
    if (m_burstCount >= maxRockets)
        return;
    const std::size_t s = std::size_t(i);
    const std::size_t j = std::size_t(m_burstCount++);
    // Takes the position at the exact end of life rather than at the current age, so a late step
    // doesn't shift the burst.
    m_burstX[j] = m_x0[s] + m_vx[s] * m_life[s];
    m_burstY[j] = m_vy[s];
    m_burstAge[j] = late;
    m_burstSeed[j] = m_seed[s];
    m_burstColor[j] = m_color[s];
}

// Adds the flash first and then the sparks, as far as slots allow; a nearly full pool gets a
// thinner burst.
void SeasonalSimulation::burst(int j)
{
    const std::size_t b = std::size_t(j);
    SeasonalRandom random(std::uint64_t(std::uint32_t(m_burstSeed[b])));
    const double r0 = random.next();
    const double q = random.next();
    const std::uint32_t color = m_burstColor[b];
    const std::uint32_t second = q < 0.35 ? rocketColors[std::size_t(random.nextInt(7))] : color;
    const double R = (0.2 + 0.12 * r0) * std::min(m_width, m_height);
    const double x = m_burstX[b];
    const double y = m_burstY[b];
    const double age = m_burstAge[b];

    if (m_count < m_capacity) {
        const int i = m_count;
        const std::size_t s = std::size_t(i);
        clearSlot(i);
        m_kind[s] = Kind::flash;
        m_x0[s] = x;
        m_y0[s] = y;
        m_size[s] = 0.9 * R;
        m_alpha[s] = 0.3;
        m_color[s] = burstFlashColor;
        m_life[s] = 0.3;
        m_age[s] = age;
        place(i);
        ++m_count;
    }
    for (int k = 0; k < 36 && m_count < m_capacity; ++k) {
        const double j1 = random.next();
        const double speedDraw = random.next();
        const double p = random.next();
        const double life = 1.2 + 0.7 * random.next();
        const double size = 10 + 5 * random.next();
        const double phase = random.next() * twoPi;
        // Sparks are 10° apart with a jitter of at most about 4.3° either way, less than half the
        // gap, so the ring stays even and no two neighbours swap.
        const double theta = k * twoPi / 36 + (j1 - 0.5) * 0.15;
        // The 1.8 must equal the drag in place(): such a spark coasts u / 1.8 in the end, so R is
        // the reach of the fastest and 0.7 R that of the slowest.
        const double u = 1.8 * R * (0.7 + 0.3 * speedDraw);
        const int i = m_count;
        const std::size_t s = std::size_t(i);
        clearSlot(i);
        m_kind[s] = Kind::spark;
        m_x0[s] = x;
        m_y0[s] = y;
        m_vx[s] = std::cos(theta) * u;
        m_vy[s] = std::sin(theta) * u;
        m_life[s] = life;
        m_size[s] = size;
        m_alpha[s] = 1;
        m_phase[s] = phase;
        m_color[s] = p < 0.2 ? whiteHotSpark : (p < 0.6 ? color : second);
        m_age[s] = age;
        place(i);
        ++m_count;
    }
}

void SeasonalSimulation::spawnFlyer(double offset)
{
    const bool full = m_flyers >= m_flyerCap || m_count >= m_capacity;
    const int slot = full ? m_capacity : m_count;
    fillFlyer(slot, offset);
    if (full)
        return;
    place(slot);
    ++m_count;
    ++m_flyers;
}

// Fills a slot without counting it, so the caller must raise m_count and m_flyers.
void SeasonalSimulation::fillFlyer(int slot, double offset)
{
    const std::size_t s = std::size_t(slot);
    clearSlot(slot);
    const double W = m_width;
    const double H = m_height;
    SeasonalRandom &r = m_flyerRandom;
    const double a = r.next();
    const bool right = r.nextBool();
    std::uint8_t sprite = bee;
    if (m_effect != SeasonalEffect::petals)
        sprite = r.next() < 0.35 ? ghost : bat;
    const double f = r.next();
    const double h = r.next();
    const double lo = sprite == ghost ? 0.035 : 0.07;
    const double hi = sprite == ghost ? 0.06 : 0.13;
    const double v = (lo + (hi - lo) * f) * W;

    m_kind[s] = Kind::flyer;
    m_sprite[s] = sprite;
    // The side it enters from fixes the sign of its speed below, so it crosses the whole window.
    m_x0[s] = right ? -flyerMargin : W + flyerMargin;
    m_vx[s] = right ? v : -v;
    m_vy[s] = (r.next() - 0.5) * 0.03 * H;
    m_phase[s] = r.next() * twoPi;
    m_phase2[s] = r.next() * twoPi;
    // In turns, not radians, as write() uses only its fraction for the wing beat.
    m_flip0[s] = r.next();
    m_amp2[s] = 0;
    m_flipRate[s] = 0;
    if (sprite == bee) {
        m_size[s] = 22 + 10 * a;
        m_alpha[s] = 1;
        m_color[s] = white;
        m_y0[s] = (0.15 + 0.55 * r.next()) * H;
        m_amp[s] = 10 + 12 * h;
        m_freq[s] = 2 + 1.5 * h;
        m_amp2[s] = 2 + 2 * r.next();
        m_freq2[s] = 18 + 8 * r.next();
    } else if (sprite == ghost) {
        m_size[s] = 36 + 16 * a;
        m_alpha[s] = 0.85;
        m_color[s] = white;
        m_y0[s] = (0.1 + 0.4 * r.next()) * H;
        m_amp[s] = 12 + 14 * h;
        m_freq[s] = 0.8 + 0.6 * h;
    } else {
        m_size[s] = 18 + 12 * a;
        m_alpha[s] = 0.92;
        m_color[s] = batColor;
        m_y0[s] = (0.08 + 0.47 * r.next()) * H;
        m_amp[s] = 6 + 12 * h;
        m_freq[s] = 1.5 + 1.5 * h;
        m_flipRate[s] = 3.5 + 1.5 * r.next();
    }
    // The time from margin to margin. A bee at 100 px/s in a width of 1000 takes 1076.8 / 100,
    // about 10.8 s.
    m_life[s] = (W + 2 * flyerMargin) / v;
    m_age[s] = offset;
}

// Computes the position afresh from the start values and the age, so no error builds up over
// steps. It must run after a change of age, because offscreen() and write() read the stored
// result.
void SeasonalSimulation::place(int i)
{
    const std::size_t s = std::size_t(i);
    const double t = m_age[s];
    switch (m_kind[s]) {
    case Kind::falling: {
        const double phi = m_freq[s] * t + m_phase[s];
        m_x[s] = m_x0[s] + m_vx[s] * t + m_amp[s] * std::sin(phi);
        m_y[s] = m_y0[s] + m_vy[s] * t;
        double rotation = m_rot0[s] + m_spin[s] * t;
        // The cosine is the rate of the sideways sine, so the tilt is greatest in the middle of
        // the swing, where the particle moves fastest, and zero at its ends.
        if (m_effect == SeasonalEffect::leaves || m_effect == SeasonalEffect::halloween)
            rotation += 0.6 * std::cos(phi);
        else if (m_effect == SeasonalEffect::petals)
            rotation += 0.4 * std::cos(phi);
        m_rot[s] = rotation;
        break;
    }
    case Kind::rocket:
        m_x[s] = m_x0[s] + m_vx[s] * t;
        m_y[s] = rocketY(i, t);
        break;
    case Kind::spark: {
        constexpr double drag = 1.8;
        const double g = 0.22 * m_height;
        // The integral of exp(-1.8 t): it nears 0.56, which limits how far the initial speed
        // carries a spark. The vertical formula adds a fall that settles at g / drag, about 122
        // px/s in a height of 1000.
        const double e = (1 - std::exp(-drag * t)) / drag;
        m_x[s] = m_x0[s] + m_vx[s] * e;
        m_y[s] = m_y0[s] + (g / drag) * t + (m_vy[s] - g / drag) * e;
        break;
    }
    case Kind::flash:
        m_x[s] = m_x0[s];
        m_y[s] = m_y0[s];
        break;
    case Kind::firefly: {
        const double phi = m_freq[s] * t + m_phase[s];
        m_x[s] = m_x0[s] + m_vx[s] * t + m_amp[s] * std::sin(phi) + 0.3 * m_amp[s] * std::sin(2.7 * phi + m_phase2[s]);
        m_y[s] = m_y0[s] + m_vy[s] * t + m_amp2[s] * std::sin(m_freq2[s] * t + m_phase2[s]);
        break;
    }
    case Kind::flyer: {
        const double phi = m_freq[s] * t + m_phase[s];
        m_x[s] = m_x0[s] + m_vx[s] * t;
        m_y[s] = m_y0[s] + m_vy[s] * t + m_amp[s] * std::sin(phi) + m_amp2[s] * std::sin(m_freq2[s] * t + m_phase2[s]);
        // A bee turns to its heading, taken from the velocity without the quick wobble of m_amp2,
        // which would make it jitter. Level flight to the right gives a quarter turn.
        if (m_sprite[s] == bee)
            m_rot[s] = std::atan2(m_vy[s] + m_amp[s] * m_freq[s] * std::cos(phi), m_vx[s]) + std::numbers::pi / 2;
        else
            m_rot[s] = 0.15 * std::cos(phi);
        break;
    }
    }
}

bool SeasonalSimulation::offscreen(int i) const
{
    const std::size_t s = std::size_t(i);
    return m_x[s] < -offscreenMargin || m_x[s] > m_width + offscreenMargin || m_y[s] < -offscreenMargin
        || m_y[s] > m_height + offscreenMargin;
}

// Fills the gap with the last live slot, which is cheap but changes the order. A new per-particle
// array must be added here, in clearSlot() and in the constructor, or its values stay behind with
// the wrong particle. The rocket and flyer counters are the caller's business.
void SeasonalSimulation::removeAt(int i)
{
    --m_count;
    if (i == m_count)
        return;
    const std::size_t to = std::size_t(i);
    const std::size_t from = std::size_t(m_count);
    m_kind[to] = m_kind[from];
    m_sprite[to] = m_sprite[from];
    m_seed[to] = m_seed[from];
    m_color[to] = m_color[from];
    for (std::vector<double> *array : {&m_x0, &m_y0, &m_vx, &m_vy, &m_age, &m_life, &m_size, &m_alpha, &m_amp,
                                       &m_freq, &m_phase, &m_amp2, &m_freq2, &m_phase2, &m_rot0, &m_spin, &m_flip0,
                                       &m_flipRate, &m_x, &m_y, &m_rot})
        (*array)[to] = (*array)[from];
}

// Returns the number of sprites written. Short buffers cut off the rest rather than fail, and
// entries past the returned count keep their old contents.
int SeasonalSimulation::write(const SeasonalSpriteSheet &sheet, std::span<float> transforms, std::span<float> rects,
                              std::span<std::uint32_t> colors) const
{
    if (m_width <= 0)
        return 0;
    const std::size_t room = std::min({transforms.size() / 4, rects.size() / 4, colors.size()});
    SpriteOut out{sheet, transforms, rects, colors, int(std::min<std::size_t>(room, 1u << 30))};
    // The whole effect fades in over its first 1.5 s of simulated time; at 0.75 s it is at half
    // strength.
    const double fade = std::min(m_time / 1.5, 1.0);
    for (int i = 0; i < m_count && !out.full(); ++i) {
        const std::size_t s = std::size_t(i);
        const double t = m_age[s];
        switch (m_kind[s]) {
        case Kind::falling: {
            int sprite = m_sprite[s];
            std::uint32_t color = m_color[s];
            double opacity = m_alpha[s];
            if (m_flipRate[s] > 0) {
                // The cosine is the tilt: its size picks the frame and a negative sign shows the
                // darker back. At -0.8 this is frame 4, darkened.
                const double kappa = std::cos(m_flipRate[s] * t + m_flip0[s]);
                // A cosine of a half in exact arithmetic lands on the upper
                // frame, as rounding half away from zero asks.
                sprite += int(std::lround(std::abs(kappa) * 5 + 1e-9));
                if (kappa < 0)
                    color = darkened(color, m_effect == SeasonalEffect::petals ? 0.86 : 0.72);
            }
            if (sprite == star)
                opacity *= 0.7 + 0.3 * std::sin(5 * t + m_phase[s]);
            out.put(sprite, m_x[s], m_y[s], m_rot[s], m_size[s], opacity * fade, color);
            break;
        }
        case Kind::rocket:
            out.put(glow, m_x[s], m_y[s], 0, m_size[s], fade, m_color[s]);
            // Repeats the rocket where it was 0.04, 0.08 and 0.12 s ago, at opacities 0.43, 0.26
            // and 0.09. The times only get earlier, so the first one before launch ends the trail.
            for (int j = 1; j <= 3; ++j) {
                const double tj = t - 0.04 * j;
                if (tj <= 0)
                    break;
                out.put(glow, m_x0[s] + m_vx[s] * tj, rocketY(i, tj), 0, m_size[s] * (1 - 0.18 * j),
                         (0.6 - 0.17 * j) * fade, m_color[s]);
            }
            break;
        case Kind::spark: {
            const double u = t / m_life[s];
            // The base is held at zero or above, because a negative one to the power 1.5 is NaN.
            double opacity = m_alpha[s] * std::pow(std::max(1 - u, 0.0), 1.5);
            if (u > 0.55)
                opacity *= 0.6 + 0.4 * std::sin(28 * t + m_phase[s]);
            out.put(glow, m_x[s], m_y[s], 0, m_size[s] * (1 - 0.35 * u), opacity * fade, m_color[s]);
            break;
        }
        case Kind::flash: {
            const double u = t / m_life[s];
            out.put(glow, m_x[s], m_y[s], 0, m_size[s] * (0.6 + 0.4 * u), m_alpha[s] * (1 - u) * (1 - u) * fade,
                     m_color[s]);
            break;
        }
        case Kind::firefly: {
            // Fades over 1.2 s at both ends of life, so a firefly neither pops up nor vanishes: at
            // an age of 0.3 s it has a quarter of its light.
            const double edge = std::clamp(std::min(t, m_life[s] - t) / 1.2, 0.0, 1.0);
            const double sigma = std::sin(m_flipRate[s] * t + m_flip0[s]);
            // Squaring makes the light peak twice per cycle of the sine and keeps it between 0.15
            // and 1.
            const double pulse = 0.15 + 0.85 * sigma * sigma;
            out.put(glow, m_x[s], m_y[s], 0, m_size[s] * (0.85 + 0.15 * pulse), m_alpha[s] * edge * pulse * fade,
                     m_color[s]);
            break;
        }
        case Kind::flyer: {
            int sprite = m_sprite[s];
            if (m_flipRate[s] > 0) {
                // Wings go through the three frames and back. A phase of 7.6 turns leaves 0.6,
                // quarter 2, so frame 2. Bees and ghosts have a rate of zero and keep their single
                // sprite.
                static constexpr std::array<int, 4> wings{0, 1, 2, 1};
                const double phi = m_flipRate[s] * t + m_flip0[s];
                const int quarter = std::clamp(int((phi - std::floor(phi)) * 4), 0, 3);
                sprite += wings[std::size_t(quarter)];
            }
            out.put(sprite, m_x[s], m_y[s], m_rot[s], m_size[s], m_alpha[s] * fade, m_color[s]);
            break;
        }
        }
    }
    return out.n;
}

} // namespace tarvo
