// The per-row image types page over real preferences: which home rows it
// lists and in what order, each row's stored image type (per server and
// user), and a choice written under the user's key and then pushed.
#include "preference/preference_enums.h"
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "settings_fakes.h"
#include "ui/screens/settings/home_row_image_types_screen_model.h"

#include <typed_preference_store/preference_store.h>

#include "await_task.h"
#include "test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace tarvo;
using pref::HomeSectionType;

namespace {

// Real preferences read from a file written beforehand, for server s1 and user u1. The folder is
// declared first, so it is removed only after the store and the preferences are gone.
struct ImageTypesWorld {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> prefs;
    SettingsServices services{nullptr};
    std::shared_ptr<test::FakeSettingsSession> session = std::make_shared<test::FakeSettingsSession>();

    // The given bytes are spliced in behind the two ids, so they must be empty or start with a
    // comma, as in ,"homeRowImageType_resume":"thumb"; otherwise the file is not valid JSON.
    explicit ImageTypesWorld(const QByteArray &stored)
    {
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("{\"pref_last_server_id\":\"s1\",\"pref_last_user_id\":\"u1\"" + stored + "}");
        // Closing writes out what is still buffered. The store created next reads this file in
        // initBlocking(), so it has to be complete by then.
        file.close();
        store = std::make_unique<PreferenceStore>(path);
        store->initBlocking();
        prefs = std::make_shared<UserPreferences>(*store, std::make_shared<MemorySecretStore>());
        services.preferences = prefs;
        services.session = session;
    }
    // Pending writes are finished while the store and its folder still exist.
    ~ImageTypesWorld() { settle(); }
    // Waits until the store has written what was set so far. Tests call it after a choice, before
    // they look at the stored value and the pushes.
    void settle() { test::awaitTask(store->flushPendingWrites()); }
};

HomeSectionConfig section(HomeSectionType type, bool enabled, int order)
{
    return HomeSectionConfig::builtin(type, enabled, order);
}

// The stored text of a complete list: every default section switched off,
// with the given sections in place of their defaults (the rest appended), so
// nothing is completed on reading.
QString completeList(const QList<HomeSectionConfig> &given)
{
    QList<HomeSectionConfig> out;
    QList<HomeSectionConfig> rest = given;
    for (const HomeSectionConfig &fallback : HomeSectionConfig::defaults()) {
        // Kind and type both have to match before a given section takes a default's place.
        const auto same = std::find_if(rest.begin(), rest.end(), [&](const HomeSectionConfig &s) {
            return s.kind == fallback.kind && s.type == fallback.type;
        });
        if (same == rest.end()) {
            // Defaults that were not given are written as disabled, not left out; a missing
            // built-in would be completed on reading and could show up as a row the test did not
            // ask for.
            out.append(fallback.copyWith(false));
        } else {
            // The entry is copied out first, because erasing it makes the iterator unusable.
            // Taking it from the rest also means it is not appended a second time below.
            out.append(*same);
            rest.erase(same);
        }
    }
    // What is left has no matching default, so it goes to the end of the text. The page's order
    // comes from the order numbers, not from the place in this list.
    out.append(rest);
    return HomeSectionConfig::toJsonString(out);
}

// Joins two roles of every row into one line, such as "resume=banner genres=poster", so a single
// compare covers which rows there are, their order and their values.
QString column(const QAbstractItemModel &rows, const QByteArray &role, const QString &separator = QStringLiteral("="),
               const QByteArray &second = "imageType")
{
    QStringList out;
    const QHash<int, QByteArray> names = rows.roleNames();
    for (int i = 0; i < rows.rowCount(); ++i) {
        // Roles are looked up by name, as a view would, so the tests do not depend on role
        // numbers. A name the model lacks gives 0, which is Qt::DisplayRole, and not an error.
        const QModelIndex index = rows.index(i, 0);
        out << index.data(names.key(role)).toString() + separator + index.data(names.key(second)).toString();
    }
    return out.join(QLatin1Char(' '));
}

QString shown(const QAbstractItemModel &rows) { return column(rows, "sectionType"); }

} // namespace

// Each test builds its page after the preferences are set, so the first check always sees a
// complete load; later changes then show what the page does while it is open.
class TestRowImageTypes : public QObject {
    Q_OBJECT

private slots:
    // The expected text has the section type and the image type of each row. With nothing stored
    // for a row its own default shows: poster for resume, thumb for the small library tiles.
    void listedRows_data()
    {
        QTest::addColumn<QString>("sections");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("expected");
        using T = HomeSectionType;
        // The disabled row sits between the other two by order number, 0, 1, 2, and must vanish
        // without disturbing them.
        QTest::newRow("by order, disabled left out")
            << completeList({section(T::nextUp, true, 2), section(T::resume, true, 0), section(T::latestMedia, false, 1)})
            << QByteArray() << "resume=poster nextup=poster";
        // All five sections are enabled, so whatever is missing from the result was left out for
        // its type or kind; only the small library tiles remain.
        QTest::newRow("media bar, audio resume, library buttons and plugin rows left out")
            << completeList({section(T::mediaBar, true, 0), section(T::resumeAudio, true, 1),
                             section(T::libraryButtons, true, 2), section(T::libraryTilesSmall, true, 3),
                             HomeSectionConfig::pluginDynamic(pref::HomeSectionPluginSource::collections,
                                                              QStringLiteral("s1"), QStringLiteral("c1"), {},
                                                              QStringLiteral("Plugin row"), true, 4)})
            << QByteArray() << "smalllibrarytiles=thumb";
        // Every default is present but off, which has to give an empty page and not bring the
        // defaults back.
        QTest::newRow("no enabled row") << completeList({}) << QByteArray() << "";
        // Two values are stored for the same row: thumb under the bare key and banner under the
        // key ending in _s1_u1. The second one must win.
        QTest::newRow("the user's own choice, not the bare key's")
            << completeList({section(T::resume, true, 0)})
            << QByteArray(",\"homeRowImageType_resume\":\"thumb\",\"homeRowImageType_resume_s1_u1\":\"banner\"")
            << "resume=banner";
        // Each of these keys differs from s1_u1 in one part only, the user or the server, so
        // matching half of the key would be caught. The row falls back to poster.
        QTest::newRow("another user's or server's choice is not this user's")
            << completeList({section(T::resume, true, 0)})
            << QByteArray(",\"homeRowImageType_resume_s1_u2\":\"banner\",\"homeRowImageType_resume_s2_u1\":\"thumb\"")
            << "resume=poster";
        // A stored list lacking built-ins is completed on reading: the
        // appended defaults that are on follow the stored entries.
        QTest::newRow("missing built-ins appended")
            << QStringLiteral("[{\"type\":\"resume\",\"enabled\":true,\"order\":5},"
                              "{\"type\":\"nextup\",\"enabled\":false,\"order\":0}]")
            << QByteArray() << "resume=poster smalllibrarytiles=thumb latestmedia=poster";
        // Text that cannot be parsed does not lead to an empty page: the four default rows that
        // are on appear, in their default order.
        QTest::newRow("unreadable list gives the defaults")
            << QStringLiteral("{not a list") << QByteArray()
            << "smalllibrarytiles=thumb resume=poster nextup=poster latestmedia=poster";
    }
    void listedRows()
    {
        QFETCH(QString, sections);
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        // Image choices are in the file before the store opens, while the section list is set
        // through the preferences afterwards; both must be there before the page is built.
        ImageTypesWorld world(stored);
        test::awaitTask(world.prefs->set(UserPreferences::homeSectionsJson, sections));
        HomeRowImageTypesScreenModel model(world.services);
        QCOMPARE(shown(*model.rows()), expected);
        // Opening the page only reads, so it must not cause a push.
        QCOMPARE(world.session->pushes, 0);
    }

    // The labels of the home sections page, but the audio playlists row is
    // "Playlists" like the playlists row; "My Media" reads Thumbnail.
    void rowsAreLabelled()
    {
        using T = HomeSectionType;
        ImageTypesWorld world({});
        test::awaitTask(world.prefs->set(UserPreferences::homeSectionsJson,
                                         completeList({section(T::libraryTilesSmall, true, 0),
                                                       section(T::playlists, true, 1),
                                                       section(T::audioPlaylists, true, 2)})));
        HomeRowImageTypesScreenModel model(world.services);
        // Two rows may carry the same label, so labels cannot be used to tell rows apart; the
        // section type can.
        QCOMPARE(column(*model.rows(), "label", QStringLiteral(":"), "imageLabel"),
                 QStringLiteral("My Media:Thumbnail Playlists:Poster Playlists:Poster"));
    }

    // A list changed elsewhere (a pull from the companion plugin) rebuilds
    // the page.
    void followsAListChangedElsewhere()
    {
        using T = HomeSectionType;
        ImageTypesWorld world({});
        test::awaitTask(world.prefs->set(UserPreferences::homeSectionsJson, completeList({section(T::resume, true, 0)})));
        HomeRowImageTypesScreenModel model(world.services);
        // The page is already open when this second list is set. Resume now has order 1 and genres
        // 0, so the page has to pick up the new row and also sort it first.
        test::awaitTask(world.prefs->set(UserPreferences::homeSectionsJson,
                                         completeList({section(T::resume, true, 1), section(T::genres, true, 0)})));
        QCOMPARE(shown(*model.rows()), QStringLiteral("genres=poster resume=poster"));
    }

    // A choice is stored under the user's key, the row follows, the push
    // comes after the write; the same value or an unknown one does nothing.
    void aChoiceIsStoredThenPushed()
    {
        ImageTypesWorld world({});
        test::awaitTask(world.prefs->set(UserPreferences::homeSectionsJson,
                                         completeList({section(HomeSectionType::resume, true, 0)})));
        HomeRowImageTypesScreenModel model(world.services);
        // The row is named by its section type and the choice by the stored value, not by the
        // labels shown to the user.
        model.setImageType(QStringLiteral("resume"), QStringLiteral("banner"));
        world.settle();
        // Read from the store directly, past the preferences, to pin the exact key: the section
        // type, then server s1, then user u1.
        QCOMPARE(world.store->getString(QStringLiteral("homeRowImageType_resume_s1_u1")), std::optional<QString>(QStringLiteral("banner")));
        QCOMPARE(shown(*model.rows()), QStringLiteral("resume=banner"));
        // The label has to change together with the value, as both are shown for the row.
        QCOMPARE(model.rows()->index(0, 0).data(model.rows()->roleNames().key("imageLabel")).toString(), QStringLiteral("Banner"));
        QCOMPARE(world.session->pushes, 1);
        // This choice is already stored, so it must not cause another push. The two calls after it
        // fail for other reasons: "wide" is not an image type and "no-such-row" is not listed.
        model.setImageType(QStringLiteral("resume"), QStringLiteral("banner"));
        model.setImageType(QStringLiteral("resume"), QStringLiteral("wide"));
        model.setImageType(QStringLiteral("no-such-row"), QStringLiteral("thumb"));
        world.settle();
        // The count is compared after another flush, which gives any unwanted write from the three
        // calls time to finish. It is still the one push of the first choice.
        QCOMPARE(world.session->pushes, 1);
        // The full set of accepted values in the order offered; "wide" above is refused because it
        // is not among them.
        QCOMPARE(HomeRowImageTypesScreenModel::imageTypes(), (QStringList{"poster", "thumb", "banner"}));
    }
};

TARVO_TEST_MAIN(TestRowImageTypes)
#include "test_row_image_types.moc"
