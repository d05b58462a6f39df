#pragma once

// What the media-card benchmarks draw from: posters cached fresh for a day in
// an artwork stack of their own, and a QML engine given the theme, focus and
// artwork singletons a card reads.

#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_cache_index.h"
#include "design/theme_system.h"
#include "ui/components/images/artwork_service.h"
#include "util/focus/focus_system.h"

#include <qml_singletons/qml_singletons.h>

#include <QCoreApplication>
#include <QQmlEngine>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <QCoroTask>

#include "cached_posters.h"

namespace tarvo::bench {

class CardBenchScene {
public:
    CardBenchScene(QCoreApplication *app, const QByteArray &userAgent, int posters)
        : m_folder(m_dir.filePath(QStringLiteral("libCachedImageData")))
        , m_stack(stackOptions(m_folder, userAgent))
        , m_focus(app)
        , m_artwork(&m_stack.pipeline())
    {
        QCoro::waitFor(m_stack.index().open());
        for (const CachedPoster &poster : cachePosters(m_stack, m_folder, posters)) {
            m_urls << poster.url;
            m_files << QUrl::fromLocalFile(poster.path).toString();
        }
        m_focus.provideTo(&m_engine);
        m_theme.provideTo(&m_engine);
        provideQmlSingleton(&m_engine, &m_artwork);
        m_artwork.installInto(&m_engine);
        m_engine.addImportPath(QStringLiteral("qrc:/"));
    }

    ArtworkStack &stack() { return m_stack; }
    QQmlEngine &engine() { return m_engine; }
    // The cached posters' addresses; fewer than asked when caching failed.
    const QStringList &urls() const { return m_urls; }
    // The same posters' files, as file addresses, in the same order.
    const QStringList &files() const { return m_files; }

private:
    static ArtworkStack::Options stackOptions(const QString &folder, const QByteArray &userAgent)
    {
        ArtworkStack::Options options;
        options.folder = folder;
        options.userAgent = userAgent;
        return options;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    ArtworkStack m_stack;
    QStringList m_urls;
    QStringList m_files;
    ThemeSystem m_theme;
    FocusSystem m_focus;
    ArtworkService m_artwork;
    QQmlEngine m_engine;
};

} // namespace tarvo::bench
