#pragma once

// A Kindle book (MOBI7, KF8, or both halves combined in one file) read from
// its bytes and converted, in memory, to an EPUB 3 archive. Pure: no input
// or output, no shared state, so a conversion may run on any worker thread.
// Markup, style sheets, images and fonts are copied as they are found.

#include "kindle_unpack/book_resources.h"
#include "kindle_unpack/errors.h"
#include "kindle_unpack/kf8.h"
#include "kindle_unpack/palm_database.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tarvo::kindle {

enum class KindleFormat { mobi7Only, kf8Only, combo };

struct KindleSection {
    qsizetype recordIndex = 0; // the record holding this half's headers
    PalmDocHeader palmDoc;
    MobiHeader mobi;
    std::optional<ExthHeader> exth;
};

struct KindleFile {
    KindleFormat format = KindleFormat::mobi7Only;
    std::optional<KindleSection> mobi7;
    std::optional<KindleSection> kf8;

    static KindleFile inspect(const PdbFile &database);
    const KindleSection &bookSection() const { return kf8 ? *kf8 : *mobi7; }
};

class KindleBook {
public:
    // Throws the converter's errors (and the three outside failures of
    // errors.h).
    static KindleBook fromBytes(QByteArray bytes);
    QByteArray toEpub() const;
    QString title() const;

    KindleFormat format() const { return m_format; }
    const KindleSection &section() const { return m_section; }
    const QList<XhtmlPart> &parts() const { return m_parts; }
    const BookImages &images() const { return m_images; }
    const std::optional<BookFlows> &flows() const { return m_flows; }
    const QList<FontResource> &fonts() const { return m_fonts; }

private:
    PdbFile m_pdb;
    KindleFormat m_format = KindleFormat::mobi7Only;
    KindleSection m_section;
    QByteArray m_text; // kept alive for the flows
    QList<XhtmlPart> m_parts;
    BookImages m_images;
    std::optional<BookFlows> m_flows;
    QList<FontResource> m_fonts;
};

// The whole conversion: the EPUB's bytes.
QByteArray convertKindleToEpub(QByteArray bytes);

} // namespace tarvo::kindle
