#pragma once

// Reading the engine in tests the way the application does: a job on the
// engine's thread, its answer waited for on the test's event loop (never a
// libmpv call on the test's own thread).
#include "playback/engine/mpv_core.h"

#include <QObject>
#include <QTest>
#include <QVariant>

#include <optional>

namespace tarvo::test {

inline QVariant engineProperty(MpvCore *core, const QString &name)
{
    if (!core)
        return {};
    QObject context;
    std::optional<QVariant> value;
    core->call([name](MpvCore::Engine &engine) { return engine.property(name); }, &context,
               [&value](const QVariant &v) { value = v; });
    (void)QTest::qWaitFor([&value] { return value.has_value(); }, 20000);
    return value.value_or(QVariant());
}

} // namespace tarvo::test
