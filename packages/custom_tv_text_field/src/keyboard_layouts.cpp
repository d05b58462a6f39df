#include "custom_tv_text_field/keyboard_layouts.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <map>

namespace tarvo {

namespace {

using Variant = TvInput::KeyboardLayoutVariant;

KeyboardLayout parse(std::initializer_list<const char *> rows)
{
    KeyboardLayout layout;
    for (const char *row : rows)
        layout.append(QString::fromUtf8(row).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    return layout;
}

const char *const kBottomLetters = "123 @ . SPACE CURSORL CURSORR PASTE IME DONE";

const QHash<QString, QStringList> &alternatesTable()
{
    static const QHash<QString, QStringList> table = [] {
        const char *const entries[] = {
            "a à á â ä ã å æ", "A À Á Â Ä Ã Å Æ", "c ç", "C Ç", "e è é ê ë ē", "E È É Ê Ë Ē",
            "i ì í î ï ī", "I Ì Í Î Ï Ī", "n ñ", "N Ñ", "o ò ó ô ö õ ø œ", "O Ò Ó Ô Ö Õ Ø Œ",
            "s ß ś š", "S Ś Š", "u ù ú û ü ū", "U Ù Ú Û Ü Ū", "y ý ÿ", "Y Ý Ÿ", "z ž ź ż",
            "Z Ž Ź Ż", ". ! ? , ; :", ", ; :", "? ! ¿ ¡", "! ¡", "- _ – —", "_ -",
            "@ .com .net .org", "\" '", "' \"", "( [ { <", ") ] } >", "/ \\ |", "= ~ ≠", ": ;",
        };
        QHash<QString, QStringList> out;
        for (const char *entry : entries) {
            const QStringList parts = QString::fromUtf8(entry).split(QLatin1Char(' '));
            out.insert(parts.first(), parts);
        }
        return out;
    }();
    return table;
}

} // namespace

const KeyboardLayout &KeyboardLayouts::letters(Variant variant)
{
    static const KeyboardLayout qwerty = parse({"q w e r t y u i o p", "a s d f g h j k l '",
                                                "SHIFT z x c v b n m , BACKSPACE", kBottomLetters});
    static const KeyboardLayout azerty = parse({"a z e r t y u i o p", "q s d f g h j k l m",
                                                "SHIFT w x c v b n ' , BACKSPACE", kBottomLetters});
    static const KeyboardLayout qwertz = parse({"q w e r t z u i o p", "a s d f g h j k l '",
                                                "SHIFT y x c v b n m , BACKSPACE", kBottomLetters});
    switch (variant) {
    case Variant::Azerty:
        return azerty;
    case Variant::Qwertz:
        return qwertz;
    case Variant::Qwerty:
        break;
    }
    return qwerty;
}

const KeyboardLayout &KeyboardLayouts::symbols()
{
    static const KeyboardLayout layout = parse({"1 2 3 4 5 6 7 8 9 0", "! @ # $ % ^ & * ( )",
                                                "- _ = + ; : ' ? / BACKSPACE",
                                                "ABC , . SPACE CURSORL CURSORR PASTE IME DONE"});
    return layout;
}

const KeyboardLayout &KeyboardLayouts::numberPad()
{
    static const KeyboardLayout layout =
        parse({"1 2 3", "4 5 6", "7 8 9", ". 0 BACKSPACE", "CURSORL CURSORR DONE"});
    return layout;
}

QString KeyboardLayouts::shiftKey(const QString &label)
{
    if (label.size() > 1)
        return label;
    if (label == QLatin1String("'"))
        return QStringLiteral("\"");
    return label.toUpper();
}

const KeyboardLayout &KeyboardLayouts::upperFor(Variant variant)
{
    static std::map<Variant, KeyboardLayout> cache;
    auto it = cache.find(variant);
    if (it == cache.end()) {
        KeyboardLayout upper;
        for (const QStringList &row : letters(variant)) {
            QStringList shifted;
            for (const QString &label : row)
                shifted.append(shiftKey(label));
            upper.append(shifted);
        }
        it = cache.emplace(variant, upper).first;
    }
    return it->second;
}

Variant KeyboardLayouts::variantForLocale()
{
    return Variant::Qwerty;
}

Variant KeyboardLayouts::variantForLocale(const QLocale &locale)
{
    const QString code = QLocale::languageToCode(locale.language());
    if (code == QLatin1String("fr"))
        return Variant::Azerty;
    static const QStringList qwertz = {QStringLiteral("de"), QStringLiteral("cs"), QStringLiteral("sk"),
                                       QStringLiteral("hu"), QStringLiteral("hr"), QStringLiteral("sl")};
    if (qwertz.contains(code))
        return Variant::Qwertz;
    return Variant::Qwerty;
}

const KeyboardLayout &KeyboardLayouts::select(TvInput::InputPurpose purpose, TvInput::KeyboardType activeType,
                                              bool shift, Variant variant)
{
    if (purpose == TvInput::InputPurpose::Numeric)
        return numberPad();
    if (activeType == TvInput::KeyboardType::Numeric)
        return symbols();
    if (shift)
        return upperFor(variant);
    return letters(variant);
}

QStringList KeyboardLayouts::alternatesFor(const QString &label)
{
    return alternatesTable().value(label);
}

double KeyboardLayouts::keyUnitSpan(const QString &label, bool numberPad)
{
    if (numberPad)
        return 1.0;
    if (label == QLatin1String("SPACE"))
        return 2.4;
    if (label == QLatin1String("123") || label == QLatin1String("ABC") || label == QLatin1String("DONE")
        || label == QLatin1String("IME"))
        return 1.22;
    return 1.0;
}

double KeyboardLayouts::unitCount(const KeyboardLayout &layout, bool numberPad)
{
    double widest = 1.0;
    for (const QStringList &row : layout) {
        double units = 0.0;
        for (const QString &label : row)
            units += keyUnitSpan(label, numberPad);
        units += 0.1 * std::max<qsizetype>(0, row.size() - 1);
        widest = std::max(widest, units);
    }
    return widest;
}

} // namespace tarvo
