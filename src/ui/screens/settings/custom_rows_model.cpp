/*
 * Reads and rewrites the home sections stored in UserPreferences, the one state both classes
 * share. CustomRowsModel builds its list anew on each read and changes a row by loading all
 * sections, editing them and storing the whole list back. CustomRowEditor works on a private copy:
 * begin() fills the form, the setters alter it, and save() fetches the list once as a check before
 * anything is stored. After a store, the session, if there is one, is told to push the
 * personalization sync. Writes run as detached coroutines, so they hold their own shared pointers
 * across each co_await.
 */
#include "ui/screens/settings/custom_rows_model.h"

#include "data/services/custom_external_lists_service.h"
#include "data/services/plugin_sync_service.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_category_rules.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcCustomRows, "tarvotv.settings.customrows")

QVariantMap option(const QString &value, const QString &label)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}
} // namespace

// ---- the list ---------------------------------------------------------------------------

CustomRowsModel::CustomRowsModel(QObject *parent) : SettingsScreenModel(parent) {}

CustomRowsModel::CustomRowsModel(SettingsServices &services, QObject *parent) : CustomRowsModel(parent)
{
    attachServices(services);
}

CustomRowsModel::~CustomRowsModel() { m_lifetime.close(); }

void CustomRowsModel::attached(SettingsServices &services)
{
    // Toggling and deleting emit nothing themselves; QML rereads rows() because storing the
    // sections is a preference change. The signal is passed on whatever key changed.
    if (services.preferences)
        connect(services.preferences.get(), &UserPreferences::keysChanged, this, &CustomRowsModel::rowsChanged);
}

QVariantList CustomRowsModel::rows() const
{
    QVariantList rows;
    if (!m_services || !m_services->preferences)
        return rows;
    for (const HomeSectionConfig &row : custom_rows::customRowsOf(m_services->preferences->homeSectionsConfig())) {
        // An absent display text and an empty one are treated alike: both show as "Custom Row".
        // The id put in the map is the stable id, the same value toggle(), remove() and
        // CustomRowEditor::begin() compare against.
        const QString name = row.pluginDisplayText.value_or(QString());
        rows.append(QVariantMap{{QStringLiteral("id"), row.stableId()},
                                {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Custom Row") : name},
                                {QStringLiteral("subtitle"), custom_rows::rowSubtitle(row.pluginAdditionalData)},
                                {QStringLiteral("enabled"), row.enabled}});
    }
    return rows;
}

void CustomRowsModel::toggle(const QString &id, bool enabled)
{
    runDetached(runToggle(id, enabled), lcCustomRows, "switching a custom row");
}

// The id is taken by value because a coroutine keeps reference parameters as references, and the
// caller's string may be gone after the first suspension.
QCoro::Task<void> CustomRowsModel::runToggle(QString id, bool enabled)
{
    if (!m_services || !m_services->preferences)
        co_return;
    // Local copies of the shared pointers keep both objects alive while the store is pending.
    // After the co_await no member is touched, so the coroutine can finish even if the model has
    // been destroyed.
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const std::shared_ptr<SettingsSession> session = m_services->session;
    QList<HomeSectionConfig> sections = preferences->homeSectionsConfig();
    const auto found = std::find_if(sections.begin(), sections.end(), [&](const HomeSectionConfig &s) { return s.stableId() == id; });
    // An id that matches no section ends here, without a store or a sync.
    if (found == sections.end())
        co_return;
    *found = found->copyWith(enabled);
    // The sync is pushed only after this completes. If the store throws, the push is skipped and
    // the exception leaves the coroutine.
    co_await preferences->setHomeSectionsConfig(sections);
    if (session)
        session->pushPersonalizationSync();
}

void CustomRowsModel::remove(const QString &id) { runDetached(runRemove(id), lcCustomRows, "deleting a custom row"); }

QCoro::Task<void> CustomRowsModel::runRemove(QString id)
{
    if (!m_services || !m_services->preferences)
        co_return;
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const std::shared_ptr<SettingsSession> session = m_services->session;
    QList<HomeSectionConfig> sections = preferences->homeSectionsConfig();
    // Drops every section with this stable id. With no match the list is stored unchanged and the
    // sync is still pushed, unlike in runToggle().
    sections.removeIf([&](const HomeSectionConfig &s) { return s.stableId() == id; });
    co_await preferences->setHomeSectionsConfig(sections);
    if (session)
        session->pushPersonalizationSync();
}

// ---- the dialog's form --------------------------------------------------------------------

CustomRowEditor::CustomRowEditor(QObject *parent) : SettingsScreenModel(parent) {}

CustomRowEditor::CustomRowEditor(SettingsServices &services, QObject *parent) : CustomRowEditor(parent)
{
    attachServices(services);
}

// Closing the lifetime makes the ticket held by a suspended runSave() test false, which is how it
// learns not to touch this object again.
CustomRowEditor::~CustomRowEditor() { m_lifetime.close(); }

void CustomRowEditor::begin(const QString &id)
{
    // Both are reset first, so an id that is empty or not found leaves a blank form with editing()
    // false, and save() then creates a new row. The signal is emitted in every case, since the
    // dialog may have shown another row before.
    m_editing.reset();
    m_form = {};
    if (!id.isEmpty() && m_services && m_services->preferences) {
        for (const HomeSectionConfig &row : custom_rows::customRowsOf(m_services->preferences->homeSectionsConfig())) {
            if (row.stableId() == id) {
                m_editing = row;
                m_form = custom_rows::formOf(row);
                break;
            }
        }
    }
    emit formChanged();
}

// Shared setter for the string fields, chosen by pointer to member. The equality check means that
// QML writing back the value it has just read causes no further signal.
void CustomRowEditor::change(QString custom_rows::Form::*field, const QString &value)
{
    if (m_form.*field == value)
        return;
    m_form.*field = value;
    emit formChanged();
}

void CustomRowEditor::setSource(const QString &source)
{
    if (m_form.source == source)
        return;
    m_form.source = source;
    // Types belong to a source, so the old one cannot be kept and the first type of the new source
    // is taken. first() requires a non-empty list, so typesForSource() must offer at least one
    // type for any source set here. One signal covers both fields.
    m_form.type = custom_rows::typesForSource(source).first();
    emit formChanged();
}

void CustomRowEditor::setType(const QString &type)
{
    // A type the current source does not offer is ignored, so set the source before the type;
    // setSource() would overwrite the type anyway.
    if (custom_rows::typesForSource(m_form.source).contains(type))
        change(&custom_rows::Form::type, type);
}

void CustomRowEditor::setSortBy(const QString &sortBy)
{
    m_form.sortBy = sortBy;
    // The order always follows the sort key, even if the same key is picked again, so a
    // setSortOrder() made earlier is lost. Set the key first, then the order.
    m_form.sortOrder = custom_rows::sortOrderFor(sortBy);
    emit formChanged();
}

void CustomRowEditor::setSortOrder(const QString &order) { change(&custom_rows::Form::sortOrder, order); }

void CustomRowEditor::setShowUserRatings(bool show)
{
    if (m_form.showUserRatings == show)
        return;
    m_form.showUserRatings = show;
    emit formChanged();
}

void CustomRowEditor::setName(const QString &text) { change(&custom_rows::Form::name, text); }
void CustomRowEditor::setLetterboxdUser(const QString &text) { change(&custom_rows::Form::letterboxdUser, text); }
void CustomRowEditor::setTmdbField(const QString &text) { change(&custom_rows::Form::tmdbField, text); }
void CustomRowEditor::setMdbListUser(const QString &text) { change(&custom_rows::Form::mdbListUser, text); }
void CustomRowEditor::setMdbListField(const QString &text) { change(&custom_rows::Form::mdbListField, text); }

QVariantList CustomRowEditor::typeOptions() const
{
    const QStringList types = custom_rows::typesForSource(m_form.source);
    QVariantList options;
    // With fewer than two types there is nothing to choose, and the empty list says so.
    if (types.size() < 2)
        return options;
    for (const QString &type : types)
        options.append(option(type, custom_rows::dialogTypeLabel(m_form.source, type)));
    return options;
}

QVariantList CustomRowEditor::sortOrderOptions() const
{
    const QString &by = m_form.sortBy;
    // Builds the two choices in display order, labels before values. Title lists "asc" first,
    // while year, popularity and rating list "desc" first. The values are what setSortOrder()
    // receives.
    const auto pair = [](const char *firstLabel, const char *first, const char *secondLabel, const char *second) {
        return QVariantList{option(QString::fromLatin1(first), QString::fromLatin1(firstLabel)),
                            option(QString::fromLatin1(second), QString::fromLatin1(secondLabel))};
    };
    if (by == QLatin1String("title"))
        return pair("A to Z", "asc", "Z to A", "desc");
    if (by == QLatin1String("year"))
        return pair("Newest First", "desc", "Earliest First", "asc");
    if (by == QLatin1String("popularity"))
        return pair("Most Popular First", "desc", "Least Popular First", "asc");
    if (by == QLatin1String("rating"))
        return pair("Highest First", "desc", "Lowest First", "asc");
    return {};
}

QString CustomRowEditor::warning() const
{
    if (!m_services || !m_services->preferences)
        return {};
    const UserPreferences &p = *m_services->preferences;
    const bool tmdbKey = !p.value(QStringLiteral("tmdbApiKey")).toString().isEmpty();
    if (m_form.source == QLatin1String("letterboxd") && !tmdbKey)
        return QStringLiteral("WARNING: TMDB API Key must be configured in settings to resolve Letterboxd list items.");
    if (m_form.source == QLatin1String("tmdb") && !tmdbKey)
        return QStringLiteral("WARNING: TMDB API Key must be configured in settings to fetch TMDB lists.");
    // Either key is enough for this source: with an empty user key but a plugin reporting MDBList
    // as available, no warning appears. The two TMDB checks above look at the user's key alone.
    if (m_form.source == QLatin1String("mdblist") && p.value(QStringLiteral("mdblistApiKey")).toString().isEmpty()
        && !(m_services->plugin && m_services->plugin->mdblistAvailable()))
        return QStringLiteral("WARNING: MDBList API Key must be configured in settings (or server-wide by your admin) to fetch MDBList lists.");
    return {};
}

void CustomRowEditor::setSaving(bool saving)
{
    m_saving = saving;
    emit savingChanged();
}

void CustomRowEditor::save()
{
    if (m_saving)
        return;
    runDetached(runSave(), lcCustomRows, "saving a custom row");
}

QCoro::Task<void> CustomRowEditor::runSave()
{
    const QString name = m_form.name.trimmed();
    // Repeats the m_saving check of save() because this coroutine is public and can be started
    // directly. A name of blanks only counts as empty after trimming.
    if (m_saving || name.isEmpty() || !m_services || !m_services->preferences)
        co_return;
    const FlowTicket alive = m_lifetime.join();
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const std::shared_ptr<CustomExternalListsService> lists = m_services->session ? m_services->session->customLists() : nullptr;
    const std::shared_ptr<SettingsSession> session = m_services->session;
    // The form and the edited row are copied before suspending, so typing or another begin()
    // during the check does not alter what is stored.
    const custom_rows::Form form = m_form;
    const std::optional<HomeSectionConfig> editing = m_editing;
    const QString data = custom_rows::additionalDataOf(form);
    const QList<HomeSectionConfig> sections = preferences->homeSectionsConfig();
    setSaving(true);
    // An edited row keeps its section id, enabled state and position. A new one gets an id from
    // the current milliseconds, is enabled and goes to the end: with 5 sections stored, its order
    // is 5.
    const QString id = editing ? editing->pluginSection.value_or(QString())
                               : QStringLiteral("custom_row_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    const HomeSectionConfig row = HomeSectionConfig::pluginDynamic(
        pref::HomeSectionPluginSource::custom, QStringLiteral("custom"), id, data, name,
        editing ? editing->enabled : true, editing ? editing->order : int(sections.size()));
    // The exception is kept and dealt with after the try block, so that success and failure both
    // pass the alive check before any member is used. A missing list service and an empty result
    // take this same path, with the same message.
    std::exception_ptr failure;
    try {
        if (!lists)
            throw DescribedError(QStringLiteral("No results returned."));
        const ExternalList entries = co_await lists->fetchCustomRow(row, false, true);
        if (entries.empty())
            throw DescribedError(QStringLiteral("No results returned."));
    } catch (...) {
        failure = std::current_exception();
    }
    // The editor may have been destroyed during the fetch. Nothing has been stored yet, so the row
    // is dropped.
    if (!alive)
        co_return;
    if (failure) {
        const QString address = custom_rows::sourceAddressOf(form);
        setSaving(false);
        emit validationFailed(address, custom_rows::cleanedError(describeError(failure, currentAppLocalizations()), address));
        co_return;
    }
    setSaving(false);
    // For an edit, the stable id of the row as begin() loaded it tells withRowSaved() which entry
    // is meant; nullopt marks a new row.
    const QList<HomeSectionConfig> next =
        custom_rows::withRowSaved(sections, row, editing ? std::optional<QString>(editing->stableId()) : std::nullopt);
    // The row's cache file is removed before the sections are stored, so code reacting to the
    // preference change does not start from it. A file that does not exist is no error here.
    if (lists)
        QFile::remove(lists->cacheFile(row));
    co_await preferences->setHomeSectionsConfig(next);
    if (session)
        session->pushPersonalizationSync();
    // The store and the sync run on local pointers and finish without the editor; only the signal
    // needs it alive, hence the second check.
    if (alive)
        emit saved();
}

} // namespace tarvo
