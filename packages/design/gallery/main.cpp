#include "design/app_theme.h"
#include "design/store_themes.h"
#include "design/theme_registry.h"
#include "design/ui_idiom.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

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
    parser.process(app);

    using namespace tarvo;
    registerBundledStoreThemes(ThemeRegistry::instance());
    const QString style = parser.value(QStringLiteral("idiom"));
    AppUiIdiomResolver::setOverride(style == QLatin1String("apple") ? InterfaceStyle::Apple
                                    : style == QLatin1String("material") ? InterfaceStyle::Material
                                                                          : InterfaceStyle::Automatic);
    const QString glass = parser.value(QStringLiteral("glass"));
    GlassCapability::apply(glass == QLatin1String("reduced") ? GlassQualityMode::Reduced
                           : glass == QLatin1String("full") ? GlassQualityMode::Full
                                                             : GlassQualityMode::Auto);
    const QString oled = parser.value(QStringLiteral("oled"));
    const OledMode mode = oled == QLatin1String("vivid") ? OledMode::Vivid
                          : oled == QLatin1String("subtle") ? OledMode::Subtle : OledMode::Off;
    ThemeRegistry::instance().setActiveById(parser.value(QStringLiteral("theme")));
    ThemeRegistry::instance().setOledTuning(oledTuningFor(mode));
    Vibrance::apply(oledTuningFor(mode));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/TarvoTV/DesignGallery/Gallery.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
