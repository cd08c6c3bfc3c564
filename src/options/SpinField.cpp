/*
 * A digits-only spin box over a NumberRange. The key filter and the validator admit only digit
 * strings no longer than the range allows, and the arrows step the parsed value by one inside the
 * range. Leaving the field clamps an out-of-range number. Whenever the field changes its own text
 * it emits digitsEdited itself, because QLineEdit::setText does not raise textEdited; listeners
 * therefore see typed and stepped text alike.
 */
#include "SpinField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "OptionControls.h"

namespace zantrel::options {

SpinField::SpinField(NumberRange range, QWidget* parent) : QAbstractSpinBox(parent), range_(range) {
    const int length = maxLength(range);
    lineEdit()->setMaxLength(length);
    // The width fits one digit more than the longest allowed text, plus a fixed 32-pixel
    // allowance; setting the maximum to the minimum fixes the width.
    setMinimumWidth(fontMetrics().horizontalAdvance(QString(length + 1, '0')) + 32);
    setMaximumWidth(minimumWidth());
    connect(lineEdit(), &QLineEdit::textEdited, this, &SpinField::digitsEdited);
}

QString SpinField::digits() const {
    return lineEdit()->text();
}

void SpinField::setDigits(const QString& text) {
    lineEdit()->setText(text);
}

bool SpinField::number(long long& value) const {
    return parseDecimal(digits().toStdString(), value);
}

void SpinField::stepBy(int steps) {
    long long value = range_.minimum;
    number(value);
    // Clamping keeps the stepped value in range: with a maximum of 100 and text "100", stepping up
    // writes "100" again.
    setDigits(QString::number(range_.clamp(value + steps)));
    selectAll();
    emit digitsEdited(digits());
}

QValidator::State SpinField::validate(QString& input, int& /*position*/) const {
    // An empty input passes the digit test (all_of over no characters is true), so an emptied
    // field is Acceptable. Intermediate is never returned, so any other text is refused outright,
    // including a paste longer than the limit.
    bool digitsOnly = std::all_of(input.begin(), input.end(),
                                  [](QChar c) { return c >= QChar('0') && c <= QChar('9'); });
    return digitsOnly && input.size() <= maxLength(range_) ? QValidator::Acceptable
                                                           : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled SpinField::stepEnabled() const {
    long long value = 0;
    // With no number to compare, as in an empty field, or while the field is disabled, both arrows
    // stay available.
    if (!isEnabled() || !number(value)) {
        return StepUpEnabled | StepDownEnabled;
    }
    StepEnabled enabled = StepNone;
    if (value < range_.maximum) {
        enabled |= StepUpEnabled;
    }
    if (value > range_.minimum) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

void SpinField::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    const bool digit = typed.size() == 1 && typed.at(0) >= QChar('0') && typed.at(0) <= QChar('9');
    // Non-printing keys such as Backspace, the arrows and Tab reach the base class; printable text
    // of more than one character is swallowed as well.
    if (printable && !digit) {
        event->accept();  // only digits and Backspace are typed
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinField::focusOutEvent(QFocusEvent* event) {
    long long value = 0;
    // Only a parsable number is clamped and re-emitted; an empty field is left as it is.
    if (number(value) && range_.clamp(value) != value) {
        setDigits(QString::number(range_.clamp(value)));
        emit digitsEdited(digits());
    }
    QAbstractSpinBox::focusOutEvent(event);
}

}  // namespace zantrel::options
