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

const QString kMdbListLists = QStringLiteral("https://mdblist.com/lists/");

nlohmann::json objectOf(const std::optional<QString> &text)
{
    const nlohmann::json parsed = nlohmann::json::parse(text.value_or(QStringLiteral("{}")).toStdString(), nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

QString textMember(const nlohmann::json &object, const char *key, const QString &fallback)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return fallback;
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>());
    return QString::fromStdString(found->dump());
}

QVariantMap option(const QString &value, const QString &label)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}
} // namespace

namespace custom_rows {

QString sourceLabel(const QString &source)
{
    if (source == QLatin1String("imdb"))
        return QStringLiteral("IMDb");
    if (source == QLatin1String("tmdb"))
        return QStringLiteral("TMDB");
    if (source == QLatin1String("letterboxd"))
        return QStringLiteral("Letterboxd");
    if (source == QLatin1String("mdblist"))
        return QStringLiteral("MDBList");
    return source.toUpper();
}

QString typeLabel(const QString &type, const QString &source)
{
    if (type == QLatin1String("user_list")) {
        if (source == QLatin1String("tmdb"))
            return QStringLiteral("List");
        if (source == QLatin1String("mdblist"))
            return QStringLiteral("List from User ID");
        return QStringLiteral("List from URL");
    }
    if (type == QLatin1String("list_url"))
        return QStringLiteral("List from URL");
    if (type == QLatin1String("user_diary"))
        return QStringLiteral("Diary");
    if (type == QLatin1String("watchlist"))
        return QStringLiteral("Watchlist");
    if (type == QLatin1String("films"))
        return QStringLiteral("Complete Films");
    if (type == QLatin1String("awards_events"))
        return QStringLiteral("Awards/Events");
    if (type == QLatin1String("movie_collection"))
        return source == QLatin1String("tmdb") ? QStringLiteral("Collection") : QStringLiteral("Movie Collection");
    return type;
}

QString rowSubtitle(const std::optional<QString> &additionalData)
{
    const nlohmann::json data = objectOf(additionalData);
    const QString source = textMember(data, "source", QStringLiteral("imdb"));
    const QString type = textMember(data, "type", QStringLiteral("user_list"));
    return QStringLiteral("Source: ") + sourceLabel(source) + QStringLiteral(" | Type: ") + typeLabel(type, source);
}

QList<HomeSectionConfig> customRowsOf(const QList<HomeSectionConfig> &sections)
{
    QList<HomeSectionConfig> rows;
    for (const HomeSectionConfig &section : sections) {
        if (section.kind == pref::HomeSectionKind::pluginDynamic && section.pluginSource == pref::HomeSectionPluginSource::custom)
            rows.append(section);
    }
    return rows;
}

QStringList typesForSource(const QString &source)
{
    if (source == QLatin1String("tmdb"))
        return {QStringLiteral("user_list"), QStringLiteral("movie_collection")};
    if (source == QLatin1String("letterboxd"))
        return {QStringLiteral("user_diary")};
    if (source == QLatin1String("mdblist"))
        return {QStringLiteral("list_url"), QStringLiteral("user_list")};
    return {QStringLiteral("user_list")};
}

QString dialogTypeLabel(const QString &source, const QString &type)
{
    if (source == QLatin1String("tmdb"))
        return type == QLatin1String("movie_collection") ? QStringLiteral("Collection from TMDB Collection ID or URL")
                                                         : QStringLiteral("List from TMDB List ID or URL");
    if (source == QLatin1String("mdblist"))
        return type == QLatin1String("list_url") ? QStringLiteral("List from URL") : QStringLiteral("List from User ID");
    return typeLabel(type, source);
}

QString sortOrderFor(const QString &sortBy)
{
    return sortBy == QLatin1String("title") ? QStringLiteral("asc") : QStringLiteral("desc");
}

Form formOf(const HomeSectionConfig &row)
{
    Form form;
    form.name = row.pluginDisplayText.value_or(QString());
    const nlohmann::json data = objectOf(row.pluginAdditionalData);
    form.source = textMember(data, "source", QStringLiteral("tmdb"));
    form.type = textMember(data, "type", QStringLiteral("user_list"));
    form.sortBy = textMember(data, "sort_by", QStringLiteral("none"));
    form.sortOrder = textMember(data, "sort_order", QStringLiteral("desc"));
    const auto ratings = data.find("show_user_ratings");
    form.showUserRatings = ratings != data.end() && ratings->is_boolean() && ratings->get<bool>();
    const auto found = data.find("params");
    const nlohmann::json params = found != data.end() && found->is_object() ? *found : nlohmann::json::object();
    if (form.source == QLatin1String("imdb")) {
        form.source = QStringLiteral("tmdb");
        form.type = QStringLiteral("user_list");
    }
    form.letterboxdUser = textMember(params, "user", QString());
    form.tmdbField = textMember(params, "id", QString());
    form.mdbListUser = textMember(params, "username", QString());
    if (form.type == QLatin1String("list_url")) {
        const QString list = textMember(params, "listname", QString());
        if (!form.mdbListUser.isEmpty() && !list.isEmpty())
            form.mdbListField = kMdbListLists + form.mdbListUser + QLatin1Char('/') + list;
    } else {
        form.mdbListField = textMember(params, "listname", QString());
    }
    const QStringList types = typesForSource(form.source);
    if (!types.contains(form.type))
        form.type = types.first();
    return form;
}

nlohmann::ordered_json paramsOf(const Form &form)
{
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    if (form.source == QLatin1String("letterboxd")) {
        params["user"] = form.letterboxdUser.trimmed().toLower().toStdString();
    } else if (form.source == QLatin1String("tmdb")) {
        params["id"] = settings_rules::tmdbListId(form.tmdbField).toStdString();
    } else if (form.source == QLatin1String("mdblist")) {
        settings_rules::MdbListName name;
        if (form.type == QLatin1String("list_url"))
            name = settings_rules::mdbListFromAddress(form.mdbListField);
        else
            name = {form.mdbListUser.trimmed(), form.mdbListField.trimmed()};
        params["username"] = name.username.toStdString();
        params["listname"] = name.listname.toStdString();
    }
    return params;
}

QString additionalDataOf(const Form &form)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["source"] = form.source.toStdString();
    data["type"] = form.type.toStdString();
    data["params"] = paramsOf(form);
    data["sort_by"] = form.sortBy.toStdString();
    data["sort_order"] = form.sortOrder.toStdString();
    data["show_user_ratings"] = form.showUserRatings;
    return QString::fromStdString(data.dump());
}

QString cleanedError(QString sentence, const QString &address)
{
    const QString constructed = QStringLiteral("Constructed URL: ") + address;
    sentence.remove(constructed + QStringLiteral(". "));
    sentence.remove(constructed);
    return sentence;
}

QList<HomeSectionConfig> withRowSaved(QList<HomeSectionConfig> sections, const HomeSectionConfig &row,
                                      const std::optional<QString> &replacing)
{
    if (!replacing) {
        sections.append(row);
        return sections;
    }
    for (HomeSectionConfig &section : sections) {
        if (section.stableId() == *replacing) {
            section = row;
            break;
        }
    }
    return sections;
}

} // namespace custom_rows

// ---- the list ---------------------------------------------------------------------------

CustomRowsModel::CustomRowsModel(QObject *parent) : QObject(parent) {}

CustomRowsModel::CustomRowsModel(SettingsServices &services, QObject *parent) : CustomRowsModel(parent)
{
    attach(services);
}

CustomRowsModel::~CustomRowsModel() { m_lifetime.close(); }

void CustomRowsModel::classBegin()
{
    if (!m_services)
        attach(*qmlSingleton<SettingsServices>(qmlEngine(this)));
}

void CustomRowsModel::attach(SettingsServices &services)
{
    m_services = &services;
    if (services.preferences)
        connect(services.preferences.get(), &UserPreferences::keysChanged, this, &CustomRowsModel::rowsChanged);
}

QVariantList CustomRowsModel::rows() const
{
    QVariantList rows;
    if (!m_services || !m_services->preferences)
        return rows;
    for (const HomeSectionConfig &row : custom_rows::customRowsOf(m_services->preferences->homeSectionsConfig())) {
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

QCoro::Task<void> CustomRowsModel::runToggle(QString id, bool enabled)
{
    if (!m_services || !m_services->preferences)
        co_return;
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const std::shared_ptr<SettingsSession> session = m_services->session;
    QList<HomeSectionConfig> sections = preferences->homeSectionsConfig();
    const auto found = std::find_if(sections.begin(), sections.end(), [&](const HomeSectionConfig &s) { return s.stableId() == id; });
    if (found == sections.end())
        co_return;
    *found = found->copyWith(enabled);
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
    sections.removeIf([&](const HomeSectionConfig &s) { return s.stableId() == id; });
    co_await preferences->setHomeSectionsConfig(sections);
    if (session)
        session->pushPersonalizationSync();
}

// ---- the dialog's form --------------------------------------------------------------------

CustomRowEditor::CustomRowEditor(QObject *parent) : QObject(parent) {}

CustomRowEditor::CustomRowEditor(SettingsServices &services, QObject *parent) : CustomRowEditor(parent)
{
    attach(services);
}

CustomRowEditor::~CustomRowEditor() { m_lifetime.close(); }

void CustomRowEditor::classBegin()
{
    if (!m_services)
        attach(*qmlSingleton<SettingsServices>(qmlEngine(this)));
}

void CustomRowEditor::attach(SettingsServices &services) { m_services = &services; }

void CustomRowEditor::begin(const QString &id)
{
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
    m_form.type = custom_rows::typesForSource(source).first();
    emit formChanged();
}

void CustomRowEditor::setType(const QString &type)
{
    if (custom_rows::typesForSource(m_form.source).contains(type))
        change(&custom_rows::Form::type, type);
}

void CustomRowEditor::setSortBy(const QString &sortBy)
{
    m_form.sortBy = sortBy;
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
    if (types.size() < 2)
        return options;
    for (const QString &type : types)
        options.append(option(type, custom_rows::dialogTypeLabel(m_form.source, type)));
    return options;
}

QVariantList CustomRowEditor::sortOrderOptions() const
{
    const QString &by = m_form.sortBy;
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
    if (m_saving || name.isEmpty() || !m_services || !m_services->preferences)
        co_return;
    const FlowTicket alive = m_lifetime.join();
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const std::shared_ptr<CustomExternalListsService> lists = m_services->session ? m_services->session->customLists() : nullptr;
    const std::shared_ptr<SettingsSession> session = m_services->session;
    const custom_rows::Form form = m_form;
    const std::optional<HomeSectionConfig> editing = m_editing;
    const QString data = custom_rows::additionalDataOf(form);
    const QList<HomeSectionConfig> sections = preferences->homeSectionsConfig();
    setSaving(true);
    const QString id = editing ? editing->pluginSection.value_or(QString())
                               : QStringLiteral("custom_row_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    const HomeSectionConfig row = HomeSectionConfig::pluginDynamic(
        pref::HomeSectionPluginSource::custom, QStringLiteral("custom"), id, data, name,
        editing ? editing->enabled : true, editing ? editing->order : int(sections.size()));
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
    if (!alive)
        co_return;
    if (failure) {
        const QString address = CustomExternalListsService::constructSourceUrl(
            form.source, form.type, nlohmann::json::parse(custom_rows::paramsOf(form).dump()));
        setSaving(false);
        emit validationFailed(address, custom_rows::cleanedError(describeError(failure, currentAppLocalizations()), address));
        co_return;
    }
    setSaving(false);
    const QList<HomeSectionConfig> next =
        custom_rows::withRowSaved(sections, row, editing ? std::optional<QString>(editing->stableId()) : std::nullopt);
    if (lists)
        QFile::remove(lists->cacheFile(row));
    co_await preferences->setHomeSectionsConfig(next);
    if (session)
        session->pushPersonalizationSync();
    if (alive)
        emit saved();
}

} // namespace tarvo
