// The options editor driven through its real widgets on the offscreen platform.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "OptionControls.h"
#include "OptionTextWriter.h"
#include "OptionsNavigation.h"
#include "PathChooser.h"
#include "QueuedPromptService.h"
#include "SpinField.h"
#include "TaskOptionSet.h"
#include "TaskOptionsForm.h"
#include "TaskTexts.h"

using namespace zantrel::options;
using zantrel::app::PromptAnswer;

namespace {

// Answers the browse dialogs and records where they started.
class FixedPathChooser : public PathChooser {
  public:
    // What both browse calls return, set by a test before it clicks a browse button.
    QString answer;
    // Start folder of the last browse call, file or folder alike.
    QString startedIn;
    QString title;
    // Records the start folder and hands back the preset answer without showing a dialog.
    QString chooseFile(QWidget*, const QString& startFolder) override {
        startedIn = startFolder;
        return answer;
    }
    QString chooseFolder(QWidget*, const QString& dialogTitle,
                         const QString& startFolder) override {
        title = dialogTitle;
        startedIn = startFolder;
        return answer;
    }
};

// Every switch on, with lists whose entries hold switch words.
TaskOptionSet fullSet(CopyType copyType) {
    TaskOptionSet set;
    // Starts from UncheckOptions on a fixed date so the set does not depend on the day the test
    // runs; the fields below then switch everything on.
    set.UncheckOptions({2026, 12, 13});
    set.includeFiles = {"*.doc", "/data/ISOs/*.iso", "Projects/IT/*.doc"};
    set.includeSame = set.includeTweaked = set.archiveOnly = set.resetArchive = true;
    set.includeAttributes.assignFrom("RHEACTSNO");
    set.excludeFiles = {"/src/XLarge/big.bin", "*.tmp"};
    set.excludeChanged = set.excludeNewer = set.excludeOlder = true;
    set.excludeExtra = set.excludeLonely = true;
    set.excludeAttributes.assignFrom("RHEACTSNO");
    // Limits pair an on-switch with a value and its range; 1899 days and a wait of 2000000 are the
    // upper limits the invalid-field test goes one past.
    set.maxSize = {true, {999999999, kCountRange}};
    set.minSize = {true, {0, kCountRange}};
    set.maxAge = {true, AgeChoice::Days, {1899, kDayCountRange}, {2026, 12, 13}};
    set.minAge = {true, AgeChoice::Date, {10, kDayCountRange}, {2024, 2, 29}};
    set.maxLastAccess = {true, AgeChoice::Days, {0, kDayCountRange}, {2026, 12, 13}};
    set.minLastAccess = {true, AgeChoice::Date, {10, kDayCountRange}, {2001, 1, 31}};
    set.excludeDirectories = {"/src/XJunk", "cache"};
    set.excludeJunctions = true;
    set.copyType = copyType;
    set.subdirectories = Subdirectories::ExcludingEmpty;
    // Purge is on only for a custom copy, so the mirror row covers a set where it is off.
    set.purge = copyType == CopyType::CustomCopy;
    set.levels = {true, {3, kCountRange}};
    set.restartableWithBackup = true;
    set.copyFlags.assignFrom("DATSOU");
    set.moveFilesAndDirectories = true;
    set.setAttributes.assignFrom("RHATSN");
    set.clearAttributes.assignFrom("RA");
    set.noLongPaths = set.fatNames = set.fatTimes = true;
    set.monitorChanges = {true, {5, kCountRange}};
    set.monitorMinutes = {true, {60, kCountRange}};
    set.runHours = {true, "0000-2359"};
    set.perFileRunHours = true;
    set.interPacketGap = {true, {7, kCountRange}};
    set.log = LogMode::Overwrite;
    set.tee = set.reportExtra = set.verbose = set.sourceTimestamps = set.fullPaths = true;
    set.noSizes = set.noClasses = set.noFileNames = set.noDirectoryNames = true;
    set.noProgress = set.estimatedTime = set.noJobSummary = true;
    set.retries = {0, kCountRange};
    set.wait = {2000000, kWaitRange};
    set.waitForShares = true;
    return set;
}

// Runs a set through SaveOptions to get texts in the same form the dialog writes back, so round
// trips can compare lines.
TaskTexts textsOf(const TaskOptionSet& set) {
    TaskTexts texts;
    SaveOptions(set, texts);
    return texts;
}

}  // namespace

class TaskOptionsFormTest : public QObject {
    Q_OBJECT

    zantrel::testing::QueuedPromptService prompts_;
    FixedPathChooser chooser_;
    TaskTexts texts_;
    // Destroyed in cleanup(); it writes its result into texts_ and uses prompts_ and chooser_,
    // which are declared earlier and so outlive it.
    std::unique_ptr<TfrmTaskOptions> dialog_;

    // Copies the texts into texts_ first, so the dialog edits the member and the caller's value
    // stays as it was for comparison.
    TfrmTaskOptions& open(const TaskTexts& texts, const QString& source = "/home/ana/Documents") {
        texts_ = texts;
        dialog_ = std::make_unique<TfrmTaskOptions>(source, texts_, prompts_, chooser_);
        dialog_->show();
        return *dialog_;
    }
    template <typename T = QWidget>
    T* control(const char* name) {
        T* widget = dialog_->findChild<T*>(name);
        if (widget == nullptr) {
            qFatal("no control %s", name);
        }
        return widget;
    }
    void click(const char* name) { control<QAbstractButton>(name)->click(); }
    // Replaces the field's text as a user would: select all, Backspace, then type each character,
    // so an empty `text` leaves the field empty.
    void type(const char* spin, const QString& text) {
        auto* field = control<SpinField>(spin);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Object name of the page the stack currently shows, compared with page names in the tests.
    QString shownPage() const {
        return dialog_->findChild<QStackedWidget*>()->currentWidget()->objectName();
    }

  private slots:
    // A fresh prompt service for each test, so recorded prompts and queued answers do not carry
    // over.
    void init() { prompts_ = {}; }
    void cleanup() { dialog_.reset(); }

    void treeShowsEveryNodeAndItsPage() {
        auto& dialog = open(TaskTexts{});
        QCOMPARE(dialog.windowTitle(), QString("Task Options"));
        auto* tree = control<QTreeWidget>("trvOptions");
        QCOMPARE(tree->topLevelItemCount(), 4);
        QCOMPARE(dialog.currentNode(), 0);
        QCOMPARE(shownPage(), QString("tsIncludeWildcards"));
        // Walk the expanded tree top-down: node index = position.
        QList<QTreeWidgetItem*> order;
        // The iterator visits items depth-first in display order, which the loop below takes as
        // node indices 0 to kNodeCount-1.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            order.append(*it);
        }
        QCOMPARE(order.size(), kNodeCount);
        for (int i = 0; i < kNodeCount; ++i) {
            // Any item with children must already be expanded.
            QVERIFY(order[i]->isExpanded() || order[i]->childCount() == 0);
            QCOMPARE(order[i]->text(0).toStdString(), std::string(navigationNodes()[i].text));
            // Selecting each item must switch the stack to that node's page.
            tree->setCurrentItem(order[i]);
            QCOMPARE(shownPage().toStdString(), std::string(pageName(pageOfNode(i))));
        }
        // Fits the screen; OK is the default button; the job-header box is never shown.
        QVERIFY(dialog.frameGeometry().width() <= 1280 && dialog.frameGeometry().height() <= 800);
        // isVisibleTo below tests against the dialog, so the hidden job-header box is judged by
        // its own state within the dialog.
        QVERIFY(control<QPushButton>("btnOk")->isDefault());
        QCOMPARE(control<QPushButton>("btnDefault")->text(), QString("&Reset to Default Option"));
        QVERIFY(!control<QWidget>("cb_NJH")->isVisibleTo(&dialog));
        QCOMPARE(control<QDateEdit>("dt_MINLAD")->displayFormat(), QString("yyyyMMdd"));
        QCOMPARE(control<QLineEdit>("me_RH")->inputMask(), QString("9999-9999;_"));
    }

    void fullOptionSetRoundTripsThroughTheDialog_data() {
        QTest::addColumn<int>("copyType");
        QTest::newRow("custom copy") << static_cast<int>(CopyType::CustomCopy);
        QTest::newRow("mirror") << static_cast<int>(CopyType::Mirror);
    }
    // Loads a full set, checks a few controls took its values, presses OK and expects identical
    // lines in all three option texts with no prompt on the way.
    void fullOptionSetRoundTripsThroughTheDialog() {
        QFETCH(int, copyType);
        const TaskTexts expected = textsOf(fullSet(static_cast<CopyType>(copyType)));
        open(expected);
        QVERIFY(control<QAbstractButton>("cb_CopyMode_ZB")->isChecked());
        // digits() is the field's plain digit text, here the wait at its limit.
        QCOMPARE(control<SpinField>("se_W")->digits(), QString("2000000"));
        QCOMPARE(control<QDateEdit>("dt_MINAGE")->text(), QString("20240229"));
        QCOMPARE(control<QListWidget>("lbIncludeFiles")->count(), 3);
        click("btnOk");
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(dialog_->result(), int(QDialog::Accepted));
        QVERIFY(prompts_.prompts().empty());
        QCOMPARE(texts_.mmoIncludeOptions.lines, expected.mmoIncludeOptions.lines);
        QCOMPARE(texts_.mmoExcludeOptions.lines, expected.mmoExcludeOptions.lines);
        QCOMPARE(texts_.mmoCopyOptions.lines, expected.mmoCopyOptions.lines);
    }

    // Each row: the check box that enables the field (empty when the field has none), the spin
    // field, the text typed, the tree node and the page the field sits on.
    void invalidFieldStaysNamesItAndWritesNothing_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("page");
        QTest::newRow("empty size") << "cb_MAX"
                                    << "se_MAX"
                                    << "" << 9 << "tsExcludeSize";
        QTest::newRow("days above 1899") << "cb_MAXLAD"
                                         << "se_MAXLAD"
                                         << "1900" << 10 << "tsExcludeTime";
        QTest::newRow("empty levels") << "cb_LEV"
                                      << "se_LEVN"
                                      << "" << 14 << "tsMaintaining";
        QTest::newRow("empty monitor") << "cb_MOT"
                                       << "se_MOT"
                                       << "" << 21 << "tsMonitoring";
        QTest::newRow("empty delay") << "cb_IPG"
                                     << "se_IPG"
                                     << "" << 22 << "tsBandwidth";
        QTest::newRow("empty retries") << ""
                                       << "se_R"
                                       << "" << 23 << "tsRetry";
        QTest::newRow("wait above 2000000") << ""
                                            << "se_W"
                                            << "2000001" << 23 << "tsRetry";
    }
    // Types a bad value, then tries OK by Enter and Apply after leaving the page; each refused
    // attempt must keep the dialog on that node and page, focus the field and leave texts_
    // untouched.
    void invalidFieldStaysNamesItAndWritesNothing() {
        QFETCH(QString, flag);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, node);
        QFETCH(QString, page);
        const TaskTexts before = textsOf(fullSet(CopyType::CustomCopy));
        auto& dialog = open(before);
        dialog.selectNode(node);
        if (!flag.isEmpty()) {
            // Ticked by a click when the loaded set has it off.
            auto* box = control<QAbstractButton>(flag.toLatin1());
            // Clicked only when off, since a second click would turn it off and disable the field.
            if (!box->isChecked()) {
                box->click();
            }
        }
        type(field.toLatin1(), typed);
        // Compared against what the dialog left after loading, not against `before`, since loading
        // may trim the texts.
        const TaskTexts loaded = texts_;
        auto expectRefused = [&] {
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.currentNode(), node);
            QCOMPARE(shownPage(), page);
            QTRY_COMPARE(QApplication::focusWidget(), control<QWidget>(field.toLatin1()));
            QVERIFY(texts_ == loaded);
        };
        // Enter in the field presses OK while the typed text still stands.
        QTest::keyClick(control<QWidget>(field.toLatin1()), Qt::Key_Return);
        expectRefused();
        // Leaving the field brings a number into range, but an empty field stays empty.
        dialog.selectNode(0);
        // Leaving the field clamps a number to its range, e.g. 1900 days becomes 1899 and 2000001
        // becomes 2000000, the typed value minus one.
        click("btnApply");
        // An empty field has no number to clamp, so Apply is refused again and a second prompt is
        // recorded; otherwise the prompt from Enter is the only one.
        if (typed.isEmpty()) {
            expectRefused();
            QCOMPARE(prompts_.prompts().size(), size_t(2));
        } else {
            QCOMPARE(control<SpinField>(field.toLatin1())->digits(),
                     QString("%1").arg(typed.toLongLong() - 1));
            QCOMPARE(prompts_.prompts().size(), size_t(1));
        }
        const std::string message = prompts_.prompts().back().text;
        // The message is the one defined for that spin field, and it includes the path of its tree
        // node.
        QCOMPARE(message, spinFieldMessage(*findSpin(field.toStdString())));
        QVERIFY(message.find(nodePath(node)) != std::string::npos);
    }

    void badRunHoursAndNavigationAwayAreRefused() {
        auto& dialog = open(TaskTexts{});
        // Node 22 is the bandwidth page, where the run-hours box lives.
        dialog.selectNode(22);
        click("cb_RH");
        auto* hours = control<QLineEdit>("me_RH");
        hours->setFocus();
        hours->selectAll();
        // The input mask puts in the dash itself, so eight digits give "1200-1200".
        QTest::keyClicks(hours, "12001200");
        QCOMPARE(hours->text(), QString("1200-1200"));
        // Leaving the page runs the same checks; the selection stays.
        auto* tree = control<QTreeWidget>("trvOptions");
        // Trying to leave node 22 runs the checks; a slot whose start equals its end is refused,
        // so the node stays 22 with one prompt.
        tree->setCurrentItem(tree->topLevelItem(2));
        QCOMPARE(dialog.currentNode(), 22);
        QCOMPARE(prompts_.prompts().size(), size_t(1));
        QVERIFY(prompts_.prompts()[0].text.starts_with("Invalid time slot."));
        hours->selectAll();
        QTest::keyClicks(hours, "22000600");
        // 22:00 to 06:00 crosses midnight and is accepted; the third top-level item is node 23 in
        // tree order.
        tree->setCurrentItem(tree->topLevelItem(2));
        QCOMPARE(dialog.currentNode(), 23);
        click("btnOk");
        // OK writes the accepted slot as a /RH line of the copy options.
        const auto& copy = texts_.mmoCopyOptions.lines;
        QVERIFY(std::find(copy.begin(), copy.end(), "/RH:2200-0600") != copy.end());
    }

    void cancelLeavesTheTextsAndApplyWritesAtOnce() {
        const TaskTexts before = textsOf(fullSet(CopyType::Mirror));
        auto& dialog = open(before);
        // Changes a radio button and a check box; Cancel must leave both option texts exactly as
        // loaded.
        click("rb_SE");
        click("cb_XJ");
        click("btnCancel");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(texts_.mmoCopyOptions.lines, before.mmoCopyOptions.lines);
        QCOMPARE(texts_.mmoExcludeOptions.lines, before.mmoExcludeOptions.lines);

        // Shown again, it starts from the texts; Apply writes and Cancel keeps what it wrote.
        dialog.show();
        // Showing the dialog again reloads from texts_, so the mirror choice is back although
        // rb_SE was clicked.
        QVERIFY(control<QAbstractButton>("rb_MIR")->isChecked());
        // cb_XJ starts on in the full set, so this click turns it off; Apply writes that at once,
        // and the Cancel after it does not undo it, so no /XJ line remains.
        click("cb_XJ");
        click("btnApply");
        QVERIFY(dialog.isVisible());
        click("btnCancel");
        QVERIFY(std::find(texts_.mmoExcludeOptions.lines.begin(),
                          texts_.mmoExcludeOptions.lines.end(),
                          "/XJ") == texts_.mmoExcludeOptions.lines.end());
    }

    void resetToDefaultWritesOnlyOnOk() {
        const TaskTexts before = textsOf(fullSet(CopyType::CustomCopy));
        auto& dialog = open(before);
        // Reset changes only the controls (lists emptied, cb_NP on, cb_MAX off); nothing is
        // written unless OK follows.
        click("btnDefault");
        QCOMPARE(control<QListWidget>("lv_ExcludeDir")->count(), 0);
        QVERIFY(control<QAbstractButton>("cb_NP")->isChecked());
        QVERIFY(!control<QAbstractButton>("cb_MAX")->isChecked());
        click("btnCancel");
        // Loading leaves the texts trimmed; their lines stay.
        QCOMPARE(texts_.mmoIncludeOptions.lines, before.mmoIncludeOptions.lines);
        QCOMPARE(texts_.mmoExcludeOptions.lines, before.mmoExcludeOptions.lines);
        QCOMPARE(texts_.mmoCopyOptions.lines, before.mmoCopyOptions.lines);

        dialog.show();
        click("btnDefault");
        click("btnOk");
        // The expected result is what DefaultOptions gives for the fixed date, passed through
        // SaveOptions.
        TaskOptionSet defaults;
        defaults.DefaultOptions({2026, 12, 13});
        const TaskTexts expected = textsOf(defaults);
        QCOMPARE(texts_.mmoIncludeOptions.lines, expected.mmoIncludeOptions.lines);
        QCOMPARE(texts_.mmoExcludeOptions.lines, expected.mmoExcludeOptions.lines);
        QCOMPARE(texts_.mmoCopyOptions.lines, expected.mmoCopyOptions.lines);
    }

    // Each click is followed by a check of the enabling rule it should trigger.
    void enablingRulesFollowClicks() {
        open(TaskTexts{});
        QVERIFY(!control("se_MAX")->isEnabled());
        click("cb_MAX");
        QVERIFY(control("se_MAX")->isEnabled());
        // M depends on A: after A, M, A, turning A off both unchecks and disables M.
        click("chk_Copy_A");
        click("chk_Copy_M");
        click("chk_Copy_A");
        QVERIFY(!control<QAbstractButton>("chk_Copy_M")->isChecked());
        QVERIFY(!control("chk_Copy_M")->isEnabled());
        // The age limit starts on days; choosing the date radio swaps which of the two inputs is
        // enabled.
        click("cb_MAXAGE");
        QVERIFY(control("se_MAXAGE")->isEnabled());
        QVERIFY(!control("dt_MAXAGE")->isEnabled());
        click("rb_MAXAGE2");
        QVERIFY(!control("se_MAXAGE")->isEnabled());
        QVERIFY(control("dt_MAXAGE")->isEnabled());
        // cb_PF depends on cb_RH, and turning run hours off also unchecks it.
        QVERIFY(!control("cb_PF")->isEnabled());
        click("cb_RH");
        click("cb_PF");
        QVERIFY(control("me_RH")->isEnabled());
        click("cb_RH");
        QVERIFY(!control<QAbstractButton>("cb_PF")->isChecked());
        // Checking cb_CopyMode_B clears cb_CopyMode_Z.
        click("cb_CopyMode_Z");
        click("cb_CopyMode_B");
        QVERIFY(!control<QAbstractButton>("cb_CopyMode_Z")->isChecked());
        // Mirror disables the purge box and selects rb_E.
        click("rb_MIR");
        QVERIFY(!control("chk_PURGE")->isEnabled());
        QVERIFY(control<QAbstractButton>("rb_E")->isChecked());
    }

    void listsAddRefuseDeleteAndSelect() {
        QTemporaryDir source;
        open(TaskTexts{}, source.path());
        auto* entry = control<QLineEdit>("edt_ExcludeFiles");
        auto* list = control<QListWidget>("lv_ExcludeFiles");
        // Add and Clear start disabled while the entry and the list are empty.
        QVERIFY(!control("sb_AddExcludeFiles")->isEnabled());
        QVERIFY(!control("sb_ClearExcludeFiles")->isEnabled());
        entry->setText("*.TMP");
        click("sb_AddExcludeFiles");
        QCOMPARE(list->count(), 1);
        QVERIFY(entry->text().isEmpty());
        QVERIFY(control("sb_DeleteExcludeFiles")->isEnabled());
        // Duplicates are matched without case: "*.tmp" is refused after "*.TMP", with a prompt
        // quoting the new text.
        entry->setText("*.tmp");
        click("sb_AddExcludeFiles");
        QCOMPARE(list->count(), 1);
        QCOMPARE(prompts_.prompts().back().text,
                 std::string("The name \"*.tmp\" already existed."));

        // The folder browse starts in the dialog's source folder and adds the chosen path to the
        // folder list.
        chooser_.answer = source.path() + "/XLarge";
        click("bt_BrowseExcludeDir");
        QCOMPARE(chooser_.startedIn, source.path());
        QCOMPARE(chooser_.title, QString("Please select folder.."));
        QCOMPARE(control<QListWidget>("lv_ExcludeDir")->item(0)->text(), chooser_.answer);

        // Delete asks first; No keeps the entry.
        list->setCurrentRow(0);
        // Only the first confirmation gets No; with nothing queued, the second delete goes
        // through.
        prompts_.queueAnswer(PromptAnswer::No);
        click("sb_DeleteExcludeFiles");
        QCOMPARE(list->count(), 1);
        click("sb_DeleteExcludeFiles");
        QCOMPARE(list->count(), 0);
        QCOMPARE(prompts_.prompts().back().text, std::string("Are you sure you want to delete?"));

        // Choosing a preset of the include field adds it at once.
        auto* presets = control<QComboBox>("edtIncludeFile");
        // 29 presets, the last being "*.reg".
        QCOMPARE(presets->count(), 29);
        QCOMPARE(presets->itemText(28), QString("*.reg"));
        // Emitting textActivated stands in for picking a preset; the entry is added and the edit
        // text cleared.
        emit presets->textActivated("*.iso");
        QCOMPARE(control<QListWidget>("lbIncludeFiles")->item(0)->text(), QString("*.iso"));
        QVERIFY(presets->currentText().isEmpty());

        click("btnOk");
        // Each list with entries is written between its BEGIN and END markers with the switch line
        // first; the now-empty exclude-files list adds no lines.
        QCOMPARE(texts_.mmoIncludeOptions.lines,
                 (std::vector<std::string>{"::IF_BEGIN", "/IF", "*.iso", "::IF_END"}));
        QCOMPARE(texts_.mmoExcludeOptions.lines,
                 (std::vector<std::string>{"::XD_BEGIN", "/XD", chooser_.answer.toStdString(),
                                           "::XD_END"}));
    }

    // Enter typed in a list's entry field adds the entry; the dialog stays open.
    void enterInAListEntryFieldAddsTheEntry_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("key");
        QTest::newRow("include, Return") << int(OptionPage::tsIncludeWildcards) << "edtIncludeFile"
                                         << "lbIncludeFiles" << int(Qt::Key_Return);
        QTest::newRow("exclude files, Enter")
            << int(OptionPage::tsExcludeWildcards) << "edt_ExcludeFiles"
            << "lv_ExcludeFiles" << int(Qt::Key_Enter);
        QTest::newRow("exclude folders, Return")
            << int(OptionPage::tsExcludeDir) << "edt_ExcludeDir"
            << "lv_ExcludeDir" << int(Qt::Key_Return);
    }
    // Finds the first node showing the wanted page, since the data rows name pages, not nodes.
    void enterInAListEntryFieldAddsTheEntry() {
        QFETCH(int, page);
        QFETCH(QString, field);
        QFETCH(QString, list);
        QFETCH(int, key);
        auto& dialog = open(TaskTexts{});
        for (int node = 0; node < kNodeCount; ++node) {
            if (pageOfNode(node) == OptionPage(page)) {
                dialog.selectNode(node);
                break;
            }
        }
        QWidget* entry = control(field.toLatin1());
        // The include field is an editable combo box, so keys go to its line edit.
        if (auto* presets = qobject_cast<QComboBox*>(entry)) {
            entry = presets->lineEdit();
        }
        entry->setFocus();
        QTest::keyClicks(entry, "/data/XLarge");
        QTest::keyClick(entry, Qt::Key(key));
        QVERIFY(dialog.isVisible());
        auto* entries = control<QListWidget>(list.toLatin1());
        QCOMPARE(entries->count(), 1);
        QCOMPARE(entries->item(0)->text(), QString("/data/XLarge"));
        // An empty field adds nothing and still keeps the dialog open.
        QTest::keyClick(entry, Qt::Key(key));
        QVERIFY(dialog.isVisible());
        QCOMPARE(entries->count(), 1);
        click("btnOk");
        QVERIFY(!dialog.isVisible());
        const std::string written =
            texts_.mmoIncludeOptions.toString() + texts_.mmoExcludeOptions.toString();
        // The entry must stand on a line of its own in one of the written texts, which use CRLF
        // line breaks.
        QVERIFY2(written.find("\r\n/data/XLarge\r\n") != std::string::npos, written.c_str());
    }

    void everyControlIsReachableByItsCaption() {
        auto& dialog = open(TaskTexts{});
        // Collect what the accessibility interface exposes, name by name.
        QMultiHash<QString, QObject*> byName;
        // A std::function lets the lambda call itself to walk the accessibility tree, recording
        // every name with its object.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            if (node == nullptr) {
                return;
            }
            byName.insert(node->text(QAccessible::Name), node->object());
            for (int i = 0; i < node->childCount(); ++i) {
                walk(node->child(i));
            }
        };
        // Each page is made current in turn, so the controls of every page get walked.
        for (int i = 0; i < kPageCount; ++i) {
            dialog.findChild<QStackedWidget*>()->setCurrentIndex(i);
            walk(QAccessible::queryAccessibleInterface(&dialog));
        }
        const std::pair<const char*, const char*> captions[] = {
            {"cb_MAX", "Excludes files larger than N bytes."},
            {"chk_Copy_M", "Resets(turns off) the archive attribute in the source files."},
            {"rb_MIR", "Mirrors a directory tree"},
            {"cb_XL", "Excludes \"Lonely\" files and directories"},
            {"se_R", "Number of retries on failed copies"},
            {"cb_TBD", "Waits for share names to be defined on a \"Network Name Not Found\" error"},
            {"btnDefault", "Reset to Default Option"},
        };
        for (const auto& [name, caption] : captions) {
            // The caption must belong to this control itself, not just to some object in the
            // dialog.
            QVERIFY2(byName.values(caption).contains(control(name)), name);
        }
        // Every bound control has a name.
        for (const CheckableControl& checkable : checkableControls()) {
            QVERIFY(!control(std::string(checkable.name).c_str())->accessibleName().isEmpty());
        }
        for (const SpinControl& spin : spinControls()) {
            QVERIFY(!control(std::string(spin.name).c_str())->accessibleName().isEmpty());
        }
    }

    // With ZANTREL_SCREENSHOT_DIR set, saves a picture of every page there.
    void screenshots() {
        const QString folder = qEnvironmentVariable("ZANTREL_SCREENSHOT_DIR");
        if (folder.isEmpty()) {
            QSKIP("ZANTREL_SCREENSHOT_DIR not set");
        }
        auto& dialog = open(textsOf(fullSet(CopyType::CustomCopy)));
        // One picture per page: a node sharing the page of the node before it is skipped.
        for (int node = 0; node < kNodeCount; ++node) {
            if (node > 0 && pageOfNode(node) == pageOfNode(node - 1)) {
                continue;
            }
            dialog.selectNode(node);
            QTest::qWait(100);
            // Names files by two-digit node number and page name, e.g. node 9 gives
            // "09-tsExcludeSize.png".
            dialog.grab().save(
                QString("%1/%2-%3.png")
                    .arg(folder)
                    .arg(node, 2, 10, QChar('0'))
                    .arg(dialog.findChild<QStackedWidget*>()->currentWidget()->objectName()));
        }
    }
};

QTEST_MAIN(TaskOptionsFormTest)
#include "TaskOptionsFormTest.moc"
