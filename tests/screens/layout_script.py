#!/usr/bin/python3
"""A scripted run of tests/screens/scripts rewritten for one layout. The scripts are written
for the mobile layout; the web one differs in its object paths and in the lines marked @web
instead of @mobile. PLAYER and CHAMP become the given logins.

  layout_script.py LAYOUT PLAYER CHAMP [--wait-before-drags] < SCRIPT > REWRITTEN

--wait-before-drags puts a short wait before each drag, for a browser page: its frames follow
the clock, and the long frame after a screenshot would take up a gesture spread over frames
as the player's would be."""

import sys

WEB_PATHS = (("MobileCanvases/", "WebCanvases/"), ("MobileCanvas/", "WebCanvas/"),
             ("/SafeAreaPanel", ""), ("/SafeArea/", "/"), ("/LifeCounterCanvas", ""),
             ("-mobile.png", "-web.png"))


def for_layout(text, layout, player, champ, wait_before_drags=False):
    keep, drop = ("@mobile ", "@web ") if layout == "mobile" else ("@web ", "@mobile ")
    out = []
    for line in text.split("\n"):
        if line.startswith(drop):
            continue
        if line.startswith(keep):
            line = line[len(keep):]
        if layout == "web":
            for mobile, web in WEB_PATHS:
                line = line.replace(mobile, web)
        if wait_before_drags and line.startswith("drag "):
            out.append("wait 0.2")
        out.append(line.replace("PLAYER", player).replace("CHAMP", champ))
    return "\n".join(out)


def main():
    args = [a for a in sys.argv[1:] if a != "--wait-before-drags"]
    if len(args) != 3 or args[0] not in ("mobile", "web"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.stdout.write(for_layout(sys.stdin.read(), *args,
                                wait_before_drags="--wait-before-drags" in sys.argv))


if __name__ == "__main__":
    main()
