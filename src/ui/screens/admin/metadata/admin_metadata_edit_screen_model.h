/*
 * Declares the view models that QML binds to for editing one item: an editor that owns the loaded
 * item and the requests, and tab models that hold the editable fields. The tabs are children of
 * the editor, which fills them after a load and collects them into one form for a save. Their
 * scalar fields are exposed as properties, while lists with several roles go through row models
 * whose pointers never change. The item and its option lists live only in the editor, and the
 * General and Details tabs read them from there.
 */
#pragma once

#include "data/admin/metadata_editor.h"
#include "ui/screens/admin/metadata/admin_metadata_images_model.h"
#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class AppLocalizations;
class SnackBarQueue;
class ItemActionDialogs;
class AdminMetadataEditScreenModel;

// One selectable line. The meaning of selected depends on the list: for air days it marks a chosen
// day, for lock rows a field that is not locked.
struct AdminMetadataChoiceRow {
    QString code;
    QString label;
    bool selected = false;
    bool operator==(const AdminMetadataChoiceRow &) const = default;
};

// Display form of a person. The editable data stays in the tab's m_people, at the same position as
// the row.
struct AdminMetadataPersonRow {
    QString name;
    QString subtitle; // role and kind, the non-empty ones joined by " • "
    bool operator==(const AdminMetadataPersonRow &) const = default;
};

// One provider's line: key, label and urlFormat are copied from its info, while value is looked up
// by key.
struct AdminMetadataExternalIdRow {
    QString key;
    QString label;
    QString urlFormat;
    QString value;
    bool operator==(const AdminMetadataExternalIdRow &) const = default;
};

// The General tab: titles, dates, year, ratings, display order, status,
// air days, 3D format, tagline and overview.
class AdminMetadataGeneralModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the metadata editor")
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString sortName MEMBER m_sortName NOTIFY changed)
    Q_PROPERTY(QString originalTitle MEMBER m_originalTitle NOTIFY changed)
    Q_PROPERTY(QString premiereDate MEMBER m_premiereDate NOTIFY changed)
    Q_PROPERTY(QString endDate MEMBER m_endDate NOTIFY changed)
    Q_PROPERTY(QString productionYear MEMBER m_productionYear NOTIFY changed)
    Q_PROPERTY(QString communityRating MEMBER m_communityRating NOTIFY changed)
    Q_PROPERTY(QString criticRating MEMBER m_criticRating NOTIFY changed)
    Q_PROPERTY(QString tagline MEMBER m_tagline NOTIFY changed)
    Q_PROPERTY(QString overview MEMBER m_overview NOTIFY changed)
    Q_PROPERTY(QString officialRating MEMBER m_officialRating NOTIFY changed)
    Q_PROPERTY(QString customRating MEMBER m_customRating NOTIFY changed)
    Q_PROPERTY(QString displayOrder MEMBER m_displayOrder NOTIFY changed)
    Q_PROPERTY(QString status MEMBER m_status NOTIFY changed)
    Q_PROPERTY(QString video3DFormat MEMBER m_video3DFormat NOTIFY changed)
    Q_PROPERTY(bool showDisplayOrder READ showDisplayOrder NOTIFY changed)
    Q_PROPERTY(bool boxSetOrder READ boxSetOrder NOTIFY changed)
    Q_PROPERTY(bool showSeries READ showSeries NOTIFY changed)
    Q_PROPERTY(bool show3DFormat READ show3DFormat NOTIFY changed)
    Q_PROPERTY(QVariantList ratingOptions READ ratingOptions NOTIFY changed)
    Q_PROPERTY(QVariantList displayOrderOptions READ displayOrderOptions CONSTANT)
    Q_PROPERTY(QVariantList statusOptions READ statusOptions CONSTANT)
    Q_PROPERTY(QVariantList formatOptions READ formatOptions CONSTANT)
    Q_PROPERTY(QStringList boxSetOrderLabels READ boxSetOrderLabels CONSTANT)
    Q_PROPERTY(int boxSetOrderIndex READ boxSetOrderIndex NOTIFY changed)
    Q_PROPERTY(tarvo::RecordListModelBase *airDays READ airDays CONSTANT)

public:
    // The editor becomes the QObject parent, so it deletes the tab, and the pointer back to it is
    // valid while the tab is in use.
    explicit AdminMetadataGeneralModel(AdminMetadataEditScreenModel *editor);

    bool showDisplayOrder() const;
    bool boxSetOrder() const;
    bool showSeries() const;
    bool show3DFormat() const;
    QVariantList ratingOptions() const;
    QVariantList displayOrderOptions() const;
    QVariantList statusOptions() const;
    QVariantList formatOptions() const;
    QStringList boxSetOrderLabels() const;
    // The stored order when it is one of the three, else "Default"'s.
    int boxSetOrderIndex() const;
    // The pointer stays the same for the life of the tab, which is why the property is CONSTANT;
    // only the rows inside change.
    RecordListModelBase *airDays() const { return m_airDayRows; }
    const RecordListModel<AdminMetadataChoiceRow> &airDayList() const { return *m_airDayRows; }

    Q_INVOKABLE void chooseBoxSetOrder(int index);
    Q_INVOKABLE void toggleAirDay(const QString &day, bool selected);

    // Overwrites all of the tab's fields, including unsaved edits. The editor must hold the new
    // item and info before this is called.
    void fill(const MetadataForm &form);
    // Writes only this tab's fields, so the tabs can be collected into the same form in any order.
    void collect(MetadataForm &form) const;

signals:
    // One signal stands for the whole tab, so a change to one field makes QML read every property
    // bound to it again. The MEMBER properties emit it themselves when a write brings a different
    // value.
    void changed();

private:
    // Each of the tab's fields beside the form's field it edits: fill and
    // collect walk this one list, each in its own direction.
    template <typename Self, typename Form, typename Copy>
    static void eachField(Self &self, Form &form, Copy copy);
    void rebuildAirDays();

    AdminMetadataEditScreenModel *m_editor;
    RecordListModel<AdminMetadataChoiceRow> *m_airDayRows;
    // Dates, the year and the ratings are held as text too, just as the input fields edit them;
    // nothing in this class parses or checks them.
    QString m_name, m_sortName, m_originalTitle, m_premiereDate, m_endDate, m_productionYear;
    QString m_communityRating, m_criticRating, m_tagline, m_overview;
    QString m_officialRating, m_customRating, m_displayOrder, m_status, m_video3DFormat;
    // The source for the air-day rows; call rebuildAirDays() after changing it.
    QStringList m_airDayCodes;
};

// The Details tab: genres, tags, studios, people, language and country, locks.
class AdminMetadataDetailsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the metadata editor")
    Q_PROPERTY(QStringList genres READ genres NOTIFY changed)
    Q_PROPERTY(QStringList tags READ tags NOTIFY changed)
    Q_PROPERTY(QStringList studios READ studios NOTIFY changed)
    Q_PROPERTY(tarvo::RecordListModelBase *people READ people CONSTANT)
    Q_PROPERTY(QString preferredMetadataLanguage MEMBER m_language NOTIFY changed)
    Q_PROPERTY(QString preferredMetadataCountryCode MEMBER m_country NOTIFY changed)
    Q_PROPERTY(QVariantList cultureOptions READ cultureOptions NOTIFY changed)
    Q_PROPERTY(QVariantList countryOptions READ countryOptions NOTIFY changed)
    Q_PROPERTY(bool lockData READ lockData WRITE setLockData NOTIFY changed)
    Q_PROPERTY(tarvo::RecordListModelBase *lockRows READ lockRows CONSTANT)
    Q_PROPERTY(QStringList personKindLabels READ personKindLabels CONSTANT)

public:
    // Tells addChip and removeChip which list to edit. A new value also needs its own case in
    // listOf, or it would end up on the studios.
    enum class ChipList { Genres, Tags, Studios };
    Q_ENUM(ChipList)

    explicit AdminMetadataDetailsModel(AdminMetadataEditScreenModel *editor);

    QStringList genres() const { return m_genres; }
    QStringList tags() const { return m_tags; }
    QStringList studios() const { return m_studios; }
    RecordListModelBase *people() const { return m_peopleRows; }
    const QList<MetadataPerson> &personList() const { return m_people; }
    QVariantList cultureOptions() const;
    QVariantList countryOptions() const;
    bool lockData() const { return m_lockData; }
    // Named as the WRITE accessor because the flag is not a MEMBER property as the language and
    // country are.
    void setLockData(bool locked);
    RecordListModelBase *lockRows() const { return m_lockRows; }
    const RecordListModel<AdminMetadataChoiceRow> &lockRowList() const { return *m_lockRows; }
    QStringList personKindLabels() const;

    // True when the value was added (not blank, not held yet).
    Q_INVOKABLE bool addChip(tarvo::AdminMetadataDetailsModel::ChipList list, const QString &text);
    // An index outside the list changes nothing and sends no signal.
    Q_INVOKABLE void removeChip(tarvo::AdminMetadataDetailsModel::ChipList list, int index);
    // A person's dialog: its starting name, role and kind (Actor when unknown).
    Q_INVOKABLE QString personName(int index) const;
    // An out-of-range index gives the role of a default-made person, as personName does with the
    // name.
    Q_INVOKABLE QString personRole(int index) const;
    Q_INVOKABLE int personKindIndex(int index) const;
    // index -1 adds; a blank name changes nothing.
    Q_INVOKABLE void savePerson(int index, const QString &name, const QString &role, int kindIndex);
    // An index outside the list is ignored. Later people move up by one, so indexes held from
    // before are no longer right.
    Q_INVOKABLE void removePerson(int index);
    Q_INVOKABLE void setFieldAllowed(const QString &field, bool allowed);

    // Replaces the fields and both row lists. The lock rows depend on the type of the editor's
    // item, so that must be stored first.
    void fill(const MetadataForm &form);
    void collect(MetadataForm &form) const;

signals:
    void changed();

private:
    // The tab's fields in one list, as the General tab's.
    template <typename Self, typename Form, typename Copy>
    static void eachField(Self &self, Form &form, Copy copy);
    // The reference points into this object and stays valid for as long as the tab does.
    QStringList &listOf(ChipList list);
    // Must follow every change to m_people, as QML sees the people only through these rows.
    void rebuildPeople();
    // Must follow every change to m_lockedFields, and a new item as well, since the set of rows
    // varies with its type.
    void rebuildLocks();

    AdminMetadataEditScreenModel *m_editor;
    RecordListModel<AdminMetadataPersonRow> *m_peopleRows;
    RecordListModel<AdminMetadataChoiceRow> *m_lockRows;
    // Unlike people and locks, these have no row model: QML gets whole string lists and reads them
    // again on changed.
    QStringList m_genres, m_tags, m_studios;
    QList<MetadataPerson> m_people;
    QString m_language, m_country;
    bool m_lockData = false;
    // Holds the fields that are locked, while setFieldAllowed and the rows speak of fields that
    // are allowed.
    QStringList m_lockedFields;
};

// The External IDs tab: one field per provider the server knows.
class AdminMetadataExternalIdsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the metadata editor")
    Q_PROPERTY(tarvo::RecordListModelBase *rows READ rows CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)

public:
    // The editor is only the parent here; fill supplies everything this tab needs, so no pointer
    // to it is kept.
    explicit AdminMetadataExternalIdsModel(AdminMetadataEditScreenModel *editor);

    RecordListModelBase *rows() const { return m_rows; }
    const RecordListModel<AdminMetadataExternalIdRow> &rowList() const { return *m_rows; }
    // Counts rows and not values: with providers known but no ids entered it is still false.
    bool empty() const { return m_rows->rowCount() == 0; }
    // Fields sharing a key share the value.
    Q_INVOKABLE void setValue(const QString &key, const QString &value);

    // The infos decide which rows exist and in what order, the form supplies their values.
    void fill(const QList<MetadataExternalIdInfo> &infos, const MetadataForm &form);
    void collect(MetadataForm &form) const;

signals:
    void changed();

private:
    void rebuild();

    RecordListModel<AdminMetadataExternalIdRow> *m_rows;
    QList<MetadataExternalIdInfo> m_infos;
    // Keyed by provider key, which is how several rows can share one value. It may hold keys for
    // which there is no row.
    QHash<QString, QString> m_values;
};

// The metadata editor of one item: the item and its editor lists loaded
// together, four tabs over one form, the whole-item save, the content type
// and the refresh.
class AdminMetadataEditScreenModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool wrapTabs READ wrapTabs CONSTANT)
    Q_PROPERTY(QStringList contentTypeLabels READ contentTypeLabels NOTIFY contentTypeChanged)
    Q_PROPERTY(int contentTypeStart READ contentTypeStart NOTIFY contentTypeChanged)
    Q_PROPERTY(tarvo::AdminMetadataGeneralModel *general READ general CONSTANT)
    Q_PROPERTY(tarvo::AdminMetadataDetailsModel *details READ details CONSTANT)
    Q_PROPERTY(tarvo::AdminMetadataExternalIdsModel *externalIds READ externalIds CONSTANT)
    Q_PROPERTY(tarvo::AdminMetadataImagesModel *images READ images CONSTANT)

public:
    // Creates the four tabs as children, so they exist before QML first reads the CONSTANT
    // properties that point to them.
    explicit AdminMetadataEditScreenModel(QObject *parent = nullptr);
    ~AdminMetadataEditScreenModel() override;

protected:
    void beginWithEngine(QQmlEngine *engine) override;

public:

    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    bool loading() const { return m_loading; }
    // False during a load, so an error is reported only once the request has ended.
    bool failed() const { return !m_loading && !m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    QStringList tabs() const;
    int currentTab() const { return m_tab; }
    // Values outside 0 to 3 are ignored, and so is the tab already shown.
    void setCurrentTab(int tab);
    bool saving() const { return m_saving; }
    bool wrapTabs() const;
    QStringList contentTypeLabels() const;
    int contentTypeStart() const;
    AdminMetadataGeneralModel *general() const { return m_general; }
    AdminMetadataDetailsModel *details() const { return m_details; }
    AdminMetadataExternalIdsModel *externalIds() const { return m_externalIds; }
    AdminMetadataImagesModel *images() const { return m_images; }

    // Refers to the editor's own member, which a load, a save or an image change replaces. Copy it
    // if it has to outlast one of those.
    const MetadataItem &item() const { return m_item; }
    const MetadataEditorInfo &info() const { return m_info; }
    // The form as the tabs hold it now.
    MetadataForm form() const;
    // What the images tab uses: the repository (none without the server's
    // administration), a snack bar for its actions' results, and the item
    // read again after an image changed.
    std::shared_ptr<MetadataEditorRepository> metadataRepository() const { return m_services.metadata; }
    void showNotice(const QString &text, bool failure) const { notify(text, failure); }
    // Replaces only the item the next save starts from. The tabs are not filled again, so unsaved
    // edits survive an image change.
    void takeReloadedItem(MetadataItem item) { m_item = std::move(item); }

    Q_INVOKABLE void retry();
    // Does nothing while a load or a save is running, or while no item is held.
    Q_INVOKABLE void save();
    // The content type dialog's choice; the default entry sends nothing.
    Q_INVOKABLE void applyContentType(int index);
    Q_INVOKABLE void refresh(bool recursive, bool replaceAllMetadata, bool replaceAllImages);
    // The shared identify dialog; an applied result reloads the editor.
    Q_INVOKABLE void identify();
    // Does not take ownership; the editor only watches the object through a QPointer.
    void setDialogs(ItemActionDialogs *dialogs);

signals:
    // These signals serve the properties above. The editor's methods mostly call
    // m_notifier.publish() after a state change; only contentTypeChanged is emitted directly.
    void itemIdChanged();
    void loadingChanged();
    void failedChanged();
    void errorTextChanged();
    void currentTabChanged();
    void savingChanged();
    void contentTypeChanged();

private:
    void completed() override;
    void load();
    // Ends early, without touching the model, when its ticket no longer holds after the wait.
    QCoro::Task<void> runLoad();
    // Takes the form by value, so the coroutine owns the snapshot it sends.
    QCoro::Task<void> runSave(MetadataForm form);
    // A request of the editor's menu (content type, refresh), told in a
    // snack bar once it is over.
    struct MenuTexts {
        // Plain function pointers, so the texts can be copied into the coroutine, and they are
        // asked for only when the result is known, in the language current then.
        QString (*failed)(const AppLocalizations &, const QString &reason);
        QString (*done)(const AppLocalizations &);
    };
    template <typename Method, typename Argument>
    QCoro::Task<void> runMenuRequest(Method method, Argument argument, MenuTexts texts);
    // The one source of order for the content type indexes: contentTypeLabels, contentTypeStart
    // and applyContentType all go through it.
    QList<MetadataContentTypeOption> contentTypeOptions() const;

    QPointer<ItemActionDialogs> m_dialogs;
    AdminMetadataGeneralModel *m_general;
    AdminMetadataDetailsModel *m_details;
    AdminMetadataExternalIdsModel *m_externalIds;
    AdminMetadataImagesModel *m_images;
    QString m_itemId;
    MetadataItem m_item;
    MetadataEditorInfo m_info;
    // Starts as true, so the screen shows as loading and save() is blocked before the first load
    // has even begun.
    bool m_loading = true;
    QString m_error;
    int m_tab = 0;
    bool m_saving = false;
    // Load flows take their tickets from here through start(), apart from the actions, so the two
    // kinds are tracked separately.
    FlowGeneration m_load;
    // Saves, menu requests and the identify callback take tickets through join(), so that several
    // of them can be under way together.
    FlowGeneration m_actions;
};

} // namespace tarvo
