#!/usr/bin/env python3
"""Checks the include rules of docs/architecture.md by reading every source file's includes.

Usage: check_layers.py SOURCE_DIR. Prints each broken rule as FILE:LINE: reason, exits 1 if any.
"""
import os
import re
import sys

ROOTS = ("base/", "engine/", "game/", "server/", "tools/", "tests/", "bench/", "fuzz/")
BEANS = "game/Utils/NetworkinManager/NetworkBeans/"
QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SYSTEM = re.compile(r'^\s*#\s*include\s*<([^>]+)>')


def layer_of(path):
    if path.startswith(BEANS):
        return "beans"
    return path.split("/", 1)[0]


# For each layer: the project folders it may include from. Every layer stands on base/.
ALLOWED = {
    "base": ("base/",),
    "engine": ("base/", "engine/"),
    "beans": ("base/", BEANS),
    "game": ("base/", "engine/", "game/"),
    "server": ("base/", "server/", BEANS),
    "tools": ("base/", "tools/", "game/", "engine/"),
}

# Third-party headers that only some files of a layer may use.
SYSTEM_ONLY = [
    ("openssl/", "game", ("game/Utils/RecordCipher.cpp",)),
    (
        "boost/",
        "server",
        (
            "server/HttpServer.cpp",
            "server/HttpSession.h",
            "server/RequestParser.h",
            "server/RequestParser.cpp",
            "server/ResponseHead.cpp",
            "server/ConnectionLimiter.h",
            "server/ConnectionLimiter.cpp",
            "server/TrustedProxies.h",
        ),
    ),
    ("libpq", "server", ("server/Storage.cpp",)),
    ("unicode/", "server", ("server/LoginText.cpp",)),
    # The browser build's platform code: the host, the fetch-based HTTP, the file flush, the
    # browser's own music decoder.
    ("emscripten", "engine", ("engine/app/BrowserHost.cpp", "engine/net/FetchWorker.cpp",
                              "engine/platform/AtomicFile.cpp",
                              "engine/audio/BrowserDecode.cpp")),
    ("emscripten", "game", ("game/main.cpp",)),
]


# The engine's core is what every other part of the engine stands on; only the run itself
# (the engine and the facades' forwards) reaches up to the services it owns.
CORE = "engine/core/"
CORE_RUN = ("engine/core/Engine.cpp", "engine/core/CurrentRun.cpp")


def quoted_problem(layer, path, inc):
    if not inc.startswith(ROOTS):
        return f'"{inc}" is not written from the repository root'
    if path.startswith(CORE) and path not in CORE_RUN and not inc.startswith((CORE, "base/")):
        return f'engine/core includes only engine/core and base: "{inc}"'
    allowed = ALLOWED.get(layer)
    if allowed is not None and not inc.startswith(allowed):
        return f'the {layer} layer may not include "{inc}"'
    if inc.startswith("game/Bot/") and layer == "game" and not (
        path.startswith("game/Bot/") or path == "game/Scenes/Simulation.cpp"
    ):
        return "only the simulation scene adds the bot; gameplay code never includes it"
    return None


def system_problem(layer, path, inc):
    if layer == "base" and ("/" in inc or "." in inc):
        return f"the base layer uses the standard library alone: <{inc}>"
    for prefix, only_layer, files in SYSTEM_ONLY:
        if inc.startswith(prefix) and layer == only_layer and path not in files:
            return f"<{inc}> is kept to {', '.join(files)}"
    if layer in ("beans", "server", "tools") and inc.startswith("emscripten"):
        return f"the {layer} layer is never built for the browser: <{inc}>"
    if layer in ("engine", "beans", "game") and inc.startswith(("boost/", "sqlite3", "pqxx", "libpq", "sodium")):
        return f"the {layer} layer may not use the server's library <{inc}>"
    return None


def check(source_dir):
    problems = []
    for top in ("base", "engine", "game", "server", "tools", "tests", "bench", "fuzz"):
        for folder, _, files in os.walk(os.path.join(source_dir, top)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                full = os.path.join(folder, name)
                path = os.path.relpath(full, source_dir)
                layer = layer_of(path)
                with open(full, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        quoted, system = QUOTED.match(line), SYSTEM.match(line)
                        why = None
                        if quoted:
                            why = quoted_problem(layer, path, quoted.group(1))
                        elif system:
                            why = system_problem(layer, path, system.group(1))
                        if why:
                            problems.append(f"{path}:{number}: {why}")
    return problems


if __name__ == "__main__":
    found = check(sys.argv[1])
    for problem in found:
        print(problem)
    print(f"{len(found)} include rule(s) broken")
    sys.exit(1 if found else 0)
