#pragma once

#include <QtGlobal>
#include <QStringView>

namespace tarvo {

// CLDR plural categories, in the order message texts name them.
enum class PluralCategory : quint8 { Zero, One, Two, Few, Many, Other };

constexpr int kPluralCategoryCount = 6;

// The CLDR category of an integer count under a catalogue locale name ("de", "pt_PT",
// "zh_Hant"), from ICU's plural rules. A name without a rule of its own falls back to
// its language; an unknown language gives Other. Negative counts are classified by
// their absolute value.
PluralCategory pluralCategory(QStringView localeName, qint64 count);

// Which form of a plural message a count takes, given the forms the text has
// (bit i set for PluralCategory i; Other is always assumed present). Exact 0, 1 and 2
// take the zero, one and two forms where the text has them; otherwise the locale's
// category decides, a missing form falling back as the catalogue prescribes.
PluralCategory selectPluralForm(QStringView localeName, qint64 count, unsigned formsPresent);

QStringView pluralCategoryName(PluralCategory category);
// Parses "zero" ... "other"; returns false for anything else.
bool parsePluralCategory(QStringView name, PluralCategory *category);

} // namespace tarvo
