#pragma once

// The converter's error family. Each error carries one English message and
// prints as its type's name, ": " and the message. Three other failures
// stand outside the family and end a conversion too: an index record past
// the database (std::out_of_range), a fragment label that is no number
// (std::invalid_argument) and a font that does not inflate (InflateError).

#include <QString>

#include <stdexcept>

namespace tarvo::kindle {

class KindleUnpackException : public std::exception {
public:
    explicit KindleUnpackException(QString message);
    const QString &message() const { return m_message; }
    virtual const char *typeName() const = 0;
    // "TypeName: message".
    QString printed() const;
    const char *what() const noexcept override;

private:
    QString m_message;
    mutable QByteArray m_what;
};

// A damaged Palm database container.
class PdbException : public KindleUnpackException {
public:
    using KindleUnpackException::KindleUnpackException;
    const char *typeName() const override { return "PdbException"; }
};

// Headers, tables, index records and structure.
class HeaderException : public KindleUnpackException {
public:
    using KindleUnpackException::KindleUnpackException;
    const char *typeName() const override { return "HeaderException"; }
};

class PalmDocDecompressException : public KindleUnpackException {
public:
    using KindleUnpackException::KindleUnpackException;
    const char *typeName() const override { return "PalmDocDecompressException"; }
};

class HuffCdicException : public KindleUnpackException {
public:
    using KindleUnpackException::KindleUnpackException;
    const char *typeName() const override { return "HuffCdicException"; }
};

// zlib could not inflate a font.
class InflateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message of a four-byte signature check: expected "S" signature, got "F".
QString signatureMessage(const char *expected, QByteArrayView found);

} // namespace tarvo::kindle
