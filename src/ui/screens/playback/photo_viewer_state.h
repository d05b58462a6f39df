#pragma once

#include "data/models/aggregated_item.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace tarvo {

class Clock;
class MediaServerClient;
class Timer;

// The photo viewer: the photos of one folder (the chosen photo alone when it
// has none), the one shown, the slideshow and the overlay's visibility. The
// browse order wraps at both ends; the slideshow and the overlay's hiding run
// on the clock it is given.
class PhotoViewerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the photo viewer's screen model")
    // What the folder holds.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool canBrowse READ canBrowse NOTIFY canBrowseChanged)
    // The photo shown.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString currentId READ currentId NOTIFY currentIdChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY imageUrlChanged)
    // "3 / 12"; empty with one photo or none.
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)
    Q_PROPERTY(bool slideshowActive READ slideshowActive NOTIFY slideshowActiveChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)

public:
    static constexpr int kFolderLimit = 500;
    static constexpr int kImageWidth = 1920;
    static constexpr std::chrono::milliseconds kSlideshowInterval{5000};
    static constexpr std::chrono::milliseconds kHideControlsAfter{4000};

    // `client`: the photo's own server; none leaves the viewer loading.
    PhotoViewerState(std::shared_ptr<MediaServerClient> client, std::shared_ptr<Clock> clock,
                     QObject *parent = nullptr);
    ~PhotoViewerState() override;

    // Fetches the photo and its folder's photos (first 500 by name). A
    // failure leaves the viewer loading; the overlay's back still closes it.
    QCoro::Task<void> load(QString itemId);
    // The overlay shows now and hides after 4 s (the page has opened).
    void start();

    bool loading() const { return m_items.isEmpty(); }
    int count() const { return int(m_items.size()); }
    bool canBrowse() const { return m_items.size() > 1; }
    int currentIndex() const { return m_index; }
    QString currentId() const;
    QString name() const;
    QString imageUrl() const;
    QString countText() const;
    bool slideshowActive() const { return m_slideshow != nullptr; }
    bool controlsVisible() const { return m_controlsVisible; }
    const QList<AggregatedItem> &items() const { return m_items; }

    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // Ignored outside the list.
    Q_INVOKABLE void goTo(int index);
    Q_INVOKABLE void toggleSlideshow();
    // A tap: hides a shown overlay at once, shows a hidden one for 4 s.
    Q_INVOKABLE void toggleControls();
    // A key that reached the page (no button took it): Left and Right step
    // through the folder, overlay shown or not, each toward the button it
    // points at (in a mirrored layout "next" stands at the left, so Left
    // goes on); any other key but Back shows a hidden overlay, where a
    // remote has nothing else to press. True when the key was used.
    Q_INVOKABLE bool handleKey(int key, bool autoRepeat, bool mirrored = false);

signals:
    void loadingChanged();
    void countChanged();
    void canBrowseChanged();
    void currentIndexChanged();
    void currentIdChanged();
    void nameChanged();
    void imageUrlChanged();
    void countTextChanged();
    void slideshowActiveChanged();
    void controlsVisibleChanged();
    // Another photo is shown: the view drops its zoom and pan.
    void transformReset();

private:
    void setItems(QList<AggregatedItem> items, int index);
    void scheduleHideControls();

    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<Clock> m_clock;
    QList<AggregatedItem> m_items;
    int m_index = 0;
    bool m_controlsVisible = true;
    std::unique_ptr<Timer> m_slideshow;
    std::unique_ptr<Timer> m_hideControls;
    FlowGeneration m_loads;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
