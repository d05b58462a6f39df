/*
 * Converts, compares and names language codes for media streams and the settings. Constant tables
 * drive it: two-letter to three-letter codes, three-letter codes to English names, and display
 * locales to their own names. Lookups compare codes exactly, so a raw tag goes through
 * normalizeLanguage and then toIso3Language before it is matched. The hashes and lists derived
 * from the tables are built on first use and kept for later calls. A separate pair of functions
 * folds accented letters so that text can be searched by its base letters.
 */
#include "data/tracks/language_utils.h"

#include <QHash>
#include <QLocale>
#include <QSet>

namespace tarvo {

namespace {


// Each row feeds both lookup directions, so a three-letter code should stand in one row only: on a
// repeat, the later row would replace the earlier one in threeToTwo.
struct CodePair {
    const char *two;
    const char *three;
};

// ISO 639-1 to ISO 639-2 terminology codes.
constexpr CodePair kTwoLetter[] = {
    {"aa", "aar"}, {"ab", "abk"}, {"ae", "ave"}, {"af", "afr"}, {"ak", "aka"}, {"am", "amh"}, {"an", "arg"},
    {"ar", "ara"}, {"as", "asm"}, {"av", "ava"}, {"ay", "aym"}, {"az", "aze"}, {"ba", "bak"}, {"be", "bel"},
    {"bg", "bul"}, {"bh", "bih"}, {"bi", "bis"}, {"bm", "bam"}, {"bn", "ben"}, {"bo", "bod"}, {"br", "bre"},
    {"bs", "bos"}, {"ca", "cat"}, {"ce", "che"}, {"ch", "cha"}, {"co", "cos"}, {"cr", "cre"}, {"cs", "ces"},
    {"cu", "chu"}, {"cv", "chv"}, {"cy", "cym"}, {"da", "dan"}, {"de", "deu"}, {"dv", "div"}, {"dz", "dzo"},
    {"ee", "ewe"}, {"el", "ell"}, {"en", "eng"}, {"eo", "epo"}, {"es", "spa"}, {"et", "est"}, {"eu", "eus"},
    {"fa", "fas"}, {"ff", "ful"}, {"fi", "fin"}, {"fj", "fij"}, {"fo", "fao"}, {"fr", "fra"}, {"fy", "fry"},
    {"ga", "gle"}, {"gd", "gla"}, {"gl", "glg"}, {"gn", "grn"}, {"gu", "guj"}, {"gv", "glv"}, {"ha", "hau"},
    {"he", "heb"}, {"hi", "hin"}, {"ho", "hmo"}, {"hr", "hrv"}, {"ht", "hat"}, {"hu", "hun"}, {"hy", "hye"},
    {"hz", "her"}, {"ia", "ina"}, {"id", "ind"}, {"ie", "ile"}, {"ig", "ibo"}, {"ii", "iii"}, {"ik", "ipk"},
    {"io", "ido"}, {"is", "isl"}, {"it", "ita"}, {"iu", "iku"}, {"ja", "jpn"}, {"jv", "jav"}, {"ka", "kat"},
    {"kg", "kon"}, {"ki", "kik"}, {"kj", "kua"}, {"kk", "kaz"}, {"kl", "kal"}, {"km", "khm"}, {"kn", "kan"},
    {"ko", "kor"}, {"kr", "kau"}, {"ks", "kas"}, {"ku", "kur"}, {"kv", "kom"}, {"kw", "cor"}, {"ky", "kir"},
    {"la", "lat"}, {"lb", "ltz"}, {"lg", "lug"}, {"li", "lim"}, {"ln", "lin"}, {"lo", "lao"}, {"lt", "lit"},
    {"lu", "lub"}, {"lv", "lav"}, {"mg", "mlg"}, {"mh", "mah"}, {"mi", "mri"}, {"mk", "mkd"}, {"ml", "mal"},
    {"mn", "mon"}, {"mr", "mar"}, {"ms", "msa"}, {"mt", "mlt"}, {"my", "mya"}, {"na", "nau"}, {"nb", "nob"},
    {"nd", "nde"}, {"ne", "nep"}, {"ng", "ndo"}, {"nl", "nld"}, {"nn", "nno"}, {"no", "nor"}, {"nr", "nbl"},
    {"nv", "nav"}, {"ny", "nya"}, {"oc", "oci"}, {"oj", "oji"}, {"om", "orm"}, {"or", "ori"}, {"os", "oss"},
    {"pa", "pan"}, {"pi", "pli"}, {"pl", "pol"}, {"ps", "pus"}, {"pt", "por"}, {"qu", "que"}, {"rm", "roh"},
    {"rn", "run"}, {"ro", "ron"}, {"ru", "rus"}, {"rw", "kin"}, {"sa", "san"}, {"sc", "srd"}, {"sd", "snd"},
    {"se", "sme"}, {"sg", "sag"}, {"si", "sin"}, {"sk", "slk"}, {"sl", "slv"}, {"sm", "smo"}, {"sn", "sna"},
    {"so", "som"}, {"sq", "sqi"}, {"sr", "srp"}, {"ss", "ssw"}, {"st", "sot"}, {"su", "sun"}, {"sv", "swe"},
    {"sw", "swa"}, {"ta", "tam"}, {"te", "tel"}, {"tg", "tgk"}, {"th", "tha"}, {"ti", "tir"}, {"tk", "tuk"},
    {"tl", "tgl"}, {"tn", "tsn"}, {"to", "ton"}, {"tr", "tur"}, {"ts", "tso"}, {"tt", "tat"}, {"tw", "twi"},
    {"ty", "tah"}, {"ug", "uig"}, {"uk", "ukr"}, {"ur", "urd"}, {"uz", "uzb"}, {"ve", "ven"}, {"vi", "vie"},
    {"vo", "vol"}, {"wa", "wln"}, {"wo", "wol"}, {"xh", "xho"}, {"yi", "yid"}, {"yo", "yor"}, {"za", "zha"},
    {"zh", "zho"}, {"zu", "zul"},
};

// Used with two kinds of code: three-letter codes in kLanguageNames and locale tags in
// kDisplayLocales. A lookup stops at the first matching row, so a repeated code further down would
// never be reached.
struct NameRow {
    const char *code;
    const char *name;
};

// Three-letter code to English name: the common languages first, then the
// rest in code order.
constexpr NameRow kLanguageNames[] = {
    {"ara", "Arabic"}, {"dan", "Danish"}, {"deu", "German"}, {"eng", "English"}, {"fin", "Finnish"},
    {"fra", "French"}, {"hin", "Hindi"}, {"ita", "Italian"}, {"jpn", "Japanese"}, {"kor", "Korean"},
    {"nld", "Dutch"}, {"nor", "Norwegian"}, {"pol", "Polish"}, {"por", "Portuguese"}, {"rus", "Russian"},
    {"spa", "Spanish"}, {"swe", "Swedish"}, {"tha", "Thai"}, {"tur", "Turkish"}, {"zho", "Chinese"},
    {"afr", "Afrikaans"}, {"aka", "Akan"}, {"amh", "Amharic"}, {"asm", "Assamese"}, {"aze", "Azerbaijani"},
    {"bak", "Bashkir"}, {"bel", "Belarusian"}, {"bem", "Bemba"}, {"ben", "Bengali"}, {"bod", "Tibetan"},
    {"bos", "Bosnian"}, {"bre", "Breton"}, {"bul", "Bulgarian"}, {"cat", "Catalan"}, {"ces", "Czech"},
    {"cha", "Chamorro"}, {"che", "Chechen"}, {"chv", "Chuvash"}, {"cos", "Corsican"}, {"cre", "Cree"},
    {"crh", "Crimean Tatar"}, {"cym", "Welsh"}, {"div", "Divehi"}, {"dzo", "Dzongkha"}, {"ell", "Greek"},
    {"est", "Estonian"}, {"eus", "Basque"}, {"ewe", "Ewe"}, {"fao", "Faroese"}, {"fas", "Persian"},
    {"fij", "Fijian"}, {"fil", "Filipino"}, {"frc", "French (Canada)"}, {"ful", "Fulah"}, {"gla", "Scottish Gaelic"},
    {"gle", "Irish"}, {"glg", "Galician"}, {"grn", "Guarani"}, {"guj", "Gujarati"}, {"hat", "Haitian Creole"},
    {"hau", "Hausa"}, {"haw", "Hawaiian"}, {"heb", "Hebrew"}, {"hil", "Hiligaynon"}, {"hmn", "Hmong"},
    {"hrv", "Croatian"}, {"hun", "Hungarian"}, {"hye", "Armenian"}, {"ibo", "Igbo"}, {"iii", "Sichuan Yi"},
    {"iku", "Inuktitut"}, {"ind", "Indonesian"}, {"isl", "Icelandic"}, {"jav", "Javanese"}, {"kal", "Kalaallisut"},
    {"kan", "Kannada"}, {"kas", "Kashmiri"}, {"kat", "Georgian"}, {"kau", "Kanuri"}, {"kaz", "Kazakh"},
    {"khm", "Khmer"}, {"kik", "Kikuyu"}, {"kin", "Kinyarwanda"}, {"kir", "Kyrgyz"}, {"kok", "Konkani"},
    {"kom", "Komi"}, {"kon", "Kongo"}, {"kua", "Kuanyama"}, {"kur", "Kurdish"}, {"lao", "Lao"},
    {"lat", "Latin"}, {"lav", "Latvian"}, {"lim", "Limburgish"}, {"lin", "Lingala"}, {"lit", "Lithuanian"},
    {"ltz", "Luxembourgish"}, {"lug", "Ganda"}, {"luo", "Luo"}, {"mal", "Malayalam"}, {"mar", "Marathi"},
    {"mkd", "Macedonian"}, {"mlg", "Malagasy"}, {"mlt", "Maltese"}, {"mon", "Mongolian"}, {"mri", "Maori"},
    {"msa", "Malay"}, {"mya", "Burmese"}, {"nav", "Navajo"}, {"nbl", "South Ndebele"}, {"nde", "North Ndebele"},
    {"ndo", "Ndonga"}, {"nds", "Low German"},
    {"nep", "Nepali"}, {"nno", "Norwegian Nynorsk"}, {"nob", "Norwegian Bokm\xc3\xa5l"}, {"nya", "Chichewa"},
    {"oci", "Occitan"}, {"ori", "Odia"}, {"orm", "Oromo"}, {"pan", "Punjabi"}, {"pus", "Pashto"},
    {"que", "Quechua"}, {"roh", "Romansh"}, {"ron", "Romanian"}, {"sag", "Sango"}, {"san", "Sanskrit"},
    {"sin", "Sinhala"}, {"slk", "Slovak"}, {"slv", "Slovenian"}, {"smo", "Samoan"}, {"sna", "Shona"},
    {"snd", "Sindhi"}, {"som", "Somali"}, {"sot", "Southern Sotho"}, {"sqi", "Albanian"}, {"srp", "Serbian"},
    {"ssw", "Swati"}, {"sun", "Sundanese"}, {"swa", "Swahili"}, {"tam", "Tamil"}, {"tat", "Tatar"},
    {"tel", "Telugu"}, {"tgk", "Tajik"}, {"tgl", "Tagalog"}, {"tir", "Tigrinya"}, {"ton", "Tongan"},
    {"tsn", "Tswana"}, {"tso", "Tsonga"}, {"tuk", "Turkmen"}, {"twi", "Twi"}, {"uig", "Uyghur"},
    {"ukr", "Ukrainian"}, {"urd", "Urdu"}, {"uzb", "Uzbek"}, {"ven", "Venda"}, {"vie", "Vietnamese"},
    {"wol", "Wolof"}, {"xho", "Xhosa"}, {"yid", "Yiddish"}, {"yor", "Yoruba"}, {"yue", "Cantonese"},
    {"zha", "Zhuang"}, {"zul", "Zulu"},
};

// Display locales and each language's own name.
constexpr NameRow kDisplayLocales[] = {
    {"af", "Afrikaans"}, {"ar", "\u0627\u0644\u0639\u0631\u0628\u064a\u0629"}, {"be", "\u0411\u0435\u043b\u0430\u0440\u0443\u0441\u043a\u0430\u044f"},
    {"bg", "\u0411\u044a\u043b\u0433\u0430\u0440\u0441\u043a\u0438"}, {"bn", "\u09ac\u09be\u0982\u09b2\u09be"}, {"ca", "Catal\u00e0"},
    {"cs", "\u010ce\u0161tina"}, {"cy", "Cymraeg"}, {"da", "Dansk"}, {"de", "Deutsch"},
    {"el", "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"}, {"en", "English (US)"}, {"en-GB", "English (UK)"},
    {"eo", "Esperanto"}, {"es", "Espa\u00f1ol"}, {"es-419", "Espa\u00f1ol (Am\u00e9rica Latina)"},
    {"es-AR", "Espa\u00f1ol (Argentina)"}, {"es-DO", "Espa\u00f1ol (Rep\u00fablica Dominicana)"},
    {"es-MX", "Espa\u00f1ol (M\u00e9xico)"}, {"et", "Eesti"}, {"fa", "\u0641\u0627\u0631\u0633\u06cc"}, {"fi", "Suomi"},
    {"fr", "Fran\u00e7ais"}, {"gl", "Galego"}, {"he", "\u05e2\u05d1\u05e8\u05d9\u05ea"}, {"hi", "\u0939\u093f\u0928\u094d\u0926\u0940"},
    {"hr", "Hrvatski"}, {"hu", "Magyar"}, {"id", "Bahasa Indonesia"}, {"it", "Italiano"}, {"ja", "\u65e5\u672c\u8a9e"},
    {"kk", "\u049a\u0430\u0437\u0430\u049b \u0442\u0456\u043b\u0456"}, {"kn", "\u0c95\u0ca8\u0ccd\u0ca8\u0ca1"}, {"ko", "\ud55c\uad6d\uc5b4"},
    {"lt", "Lietuvi\u0173"}, {"lv", "Latvie\u0161u"}, {"mk", "\u041c\u0430\u043a\u0435\u0434\u043e\u043d\u0441\u043a\u0438"},
    {"ml", "\u0d2e\u0d32\u0d2f\u0d3e\u0d33\u0d02"}, {"mn", "\u041c\u043e\u043d\u0433\u043e\u043b"}, {"nb", "Norsk Bokm\u00e5l"},
    {"nl", "Nederlands"}, {"pa", "\u0a2a\u0a70\u0a1c\u0a3e\u0a2c\u0a40"}, {"pl", "Polski"}, {"pt", "Portugu\u00eas"},
    {"pt-BR", "Portugu\u00eas (Brasil)"}, {"pt-PT", "Portugu\u00eas (Portugal)"}, {"ro", "Rom\u00e2n\u0103"},
    {"ru", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"}, {"si", "\u0dc3\u0dd2\u0d82\u0dc4\u0dbd"}, {"sk", "Sloven\u010dina"},
    {"sl", "Sloven\u0161\u010dina"}, {"sq", "Shqip"}, {"sr", "\u0421\u0440\u043f\u0441\u043a\u0438"}, {"sv", "Svenska"},
    {"sw", "Kiswahili"}, {"ta", "\u0ba4\u0bae\u0bbf\u0bb4\u0bcd"}, {"te", "\u0c24\u0c46\u0c32\u0c41\u0c17\u0c41"},
    {"th", "\u0e44\u0e17\u0e22"}, {"tl", "Tagalog"}, {"tr", "T\u00fcrk\u00e7e"},
    {"ug", "\u0626\u06c7\u064a\u063a\u06c7\u0631\u0686\u06d5"}, {"uk", "\u0423\u043a\u0440\u0430\u0457\u043d\u0441\u044c\u043a\u0430"},
    {"vi", "Ti\u1ebfng Vi\u1ec7t"}, {"yue", "\u7cb5\u8a9e"}, {"yue-CN", "\u7cb5\u8a9e (\u4e2d\u56fd)"},
    {"yue-HK", "\u7cb5\u8a9e (\u9999\u6e2f)"}, {"zh", "\u4e2d\u6587"}, {"zh-Hans", "\u7b80\u4f53\u4e2d\u6587"},
    {"zh-Hant", "\u7e41\u9ad4\u4e2d\u6587"},
};

// Keys are lower-case two-letter codes, so a caller must normalize its text first. "de" finds
// "deu", while "DE" finds nothing.
const QHash<QString, QString> &twoToThree()
{
    // The lambda runs on the first call only. C++ initializes a local static once even with
    // several threads, and the returned reference stays valid between calls.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const auto &p : kTwoLetter)
            t.insert(QLatin1String(p.two), QLatin1String(p.three));
        return t;
    }();
    return table;
}

// The same rows with key and value swapped, for example "deu" to "de". Languages without a
// two-letter code, such as "yue", have no entry.
const QHash<QString, QString> &threeToTwo()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const auto &p : kTwoLetter)
            t.insert(QLatin1String(p.three), QLatin1String(p.two));
        return t;
    }();
    return table;
}

// Maps an accented capital to its base letter and returns 0 when it has no mapping, which tells
// foldAccents to keep the character. Only capitals are listed, so the caller must convert to upper
// case first. The result is one character even for a ligature: U+00C6 becomes A, not AE.
char16_t foldChar(char16_t upper)
{
    switch (upper) {
    case u'\u00C0': case u'\u00C1': case u'\u00C2': case u'\u00C3': case u'\u00C4': case u'\u00C5':
    case u'\u0100': case u'\u0102': case u'\u0104': case u'\u00C6':
        return u'A';
    case u'\u00C7': case u'\u0106': case u'\u010C':
        return u'C';
    case u'\u00D0': case u'\u010E': case u'\u0110':
        return u'D';
    case u'\u00C8': case u'\u00C9': case u'\u00CA': case u'\u00CB': case u'\u0112': case u'\u0116':
    case u'\u0118': case u'\u011A':
        return u'E';
    case u'\u00CC': case u'\u00CD': case u'\u00CE': case u'\u00CF': case u'\u012A': case u'\u012E':
        return u'I';
    case u'\u0141':
        return u'L';
    case u'\u00D1': case u'\u0143': case u'\u0147':
        return u'N';
    case u'\u00D2': case u'\u00D3': case u'\u00D4': case u'\u00D5': case u'\u00D6': case u'\u00D8':
    case u'\u014C': case u'\u0150':
        return u'O';
    case u'\u015A': case u'\u0160': case u'\u015E':
        return u'S';
    case u'\u00DE':
        return u'T';
    case u'\u00D9': case u'\u00DA': case u'\u00DB': case u'\u00DC': case u'\u016A': case u'\u016E':
    case u'\u0170':
        return u'U';
    case u'\u00DD': case u'\u0178':
        return u'Y';
    case u'\u0179': case u'\u017D': case u'\u017B':
        return u'Z';
    default:
        return 0;
    }
}

} // namespace

QString normalizeLanguage(const QString &language)
{
    // Trimming and lower-casing come first, so the later exact comparisons need not care about
    // case or stray spaces.
    const QString t = language.trimmed().toLower();
    if (t.isEmpty())
        return {};
    // Finds the first separator of either style, or the full length when there is none: "zh-hant"
    // gives 2 and leaves "zh", "deu" gives 3 and stays whole. A text that starts with a separator
    // gives 0 and so an empty result. Both returns must have the same type for the lambda's return
    // type to be deduced.
    const qsizetype cut = [&] {
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('_'))
                return i;
        return t.size();
    }();
    return t.left(cut);
}

QString toIso3Language(const QString &code)
{
    // The length alone decides here, so three characters pass through without a check against any
    // table.
    if (code.size() == 3 || code.isEmpty())
        return code;
    // The code is its own default, so an unknown "xx" comes back as "xx" instead of an empty
    // string.
    return twoToThree().value(code, code);
}

// A missing key yields a default-constructed, empty QString; supportedLanguageOptions relies on
// that to choose its label.
QString toIso1Language(const QString &iso3) { return threeToTwo().value(iso3); }

// Only the stream's language is normalized here; the two preferred values must arrive normalized
// already, the second in its three-letter form.
bool languageMatchesPreferred(const QString &streamLanguage, const QString &preferred, const QString &preferredIso3)
{
    const QString stream = normalizeLanguage(streamLanguage);
    // An untagged stream or an unset preference matches nothing, so two empty values do not count
    // as equal.
    if (stream.isEmpty() || preferred.isEmpty())
        return false;
    if (stream == preferred)
        return true;
    // Catches the same language written in two lengths. A stream tagged "EN-us" with "eng" as both
    // preferred values becomes "en", fails the direct comparison, then converts to "eng" and
    // matches.
    const QString iso3 = toIso3Language(stream);
    return !iso3.isEmpty() && iso3 == preferredIso3;
}

QString languageEnglishName(const QString &iso3)
{
    // A linear scan over the table with an exact, case-sensitive comparison.
    for (const auto &row : kLanguageNames)
        if (iso3 == QLatin1String(row.code))
            return QString::fromUtf8(row.name);
    return {};
}

QString displayLocaleName(const QString &tag)
{
    for (const auto &row : kDisplayLocales)
        if (tag == QLatin1String(row.code))
            return QString::fromUtf8(row.name);
    return {};
}

// Keeps the table's order and includes regional tags, so one language can appear several times, as
// "es" and "es-MX" do.
const std::vector<QString> &displayLocaleTags()
{
    static const std::vector<QString> tags = [] {
        std::vector<QString> t;
        for (const auto &row : kDisplayLocales)
            t.push_back(QLatin1String(row.code));
        return t;
    }();
    return tags;
}

// Offers the languages that are both a display language and a row of kLanguageNames. The first
// loop gathers the display languages as three-letter codes, the second walks the name table, which
// fixes the order and gives each language one entry. A display language without a name row yields
// no option: "eo" becomes "epo", which kLanguageNames does not list.
const std::vector<std::pair<QString, QString>> &supportedLanguageOptions()
{
    static const std::vector<std::pair<QString, QString>> options = [] {
        // A set, because regional variants fall together: "es", "es-419" and "es-MX" all end up as
        // "spa".
        QSet<QString> display;
        for (const QString &tag : displayLocaleTags()) {
            QString language = tag.section(QLatin1Char('-'), 0, 0);
            // The two-letter table knows Hebrew only as "he", so an "iw" left in place would stay
            // "iw" and match no name row.
            if (language == QLatin1String("iw"))
                language = QStringLiteral("he");
            // The default keeps codes that have no two-letter form: "yue-HK" is cut to "yue" and
            // stored as that.
            display.insert(twoToThree().value(language, language));
        }
        std::vector<std::pair<QString, QString>> out;
        for (const auto &row : kLanguageNames) {
            const QString code = QLatin1String(row.code);
            if (!display.contains(code))
                continue;
            const QString two = toIso1Language(code);
            // The language's own name is preferred, so "deu" goes through "de" to "Deutsch". "yue"
            // has no two-letter code and takes its English name, "Cantonese", from the row.
            QString label = two.isEmpty() ? QString() : displayLocaleName(two);
            if (label.isEmpty())
                label = QString::fromUtf8(row.name);
            out.emplace_back(code, label);
        }
        return out;
    }();
    return options;
}

QString deviceLanguageCode()
{
    // QLocale names have the form language_COUNTRY, so "de_AT" is cut to "de". The result is not
    // converted to a three-letter code.
    QString code = QLocale::system().name().section(QLatin1Char('_'), 0, 0).toLower();
    // These three withdrawn codes are missing from the two-letter table, so toIso3Language would
    // hand them back unchanged; their replacements convert to "heb", "ind" and "yid".
    if (code == QLatin1String("iw"))
        code = QStringLiteral("he");
    else if (code == QLatin1String("in"))
        code = QStringLiteral("id");
    else if (code == QLatin1String("ji"))
        code = QStringLiteral("yi");
    return code;
}

QString localeLanguageIso3(const QLocale &locale)
{
    // The C locale's name is "C", which would otherwise be normalized to "c" and returned as if it
    // were a language code.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return {};
    return toIso3Language(normalizeLanguage(locale.name()));
}

// Works on precomposed letters: a base letter followed by a separate combining accent comes
// through unchanged. A folded letter comes out as a capital whatever its case was, so "café" gives
// "cafE".
QString foldAccents(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Whole code points are needed because a character outside the basic plane takes two QChars,
    // which must not be folded separately.
    const auto codePoints = text.toUcs4();
    for (char32_t cp : codePoints) {
        // ASCII has no accents to fold and keeps its case.
        if (cp < 0x80) {
            out.append(QChar(char16_t(cp)));
            continue;
        }
        // A larger code point would be cut short by the cast to char16_t, so it skips folding and
        // is appended below.
        if (cp <= 0xFFFF) {
            const QString upper = QString(QChar(char16_t(cp))).toUpper();
            // Upper-casing can lengthen the text: U+00DF becomes "SS", which has no single capital
            // to look up, so the original letter is kept.
            if (upper.size() == 1) {
                if (char16_t base = foldChar(upper.at(0).unicode())) {
                    out.append(QChar(base));
                    continue;
                }
            }
        }
        // Reached by everything that was not folded, such as Cyrillic or emoji; fromUcs4 writes a
        // surrogate pair again where one is needed.
        out.append(QString::fromUcs4(&cp, 1));
    }
    return out;
}

// Lower-casing must come second, because folding produces capitals: "É" becomes "E" and then "e".
// Both the search term and the searched text need this treatment to compare equal.
QString foldForSearch(const QString &text) { return foldAccents(text).toLower(); }

} // namespace tarvo
