#pragma once

// The home shell's item selection: only the last selection within 150 ms
// takes effect; the backdrop follows 200 ms later (unless asked to stay); a
// recent-selection flag holds for 15 s after the last selection.

#include "data/models/aggregated_item.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Timer;
class Clock;

class HomeSelection : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDebounce{150};
    static constexpr std::chrono::milliseconds kBackdropDelay{200};
    static constexpr std::chrono::milliseconds kRecentFor{15000};

    struct Collaborators {
        std::shared_ptr<Clock> timers; // the event loop's when absent
        // Publishes the item's backdrop; none clears it.
        std::function<void(const std::optional<AggregatedItem> &)> setBackground;
        // Plays the item's theme song, or fades it out for none.
        std::function<void(const std::optional<AggregatedItem> &)> themeMusic;
    };

    explicit HomeSelection(Collaborators collaborators, QObject *parent = nullptr);
    ~HomeSelection() override;

    void select(const std::optional<AggregatedItem> &item, bool preserveBackground = false);
    const std::optional<AggregatedItem> &selected() const { return m_selected; }
    bool recentSelection() const { return m_recent; }
    void dispose();

signals:
    void selectedChanged();
    void recentSelectionChanged();

private:
    void apply(const std::optional<AggregatedItem> &item, bool preserveBackground);
    void setRecent(bool recent);

    Collaborators m_c;
    std::unique_ptr<Timer> m_debounce;
    std::unique_ptr<Timer> m_backdrop;
    std::unique_ptr<Timer> m_recentTimer;
    std::optional<AggregatedItem> m_selected;
    bool m_recent = false;
};

} // namespace tarvo
