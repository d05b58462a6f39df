/*
 * Fills a fake media server with music, books, photos, collections and a playlist, and makes the
 * files behind them in a data folder. Item ids and file names both come from hashed names, which
 * is how an item finds its file and how a later run recognises what is already made. prepare() is
 * the way in: it installs the items, then the picture routes, then starts the pictures on a worker
 * thread, writes the books itself and queues the ffmpeg jobs, which run one after another. The
 * worker and the queue each count as one pending part, and finishOne() reports when both are over.
 */
#include "demo_library.h"

#include "archive_fixtures.h"
#include "demo_artwork.h"
#include "epub_fixtures.h"
#include "kindle_fixtures.h"

#include "fakes/fake_media_server.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

namespace tarvo::test {

namespace {

using json = nlohmann::json;
// Ticks in one second, the unit of the run times and positions in the items: a track of 24 seconds
// has 240,000,000.
constexpr qint64 kTicks = 10'000'000;
// Used both for the run time in the items and for the length ffmpeg generates, so that the two
// agree.
constexpr int kTrackSeconds = 24;
// Four chapters share these 240 seconds, 60 each. The tone in prepare() changes pitch every 60
// seconds, so a new length or chapter count needs a change there too.
constexpr int kAudiobookSeconds = 240;

std::string sid(const QString &name) { return DemoLibrary::idOf(name).toStdString(); }
std::string str(const QString &text) { return text.toStdString(); }

// One record feeds the album item, its track items and the tags ffmpeg writes into the files.
struct Album {
    QString key;
    QString title;
    // Has to match an artist key in items(), or the album links to an artist that has no item.
    QString artistKey;
    QString artist;
    int year;
    QString genre;
    // Pitch of the first track; each later one is 30 Hz higher, so an album at 262 has tracks at
    // 262, 292 and 322.
    int baseHz;
    QStringList tracks;
};

// Track ids come from positions in this list, not from titles. Reordering albums or tracks would
// pair items with sound files already made for other tracks, because prepare() keeps the files it
// finds.
const QList<Album> &albums()
{
    static const QList<Album> all = {
        {QStringLiteral("album-1"), QStringLiteral("First Light"), QStringLiteral("artist-1"), QStringLiteral("The Sine Waves"),
         2021, QStringLiteral("Ambient"), 220,
         {QStringLiteral("Morning Tone"), QStringLiteral("Slow Rise"), QStringLiteral("Daybreak")}},
        {QStringLiteral("album-2"), QStringLiteral("Harbour Lights"), QStringLiteral("artist-2"), QStringLiteral("Square Harbour"),
         2022, QStringLiteral("Electronic"), 262,
         {QStringLiteral("Lantern"), QStringLiteral("Quay at Night"), QStringLiteral("Low Fog")}},
        {QStringLiteral("album-3"), QStringLiteral("Low Tide"), QStringLiteral("artist-1"), QStringLiteral("The Sine Waves"),
         2023, QStringLiteral("Ambient"), 196,
         {QStringLiteral("Sandbar"), QStringLiteral("Undertow"), QStringLiteral("Shoreline")}},
    };
    return all;
}

// Takes the place of the one-line overview that installItems() gives the other people.
std::string demoLeadBiography()
{
    return "Alex Demo grew up between the harbour and the hills above Lisbon, worked the night ferries for a "
           "decade and came to acting late, in a travelling company that played squares and church halls. "
           "The first film role, a lighthouse keeper with four lines, became the lead when the director rewrote "
           "the script around the performance. Since then Alex has played sailors, surveyors, a clockmaker and "
           "a radio voice heard across a whole series, and narrates the demo library's documentary about the "
           "deep field. Off the set Alex restores boats and teaches a summer class on reading a script aloud.";
}

// Turns positions counted from 0 into a name counted from 1: (0, 0) gives "track-1-1". The track
// item, its sound file, the lyrics and the playlist entries all go through here and so meet on one
// id.
QString trackKey(int album, int track) { return QStringLiteral("track-%1-%2").arg(album + 1).arg(track + 1); }

// The key gives the id and the file name. The extension is the file's suffix, the item's container
// and what prepare() mostly goes by to pick a writer.
struct Book {
    QString key;
    QString title;
    QString author;
    QString extension;
    QString overview;
};

// An extension that prepare() has no branch for is written as a Kindle book, so a new format needs
// a branch there. A changed title or author reaches a book's file only once the old file is
// deleted.
const QList<Book> &books()
{
    static const QList<Book> all = {
        {QStringLiteral("book-epub"), QStringLiteral("The Lighthouse Keeper"), QStringLiteral("Ada Lane"), QStringLiteral("epub"),
         QStringLiteral("A short EPUB 3 with three chapters and pictures.")},
        {QStringLiteral("book-pdf"), QStringLiteral("A Field Guide to Tones"), QStringLiteral("Sam Example"), QStringLiteral("pdf"),
         QStringLiteral("A PDF of six pages.")},
        {QStringLiteral("book-pdf-blank"), QStringLiteral("The Blank Report"), QStringLiteral("Sam Example"), QStringLiteral("pdf"),
         QStringLiteral("A PDF file that holds nothing: the reader says its data is not available.")},
        {QStringLiteral("book-cbz"), QStringLiteral("Harbour Comics No. 1"), QStringLiteral("Alex Demo"), QStringLiteral("cbz"),
         QStringLiteral("A comic book archive of six drawn pages.")},
        {QStringLiteral("book-cb7"), QStringLiteral("Harbour Comics No. 2"), QStringLiteral("Alex Demo"), QStringLiteral("cb7"),
         QStringLiteral("A 7z comic book archive of six drawn pages.")},
        {QStringLiteral("book-kindle"), QStringLiteral("The Kindle Sampler"), QStringLiteral("Ann Reader"), QStringLiteral("mobi"),
         QStringLiteral("A Kindle book, converted by the reader as it opens.")},
        {QStringLiteral("book-cbr"), QStringLiteral("Harbour Comics No. 3"), QStringLiteral("Alex Demo"), QStringLiteral("cbr"),
         QStringLiteral("A RAR comic book archive, which the desktop reader cannot unpack: downloaded, it opens in another program.")},
    };
    return all;
}

// Read by items() and by the chapter file for ffmpeg, so the server's chapters and those inside
// the audiobook have the same names and borders.
const QStringList &audiobookChapters()
{
    static const QStringList names = {QStringLiteral("The Harbour"), QStringLiteral("Out to Sea"), QStringLiteral("The Storm"),
                                      QStringLiteral("Home Again")};
    return names;
}

// A photo's position gives its id and the day in its date. The day is written as "0" plus one
// digit, so the list can hold nine names at most.
const QStringList &photoNames()
{
    static const QStringList names = {QStringLiteral("Dunes"), QStringLiteral("Pier"), QStringLiteral("Sunset"),
                                      QStringLiteral("Rock Pool"), QStringLiteral("Lighthouse"), QStringLiteral("Boats")};
    return names;
}

// The source takes the item's own id. The path is just what the server reports; the real file lies
// in the data folder under the id. Any container other than mp3 is described as AAC, which suits
// the m4b audiobook.
json audioSource(const std::string &id, const QString &path, const std::string &container, qint64 ticks)
{
    const json stream = {{"Index", 0}, {"Type", "Audio"}, {"Codec", container == "mp3" ? "mp3" : "aac"}, {"Channels", 2},
                         {"ChannelLayout", "stereo"}, {"SampleRate", 44100}, {"BitRate", 128000}, {"IsDefault", true}};
    return {{"Id", id}, {"Protocol", "File"}, {"Container", container}, {"Path", str(path)}, {"RunTimeTicks", ticks},
            {"SupportsDirectPlay", true}, {"SupportsDirectStream", true}, {"SupportsTranscoding", false},
            {"MediaStreams", json::array({stream})}};
}

// Maps picture types to tags, such as "Primary" to its tag. The tags come from the same function
// as the ETag of the picture routes, so both change together.
json imageTags(const std::string &id, std::initializer_list<const char *> types)
{
    json tags = json::object();
    for (const char *type : types)
        tags[type] = demoArtTag(QString::fromStdString(id), QLatin1String(type)).toStdString();
    return tags;
}

// A top-level folder. Its key is hashed like the others, and items() hashes the same key again to
// fill in ParentId.
json library(const QString &key, const char *name, const char *collectionType)
{
    const std::string id = sid(key);
    return {{"Id", id}, {"Name", name}, {"Type", "CollectionFolder"}, {"CollectionType", collectionType}, {"IsFolder", true},
            {"ImageTags", imageTags(id, {"Primary"})}};
}

// Lines start three seconds apart, at 1, 4, 7 and so on; the eighth starts at 22, inside the
// 24-second track. A ninth would start at 25, after the song has ended.
json timedLyrics()
{
    static const char *lines[] = {"The morning tone begins", "a single note, then two", "rising slowly through the hall",
                                  "until the light comes through", "hold it, hold it", "and let the last one ring",
                                  "the morning tone is over", "the day can now begin"};
    json out = json::array();
    int at = 1;
    for (const char *line : lines) {
        out.push_back({{"Start", qint64(at) * kTicks}, {"Text", line}});
        at += 3;
    }
    return {{"Metadata", {{"Artist", "The Sine Waves"}, {"Title", "Morning Tone"}}}, {"Lyrics", out}};
}

// QSaveFile writes beside the target and puts the file in place on commit, so a failed write
// leaves no half file under the final name. prepare() depends on that, as it takes an existing
// file for a finished one. Empty data succeeds and gives an empty file, as the blank PDF needs.
bool writeWhole(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// Encodes in memory, as the archive writers take bytes and not files.
QByteArray png(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Builds the book in memory. The chapter loop writes pages and pictures and at the same time
// collects their entries for the manifest, the reading order and the contents, which are written
// after it.
QByteArray epubBook(const Book &book)
{
    using tarvo::kindle::ZipWriter;
    ZipWriter zip;
    // The EPUB container format wants this entry first and uncompressed, so that a reader can tell
    // the type from the first bytes of the file.
    zip.addStored(QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip"));
    zip.addDeflated(QStringLiteral("META-INF/container.xml"), tarvo::test::epub::kContainer);
    const QStringList chapters = {QStringLiteral("The Light on the Rock"), QStringLiteral("A Ship in the Fog"),
                                  QStringLiteral("Morning")};
    // Filled together, one step per chapter, so that a chapter cannot be in the package and
    // missing from the reading order or the contents.
    QByteArray manifest, spine, nav;
    for (int i = 0; i < chapters.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        // The href is relative to the package file in OEBPS and has to match the entry name used
        // further down: "Text/ch1.xhtml" here is "OEBPS/Text/ch1.xhtml" in the archive.
        manifest += "<item id=\"c" + n + "\" href=\"Text/ch" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
        manifest += "<item id=\"img" + n + "\" href=\"Images/picture" + n + ".png\" media-type=\"image/png\"/>\n";
        spine += "<itemref idref=\"c" + n + "\"/>";
        nav += "<li><a href=\"Text/ch" + n + ".xhtml\">" + chapters[i].toUtf8() + "</a></li>";
        // The chapters lie in OEBPS/Text, so the way to a picture goes up one folder first.
        QByteArray body = "<h1>" + chapters[i].toUtf8() + "</h1>\n<p><img src=\"../Images/picture" + n
                          + ".png\" alt=\"Picture " + n + "\"/></p>\n";
        for (int p = 0; p < 6; ++p)
            body += "<p>The keeper climbed the stairs of the lighthouse once more, counting each of the hundred steps, and "
                    "looked out over the water where the evening ships passed slowly by. Paragraph "
                    + QByteArray::number(p + 1) + " of chapter " + n + ".</p>\n";
        zip.addDeflated(QStringLiteral("OEBPS/Text/ch%1.xhtml").arg(i + 1),
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>"
                            + chapters[i].toUtf8() + "</title><link rel=\"stylesheet\" href=\"../Styles/book.css\"/></head><body>"
                            + body + "</body></html>");
        // Stored without deflating, since PNG data is compressed already.
        zip.addStored(QStringLiteral("OEBPS/Images/picture%1.png").arg(i + 1),
                      png(drawDemoPicture(chapters[i], QStringLiteral("book-%1").arg(i), QSize(600, 400))));
    }
    zip.addStored(QStringLiteral("OEBPS/Images/cover.png"),
                  png(drawDemoArt(DemoArtKind::poster, book.title, book.author, DemoLibrary::idOf(book.key), QSize(600, 900))));
    zip.addDeflated(QStringLiteral("OEBPS/Styles/book.css"), "body { font-family: serif; } img { max-width: 100%; }");
    zip.addDeflated(QStringLiteral("OEBPS/nav.xhtml"),
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                    "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title></head><body>"
                    "<nav epub:type=\"toc\"><ol>" + nav + "</ol></nav></body></html>");
    // Written last because it needs the finished lists. The cover is marked twice, by the meta
    // element older readers look for and by the cover-image property of EPUB 3.
    zip.addDeflated(QStringLiteral("OEBPS/content.opf"),
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                    "unique-identifier=\"id\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                    "<dc:identifier id=\"id\">demo-lighthouse</dc:identifier><dc:title>" + book.title.toUtf8()
                        + "</dc:title><dc:creator>" + book.author.toUtf8() + "</dc:creator><dc:language>en</dc:language>"
                    "<meta name=\"cover\" content=\"cover\"/></metadata><manifest>\n"
                    "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
                    "<item id=\"cover\" href=\"Images/cover.png\" media-type=\"image/png\" properties=\"cover-image\"/>\n"
                    "<item id=\"css\" href=\"Styles/book.css\" media-type=\"text/css\"/>\n"
                        + manifest + "</manifest><spine>" + spine + "</spine></package>");
    return zip.finish();
}

// Draws into a ".part" file and renames it at the end, so that a run cut short leaves nothing that
// prepare() would take for a finished book.
bool writePdf(const QString &path, const Book &book)
{
    const QString partial = path + QStringLiteral(".part");
    {
        // The inner block matters: the painter and then the writer are destroyed at its end, which
        // completes the file before it is renamed.
        QPdfWriter pdf(partial);
        pdf.setTitle(book.title);
        pdf.setCreator(QStringLiteral("TarvoTV demo server"));
        pdf.setPageSize(QPageSize(QPageSize::A5));
        // Positions below are in pixels at this resolution, while font sizes are in points. At the
        // writer's default of 1200 dots per inch the margin of 40 would shrink to under a
        // millimetre. It is set before the painter starts, which takes its page size from it.
        pdf.setResolution(96);
        QPainter painter(&pdf);
        // The painter does not start when the file cannot be opened for writing.
        if (!painter.isActive())
            return false;
        const QRect page = painter.viewport();
        for (int i = 0; i < 6; ++i) {
            // The writer begins with a page open, so a new one is asked for only from the second
            // on; otherwise the book would start with a blank page.
            if (i > 0)
                pdf.newPage();
            // Leaves a margin of 40 on both sides and takes a third of the page's height.
            const QImage picture = drawDemoPicture(QStringLiteral("Tone %1").arg(i + 1), QStringLiteral("pdf-%1").arg(i),
                                                   QSize(page.width() - 80, page.height() / 3));
            QFont heading = painter.font();
            heading.setPointSize(20);
            heading.setBold(true);
            painter.setFont(heading);
            painter.drawText(QRect(40, 30, page.width() - 80, 50), Qt::AlignLeft | Qt::AlignVCenter,
                             i == 0 ? book.title : QStringLiteral("Page %1").arg(i + 1));
            painter.drawImage(QPoint(40, 100), picture);
            // Copied from the heading, so the bold has to be switched off again. The next page
            // sets size and weight anew from whatever font this one leaves behind.
            QFont body = heading;
            body.setPointSize(11);
            body.setBold(false);
            painter.setFont(body);
            // The box starts 20 below the picture, which sits at 100, and its height is chosen to
            // end 40 above the foot of the page. The tone named in it rises by 40 a page, from 220
            // to 420.
            painter.drawText(QRect(40, 120 + picture.height(), page.width() - 80, page.height() - picture.height() - 160),
                             Qt::TextWordWrap,
                             QStringLiteral("A tone of %1 hertz sounds clear and steady. Listen to it in the music library of "
                                            "the demo server, then turn the page for the next one.")
                                 .arg(220 + 40 * i));
        }
    }
    // QFile::rename does not replace an existing file, so the way is cleared first.
    QFile::remove(path);
    return QFile::rename(partial, path);
}

// The page numbers are padded to two digits, "page01.png" to "page06.png", so that sorting by name
// gives the reading order even past page nine.
QByteArray cbzBook(const Book &book)
{
    tarvo::kindle::ZipWriter zip;
    for (int i = 0; i < 6; ++i)
        zip.addStored(QStringLiteral("page%1.png").arg(i + 1, 2, 10, QLatin1Char('0')),
                      png(drawDemoComicPage(book.title, i + 1, QSize(800, 1200))));
    return zip.finish();
}

// The same six pages as the zip comic would have for this title, packed as 7z by the test
// fixtures.
QByteArray cb7Book(const Book &book)
{
    QList<tarvo::test::comics::ArchiveItem> pages;
    for (int i = 0; i < 6; ++i)
        pages.append({QStringLiteral("page%1.png").arg(i + 1, 2, 10, QLatin1Char('0')),
                      png(drawDemoComicPage(book.title, i + 1, QSize(800, 1200)))});
    return tarvo::test::comics::writeArchive(pages, tarvo::test::comics::WriteFormat::sevenZip);
}

// A Kindle file is a list of records: first a header that describes the text, then the text in
// compressed pieces. The text is made first, because the header states how many pieces there are.
QByteArray kindleBook(const Book &book)
{
    namespace fx = tarvo::test::kindle;
    QByteArray html = "<html><head><guide></guide></head><body>";
    for (int c = 1; c <= 3; ++c) {
        html += "<h2>Chapter " + QByteArray::number(c) + "</h2>";
        for (int p = 0; p < 4; ++p)
            html += "<p>This page comes from a Kindle book. The reader turns it into an EPUB in memory and shows it like any "
                    "other book.</p>";
        html += "<mbp:pagebreak/>";
    }
    html += "</body></html>";
    QList<QByteArray> records;
    // Each piece covers 4096 bytes of text and is compressed on its own. The cut goes by bytes,
    // which is harmless here as the text is plain ASCII. At roughly 1,600 bytes it fits in one
    // record.
    for (qsizetype at = 0; at < html.size(); at += 4096)
        records << fx::palmDocCompress(html.mid(at, 4096));
    fx::Record0 r0;
    // Stands for PalmDOC compression and has to agree with the function that packed the records
    // above.
    r0.compression = 2;
    // Taken before the header joins the list, so it counts text records alone.
    r0.textRecordCount = quint16(records.size());
    r0.fullName = book.title.toUtf8();
    // The numbers say what each value is: 100 the author, 503 the title, 524 the language.
    r0.exth = QList<std::pair<quint32, QByteArray>>{{100, book.author.toUtf8()}, {503, book.title.toUtf8()}, {524, "en"}};
    // The header has to be record 0, in front of the text.
    records.prepend(r0.bytes());
    return fx::palmDatabase(records);
}

// Writes ffmpeg's metadata format with times in milliseconds. Multiplying before dividing makes
// each chapter end exactly where the next begins: with 240 seconds and four names, the second runs
// from 60000 to 120000. An empty list gives no chapters and never reaches the division.
QByteArray chapterMetadata(const QStringList &names, int seconds)
{
    QByteArray out = ";FFMETADATA1\ntitle=Voices of the Sea\nartist=Ada Lane\n";
    for (int i = 0; i < names.size(); ++i)
        out += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + QByteArray::number(qint64(seconds) * 1000 * i / names.size())
               + "\nEND=" + QByteArray::number(qint64(seconds) * 1000 * (i + 1) / names.size()) + "\ntitle="
               + names[i].toUtf8() + '\n';
    return out;
}

// Limits ffmpeg's output to errors, which end up in the failure message, and lets it overwrite a
// ".part" file left by an earlier run without asking.
QStringList quiet() { return {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")}; }

} // namespace

// One ffmpeg run. It is held by shared pointer because the handler for the end of the process
// still needs it after it has left the queue.
struct DemoLibrary::Job {
    QString output;    // file name in the data folder
    QStringList arguments; // ffmpeg's, writing to output + ".part"
    // May be empty, as for the trailer. If it returns false the job is given up and the queue goes
    // on.
    std::function<bool()> before; // files the job reads, made first
};

// The same name gives the same 32 hex digits in each run, which lets prepare() find earlier files.
// Changing the prefix would give new ids to everything here and leave the old files without an
// item.
QString DemoLibrary::idOf(const QString &name)
{
    return QString::fromLatin1(QCryptographicHash::hash(("tarvotv-demo:" + name).toUtf8(), QCryptographicHash::Md5).toHex());
}

// Built anew from the tables above on each call, without touching a server. Server ids and the
// tags of people's portraits are missing here; installItems() adds them.
json DemoLibrary::items()
{
    json out = json::array();
    out.push_back(library(QStringLiteral("music-library"), "Music", "music"));
    out.push_back(library(QStringLiteral("books-library"), "Books", "books"));
    out.push_back(library(QStringLiteral("photos-library"), "Photos", "photos"));
    out.push_back(library(QStringLiteral("collections-library"), "Collections", "boxsets"));
    out.push_back(library(QStringLiteral("playlists-library"), "Playlists", "playlists"));
    const std::string music = sid(QStringLiteral("music-library"));
    // These keys are the ones the albums name as artistKey, so an album's artist links lead to
    // these items.
    for (const auto &[key, name] : {std::pair{QStringLiteral("artist-1"), "The Sine Waves"},
                                    std::pair{QStringLiteral("artist-2"), "Square Harbour"}}) {
        const std::string id = sid(key);
        out.push_back({{"Id", id}, {"Name", name}, {"Type", "MusicArtist"}, {"IsFolder", true}, {"ParentId", music},
                       {"Overview", std::string(name) + " play slow tones made for the demo server."},
                       {"ImageTags", imageTags(id, {"Primary"})},
                       {"BackdropImageTags", json::array({str(demoArtTag(QString::fromStdString(id), QStringLiteral("Backdrop")))})}});
    }
    for (int a = 0; a < albums().size(); ++a) {
        const Album &album = albums()[a];
        const std::string albumId = sid(album.key);
        const std::string artistId = sid(album.artistKey);
        // Used for the album's artists and again for those of its tracks, so the links cannot
        // drift apart.
        const json artists = json::array({{{"Name", str(album.artist)}, {"Id", artistId}}});
        const json tags = imageTags(albumId, {"Primary"});
        // The run time is the sum of the tracks: 3 tracks of 24 seconds make 720,000,000 ticks.
        out.push_back({{"Id", albumId}, {"Name", str(album.title)}, {"Type", "MusicAlbum"}, {"IsFolder", true},
                       {"ParentId", music}, {"AlbumArtist", str(album.artist)}, {"AlbumArtists", artists},
                       {"ArtistItems", artists}, {"Artists", json::array({str(album.artist)})},
                       {"ProductionYear", album.year}, {"PremiereDate", std::to_string(album.year) + "-03-01T00:00:00.0000000Z"},
                       {"Genres", json::array({str(album.genre)})}, {"ChildCount", album.tracks.size()},
                       {"RunTimeTicks", qint64(album.tracks.size()) * kTrackSeconds * kTicks}, {"ImageTags", tags}});
        for (int t = 0; t < album.tracks.size(); ++t) {
            const std::string id = sid(trackKey(a, t));
            const qint64 ticks = qint64(kTrackSeconds) * kTicks;
            // A track has no picture tag of its own and points to the album's cover instead.
            // HasLyrics is set on the first track of the first album alone, the one installItems()
            // stores lyrics for.
            json track = {{"Id", id}, {"Name", str(album.tracks[t])}, {"Type", "Audio"}, {"MediaType", "Audio"},
                          {"IsFolder", false}, {"ParentId", albumId}, {"AlbumId", albumId}, {"Album", str(album.title)},
                          {"AlbumPrimaryImageTag", tags["Primary"]}, {"AlbumArtist", str(album.artist)},
                          {"AlbumArtists", artists}, {"ArtistItems", artists}, {"Artists", json::array({str(album.artist)})},
                          {"IndexNumber", t + 1}, {"ParentIndexNumber", 1}, {"ProductionYear", album.year},
                          {"Genres", json::array({str(album.genre)})}, {"RunTimeTicks", ticks},
                          {"HasLyrics", a == 0 && t == 0}, {"ImageTags", json::object()},
                          {"MediaSources", json::array({audioSource(id, QStringLiteral("/music/%1/%2.mp3").arg(album.title, album.tracks[t]),
                                                                    "mp3", ticks)})}};
            // The item repeats its source's streams at the top level; copying them keeps the two
            // lists equal.
            track["MediaStreams"] = track["MediaSources"][0]["MediaStreams"];
            out.push_back(track);
        }
    }
    const std::string booksLibrary = sid(QStringLiteral("books-library"));
    for (const Book &book : books()) {
        const std::string id = sid(book.key);
        // The author's id is hashed from the name, so two books by one author point to one person,
        // and installItems() makes that person once.
        out.push_back({{"Id", id}, {"Name", str(book.title)}, {"Type", "Book"}, {"MediaType", "Book"}, {"IsFolder", false},
                       {"ParentId", booksLibrary}, {"Path", str(QStringLiteral("/books/%1.%2").arg(book.title, book.extension))},
                       {"Container", str(book.extension)}, {"Overview", str(book.overview)}, {"ProductionYear", 2024},
                       {"People", json::array({{{"Name", str(book.author)}, {"Type", "Author"}, {"Id", sid(QStringLiteral("person-") + book.author)}}})},
                       {"ImageTags", imageTags(id, {"Primary"})}});
    }
    {
        const std::string id = sid(QStringLiteral("audiobook"));
        const qint64 ticks = qint64(kAudiobookSeconds) * kTicks;
        json chapters = json::array();
        // The chapter's share of the run time: the second of four starts at 600,000,000 ticks, one
        // minute in, the same place as in the chapter file given to ffmpeg.
        for (int i = 0; i < audiobookChapters().size(); ++i)
            chapters.push_back({{"StartPositionTicks", ticks * i / audiobookChapters().size()}, {"Name", str(audiobookChapters()[i])}});
        json item = {{"Id", id}, {"Name", "Voices of the Sea"}, {"Type", "AudioBook"}, {"MediaType", "Audio"}, {"IsFolder", false},
                     {"ParentId", booksLibrary}, {"Path", "/books/Voices of the Sea.m4b"}, {"Container", "m4b"},
                     {"Album", "Voices of the Sea"}, {"AlbumArtist", "Ada Lane"}, {"Artists", json::array({"Ada Lane"})},
                     {"Overview", "An audiobook of four chapters read by tones."}, {"RunTimeTicks", ticks},
                     {"Chapters", chapters}, {"ImageTags", imageTags(id, {"Primary"})},
                     {"MediaSources", json::array({audioSource(id, QStringLiteral("/books/Voices of the Sea.m4b"), "m4b", ticks)})}};
        item["MediaStreams"] = item["MediaSources"][0]["MediaStreams"];
        out.push_back(item);
    }
    const std::string photoAlbum = sid(QStringLiteral("photo-album"));
    out.push_back({{"Id", photoAlbum}, {"Name", "Summer Walk"}, {"Type", "PhotoAlbum"}, {"IsFolder", true},
                   {"ParentId", sid(QStringLiteral("photos-library"))}, {"ChildCount", photoNames().size()},
                   {"ImageTags", imageTags(photoAlbum, {"Primary"})}});
    // The names hashed here, "photo-1" and on, are hashed again in prepare() for the picture
    // links, so both loops have to count alike.
    for (int i = 0; i < photoNames().size(); ++i) {
        const std::string id = sid(QStringLiteral("photo-%1").arg(i + 1));
        out.push_back({{"Id", id}, {"Name", str(photoNames()[i])}, {"Type", "Photo"}, {"MediaType", "Photo"}, {"IsFolder", false},
                       {"ParentId", photoAlbum}, {"Width", 1600}, {"Height", 1067},
                       {"Path", str(QStringLiteral("/photos/Summer Walk/%1.jpg").arg(photoNames()[i]))},
                       {"DateCreated", "2024-07-0" + std::to_string(i + 1) + "T10:00:00.0000000Z"},
                       {"ImageTags", imageTags(id, {"Primary"})}});
    }
    const std::string collections = sid(QStringLiteral("collections-library"));
    // The fixed count of 3 goes with the three films installItems() puts in each collection, and
    // so needs a server with at least three films.
    for (const auto &[key, name] : {std::pair{QStringLiteral("collection-1"), "Night Journeys"},
                                    std::pair{QStringLiteral("collection-2"), "Demo Classics"}}) {
        const std::string id = sid(key);
        out.push_back({{"Id", id}, {"Name", name}, {"Type", "BoxSet"}, {"IsFolder", true}, {"ParentId", collections},
                       {"ChildCount", 3}, {"Overview", std::string("The films of the collection ") + name + "."},
                       {"ImageTags", imageTags(id, {"Primary"})},
                       {"BackdropImageTags", json::array({str(demoArtTag(QString::fromStdString(id), QStringLiteral("Backdrop")))})}});
    }
    {
        // The count and the run time stand for the five songs installItems() puts in the playlist;
        // a change to that list has to be made here too.
        const std::string id = sid(QStringLiteral("playlist-1"));
        out.push_back({{"Id", id}, {"Name", "Evening Tones"}, {"Type", "Playlist"}, {"MediaType", "Audio"}, {"IsFolder", true},
                       {"ParentId", sid(QStringLiteral("playlists-library"))}, {"ChildCount", 5},
                       {"RunTimeTicks", 5LL * kTrackSeconds * kTicks}, {"ImageTags", imageTags(id, {"Primary"})}});
    }
    return out;
}

// Works out the watched counts of series and seasons from their episodes, so that these agree with
// what the server really holds. It goes through the whole library once per series or season, which
// is fine for a small one.
void countSeriesFromEpisodes(FakeMediaServer &server)
{
    const json &items = server.library()["Items"];
    json counted = json::array();
    for (const json &container : items) {
        const std::string type = container.value("Type", "");
        // Episodes name their series and their season in separate fields, so the type of the
        // container decides which field to compare. Other types give null and are passed over.
        const char *key = type == "Series" ? "SeriesId" : type == "Season" ? "SeasonId" : nullptr;
        if (!key)
            continue;
        const std::string id = container.value("Id", "");
        int total = 0;
        int unplayed = 0;
        for (const json &item : items) {
            if (item.value("Type", "") != "Episode" || item.value(key, "") != id)
                continue;
            ++total;
            const auto data = item.find("UserData");
            // Adds 1 unless the episode is marked as played. An episode with no user data, or with
            // something other than an object there, counts as unplayed.
            unplayed += data != item.end() && data->is_object() && data->value("Played", false) ? 0 : 1;
        }
        // Without episodes the item keeps the counts it had, and is not marked as played for
        // having none left to watch.
        if (total == 0)
            continue;
        json copy = container;
        copy[type == "Series" ? "RecursiveItemCount" : "ChildCount"] = total;
        json &data = copy["UserData"];
        if (!data.is_object())
            data = json::object();
        // With 8 episodes and 6 unplayed, the item is not played and stands at 25 percent. With
        // none played the percentage is removed, so that an old value does not stay behind.
        data["UnplayedItemCount"] = unplayed;
        data["Played"] = unplayed == 0;
        if (unplayed < total)
            data["PlayedPercentage"] = double(total - unplayed) * 100.0 / double(total);
        else
            data.erase("PlayedPercentage");
        counted.push_back(std::move(copy));
    }
    // Stored after both loops, since they walk the server's own list.
    server.putItems(counted);
}

// Looks through the items made here and not through the server, so it gives nothing for types such
// as "Movie" that items() does not make.
QStringList DemoLibrary::idsOf(const QString &type)
{
    QStringList ids;
    for (const json &item : items())
        if (item.value("Type", "") == type.toStdString())
            ids << QString::fromStdString(item.value("Id", ""));
    return ids;
}

// Keeps a reference, so the server has to outlive this object. No work is done before prepare().
DemoLibrary::DemoLibrary(FakeMediaServer &server, QString dataDir, QObject *parent)
    : QObject(parent), m_server(server), m_dataDir(std::move(dataDir))
{
}

DemoLibrary::~DemoLibrary()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

// Works on copies of the stored items and on the new ones, collecting people from both, and stores
// the results. Only then come the lyrics, playlist, collections, trailers and extras, because
// those look items up on the server again.
void DemoLibrary::installItems()
{
    json added = items();
    const json serverId = m_server.library().value("ServerId", json());
    // The films' and series' own artwork (titles drawn in), their people as
    // items with portraits, and a local trailer on two films. The series have
    // a studio of their own, so the studios dialog's kind filters tell films
    // from series.
    json persons = json::array();
    QStringList seenPeople;
    json retagged = json::array();
    for (const json &stored : m_server.library()["Items"]) {
        json item = stored;
        const QString id = QString::fromStdString(item.value("Id", ""));
        // The tags are replaced by those of the demo pictures; a type the item has no tag for gets
        // none.
        if (item.contains("ImageTags") && item["ImageTags"].is_object())
            for (auto it = item["ImageTags"].begin(); it != item["ImageTags"].end(); ++it)
                it.value() = str(demoArtTag(id, QString::fromStdString(it.key())));
        if (item.contains("BackdropImageTags") && item["BackdropImageTags"].is_array() && !item["BackdropImageTags"].empty())
            item["BackdropImageTags"] = json::array({str(demoArtTag(id, QStringLiteral("Backdrop")))});
        // The films' lead plays in a series too, so the person page has
        // films and series (and the request service's credits, below).
        if (item.value("Type", "") == "Series" && item.value("Name", "") == "Deep Field" && item.contains("People")
            && item["People"].is_array())
            item["People"].push_back({{"Id", kDemoLeadId}, {"Name", "Alex Demo"}, {"Type", "Actor"}, {"Role", "Narrator"}});
        // Comes after the added credit above, so that one gets its portrait tag like the rest.
        if (item.contains("People") && item["People"].is_array()) {
            for (json &person : item["People"]) {
                const QString personId = QString::fromStdString(person.value("Id", ""));
                if (personId.isEmpty())
                    continue;
                person["PrimaryImageTag"] = str(demoArtTag(personId, QStringLiteral("Primary")));
                // Checked after the tag is set: each credit of a person carries the tag, but the
                // person becomes an item only once.
                if (seenPeople.contains(personId))
                    continue;
                seenPeople << personId;
                // The day stays a single digit from 1 to 9, as the "0" before it needs: the third
                // person gets 1980-05-04, the ninth 1980-05-01.
                persons.push_back({{"Id", person["Id"]}, {"Name", person.value("Name", "")}, {"Type", "Person"}, {"IsFolder", false},
                                   {"Overview", person.value("Name", "") + " appears in the demo library's films and series."},
                                   {"PremiereDate", "1980-05-0" + std::to_string(1 + seenPeople.size() % 9) + "T00:00:00.0000000Z"},
                                   {"ProductionLocations", json::array({"Lisbon, Portugal"})},
                                   {"ImageTags", {{"Primary", person["PrimaryImageTag"]}}}});
                // Changes the entry just appended, so it has to stay right behind the push.
                if (personId == QLatin1String(kDemoLeadId)) {
                    // Known to the request service, with a biography longer than the page shows at once.
                    persons.back()["ProviderIds"] = {{"Tmdb", std::to_string(kDemoLeadTmdbId)}};
                    persons.back()["Overview"] = demoLeadBiography();
                }
            }
        }
        if (item.value("Type", "") == "Series" && !item.contains("Studios"))
            item["Studios"] = json::array({{{"Name", "Harbour Television"}, {"Id", sid(QStringLiteral("studio-harbour-television"))}}});
        retagged.push_back(std::move(item));
    }
    // The books' authors, with their portraits' tags as a server gives them
    // beside a person it has a picture of.
    for (json &item : added) {
        if (!item.contains("People"))
            continue;
        for (json &person : item["People"]) {
            const QString personId = QString::fromStdString(person.value("Id", ""));
            person["PrimaryImageTag"] = str(demoArtTag(personId, QStringLiteral("Primary")));
            // The list is shared with the films' people above, so a person in both is made once,
            // with the overview from there.
            if (seenPeople.contains(personId))
                continue;
            seenPeople << personId;
            persons.push_back({{"Id", person["Id"]}, {"Name", person["Name"]}, {"Type", "Person"}, {"IsFolder", false},
                               {"Overview", person.value("Name", "") + " wrote a book of the demo library."},
                               {"ImageTags", {{"Primary", person["PrimaryImageTag"]}}}});
        }
    }
    // The new items and the people get the server's id here; the items that were stored already go
    // back with the one they had.
    for (json &item : added)
        item["ServerId"] = serverId;
    for (json &person : persons)
        person["ServerId"] = serverId;
    m_server.putItems(retagged);
    m_server.putItems(added);
    m_server.putItems(persons);
    // The tag is made from the user's id in the same way as the ETag the route for user pictures
    // sends.
    m_server.setUserImageTag(QStringLiteral("demo"), demoArtTag(m_server.demoUserId(), QStringLiteral("Primary")));

    // Lyrics, the playlist's songs and the collections' films.
    FakeDetailData &detail = m_server.detail();
    detail.lyrics[idOf(trackKey(0, 0))] = timedLyrics();
    std::vector<FakePlaylistEntry> &playlist = detail.playlists[idOf(QStringLiteral("playlist-1"))];
    // Emptied first, so that a second call does not list the songs twice.
    playlist.clear();
    int entry = 0;
    // Pairs of album and track counted from 0: the second, {1, 1}, is "Quay at Night". The entries
    // get ids of their own, "entry-1" to "entry-5", apart from the songs' ids.
    for (const auto &[a, t] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{0, 1}, std::pair{1, 0}})
        playlist.push_back({idOf(trackKey(a, t)), QStringLiteral("entry-%1").arg(++entry)});
    // The order of this list decides which films go into the collections and which get the trailer
    // and the extras.
    const QStringList films = m_server.itemIds(QStringLiteral("Movie"));
    detail.collectionAdds[idOf(QStringLiteral("collection-1"))] = films.mid(0, 3);
    // The last three films, or the whole list if there are fewer. With five films, the third is in
    // both collections.
    detail.collectionAdds[idOf(QStringLiteral("collection-2"))] = films.mid(films.size() > 3 ? films.size() - 3 : 0);

    // Hashed from the same name as the mp4 that prepare() has ffmpeg make.
    const QString trailer = idOf(QStringLiteral("trailer"));
    m_server.giveTitlesLocalTrailer(trailer);
    json trailerItem = m_server.storedItem(trailer);
    trailerItem["Name"] = "Demo Trailer";
    // As long as the clip, which ffmpeg generates with a duration of 12.
    trailerItem["RunTimeTicks"] = 12 * kTicks;
    trailerItem["ServerId"] = serverId;
    m_server.putItems(json::array({trailerItem}));
    json withTrailer = json::array();
    // Keeps the trailer on the first two films and drops the other entries. Erasing returns the
    // next position, so the step forward is made only where an entry stays.
    for (auto it = detail.localTrailers.begin(); it != detail.localTrailers.end();) {
        const int at = int(films.indexOf(it->first));
        if (at == 0 || at == 1) {
            it->second = json::array({trailerItem});
            json film = m_server.storedItem(it->first);
            film["LocalTrailerCount"] = 1;
            withTrailer.push_back(film);
            ++it;
        } else {
            it = detail.localTrailers.erase(it);
        }
    }
    m_server.putItems(withTrailer);

    // The first film's extras: a featurette and a behind-the-scenes clip,
    // both over the trailer's clip.
    if (!films.isEmpty()) {
        json extras = json::array();
        const std::pair<const char *, const char *> made[] = {{"Making the Demo", "Featurette"},
                                                              {"Behind the Tones", "BehindTheScenes"}};
        int n = 0;
        for (const auto &[name, kind] : made) {
            // A copy of the trailer keeps its media sources, which is why the extra plays the same
            // clip; what is set below makes it an item of its own.
            json extra = trailerItem;
            extra["Id"] = sid(QStringLiteral("extra-%1").arg(++n));
            extra["Name"] = name;
            extra["Type"] = "Video";
            extra["ExtraType"] = kind;
            extra["ParentId"] = films.first().toStdString();
            // The tag is worked out from the id, so the new id has to be set first.
            extra["ImageTags"] = imageTags(extra["Id"].get<std::string>(), {"Primary"});
            extras.push_back(extra);
        }
        m_server.putItems(extras);
        detail.specialFeatures[films.first()] = extras;
    }
}

// The handler holds a pointer to the server and its own copy of the folder, not this object, so
// the routes go on working for as long as the server does.
void DemoLibrary::installArtworkRoutes()
{
    const QString artDir = demoArtFolder(m_dataDir);
    FakeMediaServer *server = &m_server;
    auto image = [server, artDir](const FakeRequest &r) {
        // The arguments come in the order of the placeholders in the route. The index of the
        // longer route is not read, so any index gives the same picture.
        const QString id = r.args.value(0);
        const QString type = r.args.value(1);
        const bool user = r.path.startsWith(QLatin1String("/Users/"));
        json item = server->storedItem(id);
        // Users are not among the items, so a small item of type "User" is put together from the
        // user list, and the drawing code can treat it like the others. An unknown user leaves it
        // empty and ends in the 404 below.
        if (user) {
            item = json::object();
            for (const json &u : server->library()["Users"])
                if (u.value("Id", "") == id.toStdString())
                    item = {{"Id", u["Id"]}, {"Name", u["Name"]}, {"Type", "User"}};
        }
        if (!item.is_object() || item.empty())
            return FakeResponse::text("Image not found", 404);
        const QString path = demoArtFile(artDir, item, type);
        // Draws the picture on the first request if the worker has not got to it yet; a picture
        // that exists is served as it is.
        if (!QFileInfo::exists(path) && !writeDemoArt(artDir, item, type))
            return FakeResponse::text("Image not made", 500);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return FakeResponse::text("Image not readable", 500);
        const QByteArray body = file.readAll();
        const QByteArray etag = '"' + demoArtTag(id, type).toLatin1() + '"';
        // A client that sends back the tag it was given gets a 304 without the picture. The quotes
        // are part of the tag, so they take part in the comparison.
        FakeResponse response = r.header("If-None-Match") == etag
                                    ? FakeResponse::empty(304)
                                    : FakeResponse::text(body, 200, path.endsWith(QLatin1String(".jpg")) ? "image/jpeg" : "image/png");
        // Both the full answer and the 304 carry these headers; the picture may be kept for a day,
        // 86400 seconds.
        response.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "public, max-age=86400"));
        response.headers.append(std::pair<QByteArray, QByteArray>("ETag", etag));
        return response;
    };
    // In place of the server's own image routes, spelt as its kind spells them.
    FakeHttpServer &http = m_server.http();
    const bool emby = m_server.flavour() == FakeFlavour::emby;
    http.route("GET", emby ? QStringLiteral("/Items/{Id}/Images/{Type}") : QStringLiteral("/Items/{itemId}/Images/{imageType}"), image);
    http.route("GET",
               emby ? QStringLiteral("/Items/{Id}/Images/{Type}/{Index}")
                    : QStringLiteral("/Items/{itemId}/Images/{imageType}/{imageIndex}"),
               image);
    http.route("GET", emby ? QStringLiteral("/Users/{Id}/Images/{Type}") : QStringLiteral("/Users/{userId}/Images/{imageType}"),
               image);
}

// Needs a running event loop: the end of the worker and of each ffmpeg run arrive as signals. If
// the folder cannot be made, the callback is called from inside this function; otherwise it comes
// later.
void DemoLibrary::prepare(std::function<void(bool, const QString &)> done)
{
    m_done = std::move(done);
    // Comes first, because the snapshot for the worker and the album covers below are read from
    // the server.
    installItems();
    installArtworkRoutes();
    const QDir dir(m_dataDir);
    const QString artDir = demoArtFolder(m_dataDir);
    if (!QDir().mkpath(artDir)) {
        m_done(false, QStringLiteral("the data folder %1 cannot be made").arg(m_dataDir));
        return;
    }
    // The pictures of every item, on a worker (the routes draw a missing one
    // themselves meanwhile).
    const json snapshot = m_server.library();
    // Counted before the thread starts. The worker gets its own copy of the library, so it never
    // reads the server's while requests may be changing it.
    ++m_pending;
    QThread *artWorker = QThread::create([artDir, snapshot] { writeAllDemoArt(artDir, snapshot); });
    // With this object as the context, the handler runs on its thread and not on the worker, so
    // the pending count needs no lock.
    connect(artWorker, &QThread::finished, this, [this, artWorker] {
        artWorker->deleteLater();
        finishOne(true, {});
    });
    artWorker->start(QThread::LowPriority);

    // The books.
    for (const Book &book : books()) {
        // A file found under this name is taken as finished and not written again, which makes
        // later starts quick.
        const QString path = dir.filePath(idOf(book.key) + u'.' + book.extension);
        if (QFileInfo::exists(path))
            continue;
        bool ok = true;
        if (book.extension == u"epub")
            ok = writeWhole(path, epubBook(book));
        else if (book.key == u"book-pdf-blank")
            ok = writeWhole(path, QByteArray());
        else if (book.extension == u"pdf")
            ok = writePdf(path, book);
        else if (book.extension == u"cbz")
            ok = writeWhole(path, cbzBook(book));
        else if (book.extension == u"cb7")
            ok = writeWhole(path, cb7Book(book));
        else if (book.extension == u"cbr")
            ok = writeWhole(path, QByteArrayLiteral("Rar!\x1a\x07\x01\x00") + QByteArray(12000, '\x5a'));
        else
            ok = writeWhole(path, kindleBook(book));
        // A book that fails does not stop the others; the message is kept and reported at the end.
        if (!ok)
            m_failure = QStringLiteral("cannot write %1").arg(path);
    }
    // The photos are the items' own pictures.
    for (int i = 0; i < photoNames().size(); ++i) {
        const QString id = idOf(QStringLiteral("photo-%1").arg(i + 1));
        const QString link = dir.filePath(id + QStringLiteral(".jpg"));
        const QString target = QFileInfo(artDir).fileName() + QStringLiteral("/%1-Primary.jpg").arg(id);
        // A link that already leads to the right picture is left alone. Any other is removed
        // first, as QFile::link does not replace a file. The picture itself may still be missing
        // at this point, since a link can be made before its target.
        if (QFileInfo(link).symLinkTarget() != dir.filePath(target)) {
            QFile::remove(link);
            QFile::link(target, link);
        }
    }

    // Sound and video on ffmpeg.
    const QString covers = artDir;
    for (int a = 0; a < albums().size(); ++a) {
        const Album &album = albums()[a];
        const json albumItem = m_server.storedItem(idOf(album.key));
        for (int t = 0; t < album.tracks.size(); ++t) {
            // The jobs are only gathered here and start in runNext(), once the list is complete.
            auto job = std::make_shared<Job>();
            job->output = idOf(trackKey(a, t)) + QStringLiteral(".mp3");
            // The second tone in the expression lies at one and a half times this pitch: the last
            // track of the first album has 280 Hz and 420 Hz.
            const int hz = album.baseHz + 30 * t;
            const QString cover = demoArtFile(covers, albumItem, QStringLiteral("Primary"));
            // The worker may not have drawn the cover yet, and ffmpeg reads it as its second
            // input, so it is drawn here if needed. The values are captured by copy because this
            // runs long after the loop has moved on.
            job->before = [covers, albumItem, cover] {
                return QFileInfo::exists(cover) || writeDemoArt(covers, albumItem, QStringLiteral("Primary"));
            };
            // Sound comes from the generated input and the cover from the picture. The format is
            // named at the end because the output's name ends in ".part", from which ffmpeg could
            // not tell it; runNext() appends that name.
            job->arguments = quiet() + QStringList{
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("aevalsrc=0.25*sin(2*PI*%1*t)*(0.7+0.3*sin(2*PI*%3*t))+0.15*sin(2*PI*%2*t):s=44100:d=%4")
                    .arg(hz).arg(hz * 3 / 2).arg(0.5 + t * 0.25).arg(kTrackSeconds),
                QStringLiteral("-i"), cover,
                QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-map"), QStringLiteral("1:v"),
                QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("96k"),
                QStringLiteral("-ac"), QStringLiteral("2"),
                QStringLiteral("-c:v"), QStringLiteral("png"), QStringLiteral("-disposition:v"), QStringLiteral("attached_pic"),
                QStringLiteral("-id3v2_version"), QStringLiteral("3"),
                QStringLiteral("-metadata"), QStringLiteral("title=") + album.tracks[t],
                QStringLiteral("-metadata"), QStringLiteral("artist=") + album.artist,
                QStringLiteral("-metadata"), QStringLiteral("album_artist=") + album.artist,
                QStringLiteral("-metadata"), QStringLiteral("album=") + album.title,
                QStringLiteral("-metadata"), QStringLiteral("track=%1/%2").arg(t + 1).arg(album.tracks.size()),
                QStringLiteral("-metadata"), QStringLiteral("date=%1").arg(album.year),
                QStringLiteral("-metadata"), QStringLiteral("genre=") + album.genre,
                QStringLiteral("-f"), QStringLiteral("mp3")};
            m_jobs.append(job);
        }
    }
    {
        auto job = std::make_shared<Job>();
        job->output = idOf(QStringLiteral("audiobook")) + QStringLiteral(".m4b");
        const QString chapters = dir.filePath(QStringLiteral("audiobook.chapters"));
        // Writes the chapter list right before ffmpeg reads it, so it is not made at all when the
        // audiobook exists already.
        job->before = [chapters] { return writeWhole(chapters, chapterMetadata(audiobookChapters(), kAudiobookSeconds)); };
        // The pitch rises by 40 Hz each minute, 180, 220, 260 and 300, so every chapter can be
        // told by ear. Tags and chapters are taken from the second input, the chapter file. The
        // faststart flag moves the index to the front, so that playing can begin before the whole
        // file has arrived.
        job->arguments = quiet() + QStringList{
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("aevalsrc=0.2*sin(2*PI*(180+40*floor(t/60))*t)*(0.6+0.4*sin(2*PI*0.3*t)):s=22050:d=%1").arg(kAudiobookSeconds),
            QStringLiteral("-i"), chapters, QStringLiteral("-map"), QStringLiteral("0:a"),
            QStringLiteral("-map_metadata"), QStringLiteral("1"), QStringLiteral("-map_chapters"), QStringLiteral("1"),
            QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("48k"), QStringLiteral("-ac"), QStringLiteral("1"),
            QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-f"), QStringLiteral("mp4")};
        m_jobs.append(job);
    }
    {
        // The clip for the trailer and for the first film's extras. It reads no files, so nothing
        // has to be made first.
        auto job = std::make_shared<Job>();
        job->output = idOf(QStringLiteral("trailer")) + QStringLiteral(".mp4");
        job->arguments = quiet() + QStringList{
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=duration=12:size=640x360:rate=25"),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=523:duration=12"),
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
            QStringLiteral("-crf"), QStringLiteral("30"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("64k"),
            QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
            QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-f"), QStringLiteral("mp4")};
        m_jobs.append(job);
    }
    // Runs before the search for ffmpeg, so a folder that is already complete works without it. A
    // file under its final name is a finished one, because runNext() renames it only after a good
    // run.
    m_jobs.removeIf([&dir](const std::shared_ptr<Job> &job) { return QFileInfo::exists(dir.filePath(job->output)); });
    if (!m_jobs.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        // The queue is emptied and the reason kept; books and pictures are still made, and the
        // callback reports the failure.
        m_jobs.clear();
        m_failure = QStringLiteral("ffmpeg is missing (scripts/install-deps.sh installs it): music cannot play");
    }
    // The whole queue counts as one pending part, whatever the number of jobs, and even an empty
    // one is ended through finishOne().
    ++m_pending;
    runNext();
}

// Takes one job and comes back here when it is over, so a single ffmpeg runs at a time. The empty
// queue is what ends the chain.
void DemoLibrary::runNext()
{
    if (m_jobs.isEmpty()) {
        finishOne(true, {});
        return;
    }
    const std::shared_ptr<Job> job = m_jobs.takeFirst();
    // Input files that cannot be made cost this job alone; the next is tried at once.
    if (job->before && !job->before()) {
        m_failure = QStringLiteral("cannot prepare %1").arg(job->output);
        runNext();
        return;
    }
    const QString partial = QDir(m_dataDir).filePath(job->output + QStringLiteral(".part"));
    m_process = new QProcess(this);
    // ffmpeg writes its errors to the error channel; merged, they come with readAll() and go into
    // the failure message.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process, &QProcess::finished, this, [this, job, partial](int code, QProcess::ExitStatus status) {
        // Read before the process is let go, and the pointer is cleared before runNext() stores
        // the next process in it.
        const QByteArray output = m_process->readAll();
        m_process->deleteLater();
        m_process = nullptr;
        // The rename is tried only after a normal exit with code 0, so the final name never stands
        // for a broken file. If it fails, the job counts as failed like the others.
        if (status != QProcess::NormalExit || code != 0 || !QFile::rename(partial, QDir(m_dataDir).filePath(job->output))) {
            QFile::remove(partial);
            m_failure = QStringLiteral("ffmpeg could not make %1: %2").arg(job->output, QString::fromLocal8Bit(output));
        }
        runNext();
    });
    // The output comes last, after the options that apply to it.
    m_process->start(QStringLiteral("ffmpeg"), job->arguments + QStringList{partial});
}

// Called once for the worker and once for the queue, in either order; the second call reports.
void DemoLibrary::finishOne(bool ok, const QString &message)
{
    // A message already kept from an earlier step is not replaced.
    if (!ok && m_failure.isEmpty())
        m_failure = message;
    if (--m_pending > 0 || !m_done)
        return;
    // Moved out and cleared before the call, so the callback cannot run a second time. The
    // explicit null is needed because a moved-from function is not sure to be empty.
    const auto done = std::move(m_done);
    m_done = nullptr;
    if (m_failure.isEmpty())
        done(true, QStringLiteral("music, books, photos and artwork in %1").arg(m_dataDir));
    else
        done(false, m_failure);
}

} // namespace tarvo::test
