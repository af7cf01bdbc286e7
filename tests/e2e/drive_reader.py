#!/usr/bin/env python3
"""Starts the built reader as its own process under Xvfb, beside an archive of its own, and
drives it as a person would: real pointer and key events through the X server (xdotool).

What the page view shows is read through the engine's DevTools listing, which gives each page's
title: the test pages keep their title up to date with what the page sees (its document number,
UIkit's version, the icons UIkit drew, its zoom, the length of the selected text). What the
window's own controls show (the find bar's count, the search field's text, the toolbar's tabs)
is read as assistive technology reads it, over AT-SPI on a D-Bus session of the run's own.

Usage: drive_reader.py --program build/ci/bin/orlenta-student [--screenshot shot.png]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
from reader_under_xvfb import (BAND_HEIGHT, BOOKS, BROKEN_LINK, COUNTS_LEFT,  # noqa: E402
                               HELD_KEY_PRESSES, LINK_FORMS, PAGE_LEFT, Failure, Reader, listing,
                               wait_for)


def drive(reader, screenshot):
    steps = []

    def step(text):
        steps.append(text)
        print(f"- {text}", flush=True)

    step("the tree shows Arzneimittel; selecting its first entry shows page 1001")
    reader.tree_row(0)
    reader.shows(1001)
    step("the window that showed first is the one that shows pages: it was created once")
    if reader.shown_windows() != [reader.first_window]:
        raise Failure(f"window {reader.first_window} gave way to {reader.shown_windows()}")
    step("arrow down shows the next entry's page")
    reader.keys("Down")
    reader.shows(1002)

    for slot, book in enumerate(BOOKS):
        step(f"toolbar slot {slot + 1} shows {book}")
        reader.toolbar_slot(slot)
        reader.tree_row(1)
        reader.shows((BOOKS.index(book) + 1) * 1000 + 2)
    for slot, book in enumerate(BOOKS):
        step(f"Ctrl+{slot + 1} shows {book}")
        reader.keys(f"ctrl+{slot + 1}")
        reader.tree_row(0)
        reader.shows((BOOKS.index(book) + 1) * 1000 + 1)

    step(f"holding the down arrow over {HELD_KEY_PRESSES} entries shows the last one's page, "
         "and it stays")
    reader.keys("ctrl+3")
    reader.tree_row(1)
    reader.shows(3002)
    reader.xdotool("key", "--repeat", str(HELD_KEY_PRESSES), "--delay", "33", "Down")
    last = 3002 + HELD_KEY_PRESSES
    wait_for(f"page {last}", lambda: reader.title() == f"Seite {last} | Markup", 10)
    time.sleep(1.0)
    if reader.title() != f"Seite {last} | Markup":
        raise Failure(f"the view left page {last}: {reader.title()!r}")

    step("searching Arzneimittel for 'zweites' leaves only its second entry")
    reader.keys("ctrl+1")
    reader.click(100, 31)
    reader.type("zweites")
    reader.keys("Return")
    reader.tree_row(0)
    reader.shows(1002)
    step("clearing the search shows the whole book again")
    reader.click(20 + 250, 31)  # the field's clear button, left of the page-text toggle
    reader.tree_row(0)
    reader.shows(1001)

    for index, (href, target) in enumerate(LINK_FORMS):
        step(f"the link {href} shows page {target}")
        reader.page_link(index)
        reader.shows(target)
        reader.page_link(0)  # back to 1001
        reader.shows(1001)
    step(f"the broken link {BROKEN_LINK} changes nothing and the program stays up")
    reader.page_link(len(LINK_FORMS))
    reader.still_shows(1001)
    if reader.process.poll() is not None:
        raise Failure("the program ended after a broken link")

    step("a right click in a page opens no menu, and dragging over its text selects nothing")
    windows = reader.visible_windows()
    reader.click(PAGE_LEFT + 200, BAND_HEIGHT + 9 * 50, button="3")
    time.sleep(0.5)
    if reader.visible_windows() != windows:
        raise Failure("a context menu opened")
    reader.xdotool("mousemove", *reader.at(PAGE_LEFT + 15, BAND_HEIGHT + 8 * 50 + 35))
    reader.xdotool("mousedown", "1")
    reader.xdotool("mousemove", *reader.at(PAGE_LEFT + 400, BAND_HEIGHT + 8 * 50 + 45))
    reader.xdotool("mouseup", "1")
    reader.still_shows(1001)
    if not reader.title().endswith(" sel=0"):
        raise Failure(f"text was selected: {reader.title()!r}")

    step("in a page that keeps its own body tag, the same drag does select text")
    reader.keys("ctrl+2")
    reader.tree_row(1)
    wait_for("page 2002", lambda: reader.title().startswith("Seite 2002 | uikit=3.1.4"))
    reader.xdotool("mousemove", *reader.at(PAGE_LEFT + 15, BAND_HEIGHT + 35))
    reader.xdotool("mousedown", "1")
    reader.xdotool("mousemove", *reader.at(PAGE_LEFT + 400, BAND_HEIGHT + 45))
    reader.xdotool("mouseup", "1")
    wait_for("a selection in page 2002", lambda: not reader.title().endswith(" sel=0"), 5)

    step("after a link, a click on the selected entry shows its page again")
    reader.keys("ctrl+1")
    reader.tree_row(0)
    reader.shows(1001)
    reader.page_link(4)  # docid://00123
    reader.shows(123)
    reader.tree_row(0)
    reader.shows(1001)
    step("after a link, Enter on the selected entry shows its page again")
    reader.page_link(4)
    reader.shows(123)
    reader.keys("ctrl+l", "Tab", "Return")  # the search field, then the tree
    reader.shows(1001)

    step("Ctrl+F, typing: the find bar counts the matches in a page that forbids selection")
    reader.keys("ctrl+f")
    reader.type("docid")
    reader.shows_status("1 von 8")
    step("F3 and Shift+F3, Enter and Shift+Enter step through them, wrapping at either end")
    for key, status in [("F3", "2 von 8"), ("shift+F3", "1 von 8"), ("shift+F3", "8 von 8"),
                        ("Return", "1 von 8"), ("shift+Return", "8 von 8"),
                        ("F3", "1 von 8")]:
        reader.keys(key)
        reader.shows_status(status)
    step("Escape closes the find bar")
    reader.keys("Escape")
    wait_for("the find bar to close", lambda: reader.find_status() is None, 10)

    step("Ctrl++ and Ctrl+= zoom in, Ctrl+- out, and the zoom holds for the next page")
    for key, zoom in [("ctrl+plus", 110), ("ctrl+equal", 125), ("ctrl+minus", 110)]:
        reader.keys(key)
        wait_for(f"zoom {zoom}", lambda: f" zoom={zoom} " in reader.title(), 10)
    reader.tree_row(1)
    wait_for("page 1002 at 110 %", lambda: reader.title().startswith("Seite 1002 ")
             and " zoom=110 " in reader.title())
    step("Ctrl+0 shows the page at its actual size")
    reader.keys("ctrl+0")
    wait_for("zoom 100", lambda: " zoom=100 " in reader.title(), 10)

    step("Ctrl+L selects the search field's text, and Escape clears the field")
    reader.click(100, 31)
    reader.type("zweites")
    reader.keys("Return")
    reader.tree_row(0)
    reader.shows(1002)
    reader.keys("ctrl+l")
    reader.type("erst")  # replaces the selected text
    wait_for("the field to read 'erst'", lambda: reader.search_text() == "erst", 10)
    reader.keys("Escape")
    wait_for("an empty search field", lambda: reader.search_text() == "", 10)
    reader.tree_row(0)  # the whole book again
    reader.shows(1001)
    step("Ctrl+K does what Ctrl+L does")
    reader.keys("ctrl+k")
    reader.type("x")
    wait_for("the field to read 'x'", lambda: reader.search_text() == "x", 10)
    reader.keys("Escape")

    step("the toolbar is four page tabs to assistive technology; a press switches the book")
    tabs = [reader.find_accessible(book, "page tab") for book in BOOKS]
    if None in tabs:
        raise Failure(f"page tabs missing: {tabs}")
    selected = [tab.get_name() for tab in tabs
                if tab.get_state_set().contains(Atspi.StateType.SELECTED)]
    if selected != ["Arzneimittel"]:
        raise Failure(f"selected tabs: {selected}")
    tabs[3].do_action(0)
    reader.tree_row(0)
    reader.shows(4001)
    reader.keys("ctrl+1")
    if screenshot:
        reader.keys("ctrl+1")
        reader.tree_row(0)
        reader.shows(1001)
        window, left, top = reader.main_window()
        subprocess.run(["import", "-window", "root", "-crop", f"1100x700+{left}+{top}",
                        screenshot], env=reader.env, check=True)

    step("'danggui' finds nothing in the names; the empty tree offers the book's spelling")
    reader.keys("ctrl+1", "ctrl+l")
    reader.type("danggui")
    reader.keys("Return")
    offer = wait_for("the offer of 'dang gui'", lambda: reader.offer(
        lambda name: name.startswith("Meinten Sie") and "dang gui" in name.lower()), 10)
    step(f"the down arrow reaches the offer {offer!r}, Return takes it: the Dang Gui entries")
    reader.keys("Down", "Return")
    wait_for("the field to hold 'dang gui'", lambda: reader.search_text().lower() == "dang gui",
             10)
    reader.tree_row(0)
    reader.shows(1003)
    reader.tree_row(1)
    reader.shows(1004)

    step("'moxibustion', named only in Akupunktur: the band counts it there, a click follows")
    reader.keys("ctrl+l")
    reader.type("moxibustion")
    reader.keys("Return")
    wait_for("the empty tree's offer of Akupunktur",
             lambda: reader.offer(lambda name: name == "In Akupunktur: 1 Eintrag"), 10)
    counts = wait_for("the other books' counts", reader.counts, 10)
    if counts != "Akupunktur: 1 Eintrag":
        raise Failure(f"the band counts {counts!r}")
    reader.click(COUNTS_LEFT + 30, 31)
    reader.tree_row(0)
    reader.shows(4003)
    selected = [tab.get_name() for book in BOOKS
                if (tab := reader.find_accessible(book, "page tab")).get_state_set().contains(
                    Atspi.StateType.SELECTED)]
    if selected != ["Akupunktur"] or reader.search_text() != "moxibustion":
        raise Failure(f"after the count: tabs {selected}, field {reader.search_text()!r}")
    reader.keys("ctrl+1")

    step("Ctrl+Shift+F, a search: only the entry whose page holds the word, highlighted there")
    reader.keys("ctrl+1", "ctrl+shift+f", "ctrl+l")
    reader.type("ingwer")
    reader.keys("Return")
    reader.tree_row(0)
    reader.shows(1002)
    reader.shows_status("1 von 1")
    step("'sheng jiang' finds the page that writes only 'Shēng Jiāng'; the bar counts 'Shēng'")
    reader.keys("ctrl+l")
    reader.type("sheng jiang")
    reader.keys("Return")
    reader.tree_row(0)
    reader.shows(1002)
    reader.shows_status("1 von 2")
    step("'suessholz', typed without ß, finds Gan Cao's page, and the bar highlights 'Süßholz'")
    reader.keys("ctrl+l")
    reader.type("suessholz")
    reader.keys("Return")
    reader.tree_row(0)
    reader.shows(1005)
    reader.shows_status("1 von 1")
    wait_for("the find bar to look for 'Süßholz'",
             lambda: reader.field_text("Suchtext") == "Süßholz", 10)
    step("Ctrl+Shift+F again, the cursor in the search field: the name search is back, and "
         "'erstes' names the first entry")
    reader.keys("ctrl+shift+f")
    reader.type("erstes")
    reader.keys("Return")
    reader.tree_row(0)
    reader.shows(1001)
    step("the page-text search on again, for the check that nothing is written")
    reader.keys("ctrl+shift+f", "ctrl+l")
    reader.type("absatz")
    reader.keys("Return")
    reader.tree_row(1)
    reader.shows(1002)

    step("Alt+F, then X, quits with exit code 0")
    reader.keys("alt+f")
    reader.xdotool("key", "x")
    code = reader.process.wait(timeout=20)
    if code != 0:
        raise Failure(f"exit code {code}")

    step("the program wrote no file in HOME, its own folder or the temporary folder")
    for root, before in reader.before.items():
        if listing(root) != before:
            raise Failure(f"{root} changed: {sorted(set(listing(root)) - set(before))}")
    return steps


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="orlenta-e2e-") as work:
        reader = Reader(os.path.abspath(args.program), work)
        try:
            steps = drive(reader, args.screenshot)
        except Failure as failure:
            code = reader.process.poll()
            state = "still running" if code is None else f"ended with exit code {code}"
            print(f"FAILED: {failure}; the view's title: {reader.title()!r}; the program is "
                  f"{state}", file=sys.stderr)
            if args.screenshot:
                subprocess.run(["import", "-window", "root", args.screenshot], env=reader.env,
                               check=False)
            return 1
        finally:
            reader.close()
    print(f"passed: {len(steps)} steps")
    return 0


if __name__ == "__main__":
    sys.exit(main())
