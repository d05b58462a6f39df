#pragma once

// The one reader and writer of the request service's records. A record lists
// its keys once, in the service's order, each the name of its member
// (TARVO_SEERR_KEYS); the same list reads it from a JSON object and writes it
// back. How a key is read follows from its field's type:
//   qint64, QString, a record   required: missing or null fails
//   std::optional<T>            missing or null gives none
//   bool, std::vector<T>        missing or null gives false, an empty list
//   a key the record keeps      missing or null leaves the member's default
// Integers accept any JSON number, cut toward zero; a value of another JSON
// type fails everywhere, and a failing element fails its whole list and
// every record around it. Only included by the records' own sources.

#include "data/requests/seerr_records.h"

#include "server_core/errors.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tarvo::seerr_io {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

[[noreturn]] inline void fail(const char *record, const char *key, const char *problem)
{
    throw SeerrRecordError(std::string(record) + ": \"" + key + "\" " + problem);
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// One present, non-null value into a field of type T.
template <class T>
T readValue(const Json &v, const char *record, const char *key);

template <class T>
T readValue(const Json &v, const char *record, const char *key)
{
    if constexpr (std::is_same_v<T, qint64>) {
        if (v.is_number_integer())
            return v.get<qint64>();
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
                fail(record, key, "is out of range");
            return qint64(u);
        }
        if (v.is_number_float()) {
            const double d = std::trunc(v.get<double>());
            if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
                fail(record, key, "is out of range");
            return qint64(d);
        }
        fail(record, key, "must be a number");
    } else if constexpr (std::is_same_v<T, double>) {
        if (!v.is_number())
            fail(record, key, "must be a number");
        return v.get<double>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean())
            fail(record, key, "must be true or false");
        return v.get<bool>();
    } else if constexpr (std::is_same_v<T, QString>) {
        if (!v.is_string())
            fail(record, key, "must be a text");
        return QString::fromStdString(v.get_ref<const std::string &>());
    } else if constexpr (IsVector<T>::value) {
        if (!v.is_array())
            fail(record, key, "must be a list");
        T out;
        out.reserve(v.size());
        for (const Json &element : v) {
            if (element.is_null())
                fail(record, key, "holds a null entry");
            out.push_back(readValue<typename T::value_type>(element, record, key));
        }
        return out;
    } else {
        if (!v.is_object())
            fail(record, key, "must be an object");
        return T::fromJson(v);
    }
}

// Reads the fields of one record from a JSON object. The keys in `kept` are
// not required: missing or null, their member keeps its default.
class Reader {
public:
    Reader(const Json &object, const char *record, std::initializer_list<std::string_view> kept = {})
        : m_object(object), m_record(record), m_kept(kept)
    {
        if (!object.is_object())
            throw SeerrRecordError(std::string(record) + ": not an object");
    }

    template <class T>
    void operator()(const char *key, T &field)
    {
        const Json *v = find(key);
        if constexpr (IsOptional<T>::value) {
            if (v)
                field = readValue<typename T::value_type>(*v, m_record, key);
            else
                field.reset();
        } else if constexpr (std::is_same_v<T, bool> || IsVector<T>::value) {
            field = v ? readValue<T>(*v, m_record, key) : T{};
        } else if (v) {
            field = readValue<T>(*v, m_record, key);
        } else if (std::find(m_kept.begin(), m_kept.end(), std::string_view(key)) == m_kept.end()) {
            fail(m_record, key, "is missing");
        }
    }

private:
    const Json *find(const char *key) const
    {
        const auto it = m_object.find(key);
        return it == m_object.end() || it->is_null() ? nullptr : &*it;
    }

    const Json &m_object;
    const char *m_record;
    std::vector<std::string_view> m_kept; // a copy: a braced list's array ends with the call
};

template <class T>
OrderedJson writeValue(const T &value)
{
    if constexpr (std::is_same_v<T, QString>) {
        return value.toStdString();
    } else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, double> || std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (IsOptional<T>::value) {
        return value ? writeValue(*value) : OrderedJson(nullptr);
    } else if constexpr (IsVector<T>::value) {
        OrderedJson list = OrderedJson::array();
        for (const auto &element : value)
            list.push_back(writeValue(element));
        return list;
    } else {
        return value.toJson();
    }
}

// Writes every field, in the order listed, nulls included.
class Writer {
public:
    template <class T>
    void operator()(const char *key, const T &field)
    {
        m_out[key] = writeValue(field);
    }
    OrderedJson take() { return std::move(m_out); }

private:
    OrderedJson m_out = OrderedJson::object();
};

} // namespace tarvo::seerr_io

// One call of the visitor per member name, v("id", r.id); and so on.
#define TARVO_SEERR_KEY(member) v(#member, r.member);
// Enough passes of the preprocessor for 80 keys.
#define TARVO_SEERR_EXPAND(...) TARVO_SEERR_EXPAND4(TARVO_SEERR_EXPAND4(TARVO_SEERR_EXPAND4(__VA_ARGS__)))
#define TARVO_SEERR_EXPAND4(...) TARVO_SEERR_EXPAND3(TARVO_SEERR_EXPAND3(TARVO_SEERR_EXPAND3(__VA_ARGS__)))
#define TARVO_SEERR_EXPAND3(...) TARVO_SEERR_EXPAND2(TARVO_SEERR_EXPAND2(TARVO_SEERR_EXPAND2(__VA_ARGS__)))
#define TARVO_SEERR_EXPAND2(...) TARVO_SEERR_EXPAND1(TARVO_SEERR_EXPAND1(TARVO_SEERR_EXPAND1(__VA_ARGS__)))
#define TARVO_SEERR_EXPAND1(...) __VA_ARGS__
#define TARVO_SEERR_KEYS_OF(...) __VA_OPT__(TARVO_SEERR_EXPAND(TARVO_SEERR_KEYS_STEP(__VA_ARGS__)))
#define TARVO_SEERR_KEYS_STEP(member, ...) TARVO_SEERR_KEY(member) __VA_OPT__(TARVO_SEERR_KEYS_AGAIN TARVO_SEERR_PARENS(__VA_ARGS__))
#define TARVO_SEERR_KEYS_AGAIN() TARVO_SEERR_KEYS_STEP
#define TARVO_SEERR_PARENS ()

// A list of keys in the service's order, for both a record's const (writing)
// and plain (reading) form, under a name of its own: a part several records share.
#define TARVO_SEERR_KEY_LIST(name, ...)                                                                            \
    template <class R, class V>                                                                                    \
    void name(R &r, V &v)                                                                                          \
    {                                                                                                              \
        TARVO_SEERR_KEYS_OF(__VA_ARGS__)                                                                           \
    }

// The field list of one record, written out by hand where it holds more than keys.
#define TARVO_SEERR_FIELDS(Record)                                                                                 \
    template <class R, class V>                                                                                    \
        requires std::is_same_v<std::remove_const_t<R>, Record>                                                    \
    void fieldsOf(R &r, V &v)

// The field list of one record: its keys in the service's order, each the name of its member.
#define TARVO_SEERR_KEYS(Record, ...)                                                                              \
    TARVO_SEERR_FIELDS(Record)                                                                                     \
    {                                                                                                              \
        TARVO_SEERR_KEYS_OF(__VA_ARGS__)                                                                           \
    }

// toJson of a record whose fields fieldsOf lists.
#define TARVO_SEERR_RECORD_WRITER(Record)                                                                          \
    nlohmann::ordered_json Record::toJson() const                                                                  \
    {                                                                                                              \
        ::tarvo::seerr_io::Writer writer;                                                                          \
        fieldsOf(*this, writer);                                                                                   \
        return writer.take();                                                                                      \
    }

// fromJson and toJson of a record whose fields fieldsOf lists; after the
// record, the keys whose member keeps its default when they are missing.
#define TARVO_SEERR_RECORD_IO(Record, ...)                                                                         \
    Record Record::fromJson(const nlohmann::json &json)                                                            \
    {                                                                                                              \
        Record record;                                                                                             \
        ::tarvo::seerr_io::Reader reader(json, #Record, {__VA_ARGS__});                                            \
        fieldsOf(record, reader);                                                                                  \
        return record;                                                                                             \
    }                                                                                                              \
    TARVO_SEERR_RECORD_WRITER(Record)
