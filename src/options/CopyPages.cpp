/*
 * Builds the option pages for copying, moving, attribute changes, file times, monitoring,
 * bandwidth, retries and logging. It places its controls through a PageBuilder. Each builder
 * switches on the requested page, adds its check boxes, radio buttons, spin fields and notes in
 * display order, and returns true. For any page it does not cover it returns false and adds
 * nothing. Controls are created under fixed names such as "cb_TEE", and spin fields take their
 * ranges from shared constants or the spin control table.
 */
#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>

#include "OptionControls.h"
#include "OptionPages.h"
#include "PageBuilder.h"
#include "SpinField.h"

namespace zantrel::options {
namespace {

// Adds one check box per attribute letter to the group. The suffix keeps the two attribute sets on
// the changing page apart: letter "R" gives "cb_A_R" with an empty suffix and "cb_A_R_" with "_".
void attributeBoxes(PageBuilder& page, QBoxLayout* group, const QString& suffix) {
    const char* const captions[][2] = {{"R", "Read only files"},
                                       {"A", "Archive files"},
                                       {"S", "System files"},
                                       {"H", "Hidden files"},
                                       {"N", "Files not content indexed"},
                                       {"T", "Temporary files files"}};
    for (const auto& [letter, caption] : captions) {
        page.check(QString("cb_A_") + letter + suffix, caption, group);
    }
}

}  // namespace

// Returns false without touching the page for any page outside this switch.
bool buildCopyPage(OptionPage which, PageBuilder& page) {
    switch (which) {
        case OptionPage::tsMaintaining: {
            auto* group = page.group("Copy Type");
            // Custom Copy and mirroring share this button group, so at most one of the two radios
            // is on. The group is owned by the page's group layout.
            auto* copyType = new QButtonGroup(group);
            page.radio("rb_SE", "Custom Copy", copyType, group);
            // The custom-copy choices go into a layout indented 24 pixels, so they read as
            // belonging under "Custom Copy".
            auto* custom = new QVBoxLayout;
            custom->setContentsMargins(24, 0, 0, 0);
            group->addLayout(custom);
            // This is a separate group from copyType, so choosing "all" or "non-empty"
            // subdirectories does not clear the copy-type radio.
            auto* subdirectories = new QButtonGroup(group);
            page.radio("rb_E", "Copies all subdirectories (including empty ones). ", subdirectories,
                       custom);
            page.radio("rb_S", "Copies subdirectories (excluding empty ones).", subdirectories,
                       custom);
            page.check("chk_PURGE",
                       "Deletes destination files and directories that no longer exist in the "
                       "source.",
                       custom);
            page.radio("rb_MIR", "Mirrors a directory tree", copyType, group);
            // The level count spin field sits between the two caption parts, giving the text
            // "Copies only the top N levels".
            page.checkAround("cb_LEV", "Copies only the top", page.spin("se_LEVN", kCountRange),
                             "levels of the source directory tree.");
            page.note(
                "Caution: mirroring and purging delete destination files and folders that are "
                "not in the source. Mirroring is Custom Copy of all subdirectories with purging.");
            return true;
        }
        case OptionPage::tsCopyModes:
            // These three are independent check boxes, not radios, so the page itself does not
            // stop two modes from being ticked together.
            page.check("cb_CopyMode_Z",
                       "Copies files in restartable mode (that is, restarts the copy process from "
                       "the point of failure).");
            page.check("cb_CopyMode_B",
                       "Copies files in Backup mode (Backup copies are not restartable, but can "
                       "copy some files that restartable mode cannot).");
            page.check("cb_CopyMode_ZB",
                       "Tries to copy files in restartable mode, but if that fails with an "
                       "\u201cAccess Denied\u201d error, switches automatically to Backup mode.");
            page.note(
                "Restartable mode costs speed, since progress is recorded as the copy goes. "
                "Backup mode needs the privilege to read and write files regardless of their "
                "permissions.");
            return true;
        case OptionPage::tsSelectively:
            // The six COPY_ boxes carry no cb_ or chk_ prefix, unlike the other controls on these
            // pages.
            page.check("COPY_D", "Copy file data");
            page.check("COPY_A", "Copy file attributes");
            page.check("COPY_T", "Copy file timestamps");
            page.check("COPY_S", "Copy NTFS security information (ACLs)");
            page.check("COPY_O", "Copy NTFS ownership information");
            page.check("COPY_U", "Copy NTFS auditing information");
            page.note(
                "Security, ownership and auditing information need a file system that keeps "
                "them, and copying ownership needs administrative rights.");
            return true;
        case OptionPage::tsMovingFiles:
            page.check("chk_MOV", "Moves files (that is, deletes source files after copying).");
            page.check("chk_MOVE",
                       "Moves files and directories (that is, deletes source files and "
                       "directories after copying).");
            page.note("Only source files that were copied successfully are deleted.");
            return true;
        case OptionPage::tsChanging:
            // The same six letters are built twice, first for the set attributes and then, with
            // the "_" suffix, for the turned-off ones.
            attributeBoxes(page, page.group(" Sets the specified attributes in copied files: "),
                           "");
            attributeBoxes(
                page, page.group(" Turns off the specified attributes in copied files: "), "_");
            page.note(
                "Attributes are copied first, then the set attributes are added, then the "
                "turned-off attributes are removed.");
            return true;
        case OptionPage::tsFFT:
            page.check("chk_FFT", "Assume FAT File Times (2-second granularity).");
            page.note(
                "Some file systems keep file times only to two seconds; with this, times that "
                "differ by less count as equal, so such files are not copied again.");
            return true;
        case OptionPage::tsFAT256:
            page.check("cb_FAT", "Create destination files using 8.3 FAT file names only.");
            page.check("cb_256", "Turn off very long path (> 256 characters) support");
            page.note(
                "Short 8.3 names suit old FAT and HPFS volumes. Paths longer than 256 "
                "characters are normally supported.");
            return true;
        case OptionPage::tsMonitoring:
            // checkAbove is used here instead of checkAround, with the spin field between the two
            // caption parts.
            page.checkAbove("cb_MON",
                            "Monitors the source directory for changes, and runs again when",
                            page.spin("se_MON", kCountRange), "changes have been detected.");
            page.checkAbove(
                "cb_MOT",
                "Monitors the source directory for changes, and runs again when a further",
                page.spin("se_MOT", kCountRange), "minutes have elapsed.");
            page.note(
                "With monitoring the task keeps running: after each pass it waits for the "
                "number of changes or minutes and copies again.");
            return true;
        case OptionPage::tsBandwidth: {
            // The run-hours field is a plain line edit built here, so unlike the spin fields it is
            // named from kRunHoursControl instead of a literal.
            auto* hours = new QLineEdit;
            hours->setObjectName(
                QString::fromUtf8(kRunHoursControl.data(), kRunHoursControl.size()));
            // Each 9 requires a digit and blanks show as "_", so only text of the form "2200-0600"
            // can fill the field completely.
            hours->setInputMask("9999-9999;_");
            // Makes the field just wide enough for the masked text, with a little slack for the
            // frame.
            hours->setMaximumWidth(hours->fontMetrics().horizontalAdvance("00000-00000") + 16);
            hours->setAccessibleName("Time slot (hhmm-hhmm)");
            // The trailing caption is empty because the time field ends the sentence.
            page.checkAround("cb_RH",
                             "Defines the time slot during which starting new copies is allowed.",
                             hours, "");
            page.check("cb_PF",
                       "Makes more frequent checks to see if starting new copies is allowed (per "
                       "file rather than per pass). ");
            page.checkAround("cb_IPG", "Inserts a delay of", page.spin("se_IPG", kCountRange),
                             "milliseconds after each 64k chunk of file data is copied. ");
            page.note(
                "Run hours are two 24-hour times, e.g. 2200-0600 for ten at night to six in the "
                "morning; outside them no new copy starts. The delay between chunks frees the "
                "network for others.");
            return true;
        }
        default:
            return false;
    }
}

bool buildRetryAndLoggingPage(OptionPage which, PageBuilder& page) {
    switch (which) {
        case OptionPage::tsRetry: {
            // Both retry spins take their range and accessible name from the shared spin control
            // table, so this page stays in step with whatever range the option set uses.
            for (const char* name : {"se_R", "se_W"}) {
                const SpinControl* spin = findSpin(name);
                // A default option set serves only to reach the field's range; its values are not
                // used.
                TaskOptionSet scratch;
                auto* field = page.spin(name, spin->field(scratch).range);
                field->setAccessibleName(QString::fromUtf8(spin->label.data(), spin->label.size()));
                auto* line = page.row();
                // Comparing against a string_view compares characters, not pointer addresses.
                QLabel* caption = page.label(name == std::string_view("se_R")
                                                 ? "Number of retries on failed copies: "
                                                 : "Wait time between retries (in seconds): ",
                                             line);
                // The buddy lets the caption pass keyboard focus to its spin field.
                caption->setBuddy(field);
                // Word wrap is turned off so the caption and the spin field stay on one row.
                caption->setWordWrap(false);
                line->addWidget(field);
                line->addStretch(1);
            }
            page.check("cb_TBD",
                       "Waits for share names to be defined on a \"Network Name Not Found\" error");
            page.note(
                "A wait of 0 seconds is allowed. A share that is not yet defined reports "
                "\"Network Name Not Found\"; with the last box ticked the copy waits for it "
                "instead of counting a retry.");
            return true;
        }
        case OptionPage::tsLogging: {
            // The append and overwrite radios share one group, so at most one log mode is chosen.
            auto* logMode = new QButtonGroup(page.layout());
            page.radio("rb_LOGPLUS",
                       "Output status to LOG file (append to existing log, for a permanent record "
                       "of the task run).",
                       logMode);
            page.radio("rb_LOG",
                       "Output status to LOG file (overwrite existing log, for a permanent record "
                       "of the task run).",
                       logMode);
            page.check("cb_TEE",
                       "Displays output in the console window(for visual progress monitoring).");
            const char* const flags[][2] = {
                {"cb_X", "Report all Extra files (including files not selected)."},
                {"cb_V", "Produce verbose output (including skipped files)."},
                {"cb_TS", "Displays source file timestamps in the output log."},
                {"cb_FP", "Displays full pathnames of files in the output log."},
                {"cb_NDL",
                 "Turns off logging of directory names. Full file pathnames (as opposed to simple "
                 "file names) will be shown."},
                {"cb_NFL",
                 "Turns off logging of file names. File names are still shown, however, if file "
                 "copy errors occur."},
                {"cb_NC", "Suppresses output of file classes."},
                {"cb_NS", "Suppresses output of file and directory sizes."},
                {"cb_NP", "Turns off copy progress indicator (% copied)."},
                {"cb_ETA",
                 "Shows estimated time of completion for copied files. Times are displayed after "
                 "the file name in the format HH:MM \u2013> HH:MM (start \u2013> finish)."},
                {"cb_NJS", "Turns off logging of the job summary."}};
            for (const auto& [name, caption] : flags) {
                // The captions are decoded as UTF-8 because the ETA text contains an en dash.
                page.check(name, QString::fromUtf8(caption));
            }
            // On in both reference states; there is nothing to change it with.
            page.check("cb_NJH", "Turns of logging of the job header");
            // The stretch after the last box keeps all the controls at the top of the page.
            page.layout()->addStretch(1);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace zantrel::options
