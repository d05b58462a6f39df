/*
 * Shows one QML gallery page in the look chosen on the command line. Options are parsed first,
 * then applied to a ThemeSystem, which is provided to the engine before the page loads.
 * Unrecognised idiom, glass or oled values are not rejected but take the last branch of their
 * conditional, so --oled=bright gives Off.
 */
#include "design/app_theme.h"
#include "design/store_themes.h"
#include "design/theme_registry.h"
#include "design/theme_system.h"
#include "design/ui_idiom.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

// References the statically linked plugin so that the linker keeps it.
Q_IMPORT_QML_PLUGIN(TarvoTV_DesignPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("theme"), QStringLiteral("Theme id."), QStringLiteral("id"), QStringLiteral("velkora")});
    parser.addOption({QStringLiteral("idiom"), QStringLiteral("Interface style: automatic, apple, material."), QStringLiteral("style"), QStringLiteral("automatic")});
    parser.addOption({QStringLiteral("glass"), QStringLiteral("Glass quality: auto, full, reduced."), QStringLiteral("mode"), QStringLiteral("auto")});
    parser.addOption({QStringLiteral("oled"), QStringLiteral("OLED mode: off, subtle, vivid."), QStringLiteral("mode"), QStringLiteral("off")});
    // Ends the process itself on --help or an unknown option.
    parser.process(app);

    using namespace tarvo;
    // Declared before the engine and so destroyed after it, which keeps it alive while QML objects
    // are torn down.
    ThemeSystem theme;
    // Must precede setActiveById() so that --theme can name a store theme too.
    registerBundledStoreThemes(theme.registry());
    const QString style = parser.value(QStringLiteral("idiom"));
    theme.look().setOverride(style == QLatin1String("apple") ? InterfaceStyle::Apple
                             : style == QLatin1String("material") ? InterfaceStyle::Material
                                                                   : InterfaceStyle::Automatic);
    const QString glass = parser.value(QStringLiteral("glass"));
    theme.look().applyGlass(glass == QLatin1String("reduced") ? GlassQualityMode::Reduced
                            : glass == QLatin1String("full") ? GlassQualityMode::Full
                                                              : GlassQualityMode::Auto);
    const QString oled = parser.value(QStringLiteral("oled"));
    const OledMode mode = oled == QLatin1String("vivid") ? OledMode::Vivid
                          : oled == QLatin1String("subtle") ? OledMode::Subtle : OledMode::Off;
    theme.registry().setActiveById(parser.value(QStringLiteral("theme")));
    theme.registry().setOledTuning(oledTuningFor(mode));

    QQmlApplicationEngine engine;
    theme.provideTo(&engine);
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/TarvoTV/DesignGallery/Gallery.qml")));
    // load() returns nothing, so a failed page shows only as an empty root list.
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
