#!/usr/bin/python3
"""The soak's mail and web servers, on 127.0.0.1: an SMTP server and an HTTP
server that answer as a plain server would, except while the file FLAG
exists: then the SMTP server takes a mail's data and never answers, and the
HTTP server reads the request and never answers, until the client gives
up. The first line printed is "SMTP-PORT HTTP-PORT"; each exchange is
logged in LOG as "TIME KIND held|answered". Ends when its parent ends.
"""
import argparse
import asyncio
import os
import time


def log(path, kind, held):
    with open(path, "a") as out:
        out.write(f"{time.time():.3f} {kind} {'held' if held else 'answered'}\n")


async def hold(reader):
    while await reader.read(4096):
        pass


def smtp_handler(flag, path):
    async def serve(reader, writer):
        writer.write(b"220 soak.test ESMTP\r\n")
        try:
            while line := await reader.readline():
                command = line[:4].upper()
                if command == b"EHLO":
                    writer.write(b"250-soak.test\r\n250 SIZE 1000000\r\n")
                elif command == b"DATA":
                    writer.write(b"354 la suite\r\n")
                    await writer.drain()
                    while (await reader.readline()) not in (b".\r\n", b""):
                        pass
                    held = os.path.exists(flag)
                    log(path, "smtp", held)
                    if held:
                        await hold(reader)
                        break
                    writer.write(b"250 OK\r\n")
                elif command == b"QUIT":
                    writer.write(b"221 au revoir\r\n")
                    break
                else:
                    writer.write(b"250 OK\r\n")
                await writer.drain()
        finally:
            writer.close()
    return serve


def http_handler(flag, path):
    async def serve(reader, writer):
        try:
            length = 0
            while (line := await reader.readline()) not in (b"\r\n", b""):
                if line.lower().startswith(b"content-length:"):
                    length = int(line.split(b":")[1])
            await reader.readexactly(length)
            held = os.path.exists(flag)
            log(path, "http", held)
            if held:
                await hold(reader)
            else:
                writer.write(b"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nOK")
                await writer.drain()
        except (asyncio.IncompleteReadError, ConnectionError):
            pass
        finally:
            writer.close()
    return serve


async def end_with(parent):
    while os.getppid() == parent:
        await asyncio.sleep(0.5)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("flag")
    parser.add_argument("log")
    args = parser.parse_args()
    smtp = await asyncio.start_server(smtp_handler(args.flag, args.log), "127.0.0.1", 0)
    http = await asyncio.start_server(http_handler(args.flag, args.log), "127.0.0.1", 0)
    print(smtp.sockets[0].getsockname()[1], http.sockets[0].getsockname()[1], flush=True)
    await end_with(os.getppid())


asyncio.run(main())
