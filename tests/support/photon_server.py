#!/usr/bin/env python3
"""A geocoding server that answers Photon's search API the way Photon documents it.

    python3 photon_server.py --port PORT --features FEATURES.json --log REQUESTS.log --ready READY

GET /api?q=TEXT&limit=N answers a GeoJSON FeatureCollection of the features in
FEATURES.json (itself a FeatureCollection in Photon's format) that match TEXT: every word
of TEXT, ignoring case and accents, begins a word of the feature's name, street, house
number, city or country. At most N features (default 15), in the file's order. q missing
or empty: 400 with Photon's error body. Every other path: 404. Each request's path and
query are appended to REQUESTS.log, one a line, so that tests can see what was asked.

PORT 0 takes a free port. Once the server listens, the port it listens on is written to
READY (whole, by a rename), so that a test waits for this server and not for whoever else
may answer on the port.
"""

import argparse
import json
import os
import re
import unicodedata
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit


def fold(text):
    decomposed = unicodedata.normalize("NFD", text)
    return "".join(c for c in decomposed if unicodedata.category(c) != "Mn").lower()


def words(text):
    return [w for w in re.split(r"[^\w]+", fold(text)) if w]


def searchable(feature):
    properties = feature["properties"]
    parts = [properties.get(key, "") for key in ("name", "street", "housenumber", "city", "country")]
    return words(" ".join(p for p in parts if p))


def make_handler(features, log_path):
    class Handler(BaseHTTPRequestHandler):
        def log_message(self, format, *args):
            pass

        def answer(self, status, body):
            data = json.dumps(body).encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", "application/json;charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            with open(log_path, "a", encoding="utf-8") as log:
                log.write(self.path + "\n")
            url = urlsplit(self.path)
            if url.path != "/api":
                self.answer(404, {"message": "not found"})
                return
            query = parse_qs(url.query)
            text = query.get("q", [""])[0]
            if not text.strip():
                self.answer(400, {"message": "missing search term 'q': /?q=berlin"})
                return
            limit = int(query.get("limit", ["15"])[0])
            typed = words(text)
            found = [f for f in features
                     if all(any(w.startswith(t) for w in searchable(f)) for t in typed)]
            self.answer(200, {"type": "FeatureCollection", "features": found[:limit]})

    return Handler


def announce(port, ready_path):
    partial = ready_path + ".partial"
    with open(partial, "w", encoding="utf-8") as file:
        file.write(str(port))
    os.replace(partial, ready_path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--features", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--ready", required=True)
    arguments = parser.parse_args()
    with open(arguments.features, encoding="utf-8") as file:
        features = json.load(file)["features"]
    server = ThreadingHTTPServer(("127.0.0.1", arguments.port), make_handler(features, arguments.log))
    announce(server.server_address[1], arguments.ready)
    server.serve_forever()


if __name__ == "__main__":
    main()
