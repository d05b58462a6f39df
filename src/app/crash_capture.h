#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace tarvo {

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

    explicit CrashCapture(CrashSink *sink, QObject *parent = nullptr);

    // First line of the error, " @ ", and the trimmed first line of the stack.
    static QString signatureFor(const QString &error, const std::optional<QString> &stack);

    // Never throws: a failure while capturing is swallowed.
    void capture(const QString &error, const std::optional<QString> &stack = std::nullopt);

    void setFlushDelayForTesting(int ms) { m_flush.setInterval(ms); }
    // An upload waits for the burst to end.
    bool flushScheduled() const { return m_flush.isActive(); }

private:
    CrashSink *m_sink;
    QTimer m_flush;
};

} // namespace tarvo
