/*
 * Builds a digit-only spin box on QAbstractSpinBox that keeps the number only as the line edit's
 * text. value parses that text and setValue clamps and writes it; stepBy, stepEnabled and
 * commitText all go through this pair. The range is therefore enforced whenever a value is set,
 * but typed text may lie out of range until it is committed.
 */
#include "NumberBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace zantrel::app {

NumberBox::NumberBox(int minimum, int maximum, int maxLength, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum), maxLength_(maxLength) {
    lineEdit()->setMaxLength(maxLength);
    // Room for the longest number plus the arrows.
    setMinimumWidth(fontMetrics().horizontalAdvance(QString(maxLength + 1, '0')) + 28);
    setValue(minimum);
}

int NumberBox::value() const {
    bool ok = false;
    // Typed text is not clamped here: "99999" with a maximum of 65535 reads as 99999 until
    // commitText runs, and empty text fails toInt and reads as the minimum.
    int number = text().toInt(&ok);
    return ok ? number : minimum_;
}

void NumberBox::setValue(int value) {
    lineEdit()->setText(QString::number(std::clamp(value, minimum_, maximum_)));
}

void NumberBox::commitText() {
    setValue(value());
}

void NumberBox::stepBy(int steps) {
    // The sum is taken in long long so that value() + steps cannot overflow int before clamping,
    // e.g. INT_MAX + 1.
    setValue(static_cast<int>(
        std::clamp<long long>(static_cast<long long>(value()) + steps, minimum_, maximum_)));
    // Selecting the new text lets the next typed digit replace it.
    selectAll();
}

QValidator::State NumberBox::validate(QString& input, int& /*position*/) const {
    if (input.size() > maxLength_) {
        return QValidator::Invalid;
    }
    // Empty input passes because all_of over no characters is true, so the box can be cleared
    // while editing.
    bool digitsOnly = std::all_of(input.begin(), input.end(), [](QChar c) { return c.isDigit(); });
    return digitsOnly ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled NumberBox::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (value() < maximum_) {
        enabled |= StepUpEnabled;
    }
    if (value() > minimum_) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    // Keys are checked against '0' to '9'; keys that are not printable, such as Backspace and the
    // arrows, pass through to the base class.
    bool digit = typed.size() == 1 && typed.at(0) >= '0' && typed.at(0) <= '9';
    if (printable && !digit) {
        event->accept();  // swallowed: only digits and Backspace are typed
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
    commitText();
    QAbstractSpinBox::focusOutEvent(event);
}

}  // namespace zantrel::app
