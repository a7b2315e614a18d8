#!/usr/bin/env python3
"""walkprobe.py: the walks' look into a running program (through the vxwalkprobe plugin) and
into the virtual display's keyboard.

  walkprobe.py serve TEXT   the walks' helper, one for each display (tests/common/xvfbshots.sh
                            starts it): binds every letter of TEXT beyond ASCII to a spare key
                            of the display, so that typing needs no change of the key map while
                            a program reads keys, and holds the display (which forgets the keys
                            with its last client); prints "bound", then answers each line of
                            tab-separated fields on standard input with one line, "ok" or "fail",
                            a tab and what it found:
      state SOCKET                  the program's state as JSON
      wait SOCKET SECONDS WHAT...   waits until the program shows WHAT
      typein TEXT                   types TEXT with xdotool: the ASCII runs as text, each other
                                    letter as the key that serve bound it to
  walkprobe.py SOCKET state                 the same, once
  walkprobe.py SOCKET wait SECONDS WHAT...

WHAT is one of
      window TITLE    the active window is titled TITLE and no menu is open
      focus NAME      the focused widget's object name is NAME (an unnamed one: its owner's)
      text TEXT       the focused widget shows TEXT
      popup           a menu (or another popup) is open
      idle            neither a modal window nor a popup is open
      enabled NAME    the widget NAME is shown and enabled; answers its place on the screen
                      "X Y WIDTH HEIGHT"
      shows NAME TEXT the widget NAME is shown and shows TEXT (a slider: its value)
      checked NAME    the button NAME is shown and checked
      hidden NAME     no widget NAME is shown
The NAME of a widget may be a path of object names ("PlayerGPS/CheckBox1"): the widget's own
last, before it those of some of its owners in their order; the active window's widget of that name comes first. A wait that runs
out answers what the program showed last.
"""
import ctypes
import ctypes.util
import itertools
import json
import socket
import subprocess
import sys
import time


def ask(path, request):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        client.settimeout(10)
        client.connect(path)
        client.sendall(request.encode() + b"\n")
        data = b""
        while not data.endswith(b"\n"):
            chunk = client.recv(65536)
            if not chunk:
                raise ConnectionError("the probe closed the connection")
            data += chunk
    return json.loads(data)


def describe(state):
    if state is None:
        return "nothing (the program does not answer)"
    if "widget" in state:
        w = state["widget"]
        if w is None:
            return "no such widget shown"
        return '%s (%s) in "%s", %s%s, showing "%s"' % (
            w["path"], w["class"], w["title"], "enabled" if w["enabled"] else "disabled",
            ", checked" if w["checked"] else "", w["text"])
    parts = []
    for key in ("window", "modal", "popup", "focus"):
        w = state.get(key)
        if w:
            parts.append('%s: %s (%s) "%s"%s' % (key, w["path"] or "-", w["class"],
                                                w["title"] if key != "focus" else w["text"],
                                                "" if w["enabled"] else " disabled"))
        else:
            parts.append(key + ": none")
    return "; ".join(parts)


WIDGET = ("enabled", "shows", "checked", "hidden")
KINDS = WIDGET + ("window", "popup", "idle", "focus", "text")


def holds(state, what, arguments):
    """The answer to print when the state shows what is waited for, else None."""
    argument = arguments[0] if arguments else ""
    if what in WIDGET:
        w = state["widget"]
        if what == "hidden":
            return "" if not w else None
        if not w or not w["visible"]:
            return None
        if what == "shows":
            return "" if w["text"] == arguments[1] else None
        if what == "checked":
            return "" if w["checked"] else None
        if w["enabled"] and w["width"] > 0 and w["height"] > 0:
            return "%d %d %d %d" % (w["x"], w["y"], w["width"], w["height"])
        return None
    window, popup, focus = state["window"], state["popup"], state["focus"]
    if what == "window":
        return "" if window and window["title"] == argument and not popup else None
    if what == "popup":
        return "" if popup else None
    if what == "idle":
        return "" if not popup and not state["modal"] else None
    if what == "focus":
        # an unnamed part (the line of an editable combo box) counts as its named owner
        named = focus and (focus["name"] or focus["path"].rsplit("/", 1)[-1])
        return "" if named == argument and not popup else None
    if what == "text":
        return "" if focus and focus["text"] == argument else None
    return None


def wait(path, seconds, what, arguments):
    request = "widget " + arguments[0] if what in WIDGET else "state"
    deadline = time.monotonic() + seconds
    state = None
    while True:
        try:
            state = ask(path, request)
            answer = holds(state, what, arguments)
            if answer is not None:
                return True, answer
        except (OSError, ConnectionError, ValueError):
            pass  # not up yet, or gone for a moment between two windows: asked again
        if time.monotonic() > deadline:
            return False, "waited %g s for %s; the program shows %s" % (
                seconds, " ".join([what] + arguments), describe(state))
        time.sleep(0.05)


def snapshot(path):
    try:
        return True, json.dumps(ask(path, "state"), ensure_ascii=False)
    except (OSError, ConnectionError, ValueError) as error:
        return False, "the program does not answer: %s" % error


def keyname(char):
    return "U%04X" % ord(char)


def typein(text):
    for plain, letters in itertools.groupby(text, lambda char: ord(char) < 0x80):
        letters = "".join(letters)
        if plain:
            command = ["xdotool", "type", "--delay", "20", "--", letters]
        else:
            command = ["xdotool", "key", "--delay", "20"] + [keyname(c) for c in letters]
        if subprocess.run(command).returncode != 0:
            return False, "xdotool could not type " + letters
    return True, ""


def answer(fields):
    if fields[0] == "state" and len(fields) == 2:
        return snapshot(fields[1])
    if fields[0] == "wait" and len(fields) >= 4 and fields[3] in KINDS:
        return wait(fields[1], float(fields[2]), fields[3], fields[4:])
    if fields[0] == "typein" and len(fields) == 2:
        return typein(fields[1])
    return False, "walkprobe.py: no such request: " + " ".join(fields)


def serve(text):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit("walkprobe.py: no display to bind keys on")
    low, high = ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    per = ctypes.c_int()
    count = high.value - low.value + 1
    table = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
    x11.XKeysymToString.restype = ctypes.c_char_p
    x11.XKeysymToString.argtypes = [ctypes.c_ulong]

    def unused(code):
        # a key with no letter, or one of the media keys that no walk presses
        syms = [table[(code - low.value) * per.value + level] for level in range(per.value)]
        names = [x11.XKeysymToString(sym) or b"" for sym in syms if sym]
        return all(name.startswith(b"XF86") for name in names)

    # from 9 on: the lowest code of the display is left alone
    spare = sorted((code for code in range(max(low.value, 9), high.value + 1) if unused(code)),
                   key=lambda code: table[(code - low.value) * per.value] != 0)
    wanted = []
    for char in dict.fromkeys(text):
        if ord(char) < 0x80:
            continue
        keysym = x11.XStringToKeysym(keyname(char).encode())
        if keysym and not x11.XKeysymToKeycode(display, keysym):
            wanted.append(keysym)
    if len(wanted) > len(spare):
        raise SystemExit("walkprobe.py: %d letters to bind, %d spare keys" % (len(wanted), len(spare)))
    for code, keysym in zip(spare, wanted):
        # The same letter on both levels: it needs no Shift
        syms = (ctypes.c_ulong * 2)(keysym, keysym)
        x11.XChangeKeyboardMapping(display, code, 2, syms, 1)
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XSync(display, 0)
    # The display forgets its keys once its last client goes: this connection stays open
    print("bound", flush=True)
    for line in sys.stdin:
        ok, text = answer(line.rstrip("\n").split("\t"))
        print("%s\t%s" % ("ok" if ok else "fail", text.replace("\n", " ")), flush=True)
    return 0


def main(argv):
    if len(argv) == 2 and argv[0] == "serve":
        return serve(argv[1])
    if len(argv) >= 2 and argv[1] in ("state", "wait"):
        ok, text = answer([argv[1], argv[0]] + argv[2:])
        if text:
            print(text)
        return 0 if ok else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
