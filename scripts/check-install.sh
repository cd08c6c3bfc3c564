#!/usr/bin/env bash
# Checks an installed Zantrel tree: layout, links, start-at-login files, desktop entry,
# metainfo, manual pages, and a run-stamp smoke run of the installed program.
#   scripts/check-install.sh BUILD_DIR          cmake --install BUILD_DIR into a temp DESTDIR
#                                               (prefix /opt/zantrel-check), then check it
#   scripts/check-install.sh --root ROOT PREFIX check a tree already installed under ROOT
#                                               (e.g. a package unpacked by dpkg --root)
# Nothing outside temp folders is touched: the smoke run gets its own HOME and XDG folders.
set -euo pipefail

temp="$(mktemp -d)"
schedd_pid=""
cleanup() {
    if [[ -n "$schedd_pid" ]]; then
        kill "$schedd_pid" 2>/dev/null || true
        wait "$schedd_pid" 2>/dev/null || true
    fi
    rm -rf "$temp"
}
trap cleanup EXIT

if [[ "${1:-}" == "--root" ]]; then
    root="$2"
    prefix="$3"
else
    root="$temp/root"
    prefix=/opt/zantrel-check
    DESTDIR="$root" cmake --install "$1" --prefix "$prefix" >/dev/null
fi
top="$root$prefix"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
id=org.example.Zantrel

echo "--- layout"
for program in zantrel Trawlex schedd schedctl cmdrun zantrel-notify; do
    [[ -f "$top/lib/zantrel/$program" && -x "$top/lib/zantrel/$program" ]] ||
        fail "lib/zantrel/$program is missing or not executable"
done
[[ -f "$top/lib/zantrel/Settings.ini" ]] || fail "lib/zantrel/Settings.ini is missing"
[[ -f "$top/lib/zantrel/Help/index.html" ]] || fail "lib/zantrel/Help/index.html is missing"
for link in zantrel schedctl Trawlex; do
    [[ -L "$top/bin/$link" && "$(readlink -f "$top/bin/$link")" == "$(readlink -f "$top/lib/zantrel/$link")" ]] ||
        fail "bin/$link does not link to lib/zantrel/$link"
done
unit="$top/lib/systemd/user/zantrel-schedd.service"
grep -qx "ExecStart=$prefix/lib/zantrel/schedd" "$unit" || fail "$unit does not start $prefix/lib/zantrel/schedd"
autostart="$(find "$root" -path '*/xdg/autostart/zantrel-schedd.desktop' | head -n 1)"
[[ -n "$autostart" ]] || fail "no xdg/autostart/zantrel-schedd.desktop"
for size in 16 24 32 48 64 128 256; do
    [[ -s "$top/share/icons/hicolor/${size}x${size}/apps/$id.png" ]] || fail "no ${size}x${size} icon"
done
[[ -s "$top/share/icons/hicolor/scalable/apps/$id.svg" ]] || fail "no scalable icon"

echo "--- desktop entries and metainfo"
# desktop-file-validate prints only what it finds wrong.
for entry in "$top/share/applications/$id.desktop" $autostart; do
    if desktop-file-validate "$entry"; then
        echo "desktop-file-validate ${entry#"$root"}: no findings"
    else
        fail "desktop-file-validate $entry"
    fi
done
echo "appstreamcli validate --no-net ${top#"$root"}/share/metainfo/$id.metainfo.xml:"
appstreamcli validate --no-net "$top/share/metainfo/$id.metainfo.xml" || fail "metainfo"

echo "--- manual pages"
for page in zantrel Trawlex schedctl schedd cmdrun; do
    file="$top/share/man/man1/$page.1.gz"
    if [[ ! -s "$file" ]]; then
        fail "no manual page $page(1)"
    elif ! MANWIDTH=80 man -l "$file" 2>&1 >"$temp/$page.txt" | (! grep .) ||
        ! grep -q "^NAME" "$temp/$page.txt"; then
        fail "man -l $file"
    else
        echo "$page(1): $(sed -n '/^NAME/{n;p;q}' "$temp/$page.txt" | sed 's/^ *//')"
    fi
done

echo "--- installed program"
"$top/bin/zantrel" --version || fail "zantrel --version"
home="$temp/home"
mkdir -p "$home/data" "$home/config" "$home/run" && chmod 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
"$top/lib/zantrel/schedd" 2>"$temp/schedd.log" &
schedd_pid=$!
cat >"$temp/task.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">
  <RegistrationInfo><Description>smoke</Description></RegistrationInfo>
  <Actions Context="Author"><Exec><Command>/bin/true</Command></Exec></Actions>
</Task>
XML
"$top/bin/schedctl" create '\Zantrel\Zantrel - Smoke' <"$temp/task.xml"
"$top/bin/zantrel" -run "Zantrel - Smoke" || fail "zantrel -run exited $?"
if "$top/bin/schedctl" show '\Zantrel\Zantrel - Smoke' | grep -q "^Task has run at "; then
    echo "zantrel -run stamped the task"
else
    fail "zantrel -run did not stamp the task"
fi
[[ -d "$XDG_DATA_HOME/Zantrel/Scripts" ]] || fail "no work directory $XDG_DATA_HOME/Zantrel/Scripts"

if ((failures > 0)); then
    echo "check-install: $failures failure(s)" >&2
    exit 1
fi
echo "check-install: all checks passed"
