"""A catalogue's plural rule, from its Plural-Forms header, as C++.

GNU gettext chooses a message's form by the header's expression in n, a
small part of C: numbers, n, ! * / % + - < > <= >= == != && || ?: and
parentheses. It is parsed here, and so checked, rather than pasted into
the sources: the C++ made from it is the tree written back with every
operation in parentheses, and nothing else gets through.
"""
import re

HEADER = re.compile(rb"^Plural-Forms:\s*nplurals\s*=\s*(\d+)\s*;\s*plural\s*=(.*?);?\s*$", re.M)
TOKEN = re.compile(r"\s*(?:(\d+)|(n)|(&&|\|\||==|!=|<=|>=|[-+*/%<>!?:()]))")
# The binary operators by precedence, loosest first, as in C.
BINARY = [("||",), ("&&",), ("==", "!="), ("<", ">", "<=", ">="), ("+", "-"), ("*", "/", "%")]
# English, the source language, has no catalogue of its own.
ENGLISH_RULE = (2, "n != 1")


class PluralRuleError(ValueError):
    pass


def header_rule(header):
    """(nplurals, expression) of a .mo header; English's when it has none."""
    found = HEADER.search(header)
    if found is None:
        return ENGLISH_RULE
    return int(found.group(1)), found.group(2).decode("ascii", "replace").strip()


def tokens(expression):
    at, found = 0, []
    expression = expression.rstrip()
    while at < len(expression):
        match = TOKEN.match(expression, at)
        if match is None:
            raise PluralRuleError("not a plural expression at %r" % expression[at:])
        found.append(match.group(match.lastindex))
        at = match.end()
    return found


class Parser:
    """Recursive descent over the tokens; each rule gives a tree of tuples:
    ("n",), ("number", value), (operator, operand...), ("?:", c, a, b)."""

    def __init__(self, expression):
        self.tokens = tokens(expression)
        self.at = 0

    def peek(self):
        return self.tokens[self.at] if self.at < len(self.tokens) else None

    def take(self, expected=None):
        token = self.peek()
        if token is None or (expected is not None and token != expected):
            raise PluralRuleError("expected %s, found %s" % (expected or "more", token))
        self.at += 1
        return token

    def whole(self):
        tree = self.conditional()
        if self.peek() is not None:
            raise PluralRuleError("unexpected %s" % self.peek())
        return tree

    def conditional(self):
        condition = self.binary(0)
        if self.peek() != "?":
            return condition
        self.take("?")
        then = self.conditional()
        self.take(":")
        return ("?:", condition, then, self.conditional())

    def binary(self, level):
        if level == len(BINARY):
            return self.unary()
        tree = self.binary(level + 1)
        while self.peek() in BINARY[level]:
            operator = self.take()
            tree = (operator, tree, self.binary(level + 1))
        return tree

    def unary(self):
        if self.peek() == "!":
            self.take()
            return ("!", self.unary())
        if self.peek() == "(":
            self.take()
            tree = self.conditional()
            self.take(")")
            return tree
        token = self.take()
        if token == "n":
            return ("n",)
        if token.isdigit():
            return ("number", int(token))
        raise PluralRuleError("unexpected %s" % token)


def parse(expression):
    return Parser(expression).whole()


def as_cpp(tree):
    """The tree as a C++ expression of an unsigned long n."""
    kind = tree[0]
    if kind == "n":
        return "n"
    if kind == "number":
        return "%dUL" % tree[1]
    if kind == "!":
        return "(!%s)" % as_cpp(tree[1])
    if kind == "?:":
        return "(%s ? %s : %s)" % tuple(as_cpp(part) for part in tree[1:])
    return "(%s %s %s)" % (as_cpp(tree[1]), kind, as_cpp(tree[2]))

