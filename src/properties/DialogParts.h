#pragma once

#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QDialog;
class QGridLayout;
class QListView;
class QPushButton;
class QTabWidget;
class QObject;
class QStandardItemModel;
class QWidget;

namespace zantrel::properties {

// A list of check boxes as one model: row i stands for bit i of a flag set.
QStandardItemModel* makeCheckList(QObject* owner, const QStringList& entries);
std::uint32_t checkedFlags(const QStandardItemModel* model);
void checkFlags(QStandardItemModel* model, std::uint32_t flags);
QListView* checkListView(QStandardItemModel* model, const QString& name, QWidget* parent);

inline const QStringList kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
inline const QStringList kMonthNames = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
inline const QStringList kWeekNames = {"First", "Second", "Third", "Forth", "Last"};
QStringList monthDayNames();

// Seven weekday check boxes put into `grid` Monday first, `columns` a row from `firstRow`;
// the answer is indexed from Sunday, as the weekday flags are.
std::vector<QCheckBox*> addWeekdayBoxes(QWidget* parent, QGridLayout* grid, int firstRow,
                                        int columns);

// The pages of a property sheet above its buttons: "OK" (default; accept), "Cancel"
// (Esc; reject) and "&Apply" (`apply`). The sheet keeps the size its pages need.
struct SheetButtons {
    QPushButton* ok = nullptr;
    QPushButton* apply = nullptr;
};
SheetButtons layOutSheet(QDialog* dialog, QTabWidget* pages, std::function<void()> apply);

}  // namespace zantrel::properties
