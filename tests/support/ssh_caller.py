#!/usr/bin/python3
"""An SSH caller for the end-to-end tests, built on paramiko.

    ssh_caller.py PORT USER PASSWORD METHOD STEP...

METHOD is how it authenticates: "password", "kbdint" (keyboard-interactive, the
password as the answer to every prompt), "none" (asked twice: the first "none" of a
connection is how a client learns the methods), "stall" (the key exchange only,
then nothing until the server closes) or "nosession" (the password, then nothing).  A session channel with a pty of 80x24 and a
shell follow, then the steps:

    wait:TEXT          until TEXT has arrived (after what earlier waits matched)
    type:TEXT          sends TEXT; \\r, \\n, \\x1b and the like are understood
    resize:COLSxROWS   a window change
    run:PROGRAM ARG..  runs PROGRAM in the folder given by env CALLER_DIR with its
                       standard input and output on the session; prints "RUN EXIT n"
    probe              (first) asks for what the server must refuse: a second session
                       beside the first, X11 and agent forwarding, exec, sftp, port
                       forwards both ways; prints "REFUSED what" or "GRANTED what"
    closed             until the server closes the session

Prints "STEP FAILED ..." and exits 3 when a step cannot be done; prints the end of
what was received ("SCREEN:" and the text) and "DONE" when all steps are done.
"""
import os
import select
import socket
import subprocess
import sys
import time

import paramiko

STEP_SECONDS = 15


def fail(what, screen):
    sys.stdout.write("STEP FAILED %s\nSCREEN:\n%s\n" % (what, screen[-4000:].decode("latin-1")))
    sys.stdout.flush()
    os._exit(3)


def connect(port, user, password, method):
    sock = socket.create_connection(("127.0.0.1", port), timeout=STEP_SECONDS)
    t = paramiko.Transport(sock)
    t.start_client(timeout=STEP_SECONDS)
    if method == "nosession":
        t.auth_password(user, password)
    if method in ("stall", "nosession"):
        start = time.time()
        while t.is_active() and time.time() - start < 60:
            time.sleep(0.05)
        print("CLOSED after %d ms" % int((time.time() - start) * 1000))
        os._exit(0)
    if method == "password":
        t.auth_password(user, password)
    elif method == "kbdint":
        t.auth_interactive(user, lambda title, instr, prompts: [password for _ in prompts])
    elif method == "none":
        try:
            t.auth_none(user)
        except paramiko.BadAuthenticationType as e:
            print("NONE REFUSED FIRST, offered %s" % ",".join(sorted(e.allowed_types)))
            t.auth_none(user)
    return t


def probe(t):
    def report(what, granted):
        print("%s %s" % ("GRANTED" if granted else "REFUSED", what))

    # One session channel at a time: a second one beside it is refused.
    c = t.open_session(timeout=STEP_SECONDS)
    try:
        t.open_session(timeout=STEP_SECONDS)
        report("second session", True)
    except (paramiko.ChannelException, paramiko.SSHException):
        report("second session", False)
    for what, ask in (("x11", lambda: c.request_x11()), ("agent", lambda: c.request_forward_agent(lambda ch: None)),
                      ("exec", lambda: c.exec_command("ls /"))):
        try:
            ask()
            report(what, True)
        except paramiko.SSHException:
            report(what, False)
    c.close()
    c = t.open_session(timeout=STEP_SECONDS)
    try:
        c.invoke_subsystem("sftp")
        report("sftp", True)
    except paramiko.SSHException:
        report("sftp", False)
    c.close()
    try:
        t.open_channel("direct-tcpip", ("127.0.0.1", 22), ("127.0.0.1", 5000), timeout=STEP_SECONDS)
        report("forward", True)
    except (paramiko.ChannelException, paramiko.SSHException):
        report("forward", False)
    try:
        report("listen", t.request_port_forward("127.0.0.1", 0) is not None)
    except paramiko.SSHException:
        report("listen", False)


def run_program(chan, args):
    """Returns what came from the server meanwhile: what came after the program's end
    (the server's next prompt) may have gone to the program too."""
    got = []
    p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=os.environ.get("CALLER_DIR", "."))
    out, inp = p.stdout.fileno(), p.stdin.fileno()
    os.set_blocking(out, False)
    while p.poll() is None:
        r, _, _ = select.select([chan, out], [], [], 0.5)
        if chan in r:
            data = chan.recv(65536)
            if not data:
                break
            got.append(data)
            try:
                os.write(inp, data)
            except (BrokenPipeError, OSError):
                pass
        if out in r:
            try:
                data = os.read(out, 65536)
            except BlockingIOError:
                data = None
            if data:
                chan.sendall(data)
    try:
        rest = os.read(out, 1 << 20)
        if rest:
            chan.sendall(rest)
    except (BlockingIOError, OSError):
        pass
    print("RUN EXIT %d" % p.wait(timeout=STEP_SECONDS))
    return b"".join(got)


def main():
    port, user, password, method = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    steps = sys.argv[5:]
    t = connect(port, user, password, method)
    if not t.is_authenticated():
        fail("authentication", b"")
    if steps and steps[0] == "probe":
        probe(t)
        steps = steps[1:]
    chan = t.open_session(timeout=STEP_SECONDS)
    chan.get_pty(term="xterm", width=80, height=24)
    chan.invoke_shell()
    screen = b""
    cursor = 0
    for step in steps:
        kind, _, arg = step.partition(":")
        if kind == "wait":
            want = arg.encode("latin-1")
            deadline = time.time() + STEP_SECONDS
            while screen.find(want, cursor) < 0:
                if time.time() > deadline:
                    fail(step, screen)
                # What came before the server closed the channel is still read.
                if chan.recv_ready() or chan.closed or chan.eof_received:
                    data = chan.recv(65536)
                    if not data:
                        fail(step, screen)
                    screen += data
                else:
                    select.select([chan], [], [], 0.2)
            cursor = screen.find(want, cursor) + len(want)
        elif kind == "type":
            chan.sendall(arg.encode("latin-1").decode("unicode_escape").encode("latin-1"))
        elif kind == "resize":
            cols, rows = arg.split("x")
            chan.resize_pty(width=int(cols), height=int(rows))
        elif kind == "run":
            screen += run_program(chan, arg.split(" "))
        elif kind == "closed":
            deadline = time.time() + STEP_SECONDS
            while not chan.closed and not chan.eof_received:
                if time.time() > deadline:
                    fail(step, screen)
                r, _, _ = select.select([chan], [], [], 0.2)
                if r and not chan.recv(65536):
                    break
        else:
            fail("unknown step " + step, screen)
    sys.stdout.write("SCREEN:\n%s\nDONE\n" % screen[-4000:].decode("latin-1"))
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
