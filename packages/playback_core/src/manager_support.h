#pragma once

#include <QObject>
#include <QString>

namespace tarvo {

// The outcome of one open: loaded, failed, or abandoned by a newer start.
class ReadyWaiter : public QObject {
    Q_OBJECT
public:
    bool done = false;
    bool ok = false;
    bool timedOut = false;
    QString message;
    // A failure that came right behind the success, before the waiting start
    // went on (the engine came up and its audio output then failed).
    QString lateFailure;

    void finish(bool success, const QString &text)
    {
        if (done) {
            if (ok && !success && lateFailure.isEmpty())
                lateFailure = text.isEmpty() ? QStringLiteral("playback failed") : text;
            return;
        }
        done = true;
        ok = success;
        message = text;
        emit finished();
    }
    void timeOut()
    {
        if (done)
            return;
        timedOut = true;
        finish(false, QStringLiteral("the stream did not start in time"));
    }

signals:
    void finished();
};

// Wakes the waiters of the track-switch and re-resolve lock.
class SwitchGate : public QObject {
    Q_OBJECT
signals:
    void released();
};

} // namespace tarvo
