/*
 * Turns the registry's themes into sorted, translated preview rows and keeps the index of the one
 * in use. Preference changes and registry signals all lead to the same full rebuild, which works
 * out the current id, has the free functions build the rows, hands them to the row model and then
 * announces a changed index. Choosing a card only starts applying its theme; the new check mark
 * arrives with a later rebuild. Until services are attached, a rebuild does nothing.
 */
#include "ui/screens/settings/appearance_theme_screen_model.h"

#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <design/builtin_themes.h>
#include <design/theme_registry.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcAppearanceTheme, "tarvotv.settings.appearance")

int rankOf(const QString &id)
{
    // A theme outside the reserved list gets 4, so it sorts behind the reserved ids at positions 0
    // to 3 and shares one rank with the other outside themes.
    const int index = int(BuiltinThemes::reservedIds().indexOf(id));
    return index < 0 ? 4 : index;
}

QString titleOf(const ThemeSpec &spec, const AppLocalizations &l10n)
{
    // This id has a fixed title that is not translated. It has no branch in subtitleOf(), so its
    // subtitle is the spec's own description.
    if (spec.id == QLatin1String("tarvoa-style"))
        return QStringLiteral("TarvoTV");
    if (spec.id == QLatin1String(BuiltinThemes::kVelkora))
        return l10n.themeVelkora();
    if (spec.id == QLatin1String(BuiltinThemes::kNeonPulse))
        return l10n.themeNeonPulse();
    if (spec.id == QLatin1String(BuiltinThemes::kGlass))
        return l10n.themeGlass();
    if (spec.id == QLatin1String(BuiltinThemes::kEightBitHero))
        return l10n.theme8BitHero();
    return spec.displayName;
}

std::optional<QString> subtitleOf(const ThemeSpec &spec, const AppLocalizations &l10n)
{
    if (spec.id == QLatin1String(BuiltinThemes::kVelkora))
        return l10n.themeVelkoraSubtitle();
    if (spec.id == QLatin1String(BuiltinThemes::kNeonPulse))
        return l10n.themeNeonPulseSubtitle();
    if (spec.id == QLatin1String(BuiltinThemes::kGlass))
        return l10n.themeGlassSubtitle();
    if (spec.id == QLatin1String(BuiltinThemes::kEightBitHero))
        return l10n.theme8BitHeroSubtitle();
    return spec.description;
}

} // namespace

namespace appearance_themes {

QString currentThemeId(pref::VisualThemeId visualTheme, const QString &customThemeId)
{
    if (!customThemeId.isEmpty())
        return customThemeId;
    const QStringList &builtIn = BuiltinThemes::reservedIds(); // in the enum's order
    // The enum's number is used as a position in the reserved list, so the two orders have to stay
    // in step. A number outside the list, such as -1, gives the velkora id instead of a bad index.
    const int index = int(visualTheme);
    return index >= 0 && index < builtIn.size() ? builtIn.at(index) : QString::fromLatin1(BuiltinThemes::kVelkora);
}

QList<ThemeCardRow> themeCards(const std::vector<std::pair<QString, ThemeSpecPtr>> &available,
                               const QString &currentId, const AppLocalizations &l10n)
{
    std::vector<ThemeSpecPtr> specs;
    for (const auto &[id, spec] : available) {
        // The null test comes first because the sort and the loop below dereference each spec kept
        // here.
        if (spec && (!BuiltinThemes::isReserved(id) || id == QLatin1String(BuiltinThemes::kVelkora)))
            specs.push_back(spec);
    }
    std::stable_sort(specs.begin(), specs.end(), [](const ThemeSpecPtr &a, const ThemeSpecPtr &b) {
        const int ra = rankOf(a->id);
        const int rb = rankOf(b->id);
        // Names count only within one rank and are compared in lower case: two unreserved themes
        // "Zinc" and "amber" both have rank 4 and come out as amber, Zinc. Equal names keep the
        // order they were passed in.
        return ra != rb ? ra < rb : a->displayName.toLower() < b->displayName.toLower();
    });
    QList<ThemeCardRow> rows;
    for (const ThemeSpecPtr &spec : specs) {
        ThemeCardRow row;
        row.id = spec->id;
        row.title = titleOf(*spec, l10n);
        const std::optional<QString> subtitle = subtitleOf(*spec, l10n);
        // The flag keeps a missing subtitle apart from an empty one, which look the same once the
        // row holds a plain string.
        row.hasSubtitle = subtitle.has_value();
        row.subtitle = subtitle.value_or(QString());
        row.selected = spec->id == currentId;
        row.background = spec->colors.background.toQColor();
        row.surface = spec->colors.surface.toQColor();
        row.accent = spec->colors.accent.toQColor();
        row.progress = spec->colors.rangeProgress.toQColor();
        rows.append(row);
    }
    return rows;
}

} // namespace appearance_themes

AppearanceThemeScreenModel::AppearanceThemeScreenModel(QObject *parent)
    : SettingsScreenModel(parent)
{
    using M = RecordListModel<ThemeCardRow>;
    // QML delegates read the cards by these role names, so renaming one breaks them. The model is
    // a child of this object, which frees it.
    m_cards = new M({M::field("themeId", &ThemeCardRow::id), M::field("title", &ThemeCardRow::title),
                     M::field("subtitle", &ThemeCardRow::subtitle), M::field("hasSubtitle", &ThemeCardRow::hasSubtitle),
                     M::field("selected", &ThemeCardRow::selected),
                     M::field("previewBackground", &ThemeCardRow::background),
                     M::field("previewSurface", &ThemeCardRow::surface),
                     M::field("previewAccent", &ThemeCardRow::accent),
                     M::field("previewProgress", &ThemeCardRow::progress)},
                    this);
}

AppearanceThemeScreenModel::AppearanceThemeScreenModel(SettingsServices &services, QObject *parent)
    : AppearanceThemeScreenModel(parent)
{
    // Has to come after the delegated constructor, because rebuild() writes to the m_cards made
    // there.
    attachServices(services);
}

AppearanceThemeScreenModel::~AppearanceThemeScreenModel() = default;

void AppearanceThemeScreenModel::attached(SettingsServices &services)
{
    if (services.preferences)
        services.preferences->watch(this, [this] { rebuild(); }, UserPreferences::visualTheme,
                                    UserPreferences::customThemeId);
    if (services.themeRegistry) {
        connect(services.themeRegistry.get(), &ThemeRegistry::themesChanged, this, &AppearanceThemeScreenModel::rebuild);
        connect(services.themeRegistry.get(), &ThemeRegistry::activeChanged, this, &AppearanceThemeScreenModel::rebuild);
    }
    // The connections above only report later changes, so the first set of cards is made here.
    rebuild();
}

void AppearanceThemeScreenModel::rebuild()
{
    if (!m_services)
        return;
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    const std::shared_ptr<ThemeRegistry> registry = m_services->themeRegistry;
    // The card checked is the look the app shows: the registry's active
    // theme (a fresh installation's store theme, or the built-in one a
    // custom theme no longer registered falls back to); the preferences
    // only where no registry answers.
    const QString current =
        registry && registry->active() ? registry->active()->id
        : preferences ? appearance_themes::currentThemeId(preferences->get(UserPreferences::visualTheme),
                                                          preferences->get(UserPreferences::customThemeId))
                      : QString::fromLatin1(BuiltinThemes::kVelkora);
    QList<ThemeCardRow> rows;
    if (registry)
        rows = appearance_themes::themeCards(registry->availableThemes(), current, currentAppLocalizations());
    // Stays -1 when no card has the current id, for instance when a built-in theme other than
    // velkora is active, as those get no card.
    int selected = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).selected)
            selected = int(i);
    }
    // The rows go in before the index is announced, so a handler of the signal finds the new cards
    // in the model. The index was worked out beforehand because the list is moved away here.
    m_cards->setRows(std::move(rows));
    if (selected != m_selectedIndex) {
        m_selectedIndex = selected;
        emit selectedIndexChanged();
    }
}

void AppearanceThemeScreenModel::activate(int row)
{
    if (!m_services || !m_services->themes || row < 0 || row >= m_cards->rowCount())
        return;
    runDetached(m_services->themes->applyThemeById(m_cards->at(row).id), lcAppearanceTheme, "applying a theme");
}

} // namespace tarvo
