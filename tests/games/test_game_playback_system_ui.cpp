// What a game screen asks of the system UI: the immersive claim and the
// landscape lock while it runs, both given back on restore without touching
// another screen's claim; and the text input a game takes from a field of
// the application, while a control that takes no text keeps the keys.
#include "util/window/playback_system_ui.h"
#include "util/window/system_ui.h"

#include "test_registry.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace tarvo;

class TestGamePlaybackSystemUi : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after every data row. Claims and orientations are shared by the whole
    // process, and enterAndRestore() ends with the reader's claim still held, which would make the
    // next row start immersive.
    void cleanup()
    {
        SystemUi::resetForTesting();
        PreferredOrientations::resetForTesting();
    }
    void enterAndRestore_data();
    void enterAndRestore();
    void detachTextInput_data();
    void detachTextInput();
};

// The last row shows that the lock depends on immersion: asked for without it, the orientations
// stay at kAll.
void TestGamePlaybackSystemUi::enterAndRestore_data()
{
    QTest::addColumn<bool>("immersive");
    QTest::addColumn<bool>("landscapeLock");
    QTest::addColumn<bool>("immersiveWhilePlaying");
    QTest::addColumn<Qt::ScreenOrientations>("orientationsWhilePlaying");
    const Qt::ScreenOrientations all = PreferredOrientations::kAll;
    const Qt::ScreenOrientations landscape = PreferredOrientations::kLandscape;
    QTest::newRow("phone or desktop") << true << true << true << landscape;
    QTest::newRow("tv") << true << false << true << all;
    QTest::newRow("not immersive, lock asked") << false << true << false << all;
}

void TestGamePlaybackSystemUi::enterAndRestore()
{
    QFETCH(bool, immersive);
    QFETCH(bool, landscapeLock);
    // Serves as the owner's identity through its address; the value does not matter.
    int game = 0;
    GamePlaybackSystemUi::enter(&game, immersive, landscapeLock);
    QTEST(SystemUi::immersive(), "immersiveWhilePlaying");
    QTEST(PreferredOrientations::current(), "orientationsWhilePlaying");

    // Takes the same owner and the same immersive flag as enter().
    GamePlaybackSystemUi::restore(&game, immersive);
    QVERIFY(!SystemUi::immersive());
    QCOMPARE(PreferredOrientations::current(), PreferredOrientations::kAll);

    // Another screen's claim outlives the game's restore.
    int reader = 0;
    // The reader claims first, so the game enters and leaves while another claim stands. Immersion
    // must hold afterwards in each row, including the one where the game claimed nothing.
    SystemUi::hold(&reader);
    GamePlaybackSystemUi::enter(&game, immersive, landscapeLock);
    GamePlaybackSystemUi::restore(&game, immersive);
    QVERIFY(SystemUi::immersive());
}

void TestGamePlaybackSystemUi::detachTextInput_data()
{
    QTest::addColumn<QByteArray>("focused");
    QTest::addColumn<bool>("keepsFocus");
    // The object name is how the test finds the item again, whatever its type.
    QTest::newRow("a text field") << QByteArray("TextInput { objectName: 'focused'; width: 200; height: 40 }") << false;
    QTest::newRow("a text area") << QByteArray("TextEdit { objectName: 'focused'; width: 200; height: 40 }") << false;
    QTest::newRow("a button") << QByteArray("Rectangle { objectName: 'focused'; width: 200; height: 40 }") << true;
}

void TestGamePlaybackSystemUi::detachTextInput()
{
    QFETCH(QByteArray, focused);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nFocusScope { width: 400; height: 300; " + focused + " }", QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY2(root, qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(400, 300);
    // This sets only the visual parent. The unique_ptr still owns the root and, being declared
    // before the window, deletes it after the window is gone.
    root->setParentItem(window.contentItem());
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *field = root->findChild<QQuickItem *>("focused");
    QVERIFY(field);
    field->forceActiveFocus();
    // The field must really hold the focus first, or the rows that expect it to be lost would pass
    // without the call doing anything.
    QTRY_VERIFY(field->hasActiveFocus());

    detachTextInputForPlayback();
    QTEST(field->hasActiveFocus(), "keepsFocus");
    // Holds for the button too: it keeps the focus, yet no input panel may be showing.
    QVERIFY(!QGuiApplication::inputMethod()->isVisible());
}

TARVO_TEST_MAIN(TestGamePlaybackSystemUi)
#include "test_game_playback_system_ui.moc"
