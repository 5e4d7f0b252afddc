"""Every command the README shows (a script on its own, -e '...', with
vl-props), and every example in the commands' own --help, run as shown: in
document order, on one machine root of their own, in
a folder that holds the files they name. A synopsis (a command with [options]
or a place-holder such as FILE, MODEL or DIR) is no example and is not run.
A pipe into the printer (| nc ...) is cut off and the job goes to a file;
--show, which needs a desktop, is run without one and must refuse.

usage: readme_examples.py README BINDIR SOURCEDIR
Fails naming each command that failed, with its exit code and output."""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

TOOLS = ('vl-print', 'vl-props', 'vl-inspect')
TIMEOUT = 300  # seconds for one command, well beyond what any takes


def readme_commands(text):
    """The tool command lines of the README: code spans and code-block lines."""
    found = []
    in_fence = False
    for line in text.splitlines():
        if line.lstrip().startswith('```'):
            in_fence = not in_fence
            continue
        if in_fence or line.startswith('    '):
            found.append(line.strip())
            continue
        found.extend(re.findall(r'`([^`]+)`', line))
    # A script on its own (-e '...') is one for vl-props, the one command with -e.
    found = ['vl-props ' + c if c.startswith("-e '") else c for c in found]
    return [c for c in found if is_example(c)]


def help_commands(bindir):
    """The command lines each tool's --help shows as examples."""
    found = []
    for tool in TOOLS:
        out = subprocess.run([os.path.join(bindir, tool), '--help'], capture_output=True, text=True,
                             timeout=TIMEOUT)
        if out.returncode != 0:
            found.append('%s --help' % tool)  # fails again below, named
            continue
        for line in out.stdout.splitlines():
            line = re.sub(r'^e\.g\. ', '', line.strip())
            if line.split(' ', 1)[0] in TOOLS:
                found.append(line)
    return [c for c in found if is_example(c)]


def words(command):
    """The command's words, or None when it is no shell line."""
    try:
        return shlex.split(command, comments=True)
    except ValueError:
        return None


def is_example(command):
    w = words(command)
    while w and re.fullmatch(r'[A-Z_][A-Z0-9_]*=.*', w[0]):
        w = w[1:]  # VAR=value before the command
    if not w or len(w) < 2 or w[0] not in TOOLS:
        return False  # a command's name alone is a mention, not an example
    if '[' in command or '...' in command:
        return False
    # A place-holder is an unquoted word in capitals (JOBFILE, MODEL, DIR).
    bare = re.sub(r'"[^"]*"|\'[^\']*\'', '', command)
    return not re.search(r'(?<![\w-])[A-Z]{2,}(?![\w-])', bare)


def fixtures(folder, source):
    """The files the examples name."""
    with open(os.path.join(folder, 'letter.txt'), 'w') as f:
        f.write('Dear reader,\n\nthis letter is printed from the README.\n')
    with open(os.path.join(folder, 'notes.txt'), 'w') as f:
        f.write('Notes\n' + 'a line of notes\n' * 80)
    shutil.copy(os.path.join(source, 'fuzz', 'corpus', 'print_jpeg', 'rgb'),
                os.path.join(folder, 'photo.jpg'))


def run(command, folder, env):
    """Runs one example; the reason it failed, or None."""
    line = command
    piped = ' | ' in command
    if piped:  # the job goes to a file instead of the printer
        line = command.split(' | ', 1)[0] + ' > piped.prn'
    show = '--show' in (words(command) or [])
    try:
        r = subprocess.run(['/bin/sh', '-c', line], cwd=folder, env=env, capture_output=True,
                           text=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return 'did not end within %d s' % TIMEOUT
    said = (r.stdout + r.stderr).strip()
    if show:
        if r.returncode != 0 and 'no display' in said:
            return None
        return 'exit %d without a display, not the refusal:\n%s' % (r.returncode, said)
    if r.returncode != 0:
        return 'exit %d:\n%s' % (r.returncode, said)
    if piped and os.path.getsize(os.path.join(folder, 'piped.prn')) == 0:
        return 'wrote nothing to standard output'
    return None


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    readme, bindir, source = (os.path.abspath(a) for a in sys.argv[1:])
    with open(readme) as f:
        commands = readme_commands(f.read())
    commands += help_commands(bindir)
    if not any(c.startswith('vl-props') for c in commands) or \
            not any(c.startswith('vl-print') for c in commands):
        print('FAIL: found no examples to run in %s' % readme)
        return 1
    failed = []
    with tempfile.TemporaryDirectory(prefix='readme-examples-') as folder:
        tools = os.path.join(folder, 'tools')
        os.mkdir(tools)
        for tool in TOOLS:
            os.symlink(os.path.join(bindir, tool), os.path.join(tools, tool))
        fixtures(folder, source)
        env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
        env.update(PATH=tools + os.pathsep + env.get('PATH', ''), HOME=folder,
                   VL_ROOT=os.path.join(folder, 'root'))
        env.pop('VL_SENSOR_PORT', None)  # the loader on its owner-only pipe only
        try:
            for c in commands:
                why = run(c, folder, env)
                print('%s %s' % ('ok  ' if why is None else 'FAIL', c))
                if why is not None:
                    failed.append((c, why))
        finally:
            end_loaders(folder)
    for c, why in failed:
        print('\nFAIL: %s\n%s' % (c, why))
    print('\n%d of %d examples ran as shown' % (len(commands) - len(failed), len(commands)))
    return 1 if failed else 0


def end_loaders(folder):
    """A service the examples started from their machine root outlives them: it ends here."""
    for pid in os.listdir('/proc'):
        if not pid.isdigit():
            continue
        try:
            exe = os.readlink('/proc/%s/exe' % pid)
        except OSError:
            continue
        if exe.startswith(folder + os.sep):
            try:
                os.kill(int(pid), 9)
            except OSError:
                pass


if __name__ == '__main__':
    sys.exit(main())
