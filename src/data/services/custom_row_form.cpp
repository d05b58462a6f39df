#include "data/services/custom_row_form.h"

#include "data/services/custom_external_lists_service.h"

#include <QRegularExpression>

namespace tarvo {

namespace {

const QString kCustomRowMdbListLists = QStringLiteral("https://mdblist.com/lists/");

nlohmann::json customRowObjectOf(const std::optional<QString> &text)
{
    const nlohmann::json parsed = nlohmann::json::parse(text.value_or(QStringLiteral("{}")).toStdString(), nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

QString customRowText(const nlohmann::json &object, const char *key, const QString &fallback)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return fallback;
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>());
    return QString::fromStdString(found->dump());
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
    const nlohmann::json data = customRowObjectOf(additionalData);
    const QString source = customRowText(data, "source", QStringLiteral("imdb"));
    const QString type = customRowText(data, "type", QStringLiteral("user_list"));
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
    const nlohmann::json data = customRowObjectOf(row.pluginAdditionalData);
    form.source = customRowText(data, "source", QStringLiteral("tmdb"));
    form.type = customRowText(data, "type", QStringLiteral("user_list"));
    form.sortBy = customRowText(data, "sort_by", QStringLiteral("none"));
    form.sortOrder = customRowText(data, "sort_order", QStringLiteral("desc"));
    const auto ratings = data.find("show_user_ratings");
    form.showUserRatings = ratings != data.end() && ratings->is_boolean() && ratings->get<bool>();
    const auto found = data.find("params");
    const nlohmann::json params = found != data.end() && found->is_object() ? *found : nlohmann::json::object();
    if (form.source == QLatin1String("imdb")) {
        form.source = QStringLiteral("tmdb");
        form.type = QStringLiteral("user_list");
    }
    form.letterboxdUser = customRowText(params, "user", QString());
    form.tmdbField = customRowText(params, "id", QString());
    form.mdbListUser = customRowText(params, "username", QString());
    if (form.type == QLatin1String("list_url")) {
        const QString list = customRowText(params, "listname", QString());
        if (!form.mdbListUser.isEmpty() && !list.isEmpty())
            form.mdbListField = kCustomRowMdbListLists + form.mdbListUser + QLatin1Char('/') + list;
    } else {
        form.mdbListField = customRowText(params, "listname", QString());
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
        params["id"] = tmdbListId(form.tmdbField).toStdString();
    } else if (form.source == QLatin1String("mdblist")) {
        MdbListName name;
        if (form.type == QLatin1String("list_url"))
            name = mdbListFromAddress(form.mdbListField);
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

QString sourceAddressOf(const Form &form)
{
    return CustomExternalListsService::constructSourceUrl(form.source, form.type, nlohmann::json::parse(paramsOf(form).dump()));
}

QString tmdbListId(const QString &input)
{
    QString text = input.trimmed();
    if (!text.contains(QLatin1Char('/')) && !text.startsWith(QLatin1String("http")))
        return text;
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

MdbListName mdbListFromAddress(const QString &address)
{
    QString text = address.trimmed();
    const qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        text.truncate(cut);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QStringList pieces = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype lists = pieces.lastIndexOf(QStringLiteral("lists"));
    if (lists >= 0 && pieces.size() - lists > 2)
        return {pieces.at(lists + 1), pieces.at(lists + 2)};
    if (pieces.size() >= 2)
        return {pieces.at(pieces.size() - 2), pieces.last()};
    return {};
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

} // namespace tarvo
