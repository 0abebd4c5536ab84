#!/usr/bin/env python3
"""The instructions the store service executes per request, under callgrind, for a fixed mix.

    scripts/store-instructions.py BUILD/store/server/zelvio-store [--requests 400]

Starts the service under valgrind on a fresh SQLite store, creates 3,000 public events
through its HTTP interface, then counts, request kind by request kind, the instructions
of all its threads for that many requests in a row: the search form's query, category +
town, one event by objectId, a create. The counts do not depend on the machine's load, so
two builds compare on a busy machine (run it with each binary).
"""
import argparse
import glob
import http.client
import json
import random
import re
import shutil
import subprocess
import sys
import tempfile

APPLICATION_ID = "zelvioTestApplicationIdentifier000000001"
CLIENT_KEY = "zelvioTestClientKey000000000000000000001"
TOWNS = ["Girona", "Barcelona", "Lleida", "Tarragona", "Figueres", "Reus", "Vic", "Manresa"]
CATEGORIES = ["Music", "Sports", "Theatre", "Food", "Art"]
SEARCH = {"where": [{"key": "category", "op": "equals", "value": "Music"},
                    {"key": "location", "op": "containsText", "value": "Girona"},
                    {"key": "date", "op": "atLeast", "value": {"__type": "Date", "iso": "2027-06-01T00:00:00.000Z"}}],
          "order": ["date"]}
EQUALITY = {"where": [{"key": "category", "op": "equals", "value": "Music"},
                      {"key": "location", "op": "equals", "value": "Plaça 3, Girona"}]}
CREATE = {"fields": {"title": "Concert", "category": "Music", "location": "Girona", "isPrivate": False,
                     "date": {"__type": "Date", "iso": "2027-06-01T18:30:00.000Z"}}}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--requests", type=int, default=400)
    options = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="zelvio-instructions-")
    try:
        service = subprocess.Popen(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={folder}/callgrind.%p", options.binary, "serve",
             "--listen", "127.0.0.1:0", "--data", f"{folder}/data", "--application-id", APPLICATION_ID,
             "--client-key", CLIENT_KEY, "--threads", "4", "--storage", f"sqlite:{folder}/store.sqlite"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        port = next(int(m.group(1)) for line in service.stdout if (m := re.search(r"listening on [^ ]+:(\d+)", line)))
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=600)

        def call(method, path, body=None):
            connection.request(method, path, json.dumps(body) if body is not None else None,
                               {"X-Zelvio-Application-Id": APPLICATION_ID, "X-Zelvio-Client-Key": CLIENT_KEY,
                                "Content-Type": "application/json"})
            answer = connection.getresponse()
            text = answer.read()
            if answer.status >= 300:
                sys.exit(f"{method} {path}: {answer.status} {text[:200]!r}")
            return json.loads(text)

        def control(flag):
            subprocess.run(["callgrind_control", flag, str(service.pid)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

        chosen = random.Random(7)
        ids = []
        for i in range(3000):
            day = 1 + chosen.randrange(28)
            month = 1 + chosen.randrange(12)
            ids.append(call("POST", "/classes/Event", {"fields": {
                "title": f"Event {i}", "category": chosen.choice(CATEGORIES),
                "location": f"Plaça {i % 50}, {chosen.choice(TOWNS)}", "isPrivate": False,
                "date": {"__type": "Date", "iso": f"2027-{month:02d}-{day:02d}T18:30:00.000Z"}}})["objectId"])
        kinds = [("search", lambda i: call("POST", "/classes/Event/query", SEARCH)),
                 ("category + town", lambda i: call("POST", "/classes/Event/query", EQUALITY)),
                 ("lookup by objectId", lambda i: call("GET", f"/classes/Event/{ids[i % len(ids)]}")),
                 ("create", lambda i: call("POST", "/classes/Event", CREATE))]
        for _, request in kinds[:3]:
            request(0)  # statements prepared, pages read
        control("--zero")
        for _, request in kinds:
            for i in range(options.requests):
                request(i)
            control("--dump")
        service.terminate()
        service.wait()
        dumps = sorted(glob.glob(f"{folder}/callgrind.{service.pid}.*"), key=lambda path: int(path.rsplit(".", 1)[1]))
        print(f"{'request':<20} instructions per request ({options.requests} in a row)")
        for (name, _), dump in zip(kinds, dumps):
            total = next(int(line.split()[1]) for line in open(dump) if line.startswith(("summary:", "totals:")))
            print(f"{name:<20} {total / options.requests:12.0f}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
