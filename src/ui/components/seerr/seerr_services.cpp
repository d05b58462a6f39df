/*
 * Each function here turns missing services into a usable result: a null repository instead of an
 * exception, and white instead of a stored colour.
 */
#include "ui/components/seerr/seerr_services.h"

#include "preference/preference_enums.h"
#include "preference/user_preferences.h"

#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

QCoro::Task<std::shared_ptr<SeerrRepository>> seerrRepositoryOrNone(QPointer<SeerrServices> services,
                                                                    const QLoggingCategory &category, const char *what)
{
    // The factory is copied into the coroutine before it suspends, so the services object is not
    // read again after the wait and may be gone by then.
    const auto repositoryOf = services ? services->repository : nullptr;
    std::shared_ptr<SeerrRepository> repository;
    try {
        if (repositoryOf)
            repository = co_await repositoryOf();
    } catch (const std::exception &error) {
        qCDebug(category) << what << error.what();
    }
    co_return repository;
}

QColor seerrFocusColor(const SeerrServices *services)
{
    const pref::AppTheme theme = services && services->preferences
                                     ? services->preferences->get(UserPreferences::focusColor)
                                     : pref::AppTheme::white;
    return QColor::fromRgba(pref::color(theme));
}

} // namespace tarvo
