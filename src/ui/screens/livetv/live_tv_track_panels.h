#pragma once

// The channel player's pickers and its information panel: the audio,
// subtitle and bitrate pickers over the resolved stream and the engine's
// caption tracks (a caption track chosen comes back with every track list
// that offers it), the playback information lines, and the engine's
// statistics toggle. The pickers go through the players' shared picker
// (`picker`).

#include "ui/components/player/player_stream_info_panel.h"
#include "ui/components/player/track_picker.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class LiveTvPlayerState;
class MpvPlayerBackend;
class PlaybackManager;

class LiveTvTrackPanels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LiveTvPlayerState")

    Q_PROPERTY(bool audioChoices READ audioChoices NOTIFY tracksChanged)
    Q_PROPERTY(bool subtitleChoices READ subtitleChoices NOTIFY tracksChanged)
    // The playback information panel's lines, filled when it opens; the
    // panel's engine statistics toggle.
    Q_PROPERTY(tarvo::RecordListModelBase *streamInfo READ streamInfo CONSTANT)
    Q_PROPERTY(bool statsShown READ statsShown NOTIFY tracksChanged)
    Q_PROPERTY(bool shortcutsAction READ shortcutsAction CONSTANT)
    Q_PROPERTY(tarvo::TrackPicker *picker READ picker CONSTANT)

public:
    explicit LiveTvTrackPanels(LiveTvPlayerState &player);

    bool audioChoices() const;
    bool subtitleChoices() const;

    // Each opens its picker ("audio", "subtitle", "bitrate") through the
    // shared picker and shows the overlay.
    Q_INVOKABLE void openAudioPicker();
    Q_INVOKABLE void openSubtitlePicker();
    Q_INVOKABLE void openBitratePicker();
    TrackPicker *picker() const { return m_picker; }
    Q_INVOKABLE void openStreamInfo();
    QList<StreamInfoSection> streamInfoSections() const;
    RecordListModelBase *streamInfo() const { return m_info.lines(); }
    bool statsShown() const;
    Q_INVOKABLE void toggleStats();
    bool shortcutsAction() const { return false; }
    std::optional<int> captionTrackNumber() const { return m_captionNumber; }

    // A channel opens: the chosen caption track waits for its track list.
    void channelOpening() { m_captionApplied = false; }
    void onPlayerTracksChanged();

    void startNotifier() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void tracksChanged();

private:
    // A picker closed, with the chosen entry or -1 when dismissed.
    void chosen(const QString &kind, int entry);
    void audioChosen(int entry);
    void subtitleChosen(int entry);
    PlaybackManager &manager() const;
    MpvPlayerBackend *mpv() const;

    LiveTvPlayerState &m_player;
    TrackPicker *m_picker;
    std::optional<int> m_captionNumber;
    bool m_captionApplied = false;
    PlayerStreamInfoPanel m_info;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
