#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zantrel::mainwindow {

class LogSearch;
class LogView;

// The find bar under the log view: "Find:" text, "Match case", Next (F3) and Previous
// (Shift+F3). The search runs on a worker thread; a hit is selected and scrolled into view.
class LogFindBar : public QWidget {
    Q_OBJECT
  public:
    LogFindBar(LogView& view, QWidget* parent = nullptr);

    // Shows the bar with the find text selected and focused.
    void open();
    // Searches for the next (or previous) hit from the view's selection.
    void findNext();
    void findPrevious();
    // "Not found" after a search without a hit, else "".
    QString status() const;
    bool searching() const;

  private:
    void find(bool forward);

    LogView& view_;
    LogSearch* search_;
    QLineEdit* edtFind_;
    QCheckBox* chkMatchCase_;
    QLabel* lblStatus_;
};

}  // namespace zantrel::mainwindow
