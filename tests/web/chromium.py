"""A headless Chromium (Debian's) driven through the DevTools protocol: one page, its console
and errors collected, scripts evaluated in it, screenshots taken. Nothing is downloaded: the
browser is the installed one, with a fresh profile folder that is removed afterwards."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket  # Debian's python3-websocket

BROWSER = shutil.which("chromium") or "/usr/bin/chromium"


class BrowserError(Exception):
    pass


class Chromium:
    def __init__(self, width, height, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="zarvo-chromium-")
        flags = [
            "--headless=new",
            "--remote-debugging-port=0",
            "--user-data-dir=" + self.profile,
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--no-first-run",
            "--no-default-browser-check",
            "--use-gl=swiftshader",
            "--enable-unsafe-swiftshader",
            "--window-size=%d,%d" % (width, height),
            *extra_flags,
        ]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.log = open(os.path.join(self.profile, "chromium.log"), "w")
        self.process = subprocess.Popen(
            [BROWSER, *flags, "about:blank"], stdout=self.log, stderr=subprocess.STDOUT)
        self.messages = []  # console lines, in order: (level, text)
        self.errors = []    # console errors, exceptions and failed loads
        self.listeners = []  # further functions each event is given to
        self.next_id = 0
        try:
            self.socket = websocket.create_connection(
                self._page_socket(), timeout=120, suppress_origin=True)
            for domain in ("Runtime", "Log", "Page"):
                self.call(domain + ".enable")
            self.resize(width, height)
            # Headless pages have no window focus of their own; the game pauses without it.
            self.call("Emulation.setFocusEmulationEnabled", enabled=True)
        except Exception:
            self.close()
            raise

    def _page_socket(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        for _ in range(300):
            if os.path.exists(port_file):
                with open(port_file) as f:
                    lines = f.read().split()
                if lines:
                    break
            if self.process.poll() is not None:
                raise BrowserError("chromium exited: see " + self.log.name)
            time.sleep(0.1)
        else:
            raise BrowserError("chromium did not open its DevTools port")
        with urllib.request.urlopen("http://127.0.0.1:%s/json/list" % lines[0]) as answer:
            targets = json.load(answer)
        return next(t["webSocketDebuggerUrl"] for t in targets if t["type"] == "page")

    def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.socket.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise BrowserError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._event(message)

    def _event(self, message):
        for listener in self.listeners:
            listener(message)
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.messages.append((params["type"], text))
            if params["type"] in ("error", "assert"):
                self.errors.append("console: " + text)
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            self.messages.append(("exception", text))
            self.errors.append("exception: " + text)
        elif method == "Log.entryAdded":
            entry = params["entry"]
            self.messages.append((entry["level"], entry["text"]))
            if entry["level"] == "error":
                self.errors.append("%s: %s %s" % (entry["source"], entry["text"],
                                                  entry.get("url", "")))

    def resize(self, width, height, scale=1):
        """A page of width x height CSS pixels, each `scale` device pixels wide."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=False)

    def click(self, x, y):
        """A left click of the mouse, as the player's: at (x, y) in CSS pixels of the page."""
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      buttons=1 if kind == "mousePressed" else 0, clickCount=1)

    def grant(self, origin, *permissions):
        """Permissions the page would ask the player for (e.g. "clipboardReadWrite")."""
        self.call("Browser.grantPermissions", origin=origin, permissions=list(permissions))

    def open(self, url):
        self.call("Page.navigate", url=url)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise BrowserError("evaluate %s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, seconds, every=0.25, meanwhile=None):
        """Waits until the expression is truthy in the page; returns its value, or None.
        `meanwhile` is called between the looks (it may call the browser)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if meanwhile:
                meanwhile()
            try:
                value = self.evaluate(expression)
            except BrowserError:
                value = None  # the page is between documents
            if value:
                return value
            time.sleep(every)
        return None

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            if getattr(self, "socket", None):
                self.socket.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.log.close()
            shutil.rmtree(self.profile, ignore_errors=True)
