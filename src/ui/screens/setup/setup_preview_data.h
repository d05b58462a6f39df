#pragma once

// The few real titles the setup wizard's previews draw: the home media
// bar's slides once it is ready, else the ten newest films and series
// fetched directly. One load runs at a time; it asks the media bar up to
// four times (waiting 2, 4 and 8 s between), goes to the direct fetch at
// once when the bar is switched off, and keeps a non-empty fetch for the
// life of the process. The previews show skeletons while the list is empty.

#include "data/models/shared_models.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class Clock;

// Where the preview items come from: the home media bar (the signed-in
// user's) and the repository's direct fetch.
class SetupPreviewSources : public QObject {
    Q_OBJECT
public:
    enum class BarState { ready, disabled, other };
    using QObject::QObject;
    // False: no media bar (nobody signed in): nothing is loaded.
    virtual bool hasMediaBar() = 0;
    virtual BarState barState() = 0;
    // The slides of a ready bar, else none.
    virtual std::vector<MediaBarSlideItem> barSlides() = 0;
    virtual QCoro::Task<void> loadBar(bool force) = 0;
    // None: no repository, no direct fetch.
    virtual std::optional<QCoro::Task<std::vector<MediaBarSlideItem>>> fetchPreviewItems() = 0;

signals:
    // The media bar's state (and slides) changed.
    void barChanged();
};

class SetupPreviewData : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool live READ live NOTIFY itemsChanged)
    // The items as the miniatures read them (setup_preview::itemMap).
    Q_PROPERTY(QVariantList items READ itemsVariant NOTIFY itemsChanged)
public:
    SetupPreviewData(std::shared_ptr<SetupPreviewSources> sources, std::shared_ptr<Clock> clock,
                     QObject *parent = nullptr);
    ~SetupPreviewData() override;

    // The bar's slides when it is ready with some, else the directly fetched
    // items (possibly none).
    std::vector<MediaBarSlideItem> items() const;
    bool live() const { return !items().empty(); }
    bool loading() const { return m_loading; }
    QVariantList itemsVariant() const;
    // The clock's time of day as the top bar's miniature shows it ("21:05").
    Q_INVOKABLE QString clockText() const;

    // Returns at once while a load runs, when there are items or when there
    // is no media bar. A failed bar load ends the run (the flag cleared) and
    // is passed on.
    QCoro::Task<void> ensureLoaded();

signals:
    // Either list may have changed.
    void itemsChanged();

private:
    std::shared_ptr<SetupPreviewSources> m_sources;
    std::shared_ptr<Clock> m_clock;
    std::vector<MediaBarSlideItem> m_fallback;
    bool m_loading = false;
    FlowGeneration m_lifetime;
};

namespace setup_preview {
// "" without a runtime; else "45m", "1h 35m", "2h 0m" (whole hours and minutes).
QString runtimeText(const std::optional<std::chrono::microseconds> &runtime);
// The index wrapped into 0 .. count - 1 (a non-negative remainder); count > 0.
int itemIndex(int index, int count);
// Year, official rating, runtime and the first three genres joined by " • ",
// each only when present.
QStringList metaParts(const MediaBarSlideItem &item);
} // namespace setup_preview

} // namespace tarvo
