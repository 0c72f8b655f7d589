#!/usr/bin/env python3
"""Writes the board's shipped caller screens: the menu screens and help files in
board/MENUS and the bulletins in board/BULLETS.

    scripts/make-screens.py          # from the repository root

The screens are ANSI colour with code page 437 line drawing (the files hold bytes,
not UTF-8), 78 columns at most so that the node never wraps a line, and at most 22
lines so that they fit a 24-line screen with the command prompt.  Command words are
taken from the English language file, so a screen always names the words the node
knows, with the part a caller must type in brackets: [Syso]p for "Syso'p".  Text
macros fill in the caller's name (&un), the time (&tu, &utl) and the area (&an).
Colour is all the screens use of ANSI: a caller without ANSI gets the same
characters with the codes stripped.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MENUS = os.path.join(ROOT, "board", "MENUS")
BULLETS = os.path.join(ROOT, "board", "BULLETS")
MAX_WIDTH = 78
MAX_LINES = 22

# The longest values the macros may insert, to check the widths here.
MACRO_WIDTH = {"&un": 30, "&uf": 30, "&an": 30, "&$n": 3, "&th": 2, "&tm": 2, "&tu": 4,
               "&utl": 6, "&asu": 7, "&asy": 7, "&td": 22}


def sgr(code):
    return "\x1b[" + code + "m"


RESET = sgr("0")
FRAME = sgr("0;36")       # box lines
TITLE = sgr("1;37")       # box titles
KEY = sgr("1;33")         # what the caller types
REST = sgr("0;37")        # the rest of a word
DESC = sgr("0;36")        # what a command does
VALUE = sgr("1;37")       # macro values
LABEL = sgr("0;36")
BAR = sgr("1;37;44")      # the title bar
TEXT = sgr("0;37")
HEAD = sgr("1;36")


def load_words():
    words = {}
    path = os.path.join(MENUS, "LUMATEXT.E")
    with open(path, "rb") as f:
        for raw in f.read().splitlines():
            line = raw.decode("cp437")
            m = re.match(r"^(9\d\d) (.*)$", line)
            if m:
                words[int(m.group(1))] = m.group(2)
    return words


WORDS = load_words()


def visible(text):
    """The width text takes on the screen, macros at their longest."""
    text = re.sub(r"\x1b\[[0-9;]*[A-Za-z]", "", text)
    for macro, width in sorted(MACRO_WIDTH.items(), key=lambda m: -len(m[0])):
        text = text.replace(macro, "x" * width)
    return len(text.replace("&&", "&"))


def word(number):
    """A command word with the part to type in brackets (the colour before it is REST)."""
    entry = WORDS[number]
    key, rest = entry.split("'", 1)
    return "[" + KEY + key + REST + "]" + rest


def symbol(text):
    return "[" + KEY + text + REST + "]"


def pad(text, width):
    return text + " " * (width - visible(text))


def box(title, items, inner):
    """A single-line box: items are (word, what it does) pairs."""
    wordw = max(visible(w) for w, _ in items) + 2
    assert visible(title) + 4 <= inner, title
    lines = [FRAME + "\u250c\u2500 " + TITLE + title + FRAME + " " + "\u2500" * (inner - visible(title) - 3) + "\u2510"]
    for w, what in items:
        cell = " " + REST + pad(w, wordw) + DESC + what
        assert visible(cell) < inner, (title, w, what)
        lines.append(FRAME + "\u2502" + pad(cell, inner) + FRAME + "\u2502")
    lines.append(FRAME + "\u2514" + "\u2500" * inner + "\u2518")
    return lines


def side_by_side(boxes, gap=" ", margin="  "):
    height = max(len(b) for b in boxes)
    rows = []
    for b in boxes:
        width = visible(b[0])
        while len(b) < height:
            b.insert(-1, FRAME + "\u2502" + " " * (width - 2) + FRAME + "\u2502")
    for i in range(height):
        rows.append(margin + gap.join(b[i] for b in boxes))
    return rows


def title_bar(name):
    inner = MAX_WIDTH - 2
    left = " \u2591\u2592\u2593 TARN-HUB \u2593\u2592\u2591"
    right = name + "  "
    middle = inner - len(left) - len(right)
    return [
        FRAME + "\u2554" + "\u2550" * inner + "\u2557",
        FRAME + "\u2551" + BAR + left + " " * middle + sgr("1;33;44") + right + FRAME + "\u2551",
        FRAME + "\u255a" + "\u2550" * inner + "\u255d",
    ]


def status_lines():
    dot = DESC + "  \u00b7  "
    return [
        "  " + LABEL + "Caller " + VALUE + "&un" + dot + LABEL + "on line " + VALUE + "&tu" + LABEL + " of " +
        VALUE + "&utl" + LABEL + " min",
        "  " + LABEL + "Area   " + VALUE + "&an" + dot + VALUE + "&asu" + LABEL + " new, " + VALUE + "&asy" +
        LABEL + " to you",
    ]


# The words that work in every menu, and the menu word of each menu.
GLOBAL_WORDS = [921, 905, 906, 917, 909, 929, 908, 903, 922, 926, 924, 966, 984, None, 900]
MENU_WORD = {"M": 921, "R": 905, "F": 906, "B": 917, "C": 909, "$": 908, "U": 929}


def footer(menu):
    words = [w for w in GLOBAL_WORDS if w != MENU_WORD[menu]]
    parts = [word(w) if w else symbol("Sys") + "tem" for w in words]
    lines, line = [], ""
    for p in parts:
        if line and visible(line + " " + p) > MAX_WIDTH - 4:
            lines.append(line)
            line = ""
        line = line + " " + p if line else p
    line += "  " + symbol("?") + DESC + " this menu"
    lines.append(line)
    rule = "  " + FRAME + "\u2500\u2500 " + TITLE + "In every menu " + FRAME + "\u2500" * (MAX_WIDTH - 19)
    return [rule] + ["  " + REST + l for l in lines]


def menu_screen(menu, name, boxes, hints):
    lines = title_bar(name) + status_lines() + [""] + side_by_side(boxes)
    if menu != "M":
        lines += footer(menu)
    lines += ["  " + TEXT + h for h in hints]
    return lines


INNER = 22
WIDE = 35


def main_menu():
    places = box("Menus and places", [(word(905), "read messages"), (word(906), "file areas"),
                                      (word(917), "the board's news"), (word(909), "other callers"),
                                      (word(929), "your settings"), (word(908), "for the sysop"),
                                      (word(903), "change the area"), (word(922), "open a door"),
                                      (word(926), "get your pad")], WIDE)
    todo = box("Things to do", [(word(924), "a line to a node"), (word(984), "write to the sysop"),
                                (word(965), "the user list"), (word(968), "your time today"),
                                (word(901), "short or long prompt"), (word(966), "help topics"),
                                (symbol("Sys") + "tem", "about this board"), (word(900), "log off"),
                                (symbol("?"), "this menu")], WIDE)
    return menu_screen("M", "Main Menu", [places, todo], [
        "Type a word, or its bracketed part, and Enter.  Several words on one line",
        "work too: " + KEY + "R + +" + TEXT + " reads the next two messages.  Enter alone: read menu.",
    ])


def read_menu():
    move = box("Move", [(symbol("+"), "next"), (symbol("-"), "previous"), (symbol("."), "again"),
                        (symbol("<"), "replied to"), (symbol(">"), "first reply"),
                        (symbol("="), "next reply"), (KEY + "42" + REST, "number 42"),
                        (KEY + "Enter" + REST, "next new")], INNER)
    write = box("Write", [(word(904), "a new one"), (word(911), "answer it"), (word(927), "yours"),
                          (word(943), "to an area"), (word(971), "this one"), (word(972), "bring back")],
                INNER)
    look = box("Look", [(word(988), "subjects"), (word(980), "all areas"), (word(961), "for later"),
                        (word(925), "to pad"), (word(981), "leave it")], INNER)
    return menu_screen("R", "Read Messages", [move, write, look], [
        KEY + "+ 5" + TEXT + " skips four and shows the fifth; " + KEY + "Mark ?" + TEXT +
        " and " + KEY + "Help READ" + TEXT + " tell more.",
    ])


def file_menu():
    get = box("Get and give", [(word(915), "files to you"), (word(916), "files to us"), (word(959), "look inside a file")], WIDE)
    find = box("Find", [(word(919), "all files"), (word(948), "by name"), (word(949), "by keyword"),
                        (word(958), "since a date")], WIDE)
    return menu_screen("F", "File Areas", [get, find], [
        "Asked for directories, type " + KEY + "?" + TEXT + " to see them, or " + KEY + "*" + TEXT +
        " for all.  A mask: " + KEY + "*.ZIP" + TEXT,
    ])


def bulletin_menu():
    news = box("Bulletins of this area", [(KEY + "1" + REST, "read bulletin 1, and so on"),
                                          (word(918), "what there is to read"),
                                          (word(915), "a bulletin to keep")], 50)
    return menu_screen("B", "Bulletins", [news], [
        "New here?  In the Main Board area read " + KEY + "1" + TEXT + ", " + KEY + "2" + TEXT + " and " + KEY +
        "3" + TEXT + ": welcome, rules, menus.",
    ])


def chat_menu():
    who = box("Callers", [(word(923), "is on line"), (word(973), "for chat or not")], WIDE)
    talk = box("Talk", [(word(907), "the sysop"), (word(982), "with a node"), (word(924), "one line to a node")],
               WIDE)
    return menu_screen("C", "Chat", [who, talk], [
        "Typing " + KEY + "Talk 2" + TEXT + " asks the caller on node 2 to chat; " + KEY + "Who" + TEXT +
        " shows the node numbers.",
    ])


def sysop_menu():
    board = box("Board", [(word(910), "configuration"), (word(914), "user editor"), (word(920), "system info"),
                          (word(912), "a node's log"), (word(960), "command shell"), (word(975), "old messages")],
                WIDE)
    files = box("Files", [(word(956), "new files"), (word(946), "entries"), (word(957), "files"),
                          (word(983), "move entries"), (word(979), "area upkeep")], WIDE)
    return menu_screen("$", "Sysop Menu", [board, files], [
        "Only callers with sysop rights reach this menu.",
    ])


def utility_menu():
    you = box("About you", [(word(931), "where you live"), (word(932), "your phone numbers"),
                            (word(936), "choose a new one"), (word(976), "the name you use"),
                            (word(938), "the board's language"), (word(913), "what logon shows"),
                            (word(930), "all your settings")], WIDE)
    screen = box("Screen and files", [(word(933), "lines on a page"), (word(934), "colour or not"),
                                      (word(935), "line drawing or not"), (word(947), "colour where"),
                                      (word(937), "clearing the screen"), (word(955), "for file transfers"),
                                      (word(964), "packs for your pad"), (word(902), "background tasks")], WIDE)
    return menu_screen("U", "Your Settings", [you, screen], [
        KEY + "Show" + TEXT + " lists every setting.  Each question offers the present answer.",
    ])


def mark_menu():
    mark = box("Mark messages to read or dump", [(KEY + "42" + REST, "mark message 42"),
                                                 (word(928), "by date, name, subject or text"),
                                                 (word(962), "every message from one number to another"),
                                                 (word(963), "forget every mark"),
                                                 (word(985), "how many are marked")], 66)
    return title_bar("Marking") + [""] + side_by_side([mark]) + ["", "  " + TEXT + "Marked messages come first "
                                                                  "when you press Enter in the read menu.",
                                                                  "  " + TEXT + "Enter alone ends marking."]


# ---------------------------------------------------------------------------- help


def help_page(title, paragraphs):
    lines = title_bar(title) + [""]
    for p in paragraphs:
        if isinstance(p, tuple):  # a heading
            if len(lines) > 4:
                lines.append("")
            lines.append("  " + HEAD + p[0])
            continue
        lines.append("  " + TEXT + p if p else "")
    return lines


def kw(text):
    return KEY + text + TEXT


def help_menu():
    topics = [("MAIN", "getting around: words, typing ahead, the main menu"),
              ("READ", "reading messages and moving between them"),
              ("MARK", "marking messages and dumping them to your pad"),
              ("FILE", "finding, downloading and uploading files"),
              ("BULL", "bulletins"),
              ("CHAT", "who is on line, node messages, talking, paging"),
              ("UTIL", "your settings"),
              ("FSE", "the keys of the full-screen editor"),
              ("SYSP", "the sysop menu")]
    rows = box("Help topics", [(KEY + t + REST, what) for t, what in topics], 70)
    return title_bar("Help") + [""] + side_by_side([rows]) + [
        "", "  " + TEXT + "Type a topic and Enter, or Enter alone to go back.  From any menu " + kw("Help READ"),
        "  " + TEXT + "goes straight to a topic."]


HELP = {
    "MAIN": ("Getting around", [
        ("Command words",),
        "Every command is a word.  You may type it whole or shorten it down to the",
        "part shown in brackets: " + kw("[G]oodbye") + " takes " + kw("G") + ", " + kw("Go") + " or " + kw("Goodbye") +
        ", and " + kw("[Syso]p") + " takes",
        kw("Syso") + " or " + kw("Sysop") + ".  Upper or lower case does not matter.",
        ("Typing ahead",),
        "Put several words on one line and they run one after the other:",
        kw("R + +") + " goes to the read menu and shows the next two messages.  A command",
        "that asks questions takes its answers from the line too: " + kw("Help READ") + ".",
        ("The menus",),
        "The main menu leads to the read, file, bulletin, chat, utility and sysop",
        "menus; the words at the foot of each menu work everywhere.  " + kw("?") + " shows the",
        "menu you are in, and the prompt names it.  " + kw("Enter") + " alone takes you to the",
        "read menu, and there shows the next new message.",
        kw("Time") + " in the main menu shows the minutes you have left today."
    ]),
    "READ": ("Reading messages", [
        "You read in the current area; " + kw("Area") + " changes it (" + kw("Area MAIN") + ").",
        kw("Enter") + " alone shows the next new message, and moves to the next area",
        "with news when this one has none.",
        kw("+") + " and " + kw("-") + " step forward and back, " + kw("+ 10") + " jumps ten on, " + kw(".") +
        " shows the message again.",
        "A number reads that message.  " + kw("<") + " goes to the message this one answers,",
        kw(">") + " to its first answer and " + kw("=") + " to the next answer to the same message.",
        ("Writing",),
        kw("Enter") + " (the word) writes a new message: " + kw("Enter John Smith \"Hello\"") + " asks",
        "only for the text.  " + kw("Reply") + " answers the message you are reading,",
        kw("Edit") + " changes one you wrote, " + kw("Move") + " moves it to another area.",
        kw("Kill") + " deletes the current message, " + kw("Unkill 42") + " brings message 42 back.",
        ("Looking around",),
        kw("Headers") + " lists the subjects of a range, " + kw("List") + " all areas, " + kw("Resign") +
        " leaves",
        "an area you need not follow.  " + kw("Mark") + " and " + kw("Dump") + ": see " + kw("Help MARK") + ".",
    ]),
    "MARK": ("Marking and dumping", [
        ("Mark",),
        kw("Mark") + " picks messages of the current area to read next: " + kw("Mark 42") + ",",
        kw("Mark Search") + " (by date, sender, receiver, subject or text), " + kw("Mark Range") + ",",
        kw("Mark Clear") + " forgets them, " + kw("Mark Count") + " counts them.  " + kw("Enter") +
        " alone in the",
        "read menu then shows the marked messages in turn.",
        ("Dump",),
        kw("Dump") + " copies messages into your scratch pad to read off line:",
        kw("Dump Current") + " the message you read, " + kw("Dump Unread") + " the new ones here,",
        kw("Dump New") + " the new ones of every area, " + kw("Dump Areas") + " the list of areas.",
        ("Transfer",),
        kw("Transfer") + " sends you the pad, packed with the archiver of your settings,",
        "with your file protocol.  The pad is emptied when it arrived.",
    ]),
    "FILE": ("File areas", [
        "Each message area can have file directories.  In the file menu:",
        kw("List") + " shows every file of the directories you choose, " + kw("Mask") + " the files",
        "whose names match a mask (" + kw("*.ZIP") + ", " + kw("GAME?.*") + "), " + kw("Search") +
        " the files whose",
        "name or description holds a word, " + kw("New") + " the files since a date.",
        "Asked which directories, type " + kw("*") + " for all, a beginning such as " + kw("UP") + ",",
        "or " + kw("?") + " for the list.",
        ("Getting and giving",),
        kw("Download") + " sends files to you with your protocol: name them, or give a",
        "mask such as " + kw("*.ZIP") + ".  " + kw("Upload") + " takes files from you into the upload directory;",
        "please describe each one.  " + kw("View") + " shows what a ZIP or ARJ file holds.",
        "Your protocol and your archiver are set in the utility menu.",
    ]),
    "BULL": ("Bulletins", [
        "Bulletins are the board's news.  Each area may have its own set; the",
        "bulletin menu shows those of the area you are in.",
        "",
        "Type the number of a bulletin to read it, " + kw("List") + " to see what there is,",
        "and " + kw("Download 2") + " to take bulletin 2 home as a file.",
        "",
        "The board's own bulletins (welcome, rules, the menus) are in the Main",
        "Board area: " + kw("Area MAIN") + ", then " + kw("B 1") + ".",
    ]),
    "CHAT": ("Chat", [
        kw("Who") + " lists the callers on every node with what they are doing.",
        kw("Node 2 Hello there") + " sends one line to the caller on node 2;",
        kw("Node 2") + " lets you type several lines, Enter alone ends.",
        kw("Talk 2") + " asks the caller on node 2 to chat; when the other caller",
        "types " + kw("Talk") + " and your node number in time, the chat begins.",
        kw("Available") + " switches whether others may send to you and ask you.",
        kw("Page") + " rings for the sysop.  If nobody comes within a little while,",
        "leave a " + kw("Comment") + " instead: the sysop reads every one.",
    ]),
    "UTIL": ("Your settings", [
        kw("Show") + " lists all your settings.  Each command asks its question with",
        "the present answer, so Enter alone keeps it.",
        kw("Address") + ", " + kw("Phone") + " and " + kw("Name") + " change what we know of you;",
        kw("Logon") + " decides whether others may see your address and phone",
        "numbers in the user list, and whether the board lists the areas with",
        "news when you log on.  " + kw("Password") + " asks the old one first.",
        kw("Screen") + " sets the lines of your screen (0 never stops a page);",
        kw("Ansi") + " colour and " + kw("Ibm") + " line drawing follow your terminal, and",
        kw("Graphics") + " and " + kw("Clear") + " choose them for menus, messages and bulletins.",
        kw("Language") + " picks the board's language, " + kw("Protocol") + " the way files travel,",
        kw("Archiver") + " how your pad is packed, and " + kw("Background") + " switches background tasks.",
    ]),
    "SYSP": ("The sysop menu", [
        "Only the sysop and co-sysops reach this menu.",
        kw("Config") + " edits the board's configuration, " + kw("Users") + " the user records.",
        kw("Info") + " shows the state of the system, " + kw("Log") + " a node's usage log.",
        kw("Install") + " adds files to a directory, " + kw("Edit") + " changes file entries,",
        kw("Delete") + " removes files, " + kw("Classify") + " moves entries between",
        "directories, " + kw("Tidy") + " asks the upkeep questions of the file areas.",
        kw("Purge") + " deletes old messages, " + kw("Shell") + " opens a command shell.",
    ]),
}


# ---------------------------------------------------------------------------- bulletins


def bulletin(title, lines):
    return title_bar(title) + [""] + ["  " + TEXT + l if l else "" for l in lines]


def welcome():
    return bulletin("Welcome", [
        "Hello " + VALUE + "&uf" + TEXT + ", and welcome to the board!",
        "",
        "This is a multi-line board: other callers may be on line with you right",
        "now (" + kw("Who") + " in the chat menu shows them).  Here you can read and write",
        "messages in the message areas, some of them shared with other boards over",
        "TarnNet, find and exchange files, open doors, and chat.",
        "",
        "Start with the bulletins " + kw("2") + " (the rules) and " + kw("3") + " (how the menus work).",
        "Then type " + kw("R") + " and press Enter to read what is new.",
        "",
        "Your time today: " + VALUE + "&utl" + TEXT + " minutes.  Today is " + VALUE + "&td" + TEXT + ".",
        "",
        "Questions?  " + kw("Comment") + " writes to the sysop from any menu.",
    ])


def rules():
    return bulletin("Board Rules", [
        HEAD + "1." + TEXT + " Use your real name.  One account per person.",
        HEAD + "2." + TEXT + " Be civil.  Argue about ideas, never about people.",
        HEAD + "3." + TEXT + " Keep to the subject of each area; the Main Board takes the rest.",
        HEAD + "4." + TEXT + " TarnNet areas reach other boards: write as a guest in their house.",
        HEAD + "5." + TEXT + " No commercial advertising, chain letters or pirated software.",
        HEAD + "6." + TEXT + " Upload only files you may give away, and describe them well.",
        HEAD + "7." + TEXT + " Private messages are private to the other callers, not to the",
        "   sysop, who must be able to look after the board.",
        HEAD + "8." + TEXT + " Share the lines: log off when you are done, and do not keep a",
        "   node busy doing nothing.",
        "",
        "Callers who break the rules lose their access.",
        "Thank you, " + VALUE + "&uf" + TEXT + ", and enjoy the board!",
    ])


def menus_bulletin():
    return bulletin("How the Menus Work", [
        "Every command is a word, and you may shorten it to the bracketed part:",
        kw("[R]ead") + " takes " + kw("R") + ", " + kw("[Syso]p") + " takes " + kw("Syso") +
        ".  Type " + kw("?") + " to see the menu you are in.",
        "",
        "The prompt shows the time, the area you are in and the menu.",
        "",
        "Words can follow each other on one line, answers included:",
        "   " + kw("R + +") + "             read menu, then the next two messages",
        "   " + kw("Area MAIN") + "         straight to the Main Board area",
        "   " + kw("Help FILE") + "         straight to the help on file areas",
        "",
        "Enter alone takes you to the read menu and then through the new messages",
        "of every area you follow.  " + kw("Goodbye") + " logs off; " + kw("Goodbye Y") + " without a question.",
    ])


def bulletin_list():
    rows = box("Bulletins of the Main Board", [(KEY + "1" + REST, "Welcome to the board"),
                                               (KEY + "2" + REST, "Board rules"),
                                               (KEY + "3" + REST, "How the menus work")], 50)
    return side_by_side([rows]) + ["  " + TEXT + "Type the number to read one."]


def archiver_list():
    rows = box("Packing your scratch pad", [(KEY + "Z" + REST, "ZIP"), (KEY + "A" + REST, "ARC"),
                                           (KEY + "L" + REST, "LHA"), (KEY + "J" + REST, "ARJ"),
                                           (KEY + "N" + REST, "not packed")], 40)
    return side_by_side([rows])


def area_list():
    # The areas of a new board; the sysop keeps this list with the areas.
    rows = box("Message areas", [(KEY + "Info" + REST, "Info from TarnNet"),
                                 (KEY + "Mail" + REST, "Mail Box (Local && TarnNet)"),
                                 (KEY + "Luma" + REST, "Luma Support"),
                                 (KEY + "Main" + REST, "Main Board")], 50)
    return side_by_side([rows]) + ["  " + TEXT + "Type the beginning of an area's name."]


def door_list():
    # The doors of the Main Board's door group; a new board has none.
    rows = box("Doors", [("", "The sysop has not installed any doors yet.")], 50)
    return side_by_side([rows]) + ["  " + TEXT + "Press Enter to go back."]


def directory_list():
    # The file directories of the Main Board's file group on a new board.
    rows = box("File directories", [(KEY + "Uploads" + REST, "new files from the callers")], 50)
    return side_by_side([rows]) + ["  " + TEXT + "Type the beginning of a name, or " + KEY + "*" + TEXT + " for all."]


# ---------------------------------------------------------------------------- output


def write(path, lines):
    for n, line in enumerate(lines, 1):
        if visible(line) > MAX_WIDTH:
            sys.exit("%s line %d is %d columns wide" % (path, n, visible(line)))
        if len(line) > 250:
            sys.exit("%s line %d is %d bytes long" % (path, n, len(line)))
    if len(lines) > MAX_LINES:
        sys.exit("%s has %d lines" % (path, len(lines)))
    text = "\r\n".join(line + RESET if "\x1b" in line else line for line in lines) + "\r\n"
    with open(path, "wb") as f:
        f.write(text.encode("cp437"))


def main():
    os.makedirs(BULLETS, exist_ok=True)
    screens = {
        "MAINMENU.E": main_menu(), "READMENU.E": read_menu(), "FILEMENU.E": file_menu(),
        "BULLMENU.E": bulletin_menu(), "CHATMENU.E": chat_menu(), "SYSPMENU.E": sysop_menu(),
        "UTILMENU.E": utility_menu(), "MARKMENU.E": mark_menu(), "HELPMENU.E": help_menu(),
    }
    for topic, (title, paragraphs) in HELP.items():
        screens["HELP" + topic + ".E"] = help_page(title, paragraphs)
    for name, lines in screens.items():
        write(os.path.join(MENUS, name), lines)
    write(os.path.join(BULLETS, "MAIN0001.E"), welcome())
    write(os.path.join(BULLETS, "MAIN0002.E"), rules())
    write(os.path.join(BULLETS, "MAIN0003.E"), menus_bulletin())
    write(os.path.join(BULLETS, "MAINLIST"), bulletin_list())
    write(os.path.join(BULLETS, "AREALIST.E"), area_list())
    write(os.path.join(MENUS, "ARCLIST.E"), archiver_list())
    write(os.path.join(BULLETS, "DOORMAIN.E"), door_list())
    write(os.path.join(BULLETS, "DIRSMAIN.E"), directory_list())


if __name__ == "__main__":
    main()
