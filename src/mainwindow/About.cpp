#include "About.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "BrandRecord.h"

namespace zantrel::mainwindow {

namespace {

// A caption whose text shows it as a link: blue, underlined, hand pointer; a click opens
// `target` with the desktop's default handler.
QLabel* makeLink(const std::string& shown, const std::string& target, const char* name,
                 QWidget* parent) {
    // Both texts are HTML-escaped before going into the markup, so a '<' or '"' in a brand field
    // shows as written instead of breaking the link.
    const QString text = QString::fromStdString(shown).toHtmlEscaped();
    auto* label = new QLabel(
        QString("<a href=\"%1\" style=\"color: blue; text-decoration: underline\">%2</a>")
            .arg(QString::fromStdString(target).toHtmlEscaped(), text),
        parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    // Lets the link be clicked and also reached and activated from the keyboard, either of which
    // emits linkActivated.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setCursor(Qt::PointingHandCursor);
    label->setAccessibleName(QString::fromStdString(shown));
    QObject::connect(label, &QLabel::linkActivated,
                     [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    return label;
}

QLabel* makeLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

TfrmAbout::TfrmAbout(const app::BrandRecord& brand, QWidget* owner) : QDialog(owner) {
    setObjectName("frmAbout");
    setWindowTitle("About");

    auto* upper = new QFrame(this);
    upper->setFrameShape(QFrame::StyledPanel);
    auto* icon = new QLabel(upper);
    icon->setObjectName("imgProgram");
    // Falls back to the style's standard computer icon when the application has no window icon.
    const QIcon programIcon = QApplication::windowIcon().isNull()
                                  ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                  : QApplication::windowIcon();
    icon->setPixmap(programIcon.pixmap(48, 48));
    icon->setAccessibleName("Program icon");
    auto* product = makeLabel(QString::fromStdString(brand.productName), "lblProductName", upper);
    QFont productFont("Times New Roman");
    // The Serif hint lets font matching pick another serif face where Times New Roman is not
    // installed.
    productFont.setStyleHint(QFont::Serif);
    productFont.setPointSize(18);
    productFont.setBold(true);
    product->setFont(productFont);
    product->setStyleSheet("color: blue");
    auto* copyright = makeLabel(QString::fromStdString(brand.copyright) + "\nAll rights reserved.",
                                "lblCopyright", upper);
    auto* upperGrid = new QGridLayout(upper);
    // The icon spans the three text rows in column 0; column 2 takes the spare width.
    upperGrid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    upperGrid->addWidget(makeLabel("Product:", "lblProduct", upper), 0, 1);
    upperGrid->addWidget(product, 0, 2);
    upperGrid->addWidget(makeLabel("Version:", "lblVersion", upper), 1, 1);
    upperGrid->addWidget(makeLabel("3.4", "lblVersionText", upper), 1, 2);
    upperGrid->addWidget(copyright, 2, 1, 1, 2);
    upperGrid->setColumnStretch(2, 1);

    auto* lower = new QFrame(this);
    lower->setFrameShape(QFrame::StyledPanel);
    auto* contact = makeLabel("Contact points:", "lblContact", lower);
    QFont bold = contact->font();
    bold.setBold(true);
    contact->setFont(bold);
    auto* lowerGrid = new QGridLayout(lower);
    lowerGrid->addWidget(contact, 0, 0, 1, 2);
    lowerGrid->addWidget(makeLabel("Internet:", "lblInternet", lower), 1, 0);
    lowerGrid->addWidget(makeLink(brand.homePage, brand.homePage, "lblHomePage", lower), 1, 1);
    lowerGrid->addWidget(makeLabel("E-mail:", "lblEmailCaption", lower), 2, 0);
    // The link shows supportEmail but opens supportMailLink.
    lowerGrid->addWidget(makeLink(brand.supportEmail, brand.supportMailLink, "lblEmail", lower), 2,
                         1);
    lowerGrid->setColumnStretch(1, 1);

    btnOk_ = new QPushButton("&OK", this);
    btnOk_->setObjectName("btnOK");
    btnOk_->setDefault(true);
    connect(btnOk_, &QPushButton::clicked, this, &QDialog::accept);
    auto* strip = new QHBoxLayout;
    strip->addStretch();
    strip->addWidget(btnOk_);
    strip->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(upper);
    layout->addWidget(lower);
    layout->addLayout(strip);
    // The dialog is fixed at its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to OK each time the dialog is shown, so Space presses it as well as Enter.
    btnOk_->setFocus();
}

void ShowAbout(const app::BrandRecord& brand, QWidget* owner) {
    TfrmAbout about(brand, owner);
    // Sized first, so rect() below is the final size used for centring.
    about.adjustSize();
    // Centred on the desktop, not over the owner.
    if (const QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen()) {
        // With neither screen found, the dialog keeps the position Qt chooses. Example: an
        // available area of 1920×1040 at 0,0 has centre (959,519), and a 400×300 dialog has centre
        // (199,149), so the dialog moves to (760,370).
        about.move(screen->availableGeometry().center() - about.rect().center());
    }
    // exec blocks in a local event loop until the dialog closes; the dialog is destroyed when
    // ShowAbout returns.
    about.exec();
}

}  // namespace zantrel::mainwindow
