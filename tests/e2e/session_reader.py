#!/usr/bin/env python3
"""A long session of random input to the built reader under Xvfb, while the archive beside it
is truncated, overwritten with random bytes, damaged, removed and put back.

Random keys, clicks, typed searches, window resizes and book switches go to the window through
the X server. Every time the archive is whole again, the next selection in the tree must show
its page. The run fails when the program ends, stops answering, shows a window of its own,
prints a sanitizer report or writes a file anywhere but the archive that the session replaces.

The actions follow from the seed alone, which is printed first; --seed replays them (the timing
of the program's answers may still differ).

Usage: session_reader.py --program build/asan/bin/orlenta-student [--seconds 240] [--seed N]
                         [--screenshot failure.png]
(the environment variable ORLENTA_SESSION_SEED sets the seed too, for a run through CTest)
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import threading
import time

from reader_under_xvfb import MENU_BAR_HEIGHT, TOOLBAR_LEFT, Failure, Reader, wait_for

# Keys that neither quit nor open a dialog (no Alt, which opens the menus; no Ctrl+P).
KEYS = ["Down", "Up", "Page_Down", "Page_Up", "Home", "End", "Left", "Right", "Return", "Tab",
        "shift+Tab", "Escape", "space", "BackSpace", "F3", "shift+F3", "ctrl+f", "ctrl+shift+f",
        "ctrl+plus", "ctrl+minus", "ctrl+0", "ctrl+l", "ctrl+k", "ctrl+a", "shift+Down"]
WORDS = ["erstes", "zweites", "eintrag", "arzneimittel", "ingwer", "sheng jiang", "absatz",
         "30", "x", "waermt", "nichts da", "e"]
SANITIZER_MARKS = ["ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "AddressSanitizer:DEADLYSIGNAL", "SUMMARY: UndefinedBehaviorSanitizer"]
# How many of the last actions a failure lists.
HISTORY_LENGTH = 40
# A selection after the archive is whole again may wait for a background search to end.
PAGE_TIMEOUT = 90.0


def snapshot(root, leave_out):
    """Every folder and file below root, files with their size and modification time."""
    found = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs:
            found[os.path.relpath(os.path.join(folder, name), root)] = "folder"
        for name in files:
            path = os.path.join(folder, name)
            if path != leave_out:
                status = os.lstat(path)
                found[os.path.relpath(path, root)] = (status.st_size, status.st_mtime_ns)
    return found


class Session:
    def __init__(self, reader, seed, log_path):
        self.reader = reader
        self.random = random.Random(seed)
        self.log_path = log_path
        self.archive = os.path.join(reader.folder, "qento.zip")
        with open(self.archive, "rb") as whole:
            self.whole = whole.read()
        self.staging = os.path.join(reader.work, "staging.zip")
        self.intact = True
        self.checks = 0
        self.counts = {}
        self.history = []
        self.roots = (reader.folder, reader.home, reader.temp)
        self.before = {root: snapshot(root, self.archive) for root in self.roots}
        geometry = reader.xdotool("getwindowgeometry", "--shell", reader.window)
        values = dict(line.split("=") for line in geometry.split() if "=" in line)
        self.size = (int(values["WIDTH"]), int(values["HEIGHT"]))
        self.current_size = self.size
        self.windows = reader.visible_windows()
        self.start = time.monotonic()
        # Every input event in the history, with its time, beside when the program ended.
        send = reader.xdotool

        def logged(*args, check=True):
            self.history.append(f"{time.monotonic() - self.start:8.2f} s: xdotool {' '.join(args)}")
            return send(*args, check=check)
        reader.xdotool = logged

        def watch():
            code = reader.process.wait()
            self.history.append(f"{time.monotonic() - self.start:8.2f} s: the program ended ({code})")
        threading.Thread(target=watch, daemon=True).start()

    def count(self, what, detail=""):
        self.counts[what] = self.counts.get(what, 0) + 1
        self.history.append(f"{time.monotonic() - self.start:8.2f} s: {what} {detail}".strip())
        del self.history[:-HISTORY_LENGTH]

    # The archive beside the program.

    def damage(self):
        kind = self.random.choice(["truncated", "random bytes", "bytes changed", "removed"])
        self.count(f"archive {kind}")
        if kind == "truncated":
            with open(self.archive, "ab") as file:
                file.truncate(self.random.randrange(len(self.whole)))
        elif kind == "random bytes":
            size = self.random.choice([0, 21, 22, 100, len(self.whole), 70000])
            with open(self.archive, "wb") as file:
                file.write(self.random.randbytes(size))
        elif kind == "bytes changed":
            damaged = bytearray(self.whole)
            for _ in range(self.random.randint(1, 8)):
                damaged[self.random.randrange(len(damaged))] = self.random.randrange(256)
            with open(self.archive, "wb") as file:
                file.write(damaged)
        elif os.path.exists(self.archive):
            os.remove(self.archive)
        self.intact = False

    def put_back(self):
        # In place, or renamed over the old file as installers do.
        if self.random.random() < 0.5:
            self.count("archive put back in place")
            with open(self.archive, "wb") as file:
                file.write(self.whole)
        else:
            self.count("archive put back by renaming")
            with open(self.staging, "wb") as file:
                file.write(self.whole)
            os.replace(self.staging, self.archive)
        self.intact = True
        self.check_page()

    # Input.

    def point(self):
        width, height = self.current_size
        return self.random.randrange(width), self.random.randrange(height - MENU_BAR_HEIGHT)

    def key(self):
        key = self.random.choice(KEYS)
        self.count("key", key)
        self.reader.xdotool("key", key)

    def click(self):
        x, y = self.point()
        self.count("click", f"at {x},{y}")
        self.reader.click(x, y)

    def search(self):
        words = self.random.choice(WORDS)
        self.count("search", words)
        self.reader.click(100, 31)
        self.reader.xdotool("key", "ctrl+a")
        self.reader.type(words)
        self.reader.xdotool("key", "Return")

    def resize(self):
        width, height = self.random.randint(500, 1260), self.random.randint(350, 760)
        self.count("resize", f"to {width}x{height}")
        self.resize_to(width, height)

    def resize_to(self, width, height):
        self.reader.xdotool("windowsize", self.reader.window, str(width), str(height))
        self.current_size = (width, height)
        time.sleep(0.3)

    def switch_book(self):
        slot = self.random.randrange(4)
        self.count("book switch", str(slot + 1))
        if self.current_size[0] >= self.size[0] and self.random.random() < 0.5:
            self.reader.click(TOOLBAR_LEFT + 100 * slot + 50, 2 + 30)
        else:
            self.reader.xdotool("key", f"ctrl+{slot + 1}")

    # What must hold.

    def check_alive(self):
        code = self.reader.process.poll()
        if code is not None:
            raise Failure(f"the program ended with exit code {code}")
        self.check_log()

    def check_log(self):
        with open(self.log_path, errors="replace") as log:
            for line in log:
                if any(mark in line for mark in SANITIZER_MARKS):
                    raise Failure(f"a sanitizer report: {line.strip()}")

    def check_page(self):
        """The window back at its size, the first book unfiltered: a click on an entry other
        than the one shown shows its page."""
        self.checks += 1
        reader = self.reader
        self.resize_to(*self.size)
        wait_for("the window at its size", reader.main_window, 30)
        reader.window, reader.left, reader.top = reader.main_window()
        reader.keys("Escape", "ctrl+1", "ctrl+l", "Escape")
        # Not from the random source, whose sequence the seed alone must decide.
        shown = reader.title()
        if shown.startswith("Seite 1001 "):
            row = 1
        elif shown.startswith("Seite 1002 "):
            row = 0
        else:
            row = self.checks % 2
        reader.tree_row(row)
        reader.shows(1001 + row, PAGE_TIMEOUT)
        if reader.visible_windows() != self.windows:
            raise Failure(f"{reader.visible_windows()} windows show, not {self.windows}")

    def check_nothing_written(self):
        for root in self.roots:
            now = snapshot(root, self.archive)
            if now != self.before[root]:
                changed = sorted(name for name in set(now) | set(self.before[root])
                                 if now.get(name) != self.before[root].get(name))
                raise Failure(f"{root} changed: {changed}")

    def run(self, seconds):
        actions = [(self.key, 30), (self.click, 20), (self.search, 8), (self.resize, 5),
                   (self.switch_book, 8), (self.damage, 6), (self.put_back, 4)]
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            action = self.random.choices([a for a, _ in actions], [w for _, w in actions])[0]
            if action == self.put_back and self.intact:
                action = self.damage
            action()
            time.sleep(self.random.choice([0.05, 0.2, 0.5]))
            self.check_alive()
        if not self.intact:
            self.put_back()
        else:
            self.check_page()
        self.check_alive()
        reader = self.reader
        reader.keys("alt+f")
        reader.xdotool("key", "x")
        code = reader.process.wait(timeout=60)
        self.check_log()
        if code != 0:
            raise Failure(f"exit code {code}")
        self.check_nothing_written()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--seconds", type=float, default=240)
    parser.add_argument("--screenshot", help="where a failure leaves a picture of the screen")
    parser.add_argument("--seed", type=int, default=os.environ.get("ORLENTA_SESSION_SEED"))
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(2**32)
    print(f"seed {seed} (replay with --seed {seed})", flush=True)
    with tempfile.TemporaryDirectory(prefix="orlenta-session-") as work:
        log_path = os.path.join(work, "program.log")
        with open(log_path, "w") as log:
            reader = Reader(os.path.abspath(args.program), work, stderr=log)
            session = None
            try:
                session = Session(reader, seed, log_path)
                session.run(args.seconds)
            except Failure as failure:
                code = reader.process.poll()
                state = "still running" if code is None else f"ended with exit code {code}"
                print(f"FAILED (seed {seed}): {failure}; the view's title: {reader.title()!r}; "
                      f"the program is {state}", file=sys.stderr)
                if session is not None:
                    print(f"actions so far: {session.counts}; the last ones:", file=sys.stderr)
                    print("\n".join(session.history), file=sys.stderr)
                if args.screenshot:
                    subprocess.run(["import", "-window", "root", args.screenshot],
                                   env=reader.env, check=False)
                with open(log_path, errors="replace") as written:
                    print("the program's output, last lines:", file=sys.stderr)
                    sys.stderr.writelines(written.readlines()[-60:])
                return 1
            finally:
                reader.close()
    print(f"passed: {session.checks} pages shown after the archive was whole again; "
          f"{session.counts}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
