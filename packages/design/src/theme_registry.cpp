/*
 * Merges built-in, store and custom themes into one list and keeps the selected theme in two
 * forms. m_base is the theme as registered and m_active is the same theme after OLED darkening,
 * rebuilt by recompute() whenever the selection or tuning changes. List changes emit themesChanged
 * and leave m_base alone, so the active theme changes only through setActiveById or setOledTuning.
 */
#include "design/theme_registry.h"

#include "design/builtin_themes.h"
#include "design_logging.h"

#include <stdexcept>

namespace tarvo {

namespace {

// Replaces a match in place, so an overridden theme keeps its position in the list; a new id goes
// to the end.
void upsert(std::vector<std::pair<QString, ThemeSpecPtr>> &list, const QString &id, ThemeSpecPtr spec)
{
    for (auto &entry : list) {
        if (entry.first == id) {
            entry.second = std::move(spec);
            return;
        }
    }
    list.emplace_back(id, std::move(spec));
}

bool erase(std::vector<std::pair<QString, ThemeSpecPtr>> &list, const QString &id)
{
    return std::erase_if(list, [&](const auto &e) { return e.first == id; }) > 0;
}

} // namespace

const OledTuning &OledTuning::neutral()
{
    static const OledTuning tuning{0.0, 1.0, 1.0};
    return tuning;
}

ThemeRegistry::ThemeRegistry(QObject *parent)
    : QObject(parent)
    , m_base(BuiltinThemes::velkora())
    , m_active(BuiltinThemes::velkora())
{
}

ThemeRegistry::~ThemeRegistry() = default;

std::vector<std::pair<QString, ThemeSpecPtr>> ThemeRegistry::availableThemes() const
{
    std::vector<std::pair<QString, ThemeSpecPtr>> out;
    for (const ThemeSpecPtr &spec : BuiltinThemes::all())
        out.emplace_back(spec->id, spec);
    // Order sets precedence: a custom theme sharing an id with a store theme is applied last and
    // wins.
    for (const auto &[id, spec] : m_store)
        upsert(out, id, spec);
    for (const auto &[id, spec] : m_custom)
        upsert(out, id, spec);
    return out;
}

bool ThemeRegistry::isAvailable(const QString &id) const
{
    for (const auto &entry : availableThemes())
        if (entry.first == id)
            return true;
    return false;
}

ThemeSpecPtr ThemeRegistry::resolveById(const QString &id) const
{
    for (const auto &entry : availableThemes())
        if (entry.first == id)
            return entry.second;
    // An unknown id yields this built-in instead of null, so m_base stays usable.
    return BuiltinThemes::velkora();
}

void ThemeRegistry::setActiveById(const QString &id)
{
    m_base = resolveById(id);
    recompute();
}

void ThemeRegistry::setOledTuning(const OledTuning &tuning)
{
    if (tuning == m_tuning)
        return;
    m_tuning = tuning;
    recompute();
}

void ThemeRegistry::registerStoreTheme(ThemeSpecPtr spec)
{
    if (!spec)
        throw std::invalid_argument("Cannot register an empty store theme.");
    if (BuiltinThemes::isReserved(spec->id))
        throw std::invalid_argument(
            QStringLiteral("Cannot register store theme with reserved id \"%1\".").arg(spec->id).toStdString());
    upsert(m_store, spec->id, spec);
    emit themesChanged();
}

void ThemeRegistry::removeStoreTheme(const QString &id)
{
    if (erase(m_store, id))
        emit themesChanged();
}

QList<ThemeSpecPtr> ThemeRegistry::storeThemes() const
{
    QList<ThemeSpecPtr> out;
    for (const auto &entry : m_store)
        out.append(entry.second);
    return out;
}

void ThemeRegistry::replaceCustomThemes(const QList<ThemeSpecPtr> &specs)
{
    m_custom.clear();
    for (const ThemeSpecPtr &spec : specs) {
        // Null entries and reserved ids are dropped one by one; if an id repeats, the last spec
        // wins in the first one's position.
        if (!spec)
            continue;
        if (BuiltinThemes::isReserved(spec->id)) {
            qCWarning(lcDesign) << "Dropping server theme with reserved id" << spec->id;
            continue;
        }
        upsert(m_custom, spec->id, spec);
    }
    emit themesChanged();
}

void ThemeRegistry::removeCustom(const QString &id)
{
    if (erase(m_custom, id))
        emit themesChanged();
}

ThemeSpecPtr ThemeRegistry::applyOled(const ThemeSpecPtr &spec, const OledTuning &tuning)
{
    // Hands back the same shared pointer, so neutral tuning costs no copy.
    if (tuning.isNeutral() || !spec)
        return spec;
    const double a = tuning.amount;
    // Glass themes darken at half strength and keep their surface colour, since mixing with opaque
    // black also raises alpha. With amount 0.5, s is 0.5 normally and 0.25 for glass.
    const double s = spec->isGlass ? a * 0.5 : a;
    const ThemeColor black = ThemeColor::fromArgb(0xFF000000);
    const ThemeColorTokens &c = spec->colors;
    ThemeColorOverrides o;
    o.background = c.background.lerpTo(black, a);
    if (!spec->isGlass)
        o.surface = c.surface.lerpTo(black, s);
    o.surfaceVariant = c.surfaceVariant.lerpTo(black, s);
    o.inputBackground = c.inputBackground.lerpTo(black, s);
    o.buttonNormal = c.buttonNormal.lerpTo(black, s);
    o.buttonDisabled = c.buttonDisabled.lerpTo(black, s);
    // A theme without a card colour gets one here: 0xFF202020 at s 0.5 becomes 0xFF101010.
    o.card = c.card.value_or(ThemeColor::fromArgb(0xFF202020)).lerpTo(black, s);
    o.inputBorder = c.inputBorder.lerpTo(ThemeColor::fromArgb(0xFF6A6A6A), s * 0.5);
    return std::make_shared<const ThemeSpec>(spec->withColors(c.copyWith(o)));
}

void ThemeRegistry::recompute()
{
    // Starts from m_base each time; starting from m_active would darken further on every change.
    m_active = applyOled(m_base, m_tuning);
    emit activeChanged();
}

} // namespace tarvo
