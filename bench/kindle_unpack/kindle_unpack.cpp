// Converting generated Kindle books of 1, 10 and 50 MB of text, compressed
// with PalmDOC and with HUFF/CDIC, to EPUB on the converter's worker, next
// to the floor of any conversion to EPUB: zlib's deflate, at the writer's
// level, of the very entries the conversion writes (read back from its
// archive outside the timing). Prints MB/s of both (MB of book text), the
// peak resident memory after each book and, per compression, the 50 MB to
// 1 MB time ratio; the last line is "ratio convert/deflate: X" for the
// slowest book.
//
// Usage: kindle_unpack_bench [repetitions of the 1 MB books]
#include "bench_figures.h"
#include "kindle_fixtures.h"
#include "zip_entries.h"

#include "kindle_unpack/book_document_service.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace fx = tarvo::test::kindle;
using Clock = std::chrono::steady_clock;

namespace {

// Text in 4096-byte records: paragraphs of pseudo-random words.
QList<QByteArray> bookText(qint64 megabytes)
{
    static const char *words[] = {"the", "river", "light", "of", "morning", "walked", "quietly", "towards", "a",
                                  "distant", "harbour", "where", "ships", "and", "gulls", "waited", "for", "news"};
    std::mt19937 random(42);
    QByteArray text = "<html><body>";
    const qint64 size = megabytes * 1024 * 1024;
    text.reserve(size + 64);
    while (text.size() < size - 16) {
        text += "<p>";
        const int count = 20 + int(random() % 60);
        for (int i = 0; i < count; ++i) {
            text += words[random() % (sizeof words / sizeof *words)];
            text += ' ';
        }
        text += "</p>\n";
    }
    text.resize(size - 14);
    text += "</body></html>";
    QList<QByteArray> records;
    for (qint64 at = 0; at < text.size(); at += 4096)
        records << text.mid(at, 4096);
    return records;
}

QByteArray book(const QList<QByteArray> &text, bool huff)
{
    fx::Record0 r0;
    r0.compression = huff ? 0x4448 : 2;
    r0.textRecordCount = quint16(text.size());
    QList<QByteArray> records{QByteArray()};
    for (const QByteArray &chunk : text)
        records << (huff ? fx::huffEncode(chunk) : fx::palmDocCompress(chunk));
    if (huff) {
        r0.huffOffset = quint32(records.size());
        r0.huffCount = 2;
        records << fx::huffRecord() << fx::cdicRecord(fx::byteDictionary(), 256, 8);
    }
    records[0] = r0.bytes();
    return fx::palmDatabase(records);
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Raw deflate at the default level, as the writer does; the output size.
qint64 deflateOnce(const QByteArray &bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    const qint64 written = qint64(stream.total_out);
    deflateEnd(&stream);
    return written;
}

struct Figures {
    QString name;
    double textMb = 0;
    double convert = 0; // median seconds
    double deflate = 0;
    double peak = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int smallRuns = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::printf("kindle_unpack: book text to EPUB on the converter's worker, vs zlib deflate of the same entries\n");
    std::printf("allocator: %s\n", qPrintable(tarvo::bench::allocatorName()));
    QList<Figures> all;
    for (const bool huff : {false, true}) {
        for (const qint64 mb : {1, 10, 50}) {
            const QList<QByteArray> text = bookText(mb);
            const QByteArray file = book(text, huff);
            const int runs = mb == 1 ? smallRuns : mb == 10 ? 3 : 2;
            std::vector<double> converts;
            QByteArray epub;
            for (int r = 0; r < runs; ++r) {
                epub.clear();
                const auto start = Clock::now();
                QFuture<QByteArray> future = tarvo::kindle::BookDocumentService::convertKindleToEpubOnWorker(file);
                epub = future.result();
                converts.push_back(seconds(Clock::now() - start));
            }
            // The entries the conversion wrote, deflated again by zlib alone.
            QList<QByteArray> entries;
            for (const auto &[name, bytes] : tarvo::test::zipEntries(epub)) {
                if (name != QLatin1String("mimetype"))
                    entries << bytes;
            }
            std::vector<double> deflates;
            qint64 check = 0;
            for (int r = 0; r < runs; ++r) {
                const auto start = Clock::now();
                for (const QByteArray &entry : entries)
                    check += deflateOnce(entry);
                deflates.push_back(seconds(Clock::now() - start));
            }
            Figures f;
            f.name = QStringLiteral("%1 %2 MB").arg(huff ? QStringLiteral("HUFF/CDIC") : QStringLiteral("PalmDOC")).arg(mb);
            f.textMb = double(mb);
            f.convert = tarvo::bench::median(converts);
            f.deflate = tarvo::bench::median(deflates);
            f.peak = peakMb();
            all << f;
            std::printf("%-16s convert %8.1f MB/s (%.3f s)   deflate %8.1f MB/s (%.3f s)   peak RSS so far %.0f MB   [%lld]\n",
                        qPrintable(f.name), f.textMb / f.convert, f.convert, f.textMb / f.deflate, f.deflate, f.peak,
                        static_cast<long long>(check % 1000));
        }
    }
    for (int k = 0; k < 2; ++k) {
        const Figures &one = all[k * 3];
        const Figures &fifty = all[k * 3 + 2];
        std::printf("%s: 50 MB / 1 MB time ratio convert %.1f, deflate %.1f\n", k ? "HUFF/CDIC" : "PalmDOC",
                    fifty.convert / one.convert, fifty.deflate / one.deflate);
    }
    const Figures *slowest = &all.front();
    for (const Figures &f : all) {
        if (f.convert > slowest->convert)
            slowest = &f;
    }
    std::printf("slowest book: %s\n", qPrintable(slowest->name));
    std::printf("ratio convert/deflate: %.2f\n", slowest->convert / slowest->deflate);
    return 0;
}
