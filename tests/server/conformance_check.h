#pragma once

// What both conformance tests share: an operation row type, the exceptions
// list shape and the check of one sent request against the published API.
#include "api_catalog.h"

#include "server_core/http_types.h"
#include "server_core/media_server_client.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QUrl>

#include <functional>

namespace conformance {

using Op = std::function<QCoro::Task<void>(tarvo::MediaServerClient &)>;

template <typename T>
QCoro::Task<void> drop(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// A request the client sends that the descriptions lack, kept for a reason.
struct Held {
    ApiCatalog::Kind kind;
    QByteArray method;
    QString path;     // regular expression over the path
    QStringList keys; // extra query keys accepted on a described operation
};

inline const Held *heldFor(const QList<Held> &held, ApiCatalog::Kind kind, const QByteArray &method,
                           const QString &path)
{
    for (const auto &h : held) {
        if (h.kind == kind && h.method == method && QRegularExpression(h.path).match(path).hasMatch())
            return &h;
    }
    return nullptr;
}

// Empty when the request matches a published operation (or is held), else
// what is wrong with it.
inline QString problemWith(const ApiCatalog &api, ApiCatalog::Kind kind, const tarvo::RequestOptions &request,
                           const QList<Held> &held, QUrl::ComponentFormattingOptions pathFormat)
{
    const QUrl url = request.uri();
    const QString path = url.path(pathFormat);
    const QString where = QString::fromLatin1(request.method) + QLatin1Char(' ') + url.toString();
    const Held *h = heldFor(held, kind, request.method, path);
    const auto operation = api.match(kind, request.method, path);
    if (!operation)
        return h ? QString() : QStringLiteral("no published operation for ") + where;
    QStringList unknown = ApiCatalog::unknownKeys(*operation, request.query.keys());
    if (h)
        unknown.removeIf([&](const QString &k) { return h->keys.contains(k); });
    if (unknown.isEmpty())
        return {};
    return where + QStringLiteral(" sends unpublished keys: ") + unknown.join(QLatin1Char(','));
}

} // namespace conformance
