# The creator's warm office suite: this driver keeps one LibreOffice of its
# own running headless and converts documents through the suite's automation
# interface, on request, for as long as the creator window is open.
#
# Started by office/office_driver_posix.cpp as
#   python3 -c <this text> <soffice program> <profile folder> <work folder>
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
import ctypes
import fcntl
import os
import secrets
import shutil
import signal
import subprocess
import sys
import time

CONNECT_PATIENCE_SECONDS = 60
FILTER_NAME = "HTML (StarWriter)"
FILTER_OPTIONS = "NoLineLimit"
# The exit code with which the suite asks to be started again (after it has
# made a new profile).
RESTART_REQUESTED = 81
PR_SET_PDEATHSIG = 1


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
except Exception as error:  # no Python bridge of the suite on this system
    say("unavailable no-bridge " + type(error).__name__)
    sys.exit(0)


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
        token = "zolvaro-" + secrets.token_hex(16)
        folder = os.path.join(base, "OSL_PIPE_%d_%s" % (os.getuid(), token))
        try:
            os.mkdir(folder, 0o700)
        except FileExistsError:
            continue
        return folder, token + "/s"


def die_with_parent():
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Suite:
    """One soffice process on the profile and a connection to its desktop."""

    def __init__(self, program, profile, work):
        self.program = program
        self.profile = profile
        self.work = work
        self.pipe_folder, self.pipe_name = private_pipe()
        say("pipe " + self.pipe_folder)
        self.desktop = None
        self.process = None
        self.launch()

    def launch(self):
        environment = dict(os.environ)
        environment["TMPDIR"] = self.work
        self.process = subprocess.Popen(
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
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            env=environment,
            start_new_session=True,
            preexec_fn=die_with_parent,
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
        while time.monotonic() < deadline:
            try:
                context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe_name
                )
                self.desktop = context.ServiceManager.createInstanceWithContext(
                    "com.sun.star.frame.Desktop", context
                )
                return True
            except NoConnectException:
                ended = self.process.poll()
                if ended == RESTART_REQUESTED:
                    self.launch()
                elif ended is not None:
                    return False
                time.sleep(0.05)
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
        if self.desktop is not None:
            try:
                self.desktop.terminate()
                self.process.wait(timeout=10)
            except Exception:
                pass
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except OSError:
            pass
        self.process.wait()
        shutil.rmtree(self.pipe_folder, ignore_errors=True)


def start(program, profile, work):
    """The suite on the profile, rebuilt once when the suite does not come up
    on it; None when it does not come up at all."""
    for attempt in range(2):
        suite = Suite(program, profile, work)
        if suite.connect():
            return suite
        suite.end()
        if attempt == 0:
            shutil.rmtree(profile, ignore_errors=True)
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
        say("unavailable not-started")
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
