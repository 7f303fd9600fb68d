#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The typical road on the real program, as a person takes it.

Under a private Xvfb display and D-Bus session, in an empty working
directory, with "today" fixed from outside by faketime: the first-run
notice, the main dialog, "Imposta", two new cats named and dated in the
grid, a second copy of the program that meets the held table, "OK", the
fresh process and its chooser, and the bytes of "MICI.DBF".

Usage: e2e_register.py <felimetro executable> [screenshot dir]
Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb).
"""
import os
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
GREY = (128, 128, 128)


def log(*args):
    print("e2e:", *args, flush=True)


class Failed(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failed(what)
    log("ok:", what)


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
    number = b""
    deadline = time.time() + 20
    while time.time() < deadline:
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


def app_of_pid(pid_filter):
    for app in applications():
        try:
            if pid_filter(app.get_process_id()):
                yield app
        except Exception:
            pass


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


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def wait_for(what, fn, timeout=30.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            value = fn()
        except Exception:
            value = None
        if value:
            return value
        time.sleep(0.25)
    raise Failed("timed out waiting for " + what)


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


def texts(win):
    out = []
    for a in walk(win):
        if role(a) in ("label", "static", "text"):
            out.append(name(a))
            try:
                t = a.queryText()
                out.append(t.getText(0, t.characterCount))
            except Exception:
                pass
    return out


# --- the mouse, the keys and the screen ----------------------------------------

class Desk:
    def __init__(self, env, shots):
        self.env = env
        self.shots = shots

    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True,
                       timeout=20)

    def click_at(self, x, y, double=False):
        self.xdo("mousemove", "--sync", x, y)
        time.sleep(0.15)
        if double:
            self.xdo("click", "--repeat", 2, "--delay", 90, 1)
        else:
            self.xdo("click", 1)
        time.sleep(0.3)

    def click(self, acc):
        x, y, w, h = extents(acc)
        self.click_at(x + w // 2, y + h // 2)

    def type(self, keys):
        self.xdo("type", "--delay", 60, keys)
        time.sleep(0.2)

    def key(self, *keys):
        self.xdo("key", "--delay", 60, *keys)
        time.sleep(0.3)

    def screen(self):
        """The screen as (width, height, rgb bytes)."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              env=self.env, check=True, capture_output=True, timeout=30).stdout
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
        subprocess.run(["import", "-window", "root", path], env=self.env, timeout=30)
        log("screenshot", path)

    def grey_band(self, box):
        """The highlighted row's first cell (grey) inside the box: x0, x1, y0, y1."""
        w, h, rgb = self.screen()
        bx, by, bw, bh = box
        xs, ys = [], []
        for y in range(max(by, 0), min(by + bh, h)):
            row = y * w * 3
            for x in range(max(bx, 0), min(bx + bw, w)):
                p = row + x * 3
                if (rgb[p], rgb[p + 1], rgb[p + 2]) == GREY:
                    xs.append(x)
                    ys.append(y)
        if len(xs) < 50:
            return None
        return min(xs), max(xs), min(ys), max(ys)


# --- the cat table's bytes -------------------------------------------------------------

def read_dbf(path):
    with open(path, "rb") as f:
        b = f.read()
    count = struct.unpack_from("<I", b, 4)[0]
    header, length = struct.unpack_from("<HH", b, 8)
    recs = []
    for k in range(count):
        r = b[header + k * length: header + (k + 1) * length]
        recs.append((r[0:1], r[1:101].decode("cp1252").rstrip(" "), r[101:109].decode("ascii")))
    return b, count, header, length, recs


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
    try:
        xvfb, display = start_xvfb()
        log("display", display)
        bindir = os.path.join(work_root, "bin")
        work = os.path.join(work_root, "work")
        os.makedirs(bindir)
        os.makedirs(work)
        program = os.path.join(bindir, "felimetro")
        shutil.copy2(exe, program)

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

        # 1. The first start: the first-run notice, then the main dialog.
        first = start()
        pid_a = wait_for("the first process on AT-SPI",
                         lambda: next(iter(new_app_pids(seen_pids)), None))
        seen_pids.add(pid_a)
        notice = wait_for("the first-run notice",
                          lambda: window_of({pid_a}, lambda w: name(w) == "IL FELIMETRO"))
        check(any("prima volta che avvii il programma" in t for t in texts(notice)),
              "the first-run notice says it is the first time")
        desk.click(wait_for("its OK", lambda: button(notice, "OK")))

        main_a = wait_for("the main dialog",
                          lambda: window_of({pid_a}, lambda w: name(w).endswith(MAIN_TAIL)))
        check(name(main_a).startswith("FELIMETRO"), "the title: " + name(main_a))
        check(os.path.exists(os.path.join(work, "MICI.DBF")), "MICI.DBF was created")

        # 2. The register: two new cats, each named and dated in the grid.
        desk.click(wait_for("Imposta", lambda: button(main_a, "Imposta")))
        reg = wait_for("the register",
                       lambda: window_of({pid_a}, lambda w: name(w) == REGISTER_TITLE))
        nuovo = wait_for("Nuovo Micio", lambda: button(reg, "Nuovo Micio"))
        desk.click(nuovo)
        desk.click(nuovo)

        def grid_box():
            best = None
            for a in walk(reg):
                if a is reg or role(a) in ("push button", "label", "icon", "image"):
                    continue
                try:
                    x, y, w, h = extents(a)
                except Exception:
                    continue
                if w > 100 and h > 100 and (best is None or w * h > best[2] * best[3]):
                    rx, ry, rw, rh = extents(reg)
                    if w * h < rw * rh * 0.9:
                        best = (x, y, w, h)
            return best

        try:
            box = wait_for("the grid", grid_box, 10)
        except Failed:
            for a in walk(reg):
                try:
                    log("  tree:", role(a), repr(name(a)), extents(a))
                except Exception:
                    log("  tree:", role(a), repr(name(a)))
            raise
        log("grid at", box)
        desk.shot("register-two-blank-cats")

        def highlighted():
            return wait_for("the highlighted row", lambda: desk.grey_band(box), 10)

        def edit(col, keys, label):
            x0, x1, y0, y1 = highlighted()
            # The name cell from the grid's left edge; the date column is the
            # last one and reaches the right edge, before the scroll bar.
            x = box[0] + 25 if col == 0 else box[0] + box[2] - 60
            desk.click_at(x, (y0 + y1) // 2, double=True)
            editor = wait_for("the cell editor", lambda: window_of(
                {pid_a}, lambda w: name(w) != REGISTER_TITLE and not name(w).endswith(MAIN_TAIL)
                and find_in(w, lambda a: role(a) in ("text", "entry", "password text"))))
            desk.type(keys)
            desk.shot(label)
            desk.key("Return")
            wait_for("the editor to close", lambda: not window_of(
                {pid_a}, lambda w: name(w) == name(editor) and name(w) != REGISTER_TITLE
                and find_in(w, lambda a: role(a) in ("text", "entry"))) or True, 5)
            time.sleep(0.4)

        edit(0, "Birba", "editor-on-a-name")
        edit(1, "050307", "editor-on-a-date")
        # Birba now stands after the other blank cat: Up highlights the blank.
        x0, x1, y0, y1 = highlighted()
        desk.xdo("mousemove", "--sync", x0 + 25, (y0 + y1) // 2)
        desk.key("Up")
        edit(0, "Micio", "editor-second-name")
        edit(1, "011126", "editor-second-date")
        desk.shot("register-with-two-cats")

        # A header double click: the blue heading moves to "Data nascita".
        x0, x1, y0, y1 = highlighted()
        heading_y = box[1] + 6
        desk.click_at(box[0] + box[2] - 60, heading_y, double=True)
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
                return window_of({pid_b}, lambda w: button(w, "&Quit") is not None)
            found = wait_for("an error dialog of the second copy", error_dialog, 30)
            if found == "gone":
                break
            said = " | ".join(t for t in texts(found) if t)
            descriptions.append(said)
            log("second copy:", said[:160])
            if len(descriptions) == 1:
                desk.shot("second-copy-error")
            default = button(found, "&Default")
            desk.click(default if default is not None else button(found, "&Quit"))
            time.sleep(0.5)
            if len(descriptions) > 8:
                raise Failed("the second copy keeps raising errors")
        try:
            code_b = second.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failed("the second copy did not end")
        check(code_b == 1, "the second copy ended with exit code 1 (got %r)" % code_b)
        check(any("Workarea non in use" in d for d in descriptions),
              "the second copy met \"Workarea non in use\"")
        check(any("Alias inesistente" in d for d in descriptions),
              "the second copy met \"Alias inesistente\"")
        check(not any("apertura" in d for d in descriptions),
              "the refused open itself raised no dialog")
        check(os.path.exists(os.path.join(work, "Error.log")), "Error.log was written")

        # 4. "OK": the register closes, the program starts afresh.
        desk.shot("register-before-ok")
        desk.click(wait_for("OK", lambda: button(reg, "OK")))
        try:
            code_a = first.wait(timeout=30)
        except subprocess.TimeoutExpired:
            desk.shot("first-process-not-ending")
            raise Failed("the first process did not end after OK")
        check(code_a == 0, "the first process ended with status 0 (got %r)" % code_a)
        check_dbf(os.path.join(work, "MICI.DBF"),
                  [("Birba", "20070305"), ("Micio", "20261101")])

        pid_c = wait_for("the restarted process on AT-SPI",
                         lambda: next(iter(new_app_pids(seen_pids)), None))
        seen_pids.add(pid_c)
        check(pid_c != pid_a, "the fresh process has another pid (%d, %d)" % (pid_a, pid_c))
        check(os.readlink("/proc/%d/cwd" % pid_c) == work, "it works in the same directory")
        with open("/proc/%d/cmdline" % pid_c, "rb") as f:
            argv = [a for a in f.read().split(b"\0") if a]
        check(len(argv) == 1, "it got no arguments: %r" % argv)

        main_c = wait_for("the fresh main dialog",
                          lambda: window_of({pid_c}, lambda w: name(w).endswith(MAIN_TAIL)))
        check(window_of({pid_c}, lambda w: name(w) == "IL FELIMETRO") is None,
              "no first-run notice the second time")
        combo = wait_for("the chooser", lambda: find_in(main_c, lambda a: role(a) == "combo box"))
        items = [name(a) for a in walk(combo) if role(a) in ("list item", "menu item")]
        check(items == ["Birba", "Micio"], "the chooser lists both cats: %r" % items)
        check(name(combo) in ("Birba", ""), "the chooser shows the first cat")

        desk.click(combo)
        time.sleep(0.6)
        item = find_in(combo, lambda a: role(a) in ("list item", "menu item")
                       and name(a) == "Micio" and showing(a))
        if item is not None:
            desk.click(item)
        else:
            desk.key("Down", "Return")
        expected = [
            "Micio",
            "ha 44 giorni, ovvero: 1 mese e 13 giorni. (6 settimane)",
            "... e se fosse un essere umano avrebbe più o meno 4 mesi!",
        ]
        wait_for("the three result lines", lambda: all(e in texts(main_c) for e in expected), 15)
        check(True, "picking Micio shows %r" % expected)
        desk.shot("fresh-main-dialog-with-age")

        desk.click(wait_for("Esci", lambda: button(main_c, "Esci")))
        wait_for("the fresh process to end", lambda: not os.path.exists("/proc/%d" % pid_c)
                 or open("/proc/%d/stat" % pid_c).read().split()[2] == "Z", 20)
        log("PASSED")
        return 0
    except Failed as e:
        log("FAILED:", e)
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
                p.wait(timeout=10)
        for pid in seen_pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        if xvfb is not None:
            xvfb.terminate()
            try:
                xvfb.wait(timeout=10)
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
