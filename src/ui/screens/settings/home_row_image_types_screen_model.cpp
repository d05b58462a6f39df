/*
 * Lists the enabled home rows with the image type stored for each and writes a new choice. The
 * preferences are the only source: rebuild() reads sections and image types from them and replaces
 * the rows, and it runs again whenever they report a change. setImageType() therefore never edits
 * a row itself; it checks the names it gets, starts the write and lets the push to the session
 * follow once the write is done.
 */
#include "ui/screens/settings/home_row_image_types_screen_model.h"

#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/home_sections_screen_model.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/flow_guard.h>
#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

#include <algorithm>

namespace tarvo {

using pref::HomeSectionType;
using pref::ImageType;

namespace {

QList<RecordListModel<RowImageTypeRow>::Role> imageTypeRowRoles()
{
    using M = RecordListModel<RowImageTypeRow>;
    using R = RowImageTypeRow;
    return {M::field("sectionType", &R::type), M::field("label", &R::label), M::field("imageType", &R::imageType),
            M::field("imageLabel", &R::imageLabel)};
}

QString imageTypeText(const char *key)
{
    return currentAppLocalizations().formatById(AppLocalizations::messageId(QString::fromLatin1(key)), {});
}

// The type labels of the home sections page, but the audio playlists row is
// "Playlists" like the playlists row.
QString rowLabelOf(HomeSectionType type)
{
    if (type == HomeSectionType::audioPlaylists)
        return imageTypeText("playlists");
    // The label is asked of a section built just for this call; its enabled flag and order 0 are
    // fillers and do not come from the user's stored sections.
    return home_sections::labelOf(HomeSectionConfig::builtin(type, true, 0));
}

QCoro::Task<void> writeImageTypeThenPush(QCoro::Task<void> write, std::shared_ptr<SettingsSession> session, FlowTicket alive)
{
    // The push has to wait for the write, or it could send the old value. The session is held by a
    // shared pointer across the wait, and the push is left out if the page has gone meanwhile.
    co_await write;
    if (alive && session)
        session->pushPersonalizationSync();
}

} // namespace

QList<HomeSectionConfig> row_image_types::listedSections(const QList<HomeSectionConfig> &sections)
{
    QList<HomeSectionConfig> out;
    for (const HomeSectionConfig &s : sections) {
        if (!s.enabled || s.type == HomeSectionType::none || s.type == HomeSectionType::mediaBar
            || s.type == HomeSectionType::resumeAudio || s.type == HomeSectionType::libraryButtons)
            continue;
        out.append(s);
    }
    // The stable sort keeps stored order among equal numbers: sections A, B and C with orders 2, 0
    // and 2 come out as B, A, C.
    std::stable_sort(out.begin(), out.end(),
                     [](const HomeSectionConfig &a, const HomeSectionConfig &b) { return a.order < b.order; });
    return out;
}

HomeRowImageTypesScreenModel::HomeRowImageTypesScreenModel(QObject *parent)
    : SettingsScreenModel(parent), m_rows(new RecordListModel<RowImageTypeRow>(imageTypeRowRoles(), this))
{
}

HomeRowImageTypesScreenModel::HomeRowImageTypesScreenModel(SettingsServices &services, QObject *parent)
    : HomeRowImageTypesScreenModel(parent)
{
    attachServices(services);
}

void HomeRowImageTypesScreenModel::attached(SettingsServices &services)
{
    m_prefs = services.preferences;
    // The signal covers the preferences as a whole, so a section switched or moved elsewhere also
    // refreshes this list.
    if (m_prefs)
        connect(m_prefs.get(), &UserPreferences::changed, this, &HomeRowImageTypesScreenModel::rebuild);
    rebuild();
}

QStringList HomeRowImageTypesScreenModel::imageTypes() { return enumNames<ImageType>(); }

QString HomeRowImageTypesScreenModel::imageTypeLabel(const QString &imageType)
{
    // A name that is no image type gets the poster label, whereas setImageType() refuses such a
    // name.
    switch (enumFromName<ImageType>(imageType).value_or(ImageType::poster)) {
    case ImageType::thumb: return imageTypeText("perRowImageTypeThumbnail");
    case ImageType::banner: return imageTypeText("perRowImageTypeBanner");
    case ImageType::poster: break;
    }
    return imageTypeText("perRowImageTypePoster");
}

void HomeRowImageTypesScreenModel::setImageType(const QString &type, const QString &imageType)
{
    const std::optional<ImageType> value = enumFromName<ImageType>(imageType);
    const HomeSectionType section = pref::homeSectionTypeFromSerialized(type);
    // Turning the parsed type back into text must give the same text, so a name that merely parses
    // to some section type is refused rather than stored under that type.
    if (!m_prefs || !value || section == HomeSectionType::none || pref::serializedId(section) != type)
        return;
    const auto declaration = UserPreferences::homeRowImageType(section);
    // Picking the value already stored causes neither a write nor a push.
    if (m_prefs->get(declaration) == *value)
        return;
    writeImageTypeThenPush(m_prefs->set(declaration, *value), m_services ? m_services->session : nullptr,
                  FlowGeneration::ownerOnly(this));
}

void HomeRowImageTypesScreenModel::rebuild()
{
    if (!m_prefs)
        return;
    QList<RowImageTypeRow> rows;
    for (const HomeSectionConfig &s : row_image_types::listedSections(HomeSectionConfig::fromJsonString(m_prefs->get(UserPreferences::homeSectionsJson)))) {
        // The value travels as its enum name, the same form that imageTypes() offers and
        // setImageType() takes back, so a picker can match the current choice.
        const QString name = enumName(m_prefs->get(UserPreferences::homeRowImageType(s.type)));
        rows.append({pref::serializedId(s.type), rowLabelOf(s.type), name, imageTypeLabel(name)});
    }
    m_rows->setRows(rows);
}

} // namespace tarvo
