/*
 * Drives the settings dialog TfrmSettings against a Settings.ini kept in a temporary folder. It
 * checks the dialog's captions, how stored refresh values are loaded and shown, how the NumberBox
 * filters and clamps typed input, and what OK and Cancel write. Each test writes the ini through
 * writeIni, builds a SettingsFile over the folder, then opens a dialog on it. The same
 * QueuedPromptService and ErrorReporter serve every test, and nothing resets them, so prompts
 * gathered by one test stay visible to later ones.
 */
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <sstream>

#include "ErrorReporter.h"
#include "NumberBox.h"
#include "QueuedPromptService.h"
#include "SettingsFile.h"
#include "SettingsForm.h"

using namespace zantrel::app;

class SettingsFormTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    zantrel::testing::QueuedPromptService prompts_;
    // Declared after prompts_, so prompts_ is already constructed when errors_ receives it; error
    // prompts raised by the dialog land in prompts_ for checking.
    ErrorReporter errors_{prompts_, "Zantrel"};

    QString iniPath() const { return root_.path() + "/Settings.ini"; }
    // Every ini starts with a [type] section naming ZN, which the OK test later reads back through
    // brandCode to show that saving keeps it.
    void writeIni(const std::string& settingsSection) {
        // Removes the folder that failedWriteShowsTheErrorAndStaysOpen leaves at the ini path, so
        // the ofstream below can create the file again; when the path is a plain file or absent,
        // rmdir fails and nothing changes.
        QDir().rmdir(iniPath());
        std::ofstream(iniPath().toStdString()) << "[type]\ntype=ZN\n" << settingsSection;
    }
    // Reads the whole ini as raw text so the Cancel check can compare it byte for byte.
    std::string readIni() const {
        std::ifstream in(iniPath().toStdString());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    SettingsFile settings() const {
        return SettingsFile(root_.path().toStdString(), (root_.path() + "/user").toStdString());
    }

  private slots:
    void showsCaptionsAndSize() {
        writeIni("");
        SettingsFile file = settings();
        TfrmSettings dialog(file, errors_);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("Settings"));
        QCOMPARE(dialog.size(), QSize(388, 296));
        auto* tabs = dialog.findChild<QTabWidget*>();
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QString("General"));
        QCOMPARE(dialog.findChild<QCheckBox*>("chkEvery")->text(), QString("Every"));
        QVERIFY(dialog.findChild<QLabel*>()->text() == "minutes  refresh");
        QCOMPARE(dialog.findChild<QPushButton*>("btnOK")->text(), QString("&OK"));
        QCOMPARE(dialog.findChild<QPushButton*>("btnCancel")->text(), QString("&Cancel"));
    }

    // With no [Settings] section the box is unticked and shows 5; only bRefresh=1 ticks it, so 2
    // reads as off; a stored 0 is shown as 1 and 70000 as 65535.
    void loadsStoredValues_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("shown");
        QTest::newRow("missing") << "" << false << "5";
        QTest::newRow("on") << "[Settings]\nbRefresh=1\nnRefresh=30\n" << true << "30";
        QTest::newRow("two is off") << "[Settings]\nbRefresh=2\nnRefresh=7\n" << false << "7";
        QTest::newRow("zero shows 1") << "[Settings]\nbRefresh=1\nnRefresh=0\n" << true << "1";
        QTest::newRow("too big") << "[Settings]\nnRefresh=70000\n" << false << "65535";
    }
    void loadsStoredValues() {
        QFETCH(QString, section);
        QFETCH(bool, ticked);
        QFETCH(QString, shown);
        writeIni(section.toStdString());
        SettingsFile file = settings();
        TfrmSettings dialog(file, errors_);
        QCOMPARE(dialog.findChild<QCheckBox*>("chkEvery")->isChecked(), ticked);
        QCOMPARE(dialog.findChild<NumberBox*>("seRefresh")->text(), shown);
    }

    // Each row gives the keys typed, the text expected while the box still has focus, and the text
    // after focus leaves. Non-digits are dropped as they are typed and at most five characters are
    // kept; only on focus out is the value pulled into 1..65535, so 99999 becomes 65535 and 0 or
    // an empty box becomes 1.
    void numberBoxTakesDigitsOnlyAndClampsOnFocusOut_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("whileTyping");
        QTest::addColumn<QString>("afterFocusOut");
        QTest::newRow("letters dropped") << "a1b2.-3"
                                         << "123"
                                         << "123";
        QTest::newRow("five characters") << "1234567"
                                         << "12345"
                                         << "12345";
        QTest::newRow("above range") << "99999"
                                     << "99999"
                                     << "65535";
        QTest::newRow("zero") << "0"
                              << "0"
                              << "1";
        QTest::newRow("empty") << ""
                               << ""
                               << "1";
    }
    void numberBoxTakesDigitsOnlyAndClampsOnFocusOut() {
        QFETCH(QString, typed);
        QFETCH(QString, whileTyping);
        QFETCH(QString, afterFocusOut);
        writeIni("");
        SettingsFile file = settings();
        TfrmSettings dialog(file, errors_);
        dialog.show();
        // Waits until the window is exposed so the setFocus calls below take effect and the
        // focus-out at the end really happens.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* box = dialog.findChild<NumberBox*>("seRefresh");
        box->setFocus();
        // Selecting all and erasing clears the 5 loaded from an empty ini, so only `typed` is left
        // in the box.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), whileTyping);
        dialog.findChild<QCheckBox*>("chkEvery")->setFocus();
        // QTRY_COMPARE keeps spinning the event loop, since the clamp follows the focus-out event
        // rather than the setFocus call itself.
        QTRY_COMPARE(box->text(), afterFocusOut);
    }

    void okWritesAndCancelWritesNothing() {
        writeIni("[Settings]\nbRefresh=0\nnRefresh=5\n");
        SettingsFile file = settings();
        {
            TfrmSettings dialog(file, errors_);
            dialog.findChild<QCheckBox*>("chkEvery")->setChecked(true);
            dialog.findChild<NumberBox*>("seRefresh")->setValue(42);
            // The ini is read after the edits, so Cancel must leave it exactly as it was, edits
            // included.
            std::string before = readIni();
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(readIni(), before);
        }
        TfrmSettings dialog(file, errors_);
        dialog.findChild<QCheckBox*>("chkEvery")->setChecked(true);
        dialog.findChild<NumberBox*>("seRefresh")->setValue(42);
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // readRefresh reads the stored values back: a ticked box is written as bRefresh 1, the box
        // as nRefresh 42, and the [type] section still gives ZN.
        QCOMPARE(file.readRefresh().bRefresh, 1);
        QCOMPARE(file.readRefresh().nRefresh, 42);
        QCOMPARE(file.brandCode(), std::string("ZN"));
    }

    void failedWriteShowsTheErrorAndStaysOpen() {
        writeIni("");
        SettingsFile file = settings();
        TfrmSettings dialog(file, errors_);
        dialog.show();
        QFile::remove(iniPath());
        QDir().mkdir(iniPath());  // a folder where the file should be cannot be written
        // The failed save on OK is reported once, as an error prompt naming the ini path, and the
        // dialog neither closes nor accepts, so result() is still Rejected.
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The count also includes any prompt an earlier test left in prompts_, since nothing
        // clears it between tests.
        QCOMPARE(prompts_.prompts().size(), size_t(1));
        QCOMPARE(prompts_.prompts()[0].icon, PromptIcon::Error);
        QCOMPARE(QString::fromStdString(prompts_.prompts()[0].text),
                 "Unable to write to " + iniPath() + ".");
    }
};

QTEST_MAIN(SettingsFormTest)
#include "SettingsFormTest.moc"
