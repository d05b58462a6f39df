#include "ui/screens/playback/player_panels.h"

#include "data/text/error_description.h"
#include "data/tracks/remote_subtitles.h"
#include "l10n/app_localizations.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/hdr/hdr_output.h"
#include "playback/profile/playback_profile_diagnostics.h"
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "data/models/media_segment.h"
#include "server_core/api/image_api.h"
#include "server_core/api/items_api.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/playback/osd_controls.h"

#include <signal_wait/await_signal_once.h>

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlayerPanels, "tarvotv.player.panels")

QVariantList trackOptionsToVariant(const QList<TrackOption> &rows)
{
    QVariantList out;
    for (const TrackOption &r : rows) {
        QVariantMap m{{QStringLiteral("label"), r.label},
                      {QStringLiteral("secondLineLineLimit"), r.secondLineLineLimit},
                      {QStringLiteral("badges"), r.badges},
                      {QStringLiteral("scrollLabel"), r.scrollLabel},
                      {QStringLiteral("scrollSecondLine"), r.scrollSecondLine}};
        if (r.secondLine)
            m.insert(QStringLiteral("secondLine"), *r.secondLine);
        if (r.labelLineLimit)
            m.insert(QStringLiteral("labelLineLimit"), *r.labelLineLimit);
        out << m;
    }
    return out;
}

namespace {

std::vector<Json> streamsOfType(const Json &streams, const char *type)
{
    std::vector<Json> out;
    if (!streams.is_array())
        return out;
    for (const Json &s : streams) {
        if (s.is_object() && jsonread::str(s, "Type") == QLatin1String(type))
            out.push_back(s);
    }
    return out;
}

QString streamName(const Json &stream, const AppLocalizations &l10n)
{
    for (const char *key : {"DisplayTitle", "Title", "Language"}) {
        const QString t = jsonread::str(stream, key);
        if (!t.isEmpty())
            return t;
    }
    return l10n.unknown();
}

bool hasPeople(const Json &raw)
{
    const Json *people = jsonread::find(raw, "People");
    return people && people->is_array() && !people->empty();
}

} // namespace

namespace panels {

CastPersonCard castPersonCard(const Json &person,
                              const std::function<QString(const QString &id, const QString &tag)> &imageFor)
{
    CastPersonCard card;
    card.personId = jsonread::idText(jsonread::find(person, "Id")).value_or(QString());
    card.name = jsonread::str(person, "Name");
    card.subtitle = jsonread::str(person, "Role");
    if (card.subtitle.isEmpty())
        card.subtitle = jsonread::str(person, "Type");
    const QString tag = jsonread::str(person, "PrimaryImageTag");
    if (!card.personId.isEmpty() && !tag.isEmpty() && imageFor)
        card.imageUrl = imageFor(card.personId, tag);
    return card;
}

} // namespace panels

PlayerPanels::PlayerPanels(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                           PlayerPanelHooks hooks, QObject *parent)
    : QObject(parent), m_manager(manager), m_preferences(std::move(preferences)), m_hooks(std::move(hooks)),
      m_streamInfo(new RecordListModel<StreamInfoLine>({RecordListModel<StreamInfoLine>::field("heading", &StreamInfoLine::heading),
                                                        RecordListModel<StreamInfoLine>::field("label", &StreamInfoLine::label),
                                                        RecordListModel<StreamInfoLine>::field("value", &StreamInfoLine::value),
                                                        RecordListModel<StreamInfoLine>::field("highlight", &StreamInfoLine::highlight)},
                                                       this)),
      m_castCards(new RecordListModel<CastPersonCard>({RecordListModel<CastPersonCard>::field("personId", &CastPersonCard::personId),
                                                       RecordListModel<CastPersonCard>::field("name", &CastPersonCard::name),
                                                       RecordListModel<CastPersonCard>::field("subtitle", &CastPersonCard::subtitle),
                                                       RecordListModel<CastPersonCard>::field("imageUrl", &CastPersonCard::imageUrl)},
                                                      this))
{
    if (m_hooks.mpvBackend)
        connect(m_hooks.mpvBackend.get(), &MpvPlayerBackend::mpvStatsVisibleChanged, this, [this] { publish(); });
    connect(&m_manager, &PlaybackManager::delaysChanged, this, [this] { publish(); });
    m_notifier.start();
}

PlayerPanels::~PlayerPanels() = default;

double PlayerPanels::audioDelay() const { return m_manager.audioDelay(); }
double PlayerPanels::subtitleDelay() const { return m_manager.subtitleDelay(); }

bool PlayerPanels::delayFooter() const
{
    return m_hooks.mpvBackend && m_manager.backend() == static_cast<PlayerBackend *>(m_hooks.mpvBackend.get());
}

bool PlayerPanels::statsShown() const { return m_hooks.mpvBackend && m_hooks.mpvBackend->mpvStatsVisible(); }

bool PlayerPanels::runMutation(std::function<QCoro::Task<void>()> action)
{
    return m_hooks.runMutation ? m_hooks.runMutation(std::move(action)) : false;
}

Json PlayerPanels::currentStreams() const
{
    const std::optional<StreamResolutionResult> &resolution = m_manager.currentResolution();
    if (resolution && resolution->mediaStreams.is_array() && !resolution->mediaStreams.empty())
        return resolution->mediaStreams;
    if (const std::optional<Json> offline = m_manager.currentOfflineMetadata()) {
        if (const Json *streams = jsonread::find(*offline, "MediaStreams"); streams && streams->is_array())
            return *streams;
    }
    return Json::array();
}

std::optional<int> PlayerPanels::currentSubtitleIndex() const { return m_manager.subtitleStreamIndex(); }

void PlayerPanels::request(const QString &kind, const QString &title, const QList<TrackOption> &rows,
                           std::optional<int> selected)
{
    emit pickerRequested(kind, title, trackOptionsToVariant(rows), selected ? QVariant(*selected) : QVariant());
    showControls();
}

void PlayerPanels::openStreams(bool audio)
{
    const AppLocalizations l10n = currentAppLocalizations();
    const std::optional<QueueEntry> entry = m_manager.currentItem();
    const bool download = !audio && entry && entry->kind() == QueueEntry::Kind::item
        && OsdControls::canDownloadRemoteSubtitles(*entry, m_hooks.canManageSubtitles && m_hooks.canManageSubtitles());
    const std::optional<int> current = audio ? m_manager.audioStreamIndex() : currentSubtitleIndex();
    m_picker = pickers::streamPicker(audio, currentStreams(), current, download, l10n);
    request(audio ? QStringLiteral("audio") : QStringLiteral("subtitle"), audio ? l10n.audioTrack() : l10n.subtitleTrack(),
            m_picker->rows, m_picker->preselected);
}

void PlayerPanels::openBitrate()
{
    const AppLocalizations l10n = currentAppLocalizations();
    request(QStringLiteral("bitrate"), l10n.bitrate(), pickers::bitrateRows(l10n),
            pickers::bitratePreselected(m_manager.bitrateMbps()));
}

void PlayerPanels::openChapters()
{
    const std::optional<QueueEntry> entry = m_manager.currentItem();
    if (!entry || entry->kind() != QueueEntry::Kind::item)
        return;
    const Json *chapters = jsonread::find(entry->raw(), "Chapters");
    if (!chapters || !chapters->is_array() || chapters->empty())
        return;
    m_chapters = *chapters;
    const AppLocalizations l10n = currentAppLocalizations();
    request(QStringLiteral("chapters"), l10n.chapters(), pickers::chapterRows(m_chapters, l10n), std::nullopt);
}

void PlayerPanels::choose(const QString &kind, const QVariant &row)
{
    if (kind == QLatin1String("remote")) {
        m_remoteChoice = row;
        emit remoteChoiceMade();
        return;
    }
    if (!row.isValid() || row.isNull())
        return;
    const int index = row.toInt();
    if (kind == QLatin1String("bitrate")) {
        if (index < 0 || index >= pickers::bitrateChoices().size())
            return;
        // Not through the one-change gate: the manager serialises stream switches itself.
        const std::optional<double> mbps = pickers::bitrateChoices().at(index);
        PlaybackManager &manager = m_manager;
        [](PlaybackManager &m, std::optional<double> cap) -> QCoro::Task<void> {
            try {
                co_await m.changeBitrate(cap);
            } catch (const std::exception &error) {
                qCWarning(lcPlayerPanels) << "bitrate change failed:" << error.what();
            }
        }(manager, mbps);
        return;
    }
    if (kind == QLatin1String("chapters")) {
        if (index < 0 || std::size_t(index) >= m_chapters.size())
            return;
        if (m_hooks.seekToChapter)
            m_hooks.seekToChapter(pickers::chapterStartMs(m_chapters, index));
        return;
    }
    if (!m_picker || (kind == QLatin1String("audio")) != m_picker->audio)
        return;
    const StreamPickerChoice choice = pickers::choiceFor(*m_picker, index);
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
        std::vector<Json> audio = streamsOfType(currentStreams(), "Audio");
        downloadRemoteSubtitles(*entry, m_picker->shown, std::move(audio));
        return;
    }
    }
}

QCoro::Task<void> PlayerPanels::downloadRemoteSubtitles(QueueEntry entry, std::vector<Json> subtitleStreams,
                                                        std::vector<Json> audioStreams)
{
    const FlowTicket life = m_lifetime.join();
    const AppLocalizations l10n = currentAppLocalizations();
    const std::shared_ptr<MediaServerClient> client = m_hooks.clientFor ? m_hooks.clientFor(entry) : nullptr;
    if (!client)
        co_return;
    const QString language = remoteSubtitleLanguage(*m_preferences, subtitleStreams, audioStreams);
    message(l10n.searchingSubtitles());
    Json results;
    try {
        ItemsApi &items = client->itemsApi();
        results = co_await items.searchRemoteSubtitles(entry.id(), language);
    } catch (...) {
        if (life)
            message(remoteSubtitleErrorMessage(std::current_exception(), l10n, l10n.search()));
        co_return;
    }
    if (!life)
        co_return;
    const std::vector<Json> found = results.is_array() ? jsonread::listOfMaps(&results) : std::vector<Json>{};
    if (found.empty()) {
        message(l10n.noRemoteSubtitlesFound(language));
        co_return;
    }
    QList<TrackOption> rows;
    for (const Json &r : found)
        rows << pickers::remoteSubtitleRow(r, l10n);
    m_remoteChoice = QVariant();
    emit pickerRequested(QStringLiteral("remote"), l10n.downloadSubtitles(), trackOptionsToVariant(rows), QVariant());
    co_await awaitSignalOnce(this, &PlayerPanels::remoteChoiceMade);
    if (!life || !m_remoteChoice.isValid() || m_remoteChoice.isNull())
        co_return;
    const int chosen = m_remoteChoice.toInt();
    if (chosen < 0 || std::size_t(chosen) >= found.size())
        co_return;
    const QString subtitleId = jsonread::idText(jsonread::find(found[std::size_t(chosen)], "Id")).value_or(QString());
    if (subtitleId.isEmpty()) {
        message(l10n.selectedSubtitleInvalid());
        co_return;
    }
    QSet<int> known;
    for (const Json &s : subtitleStreams) {
        if (const std::optional<std::int64_t> index = jsonread::toInt(jsonread::find(s, "Index")))
            known.insert(int(*index));
    }
    message(l10n.downloadingSubtitle());
    std::optional<Json> stream;
    try {
        ItemsApi &items = client->itemsApi();
        co_await items.downloadRemoteSubtitle(entry.id(), subtitleId);
        if (!life)
            co_return;
        if (m_hooks.awaitNewSubtitle) {
            const std::function<QCoro::Task<std::optional<Json>>(QueueEntry, QSet<int>)> await = m_hooks.awaitNewSubtitle;
            stream = co_await await(entry, known);
        }
    } catch (...) {
        if (life)
            message(remoteSubtitleErrorMessage(std::current_exception(), l10n, l10n.download()));
        co_return;
    }
    if (!life)
        co_return;
    if (!stream) {
        message(l10n.subtitleDownloadedPending());
        co_return;
    }
    const int index = int(jsonread::toInt(jsonread::find(*stream, "Index")).value_or(-1));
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
    StreamInfoInputs in;
    in.current = m_manager.currentItem();
    in.offlineMetadata = m_manager.currentOfflineMetadata();
    in.resolution = m_manager.currentResolution();
    if (!m_manager.bringupState().playMethod.isEmpty())
        in.bringupPlayMethod = m_manager.bringupState().playMethod;
    in.audioIndex = m_manager.audioStreamIndex();
    in.subtitleIndex = m_manager.subtitleStreamIndex();
    in.bitrateCapMbps = m_manager.bitrateMbps();
    if (m_hooks.diagnostics)
        in.lastDecision = m_hooks.diagnostics->lastDecision();
    in.mpvEngine = m_hooks.mpvBackend != nullptr;
    if (m_hooks.mpvBackend) {
        in.hdrStatus = m_hooks.mpvBackend->hdrOutput().status();
        in.hdrTonemapped = m_hooks.mpvBackend->isCurrentOutputHdr() == std::optional<bool>(false);
    }
    const AppLocalizations l10n = currentAppLocalizations();
    QList<StreamInfoLine> lines;
    for (const StreamInfoSection &section : streaminfo::sections(in, l10n)) {
        lines << StreamInfoLine{true, section.title, {}, false};
        for (const StreamInfoRow &row : section.rows)
            lines << StreamInfoLine{false, row.label, row.value, row.highlight};
    }
    m_streamInfo->setRows(lines);
    emit streamInfoOpened(l10n.playbackInformation());
    showControls();
}

void PlayerPanels::toggleStats()
{
    if (m_hooks.mpvBackend)
        m_hooks.mpvBackend->toggleMpvStats();
    publish();
}

void PlayerPanels::toggleFavorite()
{
    const std::optional<QueueEntry> entry = m_manager.currentItem();
    if (!entry || entry->id().isEmpty() || entry->kind() == QueueEntry::Kind::offlineId || !m_hooks.setFavorite)
        return;
    changeFavorite(*entry, !OsdControls::isFavorite(*entry));
}

QCoro::Task<void> PlayerPanels::changeFavorite(QueueEntry entry, bool favorite)
{
    const FlowTicket life = m_lifetime.join();
    const std::function<QCoro::Task<void>(QueueEntry, bool)> setFavorite = m_hooks.setFavorite;
    try {
        co_await setFavorite(entry, favorite);
    } catch (...) {
        // A sentence of the catalogue, never the failure's own text.
        if (life && m_hooks.playbackError)
            m_hooks.playbackError(describeError(std::current_exception(), currentAppLocalizations()));
        co_return;
    }
    if (!life)
        co_return;
    updateRecord(entry, [favorite](Json &raw) {
        if (!raw["UserData"].is_object())
            raw["UserData"] = Json::object();
        raw["UserData"]["IsFavorite"] = favorite;
    });
}

void PlayerPanels::updateRecord(const QueueEntry &entry, const std::function<void(Json &)> &change)
{
    Json raw = entry.raw().is_object() ? entry.raw() : Json::object();
    // The queue may have moved on: the entry is looked up by its place, and
    // its latest record is the one changed.
    for (const QueueEntry &e : m_manager.queue().items())
        if (e.isSameEntry(entry))
            raw = e.raw();
    change(raw);
    m_manager.queue().updateRecord(entry, std::move(raw));
}

// ---- chapters -------------------------------------------------------------------------

void PlayerPanels::itemChanged()
{
    applyChapters();
    if (const std::optional<QueueEntry> entry = m_manager.currentItem())
        ensureChapters(*entry);
}

void PlayerPanels::applyChapters()
{
    const std::optional<QueueEntry> entry = m_manager.currentItem();
    std::vector<ChapterEntry> chapters;
    if (entry && entry->kind() == QueueEntry::Kind::item)
        chapters = chaptersForRaw(entry->raw());
    else if (entry && entry->kind() == QueueEntry::Kind::itemMap)
        if (const std::optional<Json> offline = m_manager.currentOfflineMetadata())
            chapters = chaptersForRaw(*offline);
    QList<qint64> starts;
    for (std::int64_t s : chapterStartsMs(chapters))
        starts << s;
    m_manager.setChapterStarts(std::move(starts));
}

QCoro::Task<void> PlayerPanels::ensureChapters(QueueEntry entry)
{
    if (entry.kind() != QueueEntry::Kind::item || entry.id().isEmpty() || entry.isPreroll())
        co_return;
    const Json *listed = jsonread::find(entry.raw(), "Chapters");
    if ((listed && listed->is_array() && !listed->empty()) || m_chapterFetchRequested.contains(entry.id()))
        co_return;
    m_chapterFetchRequested.insert(entry.id());
    const std::shared_ptr<MediaServerClient> client = m_hooks.clientFor ? m_hooks.clientFor(entry) : nullptr;
    if (!client)
        co_return;
    const FlowTicket life = m_lifetime.join();
    std::vector<Json> chapters = co_await fetchChapters(*client, entry.id());
    if (!life || chapters.empty())
        co_return;
    updateRecord(entry, [&chapters](Json &raw) { raw["Chapters"] = Json(chapters); });
    const std::optional<QueueEntry> current = m_manager.currentItem();
    if (current && current->isSameEntry(entry))
        applyChapters();
}

// ---- cast and crew --------------------------------------------------------------------

bool PlayerPanels::hasCastCrew(const QueueEntry &entry) const
{
    if (entry.kind() != QueueEntry::Kind::item)
        return false;
    if (hasPeople(entry.raw()))
        return true;
    return !entry.id().isEmpty() && entry.id() == m_castItemId && !m_castHeld.empty();
}

void PlayerPanels::refreshCastIfNeeded()
{
    const std::optional<QueueEntry> entry = m_manager.currentItem();
    if (!entry || entry->kind() != QueueEntry::Kind::item || entry->id().isEmpty() || entry->id() == m_castItemId)
        return;
    m_castItemId = entry->id();
    const bool had = !m_castHeld.empty();
    m_castHeld.clear();
    if (had)
        emit castChanged();
    prefetchCast(*entry);
}

QCoro::Task<void> PlayerPanels::prefetchCast(QueueEntry entry)
{
    const FlowTicket life = m_lifetime.join();
    std::vector<Json> people = co_await resolveCastPeople(entry);
    if (!life || m_castItemId != entry.id())
        co_return;
    m_castHeld = std::move(people);
    emit castChanged();
}

QCoro::Task<std::vector<Json>> PlayerPanels::resolveCastPeople(QueueEntry entry)
{
    if (hasPeople(entry.raw()))
        co_return jsonread::listOfMaps(jsonread::find(entry.raw(), "People"));
    if (!entry.id().isEmpty() && entry.id() == m_castItemId && !m_castHeld.empty())
        co_return m_castHeld;
    const QString id = entry.type() == QLatin1String("Episode") ? entry.seriesId() : entry.id();
    const std::shared_ptr<MediaServerClient> client = m_hooks.clientFor ? m_hooks.clientFor(entry) : nullptr;
    if (id.isEmpty() || !client)
        co_return std::vector<Json>{};
    try {
        ItemsApi &items = client->itemsApi();
        const Json item = co_await items.getItem(id);
        co_return jsonread::listOfMaps(jsonread::find(item, "People"));
    } catch (const std::exception &error) {
        qCDebug(lcPlayerPanels) << "no cast and crew:" << error.what();
        co_return std::vector<Json>{};
    }
}

void PlayerPanels::openCast()
{
    if (const std::optional<QueueEntry> entry = m_manager.currentItem(); entry && entry->kind() == QueueEntry::Kind::item)
        showCast(*entry);
}

QCoro::Task<void> PlayerPanels::showCast(QueueEntry entry)
{
    const FlowTicket life = m_lifetime.join();
    const std::vector<Json> people = co_await resolveCastPeople(entry);
    if (!life || people.empty())
        co_return;
    const std::shared_ptr<MediaServerClient> client = m_hooks.clientFor ? m_hooks.clientFor(entry) : nullptr;
    auto imageFor = [client](const QString &id, const QString &tag) -> QString {
        return client ? client->imageApi().getPrimaryImageUrl(id, std::nullopt, 200, tag) : QString();
    };
    QList<CastPersonCard> cards;
    for (const Json &person : people)
        cards << panels::castPersonCard(person, imageFor);
    m_castCards->setRows(cards);
    m_castServerId = entry.serverId();
    emit castOpened();
    showControls();
}

void PlayerPanels::openPerson(int row)
{
    const QList<CastPersonCard> &cards = m_castCards->rows();
    if (row < 0 || row >= cards.size() || cards[row].personId.isEmpty())
        return;
    if (m_hooks.isPlaying && m_hooks.isPlaying() && m_hooks.pause)
        m_hooks.pause();
    Destinations::ItemOptions options;
    if (!m_castServerId.isEmpty())
        options.serverId = m_castServerId;
    emit personPageRequested(Destinations::item(cards[row].personId, options));
}

} // namespace tarvo
