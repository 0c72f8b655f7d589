#!/usr/bin/env python3
"""A visitor in a real browser (headless Chromium through Selenium): opens a web
node's page, registers as a new caller, reads the main menu, writes a message in
the full-screen editor and reads it back, downloads a file with ZModem, which the
page saves through the browser, and uploads one chosen in the page.

  web_browser.py URL DOWNLOAD_DIR NAME PASSWORD FILE UPLOAD_PATH [SHOT_DIR]

Prints its steps and DONE at the end; on a failure, what the terminal showed.  With
SHOT_DIR it saves screenshots of the page there (for the README)."""
import os
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

url, download_dir, name, password, wanted, upload = sys.argv[1:7]
shots = sys.argv[7] if len(sys.argv) > 7 else ""

opts = webdriver.ChromeOptions()
for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
            "--window-size=1000,700", "--no-first-run", "--disable-extensions",
            "--user-data-dir=" + os.path.join(download_dir, ".chromium")):
    opts.add_argument(arg)
opts.binary_location = "/usr/bin/chromium"
opts.add_experimental_option("prefs", {
    "download.default_directory": download_dir,
    "download.prompt_for_download": False,
    "safebrowsing.enabled": False,
})
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)
driver.set_script_timeout(10)

# Everything the terminal is given, as text, kept by a hook on its write().
HOOK = """
const t = window.boardTerminal;
if (!t.__seen) {
  t.__seen = '';
  const dec = new TextDecoder();
  const write = t.write.bind(t);
  t.write = function (d, cb) {
    t.__seen += typeof d === 'string' ? d : dec.decode(d, {stream: true});
    return write(d, cb);
  };
}
"""
cursor = 0


def seen():
    return driver.execute_script("return window.boardTerminal.__seen || '';")


def screen():
    return driver.execute_script("""
      const b = window.boardTerminal.buffer.active; const out = [];
      for (let i = 0; i < b.length; ++i) out.push(b.getLine(i).translateToString(true));
      return out.join('\\n');""")


def fail(why):
    print("FAILED: " + why)
    try:
        print("PAGE SAYS: " + driver.find_element(By.ID, "state").text + " / " +
              driver.find_element(By.ID, "transfer").text)
        for entry in driver.get_log("browser"):
            print("BROWSER LOG: " + str(entry))
    except Exception as e:
        print(e)
    print("---- screen ----")
    try:
        print(screen())
    except Exception as e:  # the page itself is gone
        print(e)
    driver.quit()
    sys.exit(1)


def wait_for(text, seconds=15):
    global cursor
    deadline = time.time() + seconds
    while time.time() < deadline:
        s = seen()
        at = s.find(text, cursor)
        if at >= 0:
            cursor = at + len(text)
            print("SAW " + text.strip())
            return
        time.sleep(0.05)
    fail("no " + repr(text))


def keys(*what):
    box = driver.find_element(By.CSS_SELECTOR, ".xterm-helper-textarea")
    box.send_keys(*what)


def line(text):
    keys(text, Keys.ENTER)


def shot(name_):
    if shots:
        driver.save_screenshot(os.path.join(shots, name_))


try:
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": download_dir})
    driver.get(url)
    driver.execute_script(HOOK)
    deadline = time.time() + 10
    while "Bulletin board" == driver.title and time.time() < deadline:
        time.sleep(0.05)
    print("TITLE " + driver.title)

    wait_for("press <Esc> to enter BBS")
    keys(Keys.ESCAPE)
    wait_for("full name?")
    shot("web-welcome.png")
    line(name)
    wait_for("register? (Y/N)")
    keys("Y")
    wait_for("Which language? ")
    line("")
    wait_for("Choose a password: ")
    line(password)
    wait_for("once more: ")
    line(password)
    for field in ("City: ", "Address: ", "Post code and town: ", "Home phone: ", "Work phone: "):
        wait_for(field)
        line("Springfield" if field == "City: " else "1")
    wait_for("How did you find us? ")
    line("A search")
    wait_for("What brings you here? ")
    line("The browser")
    wait_for("yourself (Y/N)? ")
    line("N")
    wait_for("Password: ")
    line(password)
    wait_for("Main (? menu, G bye): ", 30)
    print("MAIN MENU")
    # The menu's boxes are the board's code-page line characters: the terminal shows
    # them as the box-drawing characters they are.
    line("?")
    wait_for("Things to do")
    wait_for("Main (? menu, G bye): ")
    shown = screen()
    if "\u2500" not in shown or "\u2502" not in shown:
        fail("the menu's lines are not drawn as lines")
    print("BOXES DRAWN")
    shot("web-main-menu.png")

    # A message in the full-screen editor: typed, the cursor moved with the arrow
    # keys, a word put in, saved with F2; then read back.
    line("r")
    wait_for("Read (Enter=next, ?): ")
    line('e All "Browser words"')
    wait_for("Which editor? ")
    line("F")
    wait_for("F2=save")
    keys("Hello from the brwser")
    keys(Keys.LEFT * 4)
    keys("o")
    shot("web-editor.png")
    keys(Keys.F2)
    wait_for("Your message is saved as #1.")
    wait_for("Read (Enter=next, ?): ")
    line("1")
    wait_for("Hello from the browser")
    wait_for("Read (Enter=next, ?): ")
    print("MESSAGE READ")
    line("M")
    wait_for("Main (? menu, G bye): ")

    # A download: the board's sz, the page's zmodem.js, the browser's download.
    line("F")
    wait_for("Files (? for menu): ")
    line("D " + wanted)
    wait_for(" min so far; /A abandon, /L list, /R remove): ")
    line("")
    wait_for("Start your ZModem-download now.")
    wait_for("Download complete. Thank you!", 60)
    target = os.path.join(download_dir, wanted)
    deadline = time.time() + 15
    while time.time() < deadline and not os.path.exists(target):
        time.sleep(0.1)
    if not os.path.exists(target):
        fail("the browser saved no " + wanted + ": " + repr(os.listdir(download_dir)))
    print("DOWNLOADED " + wanted)
    wait_for("Files (? for menu): ")
    shot("web-download.png")

    # An upload: the board's rz, the file chosen in the page.
    line("Up")
    wait_for("Start your upload with ZModem.")
    deadline = time.time() + 10
    chooser = driver.find_element(By.ID, "upload")
    while time.time() < deadline and not chooser.is_displayed():
        time.sleep(0.05)
    if not chooser.is_displayed():
        fail("the page offers no file to choose")
    chooser.send_keys(upload)
    wait_for("Description:", 60)
    line("Sent from a browser")
    wait_for("Description, line 2: ")
    line("")
    wait_for("Files (? for menu): ")
    print("UPLOADED " + os.path.basename(upload))
    line("M")
    wait_for("Main (? menu, G bye): ")
    line("G Y")
    deadline = time.time() + 10
    while time.time() < deadline and "hung up" not in driver.find_element(By.ID, "state").text:
        time.sleep(0.1)
    print("STATE " + driver.find_element(By.ID, "state").text)
    print("DONE")
finally:
    driver.quit()
