#pragma once

// Home's place for the seasonal effect: it shows the layer of the effect and
// density the preferences name, on the reduced performance tier when the
// device is on it, and none for "none", while animations are to be off or
// while the screensaver shows. The layer is keyed by (effect, density,
// reduced): a change of any of them makes a new one, which starts afresh.

#include "ui/components/seasonal/seasonal_effects_layer.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class ScreensaverController;
class UserPreferences;

class SeasonalEffectsHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool layerShown READ layerShown NOTIFY layerChanged)

public:
    struct Collaborators {
        std::shared_ptr<UserPreferences> preferences;
        // None: the layer is never hidden for it.
        std::shared_ptr<ScreensaverController> screensaver;
        std::shared_ptr<Clock> clock;
    };

    // QML's: takes its collaborators from HomeScreenServices as it completes.
    explicit SeasonalEffectsHost(QQuickItem *parent = nullptr);
    SeasonalEffectsHost(Collaborators collaborators, QQuickItem *parent = nullptr);
    ~SeasonalEffectsHost() override;

    // The layer these preferences and the screensaver ask for; none when
    // nothing shows.
    static std::optional<SeasonalEffectsLayer::Config> wantedLayer(const UserPreferences &preferences,
                                                                   bool screensaverVisible);

    bool layerShown() const { return m_layer != nullptr; }
    SeasonalEffectsLayer *layer() const { return m_layer; }

signals:
    void layerChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void adopt(Collaborators collaborators);
    void refresh();

    Collaborators m_collaborators;
    bool m_adopted = false;
    SeasonalEffectsLayer *m_layer = nullptr;
};

} // namespace tarvo
