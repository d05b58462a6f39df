#pragma once

// JSON written with single quotes, so that expected answers read well inside
// C++ string literals: j("{'Id': 'a'}").

#include <QString>

#include <nlohmann/json.hpp>

namespace tarvo::test {

inline nlohmann::json j(const char *text)
{
    return nlohmann::json::parse(QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')).toStdString());
}

} // namespace tarvo::test
