/*
 * Abstract coroutine interface that loads and saves display preferences under an id and a client
 * name. Both calls default to the same client, so a save without one matches a load without one.
 */
#pragma once

#include "server_core/models/display_preferences.h"

#include <QCoroTask>
#include <QString>

namespace tarvo {

class DisplayPreferencesApi {
public:
    virtual ~DisplayPreferencesApi() = default;
    virtual QCoro::Task<DisplayPreferences> getDisplayPreferences(QString id,
                                                                  QString client = QString::fromLatin1(kDisplayPreferencesClient)) = 0;
    virtual QCoro::Task<void> saveDisplayPreferences(QString id, DisplayPreferences preferences,
                                                     QString client = QString::fromLatin1(kDisplayPreferencesClient)) = 0;
};

} // namespace tarvo
