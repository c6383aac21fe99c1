#!/usr/bin/python3
"""The browser build end to end: a development zarvo-server serves the page and the API on one
origin, and headless Chromium plays the same scripted runs as the desktop game, in a portrait
(mobile layout) and a landscape (web layout) page: registration and sign-in with the forms'
errors and the referral code copied to the clipboard, a reload that keeps the player signed
in (on a high-density display, where a click of the browser's own mouse then opens the
leaderboard), a game with the server's best and top results, the leaderboard, an answer over
the game's size limit stopped as it starts to arrive (portrait only), and the whole app from
the launch screen (register, play until the lives are spent, another theme, the settings,
sign out; the phone's at high density too). After each run the canvas must fill the page at
the display's pixel density. Any console error, uncaught exception or failed load fails the
run.

  browser_runs.py ZARVO_SERVER ZARVO_TOOL SITE SOURCE_DIR [SCREENSHOT_DIR]

SITE is the folder tools/web-build.sh made. With SCREENSHOT_DIR the pages' screenshots (taken
by the browser) and the game's own (taken by the scripts) are kept there."""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(os.path.dirname(HERE), "screens")]
from chromium import Chromium  # noqa: E402
from layout_script import for_layout  # noqa: E402

SHAPES = (("mobile", 540, 960), ("web", 1280, 720))
# The reload, and the phone's whole-app run, are seen on a high-density display, two device
# pixels to a CSS pixel. (The other runs keep one: headless Chromium draws in software, and
# four times the pixels make each run up to twice as long.)
HIGH_DENSITY = 2
# The middle of the menu's leaderboard button, in CSS pixels from the page's top left.
LEADERBOARD_BUTTON = {"mobile": (270, 748), "web": (640, 625)}
# Real time in a browser: a whole-app run plays several games.
SCRIPT_SECONDS = 600


def fail(text):
    print("browser runs: " + text, flush=True)
    sys.exit(1)


def layout_script(source, layout, name, player, champ):
    """A script of tests/web/scripts (the browser's own) or tests/screens/scripts for the
    layout, as the desktop runs use them."""
    path = os.path.join(source, "tests/web/scripts", name + ".txt")
    if not os.path.exists(path):
        path = os.path.join(source, "tests/screens/scripts", name + ".txt")
    with open(path) as f:
        return for_layout(f.read(), layout, player, champ, wait_before_drags=True)


class Server:
    def __init__(self, binary, source, work, site, rules=None):
        key = json.load(open(os.path.join(source, "config/client.json")))["clientKey"]
        config = os.path.join(work, "server.json")
        with open(config, "w") as f:
            json.dump({"clientKey": key, "passwordHash": {"opsLimit": 1, "memLimitBytes": 8192},
                       "rules": rules or {"startAppLives": 3, "registrationsPerMinute": 1000}}, f)
        ready = os.path.join(work, "ready.json")
        self.log = open(os.path.join(work, "server.log"), "w")
        self.process = subprocess.Popen(
            [binary, "--config", config, "--dev", "--data", os.path.join(work, "server"),
             "--listen", "127.0.0.1:0", "--web-root", site, "--ready-file", ready],
            stdout=self.log, stderr=subprocess.STDOUT)
        for _ in range(300):
            if os.path.exists(ready) and os.path.getsize(ready) > 0:
                break
            if self.process.poll() is not None:
                fail("the server did not start:\n" + open(self.log.name).read())
            time.sleep(0.1)
        info = json.load(open(ready))
        self.api = info["url"]
        self.origin = self.api[: -len("/api/zarvocar/")]
        self.certificate = info["certificate"]

    def stop(self):
        self.process.terminate()
        self.process.wait(30)
        self.log.close()


def spki_hash(certificate):
    """What Chromium's --ignore-certificate-errors-spki-list takes: the browser trusts the
    development server's own certificate and no other."""
    key = subprocess.run(["openssl", "x509", "-in", certificate, "-pubkey", "-noout"],
                         check=True, capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=key,
                         check=True, capture_output=True).stdout
    digest = subprocess.run(["openssl", "dgst", "-sha256", "-binary"], input=der, check=True,
                            capture_output=True).stdout
    return base64.b64encode(digest).decode()


class Runs:
    def __init__(self, server, tool, source, work, site, shots):
        self.server, self.tool, self.source = server, tool, source
        self.work, self.site, self.shots = work, site, shots
        client = json.load(open(os.path.join(source, "config/client.json")))
        client["serverBaseUrl"] = server.api
        client["caFile"] = server.certificate
        self.client_config = os.path.join(work, "client.json")
        with open(self.client_config, "w") as f:
            json.dump(client, f)
        self.flags = ["--ignore-certificate-errors-spki-list=" + spki_hash(server.certificate),
                      # Scripted clicks are not the player's gesture: let the sound play anyway.
                      "--autoplay-policy=no-user-gesture-required"]

    def call(self, *args):
        """A server call through zarvo-tool; its printed answer."""
        environment = dict(os.environ, ZARVO_CLIENT_CONFIG=self.client_config)
        done = subprocess.run([self.tool, "call", *args], env=environment, capture_output=True,
                              text=True)
        if done.returncode != 0:
            fail("zarvo-tool call %s: %s%s" % (" ".join(args), done.stdout, done.stderr))
        return json.loads(done.stdout)

    def browser(self, width, height):
        browser = Chromium(width, height, self.flags)
        # What the player allows a page that copies: the game's "Copy code" writes, the test
        # reads.
        browser.grant(self.server.origin, "clipboardReadWrite", "clipboardSanitizedWrite")
        return browser

    def run(self, browser, layout, name, launch=False, meanwhile=None):
        player = ("rookie_" if name == "app" else "e2e_") + layout
        script = layout_script(self.source, layout, name, player, "champ_" + layout)
        os.makedirs(os.path.join(self.site, "scripts"), exist_ok=True)
        with open(os.path.join(self.site, "scripts", "%s-%s.txt" % (layout, name)), "w") as f:
            f.write(script)
        query = "script=scripts/%s-%s.txt" % (layout, name)
        if not launch:
            query = "scene=MenuScene&" + query
        print("== %s: %s" % (layout, name), flush=True)
        started = time.monotonic()
        browser.errors.clear()
        first = len(browser.messages)
        browser.open(self.server.origin + "/?" + query)
        outcome = browser.wait_for("window.zarvoScript", SCRIPT_SECONDS, meanwhile=meanwhile)
        seconds = time.monotonic() - started
        self.keep_screenshots(browser, layout, name)
        lines = "\n".join("  [%s] %s" % m for m in browser.messages[first:]
                          if not m[1].startswith("[info]"))
        if outcome is None:
            fail("%s %s: the script did not end within %d s\n%s" % (layout, name,
                                                                   SCRIPT_SECONDS, lines))
        if outcome.get("exitCode") != 0 or browser.errors:
            fail("%s %s failed (exit code %s):\n%s\nerrors:\n  %s" % (
                layout, name, outcome.get("exitCode"), lines, "\n  ".join(browser.errors)))
        self.check_canvas(browser, layout, name)
        print("   passed in %.1f s" % seconds, flush=True)

    def check_copied_code(self, browser, layout, player):
        """The account screen's "Copy code" put the player's referral code on the clipboard."""
        code = self.call("authorize", player, "secret1")["record"]["data"]["user"]["referralCode"]
        copied = browser.evaluate("navigator.clipboard.readText()")
        if not code or copied != code:
            fail("%s: the clipboard holds %r after \"Copy code\", not the code %r"
                 % (layout, copied, code))

    def real_click(self, browser, layout):
        """Once a script is over the page is the player's: a click of the mouse (the browser's
        own input, in CSS pixels) on the menu's leaderboard button opens the leaderboard."""
        x, y = LEADERBOARD_BUTTON[layout]
        first = len(browser.messages)
        browser.click(x, y)
        def asked():
            return any("/api/zarvocar/getLeaderboard" in m[1] for m in browser.messages[first:])

        end = time.monotonic() + 20
        while not asked() and time.monotonic() < end:
            browser.evaluate("0")  # takes in the console's lines
            time.sleep(0.1)
        if not asked():
            fail("%s: a mouse click at (%g, %g) on a page of ratio %g did not reach the "
                 "leaderboard button" % (layout, x, y, browser.evaluate("devicePixelRatio")))
        time.sleep(1)
        browser.screenshot(os.path.join(self.shots or self.work, "browser-click-%s.png" % layout))
        print("   a mouse click opened the leaderboard", flush=True)

    def oversize(self, browser, layout):
        """The leaderboard's answer far over the game's limit: refused as it starts to arrive."""
        answer = OversizeAnswer(browser, self.site, self.server.origin)
        try:
            self.run(browser, layout, "oversize", meanwhile=answer.step)
        finally:
            answer.close()
        answer.check()

    def check_canvas(self, browser, layout, name):
        """The canvas fills the page and draws one pixel for each of the display's."""
        size = browser.evaluate("""(() => {
            const canvas = document.getElementById("canvas");
            const box = canvas.getBoundingClientRect();
            return [canvas.width, canvas.height, box.width, box.height, innerWidth,
                    innerHeight, devicePixelRatio];
          })()""")
        width, height, box_width, box_height, page_width, page_height, ratio = size
        if (box_width, box_height) != (page_width, page_height) or (width, height) != (
                int(page_width * ratio), int(page_height * ratio)):
            fail("%s %s: a canvas of %dx%d pixels shown at %gx%g on a %dx%d page at ratio %g"
                 % (layout, name, width, height, box_width, box_height, page_width,
                    page_height, ratio))

    def keep_screenshots(self, browser, layout, name):
        """The page as the browser shows it, and the pictures the script took in the game."""
        folder = self.shots or os.path.join(self.work, "shots")
        os.makedirs(os.path.join(folder, "frames"), exist_ok=True)
        browser.screenshot(os.path.join(folder, "browser-%s-%s.png" % (name, layout)))
        files = browser.evaluate("""(() => {
            const found = {};
            const walk = (dir) => {
              for (const name of FS.readdir(dir)) {
                const path = dir + name;
                if (name === "." || name === "..") continue;
                if (name.endsWith(".png")) {
                  let text = "";
                  const bytes = FS.readFile(path);
                  for (let i = 0; i < bytes.length; i += 32768)
                    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
                  found[path] = btoa(text);
                  FS.unlink(path);
                }
              }
            };
            if (typeof FS === "undefined") return found;
            walk("/");
            if (FS.analyzePath("/frames").exists) walk("/frames/");
            return found;
          })()""") or {}
        for path, data in files.items():
            relative = path.lstrip("/")
            with open(os.path.join(folder, relative), "wb") as f:
                f.write(base64.b64decode(data))


class OversizeAnswer:
    """Swaps the game's leaderboard request (inside the browser, unseen by the page) for a
    served file larger than the game takes, sent at a slow rate, and notes how much of it
    arrived before the transfer ended, and how it ended."""

    LIMIT = 16 * 1024 * 1024  # the game's limit on an answer (engine::HttpSettings)
    RATE = 2_000_000  # bytes a second, from the moment the request is seen

    def __init__(self, browser, site, origin):
        self.browser = browser
        self.file = os.path.join(site, "oversize.bin")
        self.size = self.LIMIT + 8 * 1024 * 1024
        with open(self.file, "wb") as f:
            f.truncate(self.size)
        self.url = origin + "/oversize.bin"
        self.paused = []
        self.request = None
        self.received = 0
        self.started = None
        self.ended = None  # (how, when)
        browser.listeners.append(self.on_event)
        browser.call("Network.enable")
        browser.call("Fetch.enable", patterns=[{"urlPattern": "*/api/zarvocar/getLeaderboard*",
                                                "requestStage": "Request"}])

    def on_event(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Fetch.requestPaused":
            self.paused.append(params)
        elif params.get("requestId") != self.request:
            return
        elif method == "Network.responseReceived":
            self.started = params["timestamp"]
        elif method == "Network.dataReceived":
            self.received += params["dataLength"]
        elif method == "Network.loadingFailed":
            self.ended = ("cancelled" if params.get("canceled") else params["errorText"],
                          params["timestamp"])
        elif method == "Network.loadingFinished":
            self.ended = ("finished", params["timestamp"])

    def step(self):
        while self.paused:
            paused = self.paused.pop(0)
            self.request = paused.get("networkId")
            self.browser.call("Network.emulateNetworkConditions", offline=False, latency=0,
                              downloadThroughput=self.RATE, uploadThroughput=-1)
            self.browser.call("Fetch.continueRequest", requestId=paused["requestId"],
                              url=self.url)

    def close(self):
        self.browser.call("Fetch.disable")
        self.browser.call("Network.emulateNetworkConditions", offline=False, latency=0,
                          downloadThroughput=-1, uploadThroughput=-1)
        self.browser.call("Network.disable")
        self.browser.listeners.remove(self.on_event)
        os.remove(self.file)

    def check(self):
        if self.request is None or self.started is None or self.ended is None:
            fail("oversize: the leaderboard's request was not seen to its end (%s, %s, %s)"
                 % (self.request, self.started, self.ended))
        how, when = self.ended
        whole = self.size / self.RATE
        if how != "cancelled" or self.received >= self.LIMIT or when - self.started > whole / 4:
            fail("oversize: the transfer of %d bytes ended %s after %d bytes and %.1f s (the "
                 "whole takes %.0f s)" % (self.size, how, self.received, when - self.started,
                                          whole))
        print("   the answer of %d bytes was stopped after %d bytes, %.2f s" % (
            self.size, self.received, when - self.started), flush=True)


def main():
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    server_binary, tool, site, source = (os.path.realpath(a) for a in sys.argv[1:5])
    shots = os.path.realpath(sys.argv[5]) if len(sys.argv) > 5 else None
    if not os.path.isfile(os.path.join(site, "index.html")):
        fail("%s holds no page: run tools/web-build.sh first" % site)
    work = tempfile.mkdtemp(prefix="zarvo-browser-runs-")
    served = os.path.join(work, "site")
    shutil.copytree(site, served)
    server = Server(server_binary, source, work, served)
    try:
        runs = Runs(server, tool, source, work, served, shots)
        for layout, width, height in SHAPES:
            champ, player = "champ_" + layout, "e2e_" + layout
            runs.call("register", champ + "@zarvo.example", champ, "secret1")
            browser = runs.browser(width, height)
            try:
                runs.run(browser, layout, "account")
                runs.check_copied_code(browser, layout, player)
                runs.call("start", champ, "secret1")
                runs.call("end", champ, "secret1", layout, "5000")
                runs.call("start", player, "secret1")
                runs.call("end", player, "secret1", layout, "3000")
                # A new page load: the player is still signed in, from the browser's storage.
                browser.resize(width, height, HIGH_DENSITY)
                runs.run(browser, layout, "signed-in")
                runs.real_click(browser, layout)
                browser.resize(width, height)
                runs.run(browser, layout, "play")
                if layout == "mobile":
                    runs.oversize(browser, layout)
            finally:
                browser.close()
            # A fresh browser profile: the whole app as a newcomer starts it; a phone's on a
            # high-density display, as phones have.
            browser = runs.browser(width, height)
            try:
                if layout == "mobile":
                    browser.resize(width, height, HIGH_DENSITY)
                runs.run(browser, layout, "app", launch=True)
            finally:
                browser.close()
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("all browser runs passed")


if __name__ == "__main__":
    main()
