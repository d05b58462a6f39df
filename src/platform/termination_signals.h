#pragma once

#include <QObject>

class QSocketNotifier;

namespace tarvo {

// SIGTERM and SIGINT as a Qt signal on the UI thread, so that they end the
// application through its orderly shutdown instead of killing it. The first
// signal is delivered as requested(); a second one while that shutdown runs
// ends the process the default way.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    // Installs the handlers; false when the notification pipe cannot be made.
    bool install();

signals:
    void requested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tarvo
