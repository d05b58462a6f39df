#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The servers' published operations, read from the API descriptions at test
// time: the Jellyfin operations list and Emby's OpenAPI document.
class ApiCatalog {
public:
    enum class Kind { jellyfin, emby };

    struct Operation {
        QByteArray method;
        QString pathTemplate;
        QStringList queryKeys; // as published (compare without case)
        bool body = false;
    };

    // Loads both files from the folder; false when either is missing.
    bool load(const QString &folder);
    QString error() const { return m_error; }

    // The most specific operation of that kind whose method and path template
    // match (the path as sent, without the base path).
    std::optional<Operation> match(Kind kind, const QByteArray &method, const QString &path) const;
    // Whether any operation of the kind has this template (parameter names ignored).
    bool hasTemplate(Kind kind, const QByteArray &method, const QString &pathTemplate) const;
    // Query keys not published for the operation (case-insensitive).
    static QStringList unknownKeys(const Operation &operation, const QStringList &keys);

    int size(Kind kind) const { return int(kind == Kind::jellyfin ? m_jellyfin.size() : m_emby.size()); }

private:
    std::vector<Operation> m_jellyfin;
    std::vector<Operation> m_emby;
    QString m_error;
};

// The folder of the API descriptions: TARVO_API_DIR set by CMake, else ../shared/api.
QString apiDescriptionFolder();
