#pragma once

#include <QAbstractScrollArea>
#include <cstdint>
#include <memory>

namespace zantrel::mainwindow {

class LogIndex;
class LogText;

// Read-only view of a log text of any size: paints only the visible lines from the mapped
// file, no word wrap, monospace, vertical scroll bar always shown; selection and copy with
// mouse and keyboard. While the line index is being built the scroll bar counts bytes, then
// lines. Positions are byte offsets into the text.
class LogView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit LogView(QWidget* parent = nullptr);
    ~LogView() override;

    // Shows `text` with its last line in view; nullptr empties the view.
    void setText(std::shared_ptr<const LogText> text);

    // What the view shows and where.
    struct Shown {
        Shown();
        ~Shown();
        Shown(Shown&&) noexcept;
        Shown& operator=(Shown&&) noexcept;
        std::shared_ptr<const LogText> text;
        std::unique_ptr<LogIndex> index;
        std::uint64_t top = 0;
        std::uint64_t anchor = 0;
        std::uint64_t caret = 0;
    };
    // Shows `text`, the end of a log whose snapshot is still being copied, with its last line in
    // view and no line index yet; returns what was shown before, for restore().
    Shown showPreview(std::shared_ptr<const LogText> text);
    // Shows `shown` again, in the place it was left.
    void restore(Shown shown);
    // Shows `text` in place of the shown one, whose bytes it holds at the same offsets (the
    // finished snapshot after a preview): the place, the selection and the caret stay.
    void continueWith(std::shared_ptr<const LogText> text);
    // True while a preview is shown.
    bool isPreview() const { return text_ && !index_; }
    // The shown text, or nullptr when the view is empty.
    const std::shared_ptr<const LogText>& text() const { return text_; }
    bool isEmpty() const { return text_ == nullptr; }
    // The line index of the shown text (nullptr when empty).
    const LogIndex* index() const { return index_.get(); }
    // True once every line of the shown text is indexed and the view counts in lines.
    bool indexComplete() const;

    // Start of the line at the top of the viewport.
    std::uint64_t topLineStart() const { return top_; }
    // Start of the last line fully visible in the viewport.
    std::uint64_t bottomLineStart() const;
    std::uint64_t caretOffset() const { return caret_; }
    std::uint64_t selectionStart() const { return std::min(anchor_, caret_); }
    std::uint64_t selectionEnd() const { return std::max(anchor_, caret_); }
    // Selects [from, to) with the caret at `to`, scrolling it into view.
    void select(std::uint64_t from, std::uint64_t to);
    // The selected text, decoded.
    QString selectedText() const;

    // Width of one column (the font is monospace), fractional as the glyphs are placed.
    qreal columnWidth() const;
    // The offset of the character at `point` of the viewport.
    std::uint64_t offsetAt(const QPoint& point) const;
    // Where the character at `offset` is in the viewport; empty when it is not on screen.
    QRect characterRect(std::uint64_t offset) const;

    // Scrolls so that the line holding `offset` is visible.
    void ensureVisible(std::uint64_t offset);
    void scrollToEnd();

  public slots:
    void copy() const;
    void selectAll();

  signals:
    // A new text is shown (or the view was emptied).
    void textChanged();
    // The line index made progress or is complete.
    void indexProgressed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void startIndex();
    void showChanged();
    int lineHeight() const;
    int charWidth() const;  // columnWidth rounded up, for scroll steps
    int columnX(std::uint64_t column) const;
    int visibleLines() const;  // lines that fit wholly
    std::uint64_t previousLineStart(std::uint64_t lineStart) const;
    std::uint64_t moveLines(std::uint64_t lineStart, std::int64_t lines) const;
    std::uint64_t lastTop() const;  // top that shows the last line at the bottom
    void setTop(std::uint64_t lineStart);
    void updateScrollBars();
    int scrollValueFor(std::uint64_t lineStart) const;
    std::uint64_t lineStartForScrollValue(int value) const;
    std::uint64_t byteUnit() const;
    void onScrollAction(int action);
    void onScrollValue(int value);
    void onIndexProgress();
    void moveCaret(std::uint64_t offset, bool extend);

    std::shared_ptr<const LogText> text_;
    std::unique_ptr<LogIndex> index_;
    std::uint64_t top_ = 0;
    std::uint64_t anchor_ = 0;
    std::uint64_t caret_ = 0;
    bool indexComplete_ = false;
    std::uint64_t previewLongest_ = 0;  // while a preview is shown
    bool syncingScrollBar_ = false;
};

}  // namespace zantrel::mainwindow
