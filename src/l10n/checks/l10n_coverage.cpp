// Prints and writes the catalogue's coverage table: per locale its messages, own
// texts, quoted texts, texts the same by allow-list, missing texts and failures by
// rule. Usage: l10n_coverage [OUTPUT.md] [L10N_SOURCE_DIR]
#include "checks/catalogue_checks.h"

#include "l10n/supported_locales.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

using namespace tarvo::l10n;

// Exits with 1 when the check data cannot be read or the table cannot be written, otherwise with
// 0. Failures found by the checks show up only in the table's counts.
int main(int argc, char **argv)
{
    // QGuiApplication picks its platform plugin while it is constructed, so the default has to be
    // in the environment before that. A platform the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString output = args.value(1, QStringLiteral("l10n-coverage.md"));
    const QString source = args.value(2, QStringLiteral(TARVO_L10N_SOURCE_DIR));
    CheckData data;
    QString error;
    if (!loadCheckData(source, &data, &error)) {
        std::fprintf(stderr, "l10n_coverage: %s\n", qPrintable(error));
        return 1;
    }
    // The checker holds a reference to the data, so `data` must outlive it. Passing a font
    // switches the width rule on, which is why the application object exists first.
    const CatalogueChecker checker(data, QGuiApplication::font());
    QList<LocaleCoverage> rows;
    for (const auto &entry : kLocales) {
        const QString locale = QString::fromLatin1(entry.name);
        rows.append(checker.coverage(locale, checker.checkLocale(locale)));
    }
    const QString table = QStringLiteral("# Catalogue coverage\n\nComplete locales: %1\n\n").arg(data.completeLocales.join(u", "))
                          + coverageMarkdown(rows);
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(table.toUtf8()) < 0) {
        std::fprintf(stderr, "l10n_coverage: cannot write %s: %s\n", qPrintable(output), qPrintable(file.errorString()));
        return 1;
    }
    std::fputs(table.toUtf8().constData(), stdout);
    return 0;
}
