/*
 * Supplies the shared pieces of the property dialogs: check-box lists kept as one model whose row
 * i is bit i of a flag set, the fixed name lists, a grid of weekday boxes, and the OK, Cancel and
 * Apply buttons under a tab widget. makeCheckList builds the model that checkFlags, checkedFlags
 * and checkListView then work on.
 */
#include "DialogParts.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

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
    for (int day = 1; day <= 31; ++day) {
        days << QString::number(day);
    }
    return days;
}

std::vector<QCheckBox*> addWeekdayBoxes(QWidget* parent, QGridLayout* grid, int firstRow,
                                        int columns) {
    std::vector<QCheckBox*> boxes(7);
    for (int shown = 0; shown < 7; ++shown) {
        // Shown position 0 is Monday (day 1), and position 6 wraps to Sunday (day 0). With four
        // columns from row 1, Saturday (shown 5) lands at row 2, column 1.
        const int day = (shown + 1) % 7;
        auto* box = new QCheckBox(kWeekdayNames[day], parent);
        box->setObjectName("chk_" + kWeekdayNames[day]);
        // Each box is stored at its day, so boxes[d] matches bit d of the weekday flags.
        boxes[static_cast<std::size_t>(day)] = box;
        grid->addWidget(box, firstRow + shown / columns, shown % columns);
    }
    return boxes;
}

SheetButtons layOutSheet(QDialog* dialog, QTabWidget* pages, std::function<void()> apply) {
    auto* buttons = new QDialogButtonBox(dialog);
    SheetButtons result;
    result.ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    result.ok->setObjectName("btnOK");
    result.ok->setDefault(true);
    auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("btnCancel");
    result.apply = buttons->addButton("&Apply", QDialogButtonBox::ApplyRole);
    result.apply->setObjectName("btnApply");
    // The connection goes through &QDialog::accept, which is virtual, so a dialog's own accept
    // override runs and can refuse to close.
    QObject::connect(result.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The dialog is the context object, so the apply function is disconnected when the dialog is
    // destroyed.
    QObject::connect(result.apply, &QPushButton::clicked, dialog, std::move(apply));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(pages);
    layout->addWidget(buttons);
    // The dialog takes the size hint of its pages and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return result;
}

}  // namespace zantrel::properties
