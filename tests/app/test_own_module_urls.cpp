// The application's engine leaves the URLs of its own QML modules to
// themselves and still gives Qt's modules their file selector's variants.
#include "app/own_module_urls.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;

class OwnModuleUrlsTest : public QObject {
    Q_OBJECT
private slots:
    // A file of another module that has a variant for a selector in use gets
    // the variant, also when the engine loads it; one of ours is the URL given.
    void otherModulesKeepTheirVariants()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("+tarvoprobe")));
        for (const QString &name : {QStringLiteral("Probe.qml"), QStringLiteral("+tarvoprobe/Probe.qml")}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("import QtQuick\nItem { objectName: \"" + QFileInfo(name).path().toUtf8() + "\" }\n");
        }
        QQmlApplicationEngine engine;
        engine.setExtraFileSelectors({QStringLiteral("tarvoprobe")});
        const OwnModuleUrls own(engine);
        QCOMPARE(engine.urlInterceptors(), QList<QQmlAbstractUrlInterceptor *>{const_cast<OwnModuleUrls *>(&own)});

        const QUrl other = QUrl::fromLocalFile(dir.filePath(QStringLiteral("Probe.qml")));
        QCOMPARE(engine.interceptUrl(other, QQmlAbstractUrlInterceptor::QmlFile),
                 QUrl::fromLocalFile(dir.filePath(QStringLiteral("+tarvoprobe/Probe.qml"))));
        const QUrl ours(QStringLiteral("qrc:/TarvoTV/App/app/Main.qml"));
        QCOMPARE(engine.interceptUrl(ours, QQmlAbstractUrlInterceptor::QmlFile), ours);

        engine.load(other);
        QCOMPARE(engine.urlInterceptors(), QList<QQmlAbstractUrlInterceptor *>{const_cast<OwnModuleUrls *>(&own)});
        QCOMPARE(engine.rootObjects().size(), 1);
        QCOMPARE(engine.rootObjects().first()->objectName(), QStringLiteral("+tarvoprobe"));
    }

    // Our modules' URLs are not asked because their resources hold no
    // selector folder: one added there would never be chosen.
    void ourResourcesHaveNoSelectorFolders()
    {
        QStringList found;
        QDirIterator it(QStringLiteral(":/TarvoTV"), QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        int entries = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            ++entries;
            if (it.fileName().startsWith(QLatin1Char('+')))
                found.append(path);
        }
        QVERIFY2(entries > 100, qPrintable(QString::number(entries)));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(", "))));
    }
};

TARVO_TEST_MAIN(OwnModuleUrlsTest)
#include "test_own_module_urls.moc"
