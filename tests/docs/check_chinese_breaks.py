#!/usr/bin/env python3
"""A Chinese page shows no stray space: rendered as a browser renders it
(pandoc, GitHub's Markdown), it has no space between two Chinese
characters nor after Chinese punctuation. A line broken inside a Chinese
sentence renders as such a space ("路径、 授权码"), and so does a space
typed there.

    check_chinese_breaks.py PANDOC PAGE.md...
"""
import html.parser
import re
import subprocess
import sys

CHINESE = "\u3400-\u4dbf\u4e00-\u9fff"
PUNCTUATION = "\u3001\u3002\uff01\uff08\uff09\uff0c\uff1a\uff1b\uff1f\u201c\u201d\u2018\u2019\u300a\u300b"
# A space between two Chinese characters, or after Chinese punctuation and
# before more text of the same block (¶ ends a block; ` stands for code).
STRAY = re.compile(f"[{CHINESE}]\\s+[{CHINESE}]|[{PUNCTUATION}]\\s+[^\\s¶]")
BLOCKS = {"p", "li", "dd", "dt", "td", "th", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote",
          "div", "tr", "ul", "ol", "dl", "table"}


class Text(html.parser.HTMLParser):
    """The text of a rendered page as a browser lays it out: code as `."""

    def __init__(self):
        super().__init__()
        self.text, self.code = [], 0

    def handle_starttag(self, tag, attrs):
        if tag in ("code", "pre"):
            if self.code == 0:
                self.text.append("`")
            self.code += 1
        elif tag in BLOCKS or tag == "br":
            self.text.append("¶")

    def handle_endtag(self, tag):
        if tag in ("code", "pre"):
            self.code -= 1
        elif tag in BLOCKS:
            self.text.append("¶")

    def handle_data(self, data):
        if self.code == 0:
            self.text.append(data)


def stray_spaces(pandoc, path):
    rendered = subprocess.run([pandoc, "--from=gfm", "--to=html", "--wrap=preserve", path],
                              check=True, capture_output=True, text=True).stdout
    parser = Text()
    parser.feed(rendered)
    text = "".join(parser.text)
    for match in STRAY.finditer(text):
        before = text[max(0, match.start() - 12):match.start()].replace("¶", " ")
        yield f"{path}: …{before}[{match.group(0)}]…".replace("\n", "↵")


def main():
    pandoc, pages = sys.argv[1], sys.argv[2:]
    found = [stray for page in pages for stray in stray_spaces(pandoc, page)]
    for stray in found:
        print(f"a space where the page shows none: {stray}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
