#!/usr/bin/python3
"""Reads ペリド's windows as a screen reader does, over the AT-SPI accessibility bus.

  atspi.py names TITLE        the focusable text boxes, check boxes and option buttons
                              of the window: each with a name, no name twice; result
                              boxes in the read-only state. Prints one line per box.
  atspi.py status TITLE       the name of the window's status bar
  atspi.py page TITLE         the description of the document page in the window
  atspi.py text TITLE NAME    the text of the box of that name
  atspi.py mark TITLE PREFIX  the check box whose name starts with PREFIX: its name
                              and its states checked / indeterminate, on one line
  atspi.py shown TITLE        what the window shows as text: each label, notice and table cell,
                              one line each, a line break inside one written as " | "
  atspi.py focused TITLE      role and name of the object that has the focus
  atspi.py grab TITLE NAME    gives the focus to the object of that name (a button)
  atspi.py listen FILE        until stopped, one line per event of ペリド to FILE:
                              "EVENT|ROLE|NAME|DETAIL1|TEXT"; "ready" once listening
Exit status 1 when the window is not found or a check fails.
"""
import sys
import time

import pyatspi

BOXES = {
    pyatspi.ROLE_TEXT: "text box",
    pyatspi.ROLE_ENTRY: "text box",
    pyatspi.ROLE_PASSWORD_TEXT: "text box",
    pyatspi.ROLE_CHECK_BOX: "check box",
    pyatspi.ROLE_RADIO_BUTTON: "option button",
}


def find_window(title):
    """The top-level window of ペリド with exactly that title, within 10 s."""
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None or app.name != "perido":
                continue
            for window in app:
                if window is not None and window.name == title:
                    return window
        time.sleep(0.1)
    sys.exit(f"FAIL: no window '{title}' on the accessibility bus")


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def check_names(window):
    failures = 0
    seen = {}
    count = 0
    for node in descendants(window):
        kind = BOXES.get(node.getRole())
        states = node.getState()
        if kind is None or not states.contains(pyatspi.STATE_FOCUSABLE):
            continue
        count += 1
        name = node.name
        read_only = states.contains(pyatspi.STATE_READ_ONLY)
        line = f"{kind}: '{name}'"
        if kind == "text box" and read_only:
            line += f" read-only, value '{text_of(node)}'"
        print(line)
        if not name.strip():
            print(f"FAIL: a {kind} without a name (its text '{text_of(node)}')")
            failures += 1
        elif name in seen:
            print(f"FAIL: two boxes named '{name}'")
            failures += 1
        seen[name] = node
        if "読み取り専用" in node.description and not read_only:
            print(f"FAIL: '{name}' says it is read-only but is not")
            failures += 1
    print(f"{window.name}: {count} boxes, {failures} problems")
    return failures == 0


def find_role(window, role):
    for node in descendants(window):
        if node.getRole() == role:
            return node
    sys.exit(f"FAIL: '{window.name}' has no {pyatspi.Role(role)}")


def listen(path):
    """Events as a screen reader receives them: state changes (checked, indeterminate,
    showing), name changes and the text of what appeared."""
    out = open(path, "a", encoding="utf-8", buffering=1)

    def on_event(event):
        try:
            source = event.source
            if source is None or source.getApplication().name != "perido":
                return
            role = source.getRoleName()
            name = source.name
            text = text_of(source) if event.type.startswith("object:text") else ""
            if not text and source.getRole() in (pyatspi.ROLE_NOTIFICATION, pyatspi.ROLE_ALERT):
                text = name
            out.write(f"{event.type}|{role}|{name}|{event.detail1}|{text}\n")
        except Exception as error:  # an object gone meanwhile is no fault of the check
            out.write(f"error|{error}\n")

    for kind in ("object:state-changed", "object:property-change:accessible-name",
                 "object:text-changed", "object:announcement", "window:activate"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    out.write("ready\n")
    pyatspi.Registry.start()


def focused(window):
    for node in descendants(window):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def main(args):
    command = args[0]
    if command == "listen":
        listen(args[1])
        return 0
    title = args[1]
    window = find_window(title)
    if command == "names":
        return 0 if check_names(window) else 1
    if command == "status":
        print(find_role(window, pyatspi.ROLE_STATUS_BAR).name)
        return 0
    if command == "page":
        for node in descendants(window):
            if node.name == "書類のページ":
                print(node.description)
                return 0
        sys.exit(f"FAIL: '{title}' has no document page")
    if command == "mark":
        for node in descendants(window):
            if node.getRole() == pyatspi.ROLE_CHECK_BOX and node.name.startswith(args[2]):
                states = node.getState()
                said = [s for s, state in (("checked", pyatspi.STATE_CHECKED),
                                           ("indeterminate", pyatspi.STATE_INDETERMINATE))
                        if states.contains(state)]
                print(f"{node.name}|{' '.join(said)}")
                return 0
        sys.exit(f"FAIL: '{title}' has no check box '{args[2]}'")
    if command == "shown":
        for node in descendants(window):
            shows_text = node.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_NOTIFICATION,
                                            pyatspi.ROLE_TABLE_CELL)
            if shows_text and node.getState().contains(pyatspi.STATE_SHOWING):
                said = node.name or text_of(node)
                if said:
                    print(said.replace("\n", " | "))
        return 0
    if command == "focused":
        node = focused(window)
        print(f"{node.getRoleName()}|{node.name}" if node else "none|")
        return 0
    if command == "grab":
        for node in descendants(window):
            if node.name == args[2]:
                node.queryComponent().grabFocus()
                return 0
        sys.exit(f"FAIL: '{title}' has no object '{args[2]}'")
    if command == "text":
        for node in descendants(window):
            if node.name == args[2] and node.getRole() in BOXES:
                print(text_of(node))
                return 0
        sys.exit(f"FAIL: '{title}' has no box '{args[2]}'")
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
