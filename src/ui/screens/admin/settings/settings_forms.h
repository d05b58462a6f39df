#pragma once

// The definition of each server settings form: its documents, the lists its
// choices offer, and its rows in order, in the current language.

#include "ui/screens/admin/settings/settings_form_model.h"

namespace tarvo {

SettingsFormModel::Definition settingsFormDefinition(SettingsFormModel::Form form);

} // namespace tarvo
