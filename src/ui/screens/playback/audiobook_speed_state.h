#pragma once

// The audiobook's speed: the badge of the action rail and the speed sheet
// with its tiles and the fine-tune slider (OK starts and ends adjusting by
// keys). Every choice is played at once and kept as the default speed.

#include "ui/components/player/player_speed_choices.h"
#include "util/focus/dpad_keys.h"
#include "util/models/property_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class AudiobookPlayerState;

class AudiobookSpeedState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of AudiobookPlayerState")

    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(QString speedValue READ speedValue NOTIFY speedValueChanged)
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetOpenChanged)
    Q_PROPERTY(double sheetSpeed READ sheetSpeed NOTIFY sheetSpeedChanged)
    Q_PROPERTY(QString sheetSpeedText READ sheetSpeedText NOTIFY sheetSpeedChanged)
    Q_PROPERTY(int speedTile READ speedTile NOTIFY sheetSpeedChanged)
    Q_PROPERTY(QString fineTuneLabel READ fineTuneLabel NOTIFY fineTuneLabelChanged)
    Q_PROPERTY(bool adjusting READ adjusting NOTIFY fineTuneLabelChanged)

public:
    // The sheet's tiles: 0.5, 0.65, 0.8, 1, 1.25, 1.5, 1.75 and 2.
    static const PlayerSpeedChoices &speedTiles();

    explicit AudiobookSpeedState(AudiobookPlayerState &player);

    double speed() const;
    QString speedValue() const;
    bool sheetOpen() const { return m_sheetOpen; }
    double sheetSpeed() const { return m_sheetSpeed; }
    QString sheetSpeedText() const;
    int speedTile() const;
    QString fineTuneLabel() const;
    bool adjusting() const { return m_adjusting; }

    // The sheet: a tile, the slider's value, the slider row's keys.
    Q_INVOKABLE void openSheet();
    Q_INVOKABLE void chooseTile(int index);
    Q_INVOKABLE void setFineTune(double value);
    Q_INVOKABLE void setSliderFocused(bool focused);
    Q_INVOKABLE bool sliderKeyEvent(QObject *keyEvent);
    bool sliderKey(const DpadKeyInput &input);
    Q_INVOKABLE void closeSheet();

    void startNotifier() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void speedChanged();
    void speedValueChanged();
    void sheetOpenChanged();
    // Value, text and tile follow one value.
    void sheetSpeedChanged();
    // The label follows the focus and the adjusting flag.
    void fineTuneLabelChanged();

private:
    QCoro::Task<void> speedFlow(double speed);

    AudiobookPlayerState &m_player;
    bool m_sheetOpen = false;
    double m_sheetSpeed = 1.0;
    bool m_adjusting = false;
    bool m_sliderFocused = false;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
