# The creator's warm office suite: this driver keeps one LibreOffice of its
# own running headless and converts documents through the suite's automation
# interface, on request, for as long as the creator window is open.
#
# Started by office/office_driver_posix.cpp as
#   python3 -S -c <this text> <soffice program> <profile folder> <work folder>
# (-S: the site's folders, where the bridge lies, are added once the suite
# has been started).
# It starts soffice on the profile folder (reused between sessions; rebuilt
# once when the suite cannot start on it) with a pipe as its only way in (never
# a port), sends the suite's temporary files into the work folder, and speaks a
# line protocol over its standard input and output:
#   it says   "pipe <folder>" once, the folder of the suite's pipe (below),
#             so that a driver ended by force has it removed after it,
#             "started <process group of the suite>" each time it starts one
#             (the suite runs in a group of its own, so that a suite that
#             hangs can be ended whatever the driver is doing; it is killed
#             as well when the driver dies before telling its group),
#             "ready"                                  once the suite answers,
#          or "unavailable <reason>"                   and ends, when it cannot;
#   it takes  "convert <document URL> <HTML URL>"
#   and says  "converted" | "not-converted <reason>" | "crashed <reason>"
#             (after "crashed" it ends: the suite is gone or unusable);
#   it takes  "quit" (or the end of its input) and ends the suite and itself.
# URLs are file URLs with every byte beyond plain ASCII percent-encoded, so a
# line never holds a blank or a line break of a path. The conversion is the
# one of "soffice --convert-to html:HTML (StarWriter):NoLineLimit".
#
# The suite makes its pipe as the socket "/tmp/OSL_PIPE_<uid>_<name>"
# (/var/tmp where /tmp cannot be written), in the shared temporary folder.
# The name given is "zolvaro-<random>/s": the socket lies in a folder
# "OSL_PIPE_<uid>_zolvaro-<random>" that the driver makes first, 0700, and
# removes again, so that no other user can reach the socket. The driver and
# the suite run with the umask 077: nothing they make is open to anyone else.
#
# A build waits for the suite's start, so the driver starts it first of all:
# before the suite runs it imports only what starting it takes (the site's
# folders, the suite's bridge, uno, and the rest follow while the suite comes
# up; without a bridge the suite is killed at once). It learns of
# the suite from the kernel rather than by trying again and again: it watches
# the pipe's folder for the socket (inotify) and the suite's process for its
# end (a process descriptor), and connects once the socket is there; its wait
# for the suite's end blocks likewise. (Where the kernel gives neither, it
# looks every 50 ms.) Once the suite has ended, so does the driver, at once,
# without taking the bridge down piece by piece.
import ctypes
import fcntl
import os
import select
import sys
import time

CONNECT_PATIENCE_SECONDS = 60
END_PATIENCE_SECONDS = 10
FILTER_NAME = "HTML (StarWriter)"
FILTER_OPTIONS = "NoLineLimit"
# The exit code with which the suite asks to be started again (after it has
# made a new profile).
RESTART_REQUESTED = 81
PR_SET_PDEATHSIG = 1
SIGKILL = 9
IN_CREATE = 0x100
IN_MOVED_TO = 0x80
# How often the driver looks where the kernel tells it nothing.
LOOK_SECONDS = 0.05
C_LIBRARY = ctypes.CDLL(None, use_errno=True)


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def load_bridge():
    """The suite's bridge: its module and the two names the driver takes,
    from the site's folders; and what the suite's end takes, so that it is
    ready by then."""
    global uno, PropertyValue, NoConnectException
    if sys.flags.no_site:
        import site

        site.main()
    import shutil  # noqa: F401
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException


def properties(**values):
    result = []
    for name, value in values.items():
        item = PropertyValue()
        item.Name = name
        item.Value = value
        result.append(item)
    return tuple(result)


def file_url(path):
    plain = b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/-._~"
    return "file://" + "".join(
        chr(b) if b in plain else "%%%02X" % b for b in os.fsencode(os.path.abspath(path))
    )


def private_pipe():
    """A new folder of our own, 0700, where the suite makes its socket, and the
    pipe name that puts the socket there."""
    base = "/tmp" if os.access("/tmp", os.W_OK) else "/var/tmp"
    while True:
        token = "zolvaro-" + os.urandom(16).hex()
        folder = os.path.join(base, "OSL_PIPE_%d_%s" % (os.getuid(), token))
        try:
            os.mkdir(folder, 0o700)
        except FileExistsError:
            continue
        return folder, token + "/s"


def folder_watch(folder):
    """An inotify descriptor that becomes readable when a name is made in
    `folder`, or None where the kernel gives none."""
    descriptor = C_LIBRARY.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
    if descriptor < 0:
        return None
    if C_LIBRARY.inotify_add_watch(descriptor, os.fsencode(folder), IN_CREATE | IN_MOVED_TO) < 0:
        os.close(descriptor)
        return None
    return descriptor


def drain(descriptor):
    try:
        while os.read(descriptor, 4096):
            pass
    except BlockingIOError:
        pass


def close_other_descriptors():
    """Closes every descriptor but the standard three (those the process's
    folder lists, else every one up to the limit)."""
    try:
        descriptors = [int(name) for name in os.listdir("/proc/self/fd")]
    except OSError:
        descriptors = range(3, os.sysconf("SC_OPEN_MAX"))
    for descriptor in descriptors:
        if descriptor > 2:
            try:
                os.close(descriptor)
            except OSError:
                pass


def exit_code_of(status):
    """A wait status as an exit code: a signal's number, negative, when one
    ended the process."""
    if os.WIFSIGNALED(status):
        return -os.WTERMSIG(status)
    return os.WEXITSTATUS(status)


class SuiteProcess:
    """The suite's first process, started in a session (and process group) of
    its own and killed when the driver dies, its standard files on /dev/null
    and no other descriptor of the driver's open."""

    def __init__(self, arguments, environment):
        self.exit_code = None
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.setsid()
                C_LIBRARY.prctl(PR_SET_PDEATHSIG, SIGKILL)
                nothing = os.open(os.devnull, os.O_RDWR)
                for standard in (0, 1, 2):
                    os.dup2(nothing, standard)
                close_other_descriptors()
                os.execve(arguments[0], arguments, environment)
            finally:
                os._exit(127)
        # Readable once the process has ended; None where the kernel (before
        # Linux 5.3) or Python (before 3.9) gives none.
        try:
            self.descriptor = os.pidfd_open(self.pid)
        except (AttributeError, OSError):
            self.descriptor = None

    def poll(self):
        """The exit code once the process has ended (a signal's number,
        negative, when one ended it), else None; reaps it."""
        if self.exit_code is None:
            try:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
            except ChildProcessError:  # reaped by the system
                pid, status = self.pid, 0
            if pid == self.pid:
                self.exit_code = exit_code_of(status)
                if self.descriptor is not None:
                    os.close(self.descriptor)
                    self.descriptor = None
        return self.exit_code

    def await_end(self, seconds, other=None):
        """Waits at most `seconds` for the end of the process, or until the
        descriptor `other` (when given) becomes readable, whichever comes
        first; without a process descriptor at most LOOK_SECONDS."""
        if self.poll() is not None:
            return
        if self.descriptor is None:
            seconds = min(seconds, LOOK_SECONDS)
        watched = [d for d in (self.descriptor, other) if d is not None]
        select.select(watched, [], [], max(seconds, 0))

    def wait(self, seconds):
        """The exit code once the process has ended within `seconds`, else
        None."""
        deadline = time.monotonic() + seconds
        while self.poll() is None and time.monotonic() < deadline:
            self.await_end(deadline - time.monotonic())
        return self.poll()

    def kill_group(self):
        """Kills the process's group (the suite and what it started) and
        reaps the process; the process itself as well, in case it has not
        made its group yet."""
        try:
            os.killpg(self.pid, SIGKILL)
        except OSError:
            pass
        while self.poll() is None:
            try:
                os.kill(self.pid, SIGKILL)
            except OSError:
                pass
            self.wait(END_PATIENCE_SECONDS)


class Suite:
    """One soffice process on the profile and a connection to its desktop."""

    def __init__(self, program, profile, work):
        self.program = program
        self.profile = profile
        self.work = work
        self.pipe_folder, self.pipe_name = private_pipe()
        self.socket = os.path.join(self.pipe_folder, "s")
        say("pipe " + self.pipe_folder)
        # Watched before the suite starts, so that no name made is missed.
        self.pipe_watch = folder_watch(self.pipe_folder)
        self.desktop = None
        self.process = None
        self.launch()

    def launch(self):
        environment = dict(os.environ)
        environment["TMPDIR"] = self.work
        self.process = SuiteProcess(
            [
                self.program,
                "-env:UserInstallation=" + file_url(self.profile),
                "--headless",
                "--invisible",
                "--nologo",
                "--norestore",
                "--nodefault",
                "--nolockcheck",
                "--accept=pipe,name=%s;urp;" % self.pipe_name,
            ],
            environment,
        )
        say("started %d" % self.process.pid)

    def connect(self):
        """True once the suite answers on its pipe; false when it ended or
        did not answer in time."""
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local
        )
        deadline = time.monotonic() + CONNECT_PATIENCE_SECONDS
        # The suite makes its socket a moment before it listens on it: a
        # connection refused then is tried again after a little while.
        refused_pause = 0.001
        while time.monotonic() < deadline:
            if os.path.exists(self.socket):
                try:
                    context = resolver.resolve(
                        "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe_name
                    )
                    self.desktop = context.ServiceManager.createInstanceWithContext(
                        "com.sun.star.frame.Desktop", context
                    )
                    return True
                except NoConnectException:
                    pass
            ended = self.process.poll()
            if ended == RESTART_REQUESTED:
                self.launch()
                continue
            if ended is not None:
                return False
            if os.path.exists(self.socket) or self.pipe_watch is None:
                time.sleep(min(refused_pause, LOOK_SECONDS))
                refused_pause *= 2
            else:
                self.process.await_end(deadline - time.monotonic(), self.pipe_watch)
                drain(self.pipe_watch)
        return False

    def convert(self, document_url, html_url):
        document = self.desktop.loadComponentFromURL(
            document_url, "_blank", 0, properties(Hidden=True, ReadOnly=True)
        )
        if document is None:
            return "not-converted not-loaded"
        try:
            document.storeToURL(
                html_url,
                properties(FilterName=FILTER_NAME, FilterOptions=FILTER_OPTIONS, Overwrite=True),
            )
        finally:
            document.close(True)
        return "converted"

    def end(self):
        """Ends the suite: asked to terminate when it answered, killed with
        its group when it did not end by itself in a few seconds."""
        import shutil

        if self.desktop is not None:
            try:
                self.desktop.terminate()
                self.process.wait(END_PATIENCE_SECONDS)
            except Exception:
                pass
        self.process.kill_group()
        if self.pipe_watch is not None:
            os.close(self.pipe_watch)
        shutil.rmtree(self.pipe_folder, ignore_errors=True)


def start(program, profile, work):
    """The suite on the profile, rebuilt once when the suite does not come up
    on it; None when it does not come up at all, or when this Python has no
    bridge of the suite (it has said "unavailable no-bridge" then)."""
    for attempt in range(2):
        suite = Suite(program, profile, work)
        if attempt == 0:
            try:
                load_bridge()
            except Exception as error:  # no Python bridge of the suite here
                suite.end()
                say("unavailable no-bridge " + type(error).__name__)
                return None
        if suite.connect():
            return suite
        suite.end()
        if attempt == 0:
            import shutil

            shutil.rmtree(profile, ignore_errors=True)
    say("unavailable not-started")
    return None


def main():
    program, profile, work = sys.argv[1:4]
    os.umask(0o077)
    os.makedirs(profile, mode=0o700, exist_ok=True)
    # Another creator of the same user holds the profile: this one works on a
    # profile of its own inside the work folder, which is removed with it.
    lock = open(profile.rstrip("/") + ".lock", "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        profile = os.path.join(work, "profile")
    suite = start(program, profile, work)
    if suite is None:
        return
    say("ready")
    try:
        for line in sys.stdin:
            words = line.split()
            if words == ["quit"]:
                break
            if len(words) != 3 or words[0] != "convert":
                say("not-converted bad-request")
                continue
            try:
                say(suite.convert(words[1], words[2]))
            except Exception as error:
                # A bridge that is gone is a suite that is gone: it crashed,
                # or was ended.
                name = type(error).__name__
                if suite.process.poll() is not None or "isposed" in name + str(error):
                    say("crashed " + name)
                    return
                say("not-converted " + name)
    finally:
        suite.end()


main()
sys.stdout.flush()
os._exit(0)
