#pragma once

#include <QString>

namespace tarvo {

class ServiceRegistry;

// Where games, saves and cores live (`games::GameStorage`) and the decision
// between native play and the web player (`games::GameBackendDecision`).
// coreBuildServerBase: the nightly build server's address; empty: no core builds.
// gameHostProgram: the native game host that answers a core's options
// (`games::CoreOptionProbe`); empty: the one beside the application.
void registerGamesModule(ServiceRegistry &registry, const QString &coreBuildServerBase,
                         const QString &gameHostProgram = {});

} // namespace tarvo
