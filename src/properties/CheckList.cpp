/*
 * Keeps a list of check boxes in one QStandardItemModel, where row i stands for bit i of a flag
 * set. makeCheckList builds the model, checkFlags and checkedFlags move a flag value into and out
 * of the check states, and checkListView shows the model in a named list view.
 */
#include "CheckList.h"

#include <QListView>
#include <QStandardItemModel>

namespace zantrel::properties {

QStandardItemModel* makeCheckList(QObject* owner, const QStringList& entries) {
    auto* model = new QStandardItemModel(owner);
    for (const QString& entry : entries) {
        auto* item = new QStandardItem(entry);
        item->setCheckable(true);
        item->setEditable(false);
        model->appendRow(item);
    }
    return model;
}

std::uint32_t checkedFlags(const QStandardItemModel* model) {
    std::uint32_t flags = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row)->checkState() == Qt::Checked) {
            // Row 0 is bit 0. With the monthDayNames rows, checking day 1 and day 3 gives 0b101 =
            // 5.
            flags |= 1u << row;
        }
    }
    return flags;
}

void checkFlags(QStandardItemModel* model, std::uint32_t flags) {
    for (int row = 0; row < model->rowCount(); ++row) {
        model->item(row)->setCheckState((flags & (1u << row)) != 0 ? Qt::Checked : Qt::Unchecked);
    }
}

QListView* checkListView(QStandardItemModel* model, const QString& name, QWidget* parent) {
    auto* view = new QListView(parent);
    view->setModel(model);
    view->setObjectName(name);
    view->setAccessibleName(name);
    return view;
}

QStringList monthDayNames() {
    QStringList days;
    // Days run from 1 to 31, so day d sits in row d - 1 and stands for bit d - 1.
    for (int day = 1; day <= 31; ++day) {
        days << QString::number(day);
    }
    return days;
}

}  // namespace zantrel::properties
