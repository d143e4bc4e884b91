#!/usr/bin/env python3
"""The release step's signature of an update installer.

    sign-update.py <secret key file> <installer>          writes <installer>.sig
    sign-update.py --new-key <secret key file>            makes a key pair

The secret key (64 raw bytes, libsodium's Ed25519 form) is read from a file
outside the tree, never from the tree itself; --new-key writes one there
(owner-only) and prints the public half as the 64 hexadecimal digits the
editor carries (kUpdatePublicKeyHex). The signature is the detached Ed25519
signature of the whole installer, 64 raw bytes, which the editor checks
before it starts a downloaded update. Uses the system's libsodium.
"""
import ctypes
import ctypes.util
import os
import sys


def sodium():
    name = ctypes.util.find_library("sodium") or "libsodium.so.23"
    library = ctypes.CDLL(name)
    if library.sodium_init() < 0:
        raise SystemExit("libsodium could not be started")
    return library


def new_key(path):
    library = sodium()
    public = ctypes.create_string_buffer(32)
    secret = ctypes.create_string_buffer(64)
    library.crypto_sign_keypair(public, secret)
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(descriptor, "wb") as handle:
        handle.write(secret.raw)
    print(public.raw.hex())


def sign(key_path, installer):
    with open(key_path, "rb") as handle:
        secret = handle.read()
    if len(secret) != 64:
        raise SystemExit(f"{key_path}: not a secret key of 64 bytes")
    with open(installer, "rb") as handle:
        data = handle.read()
    library = sodium()
    signature = ctypes.create_string_buffer(64)
    if library.crypto_sign_detached(signature, None, data, ctypes.c_ulonglong(len(data)), secret) != 0:
        raise SystemExit("the installer could not be signed")
    with open(installer + ".sig", "wb") as handle:
        handle.write(signature.raw)


def main(argv):
    if len(argv) == 3 and argv[1] == "--new-key":
        new_key(argv[2])
    elif len(argv) == 3:
        sign(argv[1], argv[2])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
