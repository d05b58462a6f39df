// Every icon name the sources use resolves to a glyph of the icon font. The
// names are collected from the sources: QML icon properties, and in C++ the
// statements that mention icons, functions that answer an icon, and the last
// member of an aggregate in a file that deals with icons.
#include "design/icon_catalogue.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include "test_registry.h"

using namespace tarvo;

namespace {

struct Use {
    QString name;
    QString where;
};

QString sourceRoot()
{
    return qEnvironmentVariable("TARVO_SOURCE_DIR");
}

bool isName(const QString &text)
{
    static const QRegularExpression name(QStringLiteral("^[a-z0-9_]*[a-z][a-z0-9_]*$"));
    return name.match(text).hasMatch() && !text.contains(QLatin1String("icon"));
}

// The line without a trailing // comment (one outside a text).
QString withoutComment(const QString &line)
{
    bool inText = false;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('"') && (i == 0 || line.at(i - 1) != QLatin1Char('\\')))
            inText = !inText;
        else if (!inText && line.at(i) == QLatin1Char('/') && line.at(i + 1) == QLatin1Char('/'))
            return line.left(i);
    }
    return line;
}

void collectQml(const QString &path, const QString &text, QList<Use> &uses)
{
    // The bound expression ends at the first ';', ',' or '}' outside a text.
    static const QRegularExpression binding(
        QStringLiteral("\\b(?:icon|selectedIcon|leadingIcon|trailingIcon|glyph)\\s*:\\s*((?:\"[^\"]*\"|[^;,}\"])*)"));
    static const QRegularExpression literal(QStringLiteral("\"([^\"]*)\""));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = binding.match(lines.at(i));
        if (!match.hasMatch())
            continue;
        for (const QRegularExpressionMatch &m : literal.globalMatch(match.captured(1))) {
            if (isName(m.captured(1)))
                uses.append({m.captured(1), QStringLiteral("%1:%2").arg(path).arg(i + 1)});
        }
    }
}

void collectCpp(const QString &path, const QString &text, QList<Use> &uses)
{
    // "icon", "icons", "IconRole", "selectedIcon"; not "MusicOnHome".
    static const QRegularExpression mentionsIcon(QStringLiteral("\\bicons?\\b|Icon"));
    static const QRegularExpression iconFunction(QStringLiteral("^\\S.*\\b\\w*Icon\\w*\\([^;]*\\)\\s*(const)?\\s*$"));
    // A role name beside its role or declared as a list model's field, a map
    // key or a text compared with is no icon; the last member of an aggregate
    // handed to a call may be one.
    static const QRegularExpression literal(QStringLiteral(
        "(Role,\\s*|field\\(|QLatin1String\\(|QLatin1StringView\\(|\\{\\s*(?:QStringLiteral\\()?)?\"([^\"\\\\]*)\"(\\)\\s*\\}\\s*\\))?"));
    if (!mentionsIcon.match(text).hasMatch())
        return;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString statement;
    int statementStart = 0;
    int functionDepth = -1; // inside a function answering an icon when >= 0
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = withoutComment(lines.at(i));
        if (functionDepth < 0 && iconFunction.match(line).hasMatch())
            functionDepth = 0;
        const bool inIconFunction = functionDepth >= 0;
        if (inIconFunction) {
            functionDepth += int(line.count(QLatin1Char('{'))) - int(line.count(QLatin1Char('}')));
            if (functionDepth <= 0 && line.contains(QLatin1Char('}')))
                functionDepth = -1;
        }
        if (statement.isEmpty())
            statementStart = i;
        statement += line + QLatin1Char('\n');
        const bool ends = line.trimmed().endsWith(QLatin1Char(';')) || line.trimmed().endsWith(QLatin1Char('{'))
                       || line.trimmed().endsWith(QLatin1Char('}'));
        if (!ends && !inIconFunction)
            continue;
        const bool iconStatement = inIconFunction || mentionsIcon.match(statement).hasMatch();
        for (const QRegularExpressionMatch &m : literal.globalMatch(statement)) {
            const QString name = m.captured(2);
            const bool lastMember = !m.captured(3).isEmpty();
            if (!m.captured(1).isEmpty() || !isName(name) || !(iconStatement || lastMember))
                continue;
            uses.append({name, QStringLiteral("%1:%2").arg(path).arg(statementStart + 1)});
        }
        statement.clear();
    }
}

} // namespace

class IconNamesTest : public QObject {
    Q_OBJECT

private slots:
    void everyUsedNameHasAGlyph()
    {
        QVERIFY2(!sourceRoot().isEmpty(), "TARVO_SOURCE_DIR is not set");
        QList<Use> uses;
        for (const char *folder : {"src", "packages"}) {
            QDirIterator it(sourceRoot() + QLatin1Char('/') + QLatin1String(folder),
                            {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                const QString shown = path.mid(sourceRoot().size() + 1);
                if (path.endsWith(QLatin1String(".qml")))
                    collectQml(shown, text, uses);
                else
                    collectCpp(shown, text, uses);
            }
        }
        // Sanity: the walk sees names from QML and from C++ tables.
        const auto used = [&uses](const char *name) {
            return std::any_of(uses.cbegin(), uses.cend(), [name](const Use &u) { return u.name == QLatin1String(name); });
        };
        QVERIFY(used("lock") && used("video_library_outlined") && used("playlist_add") && used("skip_previous")
                && used("toggle_on"));

        QStringList missing;
        for (const Use &use : uses) {
            if (!IconCatalogue::contains(use.name))
                missing.append(use.name + QStringLiteral(" (") + use.where + QLatin1Char(')'));
        }
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("icon names without a glyph: ") + missing.join(u", ")));
    }

    void aliasesAndGlyphs()
    {
        for (const QString &alias : IconCatalogue::aliasNames())
            QVERIFY2(IconCatalogue::codePoint(alias) != 0, qPrintable(alias));
        QCOMPARE(IconCatalogue::codePoint(QStringLiteral("home")), 0xe88a);
        QCOMPARE(IconCatalogue::glyphText(QStringLiteral("home")), QString(QChar(0xe88a)));
        QVERIFY(IconCatalogue::glyphText(QStringLiteral("no_such_icon")).isEmpty());
        QVERIFY(!IconCatalogue::contains(QString()));
    }
};

TARVO_TEST_GUILESS_MAIN(IconNamesTest)
#include "test_icon_names.moc"
