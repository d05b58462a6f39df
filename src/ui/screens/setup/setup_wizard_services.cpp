/*
 * Passes a rerun asked for in the settings on to the gate, if any.
 */
#include "ui/screens/setup/setup_wizard_services.h"

#include "ui/screens/setup/setup_wizard_gate.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

void SetupWizardServices::beginRerun()
{
    if (parts.gate)
        parts.gate->beginRerun();
}

} // namespace tarvo
