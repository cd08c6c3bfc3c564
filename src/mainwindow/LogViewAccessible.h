#pragma once

#include <QAccessibleWidget>

namespace zantrel::mainwindow {

class LogView;

// What screen readers see of the log view: read-only multi-line text whose offsets are byte
// offsets into the log text (the same as characters for the ASCII the engine writes). Every
// answer reads only the range asked for from the mapped file; one answer holds at most
// kMaxTextBytes.
class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    static constexpr int kMaxTextBytes = 4 << 20;

    explicit LogViewAccessible(LogView* view);
    // Installs the factory that gives every LogView this interface.
    static void install();

    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

  private:
    LogView* view() const;
    // The [start, end) of the unit of `boundaryType` holding `offset`.
    void unitAt(int offset, QAccessible::TextBoundaryType boundaryType, int* start, int* end) const;
};

}  // namespace zantrel::mainwindow
