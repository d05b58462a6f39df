// Writes the seed corpora of the Kindle and EPUB fuzz targets from the
// test fixtures: kindle_corpus_writer <tests/fuzz/corpus folder>.

#include "epub_fixtures.h"
#include "kindle_fixtures.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace fx = tarvo::test::kindle;
using namespace tarvo::test::epub;

namespace {

// Creates the target's folder when needed and replaces a seed of the same name. A failure is
// printed and the run goes on with the next seed.
void write(const QString &root, const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(root + u'/' + target);
    QFile file(root + u'/' + target + u'/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

QByteArray kf8Book()
{
    // The first 26 bytes are the skeleton and the last 9 the fragment <p>Hi</p>. Its insert
    // position 12 falls right after <html><body>, so these lengths must be kept in step with the
    // index entries below.
    const QByteArray html = "<html><body></body></html><p>Hi</p>";
    const QByteArray css = "p { margin: 0 }";
    const QByteArray text = html + css;
    fx::Record0 r0;
    r0.compression = 2;
    r0.textRecordCount = 1;
    r0.fileVersion = 8;
    r0.exth = QList<std::pair<quint32, QByteArray>>{{100, "Ann"}, {503, "Title"}, {201, fx::be32Value(0)}};
    // These are positions in the records list: 0 is the header and 1 the text, then come the
    // skeleton index at 2, the fragment index at 4, the FDST record at 7 and the image at 8.
    // Adding or moving a record means renumbering them.
    r0.skeleton = 2;
    r0.fragment = 4;
    r0.fdst = 7;
    r0.firstImage = 8;
    QList<QByteArray> records{r0.bytes(), fx::palmDocCompress(text)};
    records << fx::skeletonIndex({{"SKEL0", 1, 0, 26}}) << fx::fragmentIndex({{12, 9}});
    // Splits the text into HTML from 0 to 35 and CSS from 35 to 50.
    records << fx::fdstRecord({{0, quint32(html.size())}, {quint32(html.size()), quint32(text.size())}});
    records << QByteArray("\xFF\xD8\xFF\xE0" "img", 7) << fx::fontRecord("OTTO" + QByteArray(64, 'o'), 3);
    return fx::palmDatabase(records);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kindle_corpus_writer <corpus folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    fx::Record0 mobi7;
    mobi7.compression = 2;
    mobi7.textRecordCount = 1;
    mobi7.exth = QList<std::pair<quint32, QByteArray>>{{100, "Ann"}, {113, "ASIN"}, {524, "en"}};
    const QByteArray mobi7Book = fx::palmDatabase({mobi7.bytes(), fx::palmDocCompress("<p>Once upon a time, a time.</p>")});
    fx::Record0 huff;
    huff.compression = 0x4448;
    huff.textRecordCount = 1;
    // Header and text take records 0 and 1, so the Huffman record is 2 and the dictionary 3, two
    // in all.
    huff.huffOffset = 2;
    huff.huffCount = 2;
    const QByteArray huffBook = fx::palmDatabase({huff.bytes(), fx::huffEncode("<p>Huffman</p>"), fx::huffRecord(),
                                                  fx::cdicRecord(fx::byteDictionary(), 256, 8)});
    // The first byte of this target's seeds goes with the kind of data behind it: 0 before a whole
    // book, 1 before a bare record 0, 2 before a font record.
    write(root, "fuzz_kindle_book", "mobi7", '\0' + mobi7Book);
    write(root, "fuzz_kindle_book", "kf8", '\0' + kf8Book());
    write(root, "fuzz_kindle_book", "huffcdic", '\0' + huffBook);
    write(root, "fuzz_kindle_book", "record0", '\1' + mobi7.bytes());
    write(root, "fuzz_kindle_book", "font", '\2' + fx::fontRecord("OTTO" + QByteArray(40, 'f'), 3));

    // The length is given because the bytes are zeros: without it the constructor would stop at
    // the first one and yield an empty array.
    write(root, "fuzz_kindle_text", "palmdoc", QByteArray("\0\0\0", 3) + fx::palmDocCompress("abc abc abcabc \xC3\xA9 abc"));
    write(root, "fuzz_kindle_text", "trailing", QByteArray("\1\0\3", 3) + QByteArray("hello\x00\x01\x00\x82", 9));
    auto nested = fx::byteDictionary();
    // 66 is the code of 'B', so both Bs in aBBc lead to this entry, whose content is itself
    // encoded.
    nested[66] = {fx::huffEncode("<b>"), false};
    write(root, "fuzz_kindle_text", "huffcdic",
          QByteArray("\2\0\0", 3) + fx::huffRecord() + '\x1e' + fx::cdicRecord(nested, 256, 8) + '\x1e' + fx::huffEncode("aBBc"));

    QList<QByteArray> index = fx::fragmentIndex({{12, 9}, {30, 4}});
    // Takes record 0, so the index begins at record 1.
    index.prepend(QByteArray("pad"));
    write(root, "fuzz_kindle_index", "fragments", '\0' + fx::palmDatabase(index));
    QList<QByteArray> skeletons = fx::skeletonIndex({{"SKEL0", 1, 0, 26}, {"SKEL1", 2, 40, 7}});
    skeletons.prepend(QByteArray("pad"));
    write(root, "fuzz_kindle_index", "skeletons", '\0' + fx::palmDatabase(skeletons));
    write(root, "fuzz_kindle_index", "fdst", '\1' + fx::fdstRecord({{0, 7}, {7, 12}}) + '\x1e' + "<a></a>p{ }");
    write(root, "fuzz_kindle_index", "split", '\2' + QByteArray("\1\1\0\0\0\7\0\0\7\0\0\0\4\0\0\0", 16) + "<a></a>12<b></b>3");

    write(root, "fuzz_epub_documents", "book", zipOf(book(opf(true, true))));
    // The package does not declare the NCX, but book() still adds toc.ncx by default, so the
    // archive holds an undeclared one.
    write(root, "fuzz_epub_documents", "nav-only", zipOf(book(opf(false, true))));
    // Not an archive but a bare path, with a parent step, an escaped space and a fragment.
    write(root, "fuzz_epub_documents", "path", "OEBPS/Text/../Images/a%20b.png#x");
    return 0;
}
