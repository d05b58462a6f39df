#include "custom_tv_text_field/keyboard_controller.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace tarvo {

KeyboardController::KeyboardController(QObject *parent)
    : QObject(parent)
{
}

// Caret steps cover whole grapheme clusters, so an emoji, a flag or a letter
// with combining marks is crossed and deleted as one character.
int KeyboardController::stepBefore(const QString &text, int position)
{
    if (position <= 0)
        return 0;
    position = std::min<int>(position, text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    const qsizetype previous = finder.toPreviousBoundary();
    if (previous < 0)
        return position;
    return std::max<int>(1, position - int(previous));
}

int KeyboardController::stepAfter(const QString &text, int position)
{
    if (position >= text.size())
        return 0;
    position = std::max(position, 0);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    const qsizetype next = finder.toNextBoundary();
    if (next < 0)
        return int(text.size()) - position;
    return std::max<int>(1, int(next) - position);
}

void KeyboardController::setText(const QString &text)
{
    m_text = text;
    m_cursor = int(m_text.size());
    commit();
}

void KeyboardController::insertText(const QString &s)
{
    if (s.isEmpty())
        return;
    m_cursor = std::clamp<int>(m_cursor, 0, m_text.size());
    m_text.insert(m_cursor, s);
    m_cursor += int(s.size());
    commit();
}

void KeyboardController::backspace()
{
    m_cursor = std::clamp<int>(m_cursor, 0, m_text.size());
    if (m_cursor == 0)
        return;
    const int step = stepBefore(m_text, m_cursor);
    m_text.remove(m_cursor - step, step);
    m_cursor -= step;
    commit();
}

void KeyboardController::clear()
{
    if (m_text.isEmpty() && m_cursor == 0)
        return;
    m_text.clear();
    m_cursor = 0;
    commit();
}

void KeyboardController::moveCursor(int delta)
{
    const int old = std::clamp<int>(m_cursor, 0, m_text.size());
    int next = old;
    if (delta < 0)
        next = old - stepBefore(m_text, old);
    else
        next = old + stepAfter(m_text, old);
    if (next == m_cursor)
        return;
    m_cursor = next;
    publish();
}

void KeyboardController::show()
{
    m_visible = true;
    publish();
}

void KeyboardController::hide(bool submit)
{
    m_visible = false;
    publish();
    emit hidden(submit);
}

void KeyboardController::requestSystemKeyboard()
{
    emit systemKeyboardRequested();
}

void KeyboardController::publish()
{
    const bool text = std::exchange(m_shownText, m_text) != m_text;
    const bool cursor = std::exchange(m_shownCursor, m_cursor) != m_cursor;
    const bool visible = std::exchange(m_shownVisible, m_visible) != m_visible;
    if (text)
        emit textChanged();
    if (cursor)
        emit cursorPositionChanged();
    if (visible)
        emit visibleChanged();
    emit changed();
}

void KeyboardController::commit()
{
    publish();
    emit textEdited(m_text);
}

} // namespace tarvo
