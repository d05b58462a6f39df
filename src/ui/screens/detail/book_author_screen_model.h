#pragma once

// The author page of a book ("/item/:itemId/author"): loads once when its
// route's values are set (loadBookAuthor), then shows the author's name,
// photo, biography and books. Its grid's column count follows the width.

#include "util/models/record_list_model.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

struct BookAuthorDetails;
class ItemDetailServices;

struct AuthorBookRow {
    QString id;
    QString title;
    QString published; // "Published 1937", "Publication date unknown"
    QString imageUrl;
    QString route;
    bool operator==(const AuthorBookRow &) const = default;
};

class BookAuthorScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString authorName MEMBER m_authorName NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QString personId MEMBER m_personId NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QString serverId MEMBER m_serverId NOTIFY inputsChanged FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY loaded FINAL)
    // Loading ended without details: the page says it could not load them.
    Q_PROPERTY(bool failed READ failed NOTIFY loaded FINAL)
    Q_PROPERTY(QString name READ name NOTIFY loaded FINAL)
    Q_PROPERTY(QString biography READ biography NOTIFY loaded FINAL)
    Q_PROPERTY(QString photoUrl READ photoUrl NOTIFY loaded FINAL)
    Q_PROPERTY(QObject *books READ booksObject CONSTANT FINAL)

public:
    explicit BookAuthorScreenModel(QObject *parent = nullptr);
    ~BookAuthorScreenModel() override;

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QString name() const { return m_name; }
    QString biography() const { return m_biography; }
    QString photoUrl() const { return m_photoUrl; }
    QObject *booksObject() const;

    // 7 columns from 1500 wide, 6 from 1200, 5 from 900, 4 from 700, else 3.
    Q_INVOKABLE static int columnsFor(double width);
    // The rows of loaded details.
    static QList<AuthorBookRow> rowsOf(const BookAuthorDetails &details, const QString &serverId);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void inputsChanged();
    void loaded();

private:
    QCoro::Task<void> load();

    QString m_authorName;
    QString m_personId;
    QString m_serverId;
    bool m_loading = true;
    bool m_failed = false;
    QString m_name;
    QString m_biography;
    QString m_photoUrl;
    std::unique_ptr<RecordListModel<AuthorBookRow>> m_books;
};

} // namespace tarvo
