#!/usr/bin/env python3
"""Plays the IDE's side of an inline SVG session for the editor's tests.

  inline_session.py make <base>... [--host NAME] [--icon-set DIR] [--session-id ID]
      Prepares <base>/inline-sessions/<id>/ as the IDE does: both folders
      0700, exchange.svg (the first icon of DIR in name order, or a small
      built-in icon), the descriptor and an empty lifecycle file, all 0600.
      Prints the exchange file's path, one line for each base given.
  inline_session.py state <exchange file>
      Prints the lifecycle record (empty when none was published yet).
  inline_session.py owner <exchange file>
      Prints the owner record, or nothing when the session is unclaimed.
"""
import argparse
import json
import os
import sys
import uuid

BUILT_IN_ICON = (
    '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
    '<rect x="3" y="3" width="18" height="18" rx="3" fill="#2f6fd6"/>'
    '<path d="M7 12h10M12 7v10" stroke="#ffffff" stroke-width="2"/></svg>\n'
)


def write_private(path, data):
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_NOFOLLOW, 0o600)
    with os.fdopen(fd, "wb") as out:
        out.write(data)
    os.chmod(path, 0o600)


def first_icon(folder):
    names = sorted(n for n in os.listdir(folder) if n.endswith(".svg"))
    if not names:
        return None
    with open(os.path.join(folder, names[0]), "rb") as source:
        return source.read()


def make(args, base):
    session_id = args.session_id or str(uuid.uuid4())
    sessions = os.path.join(os.path.abspath(base), "inline-sessions")
    folder = os.path.join(sessions, session_id)
    os.makedirs(sessions, mode=0o700, exist_ok=True)
    os.chmod(sessions, 0o700)
    os.mkdir(folder, 0o700)
    os.chmod(folder, 0o700)
    icon = first_icon(args.icon_set) if args.icon_set and os.path.isdir(args.icon_set) else None
    exchange = os.path.join(folder, "exchange.svg")
    write_private(exchange, icon or BUILT_IN_ICON.encode("utf-8"))
    descriptor = {
        "schemaVersion": 1,
        "protocol": "shapewright-inline-context",
        "sessionId": session_id,
        "exchangeFile": "exchange.svg",
        "hostDisplayName": args.host,
    }
    write_private(os.path.join(folder, "shapewright-inline.json"),
                  json.dumps(descriptor, ensure_ascii=False).encode("utf-8"))
    write_private(os.path.join(folder, "shapewright-inline-state.json"), b"")
    print(exchange)


def show(path, name):
    record = os.path.join(os.path.dirname(path), name)
    if os.path.exists(record):
        with open(record, "rb") as source:
            sys.stdout.write(source.read().decode("utf-8"))


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    maker = commands.add_parser("make")
    maker.add_argument("base", nargs="+")
    maker.add_argument("--host", default="R&D")
    maker.add_argument("--icon-set")
    maker.add_argument("--session-id")
    commands.add_parser("state").add_argument("exchange")
    commands.add_parser("owner").add_argument("exchange")
    args = parser.parse_args()
    if args.command == "make":
        for base in args.base:
            make(args, base)
    elif args.command == "state":
        show(args.exchange, "shapewright-inline-state.json")
    else:
        show(args.exchange, "shapewright-inline-owner.json")


if __name__ == "__main__":
    main()
