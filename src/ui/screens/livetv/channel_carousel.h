#pragma once

// The channel carousel of the TV player: a strip of channel cards over the
// picture, centred on the playing channel, endless in both directions. Its
// geometry and its rules are pure functions (how many cards fit, where the
// virtual index is brought back near the middle of its 1,000 laps, which
// channels' programmes to keep loaded, the next quarter hour, which facts
// fit on a card); the state keeps the card values (one row per channel,
// rebuilt only after a data change, unchanged rows left as they were), the
// centred card, the header 150 ms after the strip comes to rest, the
// neighbourhood loads, the held-key stepping (0, 350 ms, then every 110 ms,
// whatever the platform's repeat), the 120 s inactivity and the
// quarter-hour refresh, all on the clock.

#include "data/livetv/guide_records.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class ChannelCarouselPrewarm;
class Clock;
class LiveTvGuideViewModel;
class Timer;

namespace carousel {

inline constexpr int kLaps = 1000;
inline constexpr double kCardHeight = 151;

// True when the virtual index has wandered 200 laps from the base.
bool needsRecentre(qint64 virtualIndex, qint64 count, qint64 base);
// The same entry near the base: v − n × round((v − b) / n), halves away from zero.
qint64 recentre(qint64 virtualIndex, qint64 count, qint64 base);
// The entry a virtual index shows, 0 <= result < count.
int entryIndex(qint64 virtualIndex, int count);

struct CardLayout {
    int visibleCount = 1;
    double pitch = 330;
    double cardWidth = 320;
    bool operator==(const CardLayout &) const = default;
};
// Cards about 320 px wide across the width (207 to 386 px when any count allows it).
CardLayout layoutFor(double width);

// The ids whose programmes stay loaded: the centred channel and
// ceil(visible / 2) + 1 on each side, wrapping, each once.
QStringList neighborhood(const QList<GuideChannel> &channels, const QString &centredId, int visibleCount);

// The next :00, :15, :30 or :45 of local wall-clock time after t.
QDateTime nextQuarterHour(const QDateTime &t);

// The facts that fit on one line of the width, in order (time range,
// rating, categories), joined by " · " when shown; a piece that does not
// fit is dropped with all after it.
QStringList fittingMeta(const QStringList &candidates, const std::function<double(const QString &)> &width,
                        double contentWidth);

// Text metrics of the cards, laid out once per (key, font): at most 1,024 kept.
class CardTextMetrics {
public:
    static constexpr int kCapacity = 1024;
    // The width of the text on one line.
    static double textWidth(const QString &text, const QFont &font);
    // The height of "Ag" on one line, rounded up.
    static double lineHeight(const QFont &font);
    static int size();
    static void clear();
};

} // namespace carousel

// One card of the strip; equal values keep their card.
struct ChannelCarouselEntry {
    QString channelId;
    QString number;
    QString name;
    QString logoUrl;
    bool isFavorite = false;
    QString programTitle;
    QString timeRange;
    QString officialRating;
    QStringList categories;
    QString genreLabel;
    QColor genreColor;
    bool hasProgram = false;
    double progress = 0;
    bool hasRecording = false;
    bool isLoading = false;
    QString meta; // the facts that fit, joined
    bool operator==(const ChannelCarouselEntry &) const = default;
};

// The carousel over the player; made when it opens, gone when it closes.
class ChannelCarouselState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the channel player")
    Q_PROPERTY(tarvo::RecordListModelBase *entries READ entries CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY entriesChanged)
    // Raised with every change of the card values (the view reads rows by index).
    Q_PROPERTY(int entryRevision READ entryRevision NOTIFY entriesChanged)
    Q_PROPERTY(qint64 virtualIndex READ virtualIndex NOTIFY centredChanged)
    Q_PROPERTY(int centredIndex READ centredIndex NOTIFY centredChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY layoutChanged)
    Q_PROPERTY(double pitch READ pitch NOTIFY layoutChanged)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY layoutChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerChanged)
    Q_PROPERTY(QString headerMeta READ headerMeta NOTIFY headerChanged)
    Q_PROPERTY(QString headerOverview READ headerOverview NOTIFY headerChanged)
    Q_PROPERTY(bool dismissing READ dismissing NOTIFY dismissingChanged)

public:
    static constexpr qint64 kHeaderDelayMs = 150;
    static constexpr qint64 kLoadDelayMs = 150;
    static constexpr qint64 kImmediateLoadGapMs = 500;
    static constexpr qint64 kHoldDelayMs = 350;
    static constexpr qint64 kHoldRepeatMs = 110;
    static constexpr qint64 kHoldWatchdogMs = 900;

    struct Collaborators {
        // The carousel's own guide view model, used when no prewarm is given.
        std::unique_ptr<LiveTvGuideViewModel> viewModel;
        // The player's background loader: its view model is borrowed, and it
        // refreshes the programmes itself.
        QPointer<ChannelCarouselPrewarm> prewarm;
        std::shared_ptr<Clock> clock;
        std::chrono::milliseconds inactivityTimeout{120'000};
        // The card facts' width on one line (the card's meta style); none: all fit.
        std::function<double(const QString &)> metaWidth;
    };

    ChannelCarouselState(Collaborators collaborators, QList<GuideChannel> channels, QString currentChannelId,
                         QObject *parent = nullptr);
    ~ChannelCarouselState() override;

    RecordListModelBase *entries() const { return m_model; }
    const QList<ChannelCarouselEntry> &entryList() const { return m_entries; }
    int count() const { return int(m_channels.size()); }
    bool loaded() const { return m_loaded; }
    int entryRevision() const { return m_revision; }
    qint64 virtualIndex() const { return m_virtualIndex; }
    qint64 baseIndex() const { return m_baseIndex; }
    int centredIndex() const { return carousel::entryIndex(m_virtualIndex, count()); }
    QString centredId() const { return m_centredId; }
    int visibleCount() const { return m_layout.visibleCount; }
    double pitch() const { return m_layout.pitch; }
    double cardWidth() const { return m_layout.cardWidth; }
    QString headerTitle() const { return m_headerTitle; }
    QString headerMeta() const { return m_headerMeta; }
    QString headerOverview() const { return m_headerOverview; }
    bool dismissing() const { return m_dismissing; }
    const QList<GuideChannel> &channels() const { return m_channels; }
    LiveTvGuideViewModel *viewModel() const { return m_vm; }

    // The strip's width: the layout follows it.
    Q_INVOKABLE void setAvailableWidth(double width);
    // Key-down (repeat false), key-repeat or key-up (released) of a key that reached the strip.
    Q_INVOKABLE bool handleKey(int key, bool repeat, bool released = false);
    // The player moved back to the channel (a failed choice).
    void recentreOn(const QString &channelId);
    // One step of the strip (the hold's timers call it too).
    void moveBy(int delta);
    // Rebuilds the card values from the view model's data now.
    void refreshEntries();

signals:
    void entriesChanged();
    void centredChanged();
    void layoutChanged();
    void headerChanged();
    void dismissingChanged();
    void selected(const QString &channelId);
    // Back or inactivity: the overlay slides out, then the player removes it.
    void dismissRequested();
    // Down: the player's controls take over at once.
    void exitDown();

private:
    QCoro::Task<void> firstLoad();
    // The view model's channels of the player's list, centred again; false when none is left.
    bool adoptChannels();
    QCoro::Task<void> loadVisible();
    void scheduleVisibleLoad();
    void scheduleHeader();
    void updateHeader();
    void clearHeader();
    void resetInactivity();
    void dismiss();
    void scheduleQuarterRefresh();
    void beginHold(int direction);
    void endHold();
    void seed(int index);
    ChannelCarouselEntry entryFor(const GuideChannel &channel, const QDateTime &t) const;
    std::optional<GuideProgram> programAt(const QString &channelId, const QDateTime &t) const;

    std::unique_ptr<LiveTvGuideViewModel> m_ownedVm;
    QPointer<ChannelCarouselPrewarm> m_prewarm;
    LiveTvGuideViewModel *m_vm = nullptr;
    std::shared_ptr<Clock> m_clock;
    std::chrono::milliseconds m_inactivityTimeout;
    std::function<double(const QString &)> m_metaWidth;
    QList<GuideChannel> m_requested;
    QList<GuideChannel> m_channels;
    QList<ChannelCarouselEntry> m_entries;
    RecordListModel<ChannelCarouselEntry> *m_model;
    QString m_centredId;
    qint64 m_baseIndex = 0;
    qint64 m_virtualIndex = 0;
    carousel::CardLayout m_layout{5, 330, 320};
    bool m_loaded = false;
    int m_revision = 0;
    bool m_dismissing = false;
    bool m_loadInFlight = false;
    bool m_loadPending = false;
    std::optional<qint64> m_lastImmediateLoadAt;
    QString m_headerTitle, m_headerMeta, m_headerOverview;
    int m_holdDirection = 0;
    std::unique_ptr<Timer> m_headerTimer, m_loadTimer, m_inactivityTimer, m_quarterTimer;
    std::unique_ptr<Timer> m_holdDelay, m_holdRepeat, m_watchdog;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
