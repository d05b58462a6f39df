/*
 * Formats and validates message patterns made of plain text, {name} placeholders and {name,
 * plural, ...} blocks. Formatting and validation walk a pattern in the same way: find a brace,
 * find its partner, read the name, and recurse into the plural forms, whose list both parse with
 * parseForms(). They differ on bad input: validation stops at the first problem and describes it,
 * while formatting copies what it cannot handle into the result. Two small helpers for script and
 * direction work on finished text.
 */
#include "l10n/message_format.h"

#include "l10n/plural_forms.h"

namespace tarvo {
namespace {

bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Skips U+0020 only; a tab or line break between plural forms makes parseForms() reject the list.
void skipSpaces(QStringView s, qsizetype &i)
{
    while (i < s.size() && s[i] == u' ')
        ++i;
}

// Returns `i` itself when no name starts there, which callers use to detect a missing name.
qsizetype readName(QStringView s, qsizetype i)
{
    while (i < s.size() && isNameChar(s[i]))
        ++i;
    return i;
}

// Index just past the '}' that closes the '{' at `open`, or -1.
qsizetype matchingBrace(QStringView s, qsizetype open)
{
    // `open` must point at a '{', which raises the depth to 1. For "{a{b}}" the depth runs 1, 2,
    // 1, 0, and the result is 6, one past the last brace.
    int depth = 0;
    for (qsizetype i = open; i < s.size(); ++i) {
        if (s[i] == u'{') {
            ++depth;
        } else if (s[i] == u'}') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return -1;
}

// A form is either a plural category ("few{...}") or an exact count ("=0{...}"), which
// takes that count before any category does.
struct PluralForm {
    PluralCategory category = PluralCategory::Other;
    bool isExact = false;
    qint64 exact = 0;
    // A view into the pattern, valid only as long as the pattern's text.
    QStringView body;
};

constexpr int kMaxExactForms = 4;
// The limit holds for the total, so a block that uses few categories may have more than four exact
// forms.
constexpr int kMaxForms = kPluralCategoryCount + kMaxExactForms;

// Parses "cat{...} =N{...}" up to the block's closing brace. Returns false when the
// text is not a well-formed list of forms.
bool parseForms(QStringView s, qsizetype i, qsizetype end, PluralForm *forms, int *count, QString *error)
{
    *count = 0;
    // Each pass reads one form and leaves `i` just past its closing brace. An empty list succeeds
    // with a count of 0; `error` may be null, as it is when formatting.
    while (true) {
        skipSpaces(s, i);
        if (i >= end)
            break;
        PluralForm form;
        qsizetype nameEnd;
        if (s[i] == u'=') {
            nameEnd = i + 1;
            while (nameEnd < end && s[nameEnd] >= u'0' && s[nameEnd] <= u'9')
                ++nameEnd;
            bool ok = false;
            form.isExact = true;
            form.exact = s.mid(i + 1, nameEnd - i - 1).toLongLong(&ok);
            // The length includes the '=', so at most nine digits pass: "=999999999" is accepted
            // and "=1000000000" is not. A bare "=" fails the number conversion.
            if (!ok || nameEnd - i > 10) {
                if (error)
                    *error = QStringLiteral("malformed exact plural form \"%1\"").arg(s.mid(i, nameEnd - i + 1).toString());
                return false;
            }
        } else {
            nameEnd = readName(s, i);
            if (nameEnd == i || !parsePluralCategory(s.mid(i, nameEnd - i), &form.category)) {
                if (error)
                    *error = QStringLiteral("unknown plural form \"%1\"").arg(s.mid(i, nameEnd - i + 1).toString());
                return false;
            }
        }
        qsizetype open = nameEnd;
        skipSpaces(s, open);
        if (open >= end || s[open] != u'{') {
            if (error)
                *error = QStringLiteral("plural form \"%1\" has no text").arg(s.mid(i, nameEnd - i).toString());
            return false;
        }
        const qsizetype close = matchingBrace(s, open);
        if (close < 0 || close > end) {
            if (error)
                *error = QStringLiteral("unbalanced braces in a plural form");
            return false;
        }
        // Tested before the write below, since `forms` has room for exactly kMaxForms entries.
        if (*count == kMaxForms) {
            if (error)
                *error = QStringLiteral("too many plural forms");
            return false;
        }
        // `close` is one past the brace, hence the 2: in "one{day}" open is 3 and close is 8,
        // which gives the three characters "day".
        form.body = s.mid(open + 1, close - open - 2);
        forms[(*count)++] = form;
        i = close;
    }
    return true;
}

const MessageArg *findArg(std::span<const MessageArg> args, QStringView name)
{
    for (const MessageArg &arg : args) {
        if (arg.name == name)
            return &arg;
    }
    return nullptr;
}

bool mentions(QStringView body, QStringView name)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = body.indexOf(u'{', from);
        if (at < 0)
            return false;
        const qsizetype nameEnd = readName(body, at + 1);
        if (body.mid(at + 1, nameEnd - at - 1) == name)
            return true;
        // Going on just inside the brace, not after its partner, also finds the name in nested
        // blocks. A nested "{count, plural, ...}" counts as a mention of "count".
        from = at + 1;
    }
}

// Argument text is appended without being scanned again, so braces inside a value stay plain
// characters. `depth` counts the plural forms around `s`.
void appendFormatted(QString &out, QStringView s, QStringView locale, std::span<const MessageArg> args, int depth)
{
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype open = s.indexOf(u'{', i);
        if (open < 0) {
            out += s.mid(i);
            return;
        }
        out += s.mid(i, open - i);
        const qsizetype close = matchingBrace(s, open);
        if (close < 0) {
            // Without a closing brace the rest has no structure to follow, so it is copied as it
            // stands.
            out += s.mid(open);
            return;
        }
        const QStringView inner = s.mid(open + 1, close - open - 2);
        const qsizetype nameEnd = readName(inner, 0);
        const QStringView name = inner.left(nameEnd);
        const MessageArg *arg = nameEnd > 0 ? findArg(args, name) : nullptr;
        // The name fills the braces, so this is a plain placeholder. Numbers come out in ASCII
        // digits without grouping, whatever the locale.
        if (arg && nameEnd == inner.size()) {
            if (arg->isNumber)
                out += QString::number(arg->number);
            else
                out += arg->text;
        } else if (arg && arg->isNumber && depth < 4) {
            qsizetype j = nameEnd;
            skipSpaces(inner, j);
            // Stays false when any part of the block fails to parse; the whole block is then
            // copied as written instead of vanishing from the text.
            bool handled = false;
            if (inner.mid(j).startsWith(u',')) {
                ++j;
                skipSpaces(inner, j);
                if (inner.mid(j).startsWith(u"plural")) {
                    j += 6;
                    skipSpaces(inner, j);
                    if (inner.mid(j).startsWith(u',')) {
                        PluralForm forms[kMaxForms];
                        int formCount = 0;
                        if (parseForms(inner, j + 1, inner.size(), forms, &formCount, nullptr)) {
                            const QStringView *exactBody = nullptr;
                            // One bit for each category the block fills, handed to
                            // selectPluralForm() with the count. Exact forms stay out of it, since
                            // they are matched by value, and the first one equal to the count
                            // wins.
                            unsigned present = 0;
                            for (int f = 0; f < formCount; ++f) {
                                if (!forms[f].isExact)
                                    present |= 1u << unsigned(forms[f].category);
                                else if (!exactBody && forms[f].exact == arg->number)
                                    exactBody = &forms[f].body;
                            }
                            PluralCategory chosen = selectPluralForm(locale, arg->number, present);
                            const auto bodyOf = [&](PluralCategory c) -> const QStringView * {
                                for (int f = 0; f < formCount; ++f) {
                                    if (!forms[f].isExact && forms[f].category == c)
                                        return &forms[f].body;
                                }
                                return nullptr;
                            };
                            // In some languages One covers more counts than 1, such as 21 in
                            // Russian. A One form that does not show the number, like "one{a day}
                            // other{{n} days}", would then say "a day" for 21, so Other is taken.
                            // A One form that mentions the number is kept, as is one in a block
                            // without Other.
                            if (chosen == PluralCategory::One && arg->number != 1 && bodyOf(PluralCategory::Other)) {
                                const QStringView *one = bodyOf(PluralCategory::One);
                                if (one && !mentions(*one, name))
                                    chosen = PluralCategory::Other;
                            }
                            // An exact form goes before the chosen category. All arguments are
                            // passed on, so a form can hold placeholders and blocks over other
                            // values.
                            if (exactBody)
                                appendFormatted(out, *exactBody, locale, args, depth + 1);
                            else if (const QStringView *body = bodyOf(chosen))
                                appendFormatted(out, *body, locale, args, depth + 1);
                            // Set even if no form was found: a block that parses but has no body
                            // for the count adds nothing.
                            handled = true;
                        }
                    }
                }
            }
            if (!handled)
                out += s.mid(open, close - open);
        } else {
            // Unknown or missing argument: the placeholder stays as written.
            out += s.mid(open, close - open);
        }
        i = close;
    }
}

// `error` must not be null here; validateMessagePattern() sees to that.
bool validate(QStringView s, std::span<const MessageArgSpec> args, QString *error, int depth)
{
    qsizetype i = 0;
    while (i < s.size()) {
        // Matched pairs are jumped over as a whole, so a '}' met here has no opening brace.
        if (s[i] == u'}') {
            *error = QStringLiteral("unmatched '}'");
            return false;
        }
        if (s[i] != u'{') {
            ++i;
            continue;
        }
        const qsizetype close = matchingBrace(s, i);
        if (close < 0) {
            *error = QStringLiteral("unmatched '{'");
            return false;
        }
        const QStringView inner = s.mid(i + 1, close - i - 2);
        const qsizetype nameEnd = readName(inner, 0);
        const QStringView name = inner.left(nameEnd);
        const MessageArgSpec *spec = nullptr;
        for (const MessageArgSpec &a : args) {
            if (a.name == name)
                spec = &a;
        }
        // Stricter than formatting, which would show the unknown placeholder to the user as
        // written.
        if (!spec) {
            *error = QStringLiteral("unknown placeholder \"{%1}\"").arg(inner.toString());
            return false;
        }
        if (nameEnd != inner.size()) {
            qsizetype j = nameEnd;
            skipSpaces(inner, j);
            const QStringView rest = inner.mid(j);
            if (!rest.startsWith(u',')) {
                *error = QStringLiteral("malformed placeholder \"{%1}\"").arg(inner.toString());
                return false;
            }
            ++j;
            skipSpaces(inner, j);
            if (!inner.mid(j).startsWith(u"plural")) {
                *error = QStringLiteral("only plural blocks are supported: \"{%1}\"").arg(inner.toString());
                return false;
            }
            j += 6;
            skipSpaces(inner, j);
            if (!inner.mid(j).startsWith(u',')) {
                *error = QStringLiteral("malformed plural block");
                return false;
            }
            // Formatting picks a form by number only and would copy a block over a text argument
            // unchanged.
            if (!spec->isNumber) {
                *error = QStringLiteral("plural block over the text argument \"%1\"").arg(name.toString());
                return false;
            }
            // Blocks pass at depths 0, 1 and 2. Formatting counts depth the same way and goes on
            // below 4, so a pattern accepted here does not reach that limit.
            if (depth >= 3) {
                *error = QStringLiteral("plural blocks nested too deeply");
                return false;
            }
            PluralForm forms[kMaxForms];
            int formCount = 0;
            if (!parseForms(inner, j + 1, inner.size(), forms, &formCount, error)) {
                if (error->isEmpty())
                    *error = QStringLiteral("malformed plural block");
                return false;
            }
            unsigned seen = 0;
            for (int f = 0; f < formCount; ++f) {
                if (forms[f].isExact) {
                    // Exact forms are compared by value, so "=1" and "=01" count as the same form
                    // given twice.
                    for (int g = 0; g < f; ++g) {
                        if (forms[g].isExact && forms[g].exact == forms[f].exact) {
                            *error = QStringLiteral("plural form \"=%1\" given twice").arg(forms[f].exact);
                            return false;
                        }
                    }
                    if (!validate(forms[f].body, args, error, depth + 1))
                        return false;
                    continue;
                }
                // Categories are tracked as bits, so a repeated one is found without a second
                // loop.
                const unsigned bit = 1u << unsigned(forms[f].category);
                if (seen & bit) {
                    *error = QStringLiteral("plural form \"%1\" given twice").arg(pluralCategoryName(forms[f].category).toString());
                    return false;
                }
                seen |= bit;
                if (!validate(forms[f].body, args, error, depth + 1))
                    return false;
            }
            // This also rejects an empty block, whose list parses with no forms. Exact forms do
            // not stand in for Other, however many there are.
            if (!(seen & (1u << unsigned(PluralCategory::Other)))) {
                *error = QStringLiteral("plural block without an \"other\" form");
                return false;
            }
        }
        i = close;
    }
    return true;
}

} // namespace

QString formatMessage(QStringView pattern, QStringView localeName, std::span<const MessageArg> args)
{
    QString out;
    out.reserve(pattern.size() + 16);
    appendFormatted(out, pattern, localeName, args, 0);
    return out;
}

bool isLiteralPattern(QStringView pattern)
{
    // Without a '{' formatting would return the pattern unchanged; a stray '}' is ordinary text to
    // it.
    return !pattern.contains(u'{');
}

bool validateMessagePattern(QStringView pattern, std::span<const MessageArgSpec> args, QString *error)
{
    // Lets callers pass null while validate() can still write its message. Clearing it first keeps
    // an earlier error from surviving a successful check.
    QString scratch;
    QString *err = error ? error : &scratch;
    err->clear();
    return validate(pattern, args, err, 0);
}

// One character of a joining script is enough, so mixed text counts as joined; empty text does
// not.
bool joinsLetters(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        // Adlam and Hanifi Rohingya lie above U+FFFF and arrive as surrogate pairs. The halves
        // must be combined before the script lookup, and the low half is then skipped.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::script(code)) {
        case QChar::Script_Arabic:
        case QChar::Script_Syriac:
        case QChar::Script_Nko:
        case QChar::Script_Mongolian:
        case QChar::Script_Mandaic:
        case QChar::Script_Adlam:
        case QChar::Script_HanifiRohingya:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString leftToRightIsolate(const QString &text)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it, so the text keeps its own order
    // inside a right-to-left line and does not reorder its neighbours.
    return QChar(0x2066) + text + QChar(0x2069);
}

} // namespace tarvo
