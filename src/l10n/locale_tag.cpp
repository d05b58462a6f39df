/*
 * Turns locale names and QLocale objects into language, script and country parts that can be
 * compared as plain strings. Parsing only splits a tag and tests the shape of its parts. Replacing
 * deprecated codes is a separate step through normalized(), so a caller that wants "iw" and "he"
 * to match has to call it.
 */
#include "l10n/locale_tag.h"

#include <QLocale>
#include <QStringList>

namespace tarvo {
namespace {

struct Replacement {
    const char *from;
    const char *to;
};

// Deprecated language subtags of the IANA registry with a preferred value.
constexpr Replacement kLanguages[] = {
    {"in", "id"},    {"iw", "he"},    {"ji", "yi"},    {"jw", "jv"},    {"mo", "ro"},    {"aam", "aas"},
    {"adp", "dz"},   {"aue", "ktz"},  {"ayx", "nun"},  {"bgm", "bcg"},  {"bjd", "drl"},  {"ccq", "rki"},
    {"cjr", "mom"},  {"cka", "cmr"},  {"cmk", "xch"},  {"coy", "pij"},  {"cqu", "quh"},  {"drh", "khk"},
    {"drw", "prs"},  {"gav", "dev"},  {"gfx", "vaj"},  {"ggn", "gvr"},  {"gti", "nyc"},  {"guv", "duz"},
    {"hrr", "jal"},  {"ibi", "opa"},  {"ilw", "gal"},  {"jeg", "oyb"},  {"kgc", "tdf"},  {"kgh", "kml"},
    {"koj", "kwv"},  {"krm", "bmf"},  {"ktr", "dtp"},  {"kvs", "gdj"},  {"kwq", "yam"},  {"kxe", "tvd"},
    {"kzj", "dtp"},  {"kzt", "dtp"},  {"lii", "raq"},  {"lmm", "rmx"},  {"meg", "cir"},  {"mst", "mry"},
    {"mwj", "vaj"},  {"myt", "mry"},  {"nad", "xny"},  {"ncp", "kdz"},  {"nnx", "ngv"},  {"nts", "pij"},
    {"oun", "vaj"},  {"pcr", "adx"},  {"pmc", "huw"},  {"pmu", "phr"},  {"ppa", "bfy"},  {"ppr", "lcq"},
    {"pry", "prt"},  {"puz", "pub"},  {"sca", "hle"},  {"skk", "oyb"},  {"tdu", "dtp"},  {"thc", "tpo"},
    {"thx", "oyb"},  {"tie", "ras"},  {"tkk", "twm"},  {"tlw", "weo"},  {"tmp", "tyj"},  {"tne", "kak"},
    {"tnf", "prs"},  {"tsf", "taj"},  {"uok", "ema"},  {"xba", "cax"},  {"xia", "acn"},  {"xkh", "waw"},
    {"xsj", "suj"},  {"ybd", "rki"},  {"yma", "lrr"},  {"ymt", "mtm"},  {"yos", "zom"},  {"yuu", "yug"},
};

constexpr Replacement kRegions[] = {
    {"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"},
};

// Compares the whole code with its letter case, so "DD" becomes "DE" while "dd" comes back
// unchanged, as does a code not in the table.
template <std::size_t N>
QString replaced(const QString &code, const Replacement (&table)[N])
{
    for (const Replacement &r : table) {
        if (code == QLatin1StringView(r.from))
            return QString::fromLatin1(r.to);
    }
    return code;
}

// Accepts ASCII letters only, and is true for an empty view; the caller tests the length first.
bool isAlpha(QStringView s)
{
    for (QChar c : s) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

bool isDigits(QStringView s)
{
    for (QChar c : s) {
        if (!(c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

} // namespace

LocaleTag LocaleTag::parse(QStringView tag)
{
    LocaleTag result;
    QString text = tag.trimmed().toString();
    text.replace(u'-', u'_');
    // Splitting an empty string still gives one empty part, so first() is valid and an empty tag
    // yields an empty language.
    const QStringList parts = text.split(u'_');
    result.language = parts.first();
    qsizetype i = 1;
    // The index moves on only when a script is found, so the country is looked for in the right
    // place either way: "zh-Hant-TW" has it at part 2, "en_GB" at part 1. Lengths tell the two
    // apart: four letters for a script, two letters or three digits ("419") for a region.
    if (i < parts.size() && parts[i].size() == 4 && isAlpha(parts[i]))
        result.script = parts[i++];
    if (i < parts.size() && ((parts[i].size() == 2 && isAlpha(parts[i])) || (parts[i].size() == 3 && isDigits(parts[i]))))
        result.country = parts[i];
    return result;
}

LocaleTag LocaleTag::fromQLocale(const QLocale &locale)
{
    LocaleTag result;
    result.language = QLocale::languageToCode(locale.language());
    // Qt fills in the script it takes as likely for the language and
    // territory (zh_TW becomes Traditional Chinese). Only a script the locale
    // names beyond that counts: a zh_TW system is "zh" + "TW" to the lookup.
    const QLocale::Script implied = QLocale(locale.language(), locale.territory()).script();
    // Serbian in Serbia implies Cyrillic, so a Latin locale there keeps "Latn" and a Cyrillic one
    // leaves the script empty.
    if (locale.script() != QLocale::AnyScript && locale.script() != implied)
        result.script = QLocale::scriptToCode(locale.script());
    if (locale.territory() != QLocale::AnyTerritory)
        result.country = QLocale::territoryToCode(locale.territory());
    // Qt names the Latin-American region by its UN M.49 code already; nothing else to map.
    return result;
}

LocaleTag LocaleTag::normalized() const
{
    // The script passes through unchanged: "iw_IL" becomes "he_IL".
    return LocaleTag{replaced(language, kLanguages), script, replaced(country, kRegions)};
}

QString LocaleTag::toString(QChar separator) const
{
    QString out = language;
    for (const QString *part : {&script, &country}) {
        if (part->isEmpty())
            continue;
        // The separator goes in only between two parts, so a tag without a language does not start
        // with one, and "zh" with "TW" and no script gives "zh_TW".
        if (!out.isEmpty())
            out += separator;
        out += *part;
    }
    return out;
}

} // namespace tarvo
