#pragma once

// The "Account & Security" category screen: the interface language options
// (the system default, then the catalogue's locales by their own names), the
// auto-login labels, and what choosing an auto-login behaviour does to the
// stored sign-in target.

#include "ui/screens/settings/settings_screen_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

namespace tarvo {

class AppLocalizations;
class SettingsServices;

// The stored value ("system", or a locale tag joined with "-") and its label,
// in picker order.
QList<std::pair<QString, QString>> interfaceLanguageOptions(const AppLocalizations &l10n);
// The option a stored language value stands for: a locale written with "_"
// ("en_GB", as the catalogue also accepts it) is the option "en-GB"; "system"
// and a value that names no locale stay as stored. The stored value itself
// is left alone.
QString interfaceLanguageOptionKey(const QString &stored);
// The auto-login tile's own label: the target user's name for "currentUser"
// when the signed-in user is not the target and the target's name is known.
QString autoLoginTileLabel(const AppLocalizations &l10n, const QString &behavior, bool activeUserIsTarget,
                           const std::optional<QString> &targetName);

class AccountSecurityScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The "system" entry's label is in the language shown now.
    Q_PROPERTY(QVariantList languageOptions READ languageOptions NOTIFY languageOptionsChanged)
    // "Sort Servers By": the stored order's name and its label.
    Q_PROPERTY(QString serverSort READ serverSort NOTIFY serverSortChanged)
    Q_PROPERTY(QString serverSortLabel READ serverSortLabel NOTIFY serverSortChanged)

public:
    explicit AccountSecurityScreenModel(QObject *parent = nullptr);
    AccountSecurityScreenModel(SettingsServices &services, QObject *parent = nullptr);

    QVariantList languageOptions() const;
    Q_INVOKABLE QString languageOptionKey(const QString &stored) const { return interfaceLanguageOptionKey(stored); }
    Q_INVOKABLE QString autoLoginLabel(const QString &behavior) const;
    Q_INVOKABLE QString autoLoginPickerLabel(const QString &behavior) const;
    // After a new behaviour was stored: the sign-in target follows it.
    Q_INVOKABLE void applyAutoLogin();

    QString serverSort() const;
    QString serverSortLabel() const { return serverSortOptionLabel(serverSort()); }
    // The orders in picker order: "lastUsed", "alphabetical".
    Q_INVOKABLE QStringList serverSortOptions() const;
    Q_INVOKABLE QString serverSortOptionLabel(const QString &value) const;
    Q_INVOKABLE void chooseServerSort(const QString &value);

signals:
    void serverSortChanged();
    void languageOptionsChanged();

protected:
    void beginWithEngine(QQmlEngine *engine) override;

private:
    // The options last made, and the "system" label they were made with:
    // QML asks for the whole list again at each index it reads, so a search
    // through it made the list once per option it passed.
    mutable QVariantList m_languageOptions;
    mutable QString m_languageOptionsSystemLabel;
};

} // namespace tarvo
