/*
 * Works out the rows of a code dropdown and the casing of section labels. AdminCodeChoices keeps
 * the inputs from QML, and each change runs codeChoices over them, replaces the model's rows and
 * then publishes through the notifier, so the setters emit no signals themselves.
 */
#include "ui/components/admin/admin_form_rules.h"

#include "l10n/app_localizations.h"

#include <QLocale>
#include <QSet>

namespace tarvo {

QList<CodeChoice> codeChoices(const QString &value, const QString &emptyLabel, const QList<CodeOption> &options)
{
    QList<CodeChoice> named;
    QSet<QString> seen;
    for (const CodeOption &option : options) {
        // An incomplete pair is skipped without marking its code as seen, so a later complete pair
        // with that code still counts.
        if (!option.code || !option.name || seen.contains(*option.code))
            continue;
        seen.insert(*option.code);
        named.append({*option.code, *option.name});
    }
    if (named.isEmpty())
        return {};
    QList<CodeChoice> out{{QString(), emptyLabel}};
    out.append(named);
    // With "de" and "fr" named and "xx" stored, the rows are the empty choice, de, fr and xx, the
    // last captioned by its own code.
    if (!value.isEmpty() && !seen.contains(value))
        out.append({value, value});
    return out;
}

QString adminSectionLabelText(const QString &title)
{
    // The locale matters: Turkish upper-cases "i" to a dotted capital.
    return QLocale(currentAppLocalizations().localeName()).toUpper(title);
}

AdminCodeChoices::AdminCodeChoices(QObject *parent)
    : QObject(parent)
    , m_choices(new RecordListModel<CodeChoice>({RecordListModel<CodeChoice>::field("code", &CodeChoice::code),
                                                 RecordListModel<CodeChoice>::field("caption", &CodeChoice::caption)},
                                                this))
{
    m_notifier.start();
}

void AdminCodeChoices::setValue(const QString &value)
{
    if (m_value == value)
        return;
    m_value = value;
    rebuild();
}

void AdminCodeChoices::setEmptyLabel(const QString &label)
{
    if (m_emptyLabel == label)
        return;
    m_emptyLabel = label;
    rebuild();
}

void AdminCodeChoices::setOptions(const QVariantList &options)
{
    m_options = options;
    rebuild();
}

int AdminCodeChoices::selectedIndex() const
{
    const QList<CodeChoice> &rows = m_choices->rows();
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).code == m_value)
            return int(i);
    // Once rebuilt, this means there are no rows: otherwise an empty value matches the first row,
    // and codeChoices gives any other value one.
    return -1;
}

QString AdminCodeChoices::codeAt(int index) const
{
    const QList<CodeChoice> &rows = m_choices->rows();
    return index >= 0 && index < rows.size() ? rows.at(index).code : QString();
}

void AdminCodeChoices::rebuild()
{
    QList<CodeOption> options;
    for (const QVariant &pair : std::as_const(m_options)) {
        const QVariantList parts = pair.toList();
        const auto part = [&parts](int i) -> std::optional<QString> {
            // A short list or a null element counts as an absent part, so such a pair gets no row.
            if (i >= parts.size() || parts.at(i).isNull() || !parts.at(i).isValid())
                return std::nullopt;
            return parts.at(i).toString();
        };
        options.append({part(0), part(1)});
    }
    // The rows are replaced before publishing, because textField and selectedIndex are read from
    // them.
    m_choices->setRows(codeChoices(m_value, m_emptyLabel, options));
    m_notifier.publish();
}

} // namespace tarvo
