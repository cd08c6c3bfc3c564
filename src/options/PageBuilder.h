#pragma once

#include <QString>
#include <QWidget>

#include "NumberField.h"

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zantrel::options {

class SpinField;

// Builds one page of the options editor: rows of controls named after their option
// controls, each captioned by a label that is its buddy and its accessible name, and the
// page's fixed note at the bottom.
class PageBuilder {
  public:
    explicit PageBuilder(QWidget* page);

    QVBoxLayout* layout() const { return layout_; }
    // A group box with a vertical layout, added to `into` (the page when null).
    QVBoxLayout* group(const QString& title, QBoxLayout* into = nullptr);
    // A check box (or, with a group, a choice button) with a word-wrapping caption.
    QAbstractButton* check(const QString& name, const QString& caption, QBoxLayout* into = nullptr);
    // The nine file-attribute check boxes (R H E A C T S N O) of the include and exclude
    // attribute pages, named `prefix` followed by the letter.
    void attributeChecks(const QString& prefix, QBoxLayout* into);
    QAbstractButton* radio(const QString& name, const QString& caption, QButtonGroup* group,
                           QBoxLayout* into = nullptr);
    // A check box whose caption runs around a field: "before [field] after".
    QAbstractButton* checkAround(const QString& name, const QString& before, QWidget* field,
                                 const QString& after, QBoxLayout* into = nullptr);
    // The same for a long caption: "before" on its own line, the field and "after" below it.
    QAbstractButton* checkAbove(const QString& name, const QString& before, QWidget* field,
                                const QString& after, QBoxLayout* into = nullptr);
    SpinField* spin(const QString& name, NumberRange range);
    QDateEdit* date(const QString& name);
    QLabel* label(const QString& text, QBoxLayout* into = nullptr);
    // A horizontal row added to `into` (the page when null).
    QHBoxLayout* row(QBoxLayout* into = nullptr, int indent = 0);
    // The fixed explanatory note, at the bottom of the page.
    void note(const QString& text);

  private:
    QBoxLayout* target(QBoxLayout* into) const;
    QAbstractButton* addButton(QAbstractButton* button, const QString& name, const QString& caption,
                               QBoxLayout* into);

    QWidget* page_;
    QVBoxLayout* layout_;
};

}  // namespace zantrel::options
