/*
 * Checks how platform settings turn into decisions: interface form factor, codec capability
 * values, display HDR types, TV scaling, performance tier and image cache budgets. Most tests feed
 * a value to a static setter of PlatformDetection and then read it back through its static
 * queries, so they share process-wide state that has to be reset between runs. The scaling, tier
 * and cache tests instead call functions that take their input as arguments. Table-driven tests
 * pair a _data slot with the slot of the same name, which runs once per row.
 */
#include "util/device/device_performance.h"
#include "util/device/platform_detection.h"

#include "test_registry.h"

using namespace tarvo;

class PlatformDetectionTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, so a layout or capability
    // map set by one row can't leak into the next.
    void cleanup() { PlatformDetection::resetForTesting(); }

    // In each row exactly one of isTV, desktop and mobile is true, and only the TV layout goes
    // without offline downloads. "automatic" expects the same answers as "desktop".
    void formFactor_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("isTV");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("offline");
        QTest::newRow("tv") << "tv" << true << false << false << false;
        QTest::newRow("phone") << "phone" << false << false << true << true;
        QTest::newRow("desktop") << "desktop" << false << true << false << true;
        QTest::newRow("automatic") << "automatic" << false << true << false << true;
    }
    void formFactor()
    {
        QFETCH(QString, layout);
        // The parsed layout is dereferenced at once, so a new row must use a name the parser
        // accepts.
        PlatformDetection::setInterfaceLayout(*PlatformDetection::parseInterfaceLayout(layout));
        QTEST(PlatformDetection::isTV(), "isTV");
        QTEST(PlatformDetection::useDesktopUi(), "desktop");
        QTEST(PlatformDetection::useMobileUi(), "mobile");
        QTEST(PlatformDetection::supportsOfflineDownloads(), "offline");
    }

    // The two readers judge the same value by different rules: the text "12" is 12 as an int but
    // false as a bool, while the number 2 is true. Text is trimmed before it is compared with
    // "true", and 12.9 is cut to 12, not rounded to 13.
    void capabilityReaders_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<int>("asInt");
        QTest::newRow("true with space") << QVariant(QStringLiteral("true ")) << true << 0;
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true << 1;
        QTest::newRow("number 2") << QVariant(2) << true << 2;
        QTest::newRow("yes") << QVariant(QStringLiteral("yes")) << false << 0;
        QTest::newRow("text 12") << QVariant(QStringLiteral("12")) << false << 12;
        QTest::newRow("real 12.9") << QVariant(12.9) << true << 12;
        QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << false << 0;
        QTest::newRow("bool false") << QVariant(false) << false << 0;
        // The key is present here but holds an invalid QVariant.
        QTest::newRow("missing") << QVariant() << false << 0;
    }
    void capabilityReaders()
    {
        QFETCH(QVariant, value);
        PlatformDetection::setMediaCodecCapabilities({{QStringLiteral("k"), value}});
        QTEST(PlatformDetection::capabilityBool(QStringLiteral("k")), "asBool");
        QTEST(PlatformDetection::capabilityInt(QStringLiteral("k")), "asInt");
    }

    void deviceModelTreatsNullAndBlankAsMissing()
    {
        for (const QString &value : {QStringLiteral("NULL"), QStringLiteral("  ")}) {
            PlatformDetection::setMediaCodecCapabilities({{QStringLiteral("deviceModel"), value}});
            QVERIFY(!PlatformDetection::deviceModel().has_value());
        }
        PlatformDetection::setMediaCodecCapabilities({{QStringLiteral("deviceModel"), QStringLiteral(" Box ")}});
        QCOMPARE(PlatformDetection::deviceModel().value(), QStringLiteral("Box"));
    }

    void displayHdrTypes()
    {
        // Names are trimmed and upper-cased, the empty one is dropped and the order is kept. HDR10
        // alone must not count as HDR10+.
        PlatformDetection::setDisplayHdrTypes({QStringLiteral(" hdr10 "), QString(), QStringLiteral("dolby_vision")});
        QCOMPARE(PlatformDetection::displayHdrTypesSnapshot(), (QStringList{"HDR10", "DOLBY_VISION"}));
        QVERIFY(PlatformDetection::supportsHdr10());
        QVERIFY(PlatformDetection::supportsDolbyVision());
        QVERIFY(!PlatformDetection::supportsHdr10PlusDisplay());
        QVERIFY(PlatformDetection::displayProbed());
    }

    void tvScale()
    {
        // The expected numbers fit width / 1150: 1920 / 1150 is about 1.66957, and 1080 divided by
        // that gives 646.875.
        QVERIFY(qAbs(TvUiScale::scaleFor(1920) - 1.66956) < 1e-4);
        const QSizeF logical = TvUiScale::logicalSize(QSizeF(1920, 1080));
        QCOMPARE(logical.width(), 1150.0);
        QCOMPARE(logical.height(), 646.875);
        // 1152 / 1150 is about 1.002, close enough to 1 to skip scaling; 1160 / 1150 is about
        // 1.009 and is not.
        QVERIFY(TvUiScale::isNegligible(1152));
        QVERIFY(!TvUiScale::isNegligible(1160));
        // A width that is zero or infinite falls back to a scale of 1.
        QCOMPARE(TvUiScale::scaleFor(0), 1.0);
        QCOMPARE(TvUiScale::scaleFor(std::numeric_limits<double>::infinity()), 1.0);
    }

    void performanceTier_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariantMap>("memory");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("reduced") << "reduced" << QVariantMap{} << true;
        // An explicit mode wins over the memory facts, which only "auto" looks at.
        QTest::newRow("standard despite low ram") << "standard" << QVariantMap{{"lowRam", true}} << false;
        QTest::newRow("auto empty map") << "auto" << QVariantMap{} << false;
        QTest::newRow("auto lowRam") << "auto" << QVariantMap{{"lowRam", true}} << true;
        QTest::newRow("auto 1 GiB") << "auto" << QVariantMap{{"totalMem", 1073741824LL}} << true;
        QTest::newRow("auto 2 GiB") << "auto" << QVariantMap{{"totalMem", 2147483648LL}} << false;
        // Zero and text count as unknown memory, not as very little, so neither lowers the tier.
        QTest::newRow("auto zero") << "auto" << QVariantMap{{"totalMem", 0}} << false;
        QTest::newRow("auto text") << "auto" << QVariantMap{{"totalMem", "1000"}} << false;
    }
    void performanceTier()
    {
        QFETCH(QString, mode);
        QFETCH(QVariantMap, memory);
        const auto tier = resolveDevicePerformanceTierFor(*parseDevicePerformanceMode(mode), memory);
        QTEST(tier == DevicePerformanceTier::reduced, "reduced");
    }

    void imageCacheBudgets()
    {
        constexpr std::int64_t MiB = 1024 * 1024;
        QCOMPARE(imageCacheBudgetFor(true, DevicePerformanceTier::standard).maxBytes, 96 * MiB);
        QCOMPARE(imageCacheBudgetFor(true, DevicePerformanceTier::standard).maxEntries, 500);
        QCOMPARE(imageCacheBudgetFor(false, DevicePerformanceTier::standard).maxBytes, 256 * MiB);
        QCOMPARE(imageCacheBudgetFor(false, DevicePerformanceTier::reduced).maxBytes, 32 * MiB);
        // The entry limit doesn't follow the byte limit: this budget has a third of the bytes of
        // the first one, 32 against 96 MiB, but allows 600 entries against 500.
        QCOMPARE(imageCacheBudgetFor(false, DevicePerformanceTier::reduced).maxEntries, 600);
    }
};

TARVO_TEST_GUILESS_MAIN(PlatformDetectionTest)
#include "test_platform_detection.moc"
