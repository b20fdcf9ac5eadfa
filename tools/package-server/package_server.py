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
  "location"          a Location header (a redirection, with "status" 302 or the like)
  "delay"             seconds to wait before answering
  "never_answer"      accept the request and never send anything
  "trickle"           send the body one byte at a time, this many seconds apart, over and
                      over without end (a reply that never finishes)
Unknown servers and paths get 404 with an empty body; /download/<name> gets a small file.

"files" maps a path to a file on disk, served as a download server serves a setup: with an
ETag and Last-Modified, honouring "Range: bytes=N-" (206) unless an "If-Range" names another
version (200, the whole file), 416 for a range beyond the end. An entry is the file's path or an
object with:
  "path"          the file
  "etag"          the ETag sent (default: one made from size and modification time)
  "rate"          bytes per second at most (the default sends as fast as it can)
  "delay"         seconds to wait before answering
  "stall_after"   stop sending once the file's byte at this offset is reached, keeping the
                  connection open (a server that stalls)
  "short_by"      announce the whole length but end the connection this many bytes early
  "length"        announce this length instead (a file that would not fit)
  "fail_times"    the three above apply to this many requests of the path only (default: all)

"file_prefixes" maps the start of a path to a file in the same form: every path that begins with
it serves that one file under the name the path gives (the demo's setups of every canton).

Options: --tls-cert FILE and --tls-key FILE serve https instead of http ({base} is then
https://127.0.0.1:PORT); the tests make the certificate with an authority of their own.

A HEAD request for a file gets the headers a GET would get, without the body.

Options: --config FILE, --port N (0: a free port), --port-file FILE (the port, written once
listening), --log FILE (one line per request: path and query, User-Agent, Cache-Control),
--sent FILE (one line per answer of a file once it has ended: method, path and the
bytes of the body sent).
"""
import argparse
import base64
import email.utils
import json
import os
import ssl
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

    def do_HEAD(self):
        self.record()
        path = urlsplit(self.path).path
        entry = self.file_entry(path)
        if entry is None:
            self.send(404, b"")
            return
        self.serve_file(path, entry, head=True)

    def file_entry(self, path):
        cfg = self.server.config
        if path in cfg.get("files", {}):
            return cfg["files"][path]
        for prefix, file_entry in cfg.get("file_prefixes", {}).items():
            if path.startswith(prefix) and len(path) > len(prefix):
                return file_entry
        return None

    def do_GET(self):
        cfg = self.server.config
        parts = urlsplit(self.path)
        query = {k: v[0] for k, v in parse_qs(parts.query, keep_blank_values=True).items()}
        self.record()
        values = {
            "base": "%s://127.0.0.1:%d" % (self.server.scheme, self.server.server_address[1]),
            "canton": query.get("canton", ""),
            "year": query.get("year", ""),
            "forms": query.get("forms", ""),
            "type": query.get("type", ""),
            "lang": query.get("lang", ""),
        }
        path = parts.path
        entry = None
        file_entry = self.file_entry(path)
        if file_entry is not None:
            self.serve_file(path, file_entry)
            return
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
        location = entry.get("location")
        if location:
            for key, value in values.items():
                location = location.replace("{" + key + "}", value)
        self.send(int(entry.get("status", 200)), body, location)

    def send(self, status, body, location=None):
        self.send_response(status)
        if location:
            self.send_header("Location", location)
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

    def serve_file(self, path, entry, head=False):
        if isinstance(entry, str):
            entry = {"path": entry}
        with self.server.log_lock:
            count = self.server.file_requests.get(path, 0)
            if not head:
                self.server.file_requests[path] = count + 1
        failing = count < int(entry.get("fail_times", 1 << 30))
        if entry.get("delay"):
            time.sleep(float(entry["delay"]))
        try:
            info = os.stat(entry["path"])
        except OSError:
            self.send(404, b"")
            return
        size = info.st_size
        etag = entry.get("etag", '"%x-%x"' % (size, int(info.st_mtime)))
        modified = email.utils.formatdate(info.st_mtime, usegmt=True)
        start = 0
        wanted = self.headers.get("Range", "")
        condition = self.headers.get("If-Range")
        if wanted.startswith("bytes=") and wanted.endswith("-") and condition in (None, etag, modified):
            start = int(wanted[6:-1])
            if start >= size:
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % size)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        length = size - start
        self.send_response(206 if start else 200)
        if start:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, size - 1, size))
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(entry["length"] if failing and "length" in entry else length))
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        self.send_header("Accept-Ranges", "bytes")
        self.end_headers()
        if head:
            self.record_sent("HEAD", path, 0)
            return
        end = size
        if failing and "short_by" in entry:
            end = max(start, size - int(entry["short_by"]))
        stall = int(entry["stall_after"]) if failing and "stall_after" in entry else None
        if stall is not None:
            end = max(start, min(end, stall))
        rate = float(entry.get("rate", 0)) if failing else 0
        self.sent = 0
        try:
            self.send_range(entry["path"], start, end, rate)
            if stall is not None:
                STOP.wait()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
        self.record_sent("GET", path, self.sent)

    def send_range(self, file_path, start, end, rate):
        chunk = 1 << 20
        if rate:
            chunk = max(1, min(chunk, int(rate / 10)))
        with open(file_path, "rb") as f:
            f.seek(start)
            position = start
            began = time.monotonic()
            while position < end and not STOP.is_set():
                data = f.read(min(chunk, end - position))
                if not data:
                    break
                self.wfile.write(data)
                self.sent += len(data)
                position += len(data)
                if rate:
                    ahead = (position - start) / rate - (time.monotonic() - began)
                    if ahead > 0:
                        time.sleep(ahead)
            self.wfile.flush()

    def record(self):
        log = self.server.log
        if not log:
            return
        line = "%s\tUA=%s\tCC=%s\n" % (self.path, self.headers.get("User-Agent", ""),
                                        self.headers.get("Cache-Control", ""))
        with self.server.log_lock, open(log, "a", encoding="utf-8") as f:
            f.write(line)

    def record_sent(self, method, path, sent):
        if not self.server.sent_log:
            return
        with self.server.log_lock, open(self.server.sent_log, "a", encoding="utf-8") as f:
            f.write("%s %s %d\n" % (method, path, sent))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--config", help="JSON configuration (default: an empty server)")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--log")
    parser.add_argument("--sent")
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    args = parser.parse_args()

    config = {}
    if args.config:
        with open(args.config, encoding="utf-8") as f:
            config = json.load(f)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.config = config
    server.log = args.log
    server.sent_log = args.sent
    server.log_lock = threading.Lock()
    server.file_requests = {}
    server.scheme = "http"
    if args.tls_cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        server.scheme = "https"
    port = server.server_address[1]
    if args.port_file:
        temporary = args.port_file + ".tmp"
        with open(temporary, "w") as f:
            f.write(str(port))
        os.replace(temporary, args.port_file)
    print("package server on %s://127.0.0.1:%d" % (server.scheme, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        STOP.set()


if __name__ == "__main__":
    sys.exit(main())
