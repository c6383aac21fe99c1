#!/usr/bin/python3
"""The browser build's figures, in Debian's headless Chromium on loopback against a local
development zarvo-server:

  download   bytes the page's first load transfers (as sent, i.e. compressed), and per file
  start-up   navigation to the first frame of the menu (?scene=MenuScene), median of 5 loads
  music      the longest frame as the first game of a page starts (its theme's music is
             decoded then) and as the second starts (the music decoded already), median of 3
             pages
  frame      main-thread script time per animation frame while a game runs (ms), and the
             frame rate the page reached
  memory     the wasm linear memory after MINUTES of games played one after another

  bench/web/web_bench.py [--minutes M] [--shape WxH] ZARVO_SERVER ZARVO_TOOL SITE SOURCE_DIR

SITE is the folder tools/web-build.sh made (build it from a release build for figures)."""

import argparse
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/web"))
from browser_runs import Runs, Server  # noqa: E402


def menu(layout):
    return "MobileCanvases/MenuCanvas" if layout == "mobile" else "WebCanvases/MenuCanvas"


def sign_in_and_play(layout, login, games):
    """Signs in, then plays `games` games one after another (tilting both ways, shooting)."""
    m = "MobileCanvases" if layout == "mobile" else "WebCanvases"
    g = "MobileCanvas" if layout == "mobile" else "WebCanvas"
    safe = "/SafeAreaPanel" if layout == "mobile" else ""
    lines = [
        "wait-active %s/MenuCanvas true 30" % m,
        "click %s/MenuCanvas%s/Authorization" % (m, safe),
        "type %s/AuthorizationCanvas%s/Panel/LoginInput %s" % (m, safe, login),
        "type %s/AuthorizationCanvas%s/Panel/PasswordInput secret1" % (m, safe),
        "click %s/AuthorizationCanvas%s/Panel/SignInButton" % (m, safe),
        "wait-active %s/MenuCanvas%s/LogoutButton true 30" % (m, safe),
    ]
    for _ in range(games):
        lines += [
            "click %s/MenuCanvas%s/PlayButton" % (m, safe),
            "wait-active %s/GameUICanvas true 30" % g,
            "tilt 0.6", "wait 1.5", "tap 200 300", "tilt -0.6", "wait 1.5", "tap 300 300",
            "tilt 0.2",
            "wait-active %s/GameOverCanvas true 300" % g,
            "wait 0.5",
            "click %s/GameOverCanvas%s/GameOverUi/MenuButton" % (g, safe),
            "wait-active %s/MenuCanvas true 30" % m,
        ]
    return "\n".join(lines) + "\n"


def download(browser, origin):
    """Bytes on the wire for one load of the page with an empty cache."""
    browser.call("Network.enable")
    browser.call("Network.setCacheDisabled", cacheDisabled=True)
    sizes = {}
    urls = {}

    def on_event(message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Network.responseReceived":
            urls[params["requestId"]] = params["response"]["url"]
        elif method == "Network.loadingFinished":
            sizes[params["requestId"]] = params["encodedDataLength"]

    browser.listeners.append(on_event)
    browser.open(origin + "/?scene=MenuScene")
    browser.wait_for("window.Module && Module.calledRun", 120)
    time.sleep(1)
    browser.call("Network.disable")
    browser.listeners.remove(on_event)
    return {urls.get(k, k).rsplit("/", 1)[-1] or "index.html": v for k, v in sizes.items()}


def music_start(runs, width, height, layout):
    """The longest frame within 3 s of each of two game starts in a fresh browser (each start
    is the game's startGame request, seen in the console)."""
    browser = runs.browser(width, height)
    try:
        return two_game_starts(browser, runs.server.origin, runs.site, layout)
    finally:
        browser.close()


def two_game_starts(browser, origin, site, layout):
    with open(os.path.join(site, "scripts", "two-games.txt"), "w") as f:
        f.write(sign_in_and_play(layout, "bench", 2))
    starts = []

    def on_event(message):
        if message.get("method") == "Runtime.consoleAPICalled":
            params = message["params"]
            if any("/api/zarvocar/startGame" in str(a.get("value")) for a in params["args"]):
                starts.append(params["timestamp"])

    recorder = browser.call("Page.addScriptToEvaluateOnNewDocument", source="""
        window.benchFrames = [];
        const tick = (t) => {
          benchFrames.push(performance.timeOrigin + t);
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);""")["identifier"]
    browser.listeners.append(on_event)
    try:
        browser.open(origin + "/?scene=MenuScene&script=scripts/two-games.txt")
        outcome = browser.wait_for("window.zarvoScript", 600)
        if outcome is None or outcome.get("exitCode") != 0 or len(starts) != 2:
            sys.exit("music: the two games did not run (%s, %d starts)" % (outcome, len(starts)))
        frames = browser.evaluate("benchFrames")
    finally:
        browser.listeners.remove(on_event)
        browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=recorder)
    longest = []
    for start in starts:
        longest.append(max(after - before for before, after in zip(frames, frames[1:])
                           if start <= after <= start + 3000))
    return longest


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--shape", default="540x960")
    parser.add_argument("server")
    parser.add_argument("tool")
    parser.add_argument("site")
    parser.add_argument("source")
    args = parser.parse_args()
    width, height = (int(v) for v in args.shape.split("x"))
    layout = "mobile" if height >= width else "web"
    work = tempfile.mkdtemp(prefix="zarvo-web-bench-")
    site = os.path.join(work, "site")
    shutil.copytree(args.site, site)
    os.makedirs(os.path.join(site, "scripts"))
    server = Server(os.path.realpath(args.server), os.path.realpath(args.source), work, site,
                    rules={"startAppLives": 100000, "registrationsPerMinute": 1000})
    try:
        runs = Runs(server, os.path.realpath(args.tool), os.path.realpath(args.source), work,
                    site, None)
        runs.call("register", "bench@zarvo.example", "bench", "secret1")
        browser = runs.browser(width, height)
        try:
            files = download(browser, server.origin)
            print("download: %d bytes in %d files: %s" % (
                sum(files.values()), len(files), json.dumps(files)))

            with open(os.path.join(site, "scripts", "menu.txt"), "w") as f:
                f.write("wait-active %s true 60\n" % menu(layout))
            startups = []
            for _ in range(5):
                browser.open(server.origin + "/?scene=MenuScene&script=scripts/menu.txt")
                outcome = browser.wait_for("window.zarvoScript", 120)
                startups.append(outcome["at"])
            print("start-up: median %.0f ms (runs: %s)" % (
                statistics.median(startups), ", ".join("%.0f" % s for s in startups)))

            firsts, seconds = zip(*(music_start(runs, width, height, layout)
                                    for _ in range(3)))
            print("music: longest frame as a page's first game starts (its music decoded "
                  "then) median %.0f ms (%s), as its second starts median %.0f ms (%s)" % (
                      statistics.median(firsts), ", ".join("%.0f" % v for v in firsts),
                      statistics.median(seconds), ", ".join("%.0f" % v for v in seconds)))

            with open(os.path.join(site, "scripts", "games.txt"), "w") as f:
                f.write(sign_in_and_play(layout, "bench", 2000))
            browser.open(server.origin + "/?scene=MenuScene&script=scripts/games.txt")
            browser.wait_for("window.Module && Module.calledRun", 120)
            browser.evaluate("""(() => { window.benchFrames = 0;
                const tick = () => { window.benchFrames++; requestAnimationFrame(tick); };
                requestAnimationFrame(tick); })()""")
            browser.call("Performance.enable")
            time.sleep(15)  # signed in, the first game running
            samples = []
            end = time.monotonic() + args.minutes * 60
            while time.monotonic() < end:
                before = metrics(browser)
                time.sleep(5)
                after = metrics(browser)
                frames = after["frames"] - before["frames"]
                if frames > 0:
                    samples.append(((after["script"] - before["script"]) * 1000 / frames,
                                    frames / (after["time"] - before["time"])))
            per_frame = statistics.median(s[0] for s in samples)
            rate = statistics.median(s[1] for s in samples)
            print("frame: median script time %.2f ms per frame at %.0f frames/s (%d samples "
                  "of 5 s, games and menus between them)" % (per_frame, rate, len(samples)))
            heap = browser.evaluate("HEAP8.buffer.byteLength")
            print("memory: wasm linear memory %.1f MB after %.0f minutes of games" % (
                heap / 1e6, args.minutes))
        finally:
            browser.close()
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


def metrics(browser):
    values = {m["name"]: m["value"] for m in browser.call("Performance.getMetrics")["metrics"]}
    return {"script": values["ScriptDuration"], "time": values["Timestamp"],
            "frames": browser.evaluate("window.benchFrames")}


if __name__ == "__main__":
    main()
