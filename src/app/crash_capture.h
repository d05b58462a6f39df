#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class Timer;

// Where captured crashes go: the crash-report store and the log.
class CrashSink {
public:
    virtual ~CrashSink() = default;
    virtual bool shouldCapture(const QString &signature) = 0;
    virtual void logCrash(const QString &message, const QString &detail) = 0;
    virtual QString exportText(int maxEntries) = 0;
    virtual void record(const QString &signature, const QString &text) = 0;
    virtual void flushPending() = 0;
};

// Records uncaught errors once per signature and uploads a burst of them in
// one go, 5 s after the last.
class CrashCapture : public QObject {
    Q_OBJECT
public:
    static constexpr int kFlushDelayMs = 5000;
    static constexpr int kExportEntries = 300;

    CrashCapture(CrashSink *sink, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~CrashCapture() override;

    // First line of the error, " @ ", and the trimmed first line of the stack.
    static QString signatureFor(const QString &error, const std::optional<QString> &stack);

    // Never throws: a failure while capturing is swallowed.
    void capture(const QString &error, const std::optional<QString> &stack = std::nullopt);

    // An upload waits for the burst to end.
    bool flushScheduled() const;

private:
    void flush();

    CrashSink *m_sink;
    std::unique_ptr<Timer> m_flush;
};

} // namespace tarvo
