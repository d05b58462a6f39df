#include "design/theme_system.h"

#include "design/theme_registry.h"
#include "design/theme_tokens.h"
#include "design/ui_idiom.h"

#include <qml_singletons/qml_singletons.h>

namespace tarvo {

ThemeSystem::ThemeSystem()
    : m_registry(std::make_unique<ThemeRegistry>())
    , m_look(std::make_unique<InterfaceLook>())
    , m_tokens(std::make_unique<ThemeTokens>(*m_registry, *m_look))
{
}

// The tokens listen to the registry and the look: they go first.
ThemeSystem::~ThemeSystem()
{
    m_tokens.reset();
}

void ThemeSystem::provideTo(QQmlEngine *engine) const { provideQmlSingleton(engine, m_tokens.get()); }

} // namespace tarvo
