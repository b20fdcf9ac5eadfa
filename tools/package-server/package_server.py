#!/usr/bin/env python3
"""A download-server stand-in for the demo and the tests, serving on 127.0.0.1 only.

It answers the two requests of the start program's download road:

  GET /list  (also /redirect/PackageServer.asp)
      the server list: the "list" text of the configuration.
  GET /<server>?canton=ZH&year=2011&forms=N[&type=full]&lang=de
      the status reply of one download server: the "servers" entry of that name.

and whatever else the configuration lists under "routes". Every text may hold the
placeholders {base} (http://127.0.0.1:PORT), {canton}, {year}, {forms}, {type} and {lang}.

Configuration (JSON), for example:

  {
    "list": "{base}/a;{base}/b;",
    "servers": {
      "a": "nicht bereit|1.0|-|-|Das Paket wird vorbereitet.",
      "b": {"reply": "bereit|1.1|-|-|{base}/download/TAX{forms}{canton}.exe",
            "cantons": {"BE": "nicht bereit|1.0|-|-|Noch nicht verfuegbar."}}
    },
    "routes": {"/big": {"body": "x", "repeat": 3000000}}
  }

A reply (a server, a canton override or a route) is a text or an object with:
  "reply" or "body"   the text, sent as Windows-1252
  "body_base64"       raw bytes instead of a text
  "repeat"            the body repeated this many times
  "status"            HTTP status (200)
  "delay"             seconds to wait before answering
  "never_answer"      accept the request and never send anything
  "trickle"           send the body one byte at a time, this many seconds apart, over and
                      over without end (a reply that never finishes)
Unknown servers and paths get 404 with an empty body; /download/<name> gets a small file.

Options: --config FILE, --port N (0: a free port), --port-file FILE (the port, written once
listening), --log FILE (one line per request: path and query, User-Agent, Cache-Control).
"""
import argparse
import base64
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

STOP = threading.Event()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "KuveroPackageServer/1.0"

    def log_message(self, fmt, *args):  # quiet; requests go to --log
        pass

    def do_GET(self):
        cfg = self.server.config
        parts = urlsplit(self.path)
        query = {k: v[0] for k, v in parse_qs(parts.query, keep_blank_values=True).items()}
        self.record()
        values = {
            "base": "http://127.0.0.1:%d" % self.server.server_address[1],
            "canton": query.get("canton", ""),
            "year": query.get("year", ""),
            "forms": query.get("forms", ""),
            "type": query.get("type", ""),
            "lang": query.get("lang", ""),
        }
        path = parts.path
        entry = None
        if path in cfg.get("routes", {}):
            entry = cfg["routes"][path]
        elif path in ("/list", "/redirect/PackageServer.asp") and "list" in cfg:
            entry = cfg["list"]
        elif path.strip("/") in cfg.get("servers", {}):
            entry = cfg["servers"][path.strip("/")]
            if isinstance(entry, dict) and values["canton"] in entry.get("cantons", {}):
                entry = entry["cantons"][values["canton"]]
        elif path.startswith("/download/"):
            entry = {"body": "Kuvero demo package " + path[len("/download/"):] + "\n"}
        if entry is None:
            self.send(404, b"")
            return
        if isinstance(entry, str):
            entry = {"reply": entry}
        if entry.get("never_answer"):
            STOP.wait()
            return
        if entry.get("delay"):
            time.sleep(float(entry["delay"]))
        if entry.get("trickle"):
            self.trickle(entry.get("body", "x").encode("cp1252"), float(entry["trickle"]))
            return
        if "body_base64" in entry:
            body = base64.b64decode(entry["body_base64"])
        else:
            text = entry.get("reply", entry.get("body", ""))
            for key, value in values.items():
                text = text.replace("{" + key + "}", value)
            body = text.encode("cp1252", errors="replace")
        body *= int(entry.get("repeat", 1))
        self.send(int(entry.get("status", 200)), body)

    def send(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=windows-1252")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def trickle(self, body, pause):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=windows-1252")
        self.end_headers()
        try:
            while not STOP.is_set():
                for byte in body:
                    self.wfile.write(bytes([byte]))
                    self.wfile.flush()
                    time.sleep(pause)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def record(self):
        log = self.server.log
        if not log:
            return
        line = "%s\tUA=%s\tCC=%s\n" % (self.path, self.headers.get("User-Agent", ""),
                                        self.headers.get("Cache-Control", ""))
        with self.server.log_lock, open(log, "a", encoding="utf-8") as f:
            f.write(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--config", help="JSON configuration (default: an empty server)")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--log")
    args = parser.parse_args()

    config = {}
    if args.config:
        with open(args.config, encoding="utf-8") as f:
            config = json.load(f)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.config = config
    server.log = args.log
    server.log_lock = threading.Lock()
    port = server.server_address[1]
    if args.port_file:
        temporary = args.port_file + ".tmp"
        with open(temporary, "w") as f:
            f.write(str(port))
        os.replace(temporary, args.port_file)
    print("package server on http://127.0.0.1:%d" % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        STOP.set()


if __name__ == "__main__":
    sys.exit(main())
