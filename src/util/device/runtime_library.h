#pragma once

#include <QLibrary>
#include <QString>

#include <utility>

namespace tarvo {

// A shared library opened by name when first needed and kept for the rest of
// the process (its users keep threads and state), whose entry points are
// resolved into a table of function pointers. The first thing missing is the
// error: the library itself, or the first symbol it lacks.
class RuntimeLibrary {
public:
    // `label` names the library in errors ("libmpv", "SDL2").
    RuntimeLibrary(const QString &name, int majorVersion, QString label)
        : m_library(new QLibrary(name, majorVersion)), m_label(std::move(label))
    {
        if (!m_library->load()) {
            m_error = m_label + QStringLiteral(" could not be loaded: ") + m_library->errorString();
            delete m_library;
            m_library = nullptr;
        }
    }

    bool loaded() const { return m_library != nullptr; }
    const QString &error() const { return m_error; }

    template<typename Fn>
    void resolve(const char *symbol, Fn &out)
    {
        out = m_library ? reinterpret_cast<Fn>(m_library->resolve(symbol)) : nullptr;
        if (!out && m_error.isEmpty())
            m_error = m_label + QStringLiteral(" has no symbol ") + QLatin1String(symbol);
    }

private:
    QLibrary *m_library; // never unloaded
    QString m_label;
    QString m_error;
};

} // namespace tarvo
