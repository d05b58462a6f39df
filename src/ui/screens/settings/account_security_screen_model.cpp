/*
 * Supplies the choices and labels for the interface language, the automatic login and the server
 * order in the settings. The free functions build options and labels from their arguments, and the
 * screen model feeds them with the current language and the account from its services. Choices are
 * written through the account as detached tasks. Without services or an account, the getters fall
 * back to defaults and the setters do nothing. A change of language re-announces the properties
 * whose labels are translated.
 */
#include "ui/screens/settings/account_security_screen_model.h"

#include "l10n/app_localizations.h"
#include "l10n/l10n_qml.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QHash>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QVariantMap>

#include <algorithm>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAccountSettings, "tarvotv.settings")

// Each locale's name in its own language, by tag.
const QHash<QString, QString> &endonyms()
{
    // Built on the first call and shared from then on. The keys separate their parts with hyphens,
    // so a name with underscores has to be converted before it is looked up.
    static const QHash<QString, QString> table{
        {"af", "Afrikaans"}, {"ar", "العربية"}, {"be", "Беларуская"}, {"bg", "Български"}, {"bn", "বাংলা"},
        {"ca", "Català"}, {"cs", "Čeština"}, {"cy", "Cymraeg"}, {"da", "Dansk"}, {"de", "Deutsch"},
        {"el", "Ελληνικά"}, {"en", "English (US)"}, {"en-GB", "English (UK)"}, {"eo", "Esperanto"},
        {"es", "Español"}, {"es-419", "Español (América Latina)"}, {"es-AR", "Español (Argentina)"},
        {"es-DO", "Español (República Dominicana)"}, {"es-MX", "Español (México)"}, {"et", "Eesti"},
        {"fa", "فارسی"}, {"fi", "Suomi"}, {"fr", "Français"}, {"gl", "Galego"}, {"he", "עברית"},
        {"hi", "हिन्दी"}, {"hr", "Hrvatski"}, {"hu", "Magyar"}, {"id", "Bahasa Indonesia"}, {"it", "Italiano"},
        {"ja", "日本語"}, {"kk", "Қазақша"}, {"kn", "ಕನ್ನಡ"}, {"ko", "한국어"}, {"lt", "Lietuvių"},
        {"lv", "Latviešu"}, {"mk", "Македонски"}, {"ml", "മലയാളം"}, {"mn", "Монгол"}, {"nb", "Norsk Bokmål"},
        {"nl", "Nederlands"}, {"pa", "ਪੰਜਾਬੀ"}, {"pl", "Polski"}, {"pt", "Português"},
        {"pt-BR", "Português (Brasil)"}, {"pt-PT", "Português (Portugal)"}, {"ro", "Română"}, {"ru", "Русский"},
        {"si", "සිංහල"}, {"sk", "Slovenčina"}, {"sl", "Slovenščina"}, {"sq", "Shqip"}, {"sr", "Српски"},
        {"sv", "Svenska"}, {"sw", "Kiswahili"}, {"ta", "தமிழ்"}, {"te", "తెలుగు"}, {"th", "ไทย"},
        {"tl", "Tagalog"}, {"tr", "Türkçe"}, {"ug", "ئۇيغۇرچە"}, {"uk", "Українська"}, {"vi", "Tiếng Việt"},
        {"yue", "粵語"}, {"yue-CN", "粤语 (简体)"}, {"yue-HK", "粵語 (繁體)"}, {"zh", "中文"},
        {"zh-Hans", "中文 (简体)"}, {"zh-Hant", "中文 (繁體)"},
    };
    return table;
}

} // namespace

QList<std::pair<QString, QString>> interfaceLanguageOptions(const AppLocalizations &l10n)
{
    // The key is the option's value, the label is what the user sees, and sortName is used for
    // ordering only.
    struct Locale {
        QString key;
        QString label;
        QString sortName;
    };
    QList<Locale> locales;
    for (const QString &name : AppLocalizations::supportedLocales()) {
        // Turns en_GB into en-GB, which the table knows as "English (UK)".
        const QString tag = QString(name).replace(QLatin1Char('_'), QLatin1Char('-'));
        const auto known = endonyms().constFind(tag);
        // A locale missing from the table is still offered, labelled with its unconverted name and
        // sorted by its tag.
        const QString label = known != endonyms().constEnd() ? *known : name;
        locales.append({tag, label, (known != endonyms().constEnd() ? *known : tag).toLower()});
    }
    // Compares lower-cased names by character code, not by any language's alphabet: "čeština"
    // comes after "türkçe", and Cyrillic names follow the Latin ones.
    std::stable_sort(locales.begin(), locales.end(),
                     [](const Locale &a, const Locale &b) { return a.sortName < b.sortName; });
    // Put in after the sort, so the system entry stays first whatever its label is.
    QList<std::pair<QString, QString>> options{{QStringLiteral("system"), l10n.systemLanguageDefault()}};
    for (const Locale &locale : locales)
        options.append({locale.key, locale.label});
    return options;
}

QString interfaceLanguageOptionKey(const QString &stored)
{
    // Writes the stored override with hyphens so that it equals one of the keys from
    // interfaceLanguageOptions(). A value that names no locale is returned as it is.
    const std::optional<LocaleTag> locale = overrideLocale(stored);
    return locale ? locale->toString(u'-') : stored;
}

QString autoLoginTileLabel(const AppLocalizations &l10n, const QString &behavior, bool activeUserIsTarget,
                           const std::optional<QString> &targetName)
{
    if (behavior == QLatin1String("disabled"))
        return l10n.disabled();
    if (behavior == QLatin1String("currentUser")) {
        // The name is shown only when automatic login is set to someone other than the active user
        // and that name is known; otherwise the general wording is used.
        if (!activeUserIsTarget && targetName)
            return *targetName;
        return l10n.currentUser();
    }
    // Every behaviour other than the two tested above reads as the last user.
    return l10n.lastUser();
}

AccountSecurityScreenModel::AccountSecurityScreenModel(QObject *parent) : SettingsScreenModel(parent) {}

AccountSecurityScreenModel::AccountSecurityScreenModel(SettingsServices &services, QObject *parent)
    : SettingsScreenModel(parent)
{
    attachServices(services);
}

QVariantList AccountSecurityScreenModel::languageOptions() const
{
    // Only the "system" entry's label depends on the language shown.
    const AppLocalizations l10n = currentAppLocalizations();
    const QString systemLabel = l10n.systemLanguageDefault();
    // The view may read this property often, so the list is kept until the system label changes.
    // Should two languages share that label, the kept list is still right, because the other
    // labels do not vary.
    if (!m_languageOptions.isEmpty() && systemLabel == m_languageOptionsSystemLabel)
        return m_languageOptions;
    QVariantList out;
    for (const auto &[value, label] : interfaceLanguageOptions(l10n))
        out.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}});
    m_languageOptions = out;
    m_languageOptionsSystemLabel = systemLabel;
    return out;
}

QString AccountSecurityScreenModel::autoLoginLabel(const QString &behavior) const
{
    const SettingsAccount *account = m_services ? m_services->account.get() : nullptr;
    // With no account this is false and the name is empty, so "currentUser" still gets the general
    // wording.
    const bool isTarget = account && account->activeUserIsAutoLoginTarget();
    const std::optional<QString> name = account ? account->autoLoginTargetName() : std::nullopt;
    return autoLoginTileLabel(currentAppLocalizations(), behavior, isTarget, name);
}

QString AccountSecurityScreenModel::autoLoginPickerLabel(const QString &behavior) const
{
    // Passing true and no name means a picker entry never shows a user's name, unlike
    // autoLoginLabel(), which describes the setting in force.
    return autoLoginTileLabel(currentAppLocalizations(), behavior, true, std::nullopt);
}

QString AccountSecurityScreenModel::serverSort() const
{
    const SettingsAccount *account = m_services ? m_services->account.get() : nullptr;
    return account ? account->serverSortBy() : QStringLiteral("lastUsed");
}

QStringList AccountSecurityScreenModel::serverSortOptions() const
{
    // Also the list of accepted values: chooseServerSort() refuses anything not in it.
    return {QStringLiteral("lastUsed"), QStringLiteral("alphabetical")};
}

QString AccountSecurityScreenModel::serverSortOptionLabel(const QString &value) const
{
    const AppLocalizations l10n = currentAppLocalizations();
    // An unknown value is labelled as last used, the same order serverSort() falls back to.
    return value == QLatin1String("alphabetical") ? l10n.settingsAlphabetical() : l10n.settingsLastUsed();
}

void AccountSecurityScreenModel::beginWithEngine(QQmlEngine *engine)
{
    // The chips' labels are the order's name and the "system" entry's in the
    // language shown now.
    if (L10n *l10n = qmlSingleton<L10n>(engine)) {
        // The order itself has not changed here; the signal makes the view ask for its translated
        // label again.
        connect(l10n, &L10n::catalogueChanged, this, &AccountSecurityScreenModel::serverSortChanged);
        connect(l10n, &L10n::catalogueChanged, this, &AccountSecurityScreenModel::languageOptionsChanged);
    }
}

void AccountSecurityScreenModel::chooseServerSort(const QString &value)
{
    // Choosing the order already in force stops here, so it causes neither a write nor a signal.
    if (!m_services || !m_services->account || !serverSortOptions().contains(value) || value == serverSort())
        return;
    // The store holds the new value at once; the file follows.
    runDetached(m_services->account->setServerSortBy(value), lcAccountSettings, "store the server order");
    emit serverSortChanged();
}

void AccountSecurityScreenModel::applyAutoLogin()
{
    if (!m_services || !m_services->preferences || !m_services->account)
        return;
    // The behaviour is read from the preferences, not passed in, so a new choice must be stored
    // there before this is called.
    const pref::UserSelectBehavior behavior = m_services->preferences->get(UserPreferences::autoLoginUserBehavior);
    runDetached(m_services->account->applyAutoLogin(behavior), lcAccountSettings, "apply the auto-login behaviour");
}

} // namespace tarvo
