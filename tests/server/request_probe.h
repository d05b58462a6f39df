#pragma once

// Reading the requests a client hands to the fake HTTP adapter, and the
// answers and server clock the client tests script.

#include "fakes/fake_http_adapter.h"
#include "server_core/server_type.h"

#include <QDateTime>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace tarvo::test {

inline const ServerType J = ServerType::jellyfin;
inline const ServerType E = ServerType::emby;

inline QString q(const RequestOptions &o, const char *key)
{
    return QUrlQuery(o.uri()).queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}
inline QStringList keys(const RequestOptions &o) { return o.query.keys(); }
inline nlohmann::json body(const RequestOptions &o)
{
    return o.body ? nlohmann::json::parse(o.body->toStdString()) : nlohmann::json();
}
inline QString path(const RequestOptions &o) { return o.uri().path(); }
inline FakeHttpAdapter::Reply status(int code, const nlohmann::json &answer = nlohmann::json::object())
{
    return FakeHttpAdapter::json(answer, code);
}

} // namespace tarvo::test
