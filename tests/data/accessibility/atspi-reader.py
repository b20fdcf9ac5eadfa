"""A screen reader's view of Kuvero Start over AT-SPI: the login dialog, a message dialog and
the selection window are read and driven through the accessibility bus only.

Checks: every focusable element has a name and a role; the dialogs read their text and their
buttons; the grid reads as 27 cantons with their state (what a press does, or unavailable), the
years as radio buttons, each once; the language list has a name and offers the languages only."""
import sys
import time

import pyatspi

# The footer entries; every other push button of the window is a canton of the grid.
FOOTER = {"Homepage", "Web-Update", "Abbrechen", "Fernwartung", "abx-tax Import"}
failures = []


def fail(text):
    failures.append(text)
    print("FAIL:", text)


def wait_for(what, find, seconds=60):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            found = find()
        except Exception:  # the tree changes while it is read
            found = None
        if found:
            return found
        time.sleep(0.2)
    print("FAIL: never appeared:", what)
    app = application()
    for node in walk(app) if app else []:
        print("  ", node.getRoleName(), repr(node.name), repr(node.description),
              [pyatspi.stateToString(s) for s in node.getState().getStates()])
    sys.exit(1)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name in ("kuvero-start", "Kuvero"):
            return app
    return None


def window(app, role_names, containing):
    for i in range(app.childCount):
        top = app.getChildAtIndex(i)
        if top is None or top.getRoleName() not in role_names:
            continue
        if not top.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if any(containing(node) for node in walk(top)):
            return top
    return None


def role(node):
    return node.getRoleName()


def check_focusables(top, where):
    for node in walk(top):
        state = node.getState()
        # Hidden ones too: a screen reader's review modes reach them.
        if not state.contains(pyatspi.STATE_FOCUSABLE):
            continue
        if role(node) in ("unknown", "invalid", "redundant object"):
            fail(f"{where}: focusable element without a role: {node.name!r}")
        if not node.name.strip():
            fail(f"{where}: focusable {role(node)} without a name")


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "click", "Press", "SetFocus") or i == action.nActions - 1:
            action.doAction(i)
            return
    fail(f"cannot press {node.name!r}")


def set_text(node, text):
    node.queryEditableText().setTextContents(text)


def texts(top):
    return [n for n in walk(top) if role(n) in ("label", "text", "static")]


def buttons(top):
    return [n for n in walk(top) if role(n) == "push button" and n.getState().contains(pyatspi.STATE_SHOWING)]


app = wait_for("the program on the accessibility bus", application)

# The login dialog: its texts, two entry fields and its buttons.
login = wait_for("the login dialog", lambda: window(
    app, ("dialog", "frame", "window"), lambda n: role(n) == "password text"))
check_focusables(login, "login")
fields = [n for n in walk(login) if role(n) in ("text", "password text", "entry")]
if len(fields) < 2:
    fail(f"login: {len(fields)} entry fields")
if not [n for n in walk(login) if role(n) == "label" and n.name.strip()]:
    fail("login: no text to read")
login_buttons = {b.name for b in buttons(login)}
if "OK" not in login_buttons:
    fail(f"login: buttons read {sorted(login_buttons)}")
name_field = next(n for n in fields if role(n) != "password text")
password_field = next(n for n in fields if role(n) == "password text")
set_text(name_field, "Admin")
set_text(password_field, "falsch")
press(next(b for b in buttons(login) if b.name == "OK"))

# The message dialog that answers a wrong password: its text and its button.
def message_dialog():
    return window(app, ("dialog", "alert", "frame", "window"),
                  lambda n: "Passwort" in n.name and role(n) != "password text" and
                  n not in walk(login))


message = wait_for("the message dialog", message_dialog)
check_focusables(message, "message")
message_buttons = buttons(message)
if not any("Passwort" in n.name for n in walk(message) if role(n) in ("label", "text", "static")):
    fail("message: the text is not read")
if [b.name for b in message_buttons] != ["OK"]:
    fail(f"message: buttons read {[b.name for b in message_buttons]}")
press(message_buttons[0])
wait_for("the message dialog to close", lambda: message_dialog() is None)
set_text(password_field, "admin12")
press(next(b for b in buttons(login) if b.name == "OK"))

# The selection window.
main = wait_for("the selection window", lambda: window(
    app, ("frame", "window", "filler"), lambda n: role(n) == "radio button"))


def grid_filled():
    """The grid is read once the window shows its cantons and a year as selected."""
    shown = [n for n in walk(main) if n.getState().contains(pyatspi.STATE_VISIBLE)]
    cantons = [n for n in shown if role(n) == "push button" and n.name not in FOOTER]
    selected = [n for n in shown if role(n) == "radio button" and
                n.getState().contains(pyatspi.STATE_CHECKED)]
    return len(cantons) >= 27 and selected


wait_for("the selection window's grid", grid_filled)
check_focusables(main, "window")
nodes = list(walk(main))
shown = [n for n in nodes if n.getState().contains(pyatspi.STATE_VISIBLE)]
cantons = [n for n in shown if role(n) == "push button" and n.name not in FOOTER]
names = [n.name for n in cantons]
if len(cantons) != 27 or len(set(names)) != 27:
    fail(f"grid: {len(cantons)} cantons read: {names}")
for canton in cantons:
    usable = canton.getState().contains(pyatspi.STATE_SENSITIVE)
    # Each canton says what a press does: start its program or download it; or it is unavailable.
    if usable and not ("ausführen" in canton.description or "herunterladen" in canton.description):
        fail(f"grid: {canton.name} does not say what a press does: {canton.description!r}")
for node in nodes:
    if role(node) not in ("push button", "radio button") and (
            node.name in names or node.name.startswith("Steuerjahr ") or
            (len(node.name) == 2 and node.name.isupper())):
        fail(f"a bare {role(node)} repeats {node.name!r}")
years = [n for n in nodes if role(n) == "radio button" and n.getState().contains(pyatspi.STATE_SHOWING)]
if len(years) < 2 or not all(n.name.startswith("Steuerjahr ") for n in years):
    fail(f"years: {[n.name for n in years]}")
if sum(1 for n in years if n.getState().contains(pyatspi.STATE_CHECKED)) != 1:
    fail("years: not exactly one year reads as selected")
combos = [n for n in nodes if role(n) == "combo box"]
if len(combos) != 1 or not combos[0].name.strip():
    fail(f"language list: {[c.name for c in combos]}")
for node in walk(combos[0]) if combos else []:
    if role(node) in ("table cell", "column header", "table column header", "row header") or \
            node.name.strip() in ("1", "2", "3"):
        fail(f"language list exposes {role(node)} {node.name!r}")

if failures:
    print(f"{len(failures)} accessibility faults")
    sys.exit(1)
print(f"accessibility: login, message and window read well; {len(cantons)} cantons, {len(years)} years")
