#pragma once

// What the setup wizard's page is made with; the composition root fills it.
// An engine given none gets an empty one, and the page leaves for home.

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class MediaServerClient;
class SetupPreviewData;
class SetupWizardGate;
class ThemeRegistry;
class UserPreferences;

struct SetupWizardCollaborators {
    std::shared_ptr<SetupWizardGate> gate;
    std::shared_ptr<UserPreferences> preferences;
    // The active server's client; null while there is none.
    std::function<std::shared_ptr<MediaServerClient>()> activeClient;
    // Moves the chrome's bar to the (sanitised) position at once.
    std::function<void(int position)> publishNavbarPosition;
    // The built-in themes' colours for the swatches; absent: the swatches are plain.
    std::shared_ptr<ThemeRegistry> themes;
    // Starts loading the previews' items without waiting; absent: nothing to load.
    std::function<void()> loadPreviews;
    // The previews' items; absent: every preview stays a skeleton.
    std::shared_ptr<SetupPreviewData> previews;
    // The signed-in user's name for the previews' avatars; absent or empty: "?".
    std::function<QString()> userName;
};

class SetupWizardServices : public QmlServices<SetupWizardServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    // Asked before "/setup" opens from the settings: every question again.
    Q_INVOKABLE void beginRerun();

    SetupWizardCollaborators parts;
};

} // namespace tarvo
