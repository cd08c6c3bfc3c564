#pragma once

#include <QAbstractSpinBox>

namespace zantrel::app {

// A whole-number box with arrows. Only digits and Backspace can be typed (other printable
// keys are discarded), at most `maxLength` characters. The value is read from the text as
// typed (empty or not a number reads as the minimum); it is brought into range whenever a
// value is set and whenever the focus leaves the box.
class NumberBox : public QAbstractSpinBox {
    Q_OBJECT
  public:
    NumberBox(int minimum, int maximum, int maxLength, QWidget* parent = nullptr);

    int value() const;
    void setValue(int value);
    // Brings the typed text into range, as leaving the box does.
    void commitText();

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& position) const override;

  protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int minimum_;
    int maximum_;
    int maxLength_;
};

}  // namespace zantrel::app
