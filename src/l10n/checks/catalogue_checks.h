#pragma once

// Checks that tell, without a person reading, whether a locale's texts can ship:
// the English values kept, plural forms complete for the language, no copy of
// English beyond the words that stay the same, nothing too wide where the screen is
// tight, right-to-left texts well marked. The data comes from src/l10n/checks/ and
// from the catalogue's own sources (messages/, translations/, glossary/).

#include "l10n/message_format.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo::l10n {

struct CheckMessage {
    QString key;
    QList<MessageArgSpec> args;
    QString english;
};

// What is stated about one message in one locale.
struct TextRule {
    std::optional<QStringList> forms; // the plural forms the locale fills
    QStringList order;                // placeholders in this order
    bool lowercaseStart = false;
    QStringList required;             // words the text holds as written ("Dolby Vision")
    bool english = false;             // the locale shows the English text
    bool digit = false;               // a plural form writes the digit instead of the count
};

// The overrides a regional locale declares; with `complete`, no other.
struct RegionalRule {
    QStringList overrides;
    bool complete = false;
};

// A regional locale whose texts equal another's for the listed messages.
struct SameAsRule {
    QString locale;
    QString as;
    QStringList keys;
};

struct TightEntry {
    bool ellipsis = false; // a line cut with an ellipsis: twice the English
};

struct GlossaryTerm {
    QString english;
    QStringList forms;
};

struct CheckData {
    QList<CheckMessage> messages;
    QHash<QString, QMap<QString, QString>> texts;  // locale -> key -> own text
    QHash<QString, QMap<QString, QString>> quoted; // locale -> key -> text as quoted
    QHash<QString, QHash<QString, TextRule>> rules; // locale -> key -> rule
    // Messages translated only in the locales listed ("locales": "all",
    // "english", "except" and "translatedOnlyIn"): key -> those locales,
    // each of which has a text for it.
    QHash<QString, QStringList> translatedOnlyIn;
    QHash<QString, RegionalRule> regional;
    QList<SameAsRule> sameAs;
    QSet<QString> sameWords;                        // every locale
    QHash<QString, QSet<QString>> localeSameWords;  // locale or language -> words
    QHash<QString, TightEntry> tight;
    QStringList completeLocales;
    QHash<QString, QList<GlossaryTerm>> glossary;   // language -> terms
};

enum class CheckRule {
    Placeholders,
    PluralForms,
    PluralCount,
    Identity,
    Quoted,
    Regional,
    Script,
    Width,
    Direction,
    Stated, // order, lower-case start, required words
    Glossary,
    Missing, // a complete locale without a text of its own that its rules do not excuse
};
inline constexpr int kCheckRuleCount = 12;

QString checkRuleName(CheckRule rule);

struct CheckFinding {
    QString locale;
    QString key;
    CheckRule rule;
    QString detail;
};

// Reads messages/, translations/, checks/ and glossary/ below the catalogue folder.
// Returns false and describes the first unreadable file.
bool loadCheckData(const QString &l10nDir, CheckData *data, QString *error);
// The parts of the check data kept in JSON, parsed from their text (tests feed
// fixtures through these).
bool parseRules(const QByteArray &json, CheckData *data, QString *error);
bool parseTight(const QByteArray &json, CheckData *data, QString *error);
QSet<QString> parseWordList(const QByteArray &text);

struct LocaleCoverage {
    QString locale;
    int messages = 0;
    int ownTexts = 0;
    int quoted = 0;
    int sameByAllowList = 0;
    int missing = 0;
    int failures[kCheckRuleCount] = {};
};

class CatalogueChecker
{
public:
    // Width is measured in `font` and its fallbacks; a checker made without a font
    // (no QGuiApplication) skips the width rule.
    explicit CatalogueChecker(const CheckData &data, std::optional<QFont> font = std::nullopt);

    QList<CheckFinding> checkLocale(const QString &locale) const;
    LocaleCoverage coverage(const QString &locale, const QList<CheckFinding> &findings) const;
    // True for the findings that fail a locale; the glossary only reports.
    static bool isFailure(const CheckFinding &finding) { return finding.rule != CheckRule::Glossary; }

    // The plural categories ICU reaches for whole counts in this locale.
    unsigned reachedCategories(const QString &locale) const;

private:
    struct Samples;
    const Samples &samples(const QString &locale) const;
    void checkText(const QString &locale, const CheckMessage &message, const QString &text,
                   QList<CheckFinding> *out) const;
    bool allowListed(const QString &locale, const QString &text) const;

    const CheckData &m_data;
    std::optional<QFont> m_font;
    QHash<QString, int> m_messageIndex;
    mutable QHash<QString, std::shared_ptr<Samples>> m_samples;
};

// The coverage table as Markdown, one row per locale.
QString coverageMarkdown(const QList<LocaleCoverage> &rows);

} // namespace tarvo::l10n
