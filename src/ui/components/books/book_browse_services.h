#pragma once

// What the book library page and its discovery tab (with the discovery
// pages it opens) are made with: the composition root fills it and provides
// it to the engine before QML loads.

#include "data/discovery/discovery_endpoints.h"
#include "data/viewmodels/book_browse_view_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class UserPreferences;

class BookBrowseServices : public QmlServices<BookBrowseServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Factory = std::function<std::unique_ptr<BookBrowseViewModel>(const QString &libraryId,
                                                                       const std::optional<QString> &collectionType)>;
    using QmlServices::QmlServices;

    Factory makeViewModel; // none without a signed-in server
    std::shared_ptr<UserPreferences> preferences;
    // The discovery tab's public catalogues (empty addresses: its rows fail
    // with Retry), the User-Agent it names the app with, and the clock of
    // its detail pages' waits.
    BookDiscoveryEndpoints discoveryEndpoints;
    QByteArray userAgent;
    std::shared_ptr<Clock> clock;
};

} // namespace tarvo
