#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// Enums shared by the TV text field, its on-screen keyboard and their hosts.
namespace TvInput {
Q_NAMESPACE
QML_NAMED_ELEMENT(TvInput)
Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

// The key set the on-screen keyboard starts with.
enum class KeyboardType { Alphabetic, Numeric };
Q_ENUM_NS(KeyboardType)

// Arrangement of the letter keys.
enum class KeyboardLayoutVariant { Qwerty, Azerty, Qwertz };
Q_ENUM_NS(KeyboardLayoutVariant)

// What a field is for: number pad, context chips, suggestions, platform keyboard kind.
enum class InputPurpose { Text, Search, Url, Email, Username, Password, Numeric };
Q_ENUM_NS(InputPurpose)

// Masking and validation of a field.
enum class TextFieldType { Email, Password, Number, Phone, Other, Username, Url };
Q_ENUM_NS(TextFieldType)

// Phase of a key event as the keyboard logic sees it.
enum class KeyPhase { Down, Repeat, Up };
Q_ENUM_NS(KeyPhase)
} // namespace TvInput

} // namespace tarvo
