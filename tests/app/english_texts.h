#pragma once

// Which texts shown in a language are the English text of a message that the
// language translates: a hard-coded string, or a screen that reads another
// catalogue. The English side of the catalogue is read once; each language
// then keeps the plain messages and the messages with values whose text it
// words otherwise.

#include "l10n/app_localizations.h"

#include <QHash>
#include <QList>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace tarvo::test {

// Every string a server's answer holds (names, overviews, genres...): a text
// the server sent may read like an English message ("Movies").
inline void collectJsonStrings(const nlohmann::json &value, QSet<QString> &out)
{
    if (value.is_string()) {
        out.insert(QString::fromStdString(value.get<std::string>()).trimmed());
    } else if (value.is_structured()) {
        for (const nlohmann::json &child : value)
            collectJsonStrings(child, out);
    }
}

// The texts of the items shown: visible, not see-through, with some text.
inline void collectShownTexts(QQuickItem *item, QStringList &out)
{
    if (!item || !item->isVisible() || item->opacity() < 0.01)
        return;
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
        const QString text = item->property("text").toString().trimmed();
        if (!text.isEmpty())
            out << text;
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectShownTexts(child, out);
}

class EnglishTextReader {
public:
    // Learns which messages `locale` translates; false when it translates
    // no plain message.
    bool learn(const QString &locale)
    {
        if (m_englishPlain.isEmpty())
            learnEnglish();
        m_translated.clear();
        const AppLocalizations shown = lookupAppLocalizations(LocaleTag::parse(locale));
        for (const EnglishPlain &plain : std::as_const(m_englishPlain)) {
            if (shown.formatById(plain.id, {}).trimmed() != plain.source)
                m_translated.insert(plain.source, AppLocalizations::messageKey(plain.id));
        }
        // The product's name is its mark (the sign-in logo, the toolbar's home
        // entry) in every language, whatever a message that words it says.
        m_translated.remove(QStringLiteral("TarvoTV"));
        m_translatedForms.clear();
        for (const EnglishForm &form : std::as_const(m_englishForms)) {
            if (!form.form.key.isEmpty() && shown.formatById(form.id, form.arguments).trimmed() != form.source)
                m_translatedForms.append(form.form);
        }
        return !m_translated.isEmpty();
    }

    // The texts among `texts` that are English the language translates, as
    // "\"text\" (message key)", each once; a text the server sent is left out.
    QStringList englishAmong(const QStringList &texts, const QSet<QString> &serverStrings) const
    {
        QStringList english;
        for (const QString &text : texts) {
            if (serverStrings.contains(text))
                continue;
            const auto found = m_translated.constFind(text);
            if (found != m_translated.cend()) {
                english << QStringLiteral("\"%1\" (%2)").arg(text, found.value());
                continue;
            }
            for (const Form &form : std::as_const(m_translatedForms)) {
                if (text.contains(form.longestWords) && form.pattern.match(text).hasMatch()) {
                    english << QStringLiteral("\"%1\" (%2)").arg(text, form.key);
                    break;
                }
            }
        }
        english.removeDuplicates();
        return english;
    }

private:
    // The English forms of the messages with values that it translates, as
    // patterns ("8 Items" is the English of "{count} Items"), with their keys.
    struct Form {
        QRegularExpression pattern;
        QString longestWords; // a quick test before the pattern's
        QString key;
    };
    // The English side of the catalogue, the same for every language: each
    // plain message's text, and each message with values formatted with
    // marker values, with the pattern its English text becomes. Made once:
    // made again for each language, with an expression compiled for each
    // message to count its letters, it was about 3.5 % of a walk's processor
    // time under the sanitizers.
    struct EnglishPlain {
        int id;
        QString source;
    };
    struct EnglishForm {
        int id;
        QVariantList arguments;
        QString source;
        Form form; // no key: too few letters of its own
    };

    void learnEnglish()
    {
        const AppLocalizations english = lookupAppLocalizations(LocaleTag::parse(QStringLiteral("en")));
        for (int id = 0; id < AppLocalizations::messageCount(); ++id) {
            if (!AppLocalizations::messageArgumentNames(id).isEmpty())
                continue;
            const QString source = english.formatById(id, {}).trimmed();
            if (!source.isEmpty())
                m_englishPlain.append({id, source});
        }
        learnEnglishForms(english);
    }

    // A message with values, formatted with marker values: where the
    // language's text differs from the English, the English with its values
    // left open becomes a pattern. Patterns with fewer than four letters of
    // their own would meet server text and names, and are left out.
    void learnEnglishForms(const AppLocalizations &english)
    {
        // A text value is a marker between invisible separators; a number is 7
        // (or 1, for the forms of one).
        const QRegularExpression values(QStringLiteral(R"(\x{2063}\d+\x{2063}|(?<!\w)7(?!\w))"));
        for (int id = 0; id < AppLocalizations::messageCount(); ++id) {
            const QStringList names = AppLocalizations::messageArgumentNames(id);
            if (names.isEmpty())
                continue;
            for (const int count : {1, 7}) {
                QVariantList arguments;
                for (int i = 0; i < names.size(); ++i) {
                    if (AppLocalizations::messageArgumentIsNumber(id, i))
                        arguments << count;
                    else
                        arguments << QStringLiteral("\u2063%1\u2063").arg(i);
                }
                const QString source = english.formatById(id, arguments).trimmed();
                if (source.isEmpty())
                    continue;
                QString pattern;
                QString literal;
                QString longest;
                qsizetype at = 0;
                for (auto it = values.globalMatch(source); it.hasNext();) {
                    const QRegularExpressionMatch value = it.next();
                    const QString before = source.mid(at, value.capturedStart() - at);
                    pattern += QRegularExpression::escape(before);
                    literal += before;
                    if (before.size() > longest.size())
                        longest = before;
                    pattern += value.captured().startsWith(QChar(0x2063)) ? QStringLiteral(".+")
                                                                           : QStringLiteral(R"([\d.,\s\x{202f}]+)");
                    at = value.capturedEnd();
                }
                pattern += QRegularExpression::escape(source.mid(at));
                literal += source.mid(at);
                if (source.size() - at > longest.size())
                    longest = source.mid(at);
                EnglishForm form{id, arguments, source, {}};
                if (std::count_if(literal.cbegin(), literal.cend(), [](QChar c) { return c.isLetter(); }) >= 4)
                    form.form = {QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')), longest,
                                 AppLocalizations::messageKey(id)};
                m_englishForms.append(std::move(form));
            }
        }
    }

    QList<EnglishPlain> m_englishPlain;
    QList<EnglishForm> m_englishForms;
    // English text -> message key, of the plain messages the language shown translates.
    QHash<QString, QString> m_translated;
    QList<Form> m_translatedForms;
};

} // namespace tarvo::test
