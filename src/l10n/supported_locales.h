#pragma once

// The catalogue's locales, shared by the library and its build-time generator.

namespace tarvo::l10n {

struct LocaleEntry {
    const char *name;    // canonical name, as AppLocalizations::localeName()
    const char *language;
    const char *script;  // "" when none
    const char *country; // "" when none
    int parent;          // index of the language entry for a regional locale, else -1
};

inline constexpr int kEnglishIndex = 11;

inline constexpr LocaleEntry kLocales[] = {
    {"af", "af", "", "", -1},          {"ar", "ar", "", "", -1},         {"be", "be", "", "", -1},
    {"bg", "bg", "", "", -1},          {"bn", "bn", "", "", -1},         {"ca", "ca", "", "", -1},
    {"cs", "cs", "", "", -1},          {"cy", "cy", "", "", -1},         {"da", "da", "", "", -1},
    {"de", "de", "", "", -1},          {"el", "el", "", "", -1},         {"en", "en", "", "", -1},
    {"en_GB", "en", "", "GB", 11},     {"eo", "eo", "", "", -1},         {"es", "es", "", "", -1},
    {"es_419", "es", "", "419", 14},   {"es_AR", "es", "", "AR", 14},    {"es_DO", "es", "", "DO", 14},
    {"es_MX", "es", "", "MX", 14},     {"et", "et", "", "", -1},         {"fa", "fa", "", "", -1},
    {"fi", "fi", "", "", -1},          {"fr", "fr", "", "", -1},         {"gl", "gl", "", "", -1},
    {"he", "he", "", "", -1},          {"hi", "hi", "", "", -1},         {"hr", "hr", "", "", -1},
    {"hu", "hu", "", "", -1},          {"id", "id", "", "", -1},         {"it", "it", "", "", -1},
    {"ja", "ja", "", "", -1},          {"kk", "kk", "", "", -1},         {"kn", "kn", "", "", -1},
    {"ko", "ko", "", "", -1},          {"lt", "lt", "", "", -1},         {"lv", "lv", "", "", -1},
    {"mk", "mk", "", "", -1},          {"ml", "ml", "", "", -1},         {"mn", "mn", "", "", -1},
    {"nb", "nb", "", "", -1},          {"nl", "nl", "", "", -1},         {"pa", "pa", "", "", -1},
    {"pl", "pl", "", "", -1},          {"pt", "pt", "", "", -1},         {"pt_BR", "pt", "", "BR", 43},
    {"pt_PT", "pt", "", "PT", 43},     {"ro", "ro", "", "", -1},         {"ru", "ru", "", "", -1},
    {"si", "si", "", "", -1},          {"sk", "sk", "", "", -1},         {"sl", "sl", "", "", -1},
    {"sq", "sq", "", "", -1},          {"sr", "sr", "", "", -1},         {"sv", "sv", "", "", -1},
    {"sw", "sw", "", "", -1},          {"ta", "ta", "", "", -1},         {"te", "te", "", "", -1},
    {"th", "th", "", "", -1},          {"tl", "tl", "", "", -1},         {"tr", "tr", "", "", -1},
    {"ug", "ug", "", "", -1},          {"uk", "uk", "", "", -1},         {"vi", "vi", "", "", -1},
    {"yue", "yue", "", "", -1},        {"yue_CN", "yue", "", "CN", 63},  {"yue_HK", "yue", "", "HK", 63},
    {"zh", "zh", "", "", -1},          {"zh_Hant", "zh", "Hant", "", 66},
};

inline constexpr int kLocaleCount = int(sizeof(kLocales) / sizeof(kLocales[0]));
static_assert(kLocaleCount == 68);

// Layout of one locale table (little-endian): magic, message count, then per message
// the offset and length of its text in UTF-16 units from the start of the text area
// (offset kAbsent when the locale has no text of its own), then the texts.
inline constexpr char kTableMagic[8] = {'T', 'V', 'L', '1', '0', 'N', '1', '\0'};
inline constexpr unsigned kAbsent = 0xFFFFFFFFu;
inline constexpr int kTableHeaderSize = 16;

} // namespace tarvo::l10n
