#pragma once

#include <QStringList>
#include <cstdint>

class QListView;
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

}  // namespace zantrel::properties
