/*
 * Exposes a LogView to screen readers through Qt's accessible text interface. Its offsets are byte
 * offsets into the shown LogText. install() registers a factory once, and the factory creates a
 * LogViewAccessible for each LogView. Nothing is stored here: every query asks the live view for
 * its text, selection and caret. Selection and caret changes go through LogView::select. Text
 * reads gather the asked byte range piece by piece and decode it as UTF-8. Word and line units are
 * found within the line that holds the offset.
 */
#include "LogViewAccessible.h"

#include <QScrollBar>
#include <algorithm>
#include <cctype>
#include <climits>

#include "LogText.h"
#include "LogView.h"

namespace zantrel::mainwindow {

namespace {

// Answers only for a widget whose class name is exactly LogView's, so the static_cast below always
// gets a LogView. Any other object gets nullptr.
QAccessibleInterface* logViewFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(LogView::staticMetaObject.className()) && object &&
        object->isWidgetType()) {
        return new LogViewAccessible(static_cast<LogView*>(object));
    }
    return nullptr;
}

// Letters, digits and underscore make up words. Every byte from 0x80 up also counts, so each byte
// of a multi-byte UTF-8 character stays inside its word instead of splitting it.
bool isWordByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

LogViewAccessible::LogViewAccessible(LogView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

// The function-local static runs its initializer once per process, so repeated calls register the
// factory only once.
void LogViewAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(logViewFactory);
        return true;
    }();
    (void)installed;
}

LogView* LogViewAccessible::view() const {
    return static_cast<LogView*>(widget());
}

QAccessible::State LogViewAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

// Hands out this object as the text interface; the widget base answers every other interface type.
void* LogViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

// The size is capped at INT_MAX because the interface counts in int. A larger log reports INT_MAX
// characters, and no offset past that can be named.
int LogViewAccessible::characterCount() const {
    const auto& text = view()->text();
    return text ? static_cast<int>(std::min<std::uint64_t>(text->size(), INT_MAX)) : 0;
}

// Only index 0 exists, and only while the selection is non-empty; otherwise both offsets are 0.
void LogViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && selectionCount() == 1) {
        *startOffset = static_cast<int>(std::min<std::uint64_t>(view()->selectionStart(), INT_MAX));
        *endOffset = static_cast<int>(std::min<std::uint64_t>(view()->selectionEnd(), INT_MAX));
    }
}

// An anchor equal to the caret is an empty selection and counts as none.
int LogViewAccessible::selectionCount() const {
    return view()->selectionStart() < view()->selectionEnd() ? 1 : 0;
}

void LogViewAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

// Collapses the selection onto the caret, which stays where it is.
void LogViewAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        view()->select(view()->caretOffset(), view()->caretOffset());
    }
}

// Offsets are clamped to [0, characterCount()], and nothing happens while the view is empty. The
// caret lands on endOffset, so a backward range leaves it at the lower end.
void LogViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    const int count = characterCount();
    if (selectionIndex == 0 && !view()->isEmpty()) {
        view()->select(std::clamp(startOffset, 0, count), std::clamp(endOffset, 0, count));
    }
}

int LogViewAccessible::cursorPosition() const {
    return static_cast<int>(std::min<std::uint64_t>(view()->caretOffset(), INT_MAX));
}

// A collapsed selection at the position moves the caret and clears any selection.
void LogViewAccessible::setCursorPosition(int position) {
    setSelection(0, position, position);
}

QString LogViewAccessible::text(int startOffset, int endOffset) const {
    const auto& text = view()->text();
    if (!text) {
        return {};
    }
    // A text shown from its end on holds nothing before its first line.
    const std::uint64_t from =
        std::max<std::uint64_t>(std::clamp(startOffset, 0, characterCount()), text->begin());
    // One answer is limited to kMaxTextBytes counted from its start, so a request for the whole
    // log gets only its first part.
    std::uint64_t to = std::clamp(endOffset, 0, characterCount());
    to = std::min(to, from + kMaxTextBytes);
    // An empty or reversed range yields an empty string, and so does a range lying wholly before
    // the text's begin.
    if (to <= from) {
        return {};
    }
    // The pieces are joined into one buffer before decoding, so a UTF-8 character split between
    // two pieces decodes whole.
    std::string bytes;
    text->forEachPiece(from, to, [&](std::string_view piece) { bytes += piece; });
    return decodeUtf8(bytes);
}

// The offset is first clamped to the readable bytes [begin, count - 1]: with count 10 and begin 4,
// offset 2 becomes 4. The default unit is that one character, [offset, offset + 1).
void LogViewAccessible::unitAt(int offset, QAccessible::TextBoundaryType boundaryType, int* start,
                               int* end) const {
    const auto& text = view()->text();
    const int count = characterCount();
    // A text shown from its end on holds nothing before its first line.
    const int last = std::max(0, count - 1);
    const int first = text ? static_cast<int>(std::min<std::uint64_t>(text->begin(), last)) : 0;
    offset = std::clamp(offset, first, last);
    *start = offset;
    *end = std::min(count, offset + 1);
    // With no text, or an empty one, there are no units, and both ends are 0.
    if (!text || count == 0) {
        *start = *end = 0;
        return;
    }
    switch (boundaryType) {
        case QAccessible::CharBoundary:
            return;
        // The whole text is one unit.
        case QAccessible::NoBoundary:
            *start = 0;
            *end = count;
            return;
        // A word is the run of word bytes around the offset, within its line. For the line "ab cd"
        // and the offset of 'd', from starts at 4 and walks back to 3, and to runs to 5, giving
        // [lineStart + 3, lineStart + 5). An offset on a non-word byte keeps the single character.
        case QAccessible::WordBoundary: {
            const std::uint64_t lineStart = text->lineStartOf(offset);
            const std::string_view line = text->line(lineStart);
            std::uint64_t from = offset - lineStart;
            std::uint64_t to = from;
            if (from < line.size() && isWordByte(line[from])) {
                while (from > 0 && isWordByte(line[from - 1])) {
                    --from;
                }
                while (to < line.size() && isWordByte(line[to])) {
                    ++to;
                }
                *start = static_cast<int>(lineStart + from);
                *end = static_cast<int>(lineStart + to);
            }
            return;
        }
        default: {  // lines, also for sentences and paragraphs: a log has no others
            // A line runs from its start to the next line's start, or to the text's end for the
            // last line. Both ends are capped at INT_MAX.
            const std::uint64_t lineStart = text->lineStartOf(offset);
            const std::uint64_t next = text->nextLineStart(lineStart);
            *start = static_cast<int>(std::min<std::uint64_t>(lineStart, INT_MAX));
            *end = static_cast<int>(
                std::min<std::uint64_t>(next == LogText::npos ? text->size() : next, INT_MAX));
        }
    }
}

// Finds the unit, then reads its text, which text() may cut at kMaxTextBytes.
QString LogViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    unitAt(offset, boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

// The unit before is the one holding the byte just before this unit's start. A unit starting at 0
// has none, reported as the empty range [0, 0).
QString LogViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    int start = 0;
    int end = 0;
    unitAt(offset, boundaryType, &start, &end);
    if (start == 0) {
        *startOffset = *endOffset = 0;
        return {};
    }
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

// The unit after is the one holding this unit's end. A unit reaching the end has none, reported as
// an empty range at characterCount().
QString LogViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    int start = 0;
    int end = 0;
    unitAt(offset, boundaryType, &start, &end);
    if (end >= characterCount()) {
        *startOffset = *endOffset = characterCount();
        return {};
    }
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

// The view gives the box in viewport coordinates, and it is moved to screen coordinates. An
// off-screen character keeps the empty rectangle.
QRect LogViewAccessible::characterRect(int offset) const {
    const QRect local = view()->characterRect(static_cast<std::uint64_t>(std::max(0, offset)));
    return local.isEmpty() ? QRect()
                           : QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

// An empty view answers -1, for no character. The point arrives in screen coordinates and is
// mapped into the viewport first.
int LogViewAccessible::offsetAtPoint(const QPoint& point) const {
    if (view()->isEmpty()) {
        return -1;
    }
    const std::uint64_t offset = view()->offsetAt(view()->viewport()->mapFromGlobal(point));
    return static_cast<int>(std::min<std::uint64_t>(offset, INT_MAX));
}

// The end is brought into view first and the start last, so when the range does not fit, the line
// holding its start is the one left visible.
void LogViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
    view()->ensureVisible(std::clamp(endIndex, 0, characterCount()));
    view()->ensureVisible(std::clamp(startIndex, 0, characterCount()));
}

// There are no text attributes: the answer is an empty range at the offset.
QString LogViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}

}  // namespace zantrel::mainwindow
