/*
 * Lets a test drive a real home sections editor without a server. The scripted source stands in
 * for discovery, while the world keeps a preference store in a temporary folder and counts the
 * editor's pushes and reloads. A test sets the flags, the source and the stored sections first,
 * then calls open, which builds the editor over them and loads it. Results are read back through
 * the preferences, not from the editor.
 */
#pragma once

// The home sections editor over real preferences in a temporary folder, the
// request service's rows beside them, counting pushes, with a source that
// answers as the test says.

#include "data/home_sections/home_sections_editor.h"
#include "preference/home_section_config.h"
#include "preference/preference_enums.h"
#include "preference/secret_store.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"

#include <typed_preference_store/preference_store.h>

#include "await_task.h"
#include "fakes/held_answers.h"

#include <QTemporaryDir>

#include <memory>

namespace tarvo::test {

// Discovery answers held by the test: none is a failed discovery.
struct ScriptedHomeSource : HomeSectionsSource {
    QString url = QStringLiteral("http://127.0.0.1:1");
    std::optional<QList<DiscoveredRow>> playlists = QList<DiscoveredRow>{};
    std::optional<QList<DiscoveredRow>> genres = QList<DiscoveredRow>{};
    std::optional<QList<DiscoveredRow>> collections = QList<DiscoveredRow>{};
    QSet<QString> empty;
    QList<pref::HomeSectionPluginSource> asked;
    // When set, every discovery waits for its answer.
    HeldAnswers<int> *gate = nullptr;

    QString baseUrl() const override { return url; }
    QCoro::Task<std::optional<QList<DiscoveredRow>>> discover(pref::HomeSectionPluginSource source, QStringList) override
    {
        // Recorded before the wait, so a test can see that a discovery has begun while its answer
        // is still held.
        asked.append(source);
        if (gate)
            co_await gate->ask();
        // Picked after the wait, so rows changed while the discovery was held are the ones
        // returned. A source that is neither playlists nor genres gets the collections.
        std::optional<QList<DiscoveredRow>> rows = source == pref::HomeSectionPluginSource::playlists ? playlists
            : source == pref::HomeSectionPluginSource::genres                                           ? genres
                                                                                                        : collections;
        co_return rows;
    }
    QCoro::Task<QSet<QString>> emptySections(QList<HomeSectionConfig>, QStringList) override
    {
        // Neither the gate nor the sections passed in affect this answer.
        QSet<QString> ids = empty;
        co_return ids;
    }
};

// Member order matters: the folder outlives the store, and the store outlives the preferences that
// refer to it.
struct HomeSectionsWorld {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> prefs;
    std::shared_ptr<SeerrPreferences> seerr;
    std::shared_ptr<ScriptedHomeSource> source = std::make_shared<ScriptedHomeSource>();
    bool pluginAvailable = true;
    bool seerrAvailable = true;
    int pushes = 0;
    int reloads = 0;
    std::unique_ptr<HomeSectionsEditor> editor;

    HomeSectionsWorld()
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json")));
        store->initBlocking();
        prefs = std::make_shared<UserPreferences>(*store, std::make_shared<MemorySecretStore>());
        seerr = std::make_shared<SeerrPreferences>(*store, [] { return QStringLiteral("user-1"); });
    }
    ~HomeSectionsWorld()
    {
        // The editor goes first because its callbacks use this world; the flush then runs while
        // the store and its folder still exist.
        editor.reset();
        settle();
    }
    void settle() { awaitTask(store->flushPendingWrites()); }

    // Opening again replaces the editor, so a reference from an earlier call no longer holds.
    HomeSectionsEditor &open(bool withRefresh = false)
    {
        HomeSectionsEditor::Collaborators c;
        c.preferences = prefs;
        c.seerr = seerr;
        c.source = source;
        // The flags are read at each call, so a test can change them after opening.
        c.pluginAvailable = [this] { return pluginAvailable; };
        c.seerrAvailable = [this] { return seerrAvailable; };
        c.push = [this] { ++pushes; };
        c.reloadHome = [this] { ++reloads; };
        editor = std::make_unique<HomeSectionsEditor>(std::move(c));
        editor->load();
        if (withRefresh)
            awaitTask(editor->refresh());
        return *editor;
    }

    void store_(const QList<HomeSectionConfig> &sections)
    {
        awaitTask(prefs->setHomeSectionsConfig(sections));
    }
    QString storedText() const { return prefs->get(UserPreferences::homeSectionsJson); }
    QList<HomeSectionConfig> stored() const { return HomeSectionConfig::fromJsonString(storedText()); }

    // The given types switched on in this order, then every other type off.
    static QList<HomeSectionConfig> fullList(const QList<pref::HomeSectionType> &head)
    {
        QList<HomeSectionConfig> out;
        // The size before the append is the position: two head types get 0 and 1, and the first
        // type switched off gets 2.
        for (pref::HomeSectionType type : head)
            out.append(HomeSectionConfig::builtin(type, true, int(out.size())));
        // Relies on the types being numbered from 0 with none after the last of them.
        for (int t = 0; t < int(pref::HomeSectionType::none); ++t) {
            const auto type = pref::HomeSectionType(t);
            // The media bar appears only when the head names it; otherwise it is absent, not
            // switched off.
            if (type != pref::HomeSectionType::mediaBar && !head.contains(type))
                out.append(HomeSectionConfig::builtin(type, false, int(out.size())));
        }
        return out;
    }

    // A negative count takes the whole list, 0 gives an empty one, and a count past the end stops
    // at the last section.
    static QList<pref::HomeSectionType> typesOf(const QList<HomeSectionConfig> &sections, int count = -1)
    {
        QList<pref::HomeSectionType> out;
        for (const HomeSectionConfig &s : sections) {
            if (count >= 0 && out.size() >= count)
                break;
            out.append(s.type);
        }
        return out;
    }
};

} // namespace tarvo::test
