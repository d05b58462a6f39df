/*
 * Opens a Kindle file and converts it to an EPUB. KindleFile::inspect decides whether the database
 * holds a MOBI 7 book, a KF8 book or both, and KindleBook::fromBytes then decompresses the text,
 * splits it into parts and collects images and fonts. toEpub only reads that stored state and
 * hands it to EpubBuilder. The database is stored in the book first because the later steps read
 * their records from it.
 */
#include "kindle_unpack/kindle_book.h"

#include "big_endian.h"
#include "kindle_unpack/epub_builder.h"
#include "kindle_unpack/text_decompression.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcKindleBook, "tarvotv.books.kindle")

namespace tarvo::kindle {

namespace {

// Parses the headers found in the section's first record. The MOBI header has to come before EXTH,
// because its length gives the EXTH offset, behind the 16 bytes ahead of it, and its encoding is
// passed on.
KindleSection readSection(const PdbFile &database, qsizetype recordIndex)
{
    const QByteArrayView record0 = database.record(recordIndex);
    KindleSection section;
    section.recordIndex = recordIndex;
    section.palmDoc = PalmDocHeader::parse(record0);
    section.mobi = MobiHeader::parse(record0);
    if (section.mobi.hasExth())
        section.exth = ExthHeader::parse(record0, 16 + qint64(section.mobi.headerLength), section.mobi.textEncoding);
    return section;
}

bool isBoundarySentinel(QByteArrayView record)
{
    return record.size() >= 8 && record.first(8) == QByteArrayView("BOUNDARY");
}

// Fills with zeros on the left, so 7 at width 4 gives 0007; a longer number is not cut.
QString padded(qint64 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

} // namespace

// File version 8 or above in record 0 means the file is KF8 alone. Otherwise the EXTH boundary
// decides between a combined file and plain MOBI 7, and a boundary that does not check out leads
// to MOBI 7 without an error.
KindleFile KindleFile::inspect(const PdbFile &database)
{
    if (database.recordCount() == 0)
        throw HeaderException(QStringLiteral("PDB has no records to inspect"));
    KindleSection first = readSection(database, 0);
    KindleFile file;
    if (first.mobi.fileVersion >= 8) {
        file.format = KindleFormat::kf8Only;
        file.kf8 = std::move(first);
        return file;
    }
    const std::optional<quint32> boundary = first.exth ? first.exth->kf8BoundaryRecord() : std::nullopt;
    // The range tests come first because the marker is looked up one record before the boundary: a
    // boundary of 120 needs BOUNDARY in record 119, and the KF8 headers are then read from record
    // 120.
    if (boundary && *boundary != 0xFFFFFFFF && *boundary > 0 && qint64(*boundary) < database.recordCount()
        && isBoundarySentinel(database.record(qsizetype(*boundary) - 1))) {
        file.format = KindleFormat::combo;
        file.kf8 = readSection(database, qsizetype(*boundary));
        file.mobi7 = std::move(first);
        return file;
    }
    file.format = KindleFormat::mobi7Only;
    file.mobi7 = std::move(first);
    return file;
}

KindleBook KindleBook::fromBytes(QByteArray bytes)
{
    KindleBook book;
    book.m_pdb = PdbFile::parse(std::move(bytes));
    const KindleFile file = KindleFile::inspect(book.m_pdb);
    book.m_format = file.format;
    book.m_section = file.bookSection();
    const KindleSection &section = book.m_section;
    const MobiHeader &mobi = section.mobi;
    book.m_text = decompressBookText(mobi, section.palmDoc, book.m_pdb, section.recordIndex);
    if (!file.kf8) {
        // Without a KF8 section there are no flows or index tables, so the whole text becomes one
        // part and m_flows stays empty.
        book.m_parts = {XhtmlPart{0, book.m_text}};
    } else {
        // The FDST record counts from the section's record 0; the other
        // tables take their numbers as records of the whole database.
        if (!mobi.fdstIndex || qint64(section.recordIndex) + qint64(*mobi.fdstIndex) >= book.m_pdb.recordCount())
            throw HeaderException(mobi.fdstIndex ? QStringLiteral("FDST record %1 lies outside the database (%2 records)")
                                                       .arg(qint64(section.recordIndex) + qint64(*mobi.fdstIndex))
                                                       .arg(book.m_pdb.recordCount())
                                                 : QStringLiteral("MOBI header has no FDST record"));
        // A section starting at record 120 with an FDST index of 30 reads record 150.
        const FdstTable fdst = FdstTable::parse(book.m_pdb.record(section.recordIndex + qsizetype(*mobi.fdstIndex)));
        // The flows point into m_text, so it must not be changed from here on.
        book.m_flows = BookFlows::split(book.m_text, fdst);
        const std::optional<FlowSection> primary = book.m_flows->primaryHtml();
        // A missing FDST record or html flow ends the conversion, while the index tables read
        // below may fail without losing the text.
        if (!primary)
            throw HeaderException(QStringLiteral("KF8 book has no HTML flow"));
        // m_parts is assigned only once both tables and the split have succeeded, so a failure
        // leaves no half-built list behind.
        try {
            const SkeletonTable skeletons = SkeletonTable::parse(book.m_pdb, mobi);
            const FragmentTable fragments = FragmentTable::parse(book.m_pdb, mobi);
            book.m_parts = XhtmlSplitter::split(fragments, primary->bytes, skeletons);
        } catch (const HeaderException &) {
            // Falls back to the unsplit html flow as a single part. Other exception types, such as
            // the one for a fragment label that is not a number, still reach the caller.
            book.m_parts = {XhtmlPart{0, primary->bytes.toByteArray()}};
        }
    }
    book.m_images = BookImages::extract(section.exth ? &*section.exth : nullptr, mobi, book.m_pdb);
    const quint32 firstImage = mobi.firstImageIndex;
    // Fonts are searched from the first image record to the end of the database; an index of 0 or
    // 0xFFFFFFFF means there is no place to start.
    if (firstImage != 0xFFFFFFFF && firstImage != 0) {
        for (qint64 r = firstImage; r < book.m_pdb.recordCount(); ++r) {
            const QByteArrayView record = book.m_pdb.record(r);
            // The size is tested first because first(4) needs four bytes.
            if (record.size() < 4 || record.first(4) != QByteArrayView("FONT"))
                continue;
            try {
                book.m_fonts.append(FontResource::parse(record));
            } catch (const HeaderException &error) {
                // A damaged font is left out; the book still reads.
                qCDebug(lcKindleBook) << "a damaged font was left out:" << error.what();
            }
        }
    }
    return book;
}

// The EXTH title wins when there is one; otherwise the full name is read from the section's first
// record.
QString KindleBook::title() const
{
    if (m_section.exth) {
        if (std::optional<QString> title = m_section.exth->title())
            return *title;
    }
    return m_section.mobi.fullName(m_pdb.record(m_section.recordIndex));
}

QByteArray KindleBook::toEpub() const
{
    QList<EpubAsset> sheets;
    if (m_flows) {
        int counter = 0;
        for (const FlowSection &flow : m_flows->sections) {
            // The counter moves only for style sheets, so their names run on without gaps from
            // style0001.css whatever flows lie between.
            if (flow.kind == FlowKind::css)
                sheets.append(EpubAsset{QStringLiteral("style") + padded(++counter, 4) + QStringLiteral(".css"),
                                        flow.bytes.toByteArray(), std::nullopt});
        }
    }
    QList<EpubAsset> fonts;
    // Font names count from zero in the order found, beginning with font0000. Damaged fonts never
    // entered the list, so they leave no gap in the numbers.
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        const FontResource &font = m_fonts[i];
        // Stays empty for formats other than the three named here.
        std::optional<QString> type;
        if (font.format == FontFormat::ttf || font.format == FontFormat::ttc)
            type = QStringLiteral("application/font-sfnt");
        else if (font.format == FontFormat::otf)
            type = QStringLiteral("application/vnd.ms-opentype");
        fonts.append(EpubAsset{QStringLiteral("font") + padded(i, 4) + u'.' + extensionOf(font.format), font.bytes, type});
    }
    EpubMetadata metadata;
    if (const std::optional<ExtractedImage> cover = m_images.cover())
        metadata.coverImageId = QStringLiteral("img%1").arg(cover->index);
    // Null when the section has no EXTH; the identifier then comes from the MOBI header's unique
    // id.
    const ExthHeader *exth = m_section.exth ? &*m_section.exth : nullptr;
    const std::optional<QString> asin = exth ? exth->asin() : std::nullopt;
    metadata.identifier = asin ? *asin : QStringLiteral("urn:kindle:%1").arg(m_section.mobi.uniqueId);
    metadata.title = title();
    const std::optional<QString> language = exth ? exth->language() : std::nullopt;
    // "und" is the language code for an undetermined language.
    metadata.language = language.value_or(QStringLiteral("und"));
    if (exth) {
        metadata.creators = exth->creators();
        metadata.publisher = exth->publisher();
        metadata.description = exth->description();
    }
    return EpubBuilder::build(sheets, fonts, m_images.images, metadata, m_parts);
}

// Exceptions from reading the file pass through to the caller.
QByteArray convertKindleToEpub(QByteArray bytes) { return KindleBook::fromBytes(std::move(bytes)).toEpub(); }

} // namespace tarvo::kindle
