/*
 * Drives the player's panels: track, chapter and remote subtitle pickers, delays, stream
 * information, favourites, chapter marks and the cast list. Opening a picker keeps the data behind
 * its rows, and chosen() uses the kind to find that data again when the answer arrives. Track
 * changes go through runMutation(). Coroutines that use this object after a wait first take a
 * ticket from m_lifetime and test it when they resume, before they touch members or show a result.
 */
#include "ui/screens/playback/player_panels.h"

#include "data/text/error_description.h"
#include "data/tracks/remote_subtitles.h"
#include "l10n/app_localizations.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/hdr/hdr_output.h"
#include "playback/profile/playback_profile_diagnostics.h"
#include "playback/services/playing_records.h"
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "data/models/media_segment.h"
#include "server_core/api/image_api.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/playback/osd_controls.h"
#include "ui/components/player/player_services.h"
#include "ui/screens/playback/player_session_facts.h"
#include "ui/screens/playback/video_player_state.h"

#include <async_support/detached_task.h>
#include <signal_wait/await_signal_once.h>

#include <QLoggingCategory>
#include <async_support/co_return_copy.h>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlayerPanels, "tarvotv.player.panels")

namespace {

MediaStreamList streamsOfType(const MediaStreamList &streams, QLatin1String type)
{
    MediaStreamList out;
    for (const MediaStream &s : streams) {
        if (s.type == type)
            out.push_back(s);
    }
    return out;
}

QString streamName(const MediaStream &stream, const AppLocalizations &l10n)
{
    // The first text that is not empty wins. A stream with neither title but with the language
    // "eng" is therefore named "eng".
    for (const QString *t : {&stream.displayTitle, &stream.title, &stream.language}) {
        if (!t->isEmpty())
            return *t;
    }
    return l10n.unknown();
}

bool hasPeople(const QueueEntry &entry) { return !playing::recordOf(entry).people().empty(); }

} // namespace

namespace panels {

CastPersonCard castPersonCard(const ItemPerson &person,
                              const std::function<QString(const QString &id, const QString &tag)> &imageFor)
{
    CastPersonCard card;
    card.personId = person.id;
    card.name = person.name;
    card.subtitle = person.role;
    // The role comes first and the person's type stands in for it: an empty role with the type
    // "Director" gives the subtitle "Director".
    if (card.subtitle.isEmpty())
        card.subtitle = person.type;
    const QString &tag = person.primaryImageTag;
    // An image needs both the person's id and a tag. imageFor is tested too, because calling an
    // empty std::function throws.
    if (!card.personId.isEmpty() && !tag.isEmpty() && imageFor)
        card.imageUrl = imageFor(card.personId, tag);
    return card;
}

} // namespace panels

// By the time m_info is initialised, parts has been moved from, so it reads m_parts instead. This
// relies on m_parts being declared before m_info in the class, since members are initialised in
// declaration order.
PlayerPanels::PlayerPanels(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                           const PlayerScreenFacts &screen, PlayerMutations &mutations, PlayerPanelParts parts,
                           QObject *parent)
    : QObject(parent), m_manager(manager), m_preferences(std::move(preferences)), m_screen(screen),
      m_mutations(mutations), m_parts(std::move(parts)),
      m_trackPicker(new TrackPicker(manager, this)),
      m_info(m_parts.mpvBackend, this),
      m_castCards(new RecordListModel<CastPersonCard>({RecordListModel<CastPersonCard>::field("personId", &CastPersonCard::personId),
                                                       RecordListModel<CastPersonCard>::field("name", &CastPersonCard::name),
                                                       RecordListModel<CastPersonCard>::field("subtitle", &CastPersonCard::subtitle),
                                                       RecordListModel<CastPersonCard>::field("imageUrl", &CastPersonCard::imageUrl)},
                                                      this))
{
    // The mpv backend is optional, so its signal is connected only when there is one.
    if (m_parts.mpvBackend)
        connect(m_parts.mpvBackend.get(), &MpvPlayerBackend::mpvStatsVisibleChanged, this, [this] { publish(); });
    connect(&m_manager, &PlaybackManager::delaysChanged, this, [this] { publish(); });
    connect(m_trackPicker, &TrackPicker::chosen, this, &PlayerPanels::chosen);
    m_notifier.start();
}

PlayerPanels::~PlayerPanels() = default;

double PlayerPanels::audioDelay() const { return m_manager.audioDelay(); }
double PlayerPanels::subtitleDelay() const { return m_manager.subtitleDelay(); }

bool PlayerPanels::delayFooter() const
{
    // Having an mpv backend is not enough: it must also be the one the manager is using now. The
    // cast brings both sides to the same base pointer type for the comparison.
    return m_parts.mpvBackend && m_manager.backend() == static_cast<PlayerBackend *>(m_parts.mpvBackend.get());
}

bool PlayerPanels::statsShown() const { return m_info.statsShown(); }

bool PlayerPanels::runMutation(std::function<QCoro::Task<void>()> action)
{
    return m_mutations.runSingleMutation(std::move(action));
}

bool PlayerPanels::shortcutsAction() const { return m_screen.layout() == PlayerLayout::desktop; }

MediaStreamList PlayerPanels::currentStreams() const
{
    const std::optional<StreamResolutionResult> &resolution = m_manager.currentResolution();
    if (resolution) {
        // A resolution without streams counts as no answer, and the offline record is asked next.
        // With neither, the list is empty.
        if (!resolution->mediaStreams.empty())
            return resolution->mediaStreams;
    }
    if (const std::optional<AggregatedItem> offline = playing::offlineRecord(m_manager))
        return offline->mediaStreams();
    return {};
}

std::optional<int> PlayerPanels::currentSubtitleIndex() const { return m_manager.subtitleStreamIndex(); }

void PlayerPanels::request(const QString &kind, const QString &title, const QList<TrackOption> &rows,
                           std::optional<int> selected)
{
    m_trackPicker->open(kind, title, rows, selected);
    showControls();
}

void PlayerPanels::openStreams(bool audio)
{
    const AppLocalizations l10n = currentAppLocalizations();
    const std::optional<QueueEntry> entry = m_manager.currentItem();
    // The download row is offered for subtitles only, and only when the entry is a full item and
    // the session may manage subtitles. Without a session the right counts as missing.
    const bool download = !audio && entry && entry->kind() == QueueEntry::Kind::item
        && OsdControls::canDownloadRemoteSubtitles(*entry, m_parts.session && m_parts.session->canManageSubtitles());
    const std::optional<int> current = audio ? m_manager.audioStreamIndex() : currentSubtitleIndex();
    // Kept beyond this call, because chosen() gets only a row index and translates it through this
    // same picker.
    m_picker = pickers::streamPicker(audio, currentStreams(), current, download, l10n);
    request(audio ? QStringLiteral("audio") : QStringLiteral("subtitle"), audio ? l10n.audioTrack() : l10n.subtitleTrack(),
            m_picker->rows, m_picker->preselected);
}

void PlayerPanels::openBitrate()
{
    m_trackPicker->openBitrate();
    showControls();
}

void PlayerPanels::openChapters()
{
    const std::optional<QueueEntry> entry = m_manager.currentItem();
    if (!entry || entry->kind() != QueueEntry::Kind::item)
        return;
    ItemChapterList chapters = playing::recordOf(*entry).chapters();
    if (chapters.empty())
        return;
    // chosen() looks the row up in this stored list, so an index still matches the chapters that
    // were shown even if the current item's record changes while the picker is open.
    m_chapters = std::move(chapters);
    const AppLocalizations l10n = currentAppLocalizations();
    request(QStringLiteral("chapters"), l10n.chapters(), pickers::chapterRows(m_chapters, l10n), std::nullopt);
}

void PlayerPanels::chosen(const QString &kind, int index)
{
    // This kind is handled before negative indexes are dropped, because a dismissal matters here
    // too: downloadRemoteSubtitles() is waiting for the signal and would otherwise stay suspended.
    // An invalid QVariant stands for "nothing chosen".
    if (kind == QLatin1String("remote")) {
        // Set before the signal, since the waiting coroutine reads it once it resumes.
        m_remoteChoice = index >= 0 ? QVariant(index) : QVariant();
        emit remoteChoiceMade();
        return;
    }
    // A bitrate is the picker's own (not through the one-change gate: the
    // manager serialises stream switches itself).
    if (index < 0 || kind == QLatin1String("bitrate"))
        return;
    if (kind == QLatin1String("chapters")) {
        if (index < 0 || std::size_t(index) >= m_chapters.size())
            return;
        emit chapterSeekRequested(pickers::chapterStartMs(m_chapters, index));
        return;
    }
    // Guards against an answer that does not belong to the stored picker: the kind "audio" while
    // m_picker was built for subtitles is ignored.
    if (!m_picker || (kind == QLatin1String("audio")) != m_picker->audio)
        return;
    const StreamPickerChoice choice = pickers::choiceFor(*m_picker, index);
    // The actions below capture the manager and a copied index, not this panel. They return the
    // manager's task without awaiting it, so the lambdas are not coroutines themselves and their
    // captures need not outlive the call.
    PlaybackManager *manager = &m_manager;
    switch (choice.kind) {
    case StreamPickerChoice::Kind::nothing: return;
    case StreamPickerChoice::Kind::audio:
        runMutation([manager, i = choice.serverIndex]() { return manager->changeAudioTrack(i); });
        return;
    case StreamPickerChoice::Kind::subtitle:
        runMutation([manager, i = choice.serverIndex]() { return manager->changeSubtitleTrack(i); });
        return;
    case StreamPickerChoice::Kind::subtitlesOff:
        runMutation([manager]() { return manager->disableSubtitles(); });
        return;
    case StreamPickerChoice::Kind::download: {
        const std::optional<QueueEntry> entry = m_manager.currentItem();
        if (!entry)
            return;
        // The audio streams go along because the search language is worked out from them as well
        // as from the subtitles shown.
        MediaStreamList audio = streamsOfType(currentStreams(), QLatin1String("Audio"));
        downloadRemoteSubtitles(*entry, m_picker->shown, std::move(audio));
        return;
    }
    }
}

// Searches, lets the viewer pick a result, downloads it, waits for the new stream to appear and
// then selects it. The parameters are taken by value because the caller's objects may be gone
// after the first suspension.
QCoro::Task<void> PlayerPanels::downloadRemoteSubtitles(QueueEntry entry, MediaStreamList subtitleStreams,
                                                        MediaStreamList audioStreams)
{
    const FlowTicket life = m_lifetime.join();
    const AppLocalizations l10n = currentAppLocalizations();
    const std::shared_ptr<MediaServerClient> client = m_parts.items ? m_parts.items->clientFor(entry) : nullptr;
    if (!client)
        co_return;
    const QString language = remoteSubtitleLanguage(*m_preferences, subtitleStreams, audioStreams);
    message(l10n.searchingSubtitles());
    std::vector<RemoteSubtitleResult> found;
    try {
        found = co_await searchRemoteSubtitles(*client, entry.id(), language, l10n);
    } catch (...) {
        if (life)
            message(remoteSubtitleErrorMessage(std::current_exception(), l10n, l10n.search()));
        co_return;
    }
    if (!life)
        co_return;
    // An empty result ends here with a message, so the picker never opens without rows.
    if (found.empty()) {
        message(l10n.noRemoteSubtitlesFound(language));
        co_return;
    }
    QList<TrackOption> rows;
    // Rows are added in the order of found, which is what lets the chosen row number index found
    // directly further down.
    for (const RemoteSubtitleResult &r : found)
        rows << pickers::remoteSubtitleRow(r, l10n);
    // Cleared before the picker opens, so that a choice left from an earlier search cannot be
    // taken for this one's answer.
    m_remoteChoice = QVariant();
    m_trackPicker->open(QStringLiteral("remote"), l10n.downloadSubtitles(), rows, std::nullopt);
    co_await awaitSignalOnce(this, &PlayerPanels::remoteChoiceMade);
    // The ticket has to be tested first: m_remoteChoice is a member and must not be read once this
    // object is gone. An invalid value means the picker was dismissed.
    if (!life || !m_remoteChoice.isValid() || m_remoteChoice.isNull())
        co_return;
    const int chosen = m_remoteChoice.toInt();
    // With three results, only 0 to 2 pass.
    if (chosen < 0 || std::size_t(chosen) >= found.size())
        co_return;
    const QString subtitleId = found[std::size_t(chosen)].id;
    if (subtitleId.isEmpty()) {
        message(l10n.selectedSubtitleInvalid());
        co_return;
    }
    // The indexes that were there before the download, handed on so that the new stream can be
    // told from the old ones. A stream without an index has nothing to compare and is left out.
    QSet<int> known;
    for (const MediaStream &s : subtitleStreams) {
        if (s.index)
            known.insert(*s.index);
    }
    message(l10n.downloadingSubtitle());
    std::optional<MediaStream> stream;
    try {
        co_await downloadRemoteSubtitle(*client, entry.id(), subtitleId);
        // The wait may have outlived the panel, and the lines below read m_parts.
        if (!life)
            co_return;
        const AggregatedItem item(entry.id(), entry.serverId(), entry.sharedRaw());
        // Named, not temporaries of the co_await expression: g++ 12 destroys
        // such temporaries twice, and the ticket's count with them.
        StillWanted stillWanted = [life] { return life.valid(); };
        StreamsOf streamsOf;
        // A list of delays set in m_parts replaces the default polling schedule; an empty one
        // selects the default.
        std::vector<std::chrono::milliseconds> delays =
            m_parts.subtitlePolls.empty() ? subtitlePollDelays() : m_parts.subtitlePolls;
        stream = co_await awaitNewSubtitleStream(*client, known, item, stillWanted, streamsOf, delays);
    } catch (...) {
        if (life)
            message(remoteSubtitleErrorMessage(std::current_exception(), l10n, l10n.download()));
        co_return;
    }
    if (!life)
        co_return;
    // Running out of polls is not a failure, as the download itself went through. The message
    // therefore says pending, and the current track stays as it is.
    if (!stream) {
        message(l10n.subtitleDownloadedPending());
        co_return;
    }
    const int index = stream->index.value_or(-1);
    PlaybackManager *manager = &m_manager;
    runMutation([manager, index]() { return manager->changeSubtitleTrack(index, true); });
    message(l10n.subtitleDownloadedSelected(streamName(*stream, l10n)));
}

void PlayerPanels::applyDelay(bool audio, double seconds)
{
    // The manager keeps the item's delays on the engine (and starts each item at 0).
    if (audio)
        m_manager.setAudioDelay(seconds);
    else
        m_manager.setSubtitleDelay(seconds);
}

QString PlayerPanels::formatDelay(double seconds) const
{
    return pickers::formatDelay(seconds, currentAppLocalizations());
}

double PlayerPanels::stepDelay(double current, double step) const
{
    return pickers::steppedDelay(current, step, std::nullopt, std::nullopt);
}

void PlayerPanels::openStreamInfo()
{
    const FlowTicket life = m_lifetime.join();
    // The sections are built from a snapshot taken at opening. Fields whose source is absent, such
    // as the diagnostics or an empty play method, keep their defaults.
    StreamInfoInputs in;
    in.current = m_manager.currentItem();
    in.offline = playing::offlineRecord(m_manager);
    in.resolution = m_manager.currentResolution();
    if (!m_manager.bringupState().playMethod.isEmpty())
        in.bringupPlayMethod = m_manager.bringupState().playMethod;
    in.audioIndex = m_manager.audioStreamIndex();
    in.subtitleIndex = m_manager.subtitleStreamIndex();
    in.bitrateCapMbps = m_manager.bitrateMbps();
    if (m_parts.diagnostics)
        in.lastDecision = m_parts.diagnostics->lastDecision();
    in.mpvEngine = m_parts.mpvBackend != nullptr;
    if (m_parts.mpvBackend) {
        in.hdrStatus = m_parts.mpvBackend->hdrOutput().status();
        // Only a definite "not HDR" counts as tone-mapped. An unknown output is nullopt, which is
        // not equal to an optional holding false, so the flag stays false.
        in.hdrTonemapped = m_parts.mpvBackend->isCurrentOutputHdr() == std::optional<bool>(false);
    }
    const AppLocalizations l10n = currentAppLocalizations();
    m_info.show(streaminfo::sections(in, l10n));
    emit streamInfoOpened(l10n.playbackInformation());
    showControls();
}

void PlayerPanels::toggleStats()
{
    m_info.toggleStats();
    publish();
}

void PlayerPanels::toggleFavorite()
{
    const std::optional<QueueEntry> entry = m_manager.currentItem();
    // Nothing is sent for an entry without an id, for one known only by its offline id, or when
    // there are no item services.
    if (!entry || entry->id().isEmpty() || entry->kind() == QueueEntry::Kind::offlineId || !m_parts.items)
        return;
    changeFavorite(*entry, !playing::isFavorite(*entry));
}

QCoro::Task<void> PlayerPanels::changeFavorite(QueueEntry entry, bool favorite)
{
    const FlowTicket life = m_lifetime.join();
    // A local copy of the pointer keeps the services alive across the wait, whatever becomes of
    // this panel.
    const std::shared_ptr<PlayerItemServices> items = m_parts.items;
    try {
        co_await items->setFavorite(entry, favorite);
    } catch (...) {
        // A sentence of the catalogue, never the failure's own text.
        if (life)
            emit playbackErrorRaised(describeError(std::current_exception(), currentAppLocalizations()));
        co_return;
    }
    if (!life)
        co_return;
    // The local records change only after the request has succeeded, so a failed one leaves the
    // old state in place and needs no undoing.
    playing::setFavorite(m_manager, entry, favorite);
}

// ---- chapters -------------------------------------------------------------------------

void PlayerPanels::itemChanged()
{
    // What the record already holds is applied first. For an item without chapters this sets an
    // empty list, which clears the previous item's marks while ensureChapters() asks the server.
    applyChapters();
    if (const std::optional<QueueEntry> entry = m_manager.currentItem())
        ensureChapters(*entry);
}

void PlayerPanels::applyChapters()
{
    const std::optional<QueueEntry> entry = m_manager.currentItem();
    std::vector<ChapterEntry> chapters;
    // A full item brings its chapters in its own record, a raw map takes them from the offline
    // record. Any other kind leaves the list empty, and it is still passed on below.
    if (entry && entry->kind() == QueueEntry::Kind::item)
        chapters = chaptersForItem(playing::recordOf(*entry));
    else if (entry && entry->kind() == QueueEntry::Kind::itemMap)
        if (const std::optional<AggregatedItem> offline = playing::offlineRecord(m_manager))
            chapters = chaptersForItem(*offline);
    QList<qint64> starts;
    for (std::int64_t s : chapterStartsMs(chapters))
        starts << s;
    m_manager.setChapterStarts(std::move(starts));
}

QCoro::Task<void> PlayerPanels::ensureChapters(QueueEntry entry)
{
    if (entry.kind() != QueueEntry::Kind::item || entry.id().isEmpty() || entry.isPreroll())
        co_return;
    if (!playing::recordOf(entry).chapters().empty() || m_chapterFetchRequested.contains(entry.id()))
        co_return;
    // Entered before the first wait, so that a second call for the same id during the fetch
    // returns early instead of asking again.
    m_chapterFetchRequested.insert(entry.id());
    const std::shared_ptr<MediaServerClient> client = m_parts.items ? m_parts.items->clientFor(entry) : nullptr;
    if (!client)
        co_return;
    const FlowTicket life = m_lifetime.join();
    // Named: a temporary argument of a coroutine may be destroyed twice.
    const std::function<bool()> stillWanted = [life] { return bool(life); };
    const bool stored = co_await playing::fetchChaptersInto(m_manager, *client, entry, stillWanted);
    if (!life || !stored)
        co_return;
    // Another item may have started during the fetch. The chapters were stored for the entry they
    // belong to, but the marks are renewed only if that entry is still playing.
    const std::optional<QueueEntry> current = m_manager.currentItem();
    if (current && current->isSameEntry(entry))
        applyChapters();
}

// ---- cast and crew --------------------------------------------------------------------

bool PlayerPanels::hasCastCrew(const QueueEntry &entry) const
{
    if (entry.kind() != QueueEntry::Kind::item)
        return false;
    if (hasPeople(entry))
        return true;
    // The held cast counts only for the item it was fetched for, and an empty id never matches.
    return !entry.id().isEmpty() && entry.id() == m_castItemId && !m_castHeld.empty();
}

void PlayerPanels::refreshCastIfNeeded()
{
    const std::optional<QueueEntry> entry = m_manager.currentItem();
    if (!entry || entry->kind() != QueueEntry::Kind::item || entry->id().isEmpty() || entry->id() == m_castItemId)
        return;
    // The id is set before the fetch starts because prefetchCast() compares against it afterwards.
    // It also keeps repeated calls for the same item from fetching again.
    m_castItemId = entry->id();
    // The signal is sent only if there was a cast to lose, so listeners hear nothing when an empty
    // list stays empty.
    const bool had = !m_castHeld.empty();
    m_castHeld.clear();
    if (had)
        emit castChanged();
    prefetchCast(*entry);
}

QCoro::Task<void> PlayerPanels::prefetchCast(QueueEntry entry)
{
    const FlowTicket life = m_lifetime.join();
    ItemPersonList people = co_await resolveCastPeople(entry);
    // Drops a late answer: if the fetch for "a" ends after the player moved on to "b",
    // m_castItemId is "b" and the people of "a" are not kept.
    if (!life || m_castItemId != entry.id())
        co_return;
    m_castHeld = std::move(people);
    emit castChanged();
}

// Tries the cheapest source first: the entry's own record, then the cast held for this item, then
// the server. No ticket is needed, since no member is used after the wait.
QCoro::Task<ItemPersonList> PlayerPanels::resolveCastPeople(QueueEntry entry)
{
    if (ItemPersonList own = playing::recordOf(entry).people(); !own.empty())
        co_return own;
    if (!entry.id().isEmpty() && entry.id() == m_castItemId && !m_castHeld.empty())
        co_return copyOf(m_castHeld);
    // An episode asks for its series' people. An episode "e1" of the series "s1" fetches "s1",
    // while prefetchCast() holds the result under "e1".
    const QString id = entry.type() == QLatin1String("Episode") ? entry.seriesId() : entry.id();
    const std::shared_ptr<MediaServerClient> client = m_parts.items ? m_parts.items->clientFor(entry) : nullptr;
    if (id.isEmpty() || !client)
        co_return ItemPersonList{};
    co_return co_await playing::fetchPeople(*client, id);
}

void PlayerPanels::openCast()
{
    if (const std::optional<QueueEntry> entry = m_manager.currentItem(); entry && entry->kind() == QueueEntry::Kind::item)
        showCast(*entry);
}

QCoro::Task<void> PlayerPanels::showCast(QueueEntry entry)
{
    const FlowTicket life = m_lifetime.join();
    const ItemPersonList people = co_await resolveCastPeople(entry);
    // With nobody to show, the panel does not open at all.
    if (!life || people.empty())
        co_return;
    const std::shared_ptr<MediaServerClient> client = m_parts.items ? m_parts.items->clientFor(entry) : nullptr;
    // The client may be null even though people were found, because they can come from the record.
    // The cards then appear without images.
    auto imageFor = [client](const QString &id, const QString &tag) -> QString {
        return client ? client->imageApi().getPrimaryImageUrl(id, std::nullopt, 200, tag) : QString();
    };
    QList<CastPersonCard> cards;
    for (const ItemPerson &person : people)
        cards << panels::castPersonCard(person, imageFor);
    m_castCards->setRows(cards);
    // Stored with the cards, so that openPerson() uses the server they came from even if another
    // item is playing by then.
    m_castServerId = entry.serverId();
    emit castOpened();
    showControls();
}

void PlayerPanels::openPerson(int row)
{
    const QList<CastPersonCard> &cards = m_castCards->rows();
    // The row comes from the view, so it is checked against the present cards. A person without an
    // id has no page to open.
    if (row < 0 || row >= cards.size() || cards[row].personId.isEmpty())
        return;
    if (m_screen.isPlaying())
        runDetached(m_manager.pause(), lcPlayerPanels, "pause for a person's page");
    Destinations::ItemOptions options;
    // An empty server id leaves the option unset instead of passing an empty text.
    if (!m_castServerId.isEmpty())
        options.serverId = m_castServerId;
    emit personPageRequested(Destinations::item(cards[row].personId, options));
}

} // namespace tarvo
