#pragma once

// The picture's zoom on the player screen: fit, auto crop or stretch, as
// the viewer's setting keeps it (changed here or elsewhere), handed to the
// libmpv engine, and the toast that names the mode for 3 s after the viewer
// cycled it.

#include "preference/preference_enum_types.h"
#include "util/models/property_notifier.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class Clock;
class MpvPlayerBackend;
class UserPreferences;

class PlayerZoom : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of VideoPlayerState")
    // "fit", "autoCrop", "stretch".
    Q_PROPERTY(QString mode READ modeName NOTIFY modeChanged)
    // Empty while no toast shows.
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)

public:
    static constexpr qint64 kToastMs = 3000;

    // engine may be empty: the mode is only kept then.
    PlayerZoom(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<Clock> clock,
               std::shared_ptr<MpvPlayerBackend> engine, QObject *parent = nullptr);

    pref::ZoomMode mode() const { return m_mode; }
    QString modeName() const;
    QString toast() const { return m_toast; }
    // "Fit", "Auto Crop", "Stretch".
    static QString label(pref::ZoomMode mode);

    // Fit, then auto crop, then stretch, then fit again: stored, and named by the toast.
    Q_INVOKABLE void cycle();

signals:
    void modeChanged();
    void toastChanged();

private:
    void apply(pref::ZoomMode mode);
    void showToast();

    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<MpvPlayerBackend> m_engine;
    pref::ZoomMode m_mode = pref::ZoomMode::fit;
    QString m_toast;
    std::shared_ptr<void> m_toastTimer;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
