#!/usr/bin/env python3
"""Makes the event log's message text file of the audit records.

    make_event_messages.py EVENTS.h OUTPUT.mc LANGUAGE=CATALOGUE.mo...

EVENTS.h is tools/frontend/audit_events.h: its table names each event's
ID, whether it is a done (informational) or a not done (warning) event, and
its English text, a message of the catalogue. OUTPUT.mc holds each event in
English and in each LANGUAGE given (zh_CN), for windmc. A text that a
catalogue does not translate stops the build.
"""
import re
import sys

from catalogue import read_catalogues

# Windows' language ID of each catalogue, and windmc's name for it.
LANGUAGE_IDS = {"zh_CN": ("Chinese", 0x804)}
ROW = re.compile(r'\{(\d+), Action::k\w+, (true|false), N_\(((?:\s*"(?:[^"\\]|\\.)*")+)\)\}')


def events(header):
    with open(header, encoding="utf-8") as source:
        text = source.read()
    rows = []
    for match in ROW.finditer(text):
        literals = re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(3))
        rows.append((int(match.group(1)), match.group(2) == "true", "".join(literals)))
    if not rows:
        sys.exit("make_event_messages.py: %s holds no event" % header)
    return rows


def main():
    header, output, *arguments = sys.argv[1:]
    catalogues = read_catalogues(arguments)
    languages = [("English", 0x409, None)] + [
        (LANGUAGE_IDS[name][0], LANGUAGE_IDS[name][1], catalogues[name]) for name in sorted(catalogues)]
    lines = ["; Made by po/make_event_messages.py from tools/frontend/audit_events.h: do not edit.",
             "MessageIdTypedef=DWORD",
             "SeverityNames=(Informational=0x1:STATUS_SEVERITY_INFORMATIONAL",
             "               Warning=0x2:STATUS_SEVERITY_WARNING)",
             "LanguageNames=(" + "\n               ".join(
                 "%s=0x%x:MSG%05x" % (name, code, code) for name, code, _ in languages) + ")", ""]
    for number, done, text in events(header):
        lines += ["MessageId=%d" % number, "Severity=" + ("Informational" if done else "Warning"),
                  "SymbolicName=KELVANE_EVENT_%d" % number]
        for name, _, catalogue in languages:
            shown = text
            if catalogue is not None:
                forms = catalogue.get(text.encode())
                if not forms or not forms[0]:
                    sys.exit("make_event_messages.py: %s: not translated: %s" % (name, text))
                shown = forms[0].decode()
            lines += ["Language=" + name, shown, "."]
        lines.append("")
    with open(output, "w", encoding="utf-8", newline="\r\n") as mc:
        mc.write("\n".join(lines))


if __name__ == "__main__":
    main()
