/*
 * Serves the current catalogue to QML through a text object that is replaced as a whole when the
 * locale changes. Lookups turn a key into a message id and format that id with the catalogue copy
 * the text object holds. The singleton announces each replacement, so bindings read their texts
 * again.
 */
#include "l10n/l10n_qml.h"
#include "l10n/message_format.h"

#include <qml_singletons/qml_singletons.h>

#include <QCoreApplication>

#include <algorithm>
#include <QJSEngine>

namespace tarvo {

L10nTexts::L10nTexts(const AppLocalizations &catalogue, QObject *parent)
    : L10nTextProperties(parent)
    , m_catalogue(catalogue)
{
}

QString L10nTexts::messageText(int id) const
{
    return m_catalogue.formatById(id, {});
}

QVariant L10nTexts::value(const QString &key) const
{
    const int id = AppLocalizations::messageId(key);
    if (id < 0 || !AppLocalizations::messageArgumentNames(id).isEmpty())
        return {};
    return messageText(id);
}

QString L10nTexts::format(const QString &key, const QVariantList &values) const
{
    return m_catalogue.formatById(AppLocalizations::messageId(key), values);
}

L10n::L10n(QObject *parent)
    : QObject(parent)
    , m_catalogue(currentAppLocalizations())
    , m_texts(new L10nTexts(m_catalogue, this))
{
}

L10n *L10n::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return qmlSingletonFor<L10n>(qmlEngine, [] { return new L10n(nullptr); });
}

void L10n::setCatalogue(const AppLocalizations &catalogue)
{
    // The same locale keeps the present text object, so bindings are not evaluated again for
    // nothing.
    if (catalogue.localeIndex() == m_catalogue.localeIndex())
        return;
    m_catalogue = catalogue;
    L10nTexts *old = m_texts;
    // The new object is in place before the signal, because bindings read `tr` again while it is
    // emitted. The old one goes through deleteLater(), so an expression still using it does not
    // meet a deleted object.
    m_texts = new L10nTexts(m_catalogue, this);
    emit catalogueChanged();
    old->deleteLater();
}

double L10n::letterSpacingFor(const QString &text, double spacing) const
{
    return joinsLetters(text) ? 0.0 : spacing;
}

int L10n::weightFor(const QString &text, int weight) const
{
    // QFont::Normal (this layer does not draw).
    constexpr int normal = 400;
    return joinsLetters(text) ? std::max(weight, normal) : weight;
}

void L10n::refresh()
{
    setCatalogue(currentAppLocalizations());
}

} // namespace tarvo
