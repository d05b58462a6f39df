#pragma once

#include <QString>

namespace tarvo {

class ServiceRegistry;

// Where games, saves and cores live (`games::GameStorage`) and the decision
// between native play and the web player (`games::GameBackendDecision`).
// coreBuildServerBase: the nightly build server's address; empty: no core builds.
void registerGamesModule(ServiceRegistry &registry, const QString &coreBuildServerBase);

} // namespace tarvo
