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
#ifndef __OPTIMIZE__
// Unoptimised files call the JSON type's member functions instead of each
// compiling a copy of them (a fifth of the code the tree's objects repeat):
// they are compiled once, in tarvo_pch.cpp, which every user of this header
// links. An optimised build inlines them as usual.
extern template class nlohmann::basic_json<>;
#endif
#endif
#if __has_include(<QCoroTask>)
#include <QCoroTask>
#endif
#endif
