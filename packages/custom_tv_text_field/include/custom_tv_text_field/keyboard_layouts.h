#pragma once

#include "custom_tv_text_field/tv_input_types.h"

#include <QList>
#include <QStringList>

class QLocale;

namespace tarvo {

using KeyboardLayout = QList<QStringList>;

// The constant key tables of the on-screen keyboard. Labels longer than one
// character are special keys ("SHIFT", "BACKSPACE", "SPACE", "CURSORL",
// "CURSORR", "PASTE", "IME", "DONE", "123", "ABC"); they are never typed.
class KeyboardLayouts {
public:
    static const KeyboardLayout &letters(TvInput::KeyboardLayoutVariant variant);
    static const KeyboardLayout &symbols();
    static const KeyboardLayout &numberPad();
    // Upper-case letters of a variant, derived once and cached for the process.
    static const KeyboardLayout &upperFor(TvInput::KeyboardLayoutVariant variant);
    static QString shiftKey(const QString &label);

    static TvInput::KeyboardLayoutVariant variantForLocale();
    static TvInput::KeyboardLayoutVariant variantForLocale(const QLocale &locale);

    // The layout the keyboard shows, first match wins: number pad for numeric
    // purpose, symbols for the numeric key set, upper case with shift, letters.
    static const KeyboardLayout &select(TvInput::InputPurpose purpose, TvInput::KeyboardType activeType,
                                        bool shift, TvInput::KeyboardLayoutVariant variant);

    // Characters a held key offers, the key itself first; empty when it has none.
    static QStringList alternatesFor(const QString &label);
    static bool hasAlternates(const QString &label) { return alternatesFor(label).size() > 1; }

    // Width of a key in units, and the unit count of the widest row.
    static double keyUnitSpan(const QString &label, bool numberPad);
    static double unitCount(const KeyboardLayout &layout, bool numberPad);
};

} // namespace tarvo
