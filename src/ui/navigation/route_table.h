#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo {

struct NavigationEnvironment;

// What a route's builder sees of the navigation.
struct RouteInput {
    QString location;                                 // full location text (path and query)
    QString path;                                     // normalised path, still percent-encoded
    QVariantMap pathParams;                           // decoded once
    std::vector<std::pair<QString, QString>> query;   // decoded
    QVariant extra;                                   // the object passed alongside, not part of the location

    QString param(const QString &name) const { return pathParams.value(name).toString(); }
    std::optional<QString> queryValue(const QString &name) const;
    QVariantMap queryMap() const;
};

// The screen a route builds and the values it gives it. A non-empty key
// distinguishes instances: the same route with another key is a new page.
struct ScreenBuild {
    QString screen;
    QVariantMap args;
    QString key;
    QString error; // set when the location is malformed for this route
};

using ScreenBuilder = std::function<ScreenBuild(const RouteInput &, const NavigationEnvironment &)>;

struct RouteDefinition {
    QString path;     // as written: absolute at the top level and in the shell, relative below a parent
    QString pattern;  // absolute pattern
    QString shell;    // shell whose nested navigator shows this page ("admin"), empty otherwise
    bool isShell = false;
    bool fullScreen = false;
    QString screen;   // the screen it usually builds
    ScreenBuilder build;
    std::vector<RouteDefinition> children;
};

struct RouteMatchLevel {
    const RouteDefinition *route = nullptr;
    QString matchedPath; // the part of the path this level matched (absolute)
};

struct RouteMatch {
    QString location;
    QString path;
    QVariantMap pathParams;
    std::vector<std::pair<QString, QString>> query;
    std::vector<RouteMatchLevel> levels; // outermost first; shells are not levels

    RouteInput input(const QVariant &extra) const;
};

class RouteTable {
public:
    explicit RouteTable(std::vector<RouteDefinition> routes);

    // The table of the application.
    static const RouteTable &standard();

    std::optional<RouteMatch> match(const QString &location) const;

    const std::vector<RouteDefinition> &routes() const { return m_routes; }
    // Every absolute pattern, in table order (shell routes included, shells themselves not).
    QStringList patterns() const;
    const RouteDefinition *find(const QString &pattern) const;

private:
    std::vector<RouteDefinition> m_routes;
};

} // namespace tarvo
