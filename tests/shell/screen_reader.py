#!/usr/bin/python3
"""A screen reader's hold on one program, over AT-SPI with pyatspi, for the shell's tests.

It reads one JSON command a line on standard input and answers each with one JSON line on
standard output, while it listens for the program's events as a screen reader does (they
arrive between commands, on the same main loop, and keep the client's cache current) and
keeps the focus events. A node is found by its role
and name (the first in reading order, or the `index`th), in the application whose process
is `pid`:

  {"op": "tree"}                                   -> {"tree": node}   (every node, below)
  {"op": "events"}                                 -> {"events": [{"role", "name"}, ...]}
                                                      focus gained since the last ask
  {"op": "act", "role", "name", "action"}          -> {"done": bool}   Action.doAction
  {"op": "setText", "role", "name", "text"}        -> {"done": bool}   EditableText
  {"op": "grabFocus", "role", "name"}              -> {"done": bool}   Component
  {"op": "setValue", "role", "name", "value"}      -> {"done": bool}   Value
A node: {"role", "name", "description", "states": [...], "actions": [...], "text" (with a
Text interface), "value" (with a Value interface), "children": [...]}. A command for a node
that is not there answers {"error": "..."}.
"""

import json
import sys

import pyatspi
from gi.repository import GLib

pid = int(sys.argv[1])
focus_events = []


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def describe(node):
    described = {
        "role": node.getRoleName(),
        "name": node.name or "",
        "description": node.description or "",
        "states": sorted(pyatspi.stateToString(state) for state in node.getState().getStates()),
        "actions": [],
        "children": [],
    }
    try:
        action = node.queryAction()
        described["actions"] = [action.getName(index) for index in range(action.nActions)]
    except NotImplementedError:
        pass
    try:
        described["text"] = node.queryText().getText(0, -1)
    except NotImplementedError:
        pass
    try:
        described["value"] = node.queryValue().currentValue
    except NotImplementedError:
        pass
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            described["children"].append(describe(child))
    return described


def find(node, role, name, found):
    if node.getRoleName() == role and (node.name or "") == name:
        found.append(node)
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            find(child, role, name, found)
    return found


def target(command):
    app = application()
    if app is None:
        raise LookupError("the program is not on the bus")
    matches = find(app, command["role"], command["name"], [])
    index = command.get("index", 0)
    if index >= len(matches):
        raise LookupError("no %s named %r" % (command["role"], command["name"]))
    return matches[index]


def act(node, name):
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index) == name:
            return action.doAction(index)
    raise LookupError("no action %r" % name)


def answer(command):
    op = command["op"]
    if op == "tree":
        app = application()
        return {"tree": describe(app) if app is not None else None}
    if op == "events":
        events = list(focus_events)
        focus_events.clear()
        return {"events": events}
    node = target(command)
    if op == "act":
        return {"done": bool(act(node, command["action"]))}
    if op == "setText":
        return {"done": bool(node.queryEditableText().setTextContents(command["text"]))}
    if op == "grabFocus":
        return {"done": bool(node.queryComponent().grabFocus())}
    if op == "setValue":
        node.queryValue().currentValue = float(command["value"])
        return {"done": True}
    raise LookupError("no command %r" % op)


def on_focus(event):
    if event.detail1 != 1:
        return
    try:
        if event.host_application.get_process_id() != pid:
            return
        focus_events.append({"role": event.source.getRoleName(), "name": event.source.name or ""})
    except Exception as error:  # a source gone before it was read
        focus_events.append({"role": "", "name": "", "error": str(error)})


def on_command(source, condition):
    line = sys.stdin.readline()
    if not line:
        pyatspi.Registry.stop()
        return False
    try:
        reply = answer(json.loads(line))
    except Exception as error:
        reply = {"error": "%s: %s" % (type(error).__name__, error)}
    sys.stdout.write(json.dumps(reply) + "\n")
    sys.stdout.flush()
    return True


def on_change(event):
    """As a screen reader does, hears what changes, so that the program tells it and the
    client library's cache of names, states and children stays true."""


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
for kind in ("object:property-change", "object:children-changed", "object:state-changed", "object:text-changed"):
    pyatspi.Registry.registerEventListener(on_change, kind)
GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, on_command)
sys.stdout.write(json.dumps({"ready": True}) + "\n")
sys.stdout.flush()
pyatspi.Registry.start()
