/*
 * Derives a demo server's id by hashing its kind and folder, and edits a filled server so that its
 * films differ from another demo's. The edit walks the stored items once, gathers removals and new
 * copies, and applies them when the walk is over. The server therefore has to hold its films
 * before the call.
 */
#include "demo_identity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <utility>

namespace tarvo::test {

QString demoServerId(FakeFlavour flavour, const QString &dataDir)
{
    // The absolute path makes "data" and "./data" give one id, and the prefix keeps an Emby and a
    // Jellyfin demo on the same folder apart.
    const QString identity =
        QLatin1String(flavour == FakeFlavour::emby ? "emby:" : "jellyfin:") + QDir(dataDir).absolutePath();
    return QString::fromLatin1(QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Md5).toHex());
}

void giveEmbyDemoItsOwnTitles(FakeMediaServer &server)
{
    const auto ownId = [](nlohmann::json &item, const std::string &id) {
        item["Id"] = id;
        for (nlohmann::json &source : item["MediaSources"])
            source["Id"] = id;
    };
    struct Renamed {
        const char *from;
        const char *to;
        const char *overview;
    };
    static const Renamed renamed[] = {
        {"Night Train to Lisbon", "Night Train to Porto",
         "A night train up the coast to Porto, where a letter left in a dining car waits to be answered."},
        {"Atlas of Clouds", "Atlas of Rain", "A cartographer maps the rain of one wet summer, street by street."}};
    nlohmann::json changed = nlohmann::json::array();
    QStringList gone;
    nlohmann::json own;
    for (const nlohmann::json &item : server.library()["Items"]) {
        if (item.value("Type", "") != "Movie")
            continue;
        // The first film met serves as the pattern for the extra one, so without a film nothing is
        // added.
        if (own.is_null()) {
            own = item;
            ownId(own, kEmbyDemoOwnFilmId);
            own["Name"] = "Tidewater";
            own["SortName"] = "tidewater";
            own["Overview"] = "A ferry that keeps the tide's own timetable, on the Emby demo server only.";
            own["ProviderIds"] = nlohmann::json::object();
            own.erase("UserData");
            for (nlohmann::json &source : own["MediaSources"])
                source["Name"] = own["Name"];
        }
        for (const auto &[from, to, overview] : renamed)
            if (item.value("Name", "") == from) {
                nlohmann::json copy = item;
                std::string id = item.value("Id", "");
                if (id.empty())
                    continue;
                // Changing the first digit gives a new id of the same length: "a1…" becomes "e1…"
                // and "e3…" becomes "f3…".
                id.front() = id.front() == 'e' ? 'f' : 'e';
                ownId(copy, id);
                gone << QString::fromStdString(item.value("Id", ""));
                copy["Name"] = to;
                copy["SortName"] = QString::fromLatin1(to).toLower().toStdString();
                copy["Overview"] = overview;
                changed.push_back(copy);
            }
    }
    if (!own.is_null())
        changed.push_back(own);
    // The old ids go, since the renamed copies are stored under new ones.
    for (const QString &id : gone)
        server.removeItem(id);
    server.putItems(changed);
}

} // namespace tarvo::test
