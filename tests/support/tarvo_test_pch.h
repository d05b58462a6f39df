// The tree's precompiled header and the Qt headers that most test files
// include, compiled once for the test programs that link the interface
// layers (cmake/TarvoTargets.cmake). A test batch otherwise parses them again:
// 2-3 s of each batch of 20-70 s under the sanitizers.
#pragma once
#include <tarvo_pch.h>
#ifdef __cplusplus
#include <QtTest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#endif
