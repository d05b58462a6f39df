// Most used headers across the tree, compiled once and shared by every target.
#pragma once
#ifdef __cplusplus
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
// Included by most libraries and tests; targets without them on their include
// path compile without them.
#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
#endif
#if __has_include(<QCoroTask>)
#include <QCoroTask>
#endif
#endif
