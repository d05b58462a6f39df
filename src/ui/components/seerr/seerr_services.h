#pragma once

// What the request service's screens are made with; the composition root
// fills it. An engine given none gets an empty one, and its screens show
// their error text.

#include <qml_singletons/qml_singletons.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;
class QLoggingCategory;

namespace tarvo {

class Clock;
class SeerrDiscoverViewModel;
class SeerrPreferences;
class SeerrRepository;
class UserPreferences;

class SeerrServices : public QmlServices<SeerrServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    // The signed-in user's. The discover rows are null while nobody is signed
    // in to the request service; the repository throws then.
    std::function<QCoro::Task<std::shared_ptr<SeerrDiscoverViewModel>>()> discover;
    std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> repository;
    // The signed-in user's request-service choices; none while nobody is.
    std::function<std::shared_ptr<SeerrPreferences>()> seerrPreferences;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<Clock> clock; // the system's when none
    // The movie database's image service ("/t/p/w300" and the path follow).
    QString movieDatabaseImageRoot;
};

// The signed-in user's repository, or none (logged under `category` with
// `what`) while nobody is signed in or without services.
QCoro::Task<std::shared_ptr<SeerrRepository>> seerrRepositoryOrNone(QPointer<SeerrServices> services,
                                                                    const QLoggingCategory &category, const char *what);
// The focus colour preference as a colour; white without preferences.
QColor seerrFocusColor(const SeerrServices *services);

} // namespace tarvo
