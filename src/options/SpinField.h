#pragma once

#include <QAbstractSpinBox>

#include "NumberField.h"

namespace zantrel::options {

// A spin field of the options editor. Only digits and Backspace can be typed, at most as
// many characters as the maximum has digits; the arrows step by 1. Leaving the field brings
// a number into range, but an emptied field stays empty for validation to catch.
class SpinField : public QAbstractSpinBox {
    Q_OBJECT
  public:
    SpinField(NumberRange range, QWidget* parent = nullptr);

    QString digits() const;
    void setDigits(const QString& text);
    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& position) const override;

  signals:
    void digitsEdited(const QString& text);

  protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // The typed number, when the text is one.
    bool number(long long& value) const;

    NumberRange range_;
};

}  // namespace zantrel::options
