// Most used headers across the tree, compiled once per target.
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
#endif
