/*
 * Builds the Settings dialog in code and connects it to SettingsFile. The constructor lays out one
 * General tab holding the Every check box and a minutes box, then loads the stored values into
 * them. accept commits the minutes text and writes both values. It closes the dialog only when
 * writing succeeded, and otherwise reports the SettingsWriteError through the error reporter.
 */
#include "SettingsForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ErrorReporter.h"
#include "NumberBox.h"
#include "SettingsFile.h"

namespace zantrel::app {

TfrmSettings::TfrmSettings(const SettingsFile& settings, const ErrorReporter& errors,
                           QWidget* parent)
    : QDialog(parent), settings_(settings), errors_(errors) {
    setObjectName("frmSettings");
    setWindowTitle("Settings");
    setFixedSize(388, 296);

    auto* tabs = new QTabWidget(this);
    auto* general = new QWidget(tabs);
    tabs->addTab(general, "General");

    chkEvery_ = new QCheckBox("Every", general);
    chkEvery_->setObjectName("chkEvery");
    // The range is 1 to 65535 with at most five digits, so a committed value is never 0, and
    // stored values outside the range are clamped when loaded at the end of the constructor.
    seRefresh_ = new NumberBox(1, 65535, 5, general);
    seRefresh_->setObjectName("seRefresh");
    seRefresh_->setValue(5);
    auto* label = new QLabel("minutes  refresh", general);

    auto* row = new QHBoxLayout;
    row->addWidget(chkEvery_);
    row->addWidget(seRefresh_);
    row->addWidget(label);
    row->addStretch();
    auto* page = new QVBoxLayout(general);
    page->addLayout(row);
    page->addStretch();

    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("btnCancel");
    connect(ok, &QPushButton::clicked, this, &TfrmSettings::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmSettings::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    RefreshSettings stored = settings_.readRefresh();
    // Only exactly 1 checks the box; any other stored number, such as 2, leaves it unchecked.
    chkEvery_->setChecked(stored.bRefresh == 1);
    // setValue clamps, so a stored 0 shows as 1 and 100000 shows as 65535.
    seRefresh_->setValue(stored.nRefresh);
}

bool TfrmSettings::refreshEnabled() const {
    return chkEvery_->isChecked();
}

int TfrmSettings::refreshMinutes() const {
    return seRefresh_->value();
}

void TfrmSettings::accept() {
    // Enter on the number box keeps the focus there; bring its text into range first.
    seRefresh_->commitText();
    try {
        settings_.writeRefresh(refreshEnabled(), refreshMinutes());
    } catch (const SettingsWriteError&) {
        errors_.report(std::current_exception());
        return;
    }
    QDialog::accept();
}

}  // namespace zantrel::app
