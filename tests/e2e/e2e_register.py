#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The typical road on the real program, as a person takes it.

Under a private Xvfb display and D-Bus session, in an empty working
directory, with "today" fixed from outside by faketime: the first-run
notice, the main dialog, "Imposta", two new cats named and dated in the
grid, a second copy of the program that meets the held table, "OK", the
fresh process and its chooser, and the bytes of "MICI.DBF".

Nothing here waits for a fixed time. Every step polls for the condition it
needs (a window mapped on the display, a window holding the input focus, a
text on AT-SPI, the bytes of the table, a colour on the screen, a process
gone) up to a deadline of its own that is far longer than any machine
should take, so a slow or busy machine only makes the road slower. Keys go
to a window only once it holds the focus, and each action's visible effect
is awaited before the next action.

Usage: e2e_register.py <felimetro executable> [screenshot dir]
Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb).
"""
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
TODAY = "2026-12-15 12:00:00"
MAIN_TAIL = ": Calcola l'età dei tuoi mici!"
REGISTER_TITLE = "Gestione dei mici da monitorare:"
NOTICE_TITLE = "IL FELIMETRO"
# An untitled window (the cell editor) carries the application's name on X.
APPLICATION_NAME = "FELIMETRO"

# The grid's colours: the highlighted row's first cell, the active order's
# heading, and the cell editor's background.
GREY = (128, 128, 128)
BLUE = (0, 0, 255)
EDITOR_RED = (128, 0, 0)

# How long any one condition may take to hold. Far beyond what even a
# loaded machine needs: a step that waits this long has failed.
DEADLINE = 120.0
POLL = 0.1


def log(*args):
    print("e2e:", *args, flush=True)


class Failed(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failed(what)
    log("ok:", what)


def wait_for(what, fn, timeout=DEADLINE):
    """Polls fn until it returns a true value, and returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = fn()
        except Exception:
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failed("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(POLL)


def process_gone(pid):
    """The process has ended (and is at most a zombie nobody reaped yet)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


# --- the session: Xvfb and D-Bus ---------------------------------------------

def reexec_in_dbus_session():
    if os.environ.get("FELIMETRO_E2E_IN_DBUS") == "1":
        return
    env = dict(os.environ, FELIMETRO_E2E_IN_DBUS="1")
    os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv, env)


def start_xvfb():
    r, w = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    # Xvfb writes its display number once it accepts clients.
    number = b""
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline:
        ready, _, _ = select.select([r], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
        if number.endswith(b"\n"):
            break
    os.close(r)
    if not number.strip():
        proc.kill()
        raise Failed("Xvfb did not start")
    return proc, ":" + number.decode().strip()


# --- AT-SPI ------------------------------------------------------------------------

import pyatspi  # noqa: E402  (after the checks in main, which may skip)


def applications():
    desktop = pyatspi.Registry.getDesktop(0)
    out = []
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
            if app is not None:
                out.append(app)
        except Exception:
            pass
    return out


def walk(acc, depth=0, limit=12):
    if acc is None or depth > limit:
        return
    yield acc
    try:
        n = acc.childCount
    except Exception:
        return
    for i in range(n):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, limit)


def role(acc):
    try:
        return acc.getRoleName()
    except Exception:
        return ""


def name(acc):
    try:
        return acc.name or ""
    except Exception:
        return ""


def has_state(acc, state):
    try:
        return acc.getState().contains(state)
    except Exception:
        return False


def showing(acc):
    return has_state(acc, pyatspi.STATE_SHOWING)


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def text_of(acc):
    try:
        t = acc.queryText()
        return t.getText(0, t.characterCount)
    except Exception:
        return None


def window_of(pids, pred):
    """A showing top-level window of one of the processes that pred accepts."""
    for app in applications():
        try:
            if app.get_process_id() not in pids:
                continue
        except Exception:
            continue
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and showing(w) and pred(w):
                return w
    return None


def find_in(acc, pred):
    for a in walk(acc):
        if pred(a):
            return a
    return None


def button(win, label):
    clean = label.replace("&", "")
    return find_in(win, lambda a: role(a) == "push button" and
                   name(a).replace("&", "") == clean and showing(a))


def entry(win):
    return find_in(win, lambda a: role(a) in ("text", "entry", "password text"))


def texts(win):
    out = []
    for a in walk(win):
        if role(a) in ("label", "static", "text"):
            out.append(name(a))
            t = text_of(a)
            if t is not None:
                out.append(t)
    return out


# --- the mouse, the keys and the screen ----------------------------------------

class Desk:
    def __init__(self, env, shots):
        self.env = env
        self.shots = shots

    def xdo(self, *args, check=True):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=check,
                              capture_output=True, text=True, timeout=DEADLINE).stdout

    def visible(self, pid):
        """The mapped (viewable) X windows of the process: {id: title}."""
        out = {}
        for wid in self.xdo("search", "--onlyvisible", "--pid", pid, check=False).split():
            out[wid] = self.xdo("getwindowname", wid, check=False).rstrip("\n")
        return out

    def mapped(self, pid, title):
        """The id of a mapped X window of the process with this title, or None."""
        for wid, t in self.visible(pid).items():
            if t == title:
                return wid
        return None

    def focus(self):
        """(title, pid) of the X window that holds the input focus."""
        wid = self.xdo("getwindowfocus").strip()
        title = self.xdo("getwindowname", wid, check=False).rstrip("\n")
        pid = self.xdo("getwindowpid", wid, check=False).strip()
        return title, int(pid) if pid.isdigit() else None

    def click_at(self, x, y, double=False):
        self.xdo("mousemove", "--sync", x, y)
        if double:
            # Two clicks 90 ms apart, from one xdotool: well inside the
            # interval that makes them one double click.
            self.xdo("click", "--repeat", 2, "--delay", 90, 1)
        else:
            self.xdo("click", 1)

    def click(self, acc):
        x, y, w, h = extents(acc)
        self.click_at(x + w // 2, y + h // 2)

    def type(self, keys):
        self.xdo("type", "--delay", 60, keys)

    def key(self, *keys):
        self.xdo("key", "--delay", 60, *keys)

    def screen(self):
        """The screen as (width, height, rgb bytes)."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              env=self.env, check=True, capture_output=True,
                              timeout=DEADLINE).stdout
        # P6\n<w> <h>\n<max>\n<bytes>
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        pos += 1
        return int(fields[1]), int(fields[2]), data[pos:]

    def shot(self, label):
        if not self.shots:
            return
        os.makedirs(self.shots, exist_ok=True)
        path = os.path.join(self.shots, label + ".png")
        subprocess.run(["import", "-window", "root", path], env=self.env, timeout=DEADLINE)
        log("screenshot", path)


class Grid:
    """What one screenshot shows of the grid inside box (x, y, w, h)."""

    def __init__(self, desk, box):
        self.box = box
        self.w, self.h, self.rgb = desk.screen()

    def pixel(self, x, y):
        p = (y * self.w + x) * 3
        return self.rgb[p], self.rgb[p + 1], self.rgb[p + 2]

    def count(self, colour, x0, x1, y0, y1):
        """Pixels of the colour in the rectangle, ends included, and its size."""
        n = total = 0
        for y in range(max(y0, 0), min(y1 + 1, self.h)):
            for x in range(max(x0, 0), min(x1 + 1, self.w)):
                total += 1
                n += self.pixel(x, y) == colour
        return n, total

    def band(self):
        """The grey of the highlighted row: x0, x1, y0, y1, or None. Its
        lines are those mostly grey; the edges of black characters on white
        hold a few grey pixels too, and do not count."""
        bx, by, bw, bh = self.box
        rows = []
        for y in range(max(by, 0), min(by + bh, self.h)):
            xs = [x for x in range(max(bx, 0), min(bx + bw, self.w)) if self.pixel(x, y) == GREY]
            if len(xs) >= 100:
                if rows and rows[-1][0] != y - 1:
                    break  # only the first band
                rows.append((y, min(xs), max(xs)))
        if len(rows) < 4:
            return None
        return min(r[1] for r in rows), max(r[2] for r in rows), rows[0][0], rows[-1][0]

    def editor_red(self):
        bx, by, bw, bh = self.box
        return self.count(EDITOR_RED, bx, bx + bw - 1, by, by + bh - 1)[0]

    def name_has_text(self, band):
        """Whether the highlighted row's name cell shows any character: the
        pixels of its left part that are not its grey."""
        x0, _x1, y0, y1 = band
        n, total = self.count(GREY, x0 + 1, x0 + 200, y0, y1)
        return total - n

    def heading_blue(self, left):
        """The share of blue in the left (name) or right (date) heading."""
        bx, by, bw, _bh = self.box
        x0, x1 = (bx + 10, bx + 150) if left else (bx + bw - 90, bx + bw - 40)
        n, total = self.count(BLUE, x0, x1, by + 3, by + 9)
        return n / total


# --- the cat table's bytes -------------------------------------------------------------

def read_dbf(path):
    with open(path, "rb") as f:
        b = f.read()
    count = struct.unpack_from("<I", b, 4)[0]
    header, length = struct.unpack_from("<HH", b, 8)
    recs = []
    for k in range(count):
        r = b[header + k * length: header + (k + 1) * length]
        if len(r) < length:
            raise ValueError("record %d is not all there" % k)
        recs.append((r[0:1], r[1:101].decode("cp1252").rstrip(" "), r[101:109].decode("ascii")))
    return b, count, header, length, recs


def dbf_rows(path):
    """The (name, date) of each record, as the file holds them now."""
    return [(n, d) for (_m, n, d) in read_dbf(path)[4]]


def check_dbf(path, expected):
    b, count, header, length, recs = read_dbf(path)
    check(b[0] == 0x03, "MICI.DBF: version byte 3")
    check(tuple(b[1:4]) == (126, 12, 15), "MICI.DBF: last written on today, 15-12-2026")
    check((header, length) == (98, 109), "MICI.DBF: header 98, record 109 bytes")
    check(b[32:43].rstrip(b"\0") == b"NOME" and b[43:44] == b"C" and b[48] == 100,
          "MICI.DBF: NOME C 100")
    check(b[64:75].rstrip(b"\0") == b"DATA" and b[75:76] == b"D" and b[80] == 8,
          "MICI.DBF: DATA D 8")
    check(b[96:98] == b"\r\0", "MICI.DBF: descriptors end with 0D 00")
    check(len(b) == header + count * length + 1 and b[-1] == 0x1A,
          "MICI.DBF: %d records and the end mark, nothing after" % count)
    got = [(n, d) for (_m, n, d) in recs]
    check(got == expected, "MICI.DBF holds %r (has %r)" % (expected, got))
    check(all(m == b" " for (m, _n, _d) in recs), "MICI.DBF: no record marked deleted")


def faketime_library():
    for d in ("/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/faketime",
              "/usr/lib/aarch64-linux-gnu/faketime"):
        path = os.path.join(d, "libfaketime.so.1")
        if os.path.exists(path):
            return path
    raise Failed("libfaketime is missing")


# --- the road ------------------------------------------------------------------------------

def run(exe, shots):
    procs = []
    xvfb = None
    work_root = tempfile.mkdtemp(prefix="felimetro-e2e-")
    seen_pids = set()
    desk = None
    try:
        xvfb, display = start_xvfb()
        log("display", display)
        bindir = os.path.join(work_root, "bin")
        work = os.path.join(work_root, "work")
        os.makedirs(bindir)
        os.makedirs(work)
        program = os.path.join(bindir, "felimetro")
        shutil.copy2(exe, program)
        table = os.path.join(work, "MICI.DBF")

        env = dict(os.environ)
        env.update({
            "DISPLAY": display,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1",
            "FAKETIME": "@" + TODAY,
            "LD_PRELOAD": faketime_library(),
            "LC_ALL": "C.UTF-8",
            # A sanitized build must accept libfaketime ahead of its runtime.
            "ASAN_OPTIONS": "verify_asan_link_order=0:detect_leaks=0",
        })
        desk = Desk(env, shots)

        def start():
            # Debian's libfaketime, preloaded straight into the program (the
            # faketime wrapper would stay behind as the parent): the restarted
            # copy inherits the environment and so the same "today".
            p = subprocess.Popen([program], cwd=work, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            procs.append(p)
            return p

        def new_app_pids(known):
            pids = set()
            for app in applications():
                try:
                    pid = app.get_process_id()
                except Exception:
                    continue
                if pid in known:
                    continue
                try:
                    exe_path = os.readlink("/proc/%d/exe" % pid)
                except OSError:
                    continue
                if exe_path == program:
                    pids.add(pid)
            return pids

        def x_title(win):
            return name(win) or APPLICATION_NAME

        def window(what, pid, pred, keys=False):
            """A window of the process that pred accepts, once it is showing on
            AT-SPI and mapped on the display; for keys, once it is also the
            active window and holds the X input focus."""
            def ready():
                w = window_of({pid}, pred)
                if w is None or desk.mapped(pid, x_title(w)) is None:
                    return None
                if keys and not (has_state(w, pyatspi.STATE_ACTIVE) and
                                 desk.focus() == (x_title(w), pid)):
                    return None
                return w
            return wait_for(what, ready)

        def focused(what, pid, win, widget):
            """Waits until the window holds the focus and, in it, the widget."""
            wait_for(what, lambda: has_state(win, pyatspi.STATE_ACTIVE) and
                     desk.focus() == (x_title(win), pid) and
                     has_state(widget, pyatspi.STATE_FOCUSED))

        def closed(what, pid, win, wid):
            """Waits until the window is gone: hidden on AT-SPI, unmapped on X."""
            wait_for(what, lambda: process_gone(pid) or
                     (not showing(win) and wid not in desk.visible(pid)))

        def ended(what, proc):
            try:
                return proc.wait(timeout=DEADLINE)
            except subprocess.TimeoutExpired:
                desk.shot("not-ending")
                raise Failed(what + " did not end")

        # 1. The first start: the first-run notice, then the main dialog.
        first = start()
        pid_a = wait_for("the first process on AT-SPI",
                         lambda: next(iter(new_app_pids(seen_pids)), None))
        seen_pids.add(pid_a)
        notice = window("the first-run notice", pid_a, lambda w: name(w) == NOTICE_TITLE)
        check(any("prima volta che avvii il programma" in t for t in texts(notice)),
              "the first-run notice says it is the first time")
        notice_id = desk.mapped(pid_a, NOTICE_TITLE)
        desk.click(wait_for("its OK", lambda: button(notice, "OK")))
        closed("the notice to close", pid_a, notice, notice_id)

        main_a = window("the main dialog", pid_a, lambda w: name(w).endswith(MAIN_TAIL))
        check(name(main_a).startswith("FELIMETRO"), "the title: " + name(main_a))
        check(os.path.exists(table), "MICI.DBF was created")
        check(dbf_rows(table) == [], "MICI.DBF starts empty")

        # 2. The register: two new cats, each named and dated in the grid.
        desk.click(wait_for("Imposta", lambda: button(main_a, "Imposta")))
        reg = window("the register", pid_a, lambda w: name(w) == REGISTER_TITLE)
        nuovo = wait_for("Nuovo Micio", lambda: button(reg, "Nuovo Micio"))
        for n in (1, 2):
            desk.click(nuovo)
            wait_for("MICI.DBF to hold %d blank cat(s)" % n,
                     lambda: dbf_rows(table) == [("", " " * 8)] * n)

        def find_grid():
            best = None
            for a in walk(reg):
                if a is reg or role(a) in ("push button", "label", "icon", "image"):
                    continue
                try:
                    x, y, w, h = extents(a)
                except Exception:
                    continue
                if w > 100 and h > 100 and (best is None or w * h > best[1][2] * best[1][3]):
                    rx, ry, rw, rh = extents(reg)
                    if w * h < rw * rh * 0.9:
                        best = (a, (x, y, w, h))
            return best

        try:
            grid, box = wait_for("the grid", find_grid)
        except Failed:
            for a in walk(reg):
                try:
                    log("  tree:", role(a), repr(name(a)), extents(a))
                except Exception:
                    log("  tree:", role(a), repr(name(a)))
            raise
        log("grid at", box)

        def settled(what, blank=None):
            """The grid as drawn once no editor covers it: the screenshot and
            its highlighted row. blank: the name cell must show nothing (True)
            or a name (False)."""
            def drawn():
                g = Grid(desk, box)
                band = g.band()
                if band is None or g.editor_red() > 0:
                    return None
                if blank is not None and (g.name_has_text(band) == 0) != blank:
                    return None
                return g, band
            return wait_for(what, drawn)

        settled("the grid to show the highlighted blank cat", blank=True)
        desk.shot("register-two-blank-cats")

        def edit(col, keys, label, row_after):
            _g, (x0, x1, y0, y1) = settled("the highlighted row")
            # The name cell from the grid's left edge; the date column is the
            # last one and reaches the right edge, before the scroll bar.
            x = box[0] + 25 if col == 0 else box[0] + box[2] - 60
            desk.click_at(x, (y0 + y1) // 2, double=True)
            editor = window("the cell editor", pid_a, lambda w: name(w) != REGISTER_TITLE
                            and not name(w).endswith(MAIN_TAIL) and entry(w) is not None,
                            keys=True)
            line = entry(editor)
            focused("the cell editor's line to hold the focus", pid_a, editor, line)
            editor_id = desk.mapped(pid_a, x_title(editor))
            desk.type(keys)
            if col == 0:
                wait_for("the editor to read %r" % keys, lambda: text_of(line) == keys)
            else:
                # The date's dashes stand fixed; the digits fill its blanks.
                wait_for("the editor to read the date %r" % keys,
                         lambda: "".join(c for c in text_of(line) if c.isdigit()) == keys)
            desk.shot(label)
            focused("the cell editor still to hold the focus", pid_a, editor, line)
            desk.key("Return")
            closed("the editor to close", pid_a, editor, editor_id)
            wait_for("MICI.DBF to hold %r" % (row_after,), lambda: row_after in dbf_rows(table))
            settled("the grid to be drawn again", blank=False)

        def focus_grid():
            """A click on the highlighted row gives the register and its grid
            the focus back (the closed editor leaves it to no window)."""
            _g, (x0, x1, y0, y1) = settled("the highlighted row")
            desk.click_at(x0 + 25, (y0 + y1) // 2)
            focused("the grid to hold the focus", pid_a, reg, grid)

        edit(0, "Birba", "editor-on-a-name", ("Birba", " " * 8))
        edit(1, "050307", "editor-on-a-date", ("Birba", "20070305"))
        # Birba now stands after the other blank cat: Up highlights the blank.
        focus_grid()
        desk.key("Up")
        settled("Up to highlight the blank cat", blank=True)
        edit(0, "Micio", "editor-second-name", ("Micio", " " * 8))
        edit(1, "011126", "editor-second-date", ("Micio", "20261101"))
        desk.shot("register-with-two-cats")

        # A header double click: the blue heading moves to "Data nascita".
        g, _band = settled("the grid")
        check(g.heading_blue(left=True) > 0.5 and g.heading_blue(left=False) == 0,
              "the blue heading stands on \"Nome micio\"")
        desk.click_at(box[0] + box[2] - 60, box[1] + 6, double=True)

        def heading_moved():
            g = Grid(desk, box)
            return g.heading_blue(left=False) > 0.5 and g.heading_blue(left=True) == 0
        wait_for("the blue heading to move to \"Data nascita\"", heading_moved)
        log("ok: the blue heading moved to \"Data nascita\"")
        desk.shot("register-after-header-double-click")

        # 3. A second copy while the register holds the table: the quiet
        # failure of the open, then the errors that follow it.
        second = start()
        pid_b = wait_for("the second process on AT-SPI",
                         lambda: next(iter(new_app_pids(seen_pids)), None))
        seen_pids.add(pid_b)
        descriptions = []
        while True:
            def error_dialog():
                if second.poll() is not None:
                    return "gone"
                w = window_of({pid_b}, lambda w: button(w, "&Quit") is not None)
                if w is None:
                    return None
                wid = desk.mapped(pid_b, x_title(w))
                return (w, wid) if wid is not None else None
            found = wait_for("an error dialog of the second copy, or its end", error_dialog)
            if found == "gone":
                break
            dialog, dialog_id = found
            said = " | ".join(t for t in texts(dialog) if t)
            descriptions.append(said)
            log("second copy:", said[:160])
            if len(descriptions) == 1:
                desk.shot("second-copy-error")
            default = button(dialog, "&Default")
            desk.click(default if default is not None else button(dialog, "&Quit"))
            closed("the error dialog to close", pid_b, dialog, dialog_id)
            if len(descriptions) > 8:
                raise Failed("the second copy keeps raising errors")
        code_b = ended("the second copy", second)
        check(code_b == 1, "the second copy ended with exit code 1 (got %r)" % code_b)
        check(any("Workarea non in use" in d for d in descriptions),
              "the second copy met \"Workarea non in use\"")
        check(any("Alias inesistente" in d for d in descriptions),
              "the second copy met \"Alias inesistente\"")
        check(not any("apertura" in d for d in descriptions),
              "the refused open itself raised no dialog")
        check(os.path.exists(os.path.join(work, "Error.log")), "Error.log was written")

        # 4. "OK": the register closes, the program starts afresh.
        window("the register, still there", pid_a, lambda w: name(w) == REGISTER_TITLE)
        desk.shot("register-before-ok")
        desk.click(wait_for("OK", lambda: button(reg, "OK")))
        code_a = ended("the first process, after OK,", first)
        check(code_a == 0, "the first process ended with status 0 (got %r)" % code_a)
        check_dbf(table, [("Birba", "20070305"), ("Micio", "20261101")])

        pid_c = wait_for("the restarted process on AT-SPI",
                         lambda: next(iter(new_app_pids(seen_pids)), None))
        seen_pids.add(pid_c)
        check(pid_c != pid_a, "the fresh process has another pid (%d, %d)" % (pid_a, pid_c))
        check(os.readlink("/proc/%d/cwd" % pid_c) == work, "it works in the same directory")
        with open("/proc/%d/cmdline" % pid_c, "rb") as f:
            argv = [a for a in f.read().split(b"\0") if a]
        check(len(argv) == 1, "it got no arguments: %r" % argv)

        main_c = window("the fresh main dialog", pid_c, lambda w: name(w).endswith(MAIN_TAIL))
        check(window_of({pid_c}, lambda w: name(w) == NOTICE_TITLE) is None,
              "no first-run notice the second time")
        combo = wait_for("the chooser", lambda: find_in(main_c, lambda a: role(a) == "combo box"))
        items = [name(a) for a in walk(combo) if role(a) in ("list item", "menu item")]
        check(items == ["Birba", "Micio"], "the chooser lists both cats: %r" % items)
        check(name(combo) in ("Birba", ""), "the chooser shows the first cat")

        before = set(desk.visible(pid_c))
        desk.click(combo)

        def open_item():
            """Micio in the chooser's list, once the list's own window is
            mapped."""
            item = find_in(combo, lambda a: role(a) in ("list item", "menu item")
                           and name(a) == "Micio" and showing(a))
            if item is None or extents(item)[2] <= 0 or not set(desk.visible(pid_c)) - before:
                return None
            return item
        desk.click(wait_for("the chooser's list to open on Micio", open_item))
        expected = [
            "Micio",
            "ha 44 giorni, ovvero: 1 mese e 13 giorni. (6 settimane)",
            "... e se fosse un essere umano avrebbe più o meno 4 mesi!",
        ]
        wait_for("the three result lines", lambda: all(e in texts(main_c) for e in expected))
        log("ok: picking Micio shows %r" % expected)
        desk.shot("fresh-main-dialog-with-age")

        desk.click(wait_for("Esci", lambda: button(main_c, "Esci")))
        wait_for("the fresh process to end", lambda: process_gone(pid_c))
        log("PASSED")
        return 0
    except Failed as e:
        log("FAILED:", e)
        if desk is not None:
            desk.shot("failed")
        for p in procs:
            if p.poll() is not None and p.stdout is not None:
                out = p.stdout.read().decode(errors="replace")
                if out.strip():
                    log("output of", p.args, ":\n" + out[-2000:])
        return 1
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
                p.wait(timeout=DEADLINE)
        for pid in seen_pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        if xvfb is not None:
            xvfb.terminate()
            try:
                xvfb.wait(timeout=DEADLINE)
            except subprocess.TimeoutExpired:
                xvfb.kill()
        shutil.rmtree(work_root, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        print("usage: e2e_register.py <felimetro> [screenshot dir]")
        return 2
    if shutil.which("Xvfb") is None:
        print("SKIP: Xvfb is not installed")
        return SKIP
    for tool in ("xdotool", "dbus-run-session", "import"):
        if shutil.which(tool) is None:
            print("FAILED: %s is missing" % tool)
            return 1
    reexec_in_dbus_session()
    return run(os.path.abspath(sys.argv[1]), sys.argv[2] if len(sys.argv) > 2 else None)


if __name__ == "__main__":
    sys.exit(main())
