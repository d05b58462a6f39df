/*
 * Turns the page's item, chosen version and track picks into the file facts, track rows and
 * direct-play verdict that the view binds to. build() stores the inputs and rebuild() derives
 * everything from them, so a toggle can simply run rebuild() again. The verdict comes from a
 * separate check that reports back as it advances; updateVerdict() translates its state and is the
 * single place that emits changed().
 */
#include "ui/screens/detail/modern/modern_details_tab.h"

#include "data/text/error_description.h"
#include "data/viewmodels/detail_technical.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "ui/screens/detail/item_detail_screen_model.h"

namespace tarvo {

namespace {

// A view's delegates already have an `index` of their own, the row number, so the stream's index
// goes under another role name.
QList<RecordListModel<DetailTrackLine>::Role> trackLineRoles()
{
    using M = RecordListModel<DetailTrackLine>;
    return {M::field("streamIndex", &DetailTrackLine::index), M::field("text", &DetailTrackLine::text),
            M::field("highlighted", &DetailTrackLine::highlighted)};
}

QList<RecordListModel<ModernReasonRow>::Role> reasonRoles()
{
    using M = RecordListModel<ModernReasonRow>;
    return {M::field("text", &ModernReasonRow::text), M::field("hint", &ModernReasonRow::hint)};
}

std::optional<int> streamIndexOf(std::optional<qint64> index)
{
    return index ? std::optional(int(*index)) : std::nullopt;
}

} // namespace

// The three row models live as long as the tab and only their rows are replaced, which is what
// lets their properties be CONSTANT.
ModernDetailsTab::ModernDetailsTab(QObject *parent)
    : QObject(parent)
    , m_audio(std::make_unique<RecordListModel<DetailTrackLine>>(trackLineRoles()))
    , m_subtitles(std::make_unique<RecordListModel<DetailTrackLine>>(trackLineRoles()))
    , m_reasons(std::make_unique<RecordListModel<ModernReasonRow>>(reasonRoles()))
{
}

ModernDetailsTab::~ModernDetailsTab() = default;

QObject *ModernDetailsTab::audioLinesObject() const { return m_audio.get(); }
QObject *ModernDetailsTab::subtitleLinesObject() const { return m_subtitles.get(); }
QObject *ModernDetailsTab::reasonsObject() const { return m_reasons.get(); }

QStringList ModernDetailsTab::reasonTexts() const
{
    QStringList texts;
    for (const ModernReasonRow &row : m_reasons->rows())
        texts.append(row.text);
    return texts;
}

void ModernDetailsTab::build(ItemDetailViewModel &vm, const QString &mediaSourceId, ItemDetailServices *services,
                             std::optional<AggregatedItem> described)
{
    m_viewModel = &vm;
    m_described = std::move(described);
    m_mediaSourceId = mediaSourceId;
    m_services = services;
    // The check is made once, by the first build that has a forecast service, and kept with its
    // state for later builds. Its callbacks read the members when they run, so they see the inputs
    // of the latest build.
    if (services && services->forecast && !m_check) {
        m_check = std::make_unique<DirectPlayCheck>(
            [this](DirectPlayKey key) -> QCoro::Task<DirectPlayVerdict> {
                // Called as the request starts: the item and the service are taken now.
                if (!m_services || !m_services->forecast || !m_item)
                    throw std::runtime_error("the page has no playback information to ask");
                return m_services->forecast->directPlayVerdict(*m_item, std::move(key));
            },
            [this] { updateVerdict(); });
    }
    rebuild();
}

void ModernDetailsTab::rebuild()
{
    ItemDetailViewModel *vm = m_viewModel.data();
    // A described item replaces the page's own, but nothing is shown once the view model is gone.
    const AggregatedItem *item = !vm ? nullptr : m_described ? &*m_described : vm->item() ? &*vm->item() : nullptr;
    const QString type = item ? item->type().value_or(QString()) : QString();
    const std::optional<QString> chosen = m_mediaSourceId.isEmpty() ? std::nullopt : std::optional(m_mediaSourceId);
    const MediaSource *source = item ? selectedMediaSourceForItem(*item, chosen) : nullptr;
    // The type tested is that of the item described, so a series page passes when it hands in an
    // episode.
    m_shown = source && type != u"Series" && type != u"Season" && type != u"Person";
    if (!m_shown) {
        m_info = {};
        m_audio->setRows({});
        m_subtitles->setRows({});
        // Key and item are cleared before the update, so nothing of the former file remains to be
        // asked for. The toggles keep their state.
        m_key.reset();
        m_item.reset();
        updateVerdict();
        return;
    }
    // The user's picks go into both the highlighted tracks and the key, so changing a track also
    // changes what the verdict is asked for.
    const std::optional<int> pickedAudio = streamIndexOf(vm->streamChoices().selectedAudioIndex());
    const std::optional<int> pickedSubtitle = streamIndexOf(vm->streamChoices().selectedSubtitleIndex());
    DetailTrackChoice tracks;
    if (m_services && m_services->forecast)
        tracks = m_services->forecast->highlightedTracks(*item, chosen, pickedAudio, pickedSubtitle);
    m_info = detailFileInformation(*item, *source, tracks.audio, tracks.subtitle, m_showAllAudio, m_showAllSubtitles,
                                   currentAppLocalizations());
    m_audio->setRows(m_info.audio);
    m_subtitles->setRows(m_info.subtitles);
    // The item must be stored before show(), because the request callback reads m_item when it
    // starts.
    m_item = *item;
    m_key = DirectPlayKey{item->id(), chosen, pickedAudio, pickedSubtitle};
    if (m_check)
        m_check->show(*m_key);
    // Needed even if the check has nothing new to ask: the file facts may have changed, and this
    // call announces them.
    updateVerdict();
}

// Starts from no verdict, no reasons and no failure text, so each state sets just what belongs to
// it. It can be entered again from within show() when that starts a request.
void ModernDetailsTab::updateVerdict()
{
    QList<ModernReasonRow> reasons;
    m_verdict = Verdict::None;
    m_failureText.clear();
    if (m_check && m_shown) {
        switch (m_check->state()) {
        case DirectPlayCheck::State::checking:
            m_verdict = Verdict::Checking;
            break;
        case DirectPlayCheck::State::failed:
            m_verdict = Verdict::Failed;
            if (m_check->failure())
                m_failureText = describeError(m_check->failure(), currentAppLocalizations());
            break;
        case DirectPlayCheck::State::answered:
            // An answer without a source leaves the verdict at None and the reasons empty.
            if (m_check->verdict()->hasSource) {
                m_verdict = m_check->verdict()->directPlay ? Verdict::DirectPlay : Verdict::NoDirectPlay;
                for (const DirectPlayReasonItem &reason : m_check->verdict()->reasons)
                    reasons.append({reason.text, reason.hint.value_or(QString())});
            }
            break;
        case DirectPlayCheck::State::idle:
            // A dropped answer or a retry: ask for what the tab shows now.
            if (m_key)
                m_check->show(*m_key);
            // The nested call has already published Checking, so going on would only emit a second
            // time.
            if (m_check->state() == DirectPlayCheck::State::checking)
                return; // told by the step that started
            break;
        }
    }
    // The rows are set before the signal because reasonTexts() reads them from the model when
    // changed() arrives.
    m_reasons->setRows(reasons);
    emit changed();
}

void ModernDetailsTab::toggleAudio()
{
    // Only the listed lines change; the key does not depend on the toggles.
    m_showAllAudio = !m_showAllAudio;
    rebuild();
}

void ModernDetailsTab::toggleSubtitles()
{
    m_showAllSubtitles = !m_showAllSubtitles;
    rebuild();
}

void ModernDetailsTab::retry()
{
    // The new request is made for the key held at that moment, through the idle case of
    // updateVerdict().
    if (m_check)
        m_check->retry();
}

} // namespace tarvo
