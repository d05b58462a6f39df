#pragma once

// The music player's state over the playback manager: the current item, the
// local volume and its stored value, the screen's sleep timer, the favourite
// toggle, the phone layout's panels, the back order and the overflow sheet's
// choices; the visible queue, the wide layout's keys and key focus, the
// lyrics, the instant mix that continues a queue running out and the cast
// controls are parts of their own. It never builds a queue: it observes the
// manager and drives its transport.

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"
#include "ui/screens/playback/audio_cast_controls.h"
#include "ui/screens/playback/audio_lyrics.h"
#include "ui/screens/playback/audio_player_keys.h"
#include "ui/screens/playback/audio_queue_list.h"
#include "ui/screens/playback/audio_radio_continuation.h"
#include "ui/components/player/player_back_sequence.h"
#include "ui/components/player/player_transport.h"
#include "playback_core/queue_entry.h"
#include "util/focus/dpad_keys.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class PlaybackManager;
class Timer;
class UserPreferences;
enum class PlayerLayout;

// What the player asks of the servers behind the queue's items. Each call
// goes to the item's own server (the active one when it has none) and throws
// on failure.
class AudioPlayerServer {
public:
    virtual ~AudioPlayerServer() = default;
    // The downloaded lyrics document when readable, else the server's.
    virtual QCoro::Task<LyricsData> lyrics(AggregatedItem item, std::optional<QString> localLyricsPath) = 0;
    virtual QCoro::Task<QList<QueueEntry>> instantMix(AggregatedItem seed, int limit) = 0;
    virtual QCoro::Task<void> createPlaylist(AggregatedItem forItem, QStringList ids, QString name) = 0;
    virtual QCoro::Task<void> setFavorite(AggregatedItem item, bool favorite) = 0;
    // The item's artwork address for ArtworkImage (with the session's
    // credentials); empty without one.
    virtual QString artworkSource(const AggregatedItem &item) const = 0;
    // The address a plain Image loads an artwork address by.
    virtual QString imageSource(const QString &artwork) const = 0;
    // The item's whole record from its server, under the item's identity.
    virtual QCoro::Task<AggregatedItem> fullItem(AggregatedItem item) = 0;
};

// The item's artwork: the downloaded poster when its file is there, else the
// server's address; and the address a plain Image loads that artwork by.
QString audioArtwork(const PlaybackManager &manager, const AudioPlayerServer &server, const AggregatedItem &item);
QString audioBackdrop(const AudioPlayerServer &server, const QString &artwork);

struct AudioPlayerCollaborators {
    std::shared_ptr<PlaybackManager> manager;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<AudioPlayerServer> server;
    std::shared_ptr<AudioCastService> cast;
    PlayerLayout layout{};
    // True while the route asked for the audiobook view ("isAudiobook").
    bool audiobookRoute = false;
};

// The music player screen's state: the current item, volume, sleep timer and panels over the playback manager.
class AudioPlayerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by AudioPlayerScreenModel")

    // The current item.
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY hasItemChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString artistLine READ artistLine NOTIFY artistLineChanged)
    Q_PROPERTY(QString album READ album NOTIFY albumChanged)
    Q_PROPERTY(QString artwork READ artwork NOTIFY artworkChanged)
    Q_PROPERTY(QString backgroundImage READ backgroundImage NOTIFY backgroundImageChanged)
    Q_PROPERTY(QString qualityText READ qualityText NOTIFY qualityTextChanged)
    Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)
    Q_PROPERTY(bool audiobookView READ audiobookView NOTIFY audiobookViewChanged)
    // Playback.
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(double sliderMax READ sliderMax NOTIFY sliderMaxChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY sliderValueChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionTextChanged)
    Q_PROPERTY(QString trailingText READ trailingText NOTIFY trailingTextChanged)
    Q_PROPERTY(bool shuffled READ shuffled NOTIFY shuffledChanged)
    Q_PROPERTY(Repeat repeat READ repeat NOTIFY repeatChanged)
    Q_PROPERTY(int selectedSpeedIndex READ selectedSpeedIndex NOTIFY selectedSpeedIndexChanged)
    Q_PROPERTY(bool sleepTimerActive READ sleepTimerActive NOTIFY sleepTimerActiveChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    // The queue from its start index, and saving it.
    Q_PROPERTY(tarvo::AudioQueueList *queue READ queue CONSTANT)
    // Lyrics.
    Q_PROPERTY(tarvo::AudioLyrics *lyrics READ lyrics CONSTANT)
    // The wide layout's keys and key focus.
    Q_PROPERTY(tarvo::AudioPlayerKeys *keys READ keys CONSTANT)
    Q_PROPERTY(bool wide READ wide CONSTANT)
    Q_PROPERTY(bool tv READ tv CONSTANT)
    // The phone layout's panels.
    Q_PROPERTY(bool showQueue READ showQueue NOTIFY showQueueChanged)
    Q_PROPERTY(bool showLyrics READ showLyrics NOTIFY showLyricsChanged)
    // Casting.
    Q_PROPERTY(tarvo::AudioCastControls *cast READ cast CONSTANT)

public:
    enum class Repeat { Off, All, One };
    Q_ENUM(Repeat)
    enum class SleepChoice { Off, Minutes15, Minutes30, Minutes60, EndOfTrack };
    Q_ENUM(SleepChoice)

    static constexpr std::chrono::milliseconds kVolumeWriteDelay{400};
    static constexpr std::chrono::milliseconds kTvBackHold{280};

    explicit AudioPlayerState(AudioPlayerCollaborators collaborators, QObject *parent = nullptr);
    ~AudioPlayerState() override;

    // Runs the set-up: the subscriptions, the stored volume, the first lyrics.
    void start();

    bool hasItem() const { return m_item.has_value(); }
    QString title() const;
    QString artistLine() const;
    QString album() const;
    QString artwork() const;
    QString backgroundImage() const;
    QString qualityText() const;
    bool favorite() const;
    bool audiobookView() const;

    bool playing() const;
    double sliderMax() const;
    double sliderValue() const;
    QString positionText() const;
    QString trailingText() const;
    bool shuffled() const;
    Repeat repeat() const;
    int selectedSpeedIndex() const;
    bool sleepTimerActive() const { return m_sleepTimer != nullptr; }
    double volume() const { return m_volume; }

    AudioQueueList *queue() const { return m_queue; }
    int queueStart() const { return m_queue->start(); }
    AudioLyrics *lyrics() const { return m_lyrics; }
    AudioPlayerKeys *keys() const { return m_keys; }
    bool wide() const;
    bool tv() const;

    bool showQueue() const { return m_showQueue; }
    bool showLyrics() const { return m_showLyrics; }

    AudioCastControls *cast() const { return m_cast; }

    // Transport.
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void toggleRepeat();
    // Every change of the dragged progress bar seeks.
    Q_INVOKABLE void seek(double ms);
    // A step from where it plays, once the length is known.
    void seekRelative(qint64 deltaMs);
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void toggleMute();

    // The phone layout's panels.
    Q_INVOKABLE void toggleQueuePanel();
    Q_INVOKABLE void toggleLyricsPanel();
    // A back press on the page, true when it was taken: in the wide layout's
    // panel it returns to the tabs, else it closes the queue panel (and on TV
    // a press just after is held back).
    Q_INVOKABLE bool backPressed() { return m_back.press(); }

    // The overflow sheet.
    Q_INVOKABLE void chooseSpeed(int index);
    Q_INVOKABLE void chooseSleep(SleepChoice choice);
    void setSleepTimer(std::optional<std::chrono::milliseconds> duration);

    // Who may touch the state after an await; closed first in the destructor.
    FlowGeneration &lifetime() { return m_lifetime; }

signals:
    void hasItemChanged();
    void titleChanged();
    void artistLineChanged();
    void albumChanged();
    void artworkChanged();
    void backgroundImageChanged();
    void qualityTextChanged();
    void favoriteChanged();
    void audiobookViewChanged();
    void playingChanged();
    void sliderMaxChanged();
    void sliderValueChanged();
    void positionTextChanged();
    void trailingTextChanged();
    void shuffledChanged();
    void repeatChanged();
    void selectedSpeedIndexChanged();
    void sleepTimerActiveChanged();
    void volumeChanged();
    void showQueueChanged();
    void showLyricsChanged();

    // A snack bar's text.
    void messageRequested(const QString &text);
    // The playback session ended: the page closes.
    void leaveRequested();

private:
    void onQueueChanged();
    void refreshItem();
    void applyVolume();
    void onLyricsLoaded();
    QCoro::Task<void> sendFavorite(AggregatedItem item, bool favorite, bool before);
    QCoro::Task<void> exitPlayback();

    void makeBackSequence();
    void publish();

    AudioPlayerCollaborators m_c;
    PlayerTransport m_transport;
    PlayerBackSequence m_back;
    AudioQueueList *m_queue;
    AudioLyrics *m_lyrics;
    AudioPlayerKeys *m_keys;
    AudioCastControls *m_cast;

    std::optional<AggregatedItem> m_item;
    std::optional<bool> m_favoriteOverride;
    QString m_favoriteOverrideId;


    bool m_showQueue = false;
    bool m_showLyrics = false;
    bool m_exiting = false;
    bool m_started = false;

    std::unique_ptr<Timer> m_sleepTimer;
    std::unique_ptr<Timer> m_volumeTimer;
    double m_volume = 100;
    double m_lastAudible = 100;

    AudioRadioContinuation *m_radio;

    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
