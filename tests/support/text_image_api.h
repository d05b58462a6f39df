/*
 * Each getter joins its arguments with colons behind a fixed word for the kind of picture, so a
 * test can compare the whole choice with one literal. Nothing is stored and no server address
 * enters the text, so equal arguments give equal strings. The user and trickplay getters ignore
 * their arguments and return an empty string.
 */
#pragma once

// An image interface that writes each address it is asked for as readable
// text, for tests that check which picture a rule chose.

#include "server_core/api/image_api.h"

#include <QString>

#include <optional>

namespace tarvo::test {

// "kind:id:width:height:tag", with "-" for what was not asked.
class TextImageApi final : public ImageApi {
public:
    // Only an absent value gives "-"; a zero is still written as "0".
    static QString part(std::optional<int> v) { return v ? QString::number(*v) : QStringLiteral("-"); }
    // A tag that is present but empty leaves its field empty instead of "-".
    static QString part(const std::optional<QString> &v) { return v ? *v : QStringLiteral("-"); }
    QString getPrimaryImageUrl(const QString &id, std::optional<int> w, std::optional<int> h,
                               const std::optional<QString> &tag) const override
    {
        // Id "a" with width 300 alone gives "primary:a:300:-:-".
        return QStringLiteral("primary:%1:%2:%3:%4").arg(id, part(w), part(h), part(tag));
    }
    QString getBackdropImageUrl(const QString &id, int w, int index, const std::optional<QString> &tag) const override
    {
        // The index stands where the primary form has its height.
        return QStringLiteral("backdrop:%1:%2:%3:%4").arg(id).arg(w).arg(index).arg(part(tag));
    }
    QString getThumbImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("thumb:%1:%2:%3").arg(id).arg(w).arg(part(tag));
    }
    QString getLogoImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("logo:%1:%2:%3").arg(id).arg(w).arg(part(tag));
    }
    QString getBannerImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("banner:%1:%2:%3").arg(id).arg(w).arg(part(tag));
    }
    QString getChapterImageUrl(const QString &id, int index, int w, const std::optional<QString> &tag) const override
    {
        // Here the index comes before the width, the reverse of the backdrop form: index 2 at
        // width 300 gives "chapter:a:2:300:-".
        return QStringLiteral("chapter:%1:%2:%3:%4").arg(id).arg(index).arg(w).arg(part(tag));
    }
    QString getUserImageUrl(const QString &) const override { return {}; }
    QString getTrickplayTileImageUrl(const QString &, int, const std::optional<QString> &, int) const override
    {
        return {};
    }
};

} // namespace tarvo::test
