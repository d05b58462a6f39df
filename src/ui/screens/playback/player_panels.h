#pragma once

#include "data/models/item_records.h"
#include "playback_core/queue_entry.h"
#include "ui/components/player/player_pickers.h"
#include "ui/components/player/player_stream_info_panel.h"
#include "ui/components/player/track_picker.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>
#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class MpvPlayerBackend;
class MediaServerClient;
class PlaybackManager;
class PlaybackProfileDiagnostics;
class PlayerItemServices;
class PlayerMutations;
class PlayerScreenFacts;
class PlayerSessionFacts;
class UserPreferences;

// What the panels work with besides the playback manager.
struct PlayerPanelParts {
    // The entries' servers: clients and the favourite flag (none: no server
    // calls, no favourite toggle).
    std::shared_ptr<PlayerItemServices> items;
    // Whether the signed-in user may fetch subtitles from the server's providers.
    std::shared_ptr<const PlayerSessionFacts> session;
    std::shared_ptr<MpvPlayerBackend> mpvBackend;
    std::shared_ptr<PlaybackProfileDiagnostics> diagnostics;
    // The waits between asking the item again for a downloaded subtitle.
    std::vector<std::chrono::milliseconds> subtitlePolls;
};

// One round card of the cast-and-crew panel.
struct CastPersonCard {
    // Empty: the card is shown but cannot be focused or opened.
    QString personId;
    QString name;
    // The role, else the kind of credit ("Director"), else empty.
    QString subtitle;
    // The server's image address (the view loads it with the session's
    // credentials); empty without an image.
    QString imageUrl;
    bool operator==(const CastPersonCard &) const = default;
};

namespace panels {
// imageFor gives the address of a person's primary image (id, tag); it is
// asked only when the person has both.
CastPersonCard castPersonCard(const ItemPerson &person,
                              const std::function<QString(const QString &id, const QString &tag)> &imageFor);
} // namespace panels

// The player's pickers and panels: audio and subtitle streams with their
// delays and the remote subtitle search, bitrate, chapters, the favourite
// toggle and the playback information. The pickers go through the players'
// shared picker (`picker`): the view opens a list dialog when it asks and
// hands the choice back to it.
class PlayerPanels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by VideoPlayerState")
    Q_PROPERTY(double audioDelay READ audioDelay NOTIFY delaysChanged)
    Q_PROPERTY(double subtitleDelay READ subtitleDelay NOTIFY delaysChanged)
    // The delay footer is offered on the libmpv engine.
    Q_PROPERTY(bool delayFooter READ delayFooter NOTIFY delaysChanged)
    Q_PROPERTY(RecordListModelBase *streamInfo READ streamInfo CONSTANT)
    Q_PROPERTY(bool statsShown READ statsShown NOTIFY statsShownChanged)
    Q_PROPERTY(bool shortcutsAction READ shortcutsAction CONSTANT)
    Q_PROPERTY(RecordListModelBase *castPeople READ castPeople CONSTANT)
    Q_PROPERTY(tarvo::TrackPicker *picker READ picker CONSTANT)

public:
    // screen: the layout and whether the player plays; mutations: one track
    // change at a time. Both outlive the panels.
    PlayerPanels(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                 const PlayerScreenFacts &screen, PlayerMutations &mutations, PlayerPanelParts parts,
                 QObject *parent = nullptr);
    ~PlayerPanels() override;

    double audioDelay() const;
    double subtitleDelay() const;
    bool delayFooter() const;
    RecordListModelBase *streamInfo() const { return m_info.lines(); }
    bool statsShown() const;
    bool shortcutsAction() const;
    const std::optional<StreamPicker> &openPicker() const { return m_picker; }
    RecordListModelBase *castPeople() const { return m_castCards; }
    TrackPicker *picker() const { return m_trackPicker; }

    // A new current entry: its chapters go to the manager, and are fetched
    // once per item when its record has none.
    void itemChanged();
    // Per position update: the cast and crew follow the current item.
    void refreshCastIfNeeded();
    // The controls row offers the cast-and-crew panel for the entry.
    bool hasCastCrew(const QueueEntry &entry) const;
    // The people of an item: its own, else those held for it, else those of
    // the item (an episode: its series) on the server; empty on any failure.
    QCoro::Task<ItemPersonList> resolveCastPeople(QueueEntry entry);

    // The current stream list: the stream's, else the offline copy's.
    MediaStreamList currentStreams() const;
    std::optional<int> currentSubtitleIndex() const;

    Q_INVOKABLE void openAudio() { openStreams(true); }
    Q_INVOKABLE void openSubtitles() { openStreams(false); }
    Q_INVOKABLE void openBitrate();
    Q_INVOKABLE void openChapters();
    Q_INVOKABLE void openStreamInfo();
    Q_INVOKABLE void applyDelay(bool audio, double seconds);
    Q_INVOKABLE QString formatDelay(double seconds) const;
    Q_INVOKABLE double stepDelay(double current, double step) const;
    Q_INVOKABLE void toggleStats();
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void openCast();
    // A card of the panel: pauses a playing item and asks for the person's
    // page (nothing for a person without an id).
    Q_INVOKABLE void openPerson(int row);

    // The remote search, choice, download and selection of a subtitle.
    QCoro::Task<void> downloadRemoteSubtitles(QueueEntry entry, MediaStreamList subtitleStreams,
                                              MediaStreamList audioStreams);

signals:
    void delaysChanged();
    void statsShownChanged();
    void streamInfoOpened(const QString &title);
    // A choice of a picker the screen waits on (remote results).
    void remoteChoiceMade();
    void castOpened();
    // Push the route above the player (after the panel closed).
    void personPageRequested(const QString &route);
    // The held cast and crew moved (the controls row may change).
    void castChanged();
    // A short message at the bottom of the screen.
    void messageRequested(const QString &text);
    void controlsRequested();
    // A chapter's start was chosen: the prompts hold back, then it is sought.
    void chapterSeekRequested(qint64 ms);
    // A failure in the catalogue's words.
    void playbackErrorRaised(const QString &text);

private:
    void openStreams(bool audio);
    // The answer of one of the panels' pickers (-1: dismissed).
    void chosen(const QString &kind, int row);
    void request(const QString &kind, const QString &title, const QList<TrackOption> &rows, std::optional<int> selected);
    void message(const QString &text) { emit messageRequested(text); }
    void showControls() { emit controlsRequested(); }
    bool runMutation(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> changeFavorite(QueueEntry entry, bool favorite);
    void applyChapters();
    QCoro::Task<void> ensureChapters(QueueEntry entry);
    QCoro::Task<void> prefetchCast(QueueEntry entry);
    QCoro::Task<void> showCast(QueueEntry entry);
    void publish() { m_notifier.publish(); }

    PlaybackManager &m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
    const PlayerScreenFacts &m_screen;
    PlayerMutations &m_mutations;
    PlayerPanelParts m_parts;
    TrackPicker *m_trackPicker;
    std::optional<StreamPicker> m_picker;
    ItemChapterList m_chapters;
    QVariant m_remoteChoice;
    PlayerStreamInfoPanel m_info;
    QSet<QString> m_chapterFetchRequested;
    QString m_castItemId;
    ItemPersonList m_castHeld;
    QString m_castServerId;
    RecordListModel<CastPersonCard> *m_castCards;
    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
