/*
 * Corrects stored media bar settings and runs the source picker from the server's offer to the
 * saved choice. runPick() marks the page busy, awaits the catalogue, reconciles the stored keys
 * with it and opens the dialog; the option methods then edit m_selection, and finish() stores the
 * result and ends the busy state. Because busy spans the whole dialog, finish() must be called on
 * cancel too, or no further pick is accepted. m_offered, m_selection and m_preserved hold the
 * state of the one open dialog.
 */
#include "ui/screens/settings/media_bar_settings_screen_model.h"

#include "l10n/app_localizations.h"
#include "preference/preference_text_readers.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include "server_core/errors.h"

#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcMediaBarSettings, "tarvotv.settings.mediabar")

using D = PreferenceDeclarations;

const Preference<QString> &listPreferenceOf(MediaBarSettingsScreenModel::Source source)
{
    // Libraries leaves the switch and shares the return below, so an unlisted value also gets the
    // libraries preference; a new source needs its own case here and in kindOf().
    switch (source) {
    case MediaBarSettingsScreenModel::Collections: return D::mediaBarCollectionIds;
    case MediaBarSettingsScreenModel::Genres: return D::mediaBarExcludedGenres;
    case MediaBarSettingsScreenModel::Libraries: break;
    }
    return D::mediaBarLibraryIds;
}

MediaBarSourceCatalogue::Kind kindOf(MediaBarSettingsScreenModel::Source source)
{
    switch (source) {
    case MediaBarSettingsScreenModel::Collections: return MediaBarSourceCatalogue::Kind::collections;
    case MediaBarSettingsScreenModel::Genres: return MediaBarSourceCatalogue::Kind::genres;
    case MediaBarSettingsScreenModel::Libraries: break;
    }
    return MediaBarSourceCatalogue::Kind::libraries;
}

QList<RecordListModel<SourceOptionRow>::Role> sourceOptionRoles()
{
    using M = RecordListModel<SourceOptionRow>;
    // The role is called "chosen" although the field is checked; delegates must use the role's
    // name.
    return {M::field("key", &SourceOptionRow::key), M::field("label", &SourceOptionRow::label),
            M::field("chosen", &SourceOptionRow::checked)};
}

} // namespace

MediaBarSettingsScreenModel::MediaBarSettingsScreenModel(QObject *parent)
    : SettingsScreenModel(parent), m_options(new RecordListModel<SourceOptionRow>(sourceOptionRoles(), this))
{
}

MediaBarSettingsScreenModel::MediaBarSettingsScreenModel(SettingsServices &services, QObject *parent)
    : MediaBarSettingsScreenModel(parent)
{
    attachServices(services);
}

// Ends the ticket a waiting runPick() holds, so that it stops instead of opening a dialog on a
// deleted page.
MediaBarSettingsScreenModel::~MediaBarSettingsScreenModel() { m_lifetime.close(); }

void MediaBarSettingsScreenModel::componentComplete() { normalize(); }

void MediaBarSettingsScreenModel::attached(SettingsServices &services)
{
    // The three subtitles are computed on each read, so a change to any of these lists needs just
    // the one signal.
    if (services.preferences)
        services.preferences->watch(this, [this] { emit sourcesChanged(); }, D::mediaBarLibraryIds,
                                    D::mediaBarCollectionIds, D::mediaBarExcludedGenres);
}

void MediaBarSettingsScreenModel::normalize()
{
    if (!m_services || !m_services->preferences)
        return;
    UserPreferences &p = *m_services->preferences;
    const QString stored = p.get(D::mediaBarMode());
    const QString mode = PreferenceTextReaders::normalizeMediaBarMode(stored);
    // Written only when normalizing changed the text, so a valid setting causes no write when the
    // page opens.
    if (mode != stored)
        runDetached(p.set(D::mediaBarMode(), mode), lcMediaBarSettings, "writing the media bar's style");
    // Only these four intervals are accepted: a stored 7000 is replaced by 10000, while 15000
    // stays as it is.
    static const QList<qint64> intervals{5000, 10000, 15000, 30000};
    if (!intervals.contains(p.get(D::mediaBarIntervalMs)))
        runDetached(p.set(D::mediaBarIntervalMs, qint64(10000)), lcMediaBarSettings, "writing the media bar's interval");
}

QString MediaBarSettingsScreenModel::subtitleOf(Source source, const QString &empty) const
{
    if (!m_services || !m_services->preferences)
        return empty;
    // The count comes from the stored list, not from the open dialog, so unsaved toggles do not
    // show in the subtitle.
    const int count = int(media_bar_sources::splitList(m_services->preferences->get(listPreferenceOf(source))).size());
    return count > 0 ? currentAppLocalizations().itemsSelected(count) : empty;
}

QString MediaBarSettingsScreenModel::librariesSubtitle() const
{
    return subtitleOf(Libraries, currentAppLocalizations().noneSelected());
}

QString MediaBarSettingsScreenModel::collectionsSubtitle() const
{
    return subtitleOf(Collections, currentAppLocalizations().noneSelected());
}

QString MediaBarSettingsScreenModel::genresSubtitle() const
{
    return subtitleOf(Genres, currentAppLocalizations().noneExcluded());
}

void MediaBarSettingsScreenModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void MediaBarSettingsScreenModel::pushSync()
{
    if (m_services && m_services->session)
        m_services->session->pushPersonalizationSync();
}

void MediaBarSettingsScreenModel::saveList(Source source, const QStringList &keys)
{
    // There is no null check here: callers must have tested m_services and its preferences. The
    // keys are stored in the order given, which is the order of selection.
    runDetached(m_services->preferences->set(listPreferenceOf(source), media_bar_sources::joinList(keys)),
                lcMediaBarSettings, "writing the media bar's sources");
    pushSync();
    emit sourcesChanged();
}

void MediaBarSettingsScreenModel::pick(Source source)
{
    if (m_busy)
        return;
    runDetached(runPick(source), lcMediaBarSettings, "choosing the media bar's sources");
}

QCoro::Task<void> MediaBarSettingsScreenModel::runPick(Source source)
{
    // Tested again because runPick() is public and can be awaited without going through pick().
    if (m_busy || !m_services || !m_services->preferences || !m_services->session)
        co_return;
    const std::shared_ptr<MediaBarSourceCatalogue> catalogue = m_services->session->mediaBarSources();
    if (!catalogue)
        co_return;
    // Set before the wait, so a second pick during loading is refused. After a successful load it
    // stays set until finish().
    setBusy(true);
    const FlowTicket alive = m_lifetime.join(this);
    SourceOptions offered;
    try {
        offered = co_await catalogue->options(kindOf(source));
    } catch (...) {
        qCInfo(lcMediaBarSettings) << "the media bar's sources did not load:" << failureReason();
        // A failed load opens no dialog, so finish() will not run and the busy state has to be
        // released here, provided the page still exists.
        if (alive)
            setBusy(false);
        co_return;
    }
    if (!alive)
        co_return;
    QSet<QString> keys;
    for (const SourceOption &option : std::as_const(offered.entries))
        keys.insert(option.key);
    const media_bar_sources::Reconciled reconciled = media_bar_sources::reconcileSources(
        keys, media_bar_sources::splitList(m_services->preferences->get(listPreferenceOf(source))), offered.truncated);
    // Dropped keys are removed from the stored list at once, before the dialog opens, so
    // cancelling it does not bring them back.
    if (!reconciled.dropped.isEmpty())
        saveList(source, reconciled.kept);
    m_source = source;
    m_offered = offered.entries;
    m_selection = reconciled.kept;
    // Preserved keys are held apart from the selection, out of reach of toggling and clearing;
    // finish() adds them again when saving.
    m_preserved = reconciled.preserved;
    const AppLocalizations l10n = currentAppLocalizations();
    m_dialogTitle = source == Libraries ? l10n.sourceLibraries()
        : source == Collections         ? l10n.sourceCollections()
                                        : l10n.excludedGenres();
    // Rows, title and the open flag are in place before the signals, so the dialog finds its
    // content ready and its first toggle is not ignored.
    refreshRows();
    m_dialogOpen = true;
    emit dialogChanged();
    emit dialogRequested();
}

void MediaBarSettingsScreenModel::refreshRows()
{
    QList<SourceOptionRow> rows;
    for (const SourceOption &option : std::as_const(m_offered))
        rows.append({option.key, option.label, m_selection.contains(option.key)});
    // Sorting ignores case and is stable: labels that differ only in case keep the server's order.
    // Only the rows are sorted; the selection keeps its own order.
    std::stable_sort(rows.begin(), rows.end(), [](const SourceOptionRow &a, const SourceOptionRow &b) {
        return a.label.toLower() < b.label.toLower();
    });
    m_options->setRows(rows);
}

void MediaBarSettingsScreenModel::toggleOption(const QString &key)
{
    if (!m_dialogOpen)
        return;
    // removeOne() reports whether the key was there, so one call both tests and removes. With a, b
    // selected, toggling a gives b, and toggling it again gives b, a: a key chosen anew goes to
    // the end.
    if (!m_selection.removeOne(key))
        m_selection.append(key);
    refreshRows();
}

void MediaBarSettingsScreenModel::selectAll()
{
    if (!m_dialogOpen)
        return;
    // Missing keys are appended in the server's order behind those already chosen: with c selected
    // and a, b, c offered, the result is c, a, b.
    for (const SourceOption &option : std::as_const(m_offered)) {
        if (!m_selection.contains(option.key))
            m_selection.append(option.key);
    }
    refreshRows();
}

void MediaBarSettingsScreenModel::clearSelection()
{
    if (!m_dialogOpen)
        return;
    m_selection.clear();
    refreshRows();
}

void MediaBarSettingsScreenModel::finish(bool save)
{
    if (!m_dialogOpen)
        return;
    // Lowered first, so a second close signal from the dialog returns above and saves nothing
    // twice.
    m_dialogOpen = false;
    if (save && m_services && m_services->preferences)
        saveList(m_source, m_selection + m_preserved);
    // Runs with and without saving, which lets the next pick start.
    setBusy(false);
}

} // namespace tarvo
