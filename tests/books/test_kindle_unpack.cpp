// The Kindle converter, piece by piece and whole: the Palm database and its
// headers, text decompression, the KF8 index tables and text structure,
// fonts and images, the EPUB writer, and books converted and unzipped.

#include "kindle_fixtures.h"
#include "zip_entries.h"

#include "kindle_unpack/epub_builder.h"
#include "kindle_unpack/kindle_book.h"
#include "kindle_unpack/text_decompression.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::kindle;
namespace fx = tarvo::test::kindle;

namespace {

// The printed error of running f, or "" when it did not throw.
template <typename F>
QString errorOf(F &&f)
{
    try {
        f();
    } catch (const KindleUnpackException &error) {
        return error.printed();
    } catch (const std::exception &error) {
        return QStringLiteral("other: ") + QString::fromUtf8(error.what());
    }
    return {};
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A one-record-per-piece MOBI7 book of the given text, stored as it is.
QByteArray mobi7Book(const QByteArray &text, fx::Record0 r0 = {})
{
    r0.compression = 2;
    r0.textRecordCount = 1;
    return fx::palmDatabase({r0.bytes(), fx::palmDocLiteral(text)});
}

} // namespace

class KindleUnpackTest : public QObject {
    Q_OBJECT

private slots:
    void database_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("too short") << QByteArray(10, '\0') << "PdbException: file too short: 10 bytes < 78 header bytes"
                                   << QList<int>{};
        QByteArray empty(78, '\0');
        QTest::newRow("no records") << empty << "" << QList<int>{};
        QByteArray truncated = empty;
        fx::set16(truncated, 76, 2);
        QTest::newRow("truncated list")
            << truncated << "PdbException: truncated record list: need 94 bytes for 2 entries, have 78" << QList<int>{};
        QByteArray two = fx::palmDatabase({"abc", "", "de"});
        QTest::newRow("equal offsets, empty record") << two << "" << QList<int>{3, 0, 2};
        QByteArray inside = two;
        fx::set32(inside, 78, 90);
        QTest::newRow("inside the list")
            << inside << "PdbException: record 0 offset 90 lies inside header/record-list area (< 102)" << QList<int>{};
        QByteArray past = two;
        fx::set32(past, 86, 500);
        QTest::newRow("past the end") << past << "PdbException: record 1 offset 500 past end of file (107)" << QList<int>{};
        QByteArray backwards = two;
        fx::set32(backwards, 94, 103);
        QTest::newRow("not increasing")
            << backwards << "PdbException: record offsets not monotonically increasing at index 2 (105 -> 103)"
            << QList<int>{};
        QByteArray last = fx::palmDatabase({"abc"});
        fx::set32(last, 78, quint32(last.size()));
        QTest::newRow("offset at the end") << last << "" << QList<int>{0};
    }
    void database()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        QFETCH(QList<int>, sizes);
        PdbFile db;
        QCOMPARE(errorOf([&] { db = PdbFile::parse(file); }), error);
        if (error.isEmpty()) {
            QList<int> got;
            for (const PdbRecord &r : db.records())
                got << int(r.bytes.size());
            QCOMPARE(got, sizes);
        }
    }

    void mobiHeaderByLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("extraFlags");
        QTest::addColumn<bool>("fragment");
        QTest::addColumn<bool>("skeleton");
        QTest::newRow("24") << 24 << false << false << false;
        QTest::newRow("232") << 232 << true << false << false;
        QTest::newRow("236") << 236 << true << true << false;
        QTest::newRow("240") << 240 << true << true << true;
    }
    void mobiHeaderByLength()
    {
        QFETCH(int, length);
        QFETCH(bool, extraFlags);
        QFETCH(bool, fragment);
        QFETCH(bool, skeleton);
        fx::Record0 r0;
        r0.headerLength = quint32(length);
        r0.textEncoding = 1252;
        r0.fileVersion = 8;
        r0.extraDataFlags = 3;
        r0.fragment = 7;
        r0.skeleton = 9;
        r0.firstImage = 5;
        const QByteArray record = r0.bytes();
        const MobiHeader h = MobiHeader::parse(record);
        QCOMPARE(h.textEncoding, 1252u);
        QCOMPARE(h.uniqueId, 4242u);
        QCOMPARE(h.fileVersion, 8u);
        QCOMPARE(h.firstImageIndex, length >= 96 ? 5u : 0xFFFFFFFFu);
        QCOMPARE(h.exthFlags, 0u);
        QCOMPARE(h.fdstIndex.has_value(), length >= 180);
        QCOMPARE(h.extraDataFlags, quint16(extraFlags ? 3 : 0));
        QCOMPARE(h.fragmentIndex.has_value(), fragment);
        QCOMPARE(h.skeletonIndex.has_value(), skeleton);
    }

    void headerErrors_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("error");
        QTest::newRow("short") << QByteArray(20, '\0') << "HeaderException: record 0 too short for MOBI signature + length: 20";
        QByteArray wrong = fx::Record0().bytes();
        wrong.replace(16, 4, "MOBX");
        QTest::newRow("signature") << wrong << "HeaderException: expected \"MOBI\" signature, got \"MOBX\"";
        QByteArray small = fx::Record0().bytes();
        fx::set32(small, 20, 20);
        QTest::newRow("length too small") << small << "HeaderException: MOBI header length too small: 20 (need >= 24)";
        QByteArray longer = fx::Record0().bytes();
        fx::set32(longer, 20, 5000);
        QTest::newRow("past record 0") << longer
                                       << QStringLiteral("HeaderException: MOBI header (length 5000) extends past record 0 (%1)")
                                              .arg(longer.size());
    }
    void headerErrors()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, error);
        QCOMPARE(errorOf([&] { MobiHeader::parse(record); }), error);
    }

    void palmDocHeader()
    {
        QCOMPARE(errorOf([] { PalmDocHeader::parse(QByteArray(15, '\0')); }),
                 QStringLiteral("HeaderException: record 0 too short for PalmDOC header: 15 < 16"));
        QByteArray r(16, '\0');
        fx::set16(r, 0, 3);
        QCOMPARE(errorOf([&] { PalmDocHeader::parse(r); }), QStringLiteral("HeaderException: unknown PalmDOC compression code: 3"));
        fx::set16(r, 0, 0x4448);
        fx::set16(r, 12, 7);
        QCOMPARE(errorOf([&] { PalmDocHeader::parse(r); }), QStringLiteral("HeaderException: unknown encryption code: 7"));
    }

    void fullNameAndText_data()
    {
        QTest::addColumn<quint32>("encoding");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8, a bad byte") << 65001u << QByteArray("D\xFFne") << QStringLiteral("D\uFFFDne");
        QTest::newRow("1252 as Latin-1") << 1252u << QByteArray("\x93Q\x94") << QStringLiteral("\u0093Q\u0094");
        QTest::newRow("empty") << 65001u << QByteArray() << QString();
    }
    void fullNameAndText()
    {
        QFETCH(quint32, encoding);
        QFETCH(QByteArray, name);
        QFETCH(QString, text);
        fx::Record0 r0;
        r0.textEncoding = encoding;
        r0.fullName = name;
        const QByteArray record = r0.bytes();
        QCOMPARE(MobiHeader::parse(record).fullName(record), text);
        MobiHeader broken = MobiHeader::parse(record);
        broken.fullNameLength = 4000;
        QCOMPARE(errorOf([&] { broken.fullName(record); }),
                 QStringLiteral("HeaderException: full name [%1, %2) extends past record 0 (%3)")
                     .arg(broken.fullNameOffset)
                     .arg(broken.fullNameOffset + 4000)
                     .arg(record.size()));
    }

    void exth()
    {
        fx::Record0 r0;
        r0.exth = QList<std::pair<quint32, QByteArray>>{{100, "Ann"}, {504, "B-ASIN"}, {113, "A-ASIN"}, {100, "Bob"},
                                                        {201, fx::be32Value(2)}, {202, "abc"}, {121, "abcde"}};
        const QByteArray record = r0.bytes();
        const MobiHeader mobi = MobiHeader::parse(record);
        QVERIFY(mobi.hasExth());
        const ExthHeader exth = ExthHeader::parse(record, 16 + mobi.headerLength, 65001);
        QCOMPARE(exth.creators(), (QStringList{"Ann", "Bob"}));
        QCOMPARE(exth.asin(), std::optional<QString>("A-ASIN"));
        QCOMPARE(exth.coverOffset(), std::optional<quint32>(2));
        QCOMPARE(exth.thumbnailOffset(), std::nullopt); // 3 bytes
        QCOMPARE(exth.kf8BoundaryRecord(), std::nullopt); // 5 bytes
        QCOMPARE(exth.title(), std::nullopt);

        // A count claiming more records than fit fails on the first that does not.
        QByteArray more = record;
        const qsizetype o = 16 + mobi.headerLength;
        fx::set32(more, o + 8, 9);
        const qint64 end = o + ((quint8(more[o + 4]) << 24) | (quint8(more[o + 5]) << 16) | (quint8(more[o + 6]) << 8)
                                | quint8(more[o + 7]));
        QCOMPARE(errorOf([&] { ExthHeader::parse(more, o, 65001); }),
                 QStringLiteral("HeaderException: EXTH record 7 header runs past EXTH end (cursor %1, end %1)").arg(end));
        // A smaller count ignores the rest.
        QByteArray fewer = record;
        fx::set32(fewer, o + 8, 1);
        QCOMPARE(ExthHeader::parse(fewer, o, 65001).creators(), QStringList{"Ann"});
        QCOMPARE(errorOf([&] { ExthHeader::parse(record, record.size() - 4, 65001); }),
                 QStringLiteral("HeaderException: EXTH header offset %1 out of range (record 0 length %2)")
                     .arg(record.size() - 4)
                     .arg(record.size()));
    }

    void palmDoc_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("error");
        QTest::newRow("pair") << bytes({0xC1}) << QByteArray(" A") << "";
        QTest::newRow("overlapping copy") << bytes({'a', 0x80, 0x0A}) << QByteArray("aaaaaa") << "";
        QTest::newRow("distance equals output") << bytes({'a', 'b', 0x80, 0x10}) << QByteArray("ababa") << "";
        QTest::newRow("literal run") << bytes({0x02, 0xFF, 0x01, 'z'}) << QByteArray("\xFF\x01z") << "";
        QTest::newRow("literal past input") << bytes({'x', 0x03, 'a'}) << QByteArray()
                                            << "PalmDocDecompressException: literal run of 3 bytes at offset 1 runs past input (length 3)";
        QTest::newRow("truncated reference")
            << bytes({'x', 0x80}) << QByteArray()
            << QString::fromUtf8("PalmDocDecompressException: back-reference at offset 1 truncated \u2014 missing low byte");
        QTest::newRow("distance 0") << bytes({'x', 0x80, 0x02}) << QByteArray()
                                    << "PalmDocDecompressException: back-reference at offset 1 has distance 0";
        QTest::newRow("before the start")
            << bytes({'x', 0x80, 0x10}) << QByteArray()
            << "PalmDocDecompressException: back-reference at offset 1 reads before start of output (distance 2, output 1)";
    }
    void palmDoc()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QFETCH(QString, error);
        QByteArray got;
        QCOMPARE(errorOf([&] { got = decompressPalmDoc(input); }), error);
        QCOMPARE(got, output);
    }

    void palmDocRoundTrip()
    {
        QByteArray text;
        for (int i = 0; i < 300; ++i)
            text += "The quick brown fox \xC3\xA9 jumps " + QByteArray::number(i % 17) + "\n";
        QCOMPARE(decompressPalmDoc(fx::palmDocCompress(text)), text);
        QCOMPARE(decompressPalmDoc(fx::palmDocLiteral(text)), text);
    }

    void trailingEntries_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QString>("error");
        QTest::newRow("no flags") << QByteArray("text\x82") << 0 << QByteArray("text\x82") << "";
        // One backward entry of 2 bytes ("\x00\x82"), then the multibyte bytes
        // ("\x00\x01": the indicator's low bits 1, plus itself).
        QTest::newRow("flags 3") << QByteArray("hello\x00\x01\x00\x82", 9) << 3 << QByteArray("hello") << "";
        QTest::newRow("entry larger than record") << QByteArray("ab\x85") << 2 << QByteArray()
                                                  << "HeaderException: trailing-data size 5 out of range for record length 3";
        QTest::newRow("multibyte before start") << QByteArray("\x83") << 3 << QByteArray()
                                                << "HeaderException: multibyte-overlap indicator points before record start";
    }
    void trailingEntries()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, flags);
        QFETCH(QByteArray, kept);
        QFETCH(QString, error);
        // The kept bytes are copied inside the call: in g++ 12's optimised
        // builds a view assigned straight from a call that throws lost its
        // initial value (dead-store elimination drops the initialisation as if
        // the result always landed), so a refused record read back garbage.
        QByteArray got;
        QCOMPARE(errorOf([&] { got = stripTrailingDataEntries(record, quint16(flags)).toByteArray(); }), error);
        QCOMPARE(got, kept);
    }

    void encryptedBooksAreRefused_data()
    {
        QTest::addColumn<int>("encryption");
        QTest::addColumn<quint32>("drmOffset");
        QTest::addColumn<quint32>("drmCount");
        QTest::addColumn<QString>("error");
        const QString refused = QStringLiteral("HeaderException: cannot decompress encrypted MOBI (encryption=%1, hasDrm=%2)");
        QTest::newRow("mobipocket") << 2 << 0xFFFFFFFFu << 0u << refused.arg("EncryptionType.mobipocket", "false");
        QTest::newRow("DRM records") << 0 << 300u << 1u << refused.arg("EncryptionType.none", "true");
        QTest::newRow("DRM count all ones") << 0 << 300u << 0xFFFFFFFFu << "";
        QTest::newRow("DRM offset all ones") << 0 << 0xFFFFFFFFu << 1u << "";
    }
    void encryptedBooksAreRefused()
    {
        QFETCH(int, encryption);
        QFETCH(quint32, drmOffset);
        QFETCH(quint32, drmCount);
        QFETCH(QString, error);
        fx::Record0 r0;
        r0.encryption = quint16(encryption);
        r0.drmOffset = drmOffset;
        r0.drmCount = drmCount;
        QCOMPARE(errorOf([&] { KindleBook::fromBytes(mobi7Book("<p>x</p>", r0)); }), error);
    }

    void textRecordsMissing()
    {
        fx::Record0 r0;
        r0.textRecordCount = 3;
        QCOMPARE(errorOf([&] { KindleBook::fromBytes(fx::palmDatabase({r0.bytes(), "a"})); }),
                 QStringLiteral("HeaderException: PalmDOC header advertises 3 text records but PDB only has 1 records past record 0"));
    }

    // The text records are decompressed one after another into the one
    // text: each on its own (a back-reference never reaches into the record
    // before), HUFF/CDIC entries expanded once for the whole book.
    void bookTextRecords_data()
    {
        QTest::addColumn<bool>("huff");
        QTest::addColumn<QList<QByteArray>>("records");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("PalmDOC, three records")
            << false << QList<QByteArray>{fx::palmDocCompress("<p>abc abc abc</p>"), fx::palmDocCompress("<p>abcabc \xC3\xA9</p>"),
                                          fx::palmDocLiteral("<p>x</p>")}
            << QByteArray("<p>abc abc abc</p><p>abcabc \xC3\xA9</p><p>x</p>") << "";
        QTest::newRow("PalmDOC, a back-reference into the record before")
            << false << QList<QByteArray>{fx::palmDocCompress("<p>ab</p>"), bytes({0x80, 0x10})} << QByteArray()
            << "PalmDocDecompressException: back-reference at offset 0 reads before start of output (distance 2, output 0)";
        QTest::newRow("HUFF/CDIC, three records")
            << true << QList<QByteArray>{fx::huffEncode("<p>aB"), fx::huffEncode("</p>"), fx::huffEncode("BB")}
            << QByteArray("<p>a<b></p><b><b>") << "";
        QTest::newRow("PalmDOC, a literal run past the last record's end")
            << false << QList<QByteArray>{fx::palmDocCompress("<p>ab</p>"), bytes({'x', 0x05, 'a'})} << QByteArray()
            << "PalmDocDecompressException: literal run of 5 bytes at offset 1 runs past input (length 3)";
    }
    void bookTextRecords()
    {
        QFETCH(bool, huff);
        QFETCH(QList<QByteArray>, records);
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        fx::Record0 r0;
        r0.compression = huff ? 0x4448 : 2;
        r0.textRecordCount = quint16(records.size());
        records.prepend(QByteArray());
        if (huff) {
            auto nested = fx::byteDictionary();
            nested[66] = {fx::huffEncode("<b>"), false};
            r0.huffOffset = quint32(records.size());
            r0.huffCount = 2;
            records << fx::huffRecord() << fx::cdicRecord(nested, 256, 8);
        }
        records[0] = r0.bytes();
        QByteArray got;
        QCOMPARE(errorOf([&] { got = KindleBook::fromBytes(fx::palmDatabase(records)).parts().front().bytes; }), error);
        QCOMPARE(got, text);
    }

    void huffCdic_data()
    {
        QTest::addColumn<QByteArray>("huff");
        QTest::addColumn<QList<QByteArray>>("cdic");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("error");
        const QByteArray cdic = fx::cdicRecord(fx::byteDictionary(), 256, 8);
        QTest::newRow("round trip") << fx::huffRecord() << QList<QByteArray>{cdic} << fx::huffEncode("Hello, book!")
                                    << QByteArray("Hello, book!") << "";
        QByteArray header28 = fx::huffRecord();
        fx::set32(header28, 4, 28);
        QTest::newRow("header length 0x1c") << header28 << QList<QByteArray>{cdic} << QByteArray() << QByteArray()
                                            << "HuffCdicException: unsupported HUFF header length: 0x1c";
        QTest::newRow("short HUFF") << QByteArray("HUFF") << QList<QByteArray>{cdic} << QByteArray() << QByteArray()
                                    << "HuffCdicException: HUFF record too short: 4 (need 24+ for header)";
        auto cyclic = fx::byteDictionary();
        cyclic[65] = {fx::huffEncode("xA"), false};
        QTest::newRow("cycle") << fx::huffRecord() << QList<QByteArray>{fx::cdicRecord(cyclic, 256, 8)}
                               << fx::huffEncode("zA") << QByteArray() << "HuffCdicException: cycle in CDIC entry 65";
        auto nested = fx::byteDictionary();
        nested[66] = {fx::huffEncode("<b>"), false};
        QTest::newRow("nested entry") << fx::huffRecord() << QList<QByteArray>{fx::cdicRecord(nested, 256, 8)}
                                      << fx::huffEncode("aBB") << QByteArray("a<b><b>") << "";
        QTest::newRow("index out of range")
            << fx::huffRecord() << QList<QByteArray>{fx::cdicRecord(fx::byteDictionary().mid(0, 16), 16, 8)}
            << fx::huffEncode("A") << QByteArray() << "HuffCdicException: dictionary index 65 out of range (table size 16)";
        QTest::newRow("no CDIC") << fx::huffRecord() << QList<QByteArray>{} << QByteArray() << QByteArray()
                                 << "HuffCdicException: CDIC table needs at least one record";
        QTest::newRow("CDIC disagrees") << fx::huffRecord()
                                        << QList<QByteArray>{fx::cdicRecord(fx::byteDictionary().mid(0, 16), 32, 4),
                                                             fx::cdicRecord(fx::byteDictionary().mid(0, 16), 33, 4)}
                                        << QByteArray() << QByteArray()
                                        << "HuffCdicException: CDIC record 1 header disagrees with first record (phrases=33 vs 32, bits=4 vs 4)";
        QTest::newRow("CDIC too few") << fx::huffRecord()
                                      << QList<QByteArray>{fx::cdicRecord(fx::byteDictionary().mid(0, 16), 20, 4)}
                                      << QByteArray() << QByteArray()
                                      << "HuffCdicException: CDIC: filled 16 entries but header advertises 20";
    }
    void huffCdic()
    {
        QFETCH(QByteArray, huff);
        QFETCH(QList<QByteArray>, cdic);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QFETCH(QString, error);
        QByteArray got;
        QCOMPARE(errorOf([&] {
                     const HuffTable table = HuffTable::parse(huff);
                     QList<QByteArrayView> views;
                     for (const QByteArray &r : cdic)
                         views << QByteArrayView(r);
                     CdicTable dictionary = CdicTable::parse(views);
                     got = huffCdicDecompress(table, dictionary, input);
                 }),
                 error);
        QCOMPARE(got, output);
    }

    // An entry that doubles at each of many levels stops at the depth limit,
    // never exhausting memory.
    void huffCdicDepthLimit()
    {
        auto entries = fx::byteDictionary();
        for (int level = 1; level < 60; ++level)
            entries[level] = {fx::huffEncode(QByteArray(2, char(level - 1 + (level == 1 ? 'a' : 0)))), false};
        entries[0] = {"x", true};
        const QByteArray huff = fx::huffRecord();
        const QByteArray cdic = fx::cdicRecord(entries, 256, 8);
        CdicTable dictionary = CdicTable::parse({QByteArrayView(cdic)});
        QVERIFY(errorOf([&] { huffCdicDecompress(HuffTable::parse(huff), dictionary, fx::huffEncode(QByteArray(1, char(59)))); })
                    .contains(QStringLiteral("nests deeper than 32")));
    }

    void tagMap_data()
    {
        QTest::addColumn<quint8>("mask");
        QTest::addColumn<quint8>("control");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("tags");
        // Tag 6, 2 values per entry.
        QTest::newRow("count 1 from a two-bit mask") << quint8(0x0C) << quint8(0x04)
                                                     << (fx::varWidth(3) + fx::varWidth(9)) << "{6: [3, 9]}";
        QTest::newRow("count 2") << quint8(0x03) << quint8(0x02)
                                 << (fx::varWidth(1) + fx::varWidth(2) + fx::varWidth(3) + fx::varWidth(4))
                                 << "{6: [1, 2, 3, 4]}";
        QTest::newRow("byte count first") << quint8(0x03) << quint8(0x03)
                                          << (fx::varWidth(3) + fx::varWidth(200) + fx::varWidth(5)) << "{6: [200, 5]}";
        QTest::newRow("absent") << quint8(0x03) << quint8(0x00) << QByteArray() << "{}";
    }
    void tagMap()
    {
        QFETCH(quint8, mask);
        QFETCH(quint8, control);
        QFETCH(QByteArray, data);
        QFETCH(QString, tags);
        QList<fx::IndexEntry> entries{{"e0", QByteArray(1, char(control)), {}}};
        QList<QByteArray> records = fx::indexRecords({{6, 2, mask, 0}, {0, 0, 0, 1}}, entries);
        // Append the raw value bytes after the control byte.
        QByteArray &record = records[1];
        const qsizetype idxt = record.indexOf("IDXT");
        record.insert(idxt, data);
        fx::set32(record, 20, quint32(idxt + data.size()));
        const PdbFile db = PdbFile::parse(fx::palmDatabase(records));
        const IndxData index = IndxData::read(db, 0);
        QCOMPARE(index.entries.size(), 1);
        QCOMPARE(index.entries.front().label, QByteArray("e0"));
        QCOMPARE(index.entries.front().printedTags(), tags);
    }

    void indexRecords()
    {
        // ORDT refused; a record of 183 bytes has none whatever byte 164 holds.
        QList<QByteArray> records = fx::skeletonIndex({{"SKEL0", 1, 0, 10}});
        QByteArray ordt = records[0];
        fx::set32(ordt, 164, 1);
        QCOMPARE(errorOf([&] { IndxData::read(PdbFile::parse(fx::palmDatabase({ordt, records[1]})), 0); }),
                 QStringLiteral("HeaderException: INDX record 0 uses ORDT-remapped names; not supported"));
        QByteArray shortHeader(183, '\0');
        shortHeader.replace(0, 4, "INDX");
        fx::set32(shortHeader, 4, 64);
        fx::set32(shortHeader, 164, 1);
        shortHeader.replace(64, 16, QByteArray("TAGX\0\0\0\x0c\0\0\0\x01", 12) + QByteArray(4, '\0'));
        QCOMPARE(errorOf([&] { IndxData::read(PdbFile::parse(fx::palmDatabase({shortHeader})), 0); }), QString());
        // An entry whose next start lies past its record ends at the record's
        // end: a long label fails, nothing is read beyond.
        QList<QByteArray> pastEnd = fx::skeletonIndex({{"SKEL0", 1, 0, 10}, {"SKEL1", 1, 0, 10}});
        QByteArray &entries = pastEnd[1];
        const qsizetype idxt = entries.indexOf("IDXT");
        fx::set16(entries, idxt + 6, 0xFFF0);
        const qsizetype firstStart = (quint8(entries[idxt + 4]) << 8) | quint8(entries[idxt + 5]);
        entries[firstStart] = char(0xFF);
        QCOMPARE(errorOf([&] { IndxData::read(PdbFile::parse(fx::palmDatabase(pastEnd)), 0); }),
                 QStringLiteral("HeaderException: INDX entry 0 name length overflows entry bounds"));
        // An entry record past the database is no header error.
        QVERIFY(errorOf([&] { IndxData::read(PdbFile::parse(fx::palmDatabase({records[0]})), 0); }).startsWith("other: "));
        QCOMPARE(errorOf([&] { IndxData::read(PdbFile::parse(fx::palmDatabase({records[0]})), 3); }),
                 QStringLiteral("HeaderException: INDX record 3 out of range (have 1)"));
        // A CTOC record that starts with a zero byte holds no strings.
        const QList<QByteArray> fragments = fx::fragmentIndex({{12, 4}});
        QByteArray blank = QByteArray(8, '\0');
        const IndxData none = [&] {
            try {
                return IndxData::read(PdbFile::parse(fx::palmDatabase({fragments[0], fragments[1], blank})), 0);
            } catch (...) {
                return IndxData{};
            }
        }();
        QVERIFY(none.ctoc.isEmpty());
        QCOMPARE(IndxData::read(PdbFile::parse(fx::palmDatabase(fragments)), 0).ctoc.value(0), QByteArray("P-//*[@aid='0']"));
    }

    void flows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::newRow("xml declaration after blank lines") << QByteArray("\n\r\n <?xml version='1.0'?><html/>") << int(FlowKind::html);
        QTest::newRow("svg") << QByteArray("<svg xmlns='x'/>") << int(FlowKind::svg);
        QTest::newRow("svg after a declaration") << QByteArray("<?xml version='1.0'?>\n<SVG/>") << int(FlowKind::svg);
        QTest::newRow("at-rule") << QByteArray("@font-face{}") << int(FlowKind::css);
        QTest::newRow("comment") << QByteArray("/* sheet */") << int(FlowKind::css);
        QTest::newRow("selector") << QByteArray("p.x { color: red }") << int(FlowKind::css);
        QTest::newRow("opening brace only") << QByteArray("p.x { color") << int(FlowKind::other);
        QTest::newRow("blank") << QByteArray(" \t\n") << int(FlowKind::other);
        QTest::newRow("empty") << QByteArray() << int(FlowKind::other);
    }
    void flows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QCOMPARE(int(classifyFlow(bytes)), kind);
    }

    void fdst()
    {
        const QByteArray text = "<html>abc</html>p { }";
        const BookFlows flows = BookFlows::split(text, FdstTable::parse(fx::fdstRecord({{0, 16}, {16, 21}})));
        QCOMPARE(flows.sections.size(), 2);
        QCOMPARE(flows.primaryHtml()->bytes.toByteArray(), QByteArray("<html>abc</html>"));
        QCOMPARE(int(flows.sections[1].kind), int(FlowKind::css));
        QCOMPARE(errorOf([&] { BookFlows::split(text, FdstTable::parse(fx::fdstRecord({{10, 5}}))); }),
                 QStringLiteral("HeaderException: FDST entry 0 [10, 5) is invalid for rawML length 21"));
        QByteArray lying = fx::fdstRecord({{0, 1}});
        fx::set32(lying, 8, 3);
        QCOMPARE(errorOf([&] { FdstTable::parse(lying); }),
                 QStringLiteral("HeaderException: FDST record advertises 3 sections (needs 36 bytes) but is only 20 bytes"));
        QCOMPARE(errorOf([&] { FdstTable::parse("FDS"); }),
                 QStringLiteral("HeaderException: FDST record too short: 3 bytes (need 12+ for header)"));
    }

    void reassembly_data()
    {
        QTest::addColumn<QByteArray>("flow");
        QTest::addColumn<QList<quint64>>("skeletons"); // count, start, length triples
        QTest::addColumn<QList<quint64>>("fragments"); // insert position, length pairs
        QTest::addColumn<QList<QByteArray>>("parts");
        QTest::addColumn<QString>("error");
        QTest::newRow("into the body") << QByteArray("<html><body></body></html>Hi!") << QList<quint64>{1, 0, 26}
                                       << QList<quint64>{12, 3} << QList<QByteArray>{"<html><body>Hi!</body></html>"} << "";
        QTest::newRow("inside a tag, moved before it")
            << QByteArray("<html><body></body></html>Hi!") << QList<quint64>{1, 0, 26} << QList<quint64>{9, 3}
            << QList<QByteArray>{"<html>Hi!<body></body></html>"} << "";
        QTest::newRow("two skeletons share the fragments")
            << QByteArray("<a></a>12<b></b>3") << QList<quint64>{2, 0, 7, 1, 9, 7} << QList<quint64>{3, 1, 4, 1, 12, 1}
            << QList<QByteArray>{"<a>12</a>", "<b>3</b>"} << "";
        QTest::newRow("fragments exhausted")
            << QByteArray("<a></a>12<b></b>3") << QList<quint64>{2, 0, 7, 1, 9, 7} << QList<quint64>{3, 1, 4, 1}
            << QList<QByteArray>{} << "HeaderException: Skeleton 1 expects fragment 0 but the fragment table is exhausted";
        QTest::newRow("skeleton past the flow") << QByteArray("<a></a>") << QList<quint64>{0, 2, 9} << QList<quint64>{}
                                                << QList<QByteArray>{}
                                                << "HeaderException: Skeleton 0 ends at 11, past primary flow length 7";
        QTest::newRow("insert position out of range")
            << QByteArray("<a></a>xy") << QList<quint64>{1, 0, 7} << QList<quint64>{20, 2} << QList<QByteArray>{}
            << "HeaderException: Fragment 1 insert position 20 out of range for skeleton of length 7";
    }
    void reassembly()
    {
        QFETCH(QByteArray, flow);
        QFETCH(QList<quint64>, skeletons);
        QFETCH(QList<quint64>, fragments);
        QFETCH(QList<QByteArray>, parts);
        QFETCH(QString, error);
        SkeletonTable s;
        for (qsizetype i = 0; i + 2 < skeletons.size(); i += 3)
            s.entries.append(SkeletonEntry{i / 3, QString(), skeletons[i], skeletons[i + 1], skeletons[i + 2]});
        FragmentTable f;
        for (qsizetype i = 0; i + 1 < fragments.size(); i += 2)
            f.entries.append(FragmentEntry{fragments[i], fragments[i + 1]});
        QList<XhtmlPart> got;
        QCOMPARE(errorOf([&] { got = XhtmlSplitter::split(f, flow, s); }), error);
        QList<QByteArray> texts;
        for (const XhtmlPart &part : got)
            texts << part.bytes;
        QCOMPARE(texts, parts);
    }

    void images()
    {
        QByteArray svgAt252(300, 'x');
        svgAt252.replace(252, 4, "<SVG");
        QByteArray svgAt253(300, 'x');
        svgAt253.replace(253, 4, "<SVG");
        QCOMPARE(detectImageFormat(svgAt252), std::optional<ImageFormat>(ImageFormat::svg));
        QCOMPARE(detectImageFormat(svgAt253), std::nullopt);
        QCOMPARE(detectImageFormat("<sv"), std::nullopt);

        QList<QByteArray> records(10, QByteArray("filler"));
        records << QByteArray("\xFF\xD8\xFF\xE0jpeg") << fx::fontRecord("OTTOfont", 0, "") << QByteArray("\x89PNG\r\n\x1A\npng");
        const PdbFile db = PdbFile::parse(fx::palmDatabase(records));
        for (quint32 first : {0u, 0xFFFFFFFFu}) {
            MobiHeader none;
            none.firstImageIndex = first;
            QVERIFY(BookImages::extract(nullptr, none, db).images.isEmpty());
        }
        MobiHeader mobi;
        mobi.firstImageIndex = 10;
        BookImages images = BookImages::extract(nullptr, mobi, db);
        QCOMPARE(images.images.size(), 2);
        QCOMPARE(images.images[0].name(), QStringLiteral("image00000.jpg"));
        QCOMPARE(images.images[1].name(), QStringLiteral("image00002.png"));
        images.coverOffset = 1;
        QVERIFY(!images.cover());
        images.coverOffset = 2;
        QCOMPARE(images.cover()->format, ImageFormat::png);
    }

    void fonts_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("format");
        QByteArray big = "OTTO" + QByteArray(3000, 'f');
        QTest::newRow("flags 3: XOR then inflate") << fx::fontRecord(big, 3) << "" << int(FontFormat::otf);
        QTest::newRow("true type, plain") << fx::fontRecord(QByteArray("\x00\x01\x00\x00rest", 8), 0, "") << ""
                                          << int(FontFormat::ttf);
        QTest::newRow("collection") << fx::fontRecord("ttcfdata", 2) << "" << int(FontFormat::ttc);
        QTest::newRow("three bytes") << fx::fontRecord("OTT", 0, "") << "" << int(FontFormat::unknown);
        QTest::newRow("obfuscated without key") << fx::fontRecord("OTTO", 2, "") << "HeaderException: FONT marked obfuscated but no XOR key supplied"
                                                << 0;
        QTest::newRow("short") << QByteArray("FONT") << "HeaderException: FONT record too short: 4 (need 24+ for header)" << 0;
        QByteArray damaged = fx::fontRecord("OTTO data", 1, "");
        damaged[damaged.size() - 3] = char(damaged[damaged.size() - 3] ^ 0x55);
        damaged.chop(1);
        QTest::newRow("does not inflate") << damaged << "other:" << 0;
    }
    void fonts()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, error);
        QFETCH(int, format);
        FontResource font;
        const QString got = errorOf([&] { font = FontResource::parse(record); });
        QVERIFY2(error.isEmpty() ? got.isEmpty() : got.startsWith(error), qPrintable(got));
        if (error.isEmpty())
            QCOMPARE(int(font.format), format);
    }

    void epubOfOnePart()
    {
        EpubMetadata m;
        m.identifier = "urn:kindle:1";
        m.title = "Tom & Jerry's";
        m.language = "en";
        const QByteArray zip = EpubBuilder::build({}, {EpubAsset{"font0000.bin", "x", std::nullopt}}, {}, m,
                                                  {XhtmlPart{0, "<html/>"}});
        // The stored mimetype comes first, its text at byte 38.
        QCOMPARE(zip.mid(38, 20), QByteArray("application/epub+zip"));
        QCOMPARE(zip.mid(8, 2), QByteArray(2, '\0'));
        const auto entries = test::zipEntries(zip);
        QStringList names;
        for (const auto &[name, data] : entries)
            names << name;
        QCOMPARE(names, (QStringList{"mimetype", "META-INF/container.xml", "OEBPS/content.opf", "OEBPS/nav.xhtml",
                                     "OEBPS/toc.ncx", "OEBPS/Text/part0000.xhtml", "OEBPS/Fonts/font0000.bin"}));
        const QString opf = QString::fromUtf8(entries[2].second);
        QVERIFY(opf.contains("<dc:title>Tom &amp; Jerry&apos;s</dc:title>"));
        QVERIFY(opf.contains("<item id=\"p0\" href=\"Text/part0000.xhtml\" media-type=\"application/xhtml+xml\"/>"));
        QVERIFY(opf.contains("<item id=\"font0\" href=\"Fonts/font0000.bin\" media-type=\"application/octet-stream\"/>"));
        QVERIFY(opf.contains("<itemref idref=\"p0\"/>"));
        QVERIFY(!opf.contains("dc:publisher"));
        const QString nav = QString::fromUtf8(entries[3].second);
        QVERIFY(nav.contains("<title>Tom &amp; Jerry&apos;s</title>"));
        QVERIFY(nav.contains("<h1>Tom &amp; Jerry&apos;s</h1>"));
        QVERIFY(nav.contains("        <li><a href=\"Text/part0000.xhtml\">Part 1</a></li>\n"));
        const QString ncx = QString::fromUtf8(entries[4].second);
        QVERIFY(ncx.contains("<docTitle><text>Tom &amp; Jerry&apos;s</text></docTitle>"));
        QVERIFY(ncx.contains("<navPoint id=\"navPoint-1\" playOrder=\"1\">"));
        QCOMPARE(entries[5].second, QByteArray("<html/>"));
    }

    // A one-record book: no text, one empty part, the MOBI header's name
    // and id; unzipped entry by entry.
    void oneRecordBook()
    {
        fx::Record0 r0;
        r0.fullName = "Solo";
        const KindleBook book = KindleBook::fromBytes(fx::palmDatabase({r0.bytes()}));
        QCOMPARE(book.format(), KindleFormat::mobi7Only);
        QCOMPARE(book.title(), QStringLiteral("Solo"));
        const auto entries = test::zipEntries(book.toEpub());
        QCOMPARE(entries.size(), 6);
        QCOMPARE(entries[0], (std::pair<QString, QByteArray>{"mimetype", "application/epub+zip"}));
        QCOMPARE(entries[1].second, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                                               "  <rootfiles>\n"
                                               "    <rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
                                               "  </rootfiles>\n"
                                               "</container>\n"));
        QCOMPARE(entries[2].second, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"bookid\">\n"
                                               "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                                               "    <dc:identifier id=\"bookid\">urn:kindle:4242</dc:identifier>\n"
                                               "    <dc:title>Solo</dc:title>\n"
                                               "    <dc:language>und</dc:language>\n"
                                               "  </metadata>\n"
                                               "  <manifest>\n"
                                               "    <item id=\"p0\" href=\"Text/part0000.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                                               "    <item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
                                               "    <item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
                                               "  </manifest>\n"
                                               "  <spine toc=\"ncx\">\n"
                                               "    <itemref idref=\"p0\"/>\n"
                                               "  </spine>\n"
                                               "</package>\n"));
        QCOMPARE(entries[4].second, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
                                               "  <head>\n"
                                               "    <meta name=\"dtb:uid\" content=\"urn:kindle:4242\"/>\n"
                                               "  </head>\n"
                                               "  <docTitle><text>Solo</text></docTitle>\n"
                                               "  <navMap>\n"
                                               "    <navPoint id=\"navPoint-1\" playOrder=\"1\">\n"
                                               "      <navLabel><text>Part 1</text></navLabel>\n"
                                               "      <content src=\"Text/part0000.xhtml\"/>\n"
                                               "    </navPoint>\n"
                                               "  </navMap>\n"
                                               "</ncx>\n"));
        QCOMPARE(entries[5], (std::pair<QString, QByteArray>{"OEBPS/Text/part0000.xhtml", QByteArray()}));
        QCOMPARE(errorOf([] { KindleBook::fromBytes(QByteArray(78, '\0')); }),
                 QStringLiteral("HeaderException: PDB has no records to inspect"));
    }

    // Which half of a file is read, by the EXTH boundary.
    void halves_data()
    {
        QTest::addColumn<QByteArray>("boundary"); // EXTH 121 value
        QTest::addColumn<QByteArray>("sentinel"); // record before the KF8 half
        QTest::addColumn<int>("format");
        QTest::newRow("boundary") << fx::be32Value(3) << QByteArray("BOUNDARY") << int(KindleFormat::combo);
        QTest::newRow("no sentinel") << fx::be32Value(3) << QByteArray("BOUNDARZ") << int(KindleFormat::mobi7Only);
        QTest::newRow("all ones") << fx::be32Value(0xFFFFFFFF) << QByteArray("BOUNDARY") << int(KindleFormat::mobi7Only);
        QTest::newRow("zero") << fx::be32Value(0) << QByteArray("BOUNDARY") << int(KindleFormat::mobi7Only);
        QTest::newRow("record count") << fx::be32Value(6) << QByteArray("BOUNDARY") << int(KindleFormat::mobi7Only);
        QTest::newRow("not 4 bytes") << QByteArray("\0\0\0\0\3", 5) << QByteArray("BOUNDARY") << int(KindleFormat::mobi7Only);
    }
    void halves()
    {
        QFETCH(QByteArray, boundary);
        QFETCH(QByteArray, sentinel);
        QFETCH(int, format);
        fx::Record0 old;
        old.compression = 2;
        old.textRecordCount = 1;
        old.exth = QList<std::pair<quint32, QByteArray>>{{121, boundary}, {503, "Old half"}};
        fx::Record0 kf8;
        kf8.compression = 1;
        kf8.textRecordCount = 1;
        kf8.fileVersion = 8;
        kf8.fdst = 2;
        kf8.exth = QList<std::pair<quint32, QByteArray>>{{503, "New half"}};
        const QByteArray file = fx::palmDatabase({old.bytes(), fx::palmDocLiteral("<p>old</p>"), sentinel, kf8.bytes(),
                                                  "<p>new</p>", fx::fdstRecord({{0, 10}})});
        const KindleBook book = KindleBook::fromBytes(file);
        QCOMPARE(int(book.format()), format);
        const bool combo = format == int(KindleFormat::combo);
        QCOMPARE(book.title(), combo ? QStringLiteral("New half") : QStringLiteral("Old half"));
        QCOMPARE(book.parts().front().bytes, combo ? QByteArray("<p>new</p>") : QByteArray("<p>old</p>"));
    }

    // A KF8 book: HUFF/CDIC text of three flows (HTML, CSS, CSS), a skeleton
    // with one fragment, an image as the cover, two fonts and a damaged one,
    // and its metadata.
    void kf8Book()
    {
        const QByteArray html = "<html><body></body></html><p>Hi</p>";
        const QByteArray css1 = "p { margin: 0 }";
        const QByteArray css2 = "@page { }";
        const QByteArray text = html + css1 + css2;
        fx::Record0 r0;
        r0.compression = 0x4448;
        r0.textRecordCount = 1;
        r0.fileVersion = 8;
        r0.exth = QList<std::pair<quint32, QByteArray>>{
            {100, "Ann"}, {100, "Bob"}, {503, "Kay & Co"}, {524, "de"}, {504, "B00504"}, {113, "B00113"},
            {101, "Pub"}, {201, fx::be32Value(0)}};
        // Records: 0 header, 1 text, 2 HUFF, 3 CDIC, 4-5 skeleton index,
        // 6-8 fragment index, 9 FDST, 10 image, 11-13 fonts.
        r0.huffOffset = 2;
        r0.huffCount = 2;
        r0.skeleton = 4;
        r0.fragment = 6;
        r0.fdst = 9;
        r0.firstImage = 10;
        QList<QByteArray> records{r0.bytes(), fx::huffEncode(text), fx::huffRecord(),
                                  fx::cdicRecord(fx::byteDictionary(), 256, 8)};
        records << fx::skeletonIndex({{"SKEL0", 1, 0, 26}});
        records << fx::fragmentIndex({{12, 9}});
        const quint32 a = quint32(html.size());
        const quint32 b = a + quint32(css1.size());
        records << fx::fdstRecord({{0, a}, {a, b}, {b, quint32(text.size())}});
        records << QByteArray("\xFF\xD8\xFF\xE0" "cover", 9);
        records << fx::fontRecord("OTTO" + QByteArray(2000, 'o'), 3) << fx::fontRecord("OTTO", 2, "")
                << fx::fontRecord(QByteArray("\0\1\0\0ttf", 7), 1);
        const KindleBook book = KindleBook::fromBytes(fx::palmDatabase(records));
        QCOMPARE(book.format(), KindleFormat::kf8Only);
        QCOMPARE(book.parts().size(), 1);
        QCOMPARE(book.parts().front().bytes, QByteArray("<html><body><p>Hi</p></body></html>"));
        QCOMPARE(book.fonts().size(), 2);
        const auto entries = test::zipEntries(book.toEpub());
        QStringList names;
        for (const auto &[name, data] : entries)
            names << name;
        QCOMPARE(names.mid(5), (QStringList{"OEBPS/Text/part0000.xhtml", "OEBPS/Images/image00000.jpg",
                                           "OEBPS/Styles/style0001.css", "OEBPS/Styles/style0002.css",
                                           "OEBPS/Fonts/font0000.otf", "OEBPS/Fonts/font0001.ttf"}));
        QCOMPARE(entries[7].second, css1);
        QCOMPARE(entries[9].second.left(4), QByteArray("OTTO"));
        const QString opf = QString::fromUtf8(entries[2].second);
        for (const char *line : {"<dc:identifier id=\"bookid\">B00113</dc:identifier>", "<dc:title>Kay &amp; Co</dc:title>",
                                 "<dc:language>de</dc:language>", "<dc:creator>Ann</dc:creator>\n    <dc:creator>Bob</dc:creator>",
                                 "<dc:publisher>Pub</dc:publisher>", "<meta name=\"cover\" content=\"img0\"/>",
                                 "media-type=\"application/vnd.ms-opentype\"", "media-type=\"application/font-sfnt\""})
            QVERIFY2(opf.contains(QString::fromUtf8(line)), line);

        // Without a skeleton index the book is one part of the whole HTML flow.
        fx::Record0 flat = r0;
        flat.skeleton = 0xFFFFFFFF;
        records[0] = flat.bytes();
        const KindleBook single = KindleBook::fromBytes(fx::palmDatabase(records));
        QCOMPARE(single.parts().size(), 1);
        QCOMPARE(single.parts().front().bytes, html);
        // A fragment label that is no number ends the conversion.
        QList<QByteArray> badLabel = records;
        badLabel[0] = r0.bytes();
        badLabel[7].replace(badLabel[7].indexOf("\x02" "12"), 3, "\x02x2");
        QVERIFY(errorOf([&] { KindleBook::fromBytes(fx::palmDatabase(badLabel)); }).startsWith("other: "));
        // No FDST record: the conversion fails.
        fx::Record0 noFdst = r0;
        noFdst.fdst = 400;
        records[0] = noFdst.bytes();
        QVERIFY(errorOf([&] { KindleBook::fromBytes(fx::palmDatabase(records)); }).startsWith("HeaderException: "));
    }
};

TARVO_TEST_MAIN(KindleUnpackTest)
#include "test_kindle_unpack.moc"
