/*
 * Supplies the usage text that runTrawlex prints for --help or /?, kept as one raw string literal.
 * The text describes behaviour that the command line parser, Job and TreeSync implement. A change
 * to a switch, a default or an exit code must therefore be made in the text as well. The exit bits
 * it lists (1, 2, 4, 8, 16) are the ones Job::runPass returns through RunStats, and runTrawlex
 * uses 16 for usage and fatal errors.
 */
#include "HelpText.h"

namespace zantrel::engine {

// Builds and returns a new string on every call. runTrawlex writes it to standard output with
// fputs and exits with code 0 without building a Job, so no report header, log file or notes go
// with it. It reads no options, terminal width or environment, so the same text comes back on
// every call.
std::string helpText() {
    // The raw literal R"( … )" holds quotes such as "*.*" and "Trawlex --help", backslash-free
    // paths and line breaks as they stand. An added line must never contain the two characters )
    // and " next to each other, or the literal would end there. The text starts directly with the
    // title, with no leading newline, and ends with a newline after the last switch line because
    // the closing delimiter sits on a line of its own. The manual line breaks keep it under about
    // 90 columns.
    return R"(Trawlex: copies and mirrors folder trees.

Usage: Trawlex <source> <destination> [<file> ...] [switches]

The first two arguments are always the source and destination folders (/data is a
folder there; a switch in their place is an error). After them, switches and names may
come in any order; switches are case-insensitive and take values as /SWITCH:value.
A token is a switch only when it names one of the switches below, so full paths
(/home/me/src/cache) work as folders, file names and /IF /XF /XD entries. After the
folders, a token of the form /WORD (no further '/') that names no switch is an error;
write a one-level path there with a trailing slash (/data/). Names are matched
case-sensitively; '?' is one character, '*' any run of characters, "*.*" every name;
an entry holding a '/' is matched against the full path. Exit code: 1 files copied,
2 extra entries seen, 4 mismatches, 8 failures, 16 fatal error (bits are combined).

File classes: Lonely (only in the source), Newer, Older, Changed (same time, other
size), Same (same size and time), Tweaked (same size and time, other permission bits),
Extra (only in the destination), Mismatch (a file facing a folder). By default Lonely,
Newer, Older and Changed files are copied and Same and Tweaked files skipped.

Selection
  <file> ... /IF <name> ...  copy only files matching these names, wildcards or paths
  /XF <name> ...   exclude files matching these names, wildcards or paths
  /XD <name> ...   exclude folders matching these names, wildcards or paths
                   (excluded files and folders are never purged from the destination,
                   not even inside an extra folder: it stays with what they protect)
  /IS              include Same files          /IT   include Tweaked files
  /XC /XN /XO      exclude Changed / Newer / Older files
  /XX              exclude Extra files and folders (never reported or purged)
  /XL              exclude Lonely files and folders (only update existing ones)
  /MAX:n /MIN:n    exclude files larger / smaller than n bytes
  /MAXAGE:v /MINAGE:v   exclude files last modified before / after v
  /MAXLAD:v /MINLAD:v   exclude files last accessed before / after v
                   v is a day count (up to 1899) or a date YYYYMMDD (local midnight)
  /XJ              exclude symbolic links that point to folders
  /L               list only: report what would be done, change nothing anywhere

Attributes (Linux mapping: R read-only = a regular file without any write permission
bit; H hidden = a name starting with '.'; A E C T S N O have no Linux counterpart,
never match and are noted once in the report header)
  /A               copy only files with the archive attribute (selects no file on Linux)
  /M               as /A, then reset the attribute (selects no file on Linux)
  /IA:RHEACTSNO    include only files with any of these attributes
  /XA:RHEACTSNO    exclude files with any of these attributes
  /A+:RHATSN       set attributes on copies (R removes every write permission bit)
  /A-:RHATSN       clear attributes on copies (R gives the owner write permission)

Tree
  /S               copy subfolders, but not empty ones
  /E               copy subfolders, including empty ones
  /LEV:n           copy only the top n levels (1 = the source folder itself; 0 = all)
  /PURGE           delete destination files and folders that no longer exist in the source
  /MIR             mirror the tree (/E plus /PURGE)
  /MAXDEL:n        let a purge delete at most n files (instead of the default limit)
  /PURGEALL        lift the purge guard: allow a purge from an empty source folder
                   and of any number of files
  /MOV             move files: delete each source file once it was copied successfully
  /MOVE            move files and folders (emptied source subfolders are removed)

Copying
  /COPY:DATSOU     what to copy: D data, A permission bits, T timestamps, S permission
                   bits and POSIX ACLs, O owner and group (where allowed), U not
                   applicable (accepted and noted). Default /COPY:DAT. File data is
                   always copied, with or without D. Folders get their permission
                   bits (A, S) and times (T) once their content is written; a folder
                   mirrored read-only is opened up for its owner while a run writes.
  /Z               restartable: an interrupted copy resumes from its partial file
  /B               backup mode: needs root (reads any file); otherwise noted and ignored
  /ZB              restartable, with backup mode where the rights allow
  /FFT             compare times with 2-second granularity
  /256 /FAT        accepted; not applicable on Linux
  /R:n             retries of a failed copy (default 1000000)
  /W:n             seconds between retries (default 30)
  /IPG:n           wait n milliseconds after each 64 KiB copied
  /RH:hhmm-hhmm    start new copies only in this local time slot
  /PF              check the run hours per file instead of per pass
  /MON:n           keep watching the source; run again after n changes
  /MOT:m           keep watching the source; run again after m minutes if it changed
  /TBD             wait (/R and /W) for a missing source folder to appear

Report (written to standard output unless /LOG is given)
  /LOG:file        write the report to file, replacing it
  /LOG+:file       append the report to file, creating it when missing
  /TEE             with /LOG, write to standard output as well
  /NJH /NJS        no job header / no job summary
  /NDL /NFL        no folder lines / no file lines
  /NS /NC          no sizes / no file classes
  /NP              no progress percentages (shown only on a terminal)
  /ETA             estimated time of arrival of copied files
  /FP /TS          full path names / source timestamps in file lines
  /V               verbose: also list skipped files
  /X               report all extra files, not only the selected ones

Purge guard: before anything is changed, a purge (/PURGE, /MIR) counts the files it
would delete. The run is refused, with exit code 16 and nothing copied or deleted, when
the source folder is empty but the destination is not (what a drive or share that is not
mounted looks like), or when it would delete more than half of the files in the folders
it compares and at least 1000 of them (with /MAXDEL:n: more than n). The error says how
to allow it. /L reports the refusal and lists on. A delete that fails is a failure (8).

Every destination file is written to a temporary (or unnamed) file in its folder and
renamed over the target when complete. A missing or unreadable source is a fatal error
and a source folder that cannot be read shields its destination folder from purging. A
destination inside the source, or the reverse, is refused. Symbolic links are copied as
links and never followed. FIFOs, devices and sockets are skipped with a line in the
report. SIGTERM or SIGINT stops the run at the next safe point and removes temporary
files (/Z keeps its partial copy for the next run). Temporary files a killed run left
behind (.~trawlex*, and /Z partial copies whose source has changed) are removed by the
next run that reaches their folder, and are never reported as extra files.

  --help, /?       show this text
)";
}

}  // namespace zantrel::engine
