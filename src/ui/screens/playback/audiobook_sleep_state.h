#pragma once

// The audiobook's sleep timer (the process-wide one): the action rail's badge,
// the sleep sheet with its tiles, pause and stop, and the dialog shown when it
// ran out (restart, stop, or a new choice that resumes playback).

#include "util/models/property_notifier.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class AudiobookPlayerState;

class AudiobookSleepState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of AudiobookPlayerState")

    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY badgeChanged)
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetOpenChanged)
    Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY sheetTitleChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    // 0 end of chapter, 1..7 the minute tiles, -1 none.
    Q_PROPERTY(int tile READ tile NOTIFY tileChanged)
    // The expiry dialog.
    Q_PROPERTY(bool expiryOpen READ expiryOpen NOTIFY expiryChanged)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY expiryChanged)

public:
    static const QList<int> &sleepMinutes();

    explicit AudiobookSleepState(AudiobookPlayerState &player);

    bool active() const;
    QString badge() const;
    bool sheetOpen() const { return m_sheetOpen; }
    QString sheetTitle() const;
    bool paused() const;
    int tile() const;
    bool expiryOpen() const { return m_expiry.has_value(); }
    QString expiryText() const;

    Q_INVOKABLE void openSheet();
    Q_INVOKABLE void chooseMinutes(int minutes);
    Q_INVOKABLE void chooseEndOfChapter();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void closeSheet();
    // The expiry dialog's three buttons.
    Q_INVOKABLE void restart();
    Q_INVOKABLE void stopAfterExpiry();
    Q_INVOKABLE void addCustom();

    // The timer ran out: the dialog opens with what it was set to.
    void timerCompleted();

    void startNotifier() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void activeChanged();
    void badgeChanged();
    void sheetOpenChanged();
    void sheetTitleChanged();
    void pausedChanged();
    void tileChanged();
    void expiryChanged();

private:
    struct Expiry {
        int lastMode = 0; // SleepTimerMode
        qint64 lastDurationMs = 0;
        QList<qint64> chapterStarts;
    };

    AudiobookPlayerState &m_player;
    bool m_sheetOpen = false;
    bool m_resumeOnSelect = false;
    std::optional<Expiry> m_expiry;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
