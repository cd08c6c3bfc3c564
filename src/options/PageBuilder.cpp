/*
 * Builds the widgets of one options page into a vertical layout owned by that page. Each add
 * method takes an optional target layout; a null target means the page's own layout. group and row
 * return new layouts to pass as that target, so pages nest boxes and rows by threading them
 * through later calls. Check boxes and radio buttons get a separate caption label that clicks
 * them, an object name for lookup and an accessible name from the simplified caption. spin and
 * date only create fields; checkAround or checkAbove places them.
 */
#include "PageBuilder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "SpinField.h"

namespace zantrel::options {
namespace {

// Caption width in pixels beyond which a caption wraps instead of staying on one line.
constexpr int kUnwrappedWidth = 520;

// A caption that clicks its button, as the button's own text would.
class CaptionLabel : public QLabel {
  public:
    CaptionLabel(const QString& text, QAbstractButton* button) : QLabel(text), button_(button) {
        // Only captions longer than the page wraps; a wrapping label asks for uneven room.
        setWordWrap(fontMetrics().horizontalAdvance(text) > kUnwrappedWidth);
        // The buddy ties the caption's mnemonic to the button. Plain text stops a caption from
        // being read as rich text.
        setBuddy(button);
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

  protected:
    // A left-button release on the caption focuses and clicks the button, toggling a check box or
    // selecting a radio button. A disabled button ignores it. The base handler runs in every case.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && button_->isEnabled()) {
            button_->setFocus(Qt::MouseFocusReason);
            button_->click();
        }
        QLabel::mouseReleaseEvent(event);
    }

  private:
    QAbstractButton* button_;
};

// QString::simplified trims both ends and turns each inner run of whitespace into one space, so
// padded or multi-line captions give one-line accessible names.
QString simplified(const QString& caption) {
    return caption.simplified();
}

}  // namespace

// The layout is created on the page, so it becomes the page's layout. Margins and spacing are
// fixed here, the same for every page.
PageBuilder::PageBuilder(QWidget* page) : page_(page), layout_(new QVBoxLayout(page)) {
    layout_->setContentsMargins(8, 8, 8, 8);
    layout_->setSpacing(6);
}

QBoxLayout* PageBuilder::target(QBoxLayout* into) const {
    return into != nullptr ? into : layout_;
}

// The group box is placed at once. Its contents go into the returned inner layout when that layout
// is passed as the target of later calls.
QVBoxLayout* PageBuilder::group(const QString& title, QBoxLayout* into) {
    auto* box = new QGroupBox(title, page_);
    auto* inner = new QVBoxLayout(box);
    inner->setSpacing(4);
    target(into)->addWidget(box);
    return inner;
}

// The button sits top-aligned at the left of its row and the caption takes the stretch, so a
// wrapped caption grows downward beside the button.
QAbstractButton* PageBuilder::addButton(QAbstractButton* button, const QString& name,
                                        const QString& caption, QBoxLayout* into) {
    button->setObjectName(name);
    button->setAccessibleName(simplified(caption));
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(button, 0, Qt::AlignTop);
    line->addWidget(new CaptionLabel(caption, button), 1);
    target(into)->addLayout(line);
    return button;
}

QAbstractButton* PageBuilder::check(const QString& name, const QString& caption, QBoxLayout* into) {
    return addButton(new QCheckBox(page_), name, caption, into);
}

// Adds nine check boxes named prefix plus a letter, in this table's order; prefix "x" gives "xR"
// for read-only files.
void PageBuilder::attributeChecks(const QString& prefix, QBoxLayout* into) {
    const char* const captions[][2] = {
        {"R", "Read only files"},  {"H", "Hidden files"},
        {"E", "Encrypted files"},  {"A", " Archive files"},
        {"C", "Compressed files"}, {"T", "Temporary files"},
        {"S", "System files"},     {"N", "Files not content indexed"},
        {"O", "Offline files"}};
    for (const auto& [letter, caption] : captions) {
        check(prefix + letter, caption, into);
    }
}

// The group must not be null. The button joins it before being placed, and a QButtonGroup is
// exclusive by default, so only one of its buttons is on.
QAbstractButton* PageBuilder::radio(const QString& name, const QString& caption,
                                    QButtonGroup* group, QBoxLayout* into) {
    auto* button = new QRadioButton(page_);
    group->addButton(button);
    return addButton(button, name, caption, into);
}

// Puts the check box, the caption, the field and any trailing text on one line. The accessible
// name stands "N" in for the field's value, giving "before N after".
QAbstractButton* PageBuilder::checkAround(const QString& name, const QString& before,
                                          QWidget* field, const QString& after, QBoxLayout* into) {
    auto* button = new QCheckBox(page_);
    button->setObjectName(name);
    button->setAccessibleName(simplified(before + " N " + after));
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(button);
    auto* first = new CaptionLabel(before, button);
    // The leading caption never wraps or stretches, so the field sits right after it. With no
    // trailing text, a stretch fills the rest of the line.
    first->setWordWrap(false);
    first->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    first->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    line->addWidget(first);
    line->addWidget(field);
    if (!after.isEmpty()) {
        auto* second = new QLabel(after, page_);
        second->setWordWrap(true);
        second->setBuddy(field);
        line->addWidget(second, 1);
    } else {
        line->addStretch(1);
    }
    target(into)->addLayout(line);
    return button;
}

// Works like checkAround, but the field and its trailing text go on a row indented 24 pixels under
// the check box, whose caption may wrap.
QAbstractButton* PageBuilder::checkAbove(const QString& name, const QString& before, QWidget* field,
                                         const QString& after, QBoxLayout* into) {
    QAbstractButton* button = check(name, before, into);
    button->setAccessibleName(simplified(before + " N " + after));
    QHBoxLayout* line = row(into, 24);
    line->addWidget(field);
    auto* second = new QLabel(after, page_);
    second->setBuddy(field);
    line->addWidget(second, 1);
    return button;
}

// The field is created but placed in no layout; the caller hands it to checkAround or checkAbove.
SpinField* PageBuilder::spin(const QString& name, NumberRange range) {
    auto* field = new SpinField(range, page_);
    field->setObjectName(name);
    return field;
}

QDateEdit* PageBuilder::date(const QString& name) {
    auto* picker = new QDateEdit(page_);
    picker->setObjectName(name);
    // Dates show as eight digits with no separators, the same yyyymmdd form the option texts use.
    picker->setDisplayFormat("yyyyMMdd");
    picker->setCalendarPopup(true);
    return picker;
}

QLabel* PageBuilder::label(const QString& text, QBoxLayout* into) {
    auto* caption = new QLabel(text, page_);
    caption->setWordWrap(true);
    target(into)->addWidget(caption);
    return caption;
}

// A positive indent puts that many pixels of space before the row's contents. Zero or a negative
// value adds none.
QHBoxLayout* PageBuilder::row(QBoxLayout* into, int indent) {
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    if (indent > 0) {
        line->addSpacing(indent);
    }
    target(into)->addLayout(line);
    return line;
}

// The stretch pushes the note toward the bottom of the page. The note always goes into the page's
// own layout, so anything added after it lands below it.
void PageBuilder::note(const QString& text) {
    layout_->addStretch(1);
    auto* frame = new QLabel(text, page_);
    frame->setObjectName("note");
    frame->setWordWrap(true);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMargin(6);
    frame->setTextFormat(Qt::PlainText);
    layout_->addWidget(frame);
}

}  // namespace zantrel::options
