#include "server_core/json_readers.h"

#include "server_core/errors.h"

namespace tarvo::jsonread {

namespace {

const nlohmann::json *present(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void wrongType(const char *key, const char *expected)
{
    throw FormatError(std::string("\"") + key + "\" is not " + expected);
}

} // namespace

std::optional<QString> text(const nlohmann::json &object, const char *key)
{
    const auto *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongType(key, "a text");
    return QString::fromStdString(v->get_ref<const std::string &>());
}

std::optional<qint64> integer(const nlohmann::json &object, const char *key)
{
    const auto *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_integer())
        wrongType(key, "an integer");
    return v->get<qint64>();
}

std::optional<bool> flag(const nlohmann::json &object, const char *key)
{
    const auto *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        wrongType(key, "a flag");
    return v->get<bool>();
}

std::optional<double> number(const nlohmann::json &object, const char *key)
{
    const auto *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        wrongType(key, "a number");
    return v->get<double>();
}

const nlohmann::json *object(const nlohmann::json &obj, const char *key)
{
    const auto *v = present(obj, key);
    if (v && !v->is_object())
        wrongType(key, "an object");
    return v;
}

const nlohmann::json *list(const nlohmann::json &obj, const char *key)
{
    const auto *v = present(obj, key);
    if (v && !v->is_array())
        wrongType(key, "a list");
    return v;
}

QStringList textListLenient(const nlohmann::json &obj, const char *key)
{
    QStringList out;
    const auto *v = present(obj, key);
    if (!v || !v->is_array())
        return out;
    for (const auto &e : *v) {
        if (e.is_string())
            out << QString::fromStdString(e.get_ref<const std::string &>());
    }
    return out;
}

const nlohmann::json &requireObject(const nlohmann::json &value, const char *context)
{
    if (!value.is_object())
        throw FormatError(std::string(context) + ": expected a JSON object");
    return value;
}

const nlohmann::json &requireArray(const nlohmann::json &value, const char *context)
{
    if (!value.is_array())
        throw FormatError(std::string(context) + ": expected a JSON list");
    return value;
}

QString textForm(const nlohmann::json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromStdString(value.dump());
}

} // namespace tarvo::jsonread
