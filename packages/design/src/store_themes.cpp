/*
 * Loads the theme files compiled into the Qt resources and hands each parsed spec to a
 * ThemeRegistry. A theme that cannot be opened, parsed or registered is logged and skipped, so one
 * bad file does not block the others.
 */
#include "design/store_themes.h"

#include "design/theme_registry.h"
#include "design_logging.h"

#include <QFile>

#include <stdexcept>

namespace tarvo {

const QStringList &bundledStoreThemeIds()
{
    static const QStringList ids{QStringLiteral("tarvoa-style"), QStringLiteral("tarvoflix"),
                                 QStringLiteral("tarvoprime"), QStringLiteral("tarvoapple")};
    return ids;
}

QString bundledStoreThemePath(const QString &id)
{
    return QStringLiteral(":/assets/themes/") + id + QStringLiteral(".json");
}

QStringList registerBundledStoreThemes(ThemeRegistry &registry)
{
    QStringList registered;
    for (const QString &id : bundledStoreThemeIds()) {
        QFile file(bundledStoreThemePath(id));
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcDesign) << "Bundled store theme missing:" << file.fileName();
            continue;
        }
        try {
            auto spec = std::make_shared<const ThemeSpec>(ThemeSpec::fromJsonText(file.readAll()));
            registry.registerStoreTheme(spec);
            // Reports the id read from the JSON, not the list entry that named the file, because
            // the registry stores the theme under spec->id.
            registered.append(spec->id);
        } catch (const ThemeSpecParseException &e) {
            qCWarning(lcDesign) << "Skipping bundled store theme" << id << ":" << e.toString();
        } catch (const std::invalid_argument &e) {
            // registerStoreTheme throws this for a reserved id.
            qCCritical(lcDesign) << "Skipping bundled store theme" << id << ":" << e.what();
        }
    }
    return registered;
}

} // namespace tarvo
