/*
 * Scroll-area widget that paints a LogText and keeps a caret and an anchor as byte offsets into
 * it. Each paint decodes only the rows from top_ down and only the columns on screen. While a
 * LogIndex builds on a worker thread, the vertical scroll bar counts bytes in byteUnit steps. Once
 * onIndexProgress, queued onto this thread, sees the index complete, the bar counts lines.
 * showPreview swaps in an index-less text and returns the old state for restore; continueWith
 * swaps the text and keeps positions, because offsets count from the start of the whole text.
 */
#include "LogView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "LogIndex.h"
#include "LogText.h"
#include "LogViewAccessible.h"

namespace zantrel::mainwindow {

namespace {
// While the index is being built the scroll bar counts bytes in at most this many steps.
constexpr std::uint64_t kByteScrollSteps = 1'000'000;
}  // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
    LogViewAccessible::install();
    setObjectName("re_LogFile");
    setAccessibleName("Log");
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // Steps and pages arrive as actions and become line moves; drags and values set elsewhere
    // arrive through valueChanged.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &LogView::onScrollAction);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LogView::onScrollValue);
    updateScrollBars();
}

LogView::~LogView() = default;

LogView::Shown::Shown() = default;
LogView::Shown::~Shown() = default;
LogView::Shown::Shown(Shown&&) noexcept = default;
LogView::Shown& LogView::Shown::operator=(Shown&&) noexcept = default;

// A new text opens at its end: caret and anchor sit on the last line's start, and top_ puts that
// line on the bottom row. indexComplete_ stays false, so the scroll bar counts bytes until the new
// index reports.
void LogView::setText(std::shared_ptr<const LogText> text) {
    index_.reset();  // stops the old worker before its text goes
    indexComplete_ = false;
    text_ = std::move(text);
    top_ = anchor_ = caret_ = 0;
    if (text_) {
        startIndex();
        caret_ = anchor_ = text_->lastLineStart();
        top_ = lastTop();
    }
    horizontalScrollBar()->setValue(0);
    showChanged();
}

// index_ moves into the returned Shown and the preview gets none, so scrolling counts bytes and
// the horizontal range comes from previewLongest_. The caller hands the returned state back to
// restore.
LogView::Shown LogView::showPreview(std::shared_ptr<const LogText> text) {
    Shown before;
    before.text = std::move(text_);
    before.index = std::move(index_);
    before.top = top_;
    before.anchor = anchor_;
    before.caret = caret_;
    indexComplete_ = false;
    text_ = std::move(text);
    // The longest line of the few megabytes shown, for the horizontal scroll bar.
    previewLongest_ = 0;
    for (std::uint64_t start = text_->begin(); start != LogText::npos;) {
        const std::uint64_t next = text_->nextLineStart(start);
        // Lengths are in bytes and include the LF; the last line runs to size().
        previewLongest_ =
            std::max(previewLongest_, (next == LogText::npos ? text_->size() : next) - start);
        start = next;
    }
    caret_ = anchor_ = text_->lastLineStart();
    top_ = lastTop();
    horizontalScrollBar()->setValue(0);
    showChanged();
    return before;
}

// As in setText, index_ is reset before text_ is replaced. The restored index may still be
// building, so completeness is asked of it, not assumed.
void LogView::restore(Shown shown) {
    index_.reset();
    text_ = std::move(shown.text);
    index_ = std::move(shown.index);
    indexComplete_ = index_ && index_->complete();
    top_ = shown.top;
    anchor_ = shown.anchor;
    caret_ = shown.caret;
    showChanged();
}

// top_, anchor_, caret_ and the horizontal position are kept; only the index starts over.
void LogView::continueWith(std::shared_ptr<const LogText> text) {
    index_.reset();
    indexComplete_ = false;
    text_ = std::move(text);
    startIndex();
    showChanged();
}

void LogView::startIndex() {
    index_ = std::make_unique<LogIndex>(text_, [this] {
        // Runs on the worker; the view picks the news up on its own thread.
        QMetaObject::invokeMethod(this, &LogView::onIndexProgress, Qt::QueuedConnection);
    });
}

// Every text swap ends here with new scroll ranges, a repaint and textChanged.
void LogView::showChanged() {
    updateScrollBars();
    viewport()->update();
    emit textChanged();
}

bool LogView::indexComplete() const {
    return indexComplete_;
}

int LogView::lineHeight() const {
    return std::max(1, fontMetrics().lineSpacing());
}

qreal LogView::columnWidth() const {
    // Fractional: glyphs are placed at fractional advances, and a rounded width drifts a
    // column off after a few dozen characters.
    return std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M')));
}

// Rounded up for scroll steps and margins, which need whole pixels.
int LogView::charWidth() const {
    return static_cast<int>(std::ceil(columnWidth()));
}

// The value is capped at INT_MAX / 2, so the int conversion cannot overflow on a long line and
// adding a viewport or character width later stays in range. Column 10 at 7.8 pixels gives 78.
int LogView::columnX(std::uint64_t column) const {
    return static_cast<int>(
        std::min<qreal>(static_cast<qreal>(column) * columnWidth(), INT_MAX / 2));
}

// Only whole rows count, with at least one, so paging and lastTop never work with zero rows.
int LogView::visibleLines() const {
    return std::max(1, viewport()->height() / lineHeight());
}

std::uint64_t LogView::previousLineStart(std::uint64_t lineStart) const {
    return lineStart == 0 ? 0 : text_->lineStartOf(lineStart - 1);
}

// Both loops clamp instead of failing: negative counts stop at offset 0, positive ones at the last
// line.
std::uint64_t LogView::moveLines(std::uint64_t lineStart, std::int64_t lines) const {
    for (; lines < 0 && lineStart > 0; ++lines) {
        lineStart = previousLineStart(lineStart);
    }
    for (; lines > 0; --lines) {
        const std::uint64_t next = text_->nextLineStart(lineStart);
        if (next == LogText::npos) {
            break;
        }
        lineStart = next;
    }
    return lineStart;
}

// With 30 visible rows this is 29 lines above the last line start, or the first line when the text
// is shorter.
std::uint64_t LogView::lastTop() const {
    if (!text_) {
        return 0;
    }
    return moveLines(text_->lastLineStart(), -(visibleLines() - 1));
}

std::uint64_t LogView::bottomLineStart() const {
    if (!text_) {
        return 0;
    }
    return moveLines(top_, visibleLines() - 1);
}

// The clamp to lastTop comes first and the clamp to begin() last, so begin() wins when the text is
// shorter than a screen. An unchanged top repaints nothing.
void LogView::setTop(std::uint64_t lineStart) {
    if (text_) {
        lineStart = std::max(std::min(lineStart, lastTop()), text_->begin());
    }
    if (lineStart == top_) {
        return;
    }
    top_ = lineStart;
    updateScrollBars();
    viewport()->update();
}

// A 3,000,000,000-byte text gives 3001 bytes a step and a maximum of 999,666, well inside int. The
// + 1 keeps the unit at least 1 for small texts.
std::uint64_t LogView::byteUnit() const {
    return text_ ? std::max<std::uint64_t>(1, text_->size() / kByteScrollSteps + 1) : 1;
}

// In line mode the value is the index's line number. In byte mode it is the offset divided by
// byteUnit, and any top at or past lastTop reports the maximum, so the thumb sits at the end
// whenever the last line shows.
int LogView::scrollValueFor(std::uint64_t lineStart) const {
    if (!text_) {
        return 0;
    }
    if (indexComplete()) {
        return static_cast<int>(std::min<std::uint64_t>(index_->lineOf(lineStart), INT_MAX));
    }
    if (lineStart >= lastTop()) {
        return verticalScrollBar()->maximum();
    }
    return static_cast<int>(lineStart / byteUnit());
}

// Inverse of scrollValueFor. A line number is clamped to the last line. A byte value times
// byteUnit is clamped to the last byte and snapped back to its line start. The maximum always maps
// to lastTop.
std::uint64_t LogView::lineStartForScrollValue(int value) const {
    if (!text_) {
        return 0;
    }
    if (indexComplete()) {
        const std::uint64_t line =
            std::min<std::uint64_t>(static_cast<std::uint64_t>(value), index_->lineCount() - 1);
        return index_->lineStart(line);
    }
    if (value >= verticalScrollBar()->maximum()) {
        return lastTop();
    }
    return text_->lineStartOf(
        std::min(text_->size() - 1, static_cast<std::uint64_t>(value) * byteUnit()));
}

// syncingScrollBar_ stays set while range and value change, so the valueChanged this causes never
// feeds back into setTop.
void LogView::updateScrollBars() {
    syncingScrollBar_ = true;
    QScrollBar* vertical = verticalScrollBar();
    if (!text_) {
        vertical->setRange(0, 0);
    } else if (indexComplete()) {
        // The range ends at lines minus the page, so the last page fills the viewport: 1000 lines
        // with 40 rows give 0 to 960.
        const std::uint64_t lines = index_->lineCount();
        const std::uint64_t page = static_cast<std::uint64_t>(visibleLines());
        vertical->setRange(
            0, static_cast<int>(std::min<std::uint64_t>(lines > page ? lines - page : 0, INT_MAX)));
        vertical->setPageStep(visibleLines());
        vertical->setSingleStep(1);
    } else {
        // Paging moves by lines in onScrollAction, so this page step only sizes the thumb.
        vertical->setRange(0, static_cast<int>(text_->size() / byteUnit()));
        vertical->setPageStep(
            static_cast<int>(std::max<std::uint64_t>(1, vertical->maximum() / 100)));
    }
    vertical->setValue(scrollValueFor(top_));

    QScrollBar* horizontal = horizontalScrollBar();
    // Once an index exists the header's 68 columns are the least width. The range reaches one
    // character width past the longest line, so its last character is not flush with the edge.
    const std::uint64_t longest =
        index_ ? std::max<std::uint64_t>(index_->longestLine(), 68) : previewLongest_;
    const auto width = static_cast<std::uint64_t>(columnX(longest));
    const auto viewportWidth = static_cast<std::uint64_t>(viewport()->width());
    horizontal->setRange(
        0, static_cast<int>(std::min<std::uint64_t>(
               width > viewportWidth ? width - viewportWidth + charWidth() : 0, INT_MAX)));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(charWidth());
    syncingScrollBar_ = false;
}

// The slider has not yet applied the action when this runs. Setting its position afterwards
// replaces Qt's byte- or line-sized step with the new top's value. SliderToMinimum's 0 is clamped
// by setTop to begin().
void LogView::onScrollAction(int action) {
    if (!text_) {
        return;
    }
    // Steps and pages move by lines whatever the scroll bar counts.
    std::int64_t lines = 0;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            lines = 1;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            lines = -1;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            lines = visibleLines();
            break;
        case QAbstractSlider::SliderPageStepSub:
            lines = -visibleLines();
            break;
        case QAbstractSlider::SliderToMinimum:
            setTop(0);
            return;
        case QAbstractSlider::SliderToMaximum:
            setTop(lastTop());
            return;
        default:
            return;
    }
    setTop(moveLines(top_, lines));
    syncingScrollBar_ = true;
    verticalScrollBar()->setSliderPosition(scrollValueFor(top_));
    syncingScrollBar_ = false;
}

void LogView::onScrollValue(int value) {
    // Values the view set itself, or equal to the current top's, are ignored, so snapping a byte
    // value to a line start cannot move top_ again.
    if (syncingScrollBar_ || !text_ || value == scrollValueFor(top_)) {
        return;
    }
    setTop(lineStartForScrollValue(value));
}

void LogView::onIndexProgress() {
    // The scroll bar switches from bytes to lines here, on this thread, never in between.
    indexComplete_ = index_ && index_->complete();
    updateScrollBars();
    emit indexProgressed();
}

// Scrolling repaints from top_ and the horizontal value instead of moving pixels.
void LogView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // At the end before (a horizontal scroll bar coming takes height away): at the end after.
    const int oldLines = std::max(1, event->oldSize().height() / lineHeight());
    // top_ counts as at the end if it is at the new lastTop or was at the lastTop for the old row
    // count. An invalid old size, as before the first show, leaves only the first test.
    const bool atEnd = text_ && (top_ >= lastTop() ||
                                 (event->oldSize().isValid() &&
                                  top_ >= moveLines(text_->lastLineStart(), -(oldLines - 1))));
    if (atEnd) {
        top_ = lastTop();
    }
    updateScrollBars();
}

void LogView::ensureVisible(std::uint64_t offset) {
    if (!text_) {
        return;
    }
    const std::uint64_t lineStart = text_->lineStartOf(offset);
    const std::uint64_t bottom = bottomLineStart();
    // The lineStart < top_ test stops a top already at the first shown line, whose previous line
    // is itself, from counting as one line up.
    if (lineStart == previousLineStart(top_) && lineStart < top_) {
        setTop(lineStart);  // one line up: scroll by one, as the caret keys do
    } else if (lineStart > bottom && lineStart == text_->nextLineStart(bottom)) {
        setTop(moveLines(top_, 1));
    } else if (lineStart < top_ || lineStart > bottom) {
        setTop(moveLines(lineStart, -(visibleLines() / 2)));  // a jump: centre the line
    }
    // Horizontally, bring the character's column into view.
    const std::string_view line = text_->line(lineStart);
    // The column is measured from the line start, as paintEvent lays out tabs.
    const int x = columnX(columnOfByte(line, offset - lineStart));
    QScrollBar* horizontal = horizontalScrollBar();
    if (x < horizontal->value()) {
        horizontal->setValue(x);
    } else if (x > horizontal->value() + viewport()->width() - charWidth()) {
        // A column beyond the right edge, less one character, is brought in with two character
        // widths to spare.
        horizontal->setValue(x - viewport()->width() + 2 * charWidth());
    }
}

void LogView::scrollToEnd() {
    setTop(lastTop());
}

void LogView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    if (!text_) {
        return;
    }
    const int height = lineHeight();
    const qreal width = columnWidth();
    const int scrollX = horizontalScrollBar()->value();
    // Columns are fractional, so firstColumn rounds down and two extra columns cover characters
    // cut at either edge.
    const auto firstColumn = static_cast<std::uint64_t>(scrollX / width);
    const int columns = static_cast<int>(viewport()->width() / width) + 2;
    const int ascent = fontMetrics().ascent();
    const std::uint64_t selectionFrom = selectionStart();
    const std::uint64_t selectionTo = selectionEnd();
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Text));

    std::uint64_t lineStart = top_;
    // Rows run to visibleLines inclusive, so a partly visible bottom row is drawn too.
    for (int row = 0; row <= visibleLines() && lineStart != LogText::npos; ++row) {
        const std::string_view line = text_->line(lineStart);
        // Decode only the columns on screen; a line may be megabytes long. Start a tab's width
        // early so a tab that reaches into the screen is laid out from its own column.
        const std::uint64_t from =
            byteOfColumn(line, firstColumn > kTabWidth ? firstColumn - kTabWidth : 0);
        // With firstColumn 100 the decode starts at the first character at or after column 92, say
        // 92 itself. maxColumns then grows by 8, so the screen still fills.
        const std::uint64_t fromColumn = columnOfByte(line, from);
        const QString shown = displayText(line.substr(from), fromColumn,
                                          columns + static_cast<int>(firstColumn - fromColumn));
        const int y = row * height;
        // The origin may lie left of the viewport; the painter clips what falls outside.
        const QPointF origin(static_cast<qreal>(fromColumn) * width - scrollX, y + ascent);

        const std::uint64_t lineEnd = lineStart + line.size();
        // selectionFrom <= lineEnd lets a selection that starts on the line break still mark that
        // break's column.
        if (selectionFrom < selectionTo && selectionFrom <= lineEnd && selectionTo > lineStart) {
            const std::uint64_t startColumn =
                selectionFrom <= lineStart ? 0 : columnOfByte(line, selectionFrom - lineStart);
            // A selection that goes on past the line break shows one column for it.
            const std::uint64_t endColumn = selectionTo > lineEnd
                                                ? columnOfByte(line, line.size()) + 1
                                                : columnOfByte(line, selectionTo - lineStart);
            // Clamping the band just outside the viewport keeps it small even with columnX's large
            // values.
            const int left = std::max(-1, columnX(startColumn) - scrollX);
            const int right = std::min(viewport()->width() + 1, columnX(endColumn) - scrollX);
            const QRect band(left, y, std::max(0, right - left), height);
            painter.fillRect(band, colours.color(QPalette::Highlight));
            // The line is drawn whole in the text colour, then again clipped to the band in the
            // highlighted colour, so a character cut by the band's edge shows both colours.
            painter.drawText(origin, shown);
            painter.save();
            painter.setClipRect(band);
            painter.setPen(colours.color(QPalette::HighlightedText));
            painter.drawText(origin, shown);
            painter.restore();
        } else {
            painter.drawText(origin, shown);
        }
        lineStart = text_->nextLineStart(lineStart);
    }
}

std::uint64_t LogView::offsetAt(const QPoint& point) const {
    if (!text_) {
        return 0;
    }
    // Rows below the last line resolve to the last line through moveLines.
    const int row = std::max(0, point.y()) / lineHeight();
    const std::uint64_t lineStart = moveLines(top_, row);
    const std::string_view line = text_->line(lineStart);
    const int x = std::max(0, point.x() + horizontalScrollBar()->value());
    // Adding 0.5 rounds to the nearest column boundary, so a click on a character's right half
    // puts the caret after it. At 8 pixels a column, x 13 gives column 2 and x 11 gives column 1.
    const auto column = static_cast<std::uint64_t>(x / columnWidth() + 0.5);
    return lineStart + byteOfColumn(line, column);
}

// Counts rows from top_ for at most visibleLines + 1 lines. A line above top_ or not reached gives
// an empty rect. The rect is one column wide, whatever the character.
QRect LogView::characterRect(std::uint64_t offset) const {
    if (!text_) {
        return {};
    }
    const std::uint64_t lineStart = text_->lineStartOf(std::min(offset, text_->size()));
    int row = 0;
    std::uint64_t at = top_;
    for (; at != LogText::npos && at < lineStart && row <= visibleLines(); ++row) {
        at = text_->nextLineStart(at);
    }
    if (at != lineStart) {
        return {};
    }
    const std::uint64_t column = columnOfByte(text_->line(lineStart), offset - lineStart);
    const int left = columnX(column) - horizontalScrollBar()->value();
    return QRect(left, row * lineHeight(), columnX(column + 1) - columnX(column), lineHeight());
}

// Visibility is ensured before the repaint. When accessibility is active, selection and caret are
// reported clamped to int.
void LogView::moveCaret(std::uint64_t offset, bool extend) {
    caret_ = text_ ? std::max(offset, text_->begin()) : offset;
    if (!extend) {
        anchor_ = offset;
    }
    ensureVisible(caret_);
    viewport()->update();
    if (QAccessible::isActive()) {
        const auto clamp = [](std::uint64_t value) {
            return static_cast<int>(std::min<std::uint64_t>(value, INT_MAX));
        };
        QAccessibleTextSelectionEvent selection(this, clamp(selectionStart()),
                                                clamp(selectionEnd()));
        selection.setCursorPosition(clamp(caret_));
        QAccessible::updateAccessibility(&selection);
    }
}

// from is clamped into the shown text and to to its end. With extend set, moveCaret keeps the
// anchor set here.
void LogView::select(std::uint64_t from, std::uint64_t to) {
    if (!text_) {
        return;
    }
    anchor_ = std::clamp(from, text_->begin(), text_->size());
    moveCaret(std::min(to, text_->size()), true);
}

// Unlike select, this does not scroll the caret into view.
void LogView::selectAll() {
    if (text_) {
        anchor_ = text_->begin();
        caret_ = text_->size();
        viewport()->update();
    }
}

QString LogView::selectedText() const {
    if (!text_ || selectionStart() == selectionEnd()) {
        return {};
    }
    // Pieces are joined as bytes before decoding, so a UTF-8 sequence split between two pieces
    // decodes whole.
    std::string bytes;
    text_->forEachPiece(selectionStart(), selectionEnd(),
                        [&](std::string_view piece) { bytes += piece; });
    return decodeUtf8(bytes);
}

void LogView::copy() const {
    const QString selected = selectedText();
    if (!selected.isEmpty()) {
        QApplication::clipboard()->setText(selected);
    }
}

void LogView::mousePressEvent(QMouseEvent* event) {
    if (text_ && event->button() == Qt::LeftButton) {
        moveCaret(offsetAt(event->position().toPoint()),
                  event->modifiers().testFlag(Qt::ShiftModifier));
    }
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    if (text_ && event->buttons().testFlag(Qt::LeftButton)) {
        const QPoint point = event->position().toPoint();
        // A drag held above or below the viewport scrolls one line per move event, so the
        // selection keeps growing.
        if (point.y() < 0) {
            setTop(moveLines(top_, -1));
        } else if (point.y() > viewport()->height()) {
            setTop(moveLines(top_, 1));
        }
        moveCaret(offsetAt(point), true);
    }
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!text_ || event->button() != Qt::LeftButton) {
        return;
    }
    // Selects the word (letters, digits, '_') under the pointer.
    const std::uint64_t offset = offsetAt(event->position().toPoint());
    const std::uint64_t lineStart = text_->lineStartOf(offset);
    const std::string_view line = text_->line(lineStart);
    // Bytes from 0x80 up also count as word bytes, so non-ASCII letters and each multi-byte
    // character stay inside the word.
    const auto isWordByte = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    std::uint64_t from = offset - lineStart;
    std::uint64_t to = from;
    while (from > 0 && isWordByte(line[from - 1])) {
        --from;
    }
    while (to < line.size() && isWordByte(line[to])) {
        ++to;
    }
    select(lineStart + from, lineStart + to);
}

void LogView::wheelEvent(QWheelEvent* event) {
    if (!text_) {
        return;
    }
    // Shift or a sideways wheel scrolls horizontally by three character widths per 120-unit notch.
    if (event->modifiers().testFlag(Qt::ShiftModifier) || event->angleDelta().x() != 0) {
        const int delta =
            event->angleDelta().x() != 0 ? event->angleDelta().x() : event->angleDelta().y();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                        delta / 120 * 3 * charWidth());
        return;
    }
    // A positive y, the wheel turned away, scrolls up: 120 units with three wheel lines gives -3.
    const int lines = -event->angleDelta().y() / 120 * QApplication::wheelScrollLines();
    setTop(moveLines(top_, lines));
    event->accept();
}

void LogView::keyPressEvent(QKeyEvent* event) {
    if (!text_) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    const std::uint64_t lineStart = text_->lineStartOf(caret_);
    const std::string_view line = text_->line(lineStart);
    // Up, Down and the page keys keep this screen column by taking the first character at or after
    // it in the target line, so a caret can land after a tab that covers the column.
    const std::uint64_t column = columnOfByte(line, caret_ - lineStart);
    const auto sameColumnIn = [&](std::uint64_t otherStart) {
        return otherStart + byteOfColumn(text_->line(otherStart), column);
    };
    switch (event->key()) {
        case Qt::Key_Up:
            if (control) {
                setTop(moveLines(top_, -1));
            } else {
                moveCaret(sameColumnIn(moveLines(lineStart, -1)), extend);
            }
            return;
        case Qt::Key_Down:
            if (control) {
                setTop(moveLines(top_, 1));
            } else {
                moveCaret(sameColumnIn(moveLines(lineStart, 1)), extend);
            }
            return;
        case Qt::Key_PageUp:
            setTop(moveLines(top_, -visibleLines()));
            moveCaret(sameColumnIn(moveLines(lineStart, -visibleLines())), extend);
            return;
        case Qt::Key_PageDown:
            setTop(moveLines(top_, visibleLines()));
            moveCaret(sameColumnIn(moveLines(lineStart, visibleLines())), extend);
            return;
        // At a line start, Left goes to the end of the line before, after its last character and
        // before its line break. Elsewhere it steps back one whole UTF-8 character.
        case Qt::Key_Left:
            moveCaret(caret_ == lineStart ? previousLineStart(lineStart) +
                                                text_->line(previousLineStart(lineStart)).size()
                                          : lineStart + previousCharacter(line, caret_ - lineStart),
                      extend);
            return;
        case Qt::Key_Right: {
            const std::uint64_t next = text_->nextLineStart(lineStart);
            // Stepping to the first character at or after column + 1 passes one whole character or
            // tab. At the line's end the caret goes to the next line start; on the last line it
            // stays put.
            if (caret_ < lineStart + line.size()) {
                moveCaret(lineStart + byteOfColumn(line, column + 1), extend);
            } else if (next != LogText::npos) {
                moveCaret(next, extend);
            }
            return;
        }
        case Qt::Key_Home:
            // Ctrl+Home asks for 0, which moveCaret raises to begin() for the caret.
            moveCaret(control ? 0 : lineStart, extend);
            return;
        case Qt::Key_End:
            if (control) {
                // Ctrl+End lands after the last line's last character, before any final line
                // break.
                const std::uint64_t last = text_->lastLineStart();
                moveCaret(last + text_->line(last).size(), extend);
            } else {
                moveCaret(lineStart + line.size(), extend);
            }
            return;
        default:
            QAbstractScrollArea::keyPressEvent(event);
    }
}

}  // namespace zantrel::mainwindow
