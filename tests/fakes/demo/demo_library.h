#pragma once

// The demo server's library beyond its films and series: music (three
// albums of tones with tags, cover art and one song's timed lyrics), books
// (EPUB 3, PDF, CBZ, CB7 and a Kindle book), an audiobook with chapters, a photo
// folder, the people of the films with portraits, a local trailer on two
// films, two collections and a playlist, and artwork with each title drawn
// in for every item, library and user. Its items are served at once; its
// files are made on the first start in the data folder and kept (ffmpeg for
// the sound and video, QPainter for the pictures), so later starts only
// read them.

#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

class QProcess;

namespace tarvo::test {

class FakeMediaServer;

// The films' lead (Alex Demo), whom the request service knows as well.
inline constexpr const char *kDemoLeadId = "f4f38caa9523b89acf72665a85f25426";
inline constexpr long long kDemoLeadTmdbId = 9001;

// The series' and seasons' records made to agree with their episodes as
// the library holds them: the number of episodes, how many are unplayed,
// played once all are and the share played, as a server counts them. Next-up
// follows the episodes already; a first run's series then offer Resume where
// an episode was played and Play where none was.
void countSeriesFromEpisodes(FakeMediaServer &server);

class DemoLibrary : public QObject {
    Q_OBJECT

public:
    DemoLibrary(FakeMediaServer &server, QString dataDir, QObject *parent = nullptr);
    ~DemoLibrary() override;

    // The items added to the server's library (music, books, photos,
    // people, collections, the playlist and the trailer).
    static nlohmann::json items();
    // Ids of the items of one type among items(), in order.
    static QStringList idsOf(const QString &type);
    // The id the demo gives a name ("music-library", "album-1").
    static QString idOf(const QString &name);

    // Adds the items and the routes that serve the artwork from the data
    // folder at once, then makes the missing files (the pictures on a worker,
    // the sound and video on ffmpeg, one job after another); `done` reports
    // the outcome once.
    void prepare(std::function<void(bool ready, const QString &message)> done);

private:
    struct Job;
    void installItems();
    void installArtworkRoutes();
    void runNext();
    void finishOne(bool ok, const QString &message);

    FakeMediaServer &m_server;
    QString m_dataDir;
    QList<std::shared_ptr<Job>> m_jobs;
    QProcess *m_process = nullptr;
    int m_pending = 0;
    QString m_failure;
    std::function<void(bool, const QString &)> m_done;
};

} // namespace tarvo::test
