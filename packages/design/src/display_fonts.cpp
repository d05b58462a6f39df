#include "design/display_fonts.h"

#include "design_logging.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

namespace tarvo::DisplayFonts {

namespace {

// Display family name -> the family of the font file that stands for it.
QHash<QString, QString> registerFonts()
{
    QHash<QString, QString> registered;
    for (const char *family : {"NeonPulseDisplay", "EightBitHero", "NeonPulseBody"}) {
        const QString name = QString::fromLatin1(family);
        const QStringList files = QDir(QStringLiteral(":/TarvoTV/Design/fonts"))
                                      .entryList({name + QStringLiteral(".*")}, QDir::Files);
        if (files.isEmpty()) {
            qCInfo(lcDesign) << "No font file for" << name << "- the system font stands in";
            continue;
        }
        const int id = addApplicationFont(QStringLiteral(":/TarvoTV/Design/fonts/") + files.first());
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty()) {
            qCWarning(lcDesign) << "Cannot load the font of" << name << "- the system font stands in";
            continue;
        }
        QFont::insertSubstitution(name, families.first());
        registered.insert(name, families.first());
    }
    return registered;
}

// Fonts need the GUI application: without one (a core-only program) nothing
// is registered, and a later call with one registers them.
const QHash<QString, QString> &fonts()
{
    static const QHash<QString, QString> none;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return none;
    static const QHash<QString, QString> registered = registerFonts();
    return registered;
}

} // namespace

QStringList ensureRegistered()
{
    return fonts().keys();
}

QString drawnFamily(const QString &family)
{
    return fonts().value(family);
}

int addApplicationFont(const QString &path)
{
    // Lists the system's fonts once; later calls find them listed.
    QFontDatabase::families();
    return QFontDatabase::addApplicationFont(path);
}

} // namespace tarvo::DisplayFonts
