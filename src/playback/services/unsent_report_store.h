#pragma once

// The start reports a run could not deliver, kept for the next run in the
// preference "unsent_playback_reports". The playback report outbox hands
// over what is left when the application leaves; the next run takes them
// back once and sends each with the reporter of its server and user as soon
// as that user signs in to that server. Only start reports are kept here:
// the newest position of a play (its progress and stop) is kept by the
// offline playback tracker's rows and sent by the next run's offline sync.

#include <playback_core/playback_reports.h>

#include <memory>

namespace tarvo {

class PreferenceStore;

class PreferenceUnsentReportStore final : public UnsentReportStore {
public:
    static constexpr const char *kKey = "unsent_playback_reports";
    // At most this many reports are kept, the newest.
    static constexpr int kMaxReports = 50;

    explicit PreferenceUnsentReportStore(std::shared_ptr<PreferenceStore> store);

    void keep(QList<PlaybackReport> reports) override;
    QList<PlaybackReport> takeKept() override;

private:
    std::shared_ptr<PreferenceStore> m_store;
};

} // namespace tarvo
