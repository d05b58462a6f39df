#pragma once

// The administration end-to-end tests' start: the application as main
// composes it against the fake server, in the layout a test asks for
// (TARVO_E2E_LAYOUT), signed in as the demo administrator at home.

#include "app/tarvo_application.h"
#include "application_start.h"

#include "fakes/fake_media_server.h"

#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

namespace tarvo::test {

// True once `app` and `window` hold the started application with the
// administrator at home.
inline bool startAdministratorAtHome(const QTemporaryDir &dir, const FakeMediaServer &server, const QString &layout,
                                     std::unique_ptr<TarvoApplication> &app, QQuickWindow *&window)
{
    ApplicationOptions options = applicationOptions(dir, server.origin());
    presetInterfaceLayout(options.dependencies.preferenceFile, layout);
    app = std::make_unique<TarvoApplication>(options);
    window = startApplicationWindow(*app);
    if (!window || (!layout.isEmpty() && !resizeToForm(window, layout)))
        return false;
    return signInDemoAdministratorAtHome(*app, window);
}

} // namespace tarvo::test
