/*
 * Loads one item's metadata into the tabs of an editor and sends the edited values back as a
 * single form. load() starts runLoad(), which stores the item and its option lists, turns them
 * into a MetadataForm and passes that to the tabs' fill; saving goes the other way, through
 * form(), the tabs' collect and runSave(). The tabs hold their own copies of the form's fields but
 * read the item and the option lists through the editor, so those have to be stored before a fill.
 * Requests run as detached coroutines that test a ticket after the wait, before they touch the
 * model.
 */
#include "ui/screens/admin/metadata/admin_metadata_edit_screen_model.h"

#include "data/admin/metadata_editor_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_request.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/dialogs/add_to_list_dialog.h"
#include "ui/components/dialogs/identify_dialog.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

// Handed to each runDetached call below together with a phrase naming the work.
Q_LOGGING_CATEGORY(lcAdminMetadataCategory, "tarvotv.ui.admin.metadata")
const QLoggingCategory &lcAdminMetadata() { return lcAdminMetadataCategory(); }

// Shared by the air-day rows and the lock rows, so both lists expose the same three role names to
// QML.
QList<RecordListModel<AdminMetadataChoiceRow>::Role> choiceRoles()
{
    using M = RecordListModel<AdminMetadataChoiceRow>;
    return {M::field("code", &AdminMetadataChoiceRow::code), M::field("label", &AdminMetadataChoiceRow::label),
            M::field("selected", &AdminMetadataChoiceRow::selected)};
}

// Builds a list of two-element lists, so QML can read the code as entry 0 and the label as entry
// 1.
QVariantList pairs(const QList<std::pair<QString, QString>> &list)
{
    QVariantList out;
    // The inner list is wrapped in a QVariant by hand: appending a bare QVariantList would pick
    // the overload that adds its elements one by one, and two pairs would become four flat entries
    // instead of two.
    for (const auto &[code, label] : list)
        out.append(QVariant(QVariantList{code, label}));
    return out;
}

// Same shape as pairs(), for options whose code or name may be missing. A missing part becomes an
// invalid QVariant and not an empty string, so QML can tell absent from blank.
QVariantList optionPairs(const QList<MetadataCodeOption> &options)
{
    QVariantList out;
    for (const MetadataCodeOption &o : options)
        out.append(QVariant(QVariantList{o.code ? QVariant(*o.code) : QVariant(), o.name ? QVariant(*o.name) : QVariant()}));
    return out;
}

// The position in this list is the index that boxSetOrderIndex returns and chooseBoxSetOrder
// takes. It has to match boxSetOrderLabels entry for entry: index 2 is "PremiereDate" here and the
// release date label there.
const QStringList &boxSetOrders()
{
    static const QStringList codes = {"Default", "SortName", "PremiereDate"};
    return codes;
}

// The index is a position in metadataWeekdays(), as rebuildAirDays passes it, with 0 standing for
// Sunday. The two orders must agree, or codes and labels would be paired wrongly.
QString weekdayLabel(const AppLocalizations &t, int index)
{
    switch (index) {
    case 0: return t.adminDaySunday();
    case 1: return t.adminDayMonday();
    case 2: return t.adminDayTuesday();
    case 3: return t.adminDayWednesday();
    case 4: return t.adminDayThursday();
    case 5: return t.adminDayFriday();
    // Takes index 6 and also any value outside 0 to 6, so the function returns a label for every
    // input.
    default: return t.adminDaySaturday();
    }
}

// The table maps a kind to a member function and not to a text. It can therefore be built once and
// kept, while the wording still comes from the localization passed in on each call.
QString personKindLabel(const AppLocalizations &t, const QString &kind)
{
    static const QHash<QString, QString (AppLocalizations::*)() const> labels = {
        {"Unknown", &AppLocalizations::adminMetadataPersonKindUnknown},
        {"Actor", &AppLocalizations::adminMetadataPersonKindActor},
        {"Director", &AppLocalizations::adminMetadataPersonKindDirector},
        {"Composer", &AppLocalizations::adminMetadataPersonKindComposer},
        {"Writer", &AppLocalizations::adminMetadataPersonKindWriter},
        {"GuestStar", &AppLocalizations::adminMetadataPersonKindGuestStar},
        {"Producer", &AppLocalizations::adminMetadataPersonKindProducer},
        {"Conductor", &AppLocalizations::adminMetadataPersonKindConductor},
        {"Lyricist", &AppLocalizations::adminMetadataPersonKindLyricist},
        {"Arranger", &AppLocalizations::adminMetadataPersonKindArranger},
        {"Engineer", &AppLocalizations::adminMetadataPersonKindEngineer},
        {"Mixer", &AppLocalizations::adminMetadataPersonKindMixer},
        {"Remixer", &AppLocalizations::adminMetadataPersonKindRemixer},
        {"Creator", &AppLocalizations::adminMetadataPersonKindCreator},
        {"Artist", &AppLocalizations::adminMetadataPersonKindArtist},
        {"AlbumArtist", &AppLocalizations::adminMetadataPersonKindAlbumArtist},
        {"Author", &AppLocalizations::adminMetadataPersonKindAuthor},
        {"Illustrator", &AppLocalizations::adminMetadataPersonKindIllustrator},
        {"Penciller", &AppLocalizations::adminMetadataPersonKindPenciller},
        {"Inker", &AppLocalizations::adminMetadataPersonKindInker},
        {"Colorist", &AppLocalizations::adminMetadataPersonKindColorist},
        {"Letterer", &AppLocalizations::adminMetadataPersonKindLetterer},
        {"CoverArtist", &AppLocalizations::adminMetadataPersonKindCoverArtist},
        {"Editor", &AppLocalizations::adminMetadataPersonKindEditor},
        {"Translator", &AppLocalizations::adminMetadataPersonKindTranslator},
        {"Narrator", &AppLocalizations::adminMetadataPersonKindNarrator},
    };
    const auto it = labels.constFind(kind);
    // A kind without an entry is shown as its raw code, so a value not listed above still gives a
    // readable line. Otherwise the found member function is called on t.
    return it == labels.constEnd() ? kind : (t.*(*it))();
}

// The two directions of a tab's fields: from the form into the tab, and back.
constexpr auto intoModel = [](auto &mine, const auto &given) { mine = given; };
// The const sides guard the direction: fill passes a const form and collect a const model, so
// handing eachField the wrong one of the two would not compile.
constexpr auto intoForm = [](const auto &mine, auto &out) { out = mine; };

} // namespace

// ---- General tab ----

AdminMetadataGeneralModel::AdminMetadataGeneralModel(AdminMetadataEditScreenModel *editor)
    : QObject(editor)
    , m_editor(editor)
    , m_airDayRows(new RecordListModel<AdminMetadataChoiceRow>(choiceRoles(), this))
{
}

// This flag and the ones below are worked out from the editor's current item at each read. Nothing
// is cached here, so QML sees a new item's answers once fill has emitted changed.
bool AdminMetadataGeneralModel::showDisplayOrder() const
{
    return m_editor->item().isSeries() || m_editor->item().isBoxSet();
}
bool AdminMetadataGeneralModel::boxSetOrder() const { return m_editor->item().isBoxSet(); }
bool AdminMetadataGeneralModel::showSeries() const { return m_editor->item().isSeries(); }
bool AdminMetadataGeneralModel::show3DFormat() const { return m_editor->item().isVideo(); }

// Empty until the editor has loaded its info; the changed signal from fill makes QML ask again.
QVariantList AdminMetadataGeneralModel::ratingOptions() const { return optionPairs(m_editor->info().parentalRatings); }

// The first part of each pair is a fixed code that stays the same in every language; only the
// second part is translated.
QVariantList AdminMetadataGeneralModel::displayOrderOptions() const
{
    const AppLocalizations t = currentAppLocalizations();
    return pairs({{"originalAirDate", t.adminMetadataDisplayOrderOriginalAirDate()},
                  {"absolute", t.adminMetadataDisplayOrderAbsolute()},
                  {"dvd", t.adminMetadataDisplayOrderDvd()},
                  {"digital", t.adminMetadataDisplayOrderDigital()},
                  {"storyArc", t.adminMetadataDisplayOrderStoryArc()},
                  {"production", t.adminMetadataDisplayOrderProduction()},
                  {"tv", t.adminMetadataDisplayOrderTv()},
                  {"alternate", t.adminMetadataDisplayOrderAlternate()},
                  {"regional", t.adminMetadataDisplayOrderRegional()},
                  {"altdvd", t.adminMetadataDisplayOrderAlternateDvd()}});
}

QVariantList AdminMetadataGeneralModel::statusOptions() const
{
    const AppLocalizations t = currentAppLocalizations();
    return pairs({{"Continuing", t.continuing()}, {"Ended", t.ended()}, {"Unreleased", t.filterUnreleased()}});
}

// These labels are fixed abbreviations, so no localization is needed.
QVariantList AdminMetadataGeneralModel::formatOptions() const
{
    return pairs({{"HalfSideBySide", "HSBS"},
                  {"HalfTopAndBottom", "HTAB"},
                  {"FullSideBySide", "FSBS"},
                  {"FullTopAndBottom", "FTAB"},
                  {"MVC", "MVC"}});
}

// Follows the order of boxSetOrders(), in which "Default" is the entry shown with the
// date-modified label.
QStringList AdminMetadataGeneralModel::boxSetOrderLabels() const
{
    const AppLocalizations t = currentAppLocalizations();
    return {t.adminMetadataDisplayOrderDateModified(), t.adminMetadataDisplayOrderSortName(),
            t.adminMetadataDisplayOrderReleaseDate()};
}

// indexOf gives -1 for an order that is not in the list, and max turns that into 0. So "SortName"
// gives 1, while "absolute" or an empty order gives 0.
int AdminMetadataGeneralModel::boxSetOrderIndex() const { return std::max(0, int(boxSetOrders().indexOf(m_displayOrder))); }

void AdminMetadataGeneralModel::chooseBoxSetOrder(int index)
{
    // An index outside 0 to 2 falls back to "Default" instead of reading past the list.
    const QString code = boxSetOrders().value(index, QStringLiteral("Default"));
    // The codes are compared, not the indexes. With an empty order the index already reads 0, yet
    // choosing 0 still stores "Default" and notifies.
    if (code == m_displayOrder)
        return;
    m_displayOrder = code;
    emit changed();
}

// The rows are rebuilt from the codes, so the ticks shown always follow m_airDayCodes. changed is
// not emitted, as no property of this tab reads the codes directly.
void AdminMetadataGeneralModel::toggleAirDay(const QString &day, bool selected)
{
    m_airDayCodes = toggledAirDays(m_airDayCodes, day, selected);
    rebuildAirDays();
}

// Makes one row per weekday whether it is selected or not. If m_airDayCodes holds only the second
// weekday's code, row 1 alone is selected.
void AdminMetadataGeneralModel::rebuildAirDays()
{
    const AppLocalizations t = currentAppLocalizations();
    QList<AdminMetadataChoiceRow> rows;
    for (int i = 0; i < metadataWeekdays().size(); ++i)
        rows.append({metadataWeekdays()[i], weekdayLabel(t, i), m_airDayCodes.contains(metadataWeekdays()[i])});
    m_airDayRows->setRows(rows);
}

// A field added to this tab needs a line here to be both loaded and collected. Without it, fill
// would leave the member as it was and collect would leave the form's default in place.
template <typename Self, typename Form, typename Copy>
void AdminMetadataGeneralModel::eachField(Self &self, Form &f, Copy copy)
{
    copy(self.m_name, f.name);
    copy(self.m_sortName, f.sortName);
    copy(self.m_originalTitle, f.originalTitle);
    copy(self.m_premiereDate, f.premiereDate);
    copy(self.m_endDate, f.endDate);
    copy(self.m_productionYear, f.productionYear);
    copy(self.m_communityRating, f.communityRating);
    copy(self.m_criticRating, f.criticRating);
    copy(self.m_tagline, f.tagline);
    copy(self.m_overview, f.overview);
    copy(self.m_officialRating, f.officialRating);
    copy(self.m_customRating, f.customRating);
    copy(self.m_displayOrder, f.displayOrder);
    copy(self.m_status, f.status);
    copy(self.m_video3DFormat, f.video3DFormat);
    copy(self.m_airDayCodes, f.airDays);
}

void AdminMetadataGeneralModel::fill(const MetadataForm &f)
{
    // The copy comes first because the air-day rows are derived from m_airDayCodes, and changed
    // goes out last so that bindings read a fully filled tab.
    eachField(*this, f, intoModel);
    rebuildAirDays();
    emit changed();
}

void AdminMetadataGeneralModel::collect(MetadataForm &f) const { eachField(*this, f, intoForm); }

// ---- Details tab ----

AdminMetadataDetailsModel::AdminMetadataDetailsModel(AdminMetadataEditScreenModel *editor)
    : QObject(editor)
    , m_editor(editor)
    , m_peopleRows(new RecordListModel<AdminMetadataPersonRow>(
          {RecordListModel<AdminMetadataPersonRow>::field("name", &AdminMetadataPersonRow::name),
           RecordListModel<AdminMetadataPersonRow>::field("subtitle", &AdminMetadataPersonRow::subtitle)},
          this))
    , m_lockRows(new RecordListModel<AdminMetadataChoiceRow>(choiceRoles(), this))
{
}

QVariantList AdminMetadataDetailsModel::cultureOptions() const { return optionPairs(m_editor->info().cultures); }
QVariantList AdminMetadataDetailsModel::countryOptions() const { return optionPairs(m_editor->info().countries); }

// Writing the value already held sends no signal. The per-field locks in m_lockedFields are a
// separate part of the form and are not touched here.
void AdminMetadataDetailsModel::setLockData(bool locked)
{
    if (locked == m_lockData)
        return;
    m_lockData = locked;
    emit changed();
}

// One label per kind in the order of metadataPersonKinds(), so a position chosen here can be
// passed to savePerson as kindIndex.
QStringList AdminMetadataDetailsModel::personKindLabels() const
{
    const AppLocalizations t = currentAppLocalizations();
    QStringList out;
    for (const QString &kind : metadataPersonKinds())
        out << personKindLabel(t, kind);
    return out;
}

// Returns a reference to the member itself, so addChip and removeChip edit the tab's list in
// place. Studios is the default branch, which gives every value a list to return.
QStringList &AdminMetadataDetailsModel::listOf(ChipList list)
{
    switch (list) {
    case ChipList::Genres: return m_genres;
    case ChipList::Tags: return m_tags;
    default: return m_studios;
    }
}

bool AdminMetadataDetailsModel::addChip(ChipList list, const QString &text)
{
    // addMetadataChip decides whether the text is taken; when it refuses, the list is unchanged
    // and no signal is sent.
    if (!addMetadataChip(listOf(list), text))
        return false;
    emit changed();
    return true;
}

void AdminMetadataDetailsModel::removeChip(ChipList list, int index)
{
    QStringList &values = listOf(list);
    // removeAt needs a valid position, so an index that no longer fits the list is ignored.
    if (index < 0 || index >= values.size())
        return;
    values.removeAt(index);
    emit changed();
}

// value() returns a default-made person when the index is out of range, so index -1, used for
// adding, opens the dialog with that person's name instead of failing.
QString AdminMetadataDetailsModel::personName(int index) const { return m_people.value(index).name; }
QString AdminMetadataDetailsModel::personRole(int index) const { return m_people.value(index).role; }

// The result is a position in metadataPersonKinds(). The type goes through personKindOrActor
// first, so that a type outside the list does not have to be searched for as it stands.
int AdminMetadataDetailsModel::personKindIndex(int index) const
{
    return int(metadataPersonKinds().indexOf(personKindOrActor(m_people.value(index).type)));
}

// Replaces or adds a person. The people reach QML only through the rows, so rebuilding those is
// enough and changed is not emitted.
void AdminMetadataDetailsModel::savePerson(int index, const QString &name, const QString &role, int kindIndex)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    // A kindIndex outside the list, such as -1 from an empty selection, stores "Actor".
    const MetadataPerson person{trimmed, role.trimmed(), metadataPersonKinds().value(kindIndex, QStringLiteral("Actor"))};
    // Every index that is not an existing position appends. With three people, 2 replaces the last
    // one, while -1 and 3 both add a fourth.
    if (index >= 0 && index < m_people.size())
        m_people[index] = person;
    else
        m_people.append(person);
    rebuildPeople();
}

void AdminMetadataDetailsModel::removePerson(int index)
{
    if (index < 0 || index >= m_people.size())
        return;
    m_people.removeAt(index);
    rebuildPeople();
}

// Here allowed means that the field may be changed, the reverse of locked. The rows are rebuilt
// afterwards so their ticks follow the new list.
void AdminMetadataDetailsModel::setFieldAllowed(const QString &field, bool allowed)
{
    m_lockedFields = toggledLockedField(m_lockedFields, field, allowed);
    rebuildLocks();
}

void AdminMetadataDetailsModel::rebuildPeople()
{
    const AppLocalizations t = currentAppLocalizations();
    QList<AdminMetadataPersonRow> rows;
    for (const MetadataPerson &p : m_people) {
        // Only non-empty parts are joined, so no separator is left dangling: a person with the
        // role "Anna" and the type "Actor" shows both, and one without a role shows the kind
        // alone.
        QStringList parts;
        if (!p.role.isEmpty())
            parts << p.role;
        if (!p.type.isEmpty())
            parts << personKindLabel(t, p.type);
        rows.append({p.name, parts.join(QStringLiteral(" • "))});
    }
    m_peopleRows->setRows(rows);
}

// Builds the list anew because the fields offered depend on the item: its type decides one label
// and whether the runtime row exists. The editor's item must therefore be set before fill calls
// this.
void AdminMetadataDetailsModel::rebuildLocks()
{
    const AppLocalizations t = currentAppLocalizations();
    const MetadataItem &item = m_editor->item();
    QList<std::pair<QString, QString>> fields = {
        {"Name", t.adminMetadataLockFieldName()},
        {"Overview", t.adminMetadataLockFieldOverview()},
        {"Genres", t.adminMetadataLockFieldGenres()},
        {"OfficialRating", t.adminMetadataLockFieldOfficialRating()},
        {"Cast", t.adminMetadataLockFieldCast()},
        {"ProductionLocations", item.isPerson() ? t.adminMetadataLockFieldBirthLocation()
                                                : t.adminMetadataLockFieldProductionLocations()}};
    // Added at this point, not at the end, to keep the runtime row ahead of studios and tags.
    if (item.isSeries())
        fields.append({"Runtime", t.adminMetadataLockFieldRuntime()});
    fields.append({"Studios", t.adminMetadataLockFieldStudios()});
    fields.append({"Tags", t.adminMetadataLockFieldTags()});
    QList<AdminMetadataChoiceRow> rows;
    for (const auto &[field, label] : fields)
        rows.append({field, label, !m_lockedFields.contains(field)});
    // selected is the inverse of locked: with "Genres" in m_lockedFields the genres row is
    // unselected and the others are selected. A locked field that has no row here is not shown,
    // but it stays in m_lockedFields.
    m_lockRows->setRows(rows);
}

// Serves both directions, as in the General tab: a member missing from this list would be neither
// loaded nor collected.
template <typename Self, typename Form, typename Copy>
void AdminMetadataDetailsModel::eachField(Self &self, Form &f, Copy copy)
{
    copy(self.m_genres, f.genres);
    copy(self.m_tags, f.tags);
    copy(self.m_studios, f.studios);
    copy(self.m_people, f.people);
    copy(self.m_language, f.preferredMetadataLanguage);
    copy(self.m_country, f.preferredMetadataCountryCode);
    copy(self.m_lockData, f.lockData);
    copy(self.m_lockedFields, f.lockedFields);
}

void AdminMetadataDetailsModel::fill(const MetadataForm &f)
{
    // Both row lists are derived from the copied members, so they are rebuilt after the copy and
    // before changed is sent.
    eachField(*this, f, intoModel);
    rebuildPeople();
    rebuildLocks();
    emit changed();
}

void AdminMetadataDetailsModel::collect(MetadataForm &f) const { eachField(*this, f, intoForm); }

// ---- External IDs tab ----

AdminMetadataExternalIdsModel::AdminMetadataExternalIdsModel(AdminMetadataEditScreenModel *editor)
    : QObject(editor)
    , m_rows(new RecordListModel<AdminMetadataExternalIdRow>(
          {RecordListModel<AdminMetadataExternalIdRow>::field("key", &AdminMetadataExternalIdRow::key),
           RecordListModel<AdminMetadataExternalIdRow>::field("label", &AdminMetadataExternalIdRow::label),
           RecordListModel<AdminMetadataExternalIdRow>::field("urlFormat", &AdminMetadataExternalIdRow::urlFormat),
           RecordListModel<AdminMetadataExternalIdRow>::field("value", &AdminMetadataExternalIdRow::value)},
          this))
{
}

void AdminMetadataExternalIdsModel::setValue(const QString &key, const QString &value)
{
    // A key that is not stored reads as an empty string, so setting an unknown key to blank adds
    // nothing. Clearing a stored "123" differs from it, and keeps the key with an empty value.
    if (m_values.value(key) == value)
        return;
    m_values.insert(key, value);
    rebuild();
}

// Rows follow m_infos, not m_values. An id whose key has no info gets no row, yet it stays in
// m_values and is still collected.
void AdminMetadataExternalIdsModel::rebuild()
{
    QList<AdminMetadataExternalIdRow> rows;
    for (const MetadataExternalIdInfo &info : m_infos)
        rows.append({info.key, info.label, info.urlFormat, m_values.value(info.key)});
    m_rows->setRows(rows);
    // Sent after the rows are replaced, because empty() reads the row count.
    emit changed();
}

// Replaces both the known providers and their values together, so no row can show a value left
// from the item before.
void AdminMetadataExternalIdsModel::fill(const QList<MetadataExternalIdInfo> &infos, const MetadataForm &f)
{
    m_infos = infos;
    m_values = f.externalIds;
    rebuild();
}

void AdminMetadataExternalIdsModel::collect(MetadataForm &f) const { f.externalIds = m_values; }

// ---- the editor ----

AdminMetadataEditScreenModel::AdminMetadataEditScreenModel(QObject *parent)
    : AdminScreenModel(parent)
    , m_general(new AdminMetadataGeneralModel(this))
    , m_details(new AdminMetadataDetailsModel(this))
    , m_externalIds(new AdminMetadataExternalIdsModel(this))
    , m_images(new AdminMetadataImagesModel(this))
{
}

// Both flow generations are closed here, while the other members still exist. The coroutines and
// the identify callback test their tickets before using the model.
AdminMetadataEditScreenModel::~AdminMetadataEditScreenModel()
{
    m_load.close();
    m_actions.close();
}

// Fetches the shared dialogs from the engine; setDialogs can put another object in their place.
void AdminMetadataEditScreenModel::beginWithEngine(QQmlEngine *engine)
{
    m_dialogs = qmlSingleton<ItemActionDialogs>(engine);
}

void AdminMetadataEditScreenModel::completed() { load(); }

// Setting the same id again does not reload, so edits in the tabs are kept; retry() is the way to
// load the same item again.
void AdminMetadataEditScreenModel::setItemId(const QString &id)
{
    if (id == m_itemId)
        return;
    m_itemId = id;
    m_notifier.publish();
    load();
}

// The position of a label is the value of currentTab. A change to the number of tabs also needs
// the bound of 4 in setCurrentTab changed.
QStringList AdminMetadataEditScreenModel::tabs() const
{
    const AppLocalizations t = currentAppLocalizations();
    return {t.general(), t.adminPluginDetailDetails(), t.adminMetadataExternalIds(), t.adminMetadataImages()};
}

void AdminMetadataEditScreenModel::setCurrentTab(int tab)
{
    if (tab < 0 || tab >= 4 || tab == m_tab)
        return;
    m_tab = tab;
    m_notifier.publish();
}

bool AdminMetadataEditScreenModel::wrapTabs() const
{
    return PlatformDetection::hasMobileFormFactor() && !PlatformDetection::isTV();
}

void AdminMetadataEditScreenModel::retry() { load(); }

void AdminMetadataEditScreenModel::load()
{
    // An id set before the component is complete only gets stored; completed() then does the load.
    // Without an id there is nothing to ask for.
    if (!isComplete() || m_itemId.isEmpty())
        return;
    // Loading is set and the old error cleared before publishing, so a retry leaves the failed
    // state at once.
    m_loading = true;
    m_error.clear();
    m_notifier.publish();
    runDetached(runLoad(), lcAdminMetadata, "loading an item's metadata");
}

QCoro::Task<void> AdminMetadataEditScreenModel::runLoad()
{
    const FlowTicket ticket = m_load.start(this);
    // A local copy keeps the id of this request fixed, whatever setItemId does to m_itemId during
    // the wait.
    const QString itemId = m_itemId;
    const auto [data, failure] = co_await adminRequest<UnsupportedOperationError>(
        m_services.metadata, &MetadataEditorRepository::load, itemId);
    // Tested before any member is touched. A flow whose ticket no longer holds leaves m_loading
    // alone as well and drops its result.
    if (!ticket)
        co_return;
    m_loading = false;
    // The failure path returns before the item, the info or the tabs are changed, so only the
    // error text and the loading flag differ afterwards.
    if (failure) {
        const AppLocalizations t = currentAppLocalizations();
        m_error = t.adminMetadataLoadFailed(describeError(failure, t));
        m_notifier.publish();
        co_return;
    }
    // The item and the info go in first: the form is built from both, and fill makes the tabs read
    // them back through item() and info().
    m_item = data.item;
    m_info = data.info;
    const MetadataForm form = hydrateMetadataForm(m_item, m_info.externalIds);
    m_general->fill(form);
    m_details->fill(form);
    m_externalIds->fill(m_info.externalIds, form);
    m_images->rebuild();
    // Announced by hand, since the content type labels and the start index depend on m_info, which
    // has just been replaced.
    emit contentTypeChanged();
    m_notifier.publish();
}

// Starts from a default form and lets each of the three tabs write its own fields. The images tab
// takes no part in it.
MetadataForm AdminMetadataEditScreenModel::form() const
{
    MetadataForm f;
    m_general->collect(f);
    m_details->collect(f);
    m_externalIds->collect(f);
    return f;
}

void AdminMetadataEditScreenModel::save()
{
    // One save runs at a time, and none during a load or before an item has arrived, when the tabs
    // would hold no real values to send.
    if (m_saving || m_loading || m_item.isEmpty())
        return;
    m_saving = true;
    m_notifier.publish();
    // The form is gathered now and passed by value, so typing during the request does not alter
    // what is being sent.
    runDetached(runSave(form()), lcAdminMetadata, "saving an item's metadata");
}

QCoro::Task<void> AdminMetadataEditScreenModel::runSave(MetadataForm form)
{
    const FlowTicket alive = m_actions.join(this);
    // The item last received goes along with the edited form, so the repository has both the base
    // and the changes to work from.
    const auto [saved, failure] = co_await adminRequest<UnsupportedOperationError>(
        m_services.metadata, &MetadataEditorRepository::save, m_itemId, m_item, form, m_info.externalIds);
    if (!alive)
        co_return;
    m_saving = false;
    const AppLocalizations t = currentAppLocalizations();
    if (failure) {
        m_notifier.publish();
        notify(t.adminMetadataSaveFailed(describeError(failure, t)), true);
        co_return;
    }
    // The saved item becomes the base for the next save. The tabs are not filled again, so edits
    // made while the request ran stay in them.
    m_item = saved;
    m_notifier.publish();
    notify(t.adminMetadataSaved(), false);
}

// Built anew at each call, because labels, start index and applied choice all go by position in
// this one list and must agree on its order.
QList<MetadataContentTypeOption> AdminMetadataEditScreenModel::contentTypeOptions() const
{
    const AppLocalizations t = currentAppLocalizations();
    const QList<MetadataContentTypeOption> fallback = {
        {QString(), t.adminMetadataDefault()}, {"movies", t.movies()},
        {"music", t.music()},                  {"tvshows", t.tvShows()},
        {"books", t.books()},                  {"homevideos", t.homeVideosAndPhotos()},
        {"musicvideos", t.musicVideos()},      {"mixed", t.mixedMoviesAndShows()}};
    return resolvedContentTypeOptions(m_info, fallback);
}

QStringList AdminMetadataEditScreenModel::contentTypeLabels() const
{
    const QString fallback = currentAppLocalizations().adminMetadataDefault();
    QStringList out;
    // Takes the first text that is not empty: the option's name, then its value, then the default
    // label. An entry with no name and the value "books" shows as "books".
    for (const MetadataContentTypeOption &o : contentTypeOptions())
        out << (!o.name.isEmpty() ? o.name : !o.value.isEmpty() ? o.value : fallback);
    return out;
}

// The position of the loaded content type. With no match the dialog starts at 0, the first entry.
int AdminMetadataEditScreenModel::contentTypeStart() const
{
    const QList<MetadataContentTypeOption> options = contentTypeOptions();
    for (int i = 0; i < options.size(); ++i)
        if (options[i].value == m_info.contentType)
            return i;
    return 0;
}

// Common path of the menu requests: one repository method, one argument and a pair of texts. The
// parameters are taken by value so that they live in the coroutine for as long as the request
// runs.
template <typename Method, typename Argument>
QCoro::Task<void> AdminMetadataEditScreenModel::runMenuRequest(Method method, Argument argument, MenuTexts texts)
{
    const FlowTicket alive = m_actions.join(this);
    const auto [failure] =
        co_await adminRequest<UnsupportedOperationError>(m_services.metadata, method, m_itemId, argument);
    if (!alive)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    notify(failure ? texts.failed(t, describeError(failure, t)) : texts.done(t), bool(failure));
}

void AdminMetadataEditScreenModel::applyContentType(int index)
{
    // value() makes an out-of-range index yield an empty option, so it stops at the same test as
    // the default entry.
    const QString code = contentTypeOptions().value(index).value;
    if (code.isEmpty())
        return;
    // The lambdas capture nothing, which is what lets them convert to the plain function pointers
    // in MenuTexts.
    const MenuTexts texts{
        [](const AppLocalizations &t, const QString &reason) { return t.adminMetadataContentTypeFailed(reason); },
        [](const AppLocalizations &t) { return t.adminMetadataContentTypeUpdated(); }};
    runDetached(runMenuRequest(&MetadataEditorRepository::updateContentType, code, texts), lcAdminMetadata,
                "changing an item's content type");
}

// Success is reported as soon as the request returns; the tabs are not loaded again from here.
void AdminMetadataEditScreenModel::refresh(bool recursive, bool replaceAllMetadata, bool replaceAllImages)
{
    const MenuTexts texts{
        [](const AppLocalizations &t, const QString &reason) { return t.adminMetadataRefreshFailed(reason); },
        [](const AppLocalizations &t) { return t.adminMetadataRefreshRequested(); }};
    runDetached(runMenuRequest(&MetadataEditorRepository::refresh,
                               metadataRefreshRequest(recursive, replaceAllMetadata, replaceAllImages), texts),
                lcAdminMetadata, "refreshing an item's metadata");
}

void AdminMetadataEditScreenModel::setDialogs(ItemActionDialogs *dialogs) { m_dialogs = dialogs; }

void AdminMetadataEditScreenModel::identify()
{
    // m_dialogs is a QPointer and reads as null once the dialogs object is destroyed, so this
    // covers that case as well as dialogs never set.
    if (!m_dialogs || m_item.isEmpty())
        return;
    IdentifyRequest request;
    request.itemId = m_itemId;
    request.itemName = m_item.name();
    request.itemType = m_item.type();
    request.productionYear = m_item.productionYear();
    request.itemPath = m_item.path().value_or(QString());
    // The ids are optional; without them request.providerIds gets no entries.
    if (const std::optional<QHash<QString, QString>> ids = m_item.providerIds())
        for (auto it = ids->cbegin(); it != ids->cend(); ++it)
            request.providerIds.insert(it.key(), it.value());
    const FlowTicket alive = m_actions.join(this);
    // The ticket is copied into the callback and tested first, as the dialog may answer late. A
    // missing answer counts as not applied, so only an explicit true reloads.
    m_dialogs->identify(request, QString(), [this, alive](std::optional<bool> applied) {
        if (alive && applied.value_or(false))
            load();
    });
}

} // namespace tarvo
