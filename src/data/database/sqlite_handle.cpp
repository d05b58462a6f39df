/*
 * Wraps the sqlite3 C API so that owners release their handles and failed calls become Error
 * exceptions. Connection::prepare turns SQL into a Statement, whose values are bound before step
 * walks the rows and the column readers look at the current one. The execute, query and
 * row-callback methods run that same sequence and differ in what they do with the rows. A
 * Statement borrows the connection pointer for error texts, so its Connection must stay open while
 * it is in use.
 */
#include "data/database/sqlite_handle.h"

#include <sqlite3.h>

#include <utility>

namespace tarvo::sqlite {

namespace {

// sqlite3_errmsg describes the latest call on the connection, so this must run before any other
// call on it. Without a connection the general text for the code is used.
[[noreturn]] void fail(sqlite3 *db, int code)
{
    throw Error(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

} // namespace

Statement::~Statement()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

// The source is left with null pointers, so its destructor finalizes nothing and the statement
// keeps a single owner.
Statement::Statement(Statement &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_statement(std::exchange(other.m_statement, nullptr))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // Without this test a self-move would finalize the statement and then keep the dead pointer.
    if (this != &other) {
        if (m_statement)
            sqlite3_finalize(m_statement);
        m_db = std::exchange(other.m_db, nullptr);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

void Statement::bind(int position, const Value &value)
{
    int code = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        code = sqlite3_bind_null(m_statement, position);
    } else if (const auto *integer = std::get_if<std::int64_t>(&value)) {
        code = sqlite3_bind_int64(m_statement, position, *integer);
    } else if (const auto *real = std::get_if<double>(&value)) {
        code = sqlite3_bind_double(m_statement, position, *real);
    } else {
        const auto *bytes = std::get_if<QByteArray>(&value);
        // A null QString converts to empty bytes and is bound as empty text, not as NULL.
        const QByteArray text = bytes ? *bytes : std::get<QString>(value).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes now; `text` is gone at the end of this
        // block, before the statement is stepped.
        code = sqlite3_bind_text64(m_statement, position, text.constData(), sqlite3_uint64(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (code != SQLITE_OK)
        fail(m_db, code);
}

// The first value goes to position 1. Too many values fail with a range error; parameters left
// over when there are too few keep SQLite's initial NULL.
void Statement::bindAll(const std::vector<Value> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(int(i) + 1, values[i]);
}

bool Statement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    fail(m_db, code);
}

int Statement::columnCount() const { return sqlite3_column_count(m_statement); }

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

// The result owns its data and outlives the next step. A blob falls to the default case and is
// read as UTF-8 text.
Value Statement::column(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return std::monostate{};
    case SQLITE_INTEGER:
        return std::int64_t(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    default: {
        // The text is fetched before its length because sqlite3_column_text may convert the stored
        // value, and the byte count has to be that of the converted form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
    }
    }
}

// columnType casts SQLite's code straight to Type, so the build stops if the two numberings ever
// differ.
static_assert(int(Statement::Type::integer) == SQLITE_INTEGER && int(Statement::Type::real) == SQLITE_FLOAT
              && int(Statement::Type::text) == SQLITE_TEXT && int(Statement::Type::blob) == SQLITE_BLOB
              && int(Statement::Type::null) == SQLITE_NULL);

Statement::Type Statement::columnType(int column) const
{
    return Type(sqlite3_column_type(m_statement, column));
}

std::int64_t Statement::columnInt64(int column) const { return sqlite3_column_int64(m_statement, column); }

double Statement::columnDouble(int column) const { return sqlite3_column_double(m_statement, column); }

QByteArrayView Statement::columnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

namespace {
constexpr int kBusyTimeoutMs = 5000;
} // namespace

Connection Connection::open(const QString &path)
{
    sqlite3 *db = nullptr;
    // One thread uses a connection: SQLite need not lock it on every call.
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        // The message is copied before the close, since its characters belong to the handle. A
        // failed open can still leave a handle that needs closing.
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close_v2(db);
        throw Error(code, message);
    }
    // From here on errors carry the extended code: a duplicate primary key reports 1555 rather
    // than plain 19. The low byte is still the primary code (1555 & 255 = 19).
    sqlite3_extended_result_codes(db, 1);
    // A lock another connection holds for a moment (one closing on its
    // worker as the next run opens the file, a second process) is waited
    // for, up to 5 s, instead of failing the statement at once.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return Connection(db);
}

Connection::~Connection() { close(); }

Connection::Connection(Connection &&other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

Connection &Connection::operator=(Connection &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

// Clearing the pointer makes a second close, or the destructor after it, do nothing.
// sqlite3_close_v2 puts off the real release until the last unfinalized statement is gone.
void Connection::close()
{
    if (m_db)
        sqlite3_close_v2(std::exchange(m_db, nullptr));
}

Statement Connection::prepare(const QString &sql)
{
    if (!m_db)
        throw Error(SQLITE_MISUSE, "the database is closed");
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // No tail pointer is asked for, so text after the first statement is ignored: pass one
    // statement per call.
    const int code = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr);
    if (code != SQLITE_OK)
        fail(m_db, code);
    return Statement(m_db, statement);
}

void Connection::execute(const QString &sql, const std::vector<Value> &values)
{
    Statement statement = prepare(sql);
    statement.bindAll(values);
    // A statement that returns rows is finished only when step reports done, so the rows are
    // stepped through and dropped.
    while (statement.step()) {
    }
}

std::vector<std::vector<Value>> Connection::query(const QString &sql, const std::vector<Value> &values)
{
    std::vector<std::vector<Value>> rows;
    forEachRow(sql, values, [&rows](std::vector<Value> &row) { rows.push_back(std::move(row)); });
    return rows;
}

void Connection::forEachRow(const QString &sql, const std::vector<Value> &values,
                            const std::function<void(std::vector<Value> &)> &row)
{
    Statement statement = prepare(sql);
    statement.bindAll(values);
    const std::size_t columns = std::size_t(statement.columnCount());
    std::vector<Value> current;
    while (statement.step()) {
        // The callback may have moved the list away, as query does, so its size is restored for
        // each row.
        current.resize(columns);
        for (std::size_t c = 0; c < columns; ++c)
            current[c] = statement.column(int(c));
        row(current);
    }
}

// The callback gets a const Statement and so cannot step it. Views taken with columnText must not
// be kept past the call.
void Connection::forEachStatementRow(const QString &sql, const std::vector<Value> &values,
                                     const std::function<void(const Statement &)> &row)
{
    Statement statement = prepare(sql);
    statement.bindAll(values);
    while (statement.step())
        row(statement);
}

std::int64_t Connection::userVersion()
{
    const auto rows = query(QStringLiteral("PRAGMA user_version"));
    // Zero is also what SQLite reports for a new file, so an unreadable version looks like an
    // unversioned database.
    if (rows.empty() || rows.front().empty())
        return 0;
    const auto *version = std::get_if<std::int64_t>(&rows.front().front());
    return version ? *version : 0;
}

void Connection::setUserVersion(int version)
{
    // A pragma takes no bound parameter; the number is ours, not outside text.
    execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

} // namespace tarvo::sqlite
