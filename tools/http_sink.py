#!/usr/bin/python3
"""An HTTP server for the demo: on 127.0.0.1 on a free port, which it prints
on its first line. Every request it takes is written into FOLDER as a text
file, numbered in the order received (request line, headers, body), and
answered "200 OK" with the body "OK". It ends with the script that started
it.
"""
import http.server
import os
import sys
import threading
import time


class Recorder(http.server.BaseHTTPRequestHandler):
    count = 0
    lock = threading.Lock()

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        with Recorder.lock:
            Recorder.count += 1
            path = os.path.join(self.server.folder, "%04d.txt" % Recorder.count)
        with open(path + ".part", "wb") as out:
            out.write(self.requestline.encode("latin-1") + b"\n")
            out.write(bytes(self.headers))
            out.write(body)
        os.rename(path + ".part", path)
        reply = b"OK"
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    do_GET = answer
    do_POST = answer
    do_PUT = answer

    def log_message(self, format, *args):
        pass


def end_with(parent, server):
    while os.getppid() == parent:
        time.sleep(0.5)
    server.shutdown()


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recorder)
    server.folder = sys.argv[1]
    print(server.server_address[1], flush=True)
    threading.Thread(target=end_with, args=(os.getppid(), server), daemon=True).start()
    server.serve_forever()


main()
