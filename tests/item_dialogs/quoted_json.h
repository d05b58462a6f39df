#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace tarvo::test {

// JSON written with single quotes (moc reads raw string literals badly).
inline nlohmann::json quoted(const char *text)
{
    return nlohmann::json::parse(QByteArray(text).replace('\'', '"').toStdString());
}

} // namespace tarvo::test
