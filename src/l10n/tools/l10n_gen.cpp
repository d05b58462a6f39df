// Build-time generator of the message catalogue: reads the message definitions
// (messages/*.json, English texts and arguments) and the translations
// (translations/<locale>.json), checks every text, and writes the accessor
// declarations, their definitions, the key table, the QML texts object's
// properties and one text table per locale.
// A file is rewritten only when its content changes.

#include "l10n/message_format.h"
#include "l10n/supported_locales.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

using nlohmann::ordered_json;
using namespace tarvo;

namespace {

struct Message {
    QString key;
    QString cppName;
    QList<MessageArgSpec> args;
    QStringList cppArgNames;
    QString english;
    QString file;
};

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "l10n_gen: %s\n", qPrintable(what));
    std::exit(1);
}

const QSet<QString> &reservedWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w :
             {"alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
              "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval",
              "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype",
              "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern",
              "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
              "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
              "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
              "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true",
              "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
              "wchar_t", "while", "xor", "xor_eq",
              // Macros of Qt and of common platform headers.
              "signals", "slots", "emit", "foreach", "forever", "small", "near", "far", "min", "max", "interface",
              "errno", "stdin", "stdout", "stderr", "major", "minor", "assert", "unix", "linux",
              // Members of the catalogue class itself.
              "localeName", "localeIndex", "formatById", "text", "format", "supportedLocales", "supportedLanguages",
              "isSupported", "messageCount", "messageKey", "messageId", "messageArgumentNames",
              "messageArgumentIsNumber"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

bool isIdentifier(const QString &s)
{
    if (s.isEmpty() || !(s[0].isLetter() || s[0] == u'_'))
        return false;
    for (QChar c : s) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
            return false;
    }
    return true;
}

ordered_json readJson(const QString &path)
{
    std::ifstream in(path.toStdString());
    if (!in)
        fail(QStringLiteral("cannot read %1").arg(path));
    try {
        return ordered_json::parse(in);
    } catch (const std::exception &e) {
        fail(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what())));
    }
}

QString str(const ordered_json &j, const QString &where)
{
    if (!j.is_string())
        fail(QStringLiteral("%1: expected a text").arg(where));
    return QString::fromStdString(j.get<std::string>());
}

bool writeIfChanged(const QString &path, const QByteArray &content)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return false;
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size())
        fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

QByteArray cppString(const QString &s)
{
    QByteArray out = "u\"";
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u == '"' || u == '\\')
            out += '\\', out += char(u);
        else if (u >= 0x20 && u < 0x7f)
            out += char(u);
        else
            out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
    }
    return out + '"';
}

QList<Message> readMessages(const QString &dir)
{
    QList<Message> messages;
    QHash<QString, QString> seen;
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        fail(QStringLiteral("no message files in %1").arg(dir));
    for (const QString &file : files) {
        const ordered_json doc = readJson(dir + u'/' + file);
        if (!doc.is_object() || !doc.contains("messages") || !doc["messages"].is_array())
            fail(QStringLiteral("%1: expected an object with a \"messages\" list").arg(file));
        for (const ordered_json &entry : doc["messages"]) {
            Message m;
            m.file = file;
            m.key = str(entry.value("key", ordered_json()), file + QStringLiteral(": key"));
            const QString where = file + u':' + m.key;
            if (!isIdentifier(m.key))
                fail(where + QStringLiteral(": the key is not an identifier"));
            if (seen.contains(m.key))
                fail(where + QStringLiteral(": key also defined in ") + seen.value(m.key));
            seen.insert(m.key, file);
            m.cppName = reservedWords().contains(m.key) ? m.key + u'_' : m.key;
            if (entry.contains("args")) {
                for (const ordered_json &a : entry["args"]) {
                    const QString spec = str(a, where);
                    const qsizetype colon = spec.indexOf(u':');
                    MessageArgSpec arg;
                    arg.name = spec.left(colon);
                    const QString type = spec.mid(colon + 1);
                    if (colon <= 0 || (type != u"text" && type != u"int") || !isIdentifier(QStringLiteral("a") + arg.name))
                        fail(where + QStringLiteral(": bad argument \"%1\" (want name:text or name:int)").arg(spec));
                    arg.isNumber = type == u"int";
                    for (const MessageArgSpec &other : m.args) {
                        if (other.name == arg.name)
                            fail(where + QStringLiteral(": argument %1 given twice").arg(arg.name));
                    }
                    m.args.append(arg);
                    QString cppArg = arg.name;
                    if (!isIdentifier(cppArg) || reservedWords().contains(cppArg))
                        cppArg = QStringLiteral("arg") + cppArg;
                    m.cppArgNames.append(cppArg);
                }
            }
            m.english = str(entry.value("en", ordered_json()), where + QStringLiteral(": en"));
            if (m.english.isEmpty())
                fail(where + QStringLiteral(": empty English text"));
            QString error;
            if (!validateMessagePattern(m.english, m.args, &error))
                fail(where + QStringLiteral(" (en): ") + error);
            messages.append(m);
        }
    }
    return messages;
}

QByteArray buildTable(const QList<Message> &messages, const QHash<QString, QString> &texts)
{
    QByteArray index;
    QByteArray area;
    quint32 offset = 0;
    for (const Message &m : messages) {
        const auto it = texts.constFind(m.key);
        quint32 entry[2] = {qToLittleEndian(l10n::kAbsent), 0};
        if (it != texts.constEnd()) {
            entry[0] = qToLittleEndian(offset);
            entry[1] = qToLittleEndian(quint32(it->size()));
            for (QChar c : *it) {
                const quint16 u = qToLittleEndian(c.unicode());
                area.append(reinterpret_cast<const char *>(&u), 2);
            }
            offset += quint32(it->size());
        }
        index.append(reinterpret_cast<const char *>(entry), sizeof(entry));
    }
    QByteArray out(l10n::kTableMagic, sizeof(l10n::kTableMagic));
    const quint32 header[2] = {qToLittleEndian(quint32(messages.size())), 0};
    out.append(reinterpret_cast<const char *>(header), sizeof(header));
    return out + index + area;
}

QByteArray declaration(const Message &m, const QByteArray &owner)
{
    QByteArray line = "QString ";
    if (!owner.isEmpty())
        line += owner + "::";
    line += m.cppName.toUtf8() + '(';
    for (int i = 0; i < m.args.size(); ++i) {
        if (i)
            line += ", ";
        line += m.args[i].isNumber ? "int " : "const QString &";
        line += m.cppArgNames[i].toUtf8();
    }
    return line + ") const";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        fail(QStringLiteral("usage: l10n_gen MESSAGES_DIR TRANSLATIONS_DIR OUT_DIR CHUNKS"));
    const QString messagesDir = args[1], translationsDir = args[2], outDir = args[3];
    const int chunks = qMax(1, args[4].toInt());

    const QList<Message> messages = readMessages(messagesDir);
    QHash<QString, int> idOf;
    for (int i = 0; i < messages.size(); ++i)
        idOf.insert(messages[i].key, i);

    // Translations, one file per locale; English lives with the definitions.
    QHash<QString, QHash<QString, QString>> translations;
    QSet<QString> localeNames;
    for (const auto &entry : l10n::kLocales)
        localeNames.insert(QString::fromLatin1(entry.name));
    const QStringList files = QDir(translationsDir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString locale = file.chopped(5);
        if (!localeNames.contains(locale) || locale == u"en")
            fail(QStringLiteral("%1: not a translation locale").arg(file));
        const ordered_json doc = readJson(translationsDir + u'/' + file);
        if (!doc.is_object())
            fail(QStringLiteral("%1: expected an object of key to text").arg(file));
        QHash<QString, QString> &texts = translations[locale];
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            const QString where = file + u':' + key;
            const auto id = idOf.constFind(key);
            if (id == idOf.constEnd())
                fail(where + QStringLiteral(": no such message"));
            const QString text = str(it.value(), where);
            if (text.isEmpty())
                fail(where + QStringLiteral(": empty text"));
            QString error;
            if (!validateMessagePattern(text, messages[*id].args, &error))
                fail(where + QStringLiteral(": ") + error);
            texts.insert(key, text);
        }
    }

    // Declarations. A class with thousands of members is slow to parse (the cost
    // grows faster than linearly), so the accessors are spread over small base
    // classes that AppLocalizations inherits from.
    const int perGroup = 200;
    const int groups = int((messages.size() + perGroup - 1) / perGroup);
    QByteArray inc = "// Generated from the message definitions; do not edit.\n"
                     "// Included by l10n/app_localizations.h inside namespace tarvo.\n\n"
                     "class AppLocalizations;\n\n";
    for (int g = 0; g < groups; ++g) {
        inc += "class AppLocalizationsMessages" + QByteArray::number(g + 1) + "\n{\npublic:\n";
        for (int i = g * perGroup; i < qMin(int(messages.size()), (g + 1) * perGroup); ++i)
            inc += "    " + declaration(messages[i], QByteArray()) + ";\n";
        inc += "\nprotected:\n    const AppLocalizations &self() const;\n};\n\n";
    }
    inc += "class AppLocalizationsMessages\n    : public AppLocalizationsMessages1";
    for (int g = 1; g < groups; ++g)
        inc += ",\n      public AppLocalizationsMessages" + QByteArray::number(g + 1);
    inc += "\n{\n};\n";
    writeIfChanged(outDir + QStringLiteral("/include/l10n/app_localizations_messages.inc"), inc);
    QByteArray friends = "// Generated from the message definitions; do not edit.\n";
    for (int g = 0; g < groups; ++g)
        friends += "    friend class AppLocalizationsMessages" + QByteArray::number(g + 1) + ";\n";
    writeIfChanged(outDir + QStringLiteral("/include/l10n/app_localizations_friends.inc"), friends);

    // The QML texts object's properties: one constant property per message
    // without values, read on demand (no table of every text is built when the
    // object is made). Spread over small classes, one derived from the other,
    // for the same reason as the accessors. Names that QObject or the texts
    // object itself use stay theirs.
    static const QSet<QString> reserved{QStringLiteral("format"),        QStringLiteral("value"),
                                        QStringLiteral("objectName"),    QStringLiteral("objectNameChanged"),
                                        QStringLiteral("destroyed"),     QStringLiteral("deleteLater"),
                                        QStringLiteral("keys"),          QStringLiteral("valueChanged"),
                                        QStringLiteral("QObject")};
    QList<int> textIds;
    for (int i = 0; i < messages.size(); ++i) {
        if (messages[i].args.isEmpty() && !reserved.contains(messages[i].key))
            textIds.append(i);
    }
    const int textGroups = int((textIds.size() + perGroup - 1) / perGroup);
    QByteArray props = "// Generated from the message definitions; do not edit.\n"
                       "#pragma once\n\n#include <QObject>\n#include <QString>\n\nnamespace tarvo {\n\n"
                       "class L10nTextProperties0 : public QObject\n{\n    Q_OBJECT\n\npublic:\n"
                       "    using QObject::QObject;\n\nprotected:\n"
                       "    // The text of message `id`, which takes no values.\n"
                       "    virtual QString messageText(int id) const = 0;\n};\n\n";
    for (int g = 0; g < textGroups; ++g) {
        const QByteArray name = "L10nTextProperties" + QByteArray::number(g + 1);
        const QByteArray base = "L10nTextProperties" + QByteArray::number(g);
        props += "class " + name + " : public " + base + "\n{\n    Q_OBJECT\n";
        QByteArray getters;
        for (int t = g * perGroup; t < qMin(int(textIds.size()), (g + 1) * perGroup); ++t) {
            const QByteArray id = QByteArray::number(textIds[t]);
            props += "    Q_PROPERTY(QString " + messages[textIds[t]].key.toLatin1() + " READ text" + id + " CONSTANT)\n";
            getters += "    QString text" + id + "() const { return messageText(" + id + "); }\n";
        }
        props += "\npublic:\n    using " + base + "::" + base + ";\n\nprivate:\n" + getters + "};\n\n";
    }
    props += "using L10nTextProperties = L10nTextProperties" + QByteArray::number(textGroups) + ";\n\n"
             "} // namespace tarvo\n";
    writeIfChanged(outDir + QStringLiteral("/include/l10n/l10n_text_properties.h"), props);

    // Key and argument tables.
    QByteArray data = "// Generated from the message definitions; do not edit.\n"
                      "#include \"l10n/catalogue_data.h\"\n\nnamespace tarvo::l10n {\n\n";
    data += "const int kMessageCount = " + QByteArray::number(messages.size()) + ";\n\n";
    data += "const ArgInfo kArgs[] = {\n";
    int argTotal = 0;
    for (const Message &m : messages) {
        for (const MessageArgSpec &a : m.args) {
            data += "    {" + cppString(a.name) + ", " + (a.isNumber ? "true" : "false") + "},\n";
            ++argTotal;
        }
    }
    if (argTotal == 0)
        data += "    {u\"\", false},\n";
    data += "};\n\nconst MessageInfo kMessages[] = {\n";
    int argOffset = 0;
    for (const Message &m : messages) {
        data += "    {\"" + m.key.toLatin1() + "\", " + QByteArray::number(argOffset) + ", " +
                QByteArray::number(m.args.size()) + "},\n";
        argOffset += int(m.args.size());
    }
    data += "};\n\n} // namespace tarvo::l10n\n";
    writeIfChanged(outDir + QStringLiteral("/catalogue_data.cpp"), data);

    // Accessor definitions, split so they compile in parallel.
    const int perChunk = int((messages.size() + chunks - 1) / chunks);
    for (int c = 0; c < chunks; ++c) {
        QByteArray cpp = "// Generated from the message definitions; do not edit.\n"
                         "#include \"l10n/app_localizations.h\"\n#include \"l10n/message_format.h\"\n\n"
                         "namespace tarvo {\n\n";
        for (int i = c * perChunk; i < qMin(int(messages.size()), (c + 1) * perChunk); ++i) {
            const Message &m = messages[i];
            const QByteArray owner = "AppLocalizationsMessages" + QByteArray::number(i / perGroup + 1);
            if (i % perGroup == 0) {
                cpp += "const AppLocalizations &" + owner + "::self() const\n{\n"
                       "    return *static_cast<const AppLocalizations *>(this);\n}\n\n";
            }
            cpp += declaration(m, owner) + "\n{\n";
            if (m.args.isEmpty()) {
                cpp += "    return self().text(" + QByteArray::number(i) + ");\n}\n\n";
                continue;
            }
            cpp += "    return self().format(" + QByteArray::number(i) + ", {";
            for (int a = 0; a < m.args.size(); ++a) {
                if (a)
                    cpp += ", ";
                cpp += "MessageArg(" + cppString(m.args[a].name) + ", " + m.cppArgNames[a].toUtf8() + ')';
            }
            cpp += "});\n}\n\n";
        }
        cpp += "} // namespace tarvo\n";
        writeIfChanged(outDir + QStringLiteral("/app_localizations_messages_%1.cpp").arg(c + 1), cpp);
    }

    // One text table per locale.
    for (const auto &entry : l10n::kLocales) {
        const QString locale = QString::fromLatin1(entry.name);
        QHash<QString, QString> texts;
        if (locale == u"en") {
            for (const Message &m : messages)
                texts.insert(m.key, m.english);
        } else {
            texts = translations.value(locale);
        }
        writeIfChanged(outDir + QStringLiteral("/tables/%1.bin").arg(locale), buildTable(messages, texts));
    }
    return 0;
}
