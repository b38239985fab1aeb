"""A small score service for the client's loopback tests (standard library only).

It checks every request the way the service does: the method header, the
timestamp, and the HMAC-SHA1 signature over the canonical request text
(method, path with query, the parameter text sorted by bytes and
percent-encoded; see game/scores/request_signer.h). A request id is accepted
once: a second delivery is answered as a duplicate and not recorded again.

Usage: score_server.py FOLDER [PORT]
  The signing secret comes from the environment (SCORE_TEST_SECRET). With
  FOLDER/server.pem and server.key present, a second, HTTPS listener runs.
  The ports are written to FOLDER/ports ("http https", https 0 when none);
  every accepted submission is appended to FOLDER/received.jsonl.

Board names choose what the service does with a request:
  fail-500     answers 500 without an error object (a failure in transport)
  delay-N      waits N seconds first
  auth         refuses as if the key were unknown (error header, status 401)
  missing      answers 200 with an error member in the body
  garbage      answers 200 with a text that is not JSON
  emptyheader  answers 503 with an empty error header
While FOLDER/portal exists, every request is answered 200 with an HTML page,
as a captive portal in front of the service would.
A score submission (POST v1/board) names its board in its JSON body; its
entry carries either a value (the player's value becomes it) or an increment
(added to the player's value by the service); the values are kept in
FOLDER/totals.json ({"board|player": value}). A fetch of a board whose name
starts with "tally-" answers the kept values, highest first; any other (GET v1/board/<board>/<count>) answers the board object that
board_answer describes.


A request of any other kind K is answered with the text of FOLDER/answers/K.json
when that file exists (K of lower-case letters and underscores only).
"""
import base64, hashlib, hmac, http.server, json, os, re, ssl, sys, threading, time
from datetime import datetime, timezone
from urllib.parse import quote, unquote

folder = sys.argv[1]
port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
secret = os.environ.get("SCORE_TEST_SECRET", "").encode("utf-8")
parent = os.getppid()

SIGNED = ["X-Score-App-Key", "X-Score-Version", "X-Score-Alt-Token", "X-Score-Session-Token",
          "X-Score-Timestamp", "X-Score-Client", "X-Score-Device", "X-Score-User", "X-Score-Request-Id"]
seen_ids = set()
totals = {}
lock = threading.Lock()


def encode(text):
    return quote(text.encode("utf-8"), safe="-._~")


def canonical(method, path, params):
    items = sorted(params.items(), key=lambda kv: kv[0].encode("utf-8"))
    text = "&".join(encode(k) + "=" + encode(v) for k, v in items)
    return method + "\n" + path + "\n" + text


def signature(text):
    digest = base64.b64encode(hmac.new(secret, text.encode("utf-8"), hashlib.sha1).digest()).decode()
    return digest  # the client's case pattern (%xx) never matches Base64


def envelope(kind, payload, count=None):
    response = {"success": "true", kind: payload}
    if count is not None:
        response["count"] = count
    return {"result": {"response": response}}


def board_answer(board, count):
    """The board object of a fetch. The board "single" answers one entry as
    an object; "twice" holds two entries of the same player; "full" gives
    every entry a detail and attached records; "badrecords" has records that
    are a number. Other boards: `count` entries, values 100 down."""
    if board == "single":
        return {"name": board, "entries": {"entry": {"player": "solo", "value": 7.5, "rank": 1}}}
    if board == "empty":
        return {"name": board}
    if board == "twice":
        names = ["ann", "bob", "ann"]
        return {"name": board, "entries": {"entry": [{"player": n, "value": 30 - 10 * i, "rank": i + 1}
                                                     for i, n in enumerate(names)]}}
    if board.startswith("tally-"):
        with lock:
            kept = sorted(((k.split("|", 1)[1], v) for k, v in totals.items() if k.split("|", 1)[0] == board),
                          key=lambda kv: -kv[1])
        return {"name": board, "entries": {"entry": [{"player": p, "value": v, "rank": i + 1}
                                                     for i, (p, v) in enumerate(kept[:count])]}}
    if board == "badrecords":
        return {"name": board, "entries": {"entry": [{"player": "x", "value": 1, "records": 5}]}}
    entries = [{"player": "player %d" % (i + 1), "value": 100 - i, "rank": i + 1} for i in range(count)]
    if board == "full":
        for e in entries:
            e["detail"] = {"country": "NZ", "recorded": 1700000000123}
            e["records"] = [{"pair": [1.5, 2], "label": "lbl", "origin": {"text": "from-c"}, "x": 1,
                             "tags": [{"tag": "t1"}, 3, {"tag": "t2"}]},
                            {"kind": "g", "note": "h", "source": {"text": "from-e"}}]
    return {"name": board, "entries": {"entry": entries}}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, headers=()):
        data = body if isinstance(body, bytes) else json.dumps(body, separators=(",", ":")).encode("utf-8")
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def refuse(self, status, code, kind, text):
        error = {"error": {"code": code, "status": status, "kind": kind, "message": text}}
        self.reply(status, error, [("X-Score-Error", json.dumps(error, separators=(",", ":")))])

    def do_GET(self):
        self.reply(405, b"")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0"))).decode("utf-8")
        if os.path.exists(os.path.join(folder, "portal")):
            return self.reply(200, b"<html><body>Sign in to use this network.</body></html>",
                              [("Content-Type", "text/html")])
        method = self.headers.get("X-Score-Method", "")
        if method not in ("GET", "POST", "PUT", "DELETE"):
            return self.refuse(400, 1400, "argument", "no method")
        params = {name: self.headers[name] for name in SIGNED if name in self.headers}
        if method in ("POST", "PUT"):
            params["body"] = body
        parts = [unquote(p) for p in self.path.split("?")[0].split("/")[1:]]
        # v1 / <kind> / <board> [/ <count>]; a score submission (v1/board)
        # names its board in the body.
        kind = parts[1] if len(parts) > 1 else ""
        board = parts[2] if len(parts) > 2 else ""
        submission = None
        if kind == "board" and method == "POST" and len(parts) == 2:
            try:
                submission = json.loads(body)
                board = submission["board"]
                entry = submission["entry"]
                if "increment" in entry:
                    float(entry["increment"])
                else:
                    float(entry["value"])
                str(entry["player"])
            except (ValueError, KeyError, TypeError):
                return self.refuse(400, 1500, "argument", "not a score submission")
        if method == "GET" and len(parts) > 3:
            # A board-shaped fetch signs its board name and count as well.
            params["board"] = board
            params["count"] = parts[3]
        expected = signature(canonical(method, self.path[1:], params))
        if not hmac.compare_digest(expected, self.headers.get("X-Score-Signature", "")):
            return self.refuse(401, 1401, "auth", "bad signature")
        try:
            stamp = datetime.strptime(self.headers.get("X-Score-Timestamp", ""), "%Y-%m-%dT%H:%M:%S.%fZ")
            age = abs((datetime.now(timezone.utc).replace(tzinfo=None) - stamp).total_seconds())
        except ValueError:
            age = 1e9
        if age > 600:
            return self.refuse(401, 1401, "auth", "stale timestamp")
        if board.startswith("delay-"):
            time.sleep(float(board[6:]))
        if board == "fail-500":
            return self.reply(500, b"")
        if board == "emptyheader":
            return self.reply(503, b"", [("X-Score-Error", "")])
        if board == "auth":
            return self.refuse(401, 1401, "auth", "unknown key")
        if board == "missing":
            return self.reply(200, {"error": {"code": 3002, "status": 404, "kind": "missing"}})
        if board == "garbage":
            return self.reply(200, b"<html>not json</html>")
        request_id = self.headers.get("X-Score-Request-Id", "")
        with lock:
            duplicate = request_id in seen_ids
            seen_ids.add(request_id)
        if kind == "board" and method == "POST":
            entry = dict((submission or {}).get("entry", {}))
            key = board + "|" + str(entry.get("player", ""))
            with lock:
                if not duplicate:
                    with open(os.path.join(folder, "received.jsonl"), "a") as f:
                        f.write(json.dumps({"board": board, "body": body, "id": request_id,
                                            "replay": self.headers.get("X-Score-Replay", ""),
                                            "user": self.headers.get("X-Score-User", "")}, separators=(",", ":")) + "\n")
                    if "increment" in entry:
                        totals[key] = totals.get(key, 0) + float(entry["increment"])
                    else:
                        totals[key] = float(entry["value"])
                    with open(os.path.join(folder, "totals.tmp"), "w") as f:
                        json.dump(totals, f)
                    os.replace(os.path.join(folder, "totals.tmp"), os.path.join(folder, "totals.json"))
                if "increment" in entry:
                    entry = {"player": entry.get("player", ""), "value": totals.get(key, 0)}
            # Answered with the board object the entry now stands on (kind
            # 4's member, as every score board answer).
            return self.reply(200, envelope("boards", {"name": board, "duplicate": duplicate,
                                                       "entries": {"entry": entry}}))
        if kind == "board":
            count = int(parts[3]) if len(parts) > 3 else 0
            return self.reply(200, envelope("boards", board_answer(board, count), count))
        if kind == "events":
            # The body must be JSON whatever the device calls itself.
            try:
                event = json.loads(body)["event"]
            except (ValueError, KeyError, TypeError):
                return self.reply(400, {"error": {"code": 1500, "status": 400, "kind": "argument"}},
                                  [("X-Score-Error", json.dumps({"error": {"code": 1500, "status": 400,
                                                                           "kind": "argument"}}, separators=(",", ":")))])
            name = event.get("name", "")
            step = event.get("data", {}).get("kind", "")
            status = "first" if name == "FIRST_RUN" else {"begin": "open", "end": "closed"}.get(step, "sent")
            with lock, open(os.path.join(folder, "events.jsonl"), "a") as f:
                f.write(json.dumps({"name": name, "kind": step, "previous": event["data"].get("value", ""),
                                    "device": event.get("device", {}).get("device", "")},
                                   separators=(",", ":")) + "\n")
            return self.reply(200, envelope("events", {"name": name, "status": status, "value": "srv-" + step}))
        if re.fullmatch(r"[a-z_]+", kind):
            answer = os.path.join(folder, "answers", kind + ".json")
            if os.path.isfile(answer):
                with open(answer, "rb") as f:
                    return self.reply(200, f.read())
        if kind == "raw":
            return self.reply(200, envelope("raw", {"board": board, "method": method}))
        if kind == "account":
            return self.reply(200, envelope("account", {"token": "tok-" + board, "user": board}))
        return self.reply(404, {"error": {"code": 3013, "status": 404, "kind": "service"}},
                          [("X-Score-Error", json.dumps({"error": {"code": 3013, "status": 404, "kind": "service"}}, separators=(",", ":")))])


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def start(listen_port, certificate=None):
    server = Server(("127.0.0.1", listen_port), Handler)
    if certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(folder, certificate + ".pem"), os.path.join(folder, certificate + ".key"))
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


servers = [start(port)]
if os.path.exists(os.path.join(folder, "server.pem")):
    servers.append(start(0, "server"))
ports = [s.server_address[1] for s in servers] + ([0] if len(servers) == 1 else [])
with open(os.path.join(folder, "ports.tmp"), "w") as f:
    f.write(" ".join(str(p) for p in ports))
os.rename(os.path.join(folder, "ports.tmp"), os.path.join(folder, "ports"))
# Ends by itself when the test is gone, or after two minutes at most.
deadline = time.time() + 120
while time.time() < deadline and os.getppid() == parent:
    time.sleep(0.2)
os._exit(0)
