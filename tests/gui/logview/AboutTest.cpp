#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "About.h"
#include "BrandRecord.h"

using zantrel::mainwindow::TfrmAbout;

// Receives the links the About box asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    // QDesktopServices calls this by its slot name, so it must stay a slot named open taking a
    // QUrl.
    void open(const QUrl& url) { opened << url; }
};

class AboutTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheChosenBrandAndFocusesOk_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("Zantrel") << "ZN";
        QTest::newRow("Velloq") << "VQ";
    }
    void showsTheChosenBrandAndFocusesOk() {
        QFETCH(QString, code);
        // The result is checked before it is dereferenced for the dialog.
        const auto brand = zantrel::app::findBrand(code.toStdString());
        QVERIFY(brand);
        // Here the dialog gets a parent widget; the link test builds one without.
        QWidget owner;
        TfrmAbout about(*brand, &owner);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), QString("About"));
        QCOMPARE(about.findChild<QLabel*>("lblProductName")->text(),
                 QString::fromStdString(brand->productName));
        QCOMPARE(about.findChild<QLabel*>("lblVersionText")->text(), QString("3.4"));
        QVERIFY(about.findChild<QLabel*>("lblCopyright")
                    ->text()
                    .startsWith(QString::fromStdString(brand->copyright)));
        QVERIFY(about.findChild<QLabel*>("lblHomePage")
                    ->text()
                    .contains(QString::fromStdString(brand->homePage)));
        QVERIFY(about.findChild<QLabel*>("lblEmail")
                    ->text()
                    .contains(QString::fromStdString(brand->supportEmail)));
        auto* ok = about.findChild<QPushButton*>("btnOK");
        // Focus reaches OK only after the event loop runs following show(), hence the retrying
        // check.
        QTRY_VERIFY(ok->hasFocus());
        QVERIFY(ok->isDefault());
        // Return goes to the default button, which closes the box.
        QTest::keyClick(&about, Qt::Key_Return);
        QVERIFY(!about.isVisible());
    }

    void linksOpenTheHomePageAndTheMailLink() {
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        QDesktopServices::setUrlHandler("mailto", &recorder, "open");
        const auto brand = zantrel::app::findBrand("ZN");
        TfrmAbout about(*brand);
        about.show();
        // The order of this loop sets the order expected in recorder.opened: home page first, then
        // the mail link.
        for (const char* name : {"lblHomePage", "lblEmail"}) {
            auto* link = about.findChild<QLabel*>(name);
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            // Tab moves to the link, Enter follows it, as a keyboard user would.
            link->setFocus();
            QTest::keyClick(link, Qt::Key_Tab);
            QTest::keyClick(link, Qt::Key_Return);
        }
        // The handlers are removed before the comparison, so a failing QCOMPARE, which returns at
        // once, cannot leave them pointing at the local recorder.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("mailto");
        // The mail label opens supportMailLink, not the supportEmail text it shows.
        QCOMPARE(recorder.opened,
                 QList<QUrl>({QUrl(QString::fromStdString(brand->homePage)),
                              QUrl(QString::fromStdString(brand->supportMailLink))}));
    }
};

QTEST_MAIN(AboutTest)
#include "AboutTest.moc"
