#pragma once

// A small owner of the sqlite3 C API: a connection and its prepared
// statements, values bound by position, failures carrying SQLite's own text.
// Used on the database worker thread only.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvo::sqlite {

// A stored value: NULL, a 64-bit integer, a double or a text. A text is a
// QString, or its UTF-8 bytes (a QByteArray, as a row keeps its item JSON);
// both are bound as text.
using Value = std::variant<std::monostate, std::int64_t, double, QString, QByteArray>;

inline bool isNull(const Value &value) { return std::holds_alternative<std::monostate>(value); }

// A failed call; what() is the text sqlite3_errmsg gave, unchanged.
class Error : public std::runtime_error {
public:
    Error(int code, const std::string &message) : std::runtime_error(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, sqlite3_stmt *statement) : m_db(db), m_statement(statement) {}
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Positions start at 1, as in SQLite.
    void bind(int position, const Value &value);
    void bindAll(const std::vector<Value> &values);
    // True while a row is available; false when the statement is done.
    bool step();
    int columnCount() const;
    QString columnName(int column) const;
    Value column(int column) const;

    // A column as stored, for a reader that builds its own values (no Value
    // is made): its type, and its number or text in that type. The text's
    // bytes are SQLite's own, valid until the next step.
    enum class Type { integer = 1, real = 2, text = 3, blob = 4, null = 5 };
    Type columnType(int column) const;
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    QByteArrayView columnText(int column) const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

class Connection {
public:
    // Opens (creating when missing) the file; throws Error when it cannot.
    static Connection open(const QString &path);

    Connection() = default;
    ~Connection();
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    // The C handle, for what the wrapper does not cover (hooks in tests).
    sqlite3 *handle() const { return m_db; }
    void close();

    Statement prepare(const QString &sql);
    // Runs a statement to its end, binding the values; rows it returns are dropped.
    void execute(const QString &sql, const std::vector<Value> &values = {});
    // Every row of a query, each a list of its column values.
    std::vector<std::vector<Value>> query(const QString &sql, const std::vector<Value> &values = {});
    // Hands each row of a query to `row` as its column values, which it may
    // move from; the next row reuses the list.
    void forEachRow(const QString &sql, const std::vector<Value> &values,
                    const std::function<void(std::vector<Value> &)> &row);
    // Hands the statement to `row` at each row of a query, for a reader that
    // takes the columns it wants itself.
    void forEachStatementRow(const QString &sql, const std::vector<Value> &values,
                             const std::function<void(const Statement &)> &row);

    std::int64_t userVersion();
    void setUserVersion(int version);

private:
    explicit Connection(sqlite3 *db) : m_db(db) {}
    sqlite3 *m_db = nullptr;
};

} // namespace tarvo::sqlite
