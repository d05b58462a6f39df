#include "custom_tv_text_field/custom_keyboard_model.h"

#include "custom_tv_text_field/keyboard_controller.h"
#include "custom_tv_text_field/tv_text_field_state.h"

#include <async_support/clock.h>
#include <qml_singletons/qml_singletons.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tarvo {

namespace {

bool isEnterOrSelect(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Select;
}

bool isKeyboardBackKey(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Exit || key == Qt::Key_Back;
}

int wrap(int value, int count)
{
    if (count <= 0)
        return 0;
    return ((value % count) + count) % count;
}

// Trims, drops empties, the query itself and case-insensitive duplicates; keeps
// at most `limit` entries in order.
QStringList distinctEntries(const QStringList &entries, const QString &query, int limit,
                            bool mustContainQuery)
{
    QStringList out;
    QSet<QString> seen;
    const QString lowerQuery = query.toLower();
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        const QString lower = entry.toLower();
        if (lower == lowerQuery)
            continue;
        if (mustContainQuery && !lowerQuery.isEmpty() && !lower.contains(lowerQuery))
            continue;
        if (seen.contains(lower))
            continue;
        seen.insert(lower);
        out.append(entry);
        if (out.size() >= limit)
            break;
    }
    return out;
}

} // namespace

CustomKeyboardModel::CustomKeyboardModel(QObject *parent)
    : QObject(parent)
    , m_localeName(QLocale().name())
{
    m_variant = KeyboardLayouts::variantForLocale(QLocale(m_localeName));
}

CustomKeyboardModel::CustomKeyboardModel(std::shared_ptr<Clock> clock, QObject *parent) : CustomKeyboardModel(parent)
{
    m_clock = std::move(clock);
}

void CustomKeyboardModel::classBegin()
{
    if (m_clock)
        return;
    if (const TvTextFieldRegistry *registry = qmlSingleton<TvTextFieldRegistry>(qmlEngine(this)))
        m_clock = registry->clock();
}

CustomKeyboardModel::~CustomKeyboardModel()
{
    m_debounce.reset();
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
}

void CustomKeyboardModel::componentComplete()
{
    m_complete = true;
    m_activeType = m_keyboardType;
    m_lastText = controllerText();
    refreshSearchSuggestions(true);
    refreshChips();
    emit layoutChanged();
}

void CustomKeyboardModel::setController(KeyboardController *controller)
{
    if (m_controller == controller)
        return;
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller)
        connect(m_controller, &KeyboardController::changed, this, &CustomKeyboardModel::onControllerChanged);
    m_lastText = controllerText();
    emit controllerChanged();
    if (m_complete)
        refreshChips();
}

void CustomKeyboardModel::setKeyboardType(TvInput::KeyboardType type)
{
    if (m_keyboardType == type)
        return;
    m_keyboardType = type;
    emit inputsChanged();
    if (!m_complete)
        return;
    m_activeType = type;
    resetSelection();
    emit layoutChanged();
}

void CustomKeyboardModel::setInputPurpose(TvInput::InputPurpose purpose)
{
    if (m_purpose == purpose)
        return;
    m_purpose = purpose;
    emit inputsChanged();
    emit layoutChanged();
    if (m_complete)
        refreshSearchSuggestions(true);
}

void CustomKeyboardModel::setRecentSuggestions(const QStringList &recent)
{
    if (m_recent == recent)
        return;
    m_recent = recent;
    emit inputsChanged();
    if (m_complete)
        refreshSearchSuggestions(true);
}

void CustomKeyboardModel::setHasSuggestionFetcher(bool has)
{
    if (m_hasFetcher == has)
        return;
    m_hasFetcher = has;
    emit inputsChanged();
    if (m_complete)
        refreshSearchSuggestions(true);
}

void CustomKeyboardModel::setLocaleName(const QString &name)
{
    if (m_localeName == name)
        return;
    m_localeName = name;
    emit inputsChanged();
    const auto variant = name.isEmpty() ? KeyboardLayouts::variantForLocale()
                                        : KeyboardLayouts::variantForLocale(QLocale(name));
    if (variant == m_variant)
        return;
    m_variant = variant;
    resetSelection();
    emit layoutChanged();
}

QString CustomKeyboardModel::controllerText() const
{
    return m_controller ? m_controller->text() : QString();
}

const KeyboardLayout &CustomKeyboardModel::currentLayout() const
{
    return KeyboardLayouts::select(m_purpose, m_activeType, m_shift, m_variant);
}

QVariantList CustomKeyboardModel::layoutRows() const
{
    QVariantList rows;
    for (const QStringList &row : currentLayout())
        rows.append(QVariant(row));
    return rows;
}

QString CustomKeyboardModel::selectedKey() const
{
    const KeyboardLayout &layout = currentLayout();
    if (m_row < 0 || m_row >= layout.size())
        return {};
    const QStringList &row = layout.at(m_row);
    if (m_column < 0 || m_column >= row.size())
        return {};
    return row.at(m_column);
}

QStringList CustomKeyboardModel::chipLabels() const
{
    QStringList labels;
    for (const KeyboardChip &chip : m_chips)
        labels.append(chip.label);
    return labels;
}

bool CustomKeyboardModel::selectedKeyRepeats() const
{
    const QString key = selectedKey();
    return key == QLatin1String("BACKSPACE") || key == QLatin1String("CURSORL") || key == QLatin1String("CURSORR");
}

void CustomKeyboardModel::setSelection(int row, int column, int chip)
{
    if (row == m_row && column == m_column && chip == m_chip)
        return;
    m_row = row;
    m_column = column;
    m_chip = chip;
    emit selectionChanged();
}

bool CustomKeyboardModel::handleKey(int key, TvInput::KeyPhase phase, const QString &text)
{
    using Phase = TvInput::KeyPhase;
    if (!m_alternates.isEmpty()) {
        if (phase == Phase::Up) {
            if (isEnterOrSelect(key)) {
                m_alternatesOpenedByHold = false;
                return true;
            }
            return isKeyboardBackKey(key);
        }
        if (key == Qt::Key_Left || key == Qt::Key_Up) {
            handleAlternateMove(-1);
        } else if (key == Qt::Key_Right || key == Qt::Key_Down) {
            handleAlternateMove(1);
        } else if (isEnterOrSelect(key)) {
            if (!m_alternatesOpenedByHold)
                commitAlternateSelection();
        } else if (isKeyboardBackKey(key)) {
            dismissAlternates();
        }
        // Typing and Backspace are swallowed while the popup is open.
        return true;
    }

    if (phase == Phase::Up) {
        if (isKeyboardBackKey(key))
            return true;
        if (isEnterOrSelect(key)) {
            finishSelectHold();
            return true;
        }
        return false;
    }

    if (key == Qt::Key_Backspace) {
        if (m_controller)
            m_controller->backspace();
        return true;
    }
    if (isEnterOrSelect(key)) {
        if (phase == Phase::Down) {
            startSelectHold();
        } else if (m_holdArmed && m_row >= 0) {
            m_holdArmed = false;
            openAlternatesForKey(selectedKey());
        } else if (m_row >= 0 && selectedKeyRepeats()) {
            onAction();
        }
        return true;
    }
    switch (key) {
    case Qt::Key_Up:
        onMove(-1, 0);
        return true;
    case Qt::Key_Down:
        onMove(1, 0);
        return true;
    case Qt::Key_Left:
        onMove(0, -1);
        return true;
    case Qt::Key_Right:
        onMove(0, 1);
        return true;
    default:
        break;
    }
    if (isKeyboardBackKey(key)) {
        cancelSelectHold();
        if (m_controller)
            m_controller->hide(false);
        return true;
    }
    if (!text.isEmpty()) {
        const char16_t first = text.at(0).unicode();
        if ((first >= 0x20 && first <= 0x7e) || first >= 0x80) {
            if (m_controller)
                m_controller->insertText(text);
            return true;
        }
    }
    return false;
}

void CustomKeyboardModel::startSelectHold()
{
    if (m_row >= 0 && KeyboardLayouts::hasAlternates(selectedKey())) {
        m_holdArmed = true;
        return;
    }
    onAction();
}

void CustomKeyboardModel::finishSelectHold()
{
    const bool wasArmed = m_holdArmed;
    m_holdArmed = false;
    if (wasArmed)
        onAction();
}

bool CustomKeyboardModel::openAlternatesForKey(const QString &label)
{
    const QStringList choices = KeyboardLayouts::alternatesFor(label);
    if (choices.isEmpty())
        return false;
    m_alternates = choices;
    m_alternateIndex = 0;
    m_alternatesOpenedByHold = true;
    emit alternatesChanged();
    return true;
}

void CustomKeyboardModel::handleAlternateMove(int delta)
{
    if (m_alternates.isEmpty())
        return;
    m_alternateIndex = wrap(m_alternateIndex + delta, int(m_alternates.size()));
    emit alternatesChanged();
}

void CustomKeyboardModel::commitAlternateSelection()
{
    if (m_alternates.isEmpty())
        return;
    const QString choice = m_alternates.value(m_alternateIndex);
    dismissAlternates();
    if (m_controller)
        m_controller->insertText(choice);
}

void CustomKeyboardModel::dismissAlternates()
{
    const bool had = !m_alternates.isEmpty() || m_alternateIndex != 0;
    m_alternates.clear();
    m_alternateIndex = 0;
    m_alternatesOpenedByHold = false;
    if (had)
        emit alternatesChanged();
}

void CustomKeyboardModel::onMove(int rowDelta, int columnDelta)
{
    refreshChips();
    const KeyboardLayout &layout = currentLayout();
    if (layout.isEmpty())
        return;
    if (m_row == -1) {
        if (rowDelta > 0) {
            const int rowLength = int(layout.first().size());
            setSelection(0, std::clamp(m_column, 0, rowLength - 1), m_chip);
        } else if (columnDelta != 0 && !m_chips.isEmpty()) {
            setSelection(-1, m_column, wrap(m_chip + columnDelta, int(m_chips.size())));
        }
        return;
    }
    if (rowDelta < 0 && m_row == 0 && !m_chips.isEmpty()) {
        setSelection(-1, m_column, std::clamp(m_chip, 0, int(m_chips.size()) - 1));
        dismissAlternates();
        return;
    }
    const int newRow = std::clamp(m_row + rowDelta, 0, int(layout.size()) - 1);
    const int rowLength = int(layout.at(newRow).size());
    int newColumn = m_column;
    if (rowDelta != 0)
        newColumn = std::clamp(m_column, 0, rowLength - 1);
    else
        newColumn = wrap(m_column + columnDelta, rowLength);
    setSelection(newRow, newColumn, m_chip);
    dismissAlternates();
}

void CustomKeyboardModel::onAction()
{
    if (!m_controller)
        return;
    if (m_row == -1) {
        if (m_chips.isEmpty())
            return;
        const KeyboardChip chip = m_chips.at(std::clamp(m_chip, 0, int(m_chips.size()) - 1));
        if (chip.submitOnTap || chip.replaceOnTap)
            m_controller->setText(chip.value);
        else
            m_controller->insertText(chip.value);
        if (chip.submitOnTap)
            m_controller->hide(true);
        return;
    }
    const QString label = selectedKey();
    if (label == QLatin1String("BACKSPACE")) {
        m_controller->backspace();
    } else if (label == QLatin1String("SPACE")) {
        m_controller->addSpace();
    } else if (label == QLatin1String("SHIFT")) {
        m_shift = !m_shift;
        emit layoutChanged();
        emit selectionChanged();
    } else if (label == QLatin1String("CURSORL")) {
        m_controller->moveCursor(-1);
    } else if (label == QLatin1String("CURSORR")) {
        m_controller->moveCursor(1);
    } else if (label == QLatin1String("PASTE")) {
        pasteFromClipboard();
    } else if (label == QLatin1String("DONE")) {
        m_controller->hide(true);
    } else if (label == QLatin1String("123") || label == QLatin1String("ABC")) {
        switchType();
    } else if (label == QLatin1String("IME")) {
        m_controller->requestSystemKeyboard();
    } else if (!label.isEmpty()) {
        m_controller->insertText(label);
    }
}

void CustomKeyboardModel::switchType()
{
    m_activeType = m_activeType == TvInput::KeyboardType::Alphabetic ? TvInput::KeyboardType::Numeric
                                                                     : TvInput::KeyboardType::Alphabetic;
    m_shift = false;
    dismissAlternates();
    resetSelection();
    emit layoutChanged();
}

void CustomKeyboardModel::resetSelection()
{
    setSelection(0, 0, 0);
}

void CustomKeyboardModel::pasteFromClipboard()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard || !m_controller)
        return;
    QString text = clipboard->text();
    if (text.isEmpty())
        return;
    static const QRegularExpression trailingBreaks(QStringLiteral("[\\r\\n]+$"));
    static const QRegularExpression innerBreaks(QStringLiteral("[\\r\\n]+"));
    text.remove(trailingBreaks);
    text.replace(innerBreaks, QStringLiteral(" "));
    if (!text.isEmpty())
        m_controller->insertText(text);
}

void CustomKeyboardModel::keyTapped(int row, int column)
{
    setSelection(row, column, m_chip);
    onAction();
}

void CustomKeyboardModel::keyLongPressed(int row, int column)
{
    const KeyboardLayout &layout = currentLayout();
    if (row < 0 || row >= layout.size() || column < 0 || column >= layout.at(row).size())
        return;
    const QString label = layout.at(row).at(column);
    const bool isBackspace = label == QLatin1String("BACKSPACE");
    if (!isBackspace && !KeyboardLayouts::hasAlternates(label))
        return;
    setSelection(row, column, m_chip);
    if (isBackspace) {
        if (m_controller)
            m_controller->clear();
        return;
    }
    openAlternatesForKey(label);
}

void CustomKeyboardModel::alternateTapped(int index)
{
    if (m_alternates.isEmpty() || index < 0 || index >= m_alternates.size())
        return;
    m_alternateIndex = index;
    commitAlternateSelection();
}

void CustomKeyboardModel::chipTapped(int index)
{
    refreshChips();
    if (index < 0 || index >= m_chips.size())
        return;
    setSelection(-1, m_column, index);
    onAction();
}

void CustomKeyboardModel::tapOutside()
{
    if (m_controller)
        m_controller->hide(true);
}

QList<KeyboardChip> CustomKeyboardModel::recentChips(bool replaceOnTap, bool submitOnTap) const
{
    QList<KeyboardChip> chips;
    const QString query = controllerText().trimmed();
    for (const QString &entry : distinctEntries(m_recent, query, kMaxChips, true))
        chips.append({entry, entry, submitOnTap, replaceOnTap});
    return chips;
}

QList<KeyboardChip> CustomKeyboardModel::computeChips() const
{
    using Purpose = TvInput::InputPurpose;
    QList<KeyboardChip> chips;
    switch (m_purpose) {
    case Purpose::Search: {
        const QString query = controllerText().trimmed();
        const QStringList source = query.isEmpty() ? m_recent : m_searchSuggestions;
        for (const QString &entry : distinctEntries(source, query, kMaxChips, false))
            chips.append({entry, entry, true, false});
        break;
    }
    case Purpose::Url: {
        chips = recentChips(true, false);
        for (const char *fixed : {"https://", "http://", "www.", "jellyfin", ".com", ".org", ".net", ":8096", "/"})
            chips.append({QString::fromLatin1(fixed), QString::fromLatin1(fixed), false, false});
        break;
    }
    case Purpose::Email:
        for (const char *fixed : {"@gmail.com", "@outlook.com", "@yahoo.com", "@icloud.com", ".com", "."})
            chips.append({QString::fromLatin1(fixed), QString::fromLatin1(fixed), false, false});
        break;
    case Purpose::Username:
        chips = recentChips(false, true);
        break;
    case Purpose::Text:
    case Purpose::Password:
    case Purpose::Numeric:
        break;
    }
    return chips;
}

void CustomKeyboardModel::refreshChips()
{
    const QList<KeyboardChip> chips = computeChips();
    bool same = chips.size() == m_chips.size();
    for (qsizetype i = 0; same && i < chips.size(); ++i) {
        const KeyboardChip &a = chips.at(i);
        const KeyboardChip &b = m_chips.at(i);
        same = a.label == b.label && a.value == b.value && a.submitOnTap == b.submitOnTap
            && a.replaceOnTap == b.replaceOnTap;
    }
    if (!same) {
        m_chips = chips;
        emit chipsChanged();
    }
    if (m_row == -1 && m_chips.isEmpty())
        setSelection(0, m_column, m_chip);
    else if (!m_chips.isEmpty() && m_chip >= m_chips.size())
        setSelection(m_row, m_column, int(m_chips.size()) - 1);
}

void CustomKeyboardModel::onControllerChanged()
{
    const QString text = controllerText();
    if (text != m_lastText) {
        m_lastText = text;
        refreshSearchSuggestions(false);
    }
    refreshChips();
}

void CustomKeyboardModel::refreshSearchSuggestions(bool immediate)
{
    const auto clearSuggestions = [this] {
        ++m_generation;
        if (!m_searchSuggestions.isEmpty()) {
            m_searchSuggestions.clear();
            refreshChips();
        }
    };
    if (m_purpose != TvInput::InputPurpose::Search || !m_hasFetcher) {
        if (m_debounce)
            m_debounce->stop();
        clearSuggestions();
        return;
    }
    if (controllerText().trimmed().isEmpty()) {
        clearSuggestions();
        if (m_debounce)
            m_debounce->stop();
        return;
    }
    if (m_debounce)
        m_debounce->stop();
    if (immediate) {
        fetchSuggestions();
        return;
    }
    if (!m_debounce)
        m_debounce = (m_clock ? m_clock : Clock::system())->createTimer();
    m_debounce->start(std::chrono::milliseconds(kSuggestionDebounceMs), false, [this] { fetchSuggestions(); });
}

void CustomKeyboardModel::fetchSuggestions()
{
    ++m_generation;
    emit suggestionsRequested(controllerText().trimmed(), m_generation);
}

void CustomKeyboardModel::provideSuggestions(int generation, const QStringList &suggestions)
{
    if (generation != m_generation || !m_controller || !m_controller->isVisible())
        return;
    const QStringList accepted = distinctEntries(suggestions, controllerText().trimmed(), kMaxChips, false);
    if (accepted == m_searchSuggestions)
        return;
    m_searchSuggestions = accepted;
    refreshChips();
}

void CustomKeyboardModel::failSuggestions(int generation)
{
    if (generation != m_generation || !m_controller || !m_controller->isVisible())
        return;
    if (m_searchSuggestions.isEmpty())
        return;
    m_searchSuggestions.clear();
    refreshChips();
}

} // namespace tarvo
