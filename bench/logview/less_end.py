#!/usr/bin/env python3
"""Seconds until `less` shows the end of a file in a terminal: less <args> <file> runs in a
pseudo-terminal of 120x40 and the clock stops when "(END)" appears on the screen."""
import os
import pty
import select
import sys
import time

args = sys.argv[1:]
start = time.monotonic()
pid, fd = pty.fork()
if pid == 0:
    os.environ.update({"TERM": "xterm", "LINES": "40", "COLUMNS": "120", "LESS": ""})
    os.execvp("less", ["less"] + args)
seen = b""
elapsed = None
while time.monotonic() - start < 120:
    ready, _, _ = select.select([fd], [], [], 0.5)
    if not ready:
        continue
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        break
    seen = (seen + chunk)[-4096:]
    if b"(END)" in seen:
        elapsed = time.monotonic() - start
        break
os.write(fd, b"q")
os.waitpid(pid, 0)
print(f"{elapsed:.3f}" if elapsed is not None else "timeout")
