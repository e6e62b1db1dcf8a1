#!/usr/bin/env python3
"""Holds the catalogues to the glossary's terms.

    check_terms.py GLOSSARY.md LANGUAGE=CATALOGUE.mo...

For every row of the glossary's table marked checked, a message whose
English names the term (a whole word; the last word may take -s, -es,
-ies, -d or -ed) has the row's Chinese term in each of its translated
forms. What is never translated is left out of the English first:
options (--dry-run), policy tables ([prune]), placeholders (PATH,
LABEL=CODE), file names and paths, and a menu's accelerator
(f&olders) is read through. Where terms overlap ("exit code",
"code"), the longer one holds. A message that uses a term's word in
another sense is listed, with why, under the glossary's exceptions.
"""
import re
import sys

from catalogue import read_catalogues

NOT_TRANSLATED = re.compile(
    r"(?<![\w-])--?[A-Za-z][\w-]*"  # options
    r"|\[\[?\w+\]\]?"  # policy tables
    r"|\S*[\w)][/\\.]\w\S*"  # file names and paths
    r"|\b[A-Z][A-Z_]+(?:=[A-Z_]+)?\b")  # placeholders
ACCELERATOR = re.compile(r"&(\w)")  # a menu's "Add f&olders..."
TABLE_ROW = re.compile(r"^\|(.*)\|\s*$")
EXCEPTION = re.compile(r"^- `(?P<word>[^`]+)` in “(?P<message>.+)”:(?: \S|$)")


def cells(line):
    return [cell.strip() for cell in TABLE_ROW.match(line).group(1).split("|")]


def glossary_of(text, name):
    """The checked terms [(English, Chinese)] and the exceptions {(word, message)}."""
    terms, exceptions, header = [], set(), None
    for number, line in enumerate(text.splitlines(), 1):
        where = "%s:%d" % (name, number)
        if TABLE_ROW.match(line):
            row = cells(line)
            if header is None:
                header = row
            elif not set("".join(row)) <= set("-: "):
                row = dict(zip(header, row))
                if row["Checked"] == "yes":
                    english = re.sub(r"\s*\(.*\)", "", row["English"])
                    if "/" in english or "/" in row["中文"]:
                        sys.exit("%s: a checked row names one term in each language" % where)
                    terms.append((english, row["中文"]))
                elif row["Checked"]:
                    sys.exit("%s: Checked is yes or empty" % where)
        else:
            header = None
            exception = EXCEPTION.match(line)
            if line.startswith("- `") and not exception:
                sys.exit("%s: an exception reads - `term` in “message”: why" % where)
            if exception:
                message = exception["message"].encode().decode("unicode_escape")
                exceptions.add((exception["word"], message.encode("latin-1").decode()))
    return terms, exceptions


def pattern_of(term):
    *first, last = [re.escape(word) for word in term.split()]
    if last.endswith("y"):
        last = last[:-1] + "(?:y|ies)"
    else:
        last += "(?:s|es|d|ed)?"
    return re.compile(r"(?<![\w-])" + r"\s+".join(first + [last]) + r"(?![\w-])", re.IGNORECASE)


def terms_named(english, patterns):
    """The terms english names, a term inside a longer one's words not counted."""
    text = NOT_TRANSLATED.sub(" ", ACCELERATOR.sub(r"\1", english))
    spans = [(match.start(), match.end(), term)
             for term, pattern in patterns for match in pattern.finditer(text)]
    return {term for start, end, term in spans
            if not any(s <= start and end <= e and (s, e) != (start, end) for s, e, _ in spans)}


def shown(message):
    return message.replace("\n", "\\n")


def main():
    with open(sys.argv[1], encoding="utf-8") as glossary:
        terms, exceptions = glossary_of(glossary.read(), sys.argv[1])
    chinese = dict(terms)
    patterns = [(english, pattern_of(english)) for english, _ in terms]
    failures, used = [], set()
    for language, messages in read_catalogues(sys.argv[2:]).items():
        for key, forms in messages.items():
            english = key.decode().split("\x04")[-1]
            message = english.split("\0")[0]
            for term in sorted(terms_named(english.replace("\0", "\n"), patterns)):
                if (term, message) in exceptions:
                    used.add((term, message))
                    continue
                missing = [form for form in forms if chinese[term] not in form.decode()]
                if missing:
                    failures.append("%s: “%s” names “%s”, but its translation lacks %s:\n    %s"
                                    % (language, shown(message), term, chinese[term],
                                       shown(missing[0].decode())))
    for word, message in sorted(exceptions - used):
        failures.append("%s: the exception for “%s” in “%s” matches no message that names it"
                        % (sys.argv[1], word, message))
    for failure in failures:
        print(failure, file=sys.stderr)
    print("%d checked terms, %d exceptions" % (len(terms), len(exceptions)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
