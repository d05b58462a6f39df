#pragma once

#include "l10n/app_localizations.h"
#include "l10n/l10n_text_properties.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tarvo {

// The texts of one catalogue for QML: every plain message is a constant property named
// by its key (`L10n.tr.ok`), its text looked up when read; messages with values go
// through `format` (`L10n.tr.format("episodeCount", [count])`, values in the message's
// argument order).
class L10nTexts : public L10nTextProperties
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit L10nTexts(const AppLocalizations &catalogue, QObject *parent = nullptr);

    Q_INVOKABLE QString format(const QString &key, const QVariantList &values = {}) const;
    // The text of a plain message by its key; invalid for an unknown key or a
    // message that takes values.
    QVariant value(const QString &key) const;

protected:
    QString messageText(int id) const override;

private:
    AppLocalizations m_catalogue;
};

// The current catalogue of the user interface, as the QML singleton `L10n` of the module
// TarvoTV.L10n. Bindings that read `L10n.tr` (or `L10n.localeName`) follow a change of
// the catalogue: setCatalogue() replaces the `tr` object. The owner of the language
// setting calls setCatalogue() or refresh() when the setting or the system locale changes.
class L10n : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON
    // Both belong to the one catalogue and change with it.
    Q_PROPERTY(QString localeName READ localeName NOTIFY catalogueChanged)
    Q_PROPERTY(QObject *tr READ tr NOTIFY catalogueChanged)
    Q_PROPERTY(QStringList supportedLocales READ supportedLocales CONSTANT)

public:
    // Starts with currentAppLocalizations(). No default argument: QML makes
    // the singleton through create().
    explicit L10n(QObject *parent);
    // The engine's catalogue object: the one the application provided, else its own.
    static L10n *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    AppLocalizations catalogue() const { return m_catalogue; }
    QString localeName() const { return m_catalogue.localeName(); }
    QObject *tr() const { return m_texts; }
    QStringList supportedLocales() const { return AppLocalizations::supportedLocales(); }

    // The letter spacing a text takes: `spacing`, or 0 for a text in a script that
    // joins its letters (Arabic, Persian, Urdu), whose joins spacing would tear.
    Q_INVOKABLE double letterSpacingFor(const QString &text, double spacing) const;
    // The font weight a text takes: `weight`, or at least the normal weight for a
    // text in a script that joins its letters: a light face seldom holds those
    // scripts, and the face drawn in its place may set each letter apart.
    Q_INVOKABLE int weightFor(const QString &text, int weight) const;

    void setCatalogue(const AppLocalizations &catalogue);
    // Takes currentAppLocalizations() again (language override, then the system locale).
    Q_INVOKABLE void refresh();

signals:
    void catalogueChanged();

private:
    AppLocalizations m_catalogue;
    L10nTexts *m_texts = nullptr;
};

} // namespace tarvo
