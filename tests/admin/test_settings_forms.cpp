// The server settings forms: the document's typed fields (each writes only
// its own key, only once edited; ports with one key, both or neither; the
// megabit, width and codec fields), and, against the loopback fake server,
// a form loaded, edited and posted whole (an untouched document comes back
// key for key with its JSON types), text that is not a number holding the
// save, a refused save keeping the form as typed, the code choices, the
// transcoding rows per acceleration kind, library display's two posts, the
// NFO user and date format, Emby sending nothing, and the splash screen.

#include "data/admin/admin_settings_repository.h"
#include "data/admin/settings_document.h"
#include "ui/screens/admin/settings/branding_splash_model.h"
#include "ui/screens/admin/settings/settings_form_model.h"

#include "admin_fixtures.h"
#include "admin_users_rig.h"
#include "await_task.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Sets just the key and the kind; other members keep their defaults. A test that needs a legacy
// key, a fallback, a minimum or a list of values sets it on the returned copy before handing the
// field to a document.
SettingsField fieldOf(const char *key, SettingsFieldKind kind)
{
    SettingsField f;
    f.key = QString::fromLatin1(key);
    f.kind = kind;
    return f;
}

// A form over the rig's fake server, loaded.
struct FormRig : UsersRig {
    // The collaborator captures this and asks for the client on every call, so the rig must stay
    // at one address while the repository lives. The form is declared after the repository and is
    // therefore destroyed before it, and before the base's snack bars, to which it holds a
    // pointer.
    std::shared_ptr<AdminSettingsRepository> settings =
        std::make_shared<AdminSettingsRepository>(AdminSettingsRepository::Collaborators{[this] { return client; }});
    std::unique_ptr<SettingsFormModel> form;

    // Adds the settings repository and the administration check to the base rig's parts. It is
    // separate from open() so that a test can build a model itself, as the splash test and the
    // test of a screen left during a load do.
    AdminCollaborators settingsParts()
    {
        AdminCollaborators c = parts();
        c.settings = settings;
        c.administrationSupported = [this] { return client->capabilities().administration; };
        return c;
    }
    // Replaces any earlier form, picks which form it is, then loads, in that order. False means
    // that the load failed or took more than 20 seconds. The wait tests its condition before it
    // first sleeps, so it relies on loading() being true by the time load() returns.
    bool open(SettingsFormModel::Form which)
    {
        form = std::make_unique<WithAdminServices<SettingsFormModel>>(settingsParts(), &snackBars);
        form->setForm(which);
        form->load();
        return QTest::qWaitFor([this] { return !form->loading(); }, 20000) && !form->failed();
    }
    // Gives -1 for a row that is not shown at the moment. An edit can add or remove rows, so tests
    // look the index up again by id after such an edit instead of keeping an old number.
    int row(const char *id) const { return form->rowOf(QString::fromLatin1(id)); }
    // Ids of the rows that carry a setting, in display order. Section headings and captions are
    // skipped, so a test for a hidden setting looks at real rows alone.
    QStringList rowIds() const
    {
        QStringList ids;
        for (const SettingsFormRow &r : form->rowList())
            if (r.kind != SettingsFormModel::Section && r.kind != SettingsFormModel::Caption)
                ids << r.id;
        return ids;
    }
    // The pattern is anchored at both ends, so a count for /System/Configuration leaves out posts
    // to /System/Configuration/metadata. The library display test depends on telling these two
    // apart.
    int posts(const char *path) const { return fake.count(QStringLiteral("^%1$").arg(QLatin1String(path)), "POST"); }
    // True once a post beyond the given count has arrived and the form is idle again. That says
    // nothing about success: a save answered with 500 also gives true. Pass the number of posts
    // already made to that path, so 0 for the first save and 1 for the second; an old count would
    // let an earlier post satisfy the first half of the condition.
    bool saved(const char *path, int before)
    {
        form->save();
        return QTest::qWaitFor([&] { return posts(path) > before && !form->saving(); }, 20000);
    }
};

} // namespace

// Qt Test runs the private slots one by one, and a slot named with _data supplies the rows for the
// slot of the same name. Each form test builds its own rig, so a changed configuration, an
// injected fault or a request count does not reach the next test.
class TestSettingsForms : public QObject {
    Q_OBJECT

private slots:
    // ---- the document's fields ----

    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        QTest::newRow("number") << "12" << true << "12";
        QTest::newRow("blanks around") << " 7 " << true << "7";
        // Empty text is a valid edit that stores 0, unlike the refused rows below, where the
        // stored column repeats the starting value 5.
        QTest::newRow("empty writes 0") << "" << true << "0";
        QTest::newRow("letters after") << "80a" << false << "5";
        QTest::newRow("word") << "abc" << false << "5";
        QTest::newRow("fraction") << "1.5" << false << "5";
    }
    void wholeNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        SettingsDocument doc(json{{"N", 5}});
        const SettingsField f = fieldOf("N", SettingsFieldKind::WholeNumber);
        // The return value tells whether the text was taken. For "80a" it is false and the
        // document still holds 5, so a leading number is not enough to make the text count.
        QCOMPARE(doc.editText(f, typed), accepted);
        // Comparing the dumped JSON checks the type along with the value: the integer gives 12, a
        // string would give "12" in quotes and a floating value 12.0.
        QCOMPARE(QString::fromStdString(doc.json()["N"].dump()), stored);
        QVERIFY(doc.json()["N"].is_number_integer());
    }

    // A port field reads the current key when it is there at all, and an
    // edit writes every name the server sent (the legacy one when neither).
    void portPairs_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("posted");
        QTest::newRow("legacy only") << R"({"HttpServerPortNumber":8096})" << "8096" << R"({"HttpServerPortNumber":9000})";
        // With both names present the current one is shown, 8096 and not 1, and one edit brings
        // the two to 9000 so that they cannot disagree afterwards.
        QTest::newRow("both") << R"({"HttpServerPortNumber":1,"InternalHttpPort":8096})" << "8096"
                              << R"({"HttpServerPortNumber":9000,"InternalHttpPort":9000})";
        QTest::newRow("neither") << R"({})" << "0" << R"({"HttpServerPortNumber":9000})";
        // A null under the current key still counts as present: the field shows 0 and does not
        // fall back to the legacy 5. The edit then writes both names, because both were received.
        QTest::newRow("current null") << R"({"HttpServerPortNumber":5,"InternalHttpPort":null})" << "0"
                                      << R"({"HttpServerPortNumber":9000,"InternalHttpPort":9000})";
    }
    void portPairs()
    {
        QFETCH(QString, received);
        QFETCH(QString, shown);
        QFETCH(QString, posted);
        SettingsDocument doc(json::parse(received.toStdString()));
        SettingsField f = fieldOf("InternalHttpPort", SettingsFieldKind::PortPair);
        f.legacyKey = QStringLiteral("HttpServerPortNumber");
        QCOMPARE(doc.text(f), shown);
        // A copy taken before the refused edit. Comparing whole documents shows that "80a" changed
        // neither port name and added no key.
        const json before = doc.json();
        QVERIFY(!doc.editText(f, QStringLiteral("80a")));
        QVERIFY(doc.json() == before);
        QVERIFY(doc.editText(f, QStringLiteral("9000")));
        // This JSON type keeps object keys sorted, so the expected text lists HttpServerPortNumber
        // first whatever order the edit wrote them in.
        QCOMPARE(QString::fromStdString(doc.json().dump()), posted);
    }

    void megabits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("bits");
        QTest::newRow("one and a half") << "1.5" << true << qint64(1500000);
        // The typed megabits are multiplied by 1,000,000 and the fraction is cut off: 0.0000001
        // gives 0.1 bit, which is stored as 0, the same value that empty text stores.
        QTest::newRow("tiny cut to 0") << "0.0000001" << true << qint64(0);
        QTest::newRow("empty: no limit") << "" << true << qint64(0);
        // 2.26 has no exact binary form, yet the stored number must be exactly 2260000 and not one
        // bit less.
        QTest::newRow("two point two six") << "2.26" << true << qint64(2260000);
        QTest::newRow("comma") << "1,5" << false << qint64(8000000);
        QTest::newRow("letters") << "abc" << false << qint64(8000000);
    }
    void megabits()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(qint64, bits);
        SettingsDocument doc(json{{"RemoteClientBitrateLimit", 8000000}});
        const SettingsField f = fieldOf("RemoteClientBitrateLimit", SettingsFieldKind::Mbps);
        // The stored 8000000 is shown with one decimal. The refused rows expect this same 8000000
        // afterwards, so a comma or letters leave the limit as it was.
        QCOMPARE(doc.text(f), QStringLiteral("8.0"));
        QCOMPARE(doc.editText(f, typed), accepted);
        QCOMPARE(doc.json()["RemoteClientBitrateLimit"].get<qint64>(), bits);
        // The display rounds to one decimal, 1.56 to 1.6, so writing the shown text back without
        // an edit would turn 1560000 into 1600000. A limit of 0 shows as empty text, the
        // counterpart of empty text storing 0.
        QCOMPARE(settingsMbpsText(1560000), QStringLiteral("1.6"));
        QCOMPARE(settingsMbpsText(0), QString());
    }

    // Widths, codecs, choices, nested keys, null ids and the filled date format.
    void otherFields()
    {
        // The unrelated key is here to be checked at the end: after all the edits below, it must
        // still hold 1.
        SettingsDocument doc(json{{"Other", 1}});
        SettingsField widths = fieldOf("TrickplayOptions/WidthResolutions", SettingsFieldKind::Widths);
        widths.fallback = QStringLiteral("320");
        QCOMPARE(doc.text(widths), QStringLiteral("320"));
        QVERIFY(!doc.contains(QStringLiteral("TrickplayOptions"))); // a missing object stays missing until edited
        // The list is split at commas and each part trimmed; "abc" and 0 are dropped and the edit
        // still succeeds, unlike in a number field, where bad text refuses the whole edit. The
        // slash in the key creates the missing outer object on this first write.
        QVERIFY(doc.editText(widths, QStringLiteral("320, 480,abc,0 ,640")));
        QCOMPARE(QString::fromStdString(doc.json()["TrickplayOptions"].dump()), QStringLiteral(R"({"WidthResolutions":[320,480,640]})"));
        QCOMPARE(doc.text(widths), QStringLiteral("320, 480, 640"));

        const SettingsField codecs = fieldOf("HardwareDecodingCodecs", SettingsFieldKind::CodecSet);
        doc.setEntry(codecs, QStringLiteral("hevc"), true);
        doc.setEntry(codecs, QStringLiteral("h264"), true);
        // Switching on an entry that is already there adds no second copy and does not move it, so
        // the order stays hevc, h264. One switch-off is then enough to remove hevc.
        doc.setEntry(codecs, QStringLiteral("hevc"), true);
        QCOMPARE(doc.list(codecs), (QStringList{QStringLiteral("hevc"), QStringLiteral("h264")}));
        doc.setEntry(codecs, QStringLiteral("hevc"), false);
        QCOMPARE(doc.list(codecs), QStringList{QStringLiteral("h264")});

        SettingsField method = fieldOf("DeinterlaceMethod", SettingsFieldKind::Choice);
        method.values = {QStringLiteral("yadif"), QStringLiteral("bwdif")};
        // With no stored value, the first of the allowed values is shown.
        QCOMPARE(doc.choice(method), QStringLiteral("yadif"));
        QVERIFY(!doc.contains(method.key)); // shown, not written

        SettingsField percent = fieldOf("MaxResumePct", SettingsFieldKind::Percent);
        percent.minimum = 1;
        // The slider position is kept within the field's range: the missing key gives the minimum
        // of 1 here, and a stored 120 gives 100.
        QCOMPARE(doc.position(percent), 1);
        SettingsDocument high(json{{"MaxResumePct", 120}});
        QCOMPARE(high.position(percent), 100);

        const SettingsField user = fieldOf("UserId", SettingsFieldKind::NullableId);
        // An empty choice is stored as JSON null and not as an empty string, which is how a
        // nullable id says that nobody is chosen.
        doc.setChoice(user, QString());
        QVERIFY(doc.json()["UserId"].is_null());

        doc.fillText(QStringLiteral("ReleaseDateFormat"), QStringLiteral("yyyy-MM-dd"));
        QVERIFY(doc.json()["ReleaseDateFormat"] == json("yyyy-MM-dd"));
        // Filling is for a text that has no value yet. The first call wrote the format into the
        // missing key; this second one finds it there and must leave it.
        doc.fillText(QStringLiteral("ReleaseDateFormat"), QStringLiteral("other"));
        QVERIFY(doc.json()["ReleaseDateFormat"] == json("yyyy-MM-dd"));
        QVERIFY(doc.json()["Other"] == json(1));
    }

    // ---- forms over the fake server ----

    // Saved untouched, the document reaches the server key for key with the
    // same JSON types; a missing key stays absent.
    void untouchedRoundTrip()
    {
        FormRig rig;
        json &config = rig.admin.serverConfiguration();
        // A key with no form row, holding an integer, a fraction and a null inside a nested array.
        // It shows that values the form does not show pass through with their types kept.
        config["Zz"] = {{"a", json::array({1, 2.5, nullptr})}};
        config.erase("ServerName");
        // Saved as text because config refers to the fake server's own document, which the post
        // replaces; comparing with config afterwards would compare the document with itself.
        const std::string before = config.dump();
        QVERIFY(rig.open(SettingsFormModel::General));
        // Watches the row model for the rest of the test and reports a broken model rule, such as
        // a wrong row count or an insert that was not announced, as a test failure.
        QAbstractItemModelTester tester(rig.form->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rig.form->rowList().at(rig.row("ServerName")).text, QString());
        QVERIFY(rig.saved("/System/Configuration", 0));
        QCOMPARE(rig.admin.serverConfiguration().dump(), before);
        QVERIFY(!rig.admin.serverConfiguration().contains("ServerName"));
        QVERIFY(!rig.admin.serverConfiguration().contains("TrickplayOptions") || config.contains("TrickplayOptions"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Settings saved"), 5000);
    }

    // "80a" in a port and "1,5" as a bitrate mark their field and hold the
    // save; fixed, the save goes out with the number.
    void notANumberHoldsTheSave_data()
    {
        // The document column is the path that must receive the post, and stored is the JSON text
        // expected under key. "1.5" is thus typed in megabits and stored as 1500000, while the
        // peak keeps its fraction as 12.5.
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("port") << int(SettingsFormModel::Networking) << "InternalHttpPort" << "/System/Configuration/network"
                              << "80a" << "8097" << "InternalHttpPort" << "8097";
        QTest::newRow("bitrate") << int(SettingsFormModel::Streaming) << "RemoteClientBitrateLimit" << "/System/Configuration"
                                 << "1,5" << "1.5" << "RemoteClientBitrateLimit" << "1500000";
        QTest::newRow("decimal") << int(SettingsFormModel::Playback) << "TonemappingPeak" << "/System/Configuration/encoding"
                                 << "12a" << "12.5" << "TonemappingPeak" << "12.5";
    }
    void notANumberHoldsTheSave()
    {
        QFETCH(int, form);
        QFETCH(QString, row);
        QFETCH(QString, document);
        QFETCH(QString, bad);
        QFETCH(QString, good);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        FormRig rig;
        QVERIFY(rig.open(SettingsFormModel::Form(form)));
        const int r = rig.form->rowOf(row);
        QVERIFY(r >= 0);
        rig.form->editText(r, bad);
        QVERIFY(rig.form->invalid());
        QVERIFY(rig.form->rowList().at(r).invalid);
        QCOMPARE(rig.form->rowList().at(r).text, bad); // kept as typed
        rig.form->save();
        // The message shows that the save has been dealt with. Counting posts before it appears
        // could give 0 merely because nothing had happened yet.
        QTRY_VERIFY_WITH_TIMEOUT(rig.snackBars.text().startsWith(QLatin1String("Failed to save settings: ")), 5000);
        QCOMPARE(rig.posts(document.toLatin1().constData()), 0);
        rig.form->editText(r, good);
        QVERIFY(!rig.form->invalid());
        // The count before is still 0, since the held save sent no request.
        QVERIFY(rig.saved(document.toLatin1().constData(), 0));
        // The plain path means the server configuration. Otherwise the last part of the path names
        // the document, so /System/Configuration/network is looked up as "network".
        const json &posted = document.endsWith(QLatin1String("Configuration"))
                                 ? rig.admin.serverConfiguration()
                                 : rig.admin.namedConfiguration(document.section(u'/', -1));
        QCOMPARE(QString::fromStdString(posted[key.toStdString()].dump()), stored);
    }

    // A refused save is told with the server's reason and keeps every edit:
    // saving again posts the same document.
    void refusedSaveKeepsTheForm()
    {
        FormRig rig;
        QVERIFY(rig.open(SettingsFormModel::General));
        rig.form->editText(rig.row("ServerName"), QStringLiteral("Renamed"));
        // The fault applies to one request: the first save meets the 500 and the second reaches
        // the fake server's normal handling.
        rig.fake.server.http().addFault("POST", QStringLiteral("^/System/Configuration$"),
                                        FakeResponse::json(json{{"Message", "Disk is full"}}, 500), 1);
        // This is true although the save is refused, because the helper waits for the post and the
        // end of saving, not for success. The checks that follow tell the refusal from a success.
        QVERIFY(rig.saved("/System/Configuration", 0));
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Failed to save settings: Disk is full"), 5000);
        QCOMPARE(rig.form->rowList().at(rig.row("ServerName")).text, QStringLiteral("Renamed"));
        QVERIFY(rig.admin.serverConfiguration()["ServerName"] != json("Renamed"));
        QVERIFY(rig.saved("/System/Configuration", 1));
        QVERIFY(rig.admin.serverConfiguration()["ServerName"] == json("Renamed"));
        // A key that the test does not edit is still there after the second post, so the retry
        // sent the whole document and not just the changed name.
        QVERIFY(rig.admin.serverConfiguration().contains("CastReceiverApplications"));
    }

    // The default entry stores ""; a stored culture the list lacks is kept
    // and offered; a list that fails gives a text field with its hint.
    void codeChoices()
    {
        FormRig rig;
        rig.admin.serverConfiguration()["UICulture"] = "xx-YY";
        // Only the cultures list fails. The metadata language row falls back to a text field,
        // while the interface culture and country rows stay choices, so one failed list neither
        // spoils the others nor fails the load.
        rig.fake.server.http().addFault("GET", QStringLiteral("^/Localization/Cultures$"), FakeResponse::text("down", 500));
        QVERIFY(rig.open(SettingsFormModel::General));
        const SettingsFormRow culture = rig.form->rowList().at(rig.row("UICulture"));
        QCOMPARE(culture.kind, int(SettingsFormModel::Choice));
        QCOMPARE(culture.choices.constFirst(), QStringLiteral("Default"));
        // The stored code that the list does not know is added at the end and selected. Without it
        // the row would have to show another language than the one in use.
        QCOMPARE(culture.choices.constLast(), QStringLiteral("xx-YY"));
        QCOMPARE(culture.choiceIndex, culture.choices.size() - 1);
        const SettingsFormRow language = rig.form->rowList().at(rig.row("PreferredMetadataLanguage"));
        QCOMPARE(language.kind, int(SettingsFormModel::Field));
        QCOMPARE(language.hint, QStringLiteral("e.g. en, de, fr"));
        QCOMPARE(rig.form->rowList().at(rig.row("MetadataCountryCode")).kind, int(SettingsFormModel::Choice));
        rig.form->choose(rig.row("MetadataCountryCode"), 0);
        QVERIFY(rig.saved("/System/Configuration", 0));
        QVERIFY(rig.admin.serverConfiguration()["MetadataCountryCode"] == json(""));
        QVERIFY(rig.admin.serverConfiguration()["UICulture"] == json("xx-YY"));
    }

    // The rows shown for each acceleration kind (an unknown stored kind shows
    // "none" yet counts as another kind).
    void transcodingRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // The rows that depend on the acceleration kind. A row that comes to depend on it must be
        // added here too, or the hidden lists built from this one will not check for it.
        const QStringList all = {"VaapiDevice", "QsvDevice", "EnableEnhancedNvdecDecoder", "PreferSystemNativeHwDecoder",
                                 "EnableIntelLowPowerH264HwEncoder", "EnableVppTonemapping", "VppTonemappingBrightness",
                                 "EnableVideoToolboxTonemapping"};
        // Gives the ids not in the shown list, so every row of data checks both what must appear
        // and what must not.
        const auto rest = [&all](const QStringList &shown) {
            QStringList out;
            for (const QString &id : all)
                if (!shown.contains(id))
                    out << id;
            return out;
        };
        const QStringList vaapi = {"VaapiDevice", "PreferSystemNativeHwDecoder", "EnableIntelLowPowerH264HwEncoder",
                                   "EnableVppTonemapping", "VppTonemappingBrightness"};
        const QStringList qsv = {"QsvDevice", "PreferSystemNativeHwDecoder", "EnableIntelLowPowerH264HwEncoder",
                                 "EnableVppTonemapping", "VppTonemappingBrightness"};
        const QStringList nvenc = {"EnableEnhancedNvdecDecoder", "PreferSystemNativeHwDecoder"};
        const QStringList vt = {"PreferSystemNativeHwDecoder", "EnableVideoToolboxTonemapping"};
        QTest::newRow("missing") << QString() << QStringList() << all;
        QTest::newRow("none") << "none" << QStringList() << all;
        QTest::newRow("unknown") << "mystery" << QStringList{"PreferSystemNativeHwDecoder"} << rest({"PreferSystemNativeHwDecoder"});
        QTest::newRow("vaapi") << "vaapi" << vaapi << rest(vaapi);
        QTest::newRow("qsv") << "qsv" << qsv << rest(qsv);
        QTest::newRow("nvenc") << "nvenc" << nvenc << rest(nvenc);
        QTest::newRow("videotoolbox") << "videotoolbox" << vt << rest(vt);
    }
    void transcodingRows()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        FormRig rig;
        // Changed before the form opens, because the form works on the document as it was when
        // loaded. An empty kind stands for the key being absent, which is a different case from
        // the stored word "none".
        json &encoding = rig.admin.namedConfiguration(QStringLiteral("encoding"));
        if (kind.isEmpty())
            encoding.erase("HardwareAccelerationType");
        else
            encoding["HardwareAccelerationType"] = kind.toStdString();
        QVERIFY(rig.open(SettingsFormModel::Playback));
        const QStringList ids = rig.rowIds();
        for (const QString &id : shown)
            QVERIFY2(ids.contains(id), qPrintable(id));
        for (const QString &id : hidden)
            QVERIFY2(!ids.contains(id), qPrintable(id));
        const SettingsFormRow accel = rig.form->rowList().at(rig.row("HardwareAccelerationType"));
        const QStringList known = {"none", "amf", "vaapi", "qsv", "nvenc", "v4l2m2m", "rkmpp", "videotoolbox"};
        // The order of the known list must match the form's choices. "qsv" gives 3; "mystery" and
        // the empty kind are not found, and their -1 is raised to 0, the entry for "none".
        QCOMPARE(accel.choiceIndex, std::max(0, int(known.indexOf(kind))));
    }

    // Choosing a kind shows its rows at once; codecs keep the order they were
    // switched on in; the fallback font path shows only when its switch is on.
    void transcodingEdits()
    {
        FormRig rig;
        rig.admin.namedConfiguration(QStringLiteral("encoding"))["FallbackFontPath"] = "/fonts";
        QVERIFY(rig.open(SettingsFormModel::Playback));
        QVERIFY(!rig.rowIds().contains(QStringLiteral("VaapiDevice")));
        // Choosing a kind inserts rows, so each later call looks up its row anew. An index taken
        // before this line could point at another setting.
        rig.form->choose(rig.row("HardwareAccelerationType"), 2); // "vaapi"
        QVERIFY(rig.rowIds().contains(QStringLiteral("VaapiDevice")));
        QCOMPARE(rig.form->rowList().at(rig.row("VaapiDevice")).hint, QStringLiteral("/dev/dri/renderD128"));
        // Each codec has its own switch row, with an id made of the list's key, a colon and the
        // codec. Switching on hevc and then h264 must post them in that order.
        rig.form->setChecked(rig.row("HardwareDecodingCodecs:hevc"), true);
        rig.form->setChecked(rig.row("HardwareDecodingCodecs:h264"), true);
        QVERIFY(!rig.rowIds().contains(QStringLiteral("FallbackFontPath")));
        rig.form->setChecked(rig.row("EnableFallbackFont"), true);
        QVERIFY(rig.rowIds().contains(QStringLiteral("FallbackFontPath")));
        QCOMPARE(rig.form->rowList().at(rig.row("FallbackFontPath")).text, QStringLiteral("/fonts"));
        QVERIFY(rig.saved("/System/Configuration/encoding", 0));
        const json &posted = rig.admin.namedConfiguration(QStringLiteral("encoding"));
        QVERIFY(posted["HardwareAccelerationType"] == json("vaapi"));
        QVERIFY(posted["HardwareDecodingCodecs"] == json::array({"hevc", "h264"}));
        QVERIFY(posted["EncodingThreadCount"] == json(-1));
        QVERIFY(!posted.contains("DeinterlaceMethod")); // shown as "YADIF", never chosen
    }

    // Trickplay: a missing options object stays missing when nothing is
    // edited; an emptied interval stores its default; other keys untouched.
    void trickplay()
    {
        FormRig rig;
        rig.admin.serverConfiguration().erase("TrickplayOptions");
        QVERIFY(rig.open(SettingsFormModel::Trickplay));
        // The interval 10000 and the quality 4 are defaults for display, as the options object is
        // absent. The save that follows proves that showing them does not write them.
        QCOMPARE(rig.form->rowList().at(rig.row("TrickplayOptions/Interval")).text, QStringLiteral("10000"));
        QCOMPARE(rig.form->rowList().at(rig.row("TrickplayOptions/Qscale")).position, 4);
        QVERIFY(rig.saved("/System/Configuration", 0));
        QVERIFY(!rig.admin.serverConfiguration().contains("TrickplayOptions"));
        // Emptied fields store their own defaults, 10000 and 1, where a whole number without a
        // default stores 0. The object then holds just these two keys; the quality shown as 4
        // stays out because it was not edited.
        rig.form->editText(rig.row("TrickplayOptions/Interval"), QString());
        rig.form->editText(rig.row("TrickplayOptions/ProcessThreads"), QString());
        QVERIFY(rig.saved("/System/Configuration", 1));
        QCOMPARE(QString::fromStdString(rig.admin.serverConfiguration()["TrickplayOptions"].dump()),
                 QStringLiteral(R"({"Interval":10000,"ProcessThreads":1})"));
    }

    // Library display posts the server configuration, then "metadata" only
    // after the first succeeded; a "metadata" it could not read is neither
    // shown nor posted.
    void libraryDisplay()
    {
        FormRig rig;
        // A key without a row, added to show that the second document is also posted whole.
        rig.admin.namedConfiguration(QStringLiteral("metadata"))["Keep"] = 3;
        QVERIFY(rig.open(SettingsFormModel::Display));
        // Entry 1 stands for true and entry 0 for false, so the choice below must store the JSON
        // value false and not the number 0.
        QCOMPARE(rig.form->rowList().at(rig.row("UseFileCreationTimeForDateAdded")).choiceIndex, 1);
        rig.form->choose(rig.row("UseFileCreationTimeForDateAdded"), 0);
        rig.form->setChecked(rig.row("EnableFolderView"), true);
        rig.fake.server.http().addFault("POST", QStringLiteral("^/System/Configuration$"), FakeResponse::text("no", 500), 1);
        // The first post is refused, and the form is idle again when this returns. A count of 0
        // for "metadata" on the next line therefore means that it was skipped, not that it was
        // still to come.
        QVERIFY(rig.saved("/System/Configuration", 0));
        QCOMPARE(rig.posts("/System/Configuration/metadata"), 0);
        QVERIFY(rig.saved("/System/Configuration", 1));
        // The second post follows the first, so it is waited for separately. The edits survived
        // the refused attempt, as the checks below find both of them stored.
        QTRY_COMPARE_WITH_TIMEOUT(rig.posts("/System/Configuration/metadata"), 1, 5000);
        QVERIFY(rig.admin.serverConfiguration()["EnableFolderView"] == json(true));
        QCOMPARE(QString::fromStdString(rig.admin.namedConfiguration(QStringLiteral("metadata")).dump()),
                 QStringLiteral(R"({"Keep":3,"UseFileCreationTimeForDateAdded":false})"));

        // The form still opens when "metadata" cannot be read, but without its row. Posting it
        // anyway would overwrite the server's settings with a document that was not loaded.
        FormRig unread;
        unread.fake.server.http().addFault("GET", QStringLiteral("^/System/Configuration/metadata$"), FakeResponse::text("no", 500));
        QVERIFY(unread.open(SettingsFormModel::Display));
        QCOMPARE(unread.row("UseFileCreationTimeForDateAdded"), -1);
        QVERIFY(unread.saved("/System/Configuration", 0));
        QCOMPARE(unread.posts("/System/Configuration/metadata"), 0);
    }

    // NFO: the empty entry posts null, a user posts its id, an unnamed user
    // is listed by id, an empty date format is filled in.
    void nfo()
    {
        FormRig rig;
        json &nfo = rig.admin.namedConfiguration(QStringLiteral("xbmcmetadata"));
        // An id that belongs to no listed user. The row shows "None" at index 0, yet the save
        // keeps "gone", because the shown entry is written once it is chosen and not before.
        nfo["UserId"] = "gone";
        nfo["ReleaseDateFormat"] = "";
        QVERIFY(rig.open(SettingsFormModel::Nfo));
        const SettingsFormRow user = rig.form->rowList().at(rig.row("UserId"));
        QCOMPARE(user.choiceIndex, 0);
        QCOMPARE(user.choices.constFirst(), QStringLiteral("None"));
        QVERIFY(user.choices.contains(QStringLiteral("demo")));
        QVERIFY(rig.saved("/System/Configuration/xbmcmetadata", 0));
        QVERIFY(rig.admin.namedConfiguration(QStringLiteral("xbmcmetadata"))["UserId"] == json("gone"));
        QVERIFY(rig.admin.namedConfiguration(QStringLiteral("xbmcmetadata"))["ReleaseDateFormat"] == json("yyyy-MM-dd"));
        // The index is found by the visible name, while the stored value is that user's id. Going
        // back to entry 0 afterwards stores null.
        rig.form->choose(rig.row("UserId"), int(user.choices.indexOf(QStringLiteral("demo"))));
        QVERIFY(rig.saved("/System/Configuration/xbmcmetadata", 1));
        QVERIFY(rig.admin.namedConfiguration(QStringLiteral("xbmcmetadata"))["UserId"] == json(rig.fake.server.demoUserId().toStdString()));
        rig.form->choose(rig.row("UserId"), 0);
        QVERIFY(rig.saved("/System/Configuration/xbmcmetadata", 2));
        QVERIFY(rig.admin.namedConfiguration(QStringLiteral("xbmcmetadata"))["UserId"].is_null());
    }

    // Networking's lists: entries trimmed, blanks add nothing, a repeated
    // entry twice, deleting by position; the filter chips write only when
    // the other one is chosen.
    void networkingLists()
    {
        FormRig rig;
        QVERIFY(rig.open(SettingsFormModel::Networking));
        // This index can be kept through the edits below, because the entries live inside the row
        // and do not add rows of their own.
        const int proxies = rig.row("KnownProxies");
        QVERIFY(!rig.form->addEntry(proxies, QStringLiteral("   ")));
        QVERIFY(rig.form->addEntry(proxies, QStringLiteral(" 10.0.0.1 ")));
        QVERIFY(rig.form->addEntry(proxies, QStringLiteral("10.0.0.1")));
        QVERIFY(rig.form->addEntry(proxies, QStringLiteral("10.0.0.2")));
        rig.form->removeEntry(proxies, 1);
        QCOMPARE(rig.form->rowList().at(proxies).entries, (QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")}));
        // Choosing entry 0 here writes nothing, so the key is still missing from the posted
        // document below.
        rig.form->choose(rig.row("IsRemoteIPFilterBlacklist"), 0);
        QVERIFY(rig.saved("/System/Configuration/network", 0));
        const json &network = rig.admin.namedConfiguration(QStringLiteral("network"));
        QVERIFY(network["KnownProxies"] == json::array({"10.0.0.1", "10.0.0.2"}));
        QVERIFY(!network.contains("IsRemoteIPFilterBlacklist"));
        QVERIFY(network["InternalHttpPort"] == json(8096));
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Networking settings saved. A server restart may be required."), 5000);
    }

    // A failed load shows its reason and Retry; Emby fails before any request.
    void failures()
    {
        FormRig rig;
        // The 404 is given once, so the same form can load again and succeed. This shows that a
        // failed load leaves the form fit for a retry.
        rig.fake.server.http().addFault("GET", QStringLiteral("^/System/Configuration/branding$"), FakeResponse::text("no", 404), 1);
        QVERIFY(!rig.open(SettingsFormModel::Branding));
        QVERIFY(rig.form->failed());
        QCOMPARE(rig.form->loadFailedText(), QStringLiteral("Failed to load branding settings"));
        QVERIFY(!rig.form->errorText().isEmpty());
        rig.form->load();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.form->loading() && !rig.form->failed(), 10000);
        QCOMPARE(rig.form->rowList().at(rig.row("LoginDisclaimer")).text, QStringLiteral("<b>Authorised users only</b>"));

        SignedInFakeServer emby(FakeFlavour::emby);
        AdminCollaborators c;
        c.administrationSupported = [&emby] { return emby.client->capabilities().administration; };
        c.settings = std::make_shared<AdminSettingsRepository>(AdminSettingsRepository::Collaborators{[&emby] { return emby.client; }});
        WithAdminServices<SettingsFormModel> form(c, nullptr);
        form.setForm(SettingsFormModel::Networking);
        // Counted after sign-in and before the load, so that requests made while signing in do not
        // hide or imitate one made by the form.
        const qsizetype before = emby.server.http().requests().size();
        form.load();
        QTRY_VERIFY_WITH_TIMEOUT(form.failed(), 10000);
        QCOMPARE(form.errorText(), QStringLiteral("Admin not supported on Emby yet"));
        QCOMPARE(emby.server.http().requests().size(), before);
    }

    // A screen left while its load or save is on the way changes nothing and
    // tells nothing when the answer comes.
    void leftWhileWaiting_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::newRow("load") << false;
        QTest::newRow("save") << true;
    }
    void leftWhileWaiting()
    {
        QFETCH(bool, saving);
        FormRig rig;
        // A save needs a loaded form. The load case starts without one, so that the held request
        // is the first read of the configuration and the final count can be exactly 1.
        if (saving)
            QVERIFY(rig.open(SettingsFormModel::Resume));
        const std::shared_ptr<FakeHold> hold =
            rig.fake.server.http().hold(saving ? "POST" : "GET", QStringLiteral("^/System/Configuration$"), 1);
        if (saving) {
            rig.form->setPosition(rig.row("MinResumePct"), 7);
            rig.form->save();
        } else {
            // Built by hand because open() waits for the load to finish, and this load cannot
            // finish while the server holds its answer.
            rig.form = std::make_unique<WithAdminServices<SettingsFormModel>>(rig.settingsParts(), &rig.snackBars);
            rig.form->setForm(SettingsFormModel::Resume);
            rig.form->load();
        }
        // The request must have reached the server before the form goes; destroying the form
        // earlier would test a request that was possibly never sent.
        QTRY_COMPARE_WITH_TIMEOUT(hold->arrived(), 1, 10000);
        rig.form.reset();
        hold->releaseAll();
        // Leaving does not take back a save already sent: the server still stores 7. What must not
        // happen is a message from the form that is gone.
        if (saving)
            QTRY_VERIFY_WITH_TIMEOUT(rig.admin.serverConfiguration()["MinResumePct"] == json(7), 10000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(rig.fake.count(QStringLiteral("^/System/Configuration$"), "GET"), 1, 10000);
        // A request sent after the held one is answered after it: by then the
        // left screen's flow has had its answer.
        (void)awaitTask(rig.settings->load(QString()));
        QVERIFY(rig.snackBars.text().isEmpty());
    }

    // The splash screen: a capital extension uploads as image/png, another
    // kind of file is refused before any request, removal only after a yes;
    // each success gives a new preview address.
    void splashscreen()
    {
        FormRig rig;
        QTemporaryDir dir;
        // The capital extension is the point of this name: the type must be found regardless of
        // case, as the upload below expects image/png.
        const QString png = dir.filePath(QStringLiteral("splash.PNG"));
        QFile file(png);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The hex escape ends at the P, which is not a hex digit, so the data is the byte 0x89
        // followed by plain text. Closing the file flushes it before the upload reads it.
        file.write("\x89PNG fake bytes");
        file.close();
        WithAdminServices<BrandingSplashModel> splash(rig.settingsParts(), &rig.snackBars);
        // The number after t= is the version, 0 before any success. The next check makes sure that
        // joining the server's address and the path leaves no double slash.
        QVERIFY(splash.address().endsWith(QLatin1String("/Branding/Splashscreen?t=0")));
        QVERIFY(!splash.address().contains(QLatin1String("//Branding")));
        splash.upload(QUrl::fromLocalFile(dir.filePath(QStringLiteral("notes.txt"))));
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Failed to upload splashscreen"), 5000);
        // The message may come before the refused upload has fully ended, so the test waits until
        // the model is idle before it starts the next one.
        QTRY_VERIFY_WITH_TIMEOUT(!splash.busy(), 5000);
        QCOMPARE(rig.posts("/Branding/Splashscreen"), 0);
        splash.upload(QUrl::fromLocalFile(png));
        QTRY_COMPARE_WITH_TIMEOUT(splash.version(), 1, 10000);
        QCOMPARE(rig.admin.splashscreen(), QByteArray("\x89PNG fake bytes"));
        QCOMPARE(rig.admin.splashscreenType(), QByteArray("image/png"));
        // Asking opens the question and sends nothing. The count of 0 after the cancel shows this;
        // the request goes out with confirmDelete().
        splash.requestDelete();
        QVERIFY(splash.confirming());
        splash.cancelDelete();
        QCOMPARE(rig.fake.count(QStringLiteral("^/Branding/Splashscreen$"), "DELETE"), 0);
        splash.requestDelete();
        splash.confirmDelete();
        // The version rises by one per success: the upload made it 1 and the removal 2, while the
        // refused file and the cancelled removal added nothing. The changed address keeps a cached
        // picture from being shown again.
        QTRY_COMPARE_WITH_TIMEOUT(splash.version(), 2, 10000);
        QVERIFY(rig.admin.splashscreen().isEmpty());
        QVERIFY(splash.address().endsWith(QLatin1String("?t=2")));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file.
// Without it the class's meta-object code would be missing and the test would not link.
TARVO_TEST_GUILESS_MAIN(TestSettingsForms)
#include "test_settings_forms.moc"
