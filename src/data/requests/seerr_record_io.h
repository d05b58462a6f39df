#pragma once

// The one reader and writer of the request service's records. A record lists
// its fields once, in key order, through fieldsOf(record, visitor); the same
// list reads it from a JSON object and writes it back. How a key is read
// follows from its field's type:
//   qint64, QString, a record   required: missing or null fails
//   std::optional<T>            missing or null gives none
//   bool, std::vector<T>        missing or null gives false, an empty list
//   any type with a fallback    missing or null gives the fallback
// Integers accept any JSON number, cut toward zero; a value of another JSON
// type fails everywhere, and a failing element fails its whole list and
// every record around it. Only included by the records' own sources.

#include "data/requests/seerr_records.h"

#include "server_core/errors.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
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

// Reads the fields of one record from a JSON object.
class Reader {
public:
    Reader(const Json &object, const char *record) : m_object(object), m_record(record)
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
        } else {
            if (!v)
                fail(m_record, key, "is missing");
            field = readValue<T>(*v, m_record, key);
        }
    }

    template <class T, class D>
    void operator()(const char *key, T &field, const D &fallback)
    {
        const Json *v = find(key);
        field = v ? readValue<T>(*v, m_record, key) : T(fallback);
    }

private:
    const Json *find(const char *key) const
    {
        const auto it = m_object.find(key);
        return it == m_object.end() || it->is_null() ? nullptr : &*it;
    }

    const Json &m_object;
    const char *m_record;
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
    template <class T, class D>
    void operator()(const char *key, const T &field, const D &)
    {
        m_out[key] = writeValue(field);
    }
    OrderedJson take() { return std::move(m_out); }

private:
    OrderedJson m_out = OrderedJson::object();
};

} // namespace tarvo::seerr_io

// The field list of one record, for both its const (writing) and plain (reading) form.
#define TARVO_SEERR_FIELDS(Record)                                                                                 \
    template <class R, class V>                                                                                    \
        requires std::is_same_v<std::remove_const_t<R>, Record>                                                    \
    void fieldsOf(R &r, V &v)

// fromJson and toJson of a record whose fields fieldsOf lists.
#define TARVO_SEERR_RECORD_IO(Record)                                                                              \
    Record Record::fromJson(const nlohmann::json &json)                                                            \
    {                                                                                                              \
        Record record;                                                                                             \
        ::tarvo::seerr_io::Reader reader(json, #Record);                                                           \
        fieldsOf(record, reader);                                                                                  \
        return record;                                                                                             \
    }                                                                                                              \
    nlohmann::ordered_json Record::toJson() const                                                                  \
    {                                                                                                              \
        ::tarvo::seerr_io::Writer writer;                                                                          \
        fieldsOf(*this, writer);                                                                                   \
        return writer.take();                                                                                      \
    }
