/*
 * Reads the message definitions, translations and check lists from a directory, tests a locale's
 * texts against them and turns the findings into a coverage table. loadCheckData fills one
 * CheckData, which CatalogueChecker then only reads. checkLocale is the entry point: it passes the
 * locale's texts to checkText one by one, then runs the checks that need the whole locale or its
 * fallback chain. Both work on patterns that parsePattern has taken apart and on plural categories
 * sampled per locale, and those samples are computed once and kept. coverage takes the findings of
 * a finished checkLocale run and counts them into a row, and coverageMarkdown prints such rows.
 */
#include "checks/catalogue_checks.h"

#include "l10n/plural_forms.h"
#include "l10n/supported_locales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace tarvo::l10n {
namespace {

using PC = PluralCategory;

// ASCII only, so a placeholder name ends at the first accented letter, space or punctuation mark.
// Plural category names and the digits after "=" are read with the same test.
bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// A pattern taken apart: its placeholders in text order, its plural blocks and its
// literal words (what a reader sees, without the notation).
struct PluralBlock {
    QString arg;
    // One bit per category, 1 << category, set when the block has that form. It uses the same
    // layout as Samples::reached, so the two masks can be combined directly.
    unsigned present = 0;
    // Indexed by int(PluralCategory); an entry means something only where its bit in `present` is
    // set.
    QString forms[kPluralCategoryCount];
    QList<qint64> exact; // counts of "=N{...}" forms, which no category serves
};

struct ParsedPattern {
    // Each name once, at its first appearance; `names` holds the same names for quick lookup.
    QStringList order;
    QSet<QString> names;
    QList<PluralBlock> blocks;
    // Every placeholder leaves a space here, so the words on its two sides do not run together.
    QString literal;
};

// Walks the pattern once and calls itself for the body of each plural form, so placeholders and
// words inside forms land in the same result. For "{count, plural, one{{count} day} other{{count}
// days}}" the order is just "count", there is one block with the bits of one and other, forms[One]
// is "{count} day", and the literal words are "day" and "days". Text that does not follow the
// notation ends the walk early and keeps what was collected so far.
void parseInto(QStringView s, ParsedPattern *p)
{
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] != u'{') {
            p->literal.append(s[i]);
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < s.size() && isNameChar(s[j]))
            ++j;
        const QString name = s.mid(i + 1, j - i - 1).toString();
        // The test has to come before the insert below, or no name would ever be new and `order`
        // would stay empty.
        if (!p->names.contains(name))
            p->order.append(name);
        p->names.insert(name);
        p->literal.append(u' ');
        if (j < s.size() && s[j] == u'}') {
            i = j + 1;
            continue;
        }
        // "{name, plural, cat{...} ...}": find the forms.
        qsizetype k = s.indexOf(u',', j);
        // The first comma ends the argument name and the second ends the word "plural"; the forms
        // start after the second.
        k = k < 0 ? s.size() : s.indexOf(u',', k + 1);
        if (k < 0)
            return;
        PluralBlock block;
        block.arg = name;
        qsizetype at = k + 1;
        while (at < s.size()) {
            while (at < s.size() && s[at] == u' ')
                ++at;
            // The closing brace of the whole block. Stepping past it makes `at` the place where
            // the outer loop goes on with the text behind the block.
            if (at >= s.size() || s[at] == u'}') {
                ++at;
                break;
            }
            const bool isExact = s[at] == u'=';
            qsizetype nameEnd = isExact ? at + 1 : at;
            while (nameEnd < s.size() && isNameChar(s[nameEnd]))
                ++nameEnd;
            PluralCategory category = PC::Other;
            if (!isExact)
                parsePluralCategory(s.mid(at, nameEnd - at), &category);
            if (nameEnd >= s.size() || s[nameEnd] != u'{')
                return;
            // Bodies may hold placeholders and further blocks, so the first closing brace is not
            // always the right one. The depth returns to 0 only at the brace that matches the one
            // at nameEnd.
            int depth = 0;
            qsizetype close = nameEnd;
            for (; close < s.size(); ++close) {
                if (s[close] == u'{')
                    ++depth;
                else if (s[close] == u'}' && --depth == 0)
                    break;
            }
            const QStringView body = s.mid(nameEnd + 1, close - nameEnd - 1);
            // "=0{None}" stores the count 0 and sets no category bit, so it does not stand in for
            // a zero form.
            if (isExact) {
                block.exact.append(s.mid(at + 1, nameEnd - at - 1).toLongLong());
            } else {
                block.present |= 1u << unsigned(category);
                block.forms[int(category)] = body.toString();
            }
            parseInto(body, p);
            // Keeps the last word of this form apart from the first word of the next one.
            p->literal.append(u' ');
            at = close + 1;
        }
        // Added after the bodies were parsed, so a block nested inside a form comes before the
        // block around it.
        p->blocks.append(block);
        i = at;
    }
}

ParsedPattern parsePattern(const QString &pattern)
{
    ParsedPattern p;
    parseInto(pattern, &p);
    return p;
}

// Cuts text into words, keeping apostrophes, hyphens and combining marks inside a word, and drops
// whatever has no letter. "HDR10 - 4K" gives "HDR10" and "4K": the lone hyphen is trimmed to
// nothing. parseWordList and allowListed both cut with this function, so a change here alters both
// sides of the comparison together.
QStringList lettersWords(const QString &literal)
{
    QStringList words;
    QString current;
    for (QChar c : literal) {
        if (c.isLetterOrNumber() || c.isMark() || c == u'\'' || c == u'’' || c == u'-') {
            current.append(c);
        } else if (!current.isEmpty()) {
            words.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        words.append(current);
    QStringList withLetters;
    for (QString w : words) {
        // Trims quote marks and dangling hyphens, as in 'word' or "pre-". A combining mark at the
        // end goes too, which does no harm to lookups because the word lists are trimmed in the
        // same way.
        while (!w.isEmpty() && !w.back().isLetterOrNumber())
            w.chop(1);
        while (!w.isEmpty() && !w.front().isLetterOrNumber())
            w.remove(0, 1);
        bool letter = false;
        for (QChar c : w)
            letter = letter || c.isLetter();
        if (letter)
            withLetters.append(w);
    }
    return withLetters;
}

// By hash: asked several times for every text checked, the walk over the
// table was an eighth of a locale's check.
const LocaleEntry *entryOf(const QString &locale)
{
    // Built on the first call and kept. The values point into the kLocales table itself, so
    // callers may hold on to the result; a name that is not in the table gives null.
    static const QHash<QString, const LocaleEntry *> byName = [] {
        QHash<QString, const LocaleEntry *> names;
        for (const auto &entry : kLocales) {
            const QString name = QString::fromLatin1(entry.name);
            if (!names.contains(name))
                names.insert(name, &entry);
        }
        return names;
    }();
    return byName.value(locale, nullptr);
}

// Empty for a language without a parent and for an unknown locale alike. The loops that climb the
// fallback chain rely on that empty string to stop.
QString parentOf(const QString &locale)
{
    const LocaleEntry *entry = entryOf(locale);
    if (!entry || entry->parent < 0)
        return QString();
    return QString::fromLatin1(kLocales[entry->parent].name);
}

// A name outside the table falls back to the part before the first underscore, so "xx_YY" gives
// "xx".
QString languageOf(const QString &locale)
{
    const LocaleEntry *entry = entryOf(locale);
    return entry ? QString::fromLatin1(entry->language) : locale.section(u'_', 0, 0);
}

// The scripts a locale's own letters are written in; empty for Latin locales.
QList<QChar::Script> scriptsOf(const QString &locale)
{
    // The table is keyed by language, so a regional or script variant shares the entry of its
    // language.
    const QString language = languageOf(locale);
    static const QHash<QString, QList<QChar::Script>> table = {
        {u"ar"_qs, {QChar::Script_Arabic}},     {u"fa"_qs, {QChar::Script_Arabic}},
        {u"ug"_qs, {QChar::Script_Arabic}},     {u"he"_qs, {QChar::Script_Hebrew}},
        {u"be"_qs, {QChar::Script_Cyrillic}},   {u"bg"_qs, {QChar::Script_Cyrillic}},
        {u"kk"_qs, {QChar::Script_Cyrillic}},   {u"mk"_qs, {QChar::Script_Cyrillic}},
        {u"mn"_qs, {QChar::Script_Cyrillic}},   {u"ru"_qs, {QChar::Script_Cyrillic}},
        {u"sr"_qs, {QChar::Script_Cyrillic}},   {u"uk"_qs, {QChar::Script_Cyrillic}},
        {u"el"_qs, {QChar::Script_Greek}},      {u"bn"_qs, {QChar::Script_Bengali}},
        {u"hi"_qs, {QChar::Script_Devanagari}}, {u"kn"_qs, {QChar::Script_Kannada}},
        {u"ml"_qs, {QChar::Script_Malayalam}},  {u"pa"_qs, {QChar::Script_Gurmukhi}},
        {u"si"_qs, {QChar::Script_Sinhala}},    {u"ta"_qs, {QChar::Script_Tamil}},
        {u"te"_qs, {QChar::Script_Telugu}},     {u"th"_qs, {QChar::Script_Thai}},
        {u"ja"_qs, {QChar::Script_Han, QChar::Script_Hiragana, QChar::Script_Katakana}},
        {u"ko"_qs, {QChar::Script_Hangul, QChar::Script_Han}},
        {u"zh"_qs, {QChar::Script_Han}},        {u"yue"_qs, {QChar::Script_Han}},
    };
    return table.value(language);
}

bool isRightToLeft(const QString &locale)
{
    const QString language = languageOf(locale);
    return language == u"ar" || language == u"he" || language == u"fa" || language == u"ug";
}

// Sample values of a message's arguments: text values are `textValue`, counts run
// through `counts`; the result is every formatted variant.
QStringList variants(const QString &pattern, const QString &locale, const CheckMessage &message,
                     const QString &textValue)
{
    // The same count goes to every number argument of the message. The small values and 11, 21 and
    // 101 are there to bring out different plural forms, and 1000000 to give a wide number.
    static const qint64 counts[] = {0, 1, 2, 3, 5, 11, 21, 101, 1000000};
    bool hasNumber = false;
    for (const auto &arg : message.args)
        hasNumber = hasNumber || arg.isNumber;
    QStringList out;
    for (qint64 count : counts) {
        QList<MessageArg> args;
        for (const auto &arg : message.args) {
            if (arg.isNumber)
                args.append(MessageArg(arg.name, count));
            else
                args.append(MessageArg(arg.name, textValue));
        }
        // Several counts can give the same text, for example when the pattern does not show the
        // number, and a repeated text would only repeat the work of the caller.
        const QString text = formatMessage(pattern, locale, args);
        if (!out.contains(text))
            out.append(text);
        // Without a number argument every round would produce the same text, so the first one is
        // enough.
        if (!hasNumber)
            break;
    }
    return out;
}

// Lets the data files write one value as "de" and several as ["de", "fr"]. An absent key gives an
// empty list, because toArray() of anything but an array is empty.
QStringList stringList(const QJsonValue &value)
{
    QStringList list;
    if (value.isString())
        list.append(value.toString());
    for (const QJsonValue &v : value.toArray())
        list.append(v.toString());
    return list;
}

// The JSON object of a data file; false with the file named when it is none.
bool parseObject(const QByteArray &json, const QString &what, QJsonObject *out, QString *error)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Covers two failures: JSON that does not parse leaves a null document and has a parse error
    // to report, while a valid array parses but is not an object. `out` is left untouched in both
    // cases.
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(what, doc.isNull() ? parseError.errorString()
                                                                      : QStringLiteral("not an object"));
        return false;
    }
    *out = doc.object();
    return true;
}

bool readFile(const QString &path, QByteArray *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    *out = file.readAll();
    return true;
}

// Adds to the map that is passed in, replacing entries with the same key. A value that is not a
// string is stored as an empty text.
bool readTextMap(const QString &path, QMap<QString, QString> *out, QString *error)
{
    QByteArray bytes;
    if (!readFile(path, &bytes, error))
        return false;
    QJsonObject object;
    if (!parseObject(bytes, path, &object, error))
        return false;
    for (auto it = object.begin(); it != object.end(); ++it)
        out->insert(it.key(), it.value().toString());
    return true;
}

// Sorted by name, so messages are numbered, and findings listed, in the same order whatever order
// the file system returns. A directory that does not exist gives an empty list, not an error.
QStringList jsonFiles(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
}

} // namespace

// The names are also the column headings in coverageMarkdown, so a new rule needs a case here or
// its column has no title.
QString checkRuleName(CheckRule rule)
{
    switch (rule) {
    case CheckRule::Placeholders: return QStringLiteral("placeholders");
    case CheckRule::PluralForms: return QStringLiteral("plural forms");
    case CheckRule::PluralCount: return QStringLiteral("plural count");
    case CheckRule::Identity: return QStringLiteral("identity");
    case CheckRule::Quoted: return QStringLiteral("quoted");
    case CheckRule::Regional: return QStringLiteral("regional");
    case CheckRule::Script: return QStringLiteral("script");
    case CheckRule::Width: return QStringLiteral("width");
    case CheckRule::Direction: return QStringLiteral("direction");
    case CheckRule::Stated: return QStringLiteral("stated");
    case CheckRule::Glossary: return QStringLiteral("glossary");
    case CheckRule::Missing: return QStringLiteral("lacking");
    }
    return QString();
}

// One entry per line, with lines starting with "#" skipped. The entry goes in whole and also word
// by word: "Wi-Fi Direct" adds "Wi-Fi Direct", "Wi-Fi" and "Direct". allowListed looks up single
// words, so the parts are what it matches, and each part is thereby allowed on its own as well.
QSet<QString> parseWordList(const QByteArray &text)
{
    QSet<QString> words;
    for (const QString &line : QString::fromUtf8(text).split(u'\n')) {
        const QString word = line.trimmed();
        if (word.isEmpty() || word.startsWith(u'#'))
            continue;
        words.insert(word);
        for (const QString &part : lettersWords(word))
            words.insert(part);
    }
    return words;
}

// Adds the rules to `data` as it reads them, so after a false return `data` may hold part of them
// and should not be used.
bool parseRules(const QByteArray &json, CheckData *data, QString *error)
{
    QJsonObject root;
    if (!parseObject(json, QStringLiteral("rules"), &root, error))
        return false;
    for (const QJsonValue &v : root.value(u"texts").toArray()) {
        const QJsonObject r = v.toObject();
        const QString key = r.value(u"key").toString();
        // "locale" takes one name or a list, and whatever "locales" selects is added to it.
        QStringList locales = stringList(r.value(u"locale"));
        const QStringList excepted = stringList(r.value(u"except"));
        if (r.value(u"locales").toString() == u"all") {
            for (const auto &entry : kLocales) {
                const QString name = QString::fromLatin1(entry.name);
                if (!excepted.contains(name))
                    locales.append(name);
            }
            // An exception that names no known locale would exclude nothing and go unnoticed, so a
            // misspelt name stops the load.
            for (const QString &name : excepted) {
                if (!entryOf(name)) {
                    if (error)
                        *error = QStringLiteral("rules: %1 excepts the unknown locale %2").arg(key, name);
                    return false;
                }
            }
            // With "english" set for all but the excepted locales, the exceptions are the ones
            // meant to have a translation. A record that excepts "de" and "fr" makes every other
            // locale show the English text and makes checkLocale demand a text from those two.
            if (r.value(u"translatedOnlyIn").toBool() && r.value(u"english").toBool())
                data->translatedOnlyIn[key] += excepted;
        } else if (!excepted.isEmpty()) {
            if (error)
                *error = QStringLiteral("rules: %1 has \"except\" without \"locales\": \"all\"").arg(key);
            return false;
        } else {
            locales += stringList(r.value(u"locales"));
        }
        if (key.isEmpty() || locales.isEmpty()) {
            if (error)
                *error = QStringLiteral("rules: a text record without key or locale");
            return false;
        }
        for (const QString &locale : locales) {
            // Several records may speak of the same text, and they add up: flags stay set once any
            // record sets them and required strings accumulate, while forms and order come from
            // the last record that has them.
            TextRule &rule = data->rules[locale][key];
            // The test for the key keeps "no forms stated" apart from a list that is there but
            // empty. checkText compares with the stated forms whenever rule.forms holds a value,
            // and works out the expected ones otherwise.
            if (r.contains(u"forms"))
                rule.forms = stringList(r.value(u"forms"));
            if (r.contains(u"order"))
                rule.order = stringList(r.value(u"order"));
            rule.lowercaseStart = rule.lowercaseStart || r.value(u"lowercaseStart").toBool();
            rule.required += stringList(r.value(u"requires"));
            rule.english = rule.english || r.value(u"english").toBool();
            rule.digit = rule.digit || r.value(u"digit").toBool();
        }
    }
    for (const QJsonValue &v : root.value(u"regional").toArray()) {
        const QJsonObject r = v.toObject();
        RegionalRule &rule = data->regional[r.value(u"locale").toString()];
        rule.overrides += stringList(r.value(u"overrides"));
        rule.complete = rule.complete || r.value(u"complete").toBool();
    }
    for (const QJsonValue &v : root.value(u"sameAs").toArray()) {
        const QJsonObject r = v.toObject();
        // One record may name several locales and becomes one rule for each, all compared with the
        // same "as" locale.
        for (const QString &locale : stringList(r.value(u"locale")))
            data->sameAs.append({locale, r.value(u"as").toString(), stringList(r.value(u"keys"))});
    }
    return true;
}

bool parseTight(const QByteArray &json, CheckData *data, QString *error)
{
    QJsonObject root;
    if (!parseObject(json, QStringLiteral("tight"), &root, error))
        return false;
    for (const QString &key : stringList(root.value(u"labels")))
        data->tight.insert(key, TightEntry{false});
    // Read after the labels, so a key in both lists ends up as an ellipsis entry and gets the
    // wider limit in checkText.
    for (const QString &key : stringList(root.value(u"ellipsis")))
        data->tight.insert(key, TightEntry{true});
    return true;
}

// Stops at the first file that cannot be read, with `data` filled up to that point. The quoted
// texts, the word lists per locale and the glossary may be absent, since an absent directory
// simply lists no files; rules.json, tight.json, same-words.txt and complete-locales.txt must
// exist.
bool loadCheckData(const QString &l10nDir, CheckData *data, QString *error)
{
    const QDir root(l10nDir);
    for (const QString &name : jsonFiles(root.filePath(u"messages"_qs))) {
        QByteArray bytes;
        if (!readFile(root.filePath(u"messages/"_qs + name), &bytes, error))
            return false;
        const QJsonObject group = QJsonDocument::fromJson(bytes).object();
        for (const QJsonValue &v : group.value(u"messages").toArray()) {
            const QJsonObject m = v.toObject();
            CheckMessage message{m.value(u"key").toString(), {}, m.value(u"en").toString()};
            for (const QJsonValue &a : m.value(u"args").toArray()) {
                // Arguments are written "name" or "name:int": "count:int" gives a number called
                // count, and "title" gives a text argument, because its second section is empty.
                const QString spec = a.toString();
                message.args.append({spec.section(u':', 0, 0), spec.section(u':', 1) == u"int"});
            }
            data->messages.append(message);
        }
    }
    // A wrong directory also ends up here, because listing the messages of a directory that does
    // not exist finds none.
    if (data->messages.isEmpty()) {
        if (error)
            *error = QStringLiteral("no messages below %1").arg(l10nDir);
        return false;
    }
    for (const QString &name : jsonFiles(root.filePath(u"translations"_qs))) {
        // The file name without ".json" is the locale, so "en_GB.json" fills texts["en_GB"]. The 4
        // taken off further down does the same for ".txt" and ".tsv".
        if (!readTextMap(root.filePath(u"translations/"_qs + name), &data->texts[name.chopped(5)], error))
            return false;
    }
    for (const QString &name : jsonFiles(root.filePath(u"checks/quoted"_qs))) {
        if (!readTextMap(root.filePath(u"checks/quoted/"_qs + name), &data->quoted[name.chopped(5)], error))
            return false;
    }
    QByteArray bytes;
    if (!readFile(root.filePath(u"checks/rules.json"_qs), &bytes, error) || !parseRules(bytes, data, error))
        return false;
    if (!readFile(root.filePath(u"checks/tight.json"_qs), &bytes, error) || !parseTight(bytes, data, error))
        return false;
    if (!readFile(root.filePath(u"checks/same-words.txt"_qs), &bytes, error))
        return false;
    data->sameWords = parseWordList(bytes);
    const QDir words(root.filePath(u"checks/same-words"_qs));
    for (const QString &name : words.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        if (!readFile(words.filePath(name), &bytes, error))
            return false;
        data->localeSameWords[name.chopped(4)] = parseWordList(bytes);
    }
    if (!readFile(root.filePath(u"checks/complete-locales.txt"_qs), &bytes, error))
        return false;
    for (const QString &line : QString::fromUtf8(bytes).split(u'\n')) {
        const QString locale = line.trimmed();
        if (!locale.isEmpty() && !locale.startsWith(u'#'))
            data->completeLocales.append(locale);
    }
    const QDir glossary(root.filePath(u"glossary"_qs));
    for (const QString &name : glossary.entryList({QStringLiteral("*.tsv")}, QDir::Files)) {
        if (!readFile(glossary.filePath(name), &bytes, error))
            return false;
        for (const QString &line : QString::fromUtf8(bytes).split(u'\n')) {
            const QStringList cells = line.split(u'\t');
            // A row needs the English term and at least one form after a tab. The file is named
            // after a language, not a regional locale, because checkText looks terms up by
            // languageOf.
            if (cells.size() < 2 || line.startsWith(u'#'))
                continue;
            data->glossary[name.chopped(4)].append({cells[0].trimmed(), cells.mid(1)});
        }
    }
    return true;
}

// The category of every sampled count: each count to 10⁴, every thousand to 10⁶,
// and the powers of ten to 10¹⁵ (the rules of whole numbers change with the last
// digits and with millions).
struct CatalogueChecker::Samples {
    // `counts` and `categories` run in parallel: categories[i] is the category of counts[i].
    // `reached` has a bit for each category that occurs among them.
    std::vector<qint64> counts;
    std::vector<PC> categories;
    unsigned reached = 0;

    // The form that count i takes in a pattern that has only the forms in `present`. The counts 0,
    // 1 and 2 take a zero, one or two form if there is one, whatever their category in the
    // language. Otherwise the category decides, and a form that is not there gives way to other,
    // with two trying few first. With one and other present, a count of category few therefore
    // takes other.
    PC select(size_t i, unsigned present) const
    {
        const qint64 n = counts[i];
        const auto has = [present](PC c) { return (present & (1u << unsigned(c))) != 0; };
        if (n == 0 && has(PC::Zero))
            return PC::Zero;
        if (n == 1 && has(PC::One))
            return PC::One;
        if (n == 2 && has(PC::Two))
            return PC::Two;
        switch (categories[i]) {
        case PC::Zero: return has(PC::Zero) ? PC::Zero : PC::Other;
        case PC::One: return has(PC::One) ? PC::One : PC::Other;
        case PC::Two: return has(PC::Two) ? PC::Two : has(PC::Few) ? PC::Few : PC::Other;
        case PC::Few: return has(PC::Few) ? PC::Few : PC::Other;
        case PC::Many: return has(PC::Many) ? PC::Many : PC::Other;
        case PC::Other: break;
        }
        return PC::Other;
    }
};

CatalogueChecker::CatalogueChecker(const CheckData &data, std::optional<QFont> font)
    : m_data(data), m_font(std::move(font))
{
    // Maps a key to its position in m_data.messages, so these positions must stay fixed for as
    // long as the checker lives.
    for (int i = 0; i < m_data.messages.size(); ++i)
        m_messageIndex.insert(m_data.messages[i].key, i);
}

// Computed on the first request for a locale and kept, since checkText needs the samples for every
// text. The object sits behind a shared pointer, so the returned reference stays good when the
// cache grows for another locale.
const CatalogueChecker::Samples &CatalogueChecker::samples(const QString &locale) const
{
    auto &slot = m_samples[locale];
    if (!slot) {
        slot = std::make_shared<Samples>();
        for (qint64 n = 0; n <= 10000; ++n)
            slot->counts.push_back(n);
        for (qint64 n = 11000; n <= 1000000; n += 1000)
            slot->counts.push_back(n);
        // Starts at ten million because the loop above ends on one million. The three loops give
        // 10001, 990 and 9 counts, 11000 in all, and the last step to 10¹⁶ still fits in 64 bits.
        for (qint64 n = 10000000; n <= 1000000000000000; n *= 10)
            slot->counts.push_back(n);
        for (qint64 n : slot->counts) {
            const PC c = pluralCategory(locale, n);
            slot->categories.push_back(c);
            slot->reached |= 1u << unsigned(c);
        }
    }
    return *slot;
}

// A bit mask with bit 1 << category for each plural category that some sampled whole count falls
// into.
unsigned CatalogueChecker::reachedCategories(const QString &locale) const
{
    return samples(locale).reached;
}

// True when each word of the text is in the general list, the locale's own or its language's. A
// text without words, such as "{a}: {b}", passes as well, since there is nothing in it to
// translate. The comparison respects letter case.
bool CatalogueChecker::allowListed(const QString &locale, const QString &text) const
{
    const QStringList words = lettersWords(parsePattern(text).literal);
    const QSet<QString> &own = m_data.localeSameWords[locale];
    const QSet<QString> &language = m_data.localeSameWords[languageOf(locale)];
    for (const QString &word : words) {
        if (!m_data.sameWords.contains(word) && !own.contains(word) && !language.contains(word))
            return false;
    }
    return true;
}

void CatalogueChecker::checkText(const QString &locale, const CheckMessage &message, const QString &text,
                                 QList<CheckFinding> *out) const
{
    const auto fail = [&](CheckRule rule, const QString &detail) {
        out->append({locale, message.key, rule, detail});
    };
    const TextRule rule = m_data.rules.value(locale).value(message.key);
    const QMap<QString, QString> &quotedTexts = m_data.quoted[locale];
    // Only a text that equals the quoted one counts as quoted and is excused from the count,
    // identity, script and width checks. A text that departs from its quote gets the full
    // treatment here, and checkLocale reports the difference as well.
    const bool quoted = quotedTexts.contains(message.key) && quotedTexts.value(message.key) == text;
    const bool english = locale == u"en";
    const ParsedPattern parsed = parsePattern(text);
    const ParsedPattern englishParsed = parsePattern(message.english);

    // Every value the English shows.
    for (const QString &name : englishParsed.order) {
        // Compares the sets of names and not their order, because a translation may have to move
        // its values; an order that matters is stated in the rules and checked further down.
        if (!parsed.names.contains(name))
            fail(CheckRule::Placeholders, QStringLiteral("drops {%1}").arg(name));
    }

    // Plural forms: the categories the language reaches for whole counts.
    QSet<QString> numberArgs;
    for (const auto &arg : message.args) {
        if (arg.isNumber)
            numberArgs.insert(arg.name);
    }
    const Samples &sample = samples(locale);
    if (rule.forms && parsed.blocks.isEmpty())
        fail(CheckRule::PluralForms, QStringLiteral("has no plural forms, stated: %1").arg(rule.forms->join(u", ")));
    for (const PluralBlock &block : parsed.blocks) {
        const auto names = [](unsigned bits) {
            QStringList list;
            for (int c = 0; c < kPluralCategoryCount; ++c) {
                if (bits & (1u << c))
                    list.append(pluralCategoryName(PC(c)).toString());
            }
            return list.join(u", ");
        };
        // Stated forms replace what the samples say, and the match must be exact: a form too many
        // is reported just like one that is lacking.
        if (rule.forms) {
            unsigned stated = 0;
            for (const QString &form : *rule.forms) {
                PC c;
                if (parsePluralCategory(form, &c))
                    stated |= 1u << unsigned(c);
            }
            if (stated != block.present)
                fail(CheckRule::PluralForms,
                     QStringLiteral("forms %1, stated: %2").arg(names(block.present), names(stated)));
        } else {
            // Zero, one and two are allowed even where the language never reaches them, because
            // select() gives them to the counts 0, 1 and 2 directly, and other is the form
            // everything falls back to. If a language reaches one and other, a text with zero,
            // one, few and other is reported for few alone.
            const unsigned exact = (1u << unsigned(PC::Zero)) | (1u << unsigned(PC::One)) | (1u << unsigned(PC::Two)) |
                                   (1u << unsigned(PC::Other));
            const unsigned missing = sample.reached & ~block.present;
            const unsigned unreached = block.present & ~(sample.reached | exact);
            if (missing)
                fail(CheckRule::PluralForms, QStringLiteral("lacks %1").arg(names(missing)));
            if (unreached)
                fail(CheckRule::PluralForms, QStringLiteral("%1 never reached for a whole count").arg(names(unreached)));
        }
        // A form that more than one count takes shows the count.
        const QString shown = u'{' + block.arg + u'}';
        for (int c = 0; c < kPluralCategoryCount; ++c) {
            // Looks for the placeholder with its braces inside this form alone; the number
            // appearing in another form does not help the reader of this one. The other form is
            // exempt.
            if (c == int(PC::Other) || !(block.present & (1u << c)) || block.forms[c].contains(shown) || rule.digit ||
                quoted)
                continue;
            qint64 first = -1;
            for (size_t i = 0; i < sample.counts.size(); ++i) {
                // A count with its own "=N" form never gets to a category, so it does not count as
                // served by one.
                if (block.exact.contains(sample.counts[i]) || sample.select(i, block.present) != PC(c))
                    continue;
                // The first count served is only remembered, and the second one makes the finding.
                // Where 1 and 21 share the category one, "one{A day}" is reported as serving 1 and
                // 21, because a reader with 21 days would be told of one. If 1 were the only count
                // served, the form could leave the number out.
                if (first < 0) {
                    first = sample.counts[i];
                } else {
                    fail(CheckRule::PluralCount, QStringLiteral("%1 form serves %2 and %3 without %4")
                                                     .arg(pluralCategoryName(PC(c)).toString())
                                                     .arg(first)
                                                     .arg(sample.counts[i])
                                                     .arg(shown));
                    break;
                }
            }
        }
    }

    // Identity: English copied, or a regional text equal to its language's.
    if (!english && !quoted && !rule.english) {
        const QString parent = parentOf(locale);
        QString base = message.english;
        // A regional text is compared with the text of its parent, and with the English if the
        // parent has none. Repeating that base adds nothing to what the fallback would show,
        // unless its words are ones that stay the same.
        if (!parent.isEmpty() && m_data.texts[parent].contains(message.key))
            base = m_data.texts[parent].value(message.key);
        if (text == base && !allowListed(locale, text))
            fail(CheckRule::Identity, parent.isEmpty() ? QStringLiteral("equal to English")
                                                       : QStringLiteral("equal to the %1 text").arg(parent));
    }

    // Script: a locale written in another script has a letter of it.
    const QList<QChar::Script> scripts = scriptsOf(locale);
    if (!scripts.isEmpty() && !quoted && !rule.english) {
        bool found = false;
        // One letter is enough, so Latin names may stand within the text. The search runs over the
        // literal part because placeholder names are written in Latin letters and say nothing
        // about the script.
        for (QChar c : parsed.literal)
            found = found || (c.isLetter() && scripts.contains(c.script()));
        if (!found && !allowListed(locale, text))
            fail(CheckRule::Script, QStringLiteral("no letter of the locale's script"));
    }

    // Width where the screen is tight (a quoted text is kept as given).
    if (m_font && !quoted && m_data.tight.contains(message.key)) {
        const QFontMetricsF metrics(*m_font);
        // The widest of all variants, because the count changes both the plural form and the
        // number of digits. Both languages get the same sample values, so the comparison is
        // between the texts.
        const auto widest = [&](const QString &pattern, const QString &name) {
            qreal width = 0;
            for (const QString &v : variants(pattern, name, message, QStringLiteral("Name")))
                width = qMax(width, metrics.horizontalAdvance(v));
            return width;
        };
        const qreal factor = m_data.tight.value(message.key).ellipsis ? 2.0 : 1.5;
        // The floor of 8 average characters keeps very short English labels from setting an
        // impossible limit. With an average of 7 px the floor is 56: English 20 px wide would
        // allow 30 and gets 56, while English 40 px wide allows 60. An ellipsis entry uses the
        // factor 2 in place of 1.5.
        const qreal limit = qMax(factor * widest(message.english, u"en"_qs), 8 * metrics.averageCharWidth());
        const qreal width = widest(text, locale);
        if (width > limit)
            fail(CheckRule::Width, QStringLiteral("%1 px wide, at most %2").arg(qRound(width)).arg(qRound(limit)));
    }

    // Right to left: only the marks and paired isolates; a text that would open
    // left to right starts with RLM.
    if (isRightToLeft(locale)) {
        int depth = 0;
        bool unpaired = false;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= 0x202A && u <= 0x202E)
                fail(CheckRule::Direction, QStringLiteral("embedding or override U+%1").arg(u, 4, 16, QChar(u'0')));
            if (u >= 0x2066 && u <= 0x2068)
                ++depth;
            // The depth goes down only at a closing mark, as && evaluates its right side only
            // then. The flag is needed beside the final depth: a closing mark followed by an
            // opening one ends at 0 and is still not a pair.
            if (u == 0x2069 && --depth < 0)
                unpaired = true;
        }
        if (unpaired || depth != 0)
            fail(CheckRule::Direction, QStringLiteral("unpaired isolate"));
        // The Latin "A" is the hard case for a text that begins with a placeholder, because the
        // inserted value then decides the direction of the whole line.
        for (const QString &v : variants(text, locale, message, QStringLiteral("A"))) {
            int isolate = 0;
            QChar::Direction first = QChar::DirON;
            for (QChar c : v) {
                const char16_t u = c.unicode();
                if (u >= 0x2066 && u <= 0x2068) {
                    ++isolate;
                    continue;
                }
                if (u == 0x2069) {
                    isolate = qMax(0, isolate - 1);
                    continue;
                }
                const QChar::Direction d = c.direction();
                // The first strong character outside isolates sets the base direction, as in the
                // Unicode bidirectional algorithm; digits, spaces and punctuation are passed over.
                // RLM counts as strong right to left, so a text that starts with it passes even
                // when a Latin name follows. If no strong character turns up, `first` stays
                // neutral and nothing is reported.
                if (isolate == 0 && (d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL)) {
                    first = d;
                    break;
                }
            }
            if (first == QChar::DirL) {
                fail(CheckRule::Direction, QStringLiteral("opens left to right without RLM: \"%1\"").arg(v));
                // The other counts would mostly repeat the same complaint, so one finding per text
                // is enough.
                break;
            }
        }
    }

    // What is stated of this text.
    if (!rule.order.isEmpty()) {
        QStringList seen;
        // Only names in the stated order are compared, so other placeholders may stand anywhere.
        // For a stated "season, episode" a text that shows episode first gives "episode, season"
        // and fails; one that lacks either name fails too, because the lists differ in length.
        for (const QString &name : parsed.order) {
            if (rule.order.contains(name))
                seen.append(name);
        }
        if (seen != rule.order)
            fail(CheckRule::Stated, QStringLiteral("placeholders in the order %1, stated: %2")
                                        .arg(seen.join(u", "), rule.order.join(u", ")));
    }
    if (rule.lowercaseStart) {
        for (QChar c : parsed.literal) {
            // The first letter of the literal part decides. A value at the start of the text is
            // skipped, since its case is not the translator's choice.
            if (c.isLetter()) {
                if (!c.isLower())
                    fail(CheckRule::Stated, QStringLiteral("starts with a capital, stated: lower case"));
                break;
            }
        }
    }
    for (const QString &required : rule.required) {
        if (!text.contains(required))
            fail(CheckRule::Stated, QStringLiteral("lacks \"%1\"").arg(required));
    }

    // Glossary (reported only): the English holds a term, the text none of its forms.
    if (!english) {
        // Read in place: a loop over the copy value() gives copied every term
        // of the language for each text (a fifth of a locale's check).
        static const QList<GlossaryTerm> none;
        const auto terms = m_data.glossary.constFind(languageOf(locale));
        for (const GlossaryTerm &term : terms == m_data.glossary.constEnd() ? none : *terms) {
            // Terms are searched as parts of the text without regard to case, so a word stem in
            // the glossary also accepts its longer, inflected forms.
            if (!message.english.contains(term.english, Qt::CaseInsensitive))
                continue;
            bool has = false;
            for (const QString &form : term.forms)
                has = has || text.contains(form.trimmed(), Qt::CaseInsensitive);
            if (!has)
                fail(CheckRule::Glossary, QStringLiteral("\"%1\" without %2").arg(term.english, term.forms.join(u'/')));
        }
    }
}

// The order of the findings is the order of the steps below: the texts themselves first, then
// quotes, stated English texts, missing texts and regional rules. A message without a text of its
// own is not passed to checkText, because what it shows belongs to another locale.
QList<CheckFinding> CatalogueChecker::checkLocale(const QString &locale) const
{
    QList<CheckFinding> findings;
    const bool english = locale == u"en";
    const QMap<QString, QString> &own = m_data.texts[locale];
    if (english) {
        // The English texts live in the message definitions and not in a translation file, so they
        // are taken from there.
        for (const CheckMessage &message : m_data.messages)
            checkText(locale, message, message.english, &findings);
    }
    for (auto it = own.begin(); it != own.end(); ++it) {
        const auto found = m_messageIndex.constFind(it.key());
        if (found == m_messageIndex.constEnd()) {
            // A key that matches no message has no English text or arguments to check against, so
            // this is the only finding about its content.
            findings.append({locale, it.key(), CheckRule::Regional, QStringLiteral("no such message")});
            continue;
        }
        checkText(locale, m_data.messages[*found], it.value(), &findings);
    }

    // Every quoted text, byte for byte.
    const QMap<QString, QString> &quoted = m_data.quoted[locale];
    for (auto it = quoted.begin(); it != quoted.end(); ++it) {
        if (!own.contains(it.key()))
            findings.append({locale, it.key(), CheckRule::Quoted, QStringLiteral("quoted text missing")});
        else if (own.value(it.key()) != it.value())
            findings.append({locale, it.key(), CheckRule::Quoted,
                             QStringLiteral("differs from the quoted \"%1\"").arg(it.value())});
    }

    // The text a reader of the locale gets to see: its own, else the nearest one up the parent
    // chain, else the English. A key that belongs to no message gives an empty string.
    const auto resolved = [this](const QString &name, const QString &key) {
        for (QString l = name; !l.isEmpty(); l = parentOf(l)) {
            const auto it = m_data.texts[l].constFind(key);
            if (it != m_data.texts[l].constEnd())
                return *it;
        }
        const auto index = m_messageIndex.constFind(key);
        return index == m_messageIndex.constEnd() ? QString() : m_data.messages[*index].english;
    };

    // A message stated to show the English text shows it: the locale's text, its
    // own or the one it falls back to, is the English (or the text quoted for it).
    const QHash<QString, TextRule> rules = m_data.rules.value(locale);
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        const auto index = m_messageIndex.constFind(it.key());
        if (!it->english || index == m_messageIndex.constEnd())
            continue;
        // Looking at the resolved text catches a case the locale's own file cannot show: if its
        // parent translates the message, a regional locale without a text of its own shows that
        // translation and not the English.
        const QString shown = resolved(locale, it.key());
        if (shown != m_data.messages[*index].english && !(quoted.contains(it.key()) && quoted.value(it.key()) == shown))
            findings.append({locale, it.key(), CheckRule::Stated,
                             QStringLiteral("shows \"%1\", stated: the English text").arg(shown)});
    }

    // A message translated only in some locales has a text in each of them,
    // its own or its language's, instead of falling back to the English one.
    const auto hasText = [this](const QString &name, const QString &key) {
        // Climbs the same chain as resolved() but stops short of the English, since falling
        // through to it is exactly what this check has to notice.
        for (QString l = name; !l.isEmpty(); l = parentOf(l)) {
            if (m_data.texts[l].contains(key))
                return true;
        }
        return false;
    };
    for (auto it = m_data.translatedOnlyIn.begin(); it != m_data.translatedOnlyIn.end(); ++it) {
        if (!english && it->contains(locale) && m_messageIndex.contains(it.key()) && !hasText(locale, it.key()))
            findings.append({locale, it.key(), CheckRule::Missing,
                             QStringLiteral("listed among the locales that translate it, has no text")});
    }

    // A complete locale has a text of its own for every message, but those it
    // is stated to show in English; a regional one every override it declares.
    const auto regional = m_data.regional.constFind(locale);
    if (!english && m_data.completeLocales.contains(locale)) {
        // A locale without a parent must translate everything itself. One with a parent is
        // expected to differ only here and there, so it answers just for the overrides declared
        // for it and is not checked for completeness when none are declared.
        if (parentOf(locale).isEmpty()) {
            for (const CheckMessage &message : m_data.messages) {
                if (!own.contains(message.key) && !rules.value(message.key).english)
                    findings.append({locale, message.key, CheckRule::Missing, QStringLiteral("no text of its own")});
            }
        } else if (regional != m_data.regional.constEnd()) {
            for (const QString &key : regional->overrides) {
                if (!own.contains(key))
                    findings.append({locale, key, CheckRule::Missing, QStringLiteral("declared override missing")});
            }
        }
    }

    // Declared regional overrides (one not there yet counts as missing in the
    // coverage), and regional texts stated equal to another's.
    if (regional != m_data.regional.constEnd()) {
        for (auto it = own.begin(); it != own.end(); ++it) {
            // `complete` says that the list of overrides is the whole list, so a text outside it
            // is one nobody declared. Without the flag extra texts are accepted.
            if (regional->complete && !regional->overrides.contains(it.key()))
                findings.append({locale, it.key(), CheckRule::Regional, QStringLiteral("override not declared")});
        }
    }
    for (const SameAsRule &same : m_data.sameAs) {
        if (same.locale != locale)
            continue;
        for (const QString &key : same.keys) {
            // Compares what each locale shows and not what its file holds, so two locales agree
            // when both fall back to the same text.
            if (resolved(locale, key) != resolved(same.as, key))
                findings.append({locale, key, CheckRule::Regional, QStringLiteral("differs from %1").arg(same.as)});
        }
    }
    return findings;
}

// `findings` must come from checkLocale for the same locale: they are counted by rule without
// looking at the locale they name. The other columns are worked out here from the data.
LocaleCoverage CatalogueChecker::coverage(const QString &locale, const QList<CheckFinding> &findings) const
{
    LocaleCoverage row;
    row.locale = locale;
    row.messages = int(m_data.messages.size());
    const QMap<QString, QString> &own = m_data.texts[locale];
    const bool english = locale == u"en";
    row.ownTexts = english ? row.messages : int(own.size());
    row.quoted = int(m_data.quoted[locale].size());
    const QString parent = parentOf(locale);
    if (!english) {
        for (auto it = own.begin(); it != own.end(); ++it) {
            const auto index = m_messageIndex.constFind(it.key());
            if (index == m_messageIndex.constEnd())
                continue;
            const QString base = !parent.isEmpty() && m_data.texts[parent].contains(it.key())
                                     ? m_data.texts[parent].value(it.key())
                                     : m_data.messages[*index].english;
            // Counts the texts that equal their base and escape an identity finding because their
            // words are allow-listed, so a list that has become too generous shows up in the
            // table.
            if (it.value() == base && allowListed(locale, it.value()))
                ++row.sameByAllowList;
        }
    }
    // Counts as missing what checkLocale would demand of a complete locale, but for every locale,
    // so the table also shows how far an unfinished one has come. Messages stated to show English
    // do not count.
    if (parent.isEmpty() && !english) {
        const QHash<QString, TextRule> rules = m_data.rules.value(locale);
        for (const CheckMessage &message : m_data.messages) {
            if (!own.contains(message.key) && !rules.value(message.key).english)
                ++row.missing;
        }
    } else if (const auto regional = m_data.regional.constFind(locale); regional != m_data.regional.constEnd()) {
        for (const QString &key : regional->overrides)
            row.missing += own.contains(key) ? 0 : 1;
    }
    // The rule's numeric value is the index, so `failures` needs a slot for every rule.
    for (const CheckFinding &finding : findings)
        ++row.failures[int(finding.rule)];
    return row;
}

// The heading, the alignment row and each data row must have the same cells: six fixed ones and
// then one per rule in the order of the enum. A new fixed column has to be added in all three
// places, while a new rule follows from kCheckRuleCount.
QString coverageMarkdown(const QList<LocaleCoverage> &rows)
{
    QString out = QStringLiteral("| locale | messages | own texts | quoted | same by allow-list | missing |");
    for (int r = 0; r < kCheckRuleCount; ++r)
        out += u' ' + checkRuleName(CheckRule(r)) + QStringLiteral(" |");
    // The locale column keeps the default alignment, and the five number columns after it are
    // aligned right, like those of the rules.
    out += QStringLiteral("\n|---|---:|---:|---:|---:|---:|");
    for (int r = 0; r < kCheckRuleCount; ++r)
        out += QStringLiteral("---:|");
    out += u'\n';
    for (const LocaleCoverage &row : rows) {
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                   .arg(row.locale)
                   .arg(row.messages)
                   .arg(row.ownTexts)
                   .arg(row.quoted)
                   .arg(row.sameByAllowList)
                   .arg(row.missing);
        for (int r = 0; r < kCheckRuleCount; ++r)
            out += QStringLiteral(" %1 |").arg(row.failures[r]);
        out += u'\n';
    }
    return out;
}

} // namespace tarvo::l10n
