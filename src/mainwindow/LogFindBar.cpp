/*
 * Drives searches of the log view's text from a row of controls: Enter in the find field, Next and
 * Previous all end in find(), which builds a SearchRequest from the field, the Match case box and
 * the view's selection, then hands it with the view's text to the LogSearch this bar owns. The
 * search answers through found, which clears the status and selects the hit in the view, or
 * through notFound, which sets the status to "Not found". Closing the bar and any change of the
 * view's text cancel a running search, so an answer for an old text never selects anything.
 */
#include "LogFindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "LogSearch.h"
#include "LogView.h"

namespace zantrel::mainwindow {

LogFindBar::LogFindBar(LogView& view, QWidget* parent)
    : QWidget(parent), view_(view), search_(new LogSearch(this)) {
    setObjectName("LogFindBar");
    edtFind_ = new QLineEdit(this);
    edtFind_->setObjectName("edtFind");
    edtFind_->setClearButtonEnabled(true);
    auto* label = new QLabel("&Find:", this);
    label->setBuddy(edtFind_);
    edtFind_->setAccessibleName("Find");
    chkMatchCase_ = new QCheckBox("&Match case", this);
    chkMatchCase_->setObjectName("chkMatchCase");
    auto* next = new QToolButton(this);
    next->setObjectName("btnFindNext");
    next->setText("Next");
    next->setToolTip("Find the next hit (F3)");
    auto* previous = new QToolButton(this);
    previous->setObjectName("btnFindPrevious");
    previous->setText("Previous");
    previous->setToolTip("Find the previous hit (Shift+F3)");
    auto* close = new QToolButton(this);
    close->setObjectName("btnFindClose");
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAccessibleName("Close");
    close->setToolTip("Close the find bar");
    close->setAutoRaise(true);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName("lblFindStatus");

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label);
    layout->addWidget(edtFind_, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(chkMatchCase_);
    layout->addWidget(lblStatus_);
    layout->addWidget(close);

    // Enter in the find field acts exactly like Next.
    connect(edtFind_, &QLineEdit::returnPressed, this, &LogFindBar::findNext);
    connect(next, &QToolButton::clicked, this, &LogFindBar::findNext);
    connect(previous, &QToolButton::clicked, this, &LogFindBar::findPrevious);
    // The search is cancelled before hiding, so one still running cannot select a hit once the bar
    // is gone; focus goes back to the view.
    connect(close, &QToolButton::clicked, this, [this] {
        search_->cancel();
        hide();
        view_.setFocus();
    });
    // The hit arrives as the byte range [hit, hit + needle size), which becomes the view's
    // selection.
    connect(search_, &LogSearch::found, this, [this](quint64 from, quint64 to) {
        lblStatus_->clear();
        view_.select(from, to);
    });
    // A hit in a text the view no longer shows means nothing.
    connect(&view_, &LogView::textChanged, this, [this] {
        // cancel joins the worker and bumps the search's generation, so an answer already queued
        // is dropped as well.
        search_->cancel();
        lblStatus_->clear();
    });
    connect(search_, &LogSearch::notFound, this, [this] { lblStatus_->setText("Not found"); });
}

// Selecting the whole field lets typing replace the previous term at once.
void LogFindBar::open() {
    show();
    edtFind_->setFocus();
    edtFind_->selectAll();
}

void LogFindBar::findNext() {
    find(true);
}

void LogFindBar::findPrevious() {
    find(false);
}

QString LogFindBar::status() const {
    return lblStatus_->text();
}

bool LogFindBar::searching() const {
    return search_->running();
}

void LogFindBar::find(bool forward) {
    // With no text in the view or nothing typed, F3 or Shift+F3 only brings up the bar instead of
    // searching.
    if (view_.isEmpty() || edtFind_->text().isEmpty()) {
        open();
        return;
    }
    SearchRequest request;
    // The search compares bytes, so the term is sent as the UTF-8 bytes of the field's text.
    request.needle = edtFind_->text().toStdString();
    request.letterCase = chkMatchCase_->isChecked() ? LetterCase::Match : LetterCase::Ignore;
    request.direction = forward ? SearchDirection::Forward : SearchDirection::Backward;
    // Next starts after the current hit, Previous before it.
    request.from = forward ? view_.selectionEnd() : view_.selectionStart();
    // With no selection, a forward search starts at the caret rather than at the empty selection's
    // position.
    if (forward && view_.selectionStart() == view_.selectionEnd()) {
        request.from = view_.caretOffset();
    }
    // The status reads "Searching..." until found clears it or notFound replaces it; start first
    // cancels any earlier search.
    lblStatus_->setText("Searching...");
    search_->start(view_.text(), std::move(request));
}

}  // namespace zantrel::mainwindow
