/*
 * Asks ICU's plural rules for the category of a count and picks the message form that goes with
 * it. selectPluralForm tries the exact forms for 0, 1 and 2, then calls pluralCategory, which
 * takes the lock, gets the locale's entry from rulesFor and turns ICU's keyword into the enum with
 * parsePluralCategory. The entries live in one process-wide cache that is filled as locales are
 * first asked for.
 */
#include "l10n/plural_forms.h"

#include <QString>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace tarvo {
namespace {

using PC = PluralCategory;

// One locale's rule set, and the categories of the small counts it has
// answered (the counts labels show), so that those ask the rules once.
struct LocaleRules {
    std::unique_ptr<icu::PluralRules> rules;
    static constexpr qint64 kRemembered = 256;
    // Indexed by the absolute count 0 to 255; -1 marks a count not asked yet, otherwise the
    // PluralCategory value.
    std::array<std::int8_t, kRemembered> small;
    LocaleRules() { small.fill(-1); }
};

// One rule set per locale name, made on first use and kept for the run;
// called with the caller's lock held.
LocaleRules &rulesFor(QStringView localeName)
{
    static std::map<QString, LocaleRules, std::less<>> cache;
    // The pointer stays valid because map nodes do not move and nothing is erased from the cache.
    static std::pair<QString, LocaleRules *> last; // one locale is asked almost always
    if (last.second && last.first == localeName)
        return *last.second;
    auto it = cache.find(localeName);
    if (it == cache.end()) {
        LocaleRules made;
        UErrorCode status = U_ZERO_ERROR;
        made.rules.reset(icu::PluralRules::forLocale(icu::Locale(localeName.toLatin1().constData()), status));
        // A failed lookup is stored too, with null rules, so ICU is not asked again for that name
        // and its counts give Other.
        if (U_FAILURE(status))
            made.rules.reset();
        it = cache.emplace(localeName.toString(), std::move(made)).first;
    }
    last = {it->first, &it->second};
    return it->second;
}

constexpr const char16_t *kCategoryNames[] = {u"zero", u"one", u"two", u"few", u"many", u"other"};

} // namespace

PluralCategory pluralCategory(QStringView localeName, qint64 count)
{
    // Absolute value without overflow at the minimum.
    const qint64 n = count < 0 ? (count == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -count)
                               : count;
    // Guards the cache, the last-used shortcut and the small arrays, which are written even on a
    // plain query.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    LocaleRules &entry = rulesFor(localeName);
    if (!entry.rules)
        return PC::Other;
    if (n < LocaleRules::kRemembered && entry.small[std::size_t(n)] >= 0)
        return PluralCategory(entry.small[std::size_t(n)]);
    // The integer overload takes 32 bits, so larger counts go through double.
    const icu::UnicodeString keyword = n <= std::numeric_limits<int32_t>::max() ? entry.rules->select(int32_t(n))
                                                                                  : entry.rules->select(double(n));
    // A view into keyword's own buffer, so keyword must outlive it.
    const QStringView name(reinterpret_cast<const char16_t *>(keyword.getBuffer()), keyword.length());
    PluralCategory category = PC::Other;
    parsePluralCategory(name, &category);
    if (n < LocaleRules::kRemembered)
        entry.small[std::size_t(n)] = std::int8_t(category);
    return category;
}

PluralCategory selectPluralForm(QStringView localeName, qint64 count, unsigned formsPresent)
{
    const auto has = [formsPresent](PC c) { return (formsPresent & (1u << unsigned(c))) != 0; };
    // Exact forms win over the category: French 0 is in category one, yet a text with a zero form
    // shows that form.
    if (count == 0 && has(PC::Zero))
        return PC::Zero;
    if (count == 1 && has(PC::One))
        return PC::One;
    if (count == 2 && has(PC::Two))
        return PC::Two;
    switch (pluralCategory(localeName, count)) {
    case PC::Zero: return has(PC::Zero) ? PC::Zero : PC::Other;
    case PC::One: return has(PC::One) ? PC::One : PC::Other;
    case PC::Two:
        // Two is the only category with a second choice: few is tried before other.
        if (has(PC::Two)) return PC::Two;
        return has(PC::Few) ? PC::Few : PC::Other;
    case PC::Few: return has(PC::Few) ? PC::Few : PC::Other;
    case PC::Many: return has(PC::Many) ? PC::Many : PC::Other;
    case PC::Other: break;
    }
    return PC::Other;
}

QStringView pluralCategoryName(PluralCategory category)
{
    return QStringView(kCategoryNames[int(category)]);
}

bool parsePluralCategory(QStringView name, PluralCategory *category)
{
    // On no match the output is left untouched; pluralCategory relies on this to keep its preset
    // Other.
    for (int i = 0; i < kPluralCategoryCount; ++i) {
        if (name == QStringView(kCategoryNames[i])) {
            *category = PluralCategory(i);
            return true;
        }
    }
    return false;
}

} // namespace tarvo
