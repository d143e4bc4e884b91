"""What the installer's home tests compare a home by, and who owns it."""

import hashlib
import os
import pwd

# Run as root, the homes belong to an ordinary account, as a person's do.
AS_ROOT = os.geteuid() == 0
USER = pwd.getpwnam("nobody") if AS_ROOT else pwd.getpwuid(os.geteuid())


def state(base):
    """Every path below the base with its kind, mode, owner, link target and
    content digest; links are listed, not followed."""
    rows = []
    for root, dirs, files in os.walk(base):
        for name in dirs + files:
            path = os.path.join(root, name)
            st = os.lstat(path)
            rel = os.path.relpath(path, base)
            if os.path.islink(path):
                rows.append("%s l %s" % (rel, os.readlink(path)))
            elif os.path.isdir(path):
                rows.append("%s d %o %d" % (rel, st.st_mode & 0o7777, st.st_uid))
            else:
                with open(path, "rb") as f:
                    rows.append("%s f %o %s" % (rel, st.st_mode & 0o7777, hashlib.sha256(f.read()).hexdigest()))
    return sorted(rows)


def give(base):
    """Hands everything below the base, and the base, to the home's owner."""
    if not AS_ROOT:
        return
    for root, dirs, files in os.walk(base):
        for name in dirs + files:
            os.lchown(os.path.join(root, name), USER.pw_uid, USER.pw_gid)
    os.lchown(base, USER.pw_uid, USER.pw_gid)
