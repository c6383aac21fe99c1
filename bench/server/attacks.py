#!/usr/bin/env python3
"""Attacks on one zarvo-server on loopback, and what the other players see meanwhile.

Run by bench/server/attacks.sh, which builds the server; see there for the settings. For each
attack the attacker runs from 127.0.0.2 (the guessing run from 127.0.1.1 to 127.0.1.16) while
a probe on 127.0.0.3 reads the leaderboard every 20 ms, each time on a new connection (as a
player who arrives then would), and an honest player on 127.0.0.4, signed in before the
attack, starts a game at its beginning and reports it at its end. Printed per attack: the
probe's p50 / p99 / max latency and failed calls, whether the player's game ended with its
result stored, the server's peak memory (RSS) and CPU time, and what the attacker got. Every
loop is bounded in time, and the trailer flood stops early once the server's memory passes
ATTACK_RSS_STOP_MB (1024), so a server without limits cannot take the machine's memory.
"""

import asyncio
import json
import multiprocessing
import os
import resource
import ssl
import subprocess
import sys
import tempfile
import time

SERVER_CPUS = os.environ.get("ATTACK_SERVER_CPUS", "")
CLIENT_CPUS = os.environ.get("ATTACK_CLIENT_CPUS", "")
SERVER_HOST = "127.0.0.1"
ATTACKER = "127.0.0.2"
PROBE = "127.0.0.3"
PLAYER = "127.0.0.4"
GUESSERS = [f"127.0.1.{i}" for i in range(1, 17)]
KEY = "attack-client-key-0123456789abcdef"
PASSWORD = "honest-password"


class Target:
    def __init__(self, port, tls):
        self.port = port
        self.tls = tls
        self.context = None
        if tls:  # made once: loading the system's certificates takes tens of milliseconds
            self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
            self.context.check_hostname = False
            self.context.verify_mode = ssl.CERT_NONE

    async def connect(self, source):
        return await asyncio.open_connection(
            SERVER_HOST, self.port, ssl=self.context, local_addr=(source, 0),
            server_hostname="localhost" if self.tls else None)


def request(method, path, body=None, close=False):
    head = f"{method} {path} HTTP/1.1\r\nHost: localhost\r\n"
    if close:
        head += "Connection: close\r\n"
    data = b""
    if body is not None:
        data = json.dumps(body).encode()
        head += f"Content-Type: application/json\r\nContent-Length: {len(data)}\r\n"
    return (head + "\r\n").encode() + data


async def read_answer(reader):
    """Returns (HTTP status, parsed JSON body or None)."""
    line = await reader.readline()
    if not line:
        raise ConnectionError("closed")
    status = int(line.split()[1])
    length = 0
    while True:
        field = await reader.readline()
        if field in (b"\r\n", b""):
            break
        name, _, value = field.decode("latin-1").partition(":")
        if name.strip().lower() == "content-length":
            length = int(value.strip())
    body = await reader.readexactly(length)
    try:
        return status, json.loads(body)
    except ValueError:
        return status, None


class Client:
    """One kept-alive connection from a source address that reconnects when it is closed."""

    def __init__(self, target, source):
        self.target = target
        self.source = source
        self.reader = self.writer = None
        self.new_connections = 0

    async def call(self, method, path, body=None, timeout=10):
        for _ in range(2):
            try:
                if self.writer is None:
                    self.reader, self.writer = await asyncio.wait_for(
                        self.target.connect(self.source), timeout)
                    self.new_connections += 1
                self.writer.write(request(method, path, body))
                return await asyncio.wait_for(read_answer(self.reader), timeout)
            except (OSError, ConnectionError, asyncio.IncompleteReadError, asyncio.TimeoutError,
                    ssl.SSLError, ValueError, IndexError):
                self.close()
        return 0, None

    def close(self):
        if self.writer is not None:
            self.writer.close()
        self.reader = self.writer = None


# --- the probe and the honest player, each in a process of its own -------------------------

async def probe(target, seconds, out):
    client = Client(target, PROBE)
    latencies, failures = [], 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        start = time.monotonic()
        status, body = await client.call("GET", "/api/zarvocar/getLeaderboard?platform=web",
                                         timeout=5)
        client.close()  # the next call comes from a new connection, as a new player's would
        took = time.monotonic() - start
        if status == 200 and body and body.get("status") == "ok":
            latencies.append(took)
        else:
            failures += 1
            latencies.append(max(took, 5.0) if status == 0 else took)
        await asyncio.sleep(max(0, 0.02 - took))
    latencies.sort()

    def at(share):
        return 1000 * latencies[min(len(latencies) - 1, int(share * len(latencies)))]
    out.put({"probe": {"calls": len(latencies), "failed": failures, "p50": at(0.5),
                       "p99": at(0.99), "max": 1000 * latencies[-1]}})


async def player(target, seconds, login, out):
    client = Client(target, PLAYER)
    started = await client.call("POST", "/api/zarvocar/startGame",
                                {"login": login, "password": PASSWORD, "key": KEY,
                                 "referralCode": ""}, timeout=30)
    await asyncio.sleep(max(0, seconds - 2))
    ended = await client.call("POST", "/api/zarvocar/endGame",
                              {"login": login, "password": PASSWORD, "key": KEY,
                               "platform": "web", "points": 123}, timeout=30)
    out.put({"player": {"start": describe(started), "end": describe(ended)}})


def describe(answer):
    status, body = answer
    if body is None:
        return f"http {status}"
    return f"http {status} {body.get('status')}: {body.get('message')}"


def run_in_process(function, *args):
    asyncio.run(function(*args))


# --- the attacks ---------------------------------------------------------------------------

class Attack:
    def __init__(self, target, seconds, server_pid, rss_stop_mb):
        self.target = target
        self.end = time.monotonic() + seconds
        self.server_pid = server_pid
        self.rss_stop_mb = rss_stop_mb
        self.counts = {}

    def running(self):
        return time.monotonic() < self.end

    def count(self, what, n=1):
        self.counts[what] = self.counts.get(what, 0) + n


async def trailer_flood(attack):
    chunk_head = (b"POST /api/zarvocar/authenticate HTTP/1.1\r\nHost: localhost\r\n"
                  b"Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n")
    line = b"X-Flood: " + b"f" * 1000 + b"\r\n"
    block = line * 64

    async def one():
        while attack.running():
            try:
                reader, writer = await attack.target.connect(ATTACKER)
                attack.count("connections")
                writer.write(chunk_head)
                while attack.running() and rss_mb(attack.server_pid) < attack.rss_stop_mb:
                    writer.write(block)
                    await asyncio.wait_for(writer.drain(), 1)
                    attack.count("trailer MB", len(block) / 1e6)
                    if reader.at_eof():
                        break
                if rss_mb(attack.server_pid) >= attack.rss_stop_mb:
                    attack.count("stopped at the memory bound")
                    attack.end = 0
                writer.close()
            except (OSError, ConnectionError, asyncio.TimeoutError, ssl.SSLError):
                attack.count("closed by the server")
                await asyncio.sleep(0.01)
    await asyncio.gather(*(one() for _ in range(4)))


async def slow_connections(attack, count=1100):
    """Connections that never finish: over TLS they never say hello, over plain HTTP they send
    a byte of a request line now and then."""
    held = 0

    async def one():
        nonlocal held
        while attack.running():
            try:
                reader, writer = await asyncio.wait_for(
                    asyncio.open_connection(SERVER_HOST, attack.target.port,
                                            local_addr=(ATTACKER, 0)), 2)
                attack.count("connections opened")
                counted = False
                try:
                    text = b"GET /healthz HTTP/1.1\r\nHost: localhost\r\n"
                    for i in range(10 ** 6):
                        if not attack.running():
                            break
                        if not attack.target.tls:
                            writer.write(text[i % len(text):i % len(text) + 1])
                            await writer.drain()
                        try:
                            if await asyncio.wait_for(reader.read(1), 1) == b"":
                                break
                        except asyncio.TimeoutError:
                            pass
                        if not counted:  # still open after a second: held
                            counted = True
                            held += 1
                            attack.counts["most held at once"] = max(
                                attack.counts.get("most held at once", 0), held)
                finally:
                    held -= counted
                    writer.close()
            except (OSError, ConnectionError, asyncio.TimeoutError):
                attack.count("refused or reset")
                await asyncio.sleep(0.2)
    await asyncio.gather(*(one() for _ in range(count)))


async def registration_flood(attack, clients=100):
    async def one(index):
        client = Client(attack.target, ATTACKER)
        n = 0
        while attack.running():
            n += 1
            login = f"flood{os.getpid()}x{index}x{n}"
            status, body = await client.call(
                "POST", "/api/zarvocar/register",
                {"email": login + "@example.test", "login": login, "password": "secret1"})
            attack.count(f"http {status} {body.get('status') if body else ''}".strip())
        client.close()
    await asyncio.gather(*(one(i) for i in range(clients)))


async def password_guessing(attack, login, clients=32):
    async def one(index):
        client = Client(attack.target, GUESSERS[index % len(GUESSERS)])
        n = 0
        while attack.running():
            n += 1
            status, body = await client.call(
                "POST", "/api/zarvocar/authenticate",
                {"login": login, "password": f"guess{index}x{n}"})
            attack.count(f"http {status}: {body.get('message') if body else ''}")
        client.close()
    await asyncio.gather(*(one(i) for i in range(clients)))


async def no_attack(attack):
    await asyncio.sleep(max(0, attack.end - time.monotonic()))


ATTACKS = {
    "none": no_attack,
    "trailer flood": trailer_flood,
    "1100 slow connections": slow_connections,
    "registration flood": registration_flood,
    "password guessing": password_guessing,
}


def attack_process(name, port, tls, seconds, server_pid, rss_stop_mb, login, out):
    resource.setrlimit(resource.RLIMIT_NOFILE, (8192, 8192))
    attack = Attack(Target(port, tls), seconds, server_pid, rss_stop_mb)
    function = ATTACKS[name]
    args = (attack, login) if function is password_guessing else (attack,)
    asyncio.run(function(*args))
    out.put({"attacker": {k: round(v, 1) if isinstance(v, float) else v
                          for k, v in sorted(attack.counts.items())}})


# --- the server ----------------------------------------------------------------------------

def cpu_list(text):
    """The CPUs of a list such as "4-7,9"."""
    cpus = set()
    for part in filter(None, text.split(",")):
        first, _, last = part.partition("-")
        cpus.update(range(int(first), int(last or first) + 1))
    return cpus


def cpu_seconds(pid):
    """The CPU time a process has used so far (user and system)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0


def start_server(binary, work, tls):
    config = {"listen": f"{SERVER_HOST}:0", "database": f"sqlite:{work}/attack.sqlite",
              "dataDir": f"{work}/data", "clientKey": KEY, "logRequests": False}
    if tls:
        config["tlsCertificate"] = f"{work}/cert.pem"
        config["tlsKey"] = f"{work}/key.pem"
    with open(f"{work}/server.json", "w") as file:
        json.dump(config, file)
    ready = f"{work}/ready.json"
    if os.path.exists(ready):
        os.remove(ready)
    log = open(f"{work}/server.log", "a")
    command = [binary, "--config", f"{work}/server.json", "--ready-file", ready]
    if SERVER_CPUS:
        command = ["taskset", "-c", SERVER_CPUS] + command  # taskset runs it in its own place
    process = subprocess.Popen(command, stdout=log, stderr=log)
    for _ in range(100):
        if os.path.exists(ready):
            with open(ready) as file:
                return process, json.load(file)["port"]
        time.sleep(0.1)
    process.kill()
    raise SystemExit(f"attacks.py: the server did not start, see {work}/server.log")


def sign_up(target, login):
    async def run():
        client = Client(target, PLAYER)
        registered = await client.call("POST", "/api/zarvocar/register",
                                       {"email": login + "@example.test", "login": login,
                                        "password": PASSWORD}, timeout=30)
        signed_in = await client.call("POST", "/api/zarvocar/authenticate",
                                      {"login": login, "password": PASSWORD}, timeout=30)
        client.close()
        if registered[1] is None or signed_in[1] is None or \
                signed_in[1].get("status") != "ok":
            raise SystemExit(f"attacks.py: the player could not sign up: {describe(registered)}, "
                             f"{describe(signed_in)}")
    asyncio.run(run())


def stored_result(target, login):
    async def run():
        client = Client(target, PROBE)
        status, body = await client.call("GET", "/api/zarvocar/getLeaderboard?platform=web",
                                         timeout=30)
        client.close()
        return json.dumps(body or {}).count(f'"{login}"') > 0
    time.sleep(1.2)  # past the kept leaderboard's age
    return asyncio.run(run())


def measure(binary, work, tls, name, seconds, rss_stop_mb, round_number):
    process, port = start_server(binary, work, tls)
    target = Target(port, tls)
    login = f"honest{round_number}"
    try:
        sign_up(target, login)
        out = multiprocessing.Queue()
        workers = [
            multiprocessing.Process(target=attack_process,
                                    args=(name, port, tls, seconds, process.pid, rss_stop_mb,
                                          login, out)),
            multiprocessing.Process(target=run_in_process, args=(probe, target, seconds, out)),
            multiprocessing.Process(target=run_in_process,
                                    args=(player, target, seconds, login, out)),
        ]
        cpu_before = cpu_seconds(process.pid)
        for worker in workers:
            worker.start()
        peak = rss_mb(process.pid)
        deadline = time.monotonic() + seconds + 60
        while any(w.is_alive() for w in workers) and time.monotonic() < deadline:
            peak = max(peak, rss_mb(process.pid))
            time.sleep(0.1)
        results = {}
        while len(results) < 3 and time.monotonic() < deadline:
            results.update(out.get(timeout=max(1, deadline - time.monotonic())))
        for worker in workers:
            worker.join(5)
            if worker.is_alive():
                worker.kill()
        alive = process.poll() is None
        results["server"] = {"peak RSS MB": round(peak, 1), "alive after": alive,
                             "CPU s": round(cpu_seconds(process.pid) - cpu_before, 2)}
        results["player"]["result stored"] = alive and stored_result(target, login)
        return results
    finally:
        process.kill()
        process.wait()


def main():
    binary = os.environ.get("ATTACK_SERVER")
    seconds = float(os.environ.get("ATTACK_SECONDS", "10"))
    rss_stop_mb = float(os.environ.get("ATTACK_RSS_STOP_MB", "1024"))
    setups = os.environ.get("ATTACK_SETUPS", "tls plain").split()
    chosen = os.environ.get("ATTACK_NAMES", ",".join(ATTACKS)).split(",")
    resource.setrlimit(resource.RLIMIT_NOFILE, (8192, 8192))
    if CLIENT_CPUS:
        os.sched_setaffinity(0, cpu_list(CLIENT_CPUS))  # the probe, player and attacker inherit it
    work = tempfile.mkdtemp(prefix="zarvo-attacks.")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                    "/CN=localhost", "-keyout", f"{work}/key.pem", "-out", f"{work}/cert.pem"],
                   check=True, capture_output=True)
    print(f"server {binary}, {seconds:.0f} s per attack; work folder {work}; server CPUs "
          f"{SERVER_CPUS or 'any'}, client CPUs {CLIENT_CPUS or 'any'}; load "
          f"{os.getloadavg()[0]:.1f}")
    round_number = 0
    for setup in setups:
        for name in chosen:
            round_number += 1
            results = measure(binary, work, setup == "tls", name, seconds, rss_stop_mb,
                              round_number)
            p = results.get("probe", {})
            print(f"\n[{setup}] {name} (load {os.getloadavg()[0]:.1f})")
            print(f"  probe from {PROBE}: p50 {p.get('p50', 0):.1f} ms, p99 {p.get('p99', 0):.1f} "
                  f"ms, max {p.get('max', 0):.1f} ms, {p.get('failed', '?')} of "
                  f"{p.get('calls', '?')} calls failed")
            print(f"  honest player: {json.dumps(results.get('player'))}")
            print(f"  server: {json.dumps(results['server'])}")
            print(f"  attacker: {json.dumps(results.get('attacker'))}")
            sys.stdout.flush()


if __name__ == "__main__":
    main()
