/*
 * Copies the screensaver preferences into members that the settings page shows, and runs the
 * pickers that edit the three stored id lists. readSettings refreshes the members at the start and
 * on each watched change, so what the page shows comes from the store. A picker runs from
 * showSelector through pick, which fetches the choices and opens it, to savePicker or
 * cancelPicker, which closes it. The busy flag is held for that whole span, so a second picker
 * can't start and replace the rows being edited.
 */
#include "ui/screens/settings/screensaver_settings_screen_model.h"

#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/components/screensaver/screensaver_drawing.h"
#include "ui/components/screensaver/screensaver_slideshow.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QCollator>
#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcScreensaverSettings, "tarvotv.ui.settings.screensaver")
using D = PreferenceDeclarations;

// This page's lists: split on "," with empty pieces dropped (not trimmed).
QStringList splitStored(const QString &value)
{
    // Dropping empty pieces matters for the counts: an empty value would otherwise split into one
    // empty piece and count as one selected id. For example "a,,b" gives two ids and "" gives
    // none, while "a, b" keeps the space in " b".
    QStringList out;
    for (const QString &piece : value.split(QLatin1Char(',')))
        if (!piece.isEmpty())
            out << piece;
    return out;
}

// All arguments are taken by value, so the coroutine owns what it writes and can finish after the
// page that started it is gone.
QCoro::Task<void> saveScreensaverSources(std::shared_ptr<UserPreferences> preferences,
                                         ScreensaverSettingsScreenModel::Source source, QStringList ids)
{
    const QString joined = ids.join(QLatin1Char(','));
    if (source == ScreensaverSettingsScreenModel::Libraries)
        co_await preferences->set(D::screensaverLibraryIds, joined);
    else if (source == ScreensaverSettingsScreenModel::Collections)
        co_await preferences->set(D::screensaverCollectionIds, joined);
    else
        co_await preferences->set(D::screensaverExcludedGenres, joined);
}

// Libraries is handled by the default branch, as is a value outside the enum.
ScreensaverSourceKind kindOf(ScreensaverSettingsScreenModel::Source source)
{
    switch (source) {
    case ScreensaverSettingsScreenModel::Collections: return ScreensaverSourceKind::collections;
    case ScreensaverSettingsScreenModel::Genres: return ScreensaverSourceKind::genres;
    default: return ScreensaverSourceKind::libraries;
    }
}
} // namespace

// With empty collaborators the delegated constructor reads nothing; the settings arrive once
// takeFromEngine has supplied the preferences and componentComplete has run.
ScreensaverSettingsScreenModel::ScreensaverSettingsScreenModel(QObject *parent)
    : ScreensaverSettingsScreenModel(Collaborators{}, parent)
{
}

ScreensaverSettingsScreenModel::ScreensaverSettingsScreenModel(Collaborators collaborators, QObject *parent)
    : TakesEngineParts(parent)
    , m_c(std::move(collaborators))
    , m_notifier(this)
    , m_options(new RecordListModel<ScreensaverPickerRow>(
          {RecordListModel<ScreensaverPickerRow>::field("id", &ScreensaverPickerRow::id),
           RecordListModel<ScreensaverPickerRow>::field("label", &ScreensaverPickerRow::label),
           RecordListModel<ScreensaverPickerRow>::field("selected", &ScreensaverPickerRow::selected)},
          this))
{
    // The notifier is started first because componentComplete ends in a publish. A model built
    // with its preferences already in hand completes itself here, without waiting for a QML engine
    // to do it.
    m_notifier.start();
    if (m_c.preferences)
        componentComplete();
}

ScreensaverSettingsScreenModel::~ScreensaverSettingsScreenModel() = default;

void ScreensaverSettingsScreenModel::takeFromEngine(ScreensaverServices *services)
{
    // Without services the collaborators stay empty, so componentComplete returns early and
    // showSelector does nothing.
    if (!services)
        return;
    m_c.preferences = services->preferences();
    m_c.sources = services->sources;
}

void ScreensaverSettingsScreenModel::componentComplete()
{
    if (!m_c.preferences)
        return;
    // The watched keys have to match those readSettings reads: a key read there but left out here
    // would show an old value until some other watched key changed.
    m_c.preferences->watch(this, [this] { readSettings(); }, D::screensaverEnabled, D::screensaverBackdrop,
                           D::screensaverComponent, D::screensaverMovement, D::screensaverPosition, D::screensaverSize,
                           D::screensaverDimming, D::screensaverLibraryIds, D::screensaverCollectionIds,
                           D::screensaverExcludedGenres);
    // The first read is made directly, so the page doesn't need a change before it has its values.
    readSettings();
}

void ScreensaverSettingsScreenModel::readSettings()
{
    const std::shared_ptr<UserPreferences> &p = m_c.preferences;
    m_enabled = p->get(D::screensaverEnabled);
    m_backdrop = int(p->get(D::screensaverBackdrop));
    m_component = int(p->get(D::screensaverComponent));
    m_movement = int(p->get(D::screensaverMovement));
    m_position = int(p->get(D::screensaverPosition));
    m_size = int(p->get(D::screensaverSize));
    // Dimming is the one setting adjusted on the way in: the member holds what drawnDimming
    // returns, which need not equal the stored number.
    m_dimming = ScreensaverChoices::drawnDimming(int(p->get(D::screensaverDimming)));
    m_libraries = p->get(D::screensaverLibraryIds);
    m_collections = p->get(D::screensaverCollectionIds);
    m_genres = p->get(D::screensaverExcludedGenres);
    // Publishing comes after the last assignment, so no listener is told of a mix of old and new
    // settings.
    m_notifier.publish();
}

bool ScreensaverSettingsScreenModel::showsComponentTiles() const
{
    return m_enabled && m_component != ScreensaverChoices::NoComponent;
}

bool ScreensaverSettingsScreenModel::showsPosition() const
{
    // Builds on showsComponentTiles, so the position is hidden when the screensaver is off or has
    // no component, whatever the stored movement.
    return showsComponentTiles() && m_movement == ScreensaverChoices::StaticCorner;
}

bool ScreensaverSettingsScreenModel::showsLibraryContent() const
{
    return m_enabled && m_backdrop == ScreensaverChoices::Library;
}

QString ScreensaverSettingsScreenModel::storedCsv(Source source) const
{
    return source == Libraries ? m_libraries : source == Collections ? m_collections : m_genres;
}

QString ScreensaverSettingsScreenModel::subtitleOf(Source source, const QString &fallback) const
{
    // Counts the stored ids, not the picker's rows, so the subtitle is right before a picker was
    // ever opened. "a,b,c" counts 3; an empty list gives the fallback.
    const qsizetype n = splitStored(storedCsv(source)).size();
    return n > 0 ? currentAppLocalizations().itemsSelected(int(n)) : fallback;
}

QString ScreensaverSettingsScreenModel::librariesSubtitle() const
{
    return subtitleOf(Libraries, currentAppLocalizations().screensaverSourceLibrariesDefault());
}

QString ScreensaverSettingsScreenModel::collectionsSubtitle() const
{
    return subtitleOf(Collections, currentAppLocalizations().noneSelected());
}

QString ScreensaverSettingsScreenModel::genresSubtitle() const
{
    return subtitleOf(Genres, currentAppLocalizations().noneExcluded());
}

QString ScreensaverSettingsScreenModel::dimmingLabel(int value)
{
    // Negative values also read as off; 30 gives "30%".
    return value <= 0 ? currentAppLocalizations().off() : QString::number(value) + QLatin1Char('%');
}

void ScreensaverSettingsScreenModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void ScreensaverSettingsScreenModel::showSelector(Source source)
{
    if (m_busy || !m_c.sources || !m_c.preferences)
        return;
    // Set before the task starts, because pick runs at once up to its first wait and may already
    // clear the flag again if the fetch fails straight away.
    setBusy(true);
    runDetached(pick(source), lcScreensaverSettings, "screensaver source picker");
}

QCoro::Task<void> ScreensaverSettingsScreenModel::pick(Source source)
{
    // The page can be destroyed during any wait below, so the ticket is tested after each one
    // before a member is touched. The preferences are copied to a local for the same reason.
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<UserPreferences> preferences = m_c.preferences;
    ScreensaverSourceList list;
    try {
        list = co_await m_c.sources(kindOf(source));
    } catch (const std::exception &error) {
        qCDebug(lcScreensaverSettings) << "The screensaver's source list did not come:" << error.what();
        // A failed fetch opens no picker, so the flag has to be released here; otherwise no picker
        // could be opened again.
        if (alive)
            setBusy(false);
        co_return;
    }
    if (!alive)
        co_return;
    QStringList offered;
    for (const ScreensaverSourceOption &option : std::as_const(list.options))
        offered << option.id;
    // The stored list is read only now, after the fetch, so a change made while waiting is
    // included. The truncated flag tells the reconciliation that the offered ids may not be the
    // full set.
    const ScreensaverSourceReconciliation r =
        reconcileScreensaverSources(offered, splitStored(storedCsv(source)), list.truncated);
    // Ids the server no longer offers go at once, even when the picker is cancelled.
    if (!r.stale.isEmpty())
        co_await saveScreensaverSources(preferences, source, r.kept);
    if (!alive)
        co_return;
    // The kept ids decide which rows start out ticked; the set avoids searching the list once for
    // each option.
    const QSet<QString> kept(r.kept.cbegin(), r.kept.cend());
    QList<ScreensaverPickerRow> rows;
    for (const ScreensaverSourceOption &option : std::as_const(list.options))
        rows << ScreensaverPickerRow{option.id, option.label, kept.contains(option.id)};
    QCollator collator;
    // Labels are compared in lower case by the locale's collation. The sort is stable, so options
    // with equal labels stay in the order they were fetched.
    std::stable_sort(rows.begin(), rows.end(), [&collator](const ScreensaverPickerRow &a, const ScreensaverPickerRow &b) {
        return collator.compare(a.label.toLower(), b.label.toLower()) < 0;
    });
    m_rows = rows;
    m_options->setRows(m_rows);
    // These ids have no row in the picker, so they are set aside for savePicker to append; without
    // that, saving would drop them.
    m_preserved = r.preserved;
    // Remembered because savePicker gets no argument and must know which of the three lists to
    // write.
    m_pickerSource = source;
    const AppLocalizations &l10n = currentAppLocalizations();
    m_pickerTitle = source == Libraries     ? l10n.sourceLibraries()
                    : source == Collections ? l10n.sourceCollections()
                                            : l10n.excludedGenres();
    // Opened last, once rows, title and source are in place. The busy flag stays set until
    // cancelPicker.
    m_pickerOpen = true;
    emit pickerChanged();
}

void ScreensaverSettingsScreenModel::toggleOption(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Only the working copy and its model change; nothing is stored before savePicker. After
    // closing, m_rows is empty, so a late call fails the range check.
    m_rows[row].selected = !m_rows[row].selected;
    m_options->setRows(m_rows);
}

void ScreensaverSettingsScreenModel::selectAll()
{
    for (ScreensaverPickerRow &row : m_rows)
        row.selected = true;
    m_options->setRows(m_rows);
}

void ScreensaverSettingsScreenModel::clearSelection()
{
    for (ScreensaverPickerRow &row : m_rows)
        row.selected = false;
    m_options->setRows(m_rows);
}

void ScreensaverSettingsScreenModel::savePicker()
{
    if (!m_pickerOpen)
        return;
    // The ids must be collected before cancelPicker clears m_rows and m_preserved. With a and c
    // ticked, b unticked and x set aside, the stored value becomes "a,c,x".
    QStringList ids;
    for (const ScreensaverPickerRow &row : std::as_const(m_rows))
        if (row.selected)
            ids << row.id;
    ids << m_preserved;
    runDetached(saveScreensaverSources(m_c.preferences, m_pickerSource, ids), lcScreensaverSettings,
                "screensaver sources");
    // Closing doesn't wait for the write, which holds its own copies of the preferences and ids.
    cancelPicker();
}

void ScreensaverSettingsScreenModel::cancelPicker()
{
    // The check also keeps a stray call during a fetch from clearing the busy flag while pick is
    // still running.
    if (!m_pickerOpen)
        return;
    m_pickerOpen = false;
    m_rows.clear();
    m_options->setRows(m_rows);
    m_preserved.clear();
    emit pickerChanged();
    // Released after the picker is closed and emptied, so a listener that opens the next picker at
    // once starts from a clean state.
    setBusy(false);
}

} // namespace tarvo
