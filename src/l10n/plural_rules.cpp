/*
 * Computes plural categories from a built-in table of integer rules, one small function per
 * language family, with no library behind it. pluralCategory makes the count non-negative, finds
 * the rule by locale name or else by language, and runs it; selectPluralForm puts exact forms
 * first and handles missing ones. The rules keep no state, so calls need no lock. It defines the
 * same four public functions as plural_forms.cpp, so a binary can link in just one of the two.
 */
#include "l10n/plural_rules.h"

#include <QString>

namespace tarvo {
namespace {

using PC = PluralCategory;

// Integer-only forms of the CLDR rules (v = 0, f = t = 0, i = n), so operands
// reduce to n and its trailing digits.
bool inRange(qint64 v, qint64 lo, qint64 hi) { return v >= lo && v <= hi; }

PC ruleOneIsOne(qint64 n) { return n == 1 ? PC::One : PC::Other; }
// Covers just 0 and 1, as pluralCategory never passes a negative number.
PC ruleZeroOrOne(qint64 n) { return n <= 1 ? PC::One : PC::Other; }
PC ruleOther(qint64) { return PC::Other; }

// Latin languages whose millions take the many form (es, fr, it, pt, ca).
PC manyForMillions(qint64 n, PC below)
{
    // Zero is also divisible by a million, hence the explicit test: Spanish 0 must stay Other.
    // 1000000 and 3000000 give Many, 1500000 gives Other.
    if (below == PC::Other && n != 0 && n % 1000000 == 0)
        return PC::Many;
    return below;
}

PC ruleSpanish(qint64 n) { return manyForMillions(n, ruleOneIsOne(n)); }
PC ruleFrench(qint64 n) { return manyForMillions(n, ruleZeroOrOne(n)); }

PC ruleArabic(qint64 n)
{
    if (n == 0) return PC::Zero;
    if (n == 1) return PC::One;
    if (n == 2) return PC::Two;
    // From 3 on the last two digits decide: 103 is Few, 111 is Many, while 100 and 102 are Other.
    const qint64 m100 = n % 100;
    if (inRange(m100, 3, 10)) return PC::Few;
    if (inRange(m100, 11, 99)) return PC::Many;
    return PC::Other;
}

// be, ru, uk
PC ruleEastSlavic(qint64 n)
{
    // The last digit decides unless the count ends in a teen: 21 is One and 22 Few, but 11 and 12
    // are Many. Other is never returned, so a text's other form is reached only when the chosen
    // form is missing.
    const qint64 m10 = n % 10, m100 = n % 100;
    if (m10 == 1 && m100 != 11) return PC::One;
    if (inRange(m10, 2, 4) && !inRange(m100, 12, 14)) return PC::Few;
    return PC::Many;
}

// cs, sk
PC ruleCzech(qint64 n)
{
    // Compares the whole number, not its last digits, so 22 is Other.
    if (n == 1) return PC::One;
    if (inRange(n, 2, 4)) return PC::Few;
    return PC::Other;
}

PC ruleWelsh(qint64 n)
{
    switch (n) {
    case 0: return PC::Zero;
    case 1: return PC::One;
    case 2: return PC::Two;
    case 3: return PC::Few;
    case 6: return PC::Many;
    default: return PC::Other;
    }
}

PC ruleHebrew(qint64 n)
{
    if (n == 1) return PC::One;
    if (n == 2) return PC::Two;
    return PC::Other;
}

// hr, sr
PC ruleCroatian(qint64 n)
{
    // Same tests as ruleEastSlavic, but the remainder is Other: 5 and 11 give Other, 21 One, 22
    // Few.
    const qint64 m10 = n % 10, m100 = n % 100;
    if (m10 == 1 && m100 != 11) return PC::One;
    if (inRange(m10, 2, 4) && !inRange(m100, 12, 14)) return PC::Few;
    return PC::Other;
}

PC ruleLithuanian(qint64 n)
{
    const qint64 m10 = n % 10, m100 = n % 100;
    // Teens must be ruled out first, or 11 would become One and 12 Few. Tens such as 20 fall
    // through to Other.
    if (inRange(m100, 11, 19)) return PC::Other;
    if (m10 == 1) return PC::One;
    if (m10 >= 2) return PC::Few;
    return PC::Other;
}

PC ruleLatvian(qint64 n)
{
    const qint64 m10 = n % 10, m100 = n % 100;
    // Zero here is a wide category, not just the count 0: 10, 11 to 19 and 30 belong to it as
    // well.
    if (m10 == 0 || inRange(m100, 11, 19)) return PC::Zero;
    if (m10 == 1 && m100 != 11) return PC::One;
    return PC::Other;
}

PC ruleMacedonian(qint64 n)
{
    return n % 10 == 1 && n % 100 != 11 ? PC::One : PC::Other;
}

PC rulePolish(qint64 n)
{
    // One is the count 1 alone, so 21 is Many, unlike in ruleEastSlavic; 22 is Few and 12 Many.
    if (n == 1) return PC::One;
    const qint64 m10 = n % 10, m100 = n % 100;
    if (inRange(m10, 2, 4) && !inRange(m100, 12, 14)) return PC::Few;
    return PC::Many;
}

PC ruleRomanian(qint64 n)
{
    if (n == 1) return PC::One;
    // 0, 2 to 19 and 101 to 119 are Few; 20 and 100 are Other.
    if (n == 0 || inRange(n % 100, 1, 19)) return PC::Few;
    return PC::Other;
}

PC ruleSlovenian(qint64 n)
{
    // Repeats every hundred: 101 is One, 102 Two, 104 Few, 105 Other.
    switch (n % 100) {
    case 1: return PC::One;
    case 2: return PC::Two;
    case 3:
    case 4: return PC::Few;
    default: return PC::Other;
    }
}

// Only a last digit of 4, 6 or 9 gives Other, as in 4, 14 or 26; 0, 5 and 10 are One.
PC ruleTagalog(qint64 n)
{
    if (inRange(n, 1, 3)) return PC::One;
    const qint64 m10 = n % 10;
    return (m10 == 4 || m10 == 6 || m10 == 9) ? PC::Other : PC::One;
}

// Differs from the plain "pt" row at 0, which is Other here and One there.
PC rulePortugalPortuguese(qint64 n) { return manyForMillions(n, ruleOneIsOne(n)); }

// A locale name, matched whole and case-sensitively, with the rule to run on a non-negative count.
struct Rule {
    const char *name;
    PC (*select)(qint64);
};

// Every language of the catalogue, plus the one regional locale whose rule differs.
constexpr Rule kRules[] = {
    {"af", ruleOneIsOne},   {"ar", ruleArabic},     {"be", ruleEastSlavic}, {"bg", ruleOneIsOne},
    {"bn", ruleZeroOrOne},  {"ca", ruleSpanish},    {"cs", ruleCzech},      {"cy", ruleWelsh},
    {"da", ruleOneIsOne},   {"de", ruleOneIsOne},   {"el", ruleOneIsOne},   {"en", ruleOneIsOne},
    {"eo", ruleOneIsOne},   {"es", ruleSpanish},    {"et", ruleOneIsOne},   {"fa", ruleZeroOrOne},
    {"fi", ruleOneIsOne},   {"fr", ruleFrench},     {"gl", ruleOneIsOne},   {"he", ruleHebrew},
    {"hi", ruleZeroOrOne},  {"hr", ruleCroatian},   {"hu", ruleOneIsOne},   {"id", ruleOther},
    {"it", ruleSpanish},    {"ja", ruleOther},      {"kk", ruleOneIsOne},   {"kn", ruleZeroOrOne},
    {"ko", ruleOther},      {"lt", ruleLithuanian}, {"lv", ruleLatvian},    {"mk", ruleMacedonian},
    {"ml", ruleOneIsOne},   {"mn", ruleOneIsOne},   {"nb", ruleOneIsOne},   {"nl", ruleOneIsOne},
    {"pa", ruleZeroOrOne},  {"pl", rulePolish},     {"pt", ruleFrench},     {"pt_PT", rulePortugalPortuguese},
    {"ro", ruleRomanian},   {"ru", ruleEastSlavic}, {"si", ruleZeroOrOne},  {"sk", ruleCzech},
    {"sl", ruleSlovenian},  {"sq", ruleOneIsOne},   {"sr", ruleCroatian},   {"sv", ruleOneIsOne},
    {"sw", ruleOneIsOne},   {"ta", ruleOneIsOne},   {"te", ruleOneIsOne},   {"th", ruleOther},
    {"tl", ruleTagalog},    {"tr", ruleOneIsOne},   {"ug", ruleOneIsOne},   {"uk", ruleEastSlavic},
    {"vi", ruleOther},      {"yue", ruleOther},     {"zh", ruleOther},
};

const Rule *findRule(QStringView name)
{
    for (const Rule &rule : kRules) {
        if (name == QLatin1StringView(rule.name))
            return &rule;
    }
    return nullptr;
}

// Must follow the order of PluralCategory, since the enum value is the index.
constexpr const char16_t *kCategoryNames[] = {u"zero", u"one", u"two", u"few", u"many", u"other"};

} // namespace

PluralCategory pluralCategory(QStringView localeName, qint64 count)
{
    // Absolute value without overflow at the minimum.
    const qint64 n = count < 0 ? (count == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -count)
                               : count;
    // The full name goes first so that "pt_PT" finds its own row; "pt_BR" has none, is cut at the
    // underscore and uses "pt".
    const Rule *rule = findRule(localeName);
    if (!rule) {
        const qsizetype cut = localeName.indexOf(u'_');
        if (cut > 0)
            rule = findRule(localeName.left(cut));
    }
    return rule ? rule->select(n) : PC::Other;
}

PluralCategory selectPluralForm(QStringView localeName, qint64 count, unsigned formsPresent)
{
    const auto has = [formsPresent](PC c) { return (formsPresent & (1u << unsigned(c))) != 0; };
    // Without this, Russian 1 and 21 would be treated alike; here an exact form is taken by the
    // number itself, before any category.
    if (count == 0 && has(PC::Zero))
        return PC::Zero;
    if (count == 1 && has(PC::One))
        return PC::One;
    if (count == 2 && has(PC::Two))
        return PC::Two;
    switch (pluralCategory(localeName, count)) {
    // Reached with Zero for Latvian 10, for instance; a text without a zero form then shows other.
    case PC::Zero: return has(PC::Zero) ? PC::Zero : PC::Other;
    case PC::One: return has(PC::One) ? PC::One : PC::Other;
    case PC::Two:
        if (has(PC::Two)) return PC::Two;
        // Slovenian 102 is Two; a text with only one, few and other forms shows few.
        return has(PC::Few) ? PC::Few : PC::Other;
    case PC::Few: return has(PC::Few) ? PC::Few : PC::Other;
    case PC::Many: return has(PC::Many) ? PC::Many : PC::Other;
    case PC::Other: break;
    }
    return PC::Other;
}

QStringView pluralCategoryName(PluralCategory category)
{
    // The index is not checked, so the argument must be one of the six enumerators.
    return QStringView(kCategoryNames[int(category)]);
}

bool parsePluralCategory(QStringView name, PluralCategory *category)
{
    // Names must match exactly, in lower case; on failure the output keeps its old value.
    for (int i = 0; i < kPluralCategoryCount; ++i) {
        if (name == QStringView(kCategoryNames[i])) {
            *category = PluralCategory(i);
            return true;
        }
    }
    return false;
}

} // namespace tarvo
