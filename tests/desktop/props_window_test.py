"""The printing preferences in a real window: vl-props --show under a virtual
X server, worked with xdotool as a person would (another page, a paper from
the combo box, a copy count, OK), then the stored settings checked against
the headless run of the same steps, and the screenshot of each page the
window shows, whole, against the headless picture of the same state. Then
the keyboard after a dialog closes, Alt and a mnemonic letter, a script
that works the window before the person, and Ctrl+C and a termination, each of which closes the window as Cancel does.

usage: props_window_test.py BINDIR OUTDIR
Exits 77 (skipped) when the virtual X server or its tools are missing."""
import os
import itertools
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xwd  # noqa: E402

SKIP = 77
PAPER = 'A5'
COPIES = '3'
SCREEN = (1024, 768)
RUNS = itertools.count(1)  # the programs started on the displays, each with a trace of its own


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def read_map(path):
    """The tabs, controls and combo items of a page map written by vl-props --png."""
    tabs, controls, items = {}, {}, {}
    with open(path) as f:
        for line in f:
            w = line.split(' ', 6)
            if w[0] == 'tab':
                tabs[int(w[1])] = tuple(map(int, w[2:6]))
            elif w[0] == 'control':
                w = line.split(' ', 7)
                controls.setdefault(int(w[1]), tuple(map(int, w[3:7])))
            elif w[0] == 'item':
                cid, index, text = line.split(' ', 3)[1:]
                items.setdefault(int(cid), []).append(text.strip().strip('"'))
    return tabs, controls, items


def settings(printout):
    """The settings lines of a vl-props printout, without its pages and where it stored them."""
    return [l for l in printout.splitlines()
            if not l.startswith(('page ', 'stored ', 'settings written'))]


def agree(what, got, want, copies):
    """Two settings printouts say the same; with the copies step, the chosen copies."""
    if settings(got) != settings(want) or not settings(got):
        fail('%s:\n%s\nthe headless run chose:\n%s' % (what, got, want))
    if copies and COPIES not in ' '.join(l for l in want.splitlines() if l.startswith('copies')):
        fail('the headless run did not set %s copies:\n%s' % (COPIES, want))


def centre(r):
    return (r[0] + r[2]) // 2, (r[1] + r[3]) // 2


class Display:
    def __init__(self):
        read, write = os.pipe()
        # -noreset: by default the server resets whenever its last client
        # leaves (each xdotool run is one), and a program connecting during
        # the reset is hung up on.
        self.server = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write), '-screen', '0', '%dx%dx24' % SCREEN, '-nolisten', 'tcp',
             '-noreset'],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b''
        deadline = time.time() + 20
        while not number.endswith(b'\n') and time.time() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            self.close()
            fail('the virtual X server did not start')
        self.name = ':' + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop('WAYLAND_DISPLAY', None)
        self.trace, self.expected, self.program = None, 0, None

    def start(self, args, env, work):
        """Starts the program on this display; it is the one worked from now
        on. It writes what it has handled to a trace file (VL_PRESENT_TRACE),
        and each input waits on that."""
        self.trace = os.path.join(work, 'present-%d.trace' % next(RUNS))
        self.expected = 0
        self.program = subprocess.Popen(
            args, env=dict(env, DISPLAY=self.name, VL_PRESENT_TRACE=self.trace),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        return self.program

    def handled(self):
        """The button and key events the program last said it had handled
        and drawn, once idle; -1 before it said anything."""
        try:
            with open(self.trace) as f:
                counts = [int(l.split()[1]) for l in f.read().splitlines() if l.startswith('idle ')]
        except OSError:
            return -1
        return counts[-1] if counts else -1

    def settled(self, events=0, timeout=60):
        """Waits until the program has handled the events sent since the last
        wait (button presses and releases, key presses and releases) and
        has nothing left to do, or has ended (the input closed its window)."""
        self.expected += events
        deadline = time.time() + timeout
        while self.handled() < self.expected and self.program.poll() is None:
            if time.time() > deadline:
                fail('the program did not handle its input: %d of %d events in %s'
                     % (self.handled(), self.expected, self.trace))
            time.sleep(0.05)

    def ready(self, title):
        """The program's window titled so, once the program has shown it and
        handed the keyboard focus to one of its windows (a click in the
        instant the focus arrives is taken for the focusing click and
        dropped): its X window id and position."""
        wid, left, top = self.window(title)
        self.settled()
        deadline = time.time() + 30
        while True:
            focus = self.run('xdotool', 'getwindowfocus', '-f').stdout.strip()
            mine = self.run('xdotool', 'search', '--onlyvisible', '--pid',
                            str(self.program.pid)).stdout.split()
            if focus in mine or self.program.poll() is not None:
                break
            if time.time() > deadline:
                fail('no window of the program (%s) had the keyboard focus: %s'
                     % (' '.join(mine), focus))
            time.sleep(0.05)
        return wid, left, top

    def run(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True, timeout=30)

    def window(self, title, timeout=60):
        """The X window id and its position, once it is shown."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            r = self.run('xdotool', 'search', '--onlyvisible', '--name', title)
            ids = r.stdout.split()
            if ids:
                g = self.run('xdotool', 'getwindowgeometry', ids[0]).stdout
                m = re.search(r'Position: (-?\d+),(-?\d+)', g)
                if m:
                    return ids[0], int(m.group(1)), int(m.group(2))
            if self.program and self.program.poll() is not None:
                fail('the program ended (exit %d) before a window titled %r appeared: %s'
                     % (self.program.returncode, title, self.program.stderr.read()))
            time.sleep(0.25)
        fail('no window titled %r appeared (the program %s); trace %s'
             % (title, 'runs' if self.program and self.program.poll() is None else 'ended',
                self.trace))

    def click(self, x, y):
        # A person moves, then presses: the motion reaches the program first.
        self.run('xdotool', 'mousemove', str(x), str(y))
        self.run('xdotool', 'click', '1')
        self.settled(2)

    def keys(self, *names):
        # Each key of a combination ("alt+o") pressed and released.
        for k in names:
            self.run('xdotool', 'key', k)
            self.settled(2 * len(k.split('+')))

    def type(self, text):
        # Characters typed with one key each (digits, small letters).
        self.run('xdotool', 'type', '--delay', '60', text)
        self.settled(2 * len(text))

    def screenshot(self, path):
        r = subprocess.run(['xwd', '-root', '-silent'], env=self.env, capture_output=True, timeout=30)
        if r.returncode:
            fail('xwd failed: ' + r.stderr.decode(errors='replace'))
        with open(path, 'wb') as f:
            f.write(r.stdout)
        return xwd.read_xwd(path)

    def close(self):
        self.server.terminate()
        try:
            self.server.wait(10)
        except subprocess.TimeoutExpired:
            self.server.kill()


def same_pixels(a, b):
    """The share of pixels two pictures of one size have alike."""
    if a[0] != b[0] or a[1] != b[1]:
        return 0.0
    alike = total = 0
    for ra, rb in zip(a[2], b[2]):
        for x in range(0, len(ra), 3):
            total += 1
            alike += ra[x:x + 3] == rb[x:x + 3]
    return alike / total


def settle(display, work, left, top, want, deadline=30):
    """The window's screenshot once it matches the headless picture want (a
    page may take a moment on a loaded machine), or the last one taken when
    it does not within deadline seconds; with the share of pixels alike."""
    end = time.time() + deadline
    while True:
        shot = display.screenshot(os.path.join(work, 'settle.xwd'))
        window = xwd.crop(shot, left, top, want[0], want[1])
        share = same_pixels(window, want)
        if share >= 0.999 or time.time() > end:
            return window, share
        time.sleep(0.5)


def shows(display, work, outdir, name, left, top, want, what):
    """The window, once settled, kept in outdir as name; fails unless it shows
    what the headless picture want shows."""
    window, share = settle(display, work, left, top, want)
    xwd.write_png(os.path.join(outdir, name), window)
    if share < 0.999:
        fail('the window shows %s unlike the headless picture (%.2f%% alike); see %s'
             % (what, 100 * share, outdir))


def keyboard_and_signals(props, env, work, shown):
    """Escape after a dialog closed, a mnemonic, and the signals that end the window."""
    env = dict(env, VL_ROOT=os.path.join(work, 'root-keys'))
    ref = os.path.join(work, 'keys')
    r = subprocess.run([props, '--png', ref, '-e', 'cancel'], env=env, capture_output=True,
                       text=True, timeout=300)
    if r.returncode:
        fail('headless vl-props: %s %s' % (r.stdout, r.stderr))
    controls = read_map(os.path.join(ref, '01-setup.txt'))[1]
    r = subprocess.run([props, '-e', 'pick 114 #1', '-e', 'ok'], env=dict(env, VL_ROOT=os.path.join(
        work, 'root-keys-ref')), capture_output=True, text=True, timeout=300)
    want = [l for l in r.stdout.splitlines() if l.startswith('source ')]
    if r.returncode or not want:
        fail('headless vl-props picking the second source: %s %s' % (r.stdout, r.stderr))

    def sheet(display, act, what, actions=()):
        p = display.start([props, '--show', *actions], dict(shown, VL_ROOT=env['VL_ROOT']), work)
        try:
            _, left, top = display.ready('Properties')
            act(p, left, top)
            out, err = p.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            fail('vl-props --show did not end after %s' % what)
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
        return p.returncode, out, err

    display = Display()
    try:
        # The paper-feed dialog opened and closed with Escape: the sheet has
        # the keyboard again, and the next Escape cancels it.
        def feed_then_escape(p, left, top):
            x, y = centre(controls[117])
            display.click(left + x, top + y)
            display.window('Paper feed')
            display.keys('Escape')
            display.keys('Escape')
        code, out, err = sheet(display, feed_then_escape, 'Escape twice')
        if code or out != 'cancelled: nothing changed\n':
            fail('Escape after the paper-feed dialog: exit %d: %s %s' % (code, out, err))

        # Alt+O is "Paper s&ource:": the source combo box takes the focus.
        def mnemonic(p, left, top):
            display.keys('alt+o', 'Down', 'Return')
        code, out, err = sheet(display, mnemonic, 'Alt+O, Down, Enter')
        got = [l for l in out.splitlines() if l.startswith('source ')]
        if code or got != want:
            fail('Alt+O, Down, Enter chose %s, not %s: exit %d %s' % (got, want, code, err))

        # A script works the window first, then the person: the script picks
        # the second source and opens the paper-feed dialog; once it is shown
        # the person closes it, goes to the source box and confirms the sheet.
        def after_script(p, left, top):
            display.window('Paper feed')
            display.keys('Escape', 'alt+o', 'Return')
        code, out, err = sheet(display, after_script, 'a script, then Escape, Alt+O, Enter',
                               ('-e', 'pick 114 #1; click 117'))
        got = [l for l in out.splitlines() if l.startswith('source ')]
        if code or got != want:
            fail('the script picking the second source, then the person, chose %s, not %s: '
                 'exit %d %s' % (got, want, code, err))

        # Ctrl+C and a termination close the sheet as Cancel does.
        for sig, status, word in ((signal.SIGINT, 130, 'interrupted'),
                                  (signal.SIGTERM, 143, 'terminated')):
            code, out, err = sheet(display, lambda p, left, top: p.send_signal(sig), word)
            if code != status or word not in err or 'stored as' in out:
                fail('vl-props --show on %s: exit %d: %s %s' % (word, code, out, err))
    finally:
        display.close()


def main():
    bindir, outdir = sys.argv[1], sys.argv[2]
    missing = [t for t in ('Xvfb', 'xdotool', 'xwd') if not shutil.which(t)]
    if missing:
        print('SKIP: no virtual X server here (missing %s; scripts/packages installs xvfb, '
              'xdotool and x11-apps)' % ', '.join(missing))
        return SKIP
    props = os.path.join(bindir, 'vl-props')
    os.makedirs(outdir, exist_ok=True)
    work = tempfile.mkdtemp(prefix='vl-props-window-')
    env = dict(os.environ, VL_ROOT=os.path.join(work, 'root'))
    env.pop('DISPLAY', None)
    env.pop('WAYLAND_DISPLAY', None)

    # Without a display the window form says so and fails.
    r = subprocess.run([props, '--show'], env=env, capture_output=True, text=True, timeout=120)
    if r.returncode == 0 or 'no display' not in r.stderr:
        fail('--show without a display: exit %d, %r' % (r.returncode, r.stderr))

    # The headless run of the same steps: its pictures, and the maps of where
    # things are. Where the Setup page offers no papers yet (its page logic
    # not built), the run only changes pages and confirms.
    probe = os.path.join(work, 'probe')
    r = subprocess.run([props, '--png', probe, '-e', 'cancel'], env=env, capture_output=True,
                       text=True, timeout=300)
    if r.returncode:
        fail('headless vl-props: %s %s' % (r.stdout, r.stderr))
    first = sorted(f for f in os.listdir(probe) if f.endswith('.txt'))[0]
    opened = xwd.read_png_rgb(os.path.join(probe, first[:-4] + '.png'))
    full = PAPER in read_map(os.path.join(probe, first))[2].get(112, [])
    # Whether the Job options page takes the copies typed (its page logic built).
    r = subprocess.run([props, '--save', os.path.join(work, 'probe.settings'), '-e', 'page 2',
                        '-e', 'type 227 "%s"' % COPIES, '-e', 'ok'], env=env, capture_output=True,
                       text=True, timeout=300)
    copies = r.returncode == 0 and ('copies          %s,' % COPIES) in r.stdout
    steps = ['page 2'] + (['type 227 "%s"' % COPIES] if copies else []) + \
        (['page 1', 'pick 112 "%s"' % PAPER] if full else []) + ['ok']
    if not full:
        print('note: the Setup page lists no papers yet: the paper step is left out')
    if not copies:
        print('note: the Job options page takes no copies yet: the copies step is left out')
    ref = os.path.join(work, 'ref')
    args = [props, '--png', ref, '--save', os.path.join(work, 'ref.settings')]
    for step in steps:
        args += ['-e', step]
    r = subprocess.run(args, env=env, capture_output=True, text=True, timeout=300)
    if r.returncode:
        fail('headless vl-props: %s %s' % (r.stdout, r.stderr))
    want = r.stdout
    maps = sorted(f for f in os.listdir(ref) if f.endswith('.txt'))
    setup = read_map(os.path.join(ref, maps[0]))
    jobs = read_map(os.path.join(ref, maps[1]))
    if 3 in setup[0]:
        # The third page reached straight from the first, as the window run reaches it.
        third = os.path.join(work, 'third')
        r = subprocess.run([props, '--png', third, '-e', 'page 3', '-e', 'cancel'], env=env,
                           capture_output=True, text=True, timeout=300)
        if r.returncode:
            fail('headless vl-props on the third page: %s %s' % (r.stdout, r.stderr))
        image = xwd.read_png_rgb(os.path.join(third, sorted(
            f for f in os.listdir(third) if f.endswith('.png'))[1]))
    if full:
        # The Setup page as the steps leave it: the sheet opened headless on
        # the settings they chose shows it so.
        again = os.path.join(work, 'picked')
        r = subprocess.run([props, '--settings', os.path.join(work, 'ref.settings'), '--png', again,
                            '-e', 'cancel'], env=env, capture_output=True, text=True, timeout=300)
        if r.returncode:
            fail('headless vl-props on the chosen settings: %s %s' % (r.stdout, r.stderr))
        picked = xwd.read_png_rgb(os.path.join(again, sorted(
            f for f in os.listdir(again) if f.endswith('.png'))[0]))

    display = Display()
    try:
        # The desktop libraries SDL2 loads (D-Bus among them) keep allocations past
        # exit that the leak checker cannot attribute; the headless runs and the
        # presenter's own tests check our code for leaks.
        shown = dict(env, DISPLAY=display.name,
                     ASAN_OPTIONS=os.environ.get('ASAN_OPTIONS', '') + ':detect_leaks=0')
        sheet = display.start([props, '--show'], shown, work)
        try:
            _, left, top = display.ready('Properties')
            size = xwd.read_png_rgb(os.path.join(ref, maps[1][:-4] + '.png'))
            # Each page in the window, for people to look at.
            shows(display, work, outdir, 'window-setup-first.png', left, top, opened,
                  'the Setup page as it opens')
            if 3 in setup[0]:
                display.click(left + centre(setup[0][3])[0], top + centre(setup[0][3])[1])
                shows(display, work, outdir, 'window-image.png', left, top, image, 'the Image page')
            display.click(left + centre(setup[0][2])[0], top + centre(setup[0][2])[1])
            shows(display, work, outdir, 'window-job-options.png', left, top, size,
                  'the Job options page')
            if copies:
                # Copies: the edit's old value replaced, as a person does it.
                x, y = centre(jobs[1][227])
                display.click(left + x, top + y)
                display.keys('End', 'BackSpace', 'BackSpace', 'BackSpace')
                display.type(COPIES)
            if full:
                # Back to the first page, and the paper from the dropped list.
                display.click(left + centre(setup[0][1])[0], top + centre(setup[0][1])[1])
                combo = setup[1][112]
                display.click(left + centre(combo)[0], top + centre(combo)[1])
                xwd.write_png(os.path.join(outdir, 'window-paper-list.png'),
                              xwd.crop(display.screenshot(os.path.join(work, 'list.xwd')), left, top,
                                       size[0], size[1] + 120 if top + size[1] + 120 <= SCREEN[1] else size[1]))
                index = setup[2][112].index(PAPER)
                display.keys('Home', *(['Down'] * index), 'Return')
                # The whole page as it is left after the pick, labels, group
                # box and buttons included, against the headless picture of
                # the sheet opened on the settings the pick gave.
                shows(display, work, outdir, 'window-setup.png', left, top, picked,
                      'the Setup page after the paper was picked')
            ok = jobs[1][1]
            display.click(left + centre(ok)[0], top + centre(ok)[1])
            out, err = sheet.communicate(timeout=60)
        finally:
            if sheet.poll() is None:
                sheet.kill()
                sheet.wait()
        if sheet.returncode:
            fail('vl-props --show: exit %d: %s' % (sheet.returncode, err))
        if 'cancelled' in out:
            fail('the window run was cancelled:\n' + out)
        agree('the window run', out, want, copies)
    finally:
        display.close()

    # The printer properties in a window too: looked at, then closed with Escape.
    devref = os.path.join(work, 'device')
    r = subprocess.run([props, '--device', '--png', devref, '-e', 'cancel'], env=env,
                       capture_output=True, text=True, timeout=300)
    if r.returncode:
        fail('headless vl-props --device: %s %s' % (r.stdout, r.stderr))
    device_page = xwd.read_png_rgb(os.path.join(devref, sorted(
        f for f in os.listdir(devref) if f.endswith('.png'))[0]))
    display = Display()
    try:
        device = display.start([props, '--show', '--device'], shown, work)
        try:
            _, left, top = display.ready('Properties')
            shows(display, work, outdir, 'window-device-options.png', left, top, device_page,
                  'the printer properties')
            display.keys('Escape')
            out, err = device.communicate(timeout=60)
        finally:
            if device.poll() is None:
                device.kill()
                device.wait()
        if device.returncode or 'cancelled' not in out:
            fail('vl-props --show --device closed with Escape: exit %d: %s %s'
                 % (device.returncode, out, err))
    finally:
        display.close()

    # What the window stored is what the headless run chose.
    r = subprocess.run([props, '-e', 'ok'], env=env, capture_output=True, text=True, timeout=300)
    if r.returncode:
        fail('reading back: ' + r.stderr)
    agree('the stored settings', r.stdout, want, copies)
    keyboard_and_signals(props, env, work, shown)
    shutil.rmtree(work, ignore_errors=True)
    print('ok: the window run stored what the headless run chose; screenshots in ' + outdir)
    return 0


if __name__ == '__main__':
    sys.exit(main())
