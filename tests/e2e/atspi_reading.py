"""What the screen reader's sides of the screen tests share: reading the desktop's
accessibility bus (AT-SPI) with the system Python's pyatspi, and pressing real keys."""

import subprocess
import time

import pyatspi
from gi.repository import GLib


def pump():
    """Takes in what the bus has said so far."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def poll(find, timeout):
    """What find() gives once it gives something, taking in the bus meanwhile; None after
    `timeout` seconds. A find that fails as the tree changes under it is asked again."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pump()
        try:
            found = find()
        except Exception:
            found = None
        if found:
            return found
    return None


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def labelled_by(node):
    """The names of the objects that label the node."""
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names
