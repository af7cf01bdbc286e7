"""The built reader started as its own process under Xvfb, beside an archive of its own, and
the helpers that drive it as a person would: real pointer and key events through the X server
(xdotool), the page view's title through the engine's DevTools listing, and the window's own
controls over AT-SPI on a D-Bus session of the run's own. Shared by the end-to-end drivers.
"""

import json
import os
import shutil
import socket
import subprocess
import time
import urllib.request
import zipfile

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Window geometry of the reader, in its client area (below the menu bar).
BAND_HEIGHT = 63
TOOLBAR_LEFT = 680
COUNTS_LEFT = 319
TREE_ROW_HEIGHT = 18
PAGE_LEFT = 338
# Assumed height of the menu bar; every target below is at least 9 pixels tall either side.
MENU_BAR_HEIGHT = 20

BOOKS = ["Arzneimittel", "Rezepturen", "Fertigarzneien", "Akupunktur"]  # toolbar order

PROBE = """<script>
function probe() {
    document.title = 'Seite ' + document.documentElement.dataset.docid
        + ' | uikit=' + (window.UIkit ? UIkit.version : 'none')
        + ' icons=' + document.querySelectorAll('[uk-icon] svg').length
        + ' zoom=' + Math.round(window.devicePixelRatio * 100)
        + ' sel=' + String(getSelection()).length;
}
setInterval(probe, 100);
</script>"""

LINK_STYLE = 'style="display:block;height:50px;line-height:50px;margin:0;padding:0 10px"'


def page(docid, links=(), body_tag="<body>", words=""):
    blocks = "".join(f'<a {LINK_STYLE} href="{href}">{href}</a>' for href in links)
    return (f'<!DOCTYPE html><html data-docid="{docid}"><head><meta charset="utf-8">'
            f"<style>{{uikitcss}}</style><script>{{uikitjs}}</script>"
            f"<script>{{uikiticons}}</script>{PROBE}</head>{body_tag}"
            f'<div style="margin:0;padding:0">{blocks}</div>'
            f'<p style="font-size:20px">Ein Absatz Text zum Markieren '
            f'<span uk-icon="icon: world"></span></p><p>{words}</p></body></html>')


# Page 1001 links to each written form of an entry link; every target links back to it.
LINK_FORMS = [
    ("docid://1234", "1234"),
    ("docid://1234/", "1234"),
    ("DOCID://1234_TRUE/", "1234"),
    ("docid://1234_false", "1234"),
    ("docid://00123", "123"),
    ("docid://-5", "-5"),
    ("docid://9007199254740993", "9007199254740993"),
]
BROKEN_LINK = "docid://abc"
# Fertigarzneien goes on with pages of markup alone, one after another in its tree, for the
# held-down arrow key: such a page takes the place of the one before in its document.
HELD_KEY_PRESSES = 30
MARKUP_ENTRIES = range(3003, 3003 + HELD_KEY_PRESSES + 5)
BACK_LINK = "docid://1001_true"
# After the first two entries, so that the rows above keep their places: entries that students
# spell otherwise, and one word that only Akupunktur names.
EXTRA_ENTRIES = {
    "Arzneimittel": [(1003, "Dang Gui", "Dang Gui; Angelica sinensis"),
                     (1004, "Dang Gui Wei", "Dang Gui Wei; Angelica-Wurzelspitzen"),
                     (1005, "Gan Cao", "Gan Cao; Radix Glycyrrhizae")],
    "Akupunktur": [(4003, "Moxibustion", "Moxibustion; Moxa")],
}
# Words of those entries' pages that only the page-text search finds.
EXTRA_WORDS = {1005: "Gan Cao, das Süßholz, harmonisiert die Rezeptur."}


def markup_page(docid):
    return (f'<!DOCTYPE html><html><head><meta charset="utf-8"><title>Seite {docid} | Markup'
            f"</title><style>{{uikitcss}}</style><script>{{uikitjs}}</script>"
            f"<script>{{uikiticons}}</script></head><body><h1>Eintrag {docid}</h1>"
            f'<span uk-icon="icon: world"></span></body></html>')


def entry(docid, name, order, index):
    return {"Docid": docid, "Id": docid, "ParentId": -1, "NameDe": name, "NameEn": "",
            "NameEs": "", "NamePinyin": "", "NameChin": "", "Reihenfolge": order,
            "TextColor": "Black", "Index": index}


def write_archive(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for number, book in enumerate(BOOKS, start=1):
            first = number * 1000 + 1
            entries = [entry(first, f"Erstes {book}", 1, "erstes"),
                       entry(first + 1, f"Zweites {book}", 2, "zweites")]
            if book == "Fertigarzneien":
                entries += [entry(docid, f"Eintrag {docid}", docid, "eintrag")
                            for docid in MARKUP_ENTRIES]
            for order, (docid, name, index) in enumerate(EXTRA_ENTRIES.get(book, []), start=3):
                entries.append(entry(docid, name, order, index))
                archive.writestr(f"{docid}_de.html", page(docid, words=EXTRA_WORDS.get(docid, "")))
            archive.writestr(f"{book}.json", json.dumps(entries))
            for docid in (first, first + 1):
                if docid not in (1001, 1002, 2002):
                    archive.writestr(f"{docid}_de.html",
                                     page(docid, words=EXTRA_WORDS.get(docid, "")))
        for docid in MARKUP_ENTRIES:
            archive.writestr(f"{docid}_de.html", markup_page(docid))
        # Words that only the page-text search finds, joined across an inline tag, and pinyin
        # written only with tone marks.
        archive.writestr("1002_de.html", page(1002, words="Frischer Ing<b>wer</b> wärmt: "
                                              "Shēng Jiāng, frisch, ist Shēng."))
        archive.writestr("1001_de.html",
                         page(1001, [href for href, _ in LINK_FORMS] + [BROKEN_LINK]))
        for target in {target for _, target in LINK_FORMS}:
            archive.writestr(f"{target}_de.html", page(target, [BACK_LINK]))
        # Without the exact marker the page keeps its own body tag, and with it selection
        # and the context menu: this shows that the checks below can fail.
        archive.writestr("2002_de.html", page(2002, body_tag='<body class="eigen">'))


class Failure(Exception):
    pass


def wait_for(what, condition, timeout=20.0):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listing(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root)
                  for folder, dirs, files in os.walk(root) for name in dirs + files)


class Reader:
    def __init__(self, program, work, stderr=None):
        """stderr: where the program's error output goes, by default this process's."""
        self.work = work
        self.folder = os.path.join(work, "program")
        self.home = os.path.join(work, "home")
        self.temp = os.path.join(work, "tmp")
        runtime = os.path.join(work, "runtime")
        bus = os.path.join(work, "bus")
        for folder in (self.folder, self.home, self.temp, runtime, bus):
            os.makedirs(folder)
        os.chmod(runtime, 0o700)
        self.program = os.path.join(self.folder, "orlenta-student")
        shutil.copy2(program, self.program)
        write_archive(os.path.join(self.folder, "qento.zip"))
        self.before = {root: listing(root) for root in (self.folder, self.home, self.temp)}

        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24",
                                      "-nolisten", "tcp"], stdout=subprocess.PIPE)
        self.display = ":" + self.xvfb.stdout.readline().decode().strip()
        self.port = free_port()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.display,
               "HOME": self.home, "TMPDIR": self.temp, "XDG_RUNTIME_DIR": runtime,
               "QT_QPA_PLATFORM": "xcb",
               "QTWEBENGINE_REMOTE_DEBUGGING": f"127.0.0.1:{self.port}"}
        if os.geteuid() == 0:
            env["QTWEBENGINE_CHROMIUM_FLAGS"] = "--no-sandbox"
        # A session bus of this run's own, on which the accessibility bus starts when asked for;
        # Qt then describes its widgets there without a screen reader running.
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                                     f"--address=unix:dir={bus}"], stdout=subprocess.PIPE,
                                    env=dict(env))
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.stdout.readline().decode().strip()
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = self.display
        # A sanitizer build reads its settings (suppressions) from these.
        env.update({name: value for name, value in os.environ.items()
                    if name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")})
        self.env = env
        self.process = subprocess.Popen([self.program], env=env, cwd=self.work, stderr=stderr)
        try:
            # The first native window the program shows; recreating the window would replace it.
            self.first_window = wait_for("a window", self.shown_window, 60)
            self.window, self.left, self.top = wait_for("the main window", self.main_window, 60)
            # The page view's engine starts after the window shows; its one page appears in
            # the listing once it is ready for input.
            wait_for("the page view", lambda: self.pages() is not None, 60)
        except Failure:
            self.close()
            raise

    def shown_windows(self):
        return self.xdotool("search", "--onlyvisible", "--name", "^Orlenta Student$",
                            check=False).split()

    def shown_window(self):
        windows = self.shown_windows()
        return windows[0] if windows else None

    def main_window(self):
        """The shown main window and its position, once it has its final size."""
        for window in self.shown_windows():
            geometry = self.xdotool("getwindowgeometry", "--shell", window, check=False)
            values = dict(line.split("=") for line in geometry.split() if "=" in line)
            if "X" in values and values.get("WIDTH") == "1100":
                return window, int(values["X"]), int(values["Y"])
        return None

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout.strip()

    def at(self, x, y):
        """Screen position of a point in the window's client area below the menu bar."""
        return str(self.left + x), str(self.top + MENU_BAR_HEIGHT + y)

    def click(self, x, y, button="1"):
        self.xdotool("mousemove", *self.at(x, y))
        time.sleep(0.15)
        self.xdotool("click", button)
        time.sleep(0.15)

    def keys(self, *keys):
        for key in keys:
            self.xdotool("key", key)
            time.sleep(0.2)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def pages(self):
        """The view's one page as the engine lists it, or None before it is listed."""
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=2) as r:
                pages = [p for p in json.load(r) if p.get("type") == "page"]
        except OSError:
            return None
        return pages[0] if len(pages) == 1 else None

    def title(self):
        page = self.pages()
        return page["title"] if page else ""

    def shows(self, docid, timeout=60.0):
        """Waits until the view shows the page of docid with UIkit run and its icon drawn."""
        expected = f"Seite {docid} | uikit=3.1.4 icons=1"
        return wait_for(f"page {docid}", lambda: (t := self.title()).startswith(expected) and t,
                        timeout)

    def still_shows(self, docid):
        time.sleep(1.0)
        if not self.title().startswith(f"Seite {docid} "):
            raise Failure(f"the view left page {docid}: {self.title()!r}")

    def visible_windows(self):
        return len(self.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid),
                                "", check=False).split())

    def tree_row(self, row):
        self.click(60, BAND_HEIGHT + row * TREE_ROW_HEIGHT + TREE_ROW_HEIGHT // 2)

    def toolbar_slot(self, slot):
        self.click(TOOLBAR_LEFT + 100 * slot + 50, 2 + 30)

    def page_link(self, index):
        self.click(PAGE_LEFT + 100, BAND_HEIGHT + index * 50 + 25)

    def accessible(self):
        """The program as AT-SPI describes it."""
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(index)
            if application is not None and application.get_name() == "orlenta-student":
                return application
        return None

    def find_accessible(self, name, role=None):
        """The first object below the program with this name (and role), searched breadth first;
        None when there is none."""
        application = wait_for("the program on the accessibility bus", self.accessible, 30)
        Atspi.Accessible.clear_cache(application)
        pending = [application]
        while pending:
            current = pending.pop(0)
            if current.get_name() == name and (role is None or current.get_role_name() == role):
                return current
            pending.extend(child for i in range(current.get_child_count())
                           if (child := current.get_child_at_index(i)) is not None)
        return None

    def find_status(self):
        """What the find bar says, or None while it is hidden."""
        bar = self.find_accessible("Suchen in der Seite")
        if bar is None or not bar.get_state_set().contains(Atspi.StateType.SHOWING):
            return None
        for index in range(bar.get_child_count()):
            child = bar.get_child_at_index(index)
            if child.get_role_name() == "label":
                return child.get_name()
        return None

    def shows_status(self, expected):
        return wait_for(f"the find bar saying {expected!r}",
                        lambda: self.find_status() == expected, 10)

    def offer(self, matches):
        """The name of the empty tree's first offer whose name matches, or None."""
        panel = self.find_accessible("Suchvorschläge")
        if panel is None or not panel.get_state_set().contains(Atspi.StateType.SHOWING):
            return None
        for index in range(panel.get_child_count()):
            child = panel.get_child_at_index(index)
            if child.get_role_name() == "push button" and matches(child.get_name()):
                return child.get_name()
        return None

    def counts(self):
        """What the band says of the other books, as assistive technology reads it."""
        counts = self.find_accessible("In anderen Büchern")
        if counts is None or not counts.get_state_set().contains(Atspi.StateType.SHOWING):
            return None
        return counts.get_description()

    def field_text(self, name):
        field = self.find_accessible(name)
        return Atspi.Text.get_text(field, 0, Atspi.Text.get_character_count(field))

    def search_text(self):
        return self.field_text("Suche")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.xvfb.kill()
        self.xvfb.wait()
        self.bus.kill()
        self.bus.wait()
