/*
 * Tests the password dialog TfrmAccountMan both on its own and through AskPassword, which runs it
 * modally and fills a caller's string. AskPassword blocks until the dialog closes, so ask queues
 * the test's actions with a zero-delay timer. When the timer fires, it finds the dialog as the
 * active modal widget and drives it. AskPassword's return value and the string then show what OK,
 * Cancel and closing did. The checks cover masked fields, labelled buddies, and when OK becomes
 * enabled.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "AccountMan.h"

using zantrel::mainwindow::AskPassword;
using zantrel::mainwindow::TfrmAccountMan;

class AccountManTest : public QObject {
    Q_OBJECT

    // Runs `drive` on the password dialog once AskPassword has opened it.
    static bool ask(std::string& password, const std::function<void(TfrmAccountMan&)>& drive) {
        // A zero-delay timer fires only once control is back in an event loop, so the actions run
        // while AskPassword waits on its dialog, not before the dialog exists.
        QTimer::singleShot(0, [drive] {
            auto* dialog = qobject_cast<TfrmAccountMan*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            drive(*dialog);
        });
        return AskPassword(password);
    }

  private slots:
    void showsMaskedFieldsWithCaptions() {
        TfrmAccountMan dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("Enter the password"));
        // The dialog is made without a parent and shows as a top-level window.
        QVERIFY(dialog.parentWidget() == nullptr);
        for (const char* name : {"edtPassword", "edtConfirm"}) {
            auto* field = dialog.findChild<QLineEdit*>(name);
            QVERIFY(field);
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            // The mask character comes from the style hint; both fields are expected to echo a
            // star.
            QCOMPARE(
                field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field),
                int('*'));
        }
        QStringList captions;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            captions << label->text();
            // Every label needs a buddy, so its & mnemonic moves focus to a field.
            QVERIFY(label->buddy());
        }
        QCOMPARE(captions, QStringList({"Enter the &password:", "&Confirm password:"}));
        QCOMPARE(dialog.findChild<QPushButton*>("btnOK")->text(), QString("&OK"));
        QCOMPARE(dialog.findChild<QPushButton*>("btnCancel")->text(), QString("&Cancel"));
    }

    // OK is enabled only for an exact, case-sensitive match; a prefix or a single filled field is
    // not enough.
    void okEnabledExactlyWhenBothTextsAreEqual_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("first only") << "secret"
                                    << "" << false;
        QTest::newRow("same text") << "secret"
                                   << "secret" << true;
        QTest::newRow("letter case differs") << "Secret"
                                             << "secret" << false;
        QTest::newRow("second only") << ""
                                     << "secret" << false;
        QTest::newRow("prefix") << "secret"
                                << "secre" << false;
    }
    void okEnabledExactlyWhenBothTextsAreEqual() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, enabled);
        TfrmAccountMan dialog;
        dialog.show();
        auto* ok = dialog.findChild<QPushButton*>("btnOK");
        // Both fields are empty here yet OK is disabled; the next test shows that after edits, two
        // empty fields do enable it.
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(dialog.findChild<QLineEdit*>("edtPassword"), first);
        QTest::keyClicks(dialog.findChild<QLineEdit*>("edtConfirm"), second);
        QCOMPARE(ok->isEnabled(), enabled);
    }

    void typingAndErasingBothFieldsAllowsAnEmptyPassword() {
        std::string password = "before";
        const bool confirmed = ask(password, [](TfrmAccountMan& dialog) {
            for (const char* name : {"edtPassword", "edtConfirm"}) {
                auto* field = dialog.findChild<QLineEdit*>(name);
                QTest::keyClicks(field, "ab");
                QTest::keyClick(field, Qt::Key_Backspace);
                QTest::keyClick(field, Qt::Key_Backspace);
            }
            // Typing and then erasing leaves both fields empty but edited, which enables OK; the
            // accepted empty text then replaces "before".
            QVERIFY(dialog.findChild<QPushButton*>("btnOK")->isEnabled());
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        });
        QVERIFY(confirmed);
        QCOMPARE(password, std::string());
    }

    void okStoresTheFirstTextAndCancelOrCloseLeaveTheVariable() {
        std::string password = "before";
        QVERIFY(ask(password, [](TfrmAccountMan& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>("edtPassword"), "Pa55 W0rd!");
            QTest::keyClicks(dialog.findChild<QLineEdit*>("edtConfirm"), "Pa55 W0rd!");
            // Return presses the default OK button, and the first field's text is stored in the
            // caller's string.
            QTest::keyClick(&dialog, Qt::Key_Return);
        }));
        QCOMPARE(password, std::string("Pa55 W0rd!"));

        // Reset so the two refusals below can be seen to leave it untouched; both calls must
        // return false.
        password = "before";
        QVERIFY(!ask(password, [](TfrmAccountMan& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>("edtPassword"), "x");
            QTest::keyClicks(dialog.findChild<QLineEdit*>("edtConfirm"), "x");
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        }));
        QVERIFY(!ask(password, [](TfrmAccountMan& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>("edtPassword"), "x");
            QTest::keyClicks(dialog.findChild<QLineEdit*>("edtConfirm"), "x");
            // Closing the window counts the same as Cancel.
            dialog.close();
        }));
        QCOMPARE(password, std::string("before"));
    }
};

QTEST_MAIN(AccountManTest)
#include "AccountManTest.moc"
