#!/usr/bin/python3
"""An SMTP server for the tests: aiosmtpd on 127.0.0.1 on a free port, which
it prints on its first line. Every message it takes is written into FOLDER as
a JSON file, numbered in the order received: the envelope, the headers and
the body as a mail reader decodes them, whether TLS was on and who logged in.
"""
import argparse
import asyncio
import email
import email.policy
import json
import os
import socket
import ssl
import warnings

from aiosmtpd.smtp import SMTP, AuthResult


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "headers": {name: str(value) for name, value in message.items()},
            "body": message.get_content().replace("\r\n", "\n"),
            "tls": server.transport.get_extra_info("ssl_object") is not None,
            "login": session.auth_data.decode() if session.authenticated else "",
        }
        self.count += 1
        path = os.path.join(self.folder, "%04d.json" % self.count)
        with open(path + ".part", "w", encoding="utf-8") as out:
            json.dump(record, out, ensure_ascii=False)
        os.rename(path + ".part", path)
        return "250 OK"


class EchoingLogins(Handler):
    """Refuses every login with a reply that repeats the client's base64
    arguments, as some servers do."""

    async def answer(self, server, args, challenges):
        sent = args[1:]
        for challenge in challenges:
            await server.push("334 " + challenge)
            sent.append((await server._reader.readline()).decode("ascii").strip())
        await server.push("535 5.7.8 Identification refusee pour " + " ".join(sent))

    async def auth_PLAIN(self, server, args):
        await self.answer(server, args, [] if len(args) > 1 else [""])
        return None

    async def auth_LOGIN(self, server, args):
        await self.answer(server, args, ["VXNlcm5hbWU6", "UGFzc3dvcmQ6"])
        return None


def authenticator(user, password):
    def check(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login.decode() == user and auth_data.password.decode() == password
        # Not handled: aiosmtpd answers a failure with its 535 reply.
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login if ok else None)
    return check


async def end_with(parent):
    """Ends the server when the test that started it ended, even by a crash."""
    while os.getppid() == parent:
        await asyncio.sleep(0.5)
    asyncio.get_running_loop().stop()


def main():
    # aiosmtpd warns about its own use of a deprecated session field.
    warnings.simplefilter("ignore", DeprecationWarning)
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--starttls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--smtps", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--auth", nargs=2, metavar=("USER", "PASSWORD"))
    parser.add_argument("--echo-login", choices=["PLAIN", "LOGIN"],
                        help="offer this login only, and refuse it with its arguments")
    args = parser.parse_args()

    def context(pair):
        if not pair:
            return None
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(*pair)
        return tls

    starttls = context(args.starttls)
    smtps = context(args.smtps)
    options = {"hostname": "sink.test", "tls_context": starttls,
               "require_starttls": starttls is not None}
    if args.auth:
        options["authenticator"] = authenticator(*args.auth)
        # Over SMTPS the connection is encrypted from its first byte.
        options["auth_require_tls"] = starttls is not None
    handler = Handler(args.folder)
    if args.echo_login:
        handler = EchoingLogins(args.folder)
        options["auth_exclude_mechanism"] = [m for m in ("PLAIN", "LOGIN") if m != args.echo_login]
        options["auth_require_tls"] = starttls is not None

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)

    loop = asyncio.new_event_loop()
    loop.run_until_complete(
        loop.create_server(lambda: SMTP(handler, **options), sock=listener, ssl=smtps))
    print(listener.getsockname()[1], flush=True)
    loop.create_task(end_with(os.getppid()))
    loop.run_forever()


main()
