#pragma once

// Whether the server would play a detail page's file directly on this
// device, and why not: one playback-information request per item, file
// version and track choice (the key), its answer kept while the key stays.
// A request runs at a time; an answer that arrives after the page moved to
// another key is dropped and the new key is asked instead. A failure is
// kept, and not asked again, until the user retries.

#include "data/models/aggregated_item.h"
#include "data/models/direct_play.h"
#include "data/tracks/playback_labels.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace tarvo {

class MediaServerClient;
struct TrackHighlightContext;

struct DirectPlayKey {
    QString itemId;
    std::optional<QString> mediaSourceId;
    std::optional<int> audioStreamIndex;    // the page's choice; none: playback's own
    std::optional<int> subtitleStreamIndex;
    bool operator==(const DirectPlayKey &) const = default;
};

struct DirectPlayVerdict {
    bool hasSource = false; // the answer listed a media source
    bool directPlay = false;
    std::vector<DirectPlayReasonItem> reasons; // when not
    bool operator==(const DirectPlayVerdict &) const = default;
};

// The tracks playback of the item's version would pick (server stream
// indexes): the page's choice, else what plays now (when the item plays),
// else the user's track settings; subtitles -1 for none.
struct DetailTrackChoice {
    std::optional<int> audio;
    std::optional<int> subtitle;
    bool operator==(const DetailTrackChoice &) const = default;
};
DetailTrackChoice detailHighlightedTracks(const AggregatedItem &item, const std::optional<QString> &mediaSourceId,
                                          std::optional<int> playingAudio, std::optional<int> playingSubtitle,
                                          std::optional<int> pickedAudio, std::optional<int> pickedSubtitle,
                                          const TrackHighlightContext &context);

// Asks the item's server for its playback information with the device's
// profile (audio and subtitle: the page's choice, else `tracks`) and reads
// the verdict of the chosen version, with the reasons when it would not
// play directly. Failures reach the caller.
QCoro::Task<DirectPlayVerdict> detailDirectPlayVerdict(std::shared_ptr<MediaServerClient> client, Json deviceProfile,
                                                       DirectPlayFailureResolver resolver,
                                                       DirectPlayReasonPreferences preferences, AggregatedItem item,
                                                       DirectPlayKey key, DetailTrackChoice tracks);
// The same with the device profile of the current player backend (an empty
// one without a backend).
QCoro::Task<DirectPlayVerdict> detailDirectPlayVerdict(std::shared_ptr<MediaServerClient> client,
                                                       const DeviceProfileSource &profiles,
                                                       DirectPlayFailureResolver resolver,
                                                       DirectPlayReasonPreferences preferences, AggregatedItem item,
                                                       DirectPlayKey key, DetailTrackChoice tracks);

class DirectPlayCheck {
public:
    enum class State { idle, checking, answered, failed };
    using Fetch = std::function<QCoro::Task<DirectPlayVerdict>(DirectPlayKey key)>;

    // `changed` runs after every change of the state.
    DirectPlayCheck(Fetch fetch, std::function<void()> changed);
    ~DirectPlayCheck();
    DirectPlayCheck(const DirectPlayCheck &) = delete;
    DirectPlayCheck &operator=(const DirectPlayCheck &) = delete;

    // The page shows the verdict for `key`: a request starts unless one
    // runs, the answer for this key is kept, or the last one failed.
    void show(const DirectPlayKey &key);
    // After a failure: the next show() asks again.
    void retry();

    State state() const;
    const std::optional<DirectPlayVerdict> &verdict() const { return m_verdict; }
    // Why the last request failed (null unless failed).
    std::exception_ptr failure() const { return m_failure; }
    // The requests started so far.
    int requests() const { return m_requests; }

private:
    QCoro::Task<void> run(DirectPlayKey key);

    Fetch m_fetch;
    std::function<void()> m_changed;
    std::optional<DirectPlayKey> m_asked;
    std::optional<DirectPlayKey> m_wanted;
    std::optional<DirectPlayVerdict> m_verdict;
    std::exception_ptr m_failure;
    bool m_loading = false;
    bool m_failed = false;
    int m_requests = 0;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
