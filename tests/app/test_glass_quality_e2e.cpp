// The application started as main starts it begins drawing glass at the
// quality the last run settled on: a stored minimal quality draws the cheap
// backdrop from the first screen, and reduced glass ignores it.
#include "app/tarvo_application.h"
#include "application_start.h"

#include "preference/user_preferences.h"
#include "test_registry.h"
#include "typed_preference_store/preference_store.h"
#include "util/services/service_registry.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

using namespace tarvo;
using namespace tarvo::test;

class GlassQualityEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void startsFromTheSettledQuality_data()
    {
        QTest::addColumn<QString>("glass");
        QTest::addColumn<QString>("settled");
        QTest::addColumn<bool>("cheap");
        QTest::newRow("full glass, settled on minimal") << "full" << "minimal" << true;
        QTest::newRow("full glass, settled on standard") << "full" << "standard" << false;
        QTest::newRow("full glass, nothing settled yet") << "full" << "" << false;
        QTest::newRow("reduced glass draws no glass whatever was settled") << "reduced" << "minimal" << true;
    }
    void startsFromTheSettledQuality()
    {
        QFETCH(QString, glass);
        QFETCH(QString, settled);
        QFETCH(bool, cheap);

        QTemporaryDir dir;
        const ApplicationOptions options = applicationOptions(dir, QString());
        {
            PreferenceStore store(options.dependencies.preferenceFile);
            store.initBlocking();
            awaitTask(store.setString(QStringLiteral("pref_glass_quality"), glass));
            if (!settled.isEmpty())
                awaitTask(store.setString(QStringLiteral("pref_glass_settled_quality"), settled));
            store.flushBlocking();
        }
        TarvoApplication app(options);
        QQuickWindow *window = startApplicationWindow(app);
        QVERIFY(window);
        QQmlEngine *engine = qmlEngine(window->contentItem());
        const int id = qmlTypeId("TarvoTV.Design", 1, 0, "Theme");
        QObject *theme = engine && id >= 0 ? engine->singletonInstance<QObject *>(id) : nullptr;
        QVERIFY(theme);
        if (theme->property("cheapBackdrop").toBool() != cheap) {
            // Only the window's own slow frames may have moved it since the
            // start, and then that is the quality stored.
            QVERIFY(!cheap);
            const std::shared_ptr<UserPreferences> prefs = app.registry().get<UserPreferences>();
            QTRY_COMPARE(prefs->get(PreferenceDeclarations::glassSettledQuality), pref::GlassSettledQuality::minimal);
        }
        app.shutdown();
    }
};

TARVO_TEST_MAIN(GlassQualityEndToEndTest)
#include "test_glass_quality_e2e.moc"
