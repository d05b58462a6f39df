#pragma once

// How the media bar's layouts are drawn, as the preferences say: the
// overlay's colour and strength, the rotation's interval (the
// layouts' progress bars run on it), whether the navigation bar stands on the
// left beside it (never on a phone) and whether a focused card grows. Its
// controller publishes it when one of those preferences changed.

#include "util/models/property_notifier.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class UserPreferences;

class MediaBarLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the media bar's controller")
    Q_PROPERTY(QColor overlayColor READ overlayColor NOTIFY overlayColorChanged)
    Q_PROPERTY(double overlayOpacity READ overlayOpacity NOTIFY overlayOpacityChanged)
    Q_PROPERTY(int intervalMs READ intervalMs NOTIFY intervalMsChanged)
    Q_PROPERTY(bool leftSidebar READ leftSidebar NOTIFY leftSidebarChanged)
    Q_PROPERTY(bool cardFocusExpansion READ cardFocusExpansion NOTIFY cardFocusExpansionChanged)

public:
    MediaBarLook(std::shared_ptr<UserPreferences> preferences, bool phone, QObject *parent);
    ~MediaBarLook() override;

    QColor overlayColor() const;
    double overlayOpacity() const;
    int intervalMs() const;
    bool leftSidebar() const;
    bool cardFocusExpansion() const;

    void publish() { m_notifier.publish(); }

signals:
    void overlayColorChanged();
    void overlayOpacityChanged();
    void intervalMsChanged();
    void leftSidebarChanged();
    void cardFocusExpansionChanged();

private:
    std::shared_ptr<UserPreferences> m_preferences;
    bool m_phone;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
