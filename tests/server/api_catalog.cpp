/*
 * Reads the Jellyfin and Emby API descriptions into two lists of operations, against which a
 * request can be checked. load() has to succeed first, as the lookups search only what it has
 * stored. match() finds the operation for a concrete path, and unknownKeys() then tells which
 * query keys that operation does not declare. hasTemplate() instead compares one path template
 * with another. Methods, paths and query keys are all compared without regard to case.
 */
#include "api_catalog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Makes templates comparable when they differ only in case or parameter names:
// "/Users/{userId}/Items" and "/users/{id}/items" both become "/users/{}/items".
QString normalized(const QString &pathTemplate)
{
    static const QRegularExpression param(QStringLiteral("\\{[^}]+\\}"));
    QString out = pathTemplate;
    out.replace(param, QStringLiteral("{}"));
    return out.toLower();
}

// Turns a template into a pattern for whole paths, where each parameter stands for exactly one
// non-empty segment. "/Items/{id}/Images" matches "/Items/5/Images" but not "/Items/5/6/Images".
QRegularExpression toPattern(const QString &pathTemplate)
{
    static const QRegularExpression param(QStringLiteral("\\{[^}]+\\}"));
    QString regex = QStringLiteral("^");
    qsizetype last = 0;
    auto it = param.globalMatch(pathTemplate);
    while (it.hasNext()) {
        auto m = it.next();
        regex += QRegularExpression::escape(pathTemplate.mid(last, m.capturedStart() - last)) + QStringLiteral("[^/]+");
        last = m.capturedEnd();
    }
    // Adds the text after the last parameter; with no parameters last is still 0 and this is the
    // whole template.
    regex += QRegularExpression::escape(pathTemplate.mid(last)) + QStringLiteral("$");
    return QRegularExpression(regex, QRegularExpression::CaseInsensitiveOption);
}

// Returns false and sets error only when the file can't be opened. Text that is not valid JSON
// makes json::parse throw instead.
bool readJson(const QString &file, json &out, QString &error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read ") + file;
        return false;
    }
    out = json::parse(f.readAll().toStdString());
    return true;
}

} // namespace

// Prefers the folder compiled in, if it exists, then a path relative to TARVO_SOURCE_DIR, or to
// the working directory when that is unset. The fallback is returned without checking that it
// exists.
QString apiDescriptionFolder()
{
#ifdef TARVO_API_DIR
    if (QDir(QStringLiteral(TARVO_API_DIR)).exists())
        return QStringLiteral(TARVO_API_DIR);
#endif
    const QString source = qEnvironmentVariable("TARVO_SOURCE_DIR");
    return QDir(source.isEmpty() ? QDir::currentPath() : source).absoluteFilePath(QStringLiteral("../shared/api"));
}

bool ApiCatalog::load(const QString &folder)
{
    json jellyfin, emby;
    // Both files are read before any operation is stored, so a file that can't be opened leaves
    // the lists as they were.
    if (!readJson(QDir(folder).filePath(QStringLiteral("jellyfin-operations.json")), jellyfin, m_error)
        || !readJson(QDir(folder).filePath(QStringLiteral("emby-openapi.json")), emby, m_error))
        return false;
    for (const auto &op : jellyfin) {
        Operation o;
        o.method = QByteArray::fromStdString(op.value("method", "GET"));
        o.pathTemplate = QString::fromStdString(op.value("path", ""));
        for (const auto &key : op.value("query", json::array()))
            o.queryKeys << QString::fromStdString(key.get<std::string>());
        o.body = op.value("body", false);
        m_jellyfin.push_back(o);
    }
    // A key of the security schemes that travel in the query ("api_key") is
    // declared for every operation.
    QStringList securityKeys;
    const json schemes = emby.value("components", json::object()).value("securitySchemes", json::object());
    for (const auto &[name, scheme] : schemes.items()) {
        if (scheme.value("type", "") == "apiKey" && scheme.value("in", "") == "query")
            securityKeys << QString::fromStdString(scheme.value("name", ""));
    }
    for (const auto &[path, item] : emby["paths"].items()) {
        // Query keys build up in layers: security keys, then those declared for the whole path,
        // then the operation's own added to a copy, so one method's keys don't leak into
        // another's.
        QStringList shared = securityKeys;
        for (const auto &p : item.value("parameters", json::array())) {
            if (p.value("in", "") == "query")
                shared << QString::fromStdString(p.value("name", ""));
        }
        for (const auto &[method, op] : item.items()) {
            // A path item also holds entries that are not HTTP methods, such as its parameter
            // list, and these must not become operations.
            if (!op.is_object() || method == "parameters" || method == "summary" || method == "description")
                continue;
            Operation o;
            o.method = QByteArray::fromStdString(method).toUpper();
            o.pathTemplate = QString::fromStdString(path);
            o.queryKeys = shared;
            for (const auto &p : op.value("parameters", json::array())) {
                if (p.value("in", "") == "query")
                    o.queryKeys << QString::fromStdString(p.value("name", ""));
            }
            o.body = op.contains("requestBody");
            m_emby.push_back(o);
        }
    }
    return true;
}

std::optional<ApiCatalog::Operation> ApiCatalog::match(Kind kind, const QByteArray &method, const QString &path) const
{
    const auto &ops = kind == Kind::jellyfin ? m_jellyfin : m_emby;
    std::optional<Operation> best;
    int bestParams = 1 << 20;
    for (const auto &op : ops) {
        if (op.method != method.toUpper())
            continue;
        if (!toPattern(op.pathTemplate).match(path).hasMatch())
            continue;
        const int params = int(op.pathTemplate.count(QLatin1Char('{')));
        // The template with the fewest parameters wins: "/Users/Me" fits both "/Users/Me" and
        // "/Users/{id}", and 0 beats 1. On a tie the one loaded first stays.
        if (params < bestParams) {
            best = op;
            bestParams = params;
        }
    }
    return best;
}

bool ApiCatalog::hasTemplate(Kind kind, const QByteArray &method, const QString &pathTemplate) const
{
    const auto &ops = kind == Kind::jellyfin ? m_jellyfin : m_emby;
    const QString wanted = normalized(pathTemplate);
    for (const auto &op : ops) {
        if (op.method == method.toUpper() && normalized(op.pathTemplate) == wanted)
            return true;
    }
    return false;
}

// Keeps the order of keys, and an unknown key given twice is reported twice.
QStringList ApiCatalog::unknownKeys(const Operation &operation, const QStringList &keys)
{
    QStringList unknown;
    for (const QString &key : keys) {
        if (!operation.queryKeys.contains(key, Qt::CaseInsensitive))
            unknown << key;
    }
    return unknown;
}
