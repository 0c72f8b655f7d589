#!/usr/bin/env python3
"""Makes the README's pictures of what a caller sees: a board is set up in a temporary
folder (scripts/make-board.sh), its node 1 takes a telnet call from 127.0.0.1, and a
small telnet caller here registers, shows the main menu, writes a message with the
full-screen editor and reads it.  The screens the node sent are kept as ANSI files
and drawn with ansilove (Debian package "ansilove") into PNG pictures.

    scripts/make-pictures.py [BUILD_DIR] [OUT_DIR]     (defaults: build, docs/pictures)

Everything the script starts ends with it; the temporary board is removed.
"""
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIMEOUT = 15.0
MAIN_PROMPT = b"Main (? menu, G bye): "
READ_PROMPT = b"Read (Enter=next, ?): "


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Caller:
    """A telnet caller that refuses every option and keeps what the node shows."""

    def __init__(self, port):
        deadline = time.time() + TIMEOUT
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=2)
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.2)
        self.screen = bytearray()
        self.cursor = 0
        self.state = 0
        self.verb = 0

    def _decode(self, data):
        for b in data:
            if self.state == 0:
                if b == 255:
                    self.state = 1
                else:
                    self.screen.append(b)
            elif self.state == 1:
                if 251 <= b <= 254:
                    self.verb, self.state = b, 2
                elif b == 250:
                    self.state = 3
                else:
                    if b == 255:
                        self.screen.append(b)
                    self.state = 0
            elif self.state == 2:
                answer = {251: 254, 253: 252}.get(self.verb)  # WILL -> DONT, DO -> WONT
                if answer:
                    self.sock.sendall(bytes([255, answer, b]))
                self.state = 0
            else:  # sub-negotiation up to IAC SE
                self.state = 0 if (self.state == 4 and b == 240) else (4 if b == 255 else 3)

    def wait_for(self, text, timeout=TIMEOUT):
        deadline = time.time() + timeout
        while True:
            at = self.screen.find(text, self.cursor)
            if at >= 0:
                self.cursor = at + len(text)
                return
            left = deadline - time.time()
            if left <= 0:
                tail = bytes(self.screen[-1500:]).decode("cp437", "replace")
                raise RuntimeError("no %r from the node; it showed at last:\n%s" % (text, tail))
            ready, _, _ = select.select([self.sock], [], [], left)
            if ready:
                data = self.sock.recv(65536)
                if not data:
                    raise RuntimeError("the node hung up while waiting for %r" % text)
                self._decode(data)

    def settle(self, quiet=0.5):
        """Reads until the node has sent nothing for quiet seconds."""
        while True:
            ready, _, _ = select.select([self.sock], [], [], quiet)
            if not ready:
                return
            data = self.sock.recv(65536)
            if not data:
                return
            self._decode(data)

    def mark(self):
        return len(self.screen)

    def since(self, mark):
        return bytes(self.screen[mark:])

    def answer_since(self, mark):
        """What came after the echo of the command typed at mark."""
        text = self.since(mark)
        end = text.find(b"\r\n")
        return text[end + 2:] if end >= 0 else text

    def type(self, keys):
        self.sock.sendall(keys.encode("cp437").replace(b"\xff", b"\xff\xff"))

    def line(self, text):
        self.type(text + "\r")


def wait_for_node(board, number, timeout=30.0):
    """Waits until the node's status record says it waits for callers."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            with open(os.path.join(board, "MAIN", "NODESTAT"), "rb") as f:
                f.seek(256 * number + 1)
                b = f.read(2)
                if len(b) == 2 and b[0] + 256 * b[1] == 2:
                    time.sleep(1.0)  # then the modem is set up
                    return
        except OSError:
            pass
        time.sleep(0.1)
    raise RuntimeError("node %d did not come up" % number)


def picture(ansi, name, out_dir, work):
    """Draws the ANSI bytes into out_dir/name.png (80 columns, the VGA font)."""
    source = os.path.join(work, name + ".ans")
    with open(source, "wb") as f:
        # The terminal queries are no part of the picture.
        f.write(ansi.replace(b"\x1b[6n", b""))
    target = os.path.join(out_dir, name + ".png")
    subprocess.run(["ansilove", "-q", "-c", "80", "-o", target, source], check=True)
    print("wrote", os.path.relpath(target, ROOT))


def session(port, out_dir, work):
    c = Caller(port)
    c.wait_for(b"\x1b[6n")
    c.type("\x1b[24;80R")  # an ANSI terminal of 24 lines and 80 columns
    c.wait_for(b"press <Esc> to enter BBS")
    c.type("\x1b")
    c.wait_for(b"full name?")
    c.line("Ann Example")
    c.wait_for(b"register? (Y/N)")
    c.type("Y")
    c.wait_for(b"Which language? ")
    c.line("")
    for prompt in (b"Choose a password: ", b"once more: "):
        c.wait_for(prompt)
        c.line("secret")
    for prompt, answer in ((b"City: ", "Springfield"), (b"Address: ", "1 Main Street"),
                           (b"Post code and town: ", "12345 Springfield"), (b"Home phone: ", "555 0101"),
                           (b"Work phone: ", "555 0102")):
        c.wait_for(prompt)
        c.line(answer)
    c.wait_for(b"How did you find us? ")
    c.line("A friend")
    c.wait_for(b"What brings you here? ")
    c.line("The files")
    c.wait_for(b"yourself (Y/N)? ")
    c.line("N")
    c.wait_for(b"Password: ")
    c.line("secret")
    c.wait_for(MAIN_PROMPT, 30)
    c.settle()

    # The main menu, as "?" shows it.
    c.line("area main")
    c.wait_for(MAIN_PROMPT)
    c.settle()
    at = c.mark()
    c.line("?")
    c.wait_for(MAIN_PROMPT)
    c.settle()
    picture(c.answer_since(at), "main-menu", out_dir, work)

    # The full-screen editor with a message being written.
    c.line("r")
    c.wait_for(READ_PROMPT)
    c.settle()
    c.line('e All "Welcome to the board"')
    c.wait_for(b"Which editor? ")
    c.type("F\r")
    c.wait_for(b"F2=save")
    at = c.mark()
    for text in ("Hello everybody,", "", "the file area has a new upload directory, and the",
                 "mail box takes private messages from today on.", "", "Have a good day,", "Ann"):
        c.type(text + "\r")
    c.settle(1.0)
    # The editor draws its frame first: the picture starts with it.
    start = c.screen.rfind(b"\x1b[2J", 0, at)
    picture(bytes(c.screen[start if start >= 0 else at - 4000:]), "editor", out_dir, work)
    c.type("\x1a")  # Ctrl+Z saves
    c.wait_for(b"Your message is saved as #1.")
    c.wait_for(READ_PROMPT)
    c.settle()

    # The message read back.
    at = c.mark()
    c.line("1")
    c.wait_for(READ_PROMPT)
    c.settle()
    picture(c.answer_since(at), "reading", out_dir, work)
    c.line("G Y")
    c.settle(1.0)
    c.sock.close()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    out_dir = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "pictures"))
    if not shutil.which("ansilove"):
        sys.exit("ansilove is not installed (Debian: apt-get install ansilove)")
    if not os.path.exists(os.path.join(build, "tarn-hub")):
        sys.exit("no tarn-hub in %s: build first (scripts/build.sh)" % build)
    os.makedirs(out_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="pictures.")
    node = None
    try:
        board = os.path.join(work, "board")
        port = free_port()
        subprocess.run([os.path.join(ROOT, "scripts", "make-board.sh"), build, board, str(port)],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True, timeout=120)
        with open(os.path.join(work, "node1.out"), "wb") as out:
            node = subprocess.Popen(["./TARN-HUB", "1"], cwd=board, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        wait_for_node(board, 1)
        session(port, out_dir, work)
    finally:
        if node is not None:
            try:
                os.killpg(node.pid, signal.SIGTERM)
                node.wait(timeout=10)
            except ProcessLookupError:
                pass
            except subprocess.TimeoutExpired:
                os.killpg(node.pid, signal.SIGKILL)
                node.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
