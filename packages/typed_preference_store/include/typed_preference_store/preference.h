#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

namespace tarvo {

// The value kinds the store keeps apart. Enum preferences are stored as text
// (the value's name).
enum class PreferenceKind { Bool, Int, Double, String, StringList, Enum };

// Every enum used as a preference specialises this with its type name and the
// stored names of its values in declaration order (index = underlying value).
template <class E>
struct EnumTraits;

template <class E>
concept PreferenceEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::typeName;
    EnumTraits<E>::names;
};

template <PreferenceEnum E>
constexpr int enumCount()
{
    return int(EnumTraits<E>::names.size());
}

template <PreferenceEnum E>
constexpr int enumIndex(E value)
{
    return static_cast<int>(value);
}

// The stored name of a value ("short_" keeps its underscore).
template <PreferenceEnum E>
QString enumName(E value)
{
    return QString::fromLatin1(EnumTraits<E>::names[std::size_t(enumIndex(value))]);
}

// "SubtitleMode.flagged".
template <PreferenceEnum E>
QString enumText(E value)
{
    return QString::fromLatin1(EnumTraits<E>::typeName) + QLatin1Char('.') + enumName(value);
}

// Index of the value whose stored name equals the text exactly, or -1.
int enumIndexOfName(QStringView name, const char *const *names, int count);

template <PreferenceEnum E>
std::optional<E> enumFromName(QStringView name)
{
    const auto &names = EnumTraits<E>::names;
    const int index = enumIndexOfName(name, names.data(), int(names.size()));
    if (index < 0)
        return std::nullopt;
    return static_cast<E>(index);
}

template <PreferenceEnum E>
QStringList enumNames()
{
    QStringList out;
    for (const char *name : EnumTraits<E>::names)
        out.append(QString::fromLatin1(name));
    return out;
}

template <PreferenceEnum E>
QList<E> enumValues()
{
    QList<E> out;
    for (int i = 0; i < enumCount<E>(); ++i)
        out.append(static_cast<E>(i));
    return out;
}

template <class T>
concept PreferenceValueType = std::is_same_v<T, bool> || std::is_same_v<T, qint64> || std::is_same_v<T, double>
    || std::is_same_v<T, QString> || std::is_same_v<T, QStringList> || PreferenceEnum<T>;

template <PreferenceValueType T>
constexpr PreferenceKind preferenceKindOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return PreferenceKind::Bool;
    else if constexpr (std::is_same_v<T, qint64>)
        return PreferenceKind::Int;
    else if constexpr (std::is_same_v<T, double>)
        return PreferenceKind::Double;
    else if constexpr (std::is_same_v<T, QString>)
        return PreferenceKind::String;
    else if constexpr (std::is_same_v<T, QStringList>)
        return PreferenceKind::StringList;
    else
        return PreferenceKind::Enum;
}

// A setting's declaration: the key it is stored under and the value a read
// yields when nothing usable is stored.
class PreferenceBase {
public:
    const QString &key() const { return m_key; }
    PreferenceKind kind() const { return m_kind; }

protected:
    PreferenceBase(QString key, PreferenceKind kind) : m_key(std::move(key)), m_kind(kind) {}

private:
    QString m_key;
    PreferenceKind m_kind;
};

template <PreferenceValueType T>
class Preference : public PreferenceBase {
public:
    using ValueType = T;

    Preference(QString key, T defaultValue)
        : PreferenceBase(std::move(key), preferenceKindOf<T>()), m_default(std::move(defaultValue))
    {
    }

    const T &defaultValue() const { return m_default; }

    // The same declaration under another key (the per-profile variant).
    Preference withKey(QString key) const { return Preference(std::move(key), m_default); }

private:
    T m_default;
};

// The enum variant: stored by value name; the value list comes from EnumTraits.
template <PreferenceEnum E>
class EnumPreference : public Preference<E> {
public:
    EnumPreference(QString key, E defaultValue) : Preference<E>(std::move(key), defaultValue) {}
    EnumPreference(const Preference<E> &other) : Preference<E>(other) {}

    static QList<E> values() { return enumValues<E>(); }
    EnumPreference withKey(QString key) const { return EnumPreference(std::move(key), this->defaultValue()); }
};

} // namespace tarvo
