#!/usr/bin/env python3
"""Every text the program shows through Messages, found in the source, and whether the clerk's guide
has it.

    scripts/guide-messages.py --list            # each call: file:line, box kind, its texts
    scripts/guide-messages.py --check           # exit 1 naming every text docs/guide-fa.md lacks

A call's text is followed through string literals, constants (kName = ...), local variables, and the
functions that build it (their literals count); an engine or system error shown as it comes
(`error.message()`) stands for the clerk's explanations of such errors (ClerkText), which the guide
must list too. A call whose text this script cannot follow fails the check until it is taught here,
so a new message never slips past the guide.

A text is found in the guide when each of its fixed pieces is: the parts between the values filled
in at run time (%1, a file name) and line breaks, letter for letter (ي/ی and ك/ک as the source has
them). Texts of moving in from the old program's file may stand in docs/admin-fa.md instead.
"""

import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE_DIRS = ["src"]
# The Messages interface itself and its two implementations show what they are given.
NOT_CALLERS = {"src/data/services/messages.cpp", "src/data/services/messages.h", "src/data/services/logged_messages.cpp",
               "src/data/services/logged_messages.h", "src/ui/dialog_messages.cpp", "src/ui/dialog_messages.h"}
# Texts that may stand in the administrator's guide rather than the clerk's.
ADMIN_ORIGINS = ("src/movein/", "src/ui/start/legacy_import_offer.cpp")

CALL = re.compile(r"\b(?:messages\(\)|messages|m_messages)\s*(?:\.|->)\s*"
                  r"(info|warning|error|question|inputText|chooseFolder)\s*\(")
LITERAL = re.compile(r'(?:u8|u|L|U)?"((?:[^"\\\n]|\\.)*)"')
PERSIAN = re.compile(r"[\u0600-\u06FF]")
# An error object's own text: an engine's, the system's or a lower layer's message, explained for
# the clerk by ClerkText.
ENGINE = re.compile(r"\b\w+\s*\.\s*(?:message|engineText)\b(?:\s*\(\s*\))?")
# Calls that only format or join what they are given.
NEUTRAL_CALLS = {
    "QStringLiteral", "QLatin1String", "QLatin1StringView", "QLatin1Char", "QChar", "QString", "arg",
    "join", "tr", "number", "fromUtf16", "fromLatin1", "fromUtf8", "toNativeSeparators", "native",
    "nativePath", "absoluteFilePath", "filePath", "fileName", "absolutePath", "trimmed", "isEmpty",
    "text", "toString", "mid", "left", "right", "chopped", "headerData", "size", "count", "value",
    "storePath", "storeDescription", "config", "isServer", "QFileInfo", "QDir", "errorString",
    "formatThousands", "newestBackup", "folderFor", "shown", "storeName", "withReason", "fromEngine",
    "explainTail", "isForClerk", "explanationOf", "summaryLines", "lastError", "messageOf",
}
# Expressions that are not texts of the program: window titles passed on to a folder chooser
# whose texts stand in the guide by their captions.
NOT_MESSAGES = {
    "m_description.chooserTitle": "the export panel's folder chooser title (its captions are in the guide)",
    "m_folder": "the folder the chooser opens on",
    "typed": "the input box's answer",
    "true": "the input box hides what is typed",
}


def unescape(text):
    return (text.replace("\\n", "\n").replace('\\"', '"').replace("\\\\", "\\").replace("\\t", "\t"))


class Source:
    def __init__(self, files=None):
        self.files = {}
        if files is not None:
            self.files = dict(files)
            return
        for folder in SOURCE_DIRS:
            for path in sorted((ROOT / folder).rglob("*")):
                if path.suffix in (".cpp", ".h"):
                    self.files[str(path.relative_to(ROOT))] = path.read_text(encoding="utf-8")

    def calls(self):
        for name, text in self.files.items():
            if name in NOT_CALLERS:
                continue
            for match in CALL.finditer(text):
                line_start = text.rfind("\n", 0, match.start()) + 1
                if text[line_start:match.start()].lstrip().startswith("//"):
                    continue
                args = arguments(text, match.end())
                yield name, text.count("\n", 0, match.start()) + 1, match.group(1), args, match.start()

    def definition(self, identifier):
        """The initialiser of a constant `identifier = ...;`, or None."""
        return self._index()[0].get(identifier)

    def function_bodies(self, name):
        return self._index()[1].get(name, [])

    def _index(self):
        # Every constant and every function returning a text, by name, read once.
        if getattr(self, "_indexed", None) is None:
            constants, functions = {}, {}
            constant = re.compile(r"\b(k[A-Z]\w*)\s*(?:=|\{)\s*(.+?);", re.S)
            function = re.compile(r"\bQString(?:List)?\s+(?:[\w:]+::)?(\w+)\s*\([^;{)]*\)\s*(?:const\s*)?\{")
            for text in self.files.values():
                for match in constant.finditer(text):
                    constants.setdefault(match.group(1), match.group(2))
                for match in function.finditer(text):
                    functions.setdefault(match.group(1), []).append(braced(text, match.end() - 1))
            self._indexed = (constants, functions)
        return self._indexed


def arguments(text, open_paren_end):
    """The argument texts of a call whose '(' ends at open_paren_end, split at top-level commas."""
    depth, start, args, i = 1, open_paren_end, [], open_paren_end
    in_string = False
    while i < len(text) and depth:
        ch = text[i]
        if in_string:
            if ch == "\\":
                i += 1
            elif ch == '"':
                in_string = False
        elif ch == '"':
            in_string = True
        elif ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            if depth == 0:
                args.append(text[start:i])
        elif ch == "," and depth == 1:
            args.append(text[start:i])
            start = i + 1
        i += 1
    return [a.strip() for a in args]


def braced(text, open_brace):
    depth, i = 0, open_brace
    while i < len(text):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[open_brace:i + 1]
        i += 1
    return text[open_brace:]


def without_literals(expression):
    return LITERAL.sub('""', expression)


class Resolver:
    def __init__(self, source):
        self.source = source
        self.unresolved = []

    def texts(self, expression, context_text, position, depth=0, seen=None):
        """(literal texts with Persian letters, whether an engine text is shown) of an expression."""
        seen = set() if seen is None else seen
        found, engine = [], False
        # Adjacent literals are one text.
        for group in re.finditer(r'(?:(?:u8|u|L|U)?"(?:[^"\\\n]|\\.)*"\s*)+', expression):
            text = "".join(unescape(m.group(1)) for m in LITERAL.finditer(group.group(0)))
            if PERSIAN.search(text):
                found.append(text)
        code = without_literals(expression)
        if ENGINE.search(code):
            engine = True
            code = ENGINE.sub(" ", code)
        if depth > 4:
            return found, engine
        for match in re.finditer(r"(?<![\w.>])((?:\w+::)*)(\w+)\s*(\()?", code):
            name, called = match.group(2), bool(match.group(3))
            if name in seen or name in NEUTRAL_CALLS or name[0].isdigit() or name in ("const", "auto", "return"):
                continue
            # A member reached through an object (box->text(), error.code) is no text of ours.
            before = code[:match.start()].rstrip()
            if before.endswith(".") or before.endswith("->"):
                continue
            seen.add(name)
            if called:
                for body in self.source.function_bodies(name):
                    more, eng = self.texts(body, body, 0, depth + 1, seen)
                    found += more
                    engine |= eng
            elif re.fullmatch(r"k[A-Z]\w*", name):
                init = self.source.definition(name)
                if init:
                    more, eng = self.texts(init, init, 0, depth + 1, seen)
                    found += more
                    engine |= eng
            elif context_text is not None:
                local = self.local_value(name, context_text, position)
                if local is not None:
                    more, eng = self.texts(local, context_text, position, depth + 1, seen)
                    found += more
                    engine |= eng
        return found, engine

    @staticmethod
    def local_value(name, text, position):
        """The value given to a local `name` in the lines before position."""
        window = text[max(0, position - 4000):position]
        matches = list(re.finditer(r"\b" + re.escape(name) + r"\s*=\s*([^;]+);", window))
        return matches[-1].group(1) if matches else None


def clerk_explanations(source):
    """The clerk's sentences for engine and system errors."""
    text = source.files["src/data/services/clerk_text.cpp"]
    sentences = []
    for match in re.finditer(r'((?:u"(?:[^"\\]|\\.)*"\s*)+)\}', text):
        sentences.append("".join(unescape(m.group(1)) for m in LITERAL.finditer(match.group(1))))
    unknown = re.search(r'kUnknownSentence\s*=\s*u"((?:[^"\\]|\\.)*)"', text)
    if unknown:
        sentences.append(unescape(unknown.group(1)))
    return sentences


def pieces(text):
    """The fixed pieces of a text: between values filled in at run time and line breaks."""
    out = []
    for part in re.split(r"%\d|\n", text):
        part = part.strip(" :\u060c\u061b.")
        if len(PERSIAN.findall(part)) >= 3:
            out.append(part)
    return out


def collect(source):
    resolver = Resolver(source)
    shown, failures = [], []
    engine_shown = False
    for name, line, kind, args, position in source.calls():
        wanted = args[:2] if kind in ("inputText", "chooseFolder") else args[:1]
        texts, engine = [], False
        for arg in wanted:
            if arg in NOT_MESSAGES:
                continue
            found, eng = resolver.texts(arg, source.files[name], position)
            texts += found
            engine |= eng
        engine_shown |= engine
        if not texts and not engine and not all(a in NOT_MESSAGES for a in wanted):
            failures.append(f"{name}:{line}: the text of this {kind} box could not be followed: "
                            f"{' , '.join(wanted)} (teach scripts/guide-messages.py)")
        shown.append((name, line, kind, texts, engine))
    explanations = clerk_explanations(source) if engine_shown else []
    return shown, explanations, failures


def problems_with(source, guide, admin):
    """What keeps the guide from matching the source: calls not followed, texts missing."""
    shown, explanations, failures = collect(source)
    missing = []
    for name, line, kind, texts, _ in shown:
        where = guide + admin if name.startswith(ADMIN_ORIGINS) else guide
        for text in texts:
            for piece in pieces(text):
                if piece not in where:
                    missing.append(f"{name}:{line}: «{piece}»")
    for sentence in explanations:
        for piece in pieces(sentence):
            if piece not in guide:
                missing.append(f"src/data/services/clerk_text.cpp: «{piece}»")
    return failures + sorted(set(missing)), shown, explanations


def self_test():
    """The check fails on a message the guide lacks and on a call it cannot follow."""
    guide = pathlib.Path(ROOT / "docs/guide-fa.md").read_text(encoding="utf-8")
    real = Source()
    problems, shown, _ = problems_with(real, guide, "")
    assert not problems, problems
    first = next(piece for _, _, _, texts, _ in shown for text in texts for piece in pieces(text))
    problems, _, _ = problems_with(real, guide.replace(first, ""), "")
    assert any(first in p for p in problems), "a message taken out of the guide was not noticed"
    new_message = 'void f(Messages &messages) { messages.warning(QStringLiteral("این پیام تازه در راهنما نیست")); }'
    lost_text = 'void g() { m_context.messages().info(someoneElsesText); }'
    constant = ('const QString kNewWarning = QStringLiteral("هشدار تازه‌ای که راهنما ندارد");\n'
                'void h() { m_context.messages().warning(kNewWarning); }')
    for code, expected in ((new_message, "این پیام تازه در راهنما نیست"), (lost_text, "could not be followed"),
                           (constant, "هشدار تازه‌ای که راهنما ندارد")):
        files = dict(real.files)
        files["src/ui/new_window.cpp"] = code
        problems, _, _ = problems_with(Source(files), guide, "")
        assert any(expected in p for p in problems), f"not noticed: {code}"
    print("self-test passed: a missing message, a new message, a new constant and a call not followed all fail")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--list", action="store_true", help="print every call and its texts")
    parser.add_argument("--check", action="store_true", help="fail when the guide lacks a text")
    parser.add_argument("--guide", default=str(ROOT / "docs/guide-fa.md"))
    parser.add_argument("--admin", default=str(ROOT / "docs/admin-fa.md"))
    parser.add_argument("--self-test", action="store_true", help="show that the check catches what it should")
    options = parser.parse_args()
    if options.self_test:
        return self_test()
    source = Source()
    shown, explanations, failures = collect(source)
    if options.list or not options.check:
        for name, line, kind, texts, engine in shown:
            for text in texts:
                print(f"{name}:{line}\t{kind}\t{text!r}")
            if engine:
                print(f"{name}:{line}\t{kind}\t(an error's own text: one of the explanations below)")
        for sentence in explanations:
            print(f"src/data/services/clerk_text.cpp\texplanation\t{sentence!r}")
    if not options.check:
        return 1 if failures else 0
    guide = pathlib.Path(options.guide).read_text(encoding="utf-8")
    admin_path = pathlib.Path(options.admin)
    admin = admin_path.read_text(encoding="utf-8") if admin_path.exists() else ""
    problems, shown, explanations = problems_with(source, guide, admin)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} text(s) of the program are not in the guide ({options.guide}), or could not be "
              f"followed: add each to the message table.", file=sys.stderr)
        return 1
    print(f"every text shown through Messages ({sum(len(s[3]) for s in shown)} from {len(shown)} calls, "
          f"{len(explanations)} explanations of errors) is in the guide")
    return 0


if __name__ == "__main__":
    sys.exit(main())
