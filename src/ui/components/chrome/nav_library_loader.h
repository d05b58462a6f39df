#pragma once

#include "ui/components/chrome/chrome_services.h"
#include "async_support/flow_guard.h"

#include <QList>
#include <QObject>

#include <memory>

namespace tarvo {

class Timer;

// Loads the libraries a navigation bar offers from the chrome's library
// source (every signed-in server's when the multi-server setting is on): on
// request, or once 300 ms after the last of several reload requests. A failed
// load leaves the bar's libraries as they were; only the newest load reports,
// so an older one that answers last changes nothing.
class NavLibraryLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int kReloadDebounceMs = 300;

    NavLibraryLoader(const ChromeServices &services, QObject *parent = nullptr);
    ~NavLibraryLoader() override;

    void load();
    void scheduleReload();
    // No further loads; a load under way reports nothing.
    void stop();
    bool stopped() const { return m_stopped; }
    int loads() const { return m_loads; }
    bool reloadScheduled() const;

signals:
    void loaded(const QList<tarvo::NavLibrary> &libraries);

private:
    QCoro::Task<> run();

    const ChromeServices &m_services;
    std::unique_ptr<Timer> m_reloadTimer;
    FlowGeneration m_generation;
    int m_loads = 0;
    bool m_stopped = false;
};

} // namespace tarvo
