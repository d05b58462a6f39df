#pragma once

#include <QString>
#include <QStringView>

#include <span>

namespace tarvo {

// One value handed to a catalogue message: a text, inserted unchanged, or an integer,
// inserted as plain ASCII digits (with a leading '-' when negative), never grouped.
struct MessageArg {
    MessageArg(QStringView argName, const QString &value) : name(argName), text(value) {}
    MessageArg(QStringView argName, qint64 value) : name(argName), number(value), isNumber(true) {}
    MessageArg(QStringView argName, int value) : MessageArg(argName, qint64(value)) {}

    QStringView name;
    QString text;
    qint64 number = 0;
    bool isNumber = false;
};

// Declared argument of a message, for validation.
struct MessageArgSpec {
    QString name;
    bool isNumber = false;
};

// Message patterns: literal text with "{name}" placeholders and plural blocks
// "{name, plural, one{...} few{...} other{...}}" whose forms are patterns again. A form
// "=N{...}" takes exactly the count N before any category; "zero", "one" and "two" also
// take exactly 0, 1 and 2 when present, before the language's own categories.
// Arguments are substituted in one pass over the pattern: an inserted value is never
// scanned again, so a value that itself reads "{name}" stays as it is. A placeholder
// without a matching argument is kept literally; a translation may leave any
// placeholder out. A form "one" that does not show the count is used for the count 1
// only: other counts of the category one take the "other" form, so the text never
// states a wrong number.
QString formatMessage(QStringView pattern, QStringView localeName, std::span<const MessageArg> args);

inline QString formatMessage(QStringView pattern, QStringView localeName, std::initializer_list<MessageArg> args)
{
    return formatMessage(pattern, localeName, std::span<const MessageArg>(args.begin(), args.size()));
}

// True when the pattern has no placeholder or plural block, so its text is final.
bool isLiteralPattern(QStringView pattern);

// Checks a pattern against the arguments its message declares: well-formed braces,
// known placeholder names, plural blocks over integer arguments with known, distinct
// categories and an "other" form. On failure returns false and describes the fault.
bool validateMessagePattern(QStringView pattern, std::span<const MessageArgSpec> args, QString *error);

// Whether the text holds a letter of a script that joins its letters (Arabic, which
// Persian, Urdu and Uyghur are written in, Syriac, N'Ko, Mongolian, Mandaic, Adlam,
// Hanifi Rohingya): spacing between its letters tears the joins apart.
bool joinsLetters(QStringView text);

// The text between a left-to-right isolate and its end, so that a size, a
// time or a range of times keeps its own order inside a right-to-left sentence.
QString leftToRightIsolate(const QString &text);

} // namespace tarvo
