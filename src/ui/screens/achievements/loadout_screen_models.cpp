/*
 * Runs three pages on which the user spends or applies something: power-ups to use, shop offers to
 * buy, and avatars and titles to buy or wear. Each fetch stores the service's answer, and
 * refreshRows derives the visible rows from that stored state. The writes share one pattern: check
 * the row, copy what the request needs, take a ticket, beginWrite, await, store the outcome,
 * endWrite, publish. Storing has to come before endWrite, since that rebuilds the rows. A failed
 * write leaves the stored state alone and asks for a notice.
 */
#include "ui/screens/achievements/loadout_screen_models.h"

#include "data/services/achievements_service.h"
#include "l10n/app_localizations.h"
#include "ui/components/achievements/achievement_rules.h"

#include <async_support/detached_task.h>

#include <algorithm>
#include <limits>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAchievementsSpend, "tarvotv.achievements.spend")

namespace tarvo {

namespace {

// The write's own words when it sent any, else the page's fixed text.
QString spendFailureText(const std::optional<QString> &message, const QString &fallback)
{
    // Trimming serves only the test: a message of blanks gives the fallback, while a real one is
    // returned with its spacing intact.
    return message && !message->trimmed().isEmpty() ? *message : fallback;
}

// Clamps instead of casting, because the rows hold int: 3,000,000,000 becomes 2,147,483,647, where
// a plain cast would come out negative.
int spendInt(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// ---- the shared page -----------------------------------------------------------

AchievementsSpendPage::AchievementsSpendPage(QObject *parent) : AchievementsPageModel(parent) {}

// Ends the tickets the page's writes hold, so a reply that arrives later isn't applied to a
// destroyed page.
AchievementsSpendPage::~AchievementsSpendPage() { m_writes.close(); }

bool AchievementsSpendPage::mayWrite() const { return !m_busy && service() && client(); }

// Claims the page for one write, or returns false and changes nothing. Busy is set before the rows
// are rebuilt, because the loadout and shop rows read it to switch off their actions. A caller
// that got true has to call endWrite once the reply is in and the page still lives.
bool AchievementsSpendPage::beginWrite()
{
    if (!mayWrite())
        return false;
    setBusy(true);
    refreshRows();
    return true;
}

// Rebuilds the rows from the state as it stands now and doesn't publish, which is why callers
// store the reply before this call and publish after it.
void AchievementsSpendPage::endWrite()
{
    setBusy(false);
    refreshRows();
}

void AchievementsSpendPage::showResults()
{
    refreshRows();
    publish();
}

// Emits busyChanged at once, and only on a real change, rather than waiting for publish.
void AchievementsSpendPage::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

// ---- loadout -------------------------------------------------------------------

LoadoutScreenModel::LoadoutScreenModel(QObject *parent)
    : AchievementsSpendPage(parent)
    , m_rows(new RecordListModel<PowerUpRow>(
          {RecordListModel<PowerUpRow>::field("type", &PowerUpRow::type),
           RecordListModel<PowerUpRow>::field("name", &PowerUpRow::name),
           RecordListModel<PowerUpRow>::field("description", &PowerUpRow::description),
           RecordListModel<PowerUpRow>::field("iconName", &PowerUpRow::iconName),
           RecordListModel<PowerUpRow>::field("count", &PowerUpRow::count),
           RecordListModel<PowerUpRow>::field("active", &PowerUpRow::active),
           RecordListModel<PowerUpRow>::field("usable", &PowerUpRow::usable)},
          this))
{
    m_notifier.start();
}

LoadoutScreenModel::~LoadoutScreenModel() = default;

QCoro::Task<void> LoadoutScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                            std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    std::optional<PowerUpState> state = co_await service->fetchPowerUps(client);
    if (!ticket)
        co_return;
    // A read that brought nothing empties the state, and with it the rows.
    m_state = std::move(state);
    showResults();
}

void LoadoutScreenModel::refreshRows()
{
    QList<PowerUpRow> rows;
    if (m_state) {
        const AppLocalizations &l10n = currentAppLocalizations();
        for (const PowerUpSlot &slot : m_state->inventory) {
            PowerUpRow row;
            row.type = slot.type;
            row.name = achievement_rules::powerUpName(slot.type, l10n);
            row.description = achievement_rules::powerUpBody(slot.type, l10n);
            row.iconName = slot.icon;
            row.count = spendInt(slot.count);
            row.active = slot.active;
            // A slot with count 0 stays listed but can't be used, and during a write no slot can.
            row.usable = slot.count >= 1 && !busy();
            rows.append(row);
        }
    }
    m_rows->setRows(rows);
}

bool LoadoutScreenModel::mayUse(int row) const
{
    // The range is tested before at(row) is reached. usable was computed at the last refresh, so
    // mayWrite is asked as well for the current state of the page.
    return mayWrite() && row >= 0 && row < m_rows->count() && m_rows->at(row).usable;
}

void LoadoutScreenModel::use(int row)
{
    runDetached(useSlot(row), lcAchievementsSpend, "using a power-up");
}

QCoro::Task<void> LoadoutScreenModel::useSlot(int row)
{
    if (!mayUse(row))
        co_return;
    // Copied before beginWrite, which replaces the rows; after that, and after the wait, the index
    // may no longer mean the same slot.
    const QString type = m_rows->at(row).type;
    const std::shared_ptr<AchievementsService> achievements = service();
    const std::shared_ptr<MediaServerClient> signedIn = client();
    const FlowTicket alive = m_writes.join(this);
    // Repeats the mayWrite test and sets busy in one step, with no suspension in between, so two
    // calls can't both get through.
    if (!beginWrite())
        co_return;
    const PowerUpUse used = co_await achievements->usePowerUp(signedIn, type);
    if (!alive)
        co_return;
    // The reply carries the whole inventory, so it replaces the old one and no count is worked out
    // here. m_state is tested again because a load during the wait may have emptied it.
    if (used.outcome == PowerUpUseOutcome::used && m_state)
        m_state->inventory = used.inventory;
    endWrite();
    publish();
    if (used.outcome != PowerUpUseOutcome::used)
        emit noticeRequested(spendFailureText(used.message, currentAppLocalizations().achievementsPowerUpFailed()));
}

// ---- shop ----------------------------------------------------------------------

ShopScreenModel::ShopScreenModel(QObject *parent)
    : AchievementsSpendPage(parent)
    , m_rows(new RecordListModel<ShopOfferRow>(
          {RecordListModel<ShopOfferRow>::field("offerId", &ShopOfferRow::id),
           RecordListModel<ShopOfferRow>::field("type", &ShopOfferRow::type),
           RecordListModel<ShopOfferRow>::field("bundleSize", &ShopOfferRow::bundleSize),
           RecordListModel<ShopOfferRow>::field("priceScore", &ShopOfferRow::priceScore),
           RecordListModel<ShopOfferRow>::field("affordable", &ShopOfferRow::affordable),
           RecordListModel<ShopOfferRow>::field("buyable", &ShopOfferRow::enabled)},
          this))
{
    m_notifier.start();
}

ShopScreenModel::~ShopScreenModel() = default;

QCoro::Task<void> ShopScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                         std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    // Both reads run at once; the page leaves its loading state when both ended.
    auto offersRead = service->fetchShopPowerUps(client);
    // Started before the first co_await, so the second read doesn't wait for the first. The single
    // ticket test after both is enough, as nothing is stored until then.
    auto stateRead = service->fetchPowerUps(client);
    std::vector<ShopPowerUp> offers = co_await std::move(offersRead);
    const std::optional<PowerUpState> state = co_await std::move(stateRead);
    if (!ticket)
        co_return;
    m_offers = std::move(offers);
    // Without a power-up state the score counts as 0: the offers still show, but those with a
    // price above 0 aren't affordable.
    m_score = state ? state->scoreBank : 0;
    showResults();
}

void ShopScreenModel::refreshRows()
{
    QList<ShopOfferRow> rows;
    for (const ShopPowerUp &offer : m_offers) {
        ShopOfferRow row;
        row.id = offer.id;
        row.type = offer.type;
        row.bundleSize = spendInt(offer.bundleSize);
        row.priceScore = spendInt(offer.priceScore);
        // Compares with the full price, not the clamped one shown. A score of 500 affords a price
        // of 500, but 499 doesn't.
        row.affordable = m_score >= offer.priceScore;
        // Kept apart from affordable, so that during a write the row is disabled without seeming
        // too expensive.
        row.enabled = row.affordable && !busy();
        rows.append(row);
    }
    m_rows->setRows(rows);
}

bool ShopScreenModel::mayBuy(int row) const
{
    // The row's enabled flag already includes the price test, so the score isn't compared again.
    return mayWrite() && row >= 0 && row < m_rows->count() && m_rows->at(row).enabled;
}

void ShopScreenModel::buy(int row)
{
    runDetached(buyOffer(row), lcAchievementsSpend, "buying in the shop");
}

QCoro::Task<void> ShopScreenModel::buyOffer(int row)
{
    if (!mayBuy(row))
        co_return;
    const QString id = m_rows->at(row).id;
    const std::shared_ptr<AchievementsService> achievements = service();
    const std::shared_ptr<MediaServerClient> signedIn = client();
    const FlowTicket alive = m_writes.join(this);
    if (!beginWrite())
        co_return;
    const Purchase purchase = co_await achievements->buy(signedIn, id);
    if (!alive)
        co_return;
    // The balance comes from the reply; if it's missing, the old score stands until the next load.
    // With 500 in the bank and a purchase that leaves 200, endWrite then marks an offer of 300 as
    // not affordable.
    if (purchase.outcome == PurchaseOutcome::bought && purchase.scoreBalanceAfter)
        m_score = *purchase.scoreBalanceAfter;
    endWrite();
    publish();
    if (purchase.outcome != PurchaseOutcome::bought)
        emit noticeRequested(spendFailureText(purchase.message, currentAppLocalizations().achievementsBuyFailed()));
}

// ---- appearance ----------------------------------------------------------------

AppearanceScreenModel::AppearanceScreenModel(QObject *parent)
    : AchievementsSpendPage(parent)
    , m_rows(new RecordListModel<CosmeticRow>(
          {RecordListModel<CosmeticRow>::field("cosmeticId", &CosmeticRow::id),
           RecordListModel<CosmeticRow>::field("displayName", &CosmeticRow::displayName),
           RecordListModel<CosmeticRow>::field("previewIcon", &CosmeticRow::previewIcon),
           RecordListModel<CosmeticRow>::field("avatar", &CosmeticRow::avatar),
           RecordListModel<CosmeticRow>::field("priceScore", &CosmeticRow::priceScore),
           RecordListModel<CosmeticRow>::field("milestoneScore", &CosmeticRow::milestoneScore),
           RecordListModel<CosmeticRow>::field("owned", &CosmeticRow::owned)},
          this))
{
    m_notifier.start();
}

AppearanceScreenModel::~AppearanceScreenModel() = default;

QCoro::Task<void> AppearanceScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                               std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    std::optional<CosmeticLoadout> loadout = co_await service->fetchCosmetics(client);
    if (!ticket)
        co_return;
    m_loadout = std::move(loadout);
    showResults();
}

// Follows the kind on show. An empty result means either that nothing is loaded or that nothing of
// this kind is worn.
QString AppearanceScreenModel::equippedId() const
{
    if (!m_loadout)
        return {};
    const std::optional<QString> &id = m_kind == Avatars ? m_loadout->equippedAvatarId : m_loadout->equippedTitleId;
    return id.value_or(QString());
}

// Points into m_loadout, so the pointer is valid only until the loadout is next assigned: use it
// at once and never hold it across a co_await.
const std::vector<Cosmetic> *AppearanceScreenModel::shown() const
{
    if (!m_loadout)
        return nullptr;
    return m_kind == Avatars ? &m_loadout->avatars : &m_loadout->rankTitles;
}

// Returns a copy, which the buying and wearing coroutines can keep while they wait, even if the
// loadout is replaced meanwhile.
std::optional<Cosmetic> AppearanceScreenModel::cosmeticAt(int row) const
{
    const std::vector<Cosmetic> *list = shown();
    if (!list || row < 0 || row >= int(list->size()))
        return std::nullopt;
    return (*list)[std::size_t(row)];
}

void AppearanceScreenModel::refreshRows()
{
    QList<CosmeticRow> rows;
    if (const std::vector<Cosmetic> *list = shown()) {
        for (const Cosmetic &c : *list) {
            CosmeticRow row;
            row.id = c.id;
            row.displayName = c.displayName;
            row.previewIcon = c.previewIcon;
            row.avatar = c.kind == CosmeticKind::avatar;
            row.priceScore = spendInt(c.priceScore);
            row.milestoneScore = spendInt(c.milestoneScore);
            // Ownership is looked up by id in the loadout's own set, not read from the cosmetic.
            // m_loadout can be dereferenced because shown() gives a list only when one is loaded.
            row.owned = m_loadout->owned.contains(c.id);
            rows.append(row);
        }
    }
    m_rows->setRows(rows);
}

void AppearanceScreenModel::selectKind(int index)
{
    // Index 1 selects the titles, and every other index the avatars.
    const Kind kind = index == 1 ? Titles : Avatars;
    if (kind == m_kind)
        return;
    m_kind = kind;
    refreshRows();
    // equippedId depends on the kind, so a switch has to be published even though no data was
    // loaded.
    publish();
}

// The order of the tests matters: a found cosmetic proves that m_loadout is set, which the
// dereference further on needs. The decision itself comes from cosmeticView, so buying and wearing
// follow the same rule.
bool AppearanceScreenModel::mayBuy(int row) const
{
    const std::optional<Cosmetic> c = cosmeticAt(row);
    return c && mayWrite()
           && achievement_rules::cosmeticView(*c, *m_loadout, busy()).action == achievement_rules::CosmeticAction::buy;
}

bool AppearanceScreenModel::mayWear(int row) const
{
    const std::optional<Cosmetic> c = cosmeticAt(row);
    return c && mayWrite()
           && achievement_rules::cosmeticView(*c, *m_loadout, busy()).action == achievement_rules::CosmeticAction::equip;
}

void AppearanceScreenModel::buy(int row)
{
    runDetached(buyCosmetic(row), lcAchievementsSpend, "buying a cosmetic");
}

// Serves both directions: a cosmetic that is already worn is taken off.
void AppearanceScreenModel::wear(int row)
{
    runDetached(wearCosmetic(row), lcAchievementsSpend, "changing the profile's look");
}

QCoro::Task<void> AppearanceScreenModel::buyCosmetic(int row)
{
    if (!mayBuy(row))
        co_return;
    // The dereference relies on mayBuy having found this row just before, with no suspension in
    // between.
    const Cosmetic cosmetic = *cosmeticAt(row);
    const std::shared_ptr<AchievementsService> achievements = service();
    const std::shared_ptr<MediaServerClient> signedIn = client();
    const FlowTicket alive = m_writes.join(this);
    if (!beginWrite())
        co_return;
    const Purchase purchase = co_await achievements->buy(signedIn, cosmetic.id);
    if (!alive)
        co_return;
    // bought() gives a new loadout that replaces the old one. If the reply names no balance, the
    // score already held is carried over.
    if (purchase.outcome == PurchaseOutcome::bought && m_loadout)
        m_loadout = m_loadout->bought(cosmetic.id, purchase.scoreBalanceAfter.value_or(m_loadout->scoreBank));
    endWrite();
    publish();
    if (purchase.outcome != PurchaseOutcome::bought)
        emit noticeRequested(spendFailureText(purchase.message, currentAppLocalizations().achievementsBuyFailed()));
}

QCoro::Task<void> AppearanceScreenModel::wearCosmetic(int row)
{
    if (!mayWear(row))
        co_return;
    const Cosmetic cosmetic = *cosmeticAt(row);
    // A reference into m_loadout, to be read only before the wait, since a load could replace the
    // loadout in the meantime.
    const std::optional<QString> &equipped =
        cosmetic.kind == CosmeticKind::avatar ? m_loadout->equippedAvatarId : m_loadout->equippedTitleId;
    // Settled before the request, so the call sent and the later local update go in the same
    // direction.
    const bool worn = equipped && *equipped == cosmetic.id;
    const std::shared_ptr<AchievementsService> achievements = service();
    const std::shared_ptr<MediaServerClient> signedIn = client();
    const FlowTicket alive = m_writes.join(this);
    if (!beginWrite())
        co_return;
    CosmeticChange change;
    // Taking off names the kind, putting on names the cosmetic. The kind comes from the cosmetic
    // and not from m_kind, because selectKind still works while a write runs.
    if (worn)
        change = co_await achievements->unequipCosmetic(signedIn, cosmetic.kind);
    else
        change = co_await achievements->equipCosmetic(signedIn, cosmetic.id);
    if (!alive)
        co_return;
    // An empty id clears the slot of that kind. With "a1" worn, choosing "a1" again stores none;
    // choosing "a2" stores "a2".
    if (change.outcome == CosmeticChangeOutcome::changed && m_loadout)
        m_loadout = m_loadout->wearing(cosmetic.kind, worn ? std::nullopt : std::optional<QString>(cosmetic.id));
    endWrite();
    publish();
    if (change.outcome != CosmeticChangeOutcome::changed)
        emit noticeRequested(spendFailureText(change.message, currentAppLocalizations().achievementsAppearanceFailed()));
}

} // namespace tarvo
