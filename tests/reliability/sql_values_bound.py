#!/usr/bin/env python3
"""Fails when an SQL statement in the sources is built with a value pasted into its text.

Every value goes into a statement as a bound parameter ("?"). Text may be put into a statement's
text only as an identifier (a table or column name), and then only through the expressions listed
in IDENTIFIERS, each with the reason it is safe. Checked: string literals holding SQL, with what
.arg() fills in and what "+" joins to them.

  sql_values_bound.py DIR...        scan the C++ sources under the folders
  sql_values_bound.py --self-test   show that the scan catches pasted values
"""
import os
import re
import sys

SQL = re.compile(r"\b(SELECT|INSERT\s+INTO|UPDATE|DELETE\s+FROM|CREATE\s+TABLE|DROP|ALTER\s+TABLE|PRAGMA|WHERE)\b")
LITERAL = re.compile(r'(?:QStringLiteral|QLatin1String|QString::fromLatin1|QString::fromUtf8)?\(?\s*"((?:[^"\\\n]|\\.)*)"\s*\)?')

# Identifier expressions that may stand in a statement's text: (file, expression, why). An empty
# file name allows the expression everywhere.
IDENTIFIERS = [
    ("", r"^(StoreSchema::)?quotedName\(.*\)$", "quotes a name and doubles its quotes"),
    ("", r"^(StoreDialect::)?kStoreBuildLock$", "the advisory lock's key, a compile-time integer"),
    ("store_copy.cpp", r"^columnList\(.*\)$", "the store's own column names, each through quotedName()"),
    ("", r"^StoreSchema::selectList\(.*\)$",
     "column names each through quotedName(), a text column inside the dialect's fixed expression"),
    ("", r"^(names|marks|sets|checks)\.join\(.*\)$", "column lists and \"?\" marks built beside the statement"),
    ("dataset.cpp", r"^m_fields\.at\(m_idColumn\)\.name$", "the key column's name as the store's own schema reports it"),
    ("", r"^((CreditSourceTable|ProjectTable|FixedInformationTable|RequestTable|AgencyTable)::k\w+|kRowKey)$",
     "the store's table and column names, compile-time constants (data/store/columns.h)"),
    ("", r"^StoreSchema::requestTableName\(\w+\)$", "a request table's name: a fixed prefix and an integer's digits"),
    ("request_book.cpp", r"^k[A-Z]\w*$", "column names of data/store/columns.h, under using namespace RequestTable"),
    ("demo_agency.cpp", r"^k[A-Z]\w*$", "column names of data/store/columns.h, under using namespace"),
    ("demo_agency.cpp", r"^table$", "a table name constant, or quotedName() of a request table"),
    ("store_schema.cpp", r"^name$", "the schema's own table names, compile-time constants"),
    ("store_schema.cpp", r"^columns\.join\(.*\)$", "the schema's own column definitions"),
    ("store_schema.cpp", r"^StoreDialect::autoNumberKey\(kRowKey\)$", "the key column's declaration; its constant name quoted by the dialect"),
    ("store_schema.cpp", r"^namesTableOfOurs\(.*\)$", "a condition built from the table name constants and fixed text"),
    ("store_schema.cpp", r"^table$", "a table name checked by isPlainName() and tableExists() first"),
]
# A placeholder that stands between double quotes in the statement ("%1") is a quoted identifier
# and needs no entry here.


def strip_comments(code):
    code = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), code, flags=re.S)
    return re.sub(r"//[^\n]*", "", code)


def balanced(code, start):
    """The text inside the parentheses that open at code[start]; returns (inner, end index)."""
    depth = 0
    i = start
    in_string = False
    while i < len(code):
        c = code[i]
        if in_string:
            if c == "\\":
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                return code[start + 1:i], i + 1
        i += 1
    return code[start + 1:], len(code)


def split_arguments(text):
    parts, depth, current, in_string = [], 0, "", False
    for i, c in enumerate(text):
        if in_string:
            current += c
            if c == '"' and text[i - 1] != "\\":
                in_string = False
            continue
        if c == '"':
            in_string = True
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(current.strip())
            current = ""
            continue
        current += c
    if current.strip():
        parts.append(current.strip())
    return parts


def is_literal(expression):
    return re.fullmatch(r'\s*(QStringLiteral|QLatin1String)?\(?\s*"(?:[^"\\]|\\.)*"\s*\)?\s*', expression) is not None


def is_identifier(expression, where):
    return any(os.path.basename(where.split(":")[0]) == file or not file
               for file, pattern, _ in IDENTIFIERS if re.match(pattern, expression.strip()))


def quoted_identifier(text, number):
    """Every use of %number in the statement stands between double quotes."""
    uses = re.findall(r'(.?.?)%' + str(number) + r'(?!\d)(.?.?)', text)
    return bool(uses) and all(before == '\\"' and after == '\\"' for before, after in uses)


def scan(code, where):
    code = strip_comments(code)
    problems = []
    for match in LITERAL.finditer(code):
        text = match.group(1)
        if not SQL.search(text):
            continue
        line = code.count("\n", 0, match.start()) + 1
        place = f"{where}:{line}"
        if re.search(r"'%\d+'|'\"\s*\+|\+\s*\"'", text):
            problems.append(f"{place}: a value is pasted between quotes of the statement")
        # What follows the literal: .arg(...) calls and "+" operands, up to the end of the expression.
        placeholders = sorted({int(n) for n in re.findall(r"%(\d+)", text)})
        rest = match.end()
        while True:
            tail = code[rest:]
            arg = re.match(r"\s*\.arg\(", tail)
            plus = re.match(r"\s*\+\s*", tail)
            if arg:
                inner, end = balanced(code, rest + arg.end() - 1)
                for argument in split_arguments(inner):
                    number = placeholders.pop(0) if placeholders else None
                    if number is not None and quoted_identifier(text, number):
                        continue
                    if not is_identifier(argument, where):
                        problems.append(f"{place}: .arg({argument}) puts a value into the statement's text")
                rest = end
            elif plus:
                operand = re.match(r"[\w:.\->]+(\((?:[^()]|\([^()]*\))*\))?|\S+", code[rest + plus.end():])
                expression = operand.group(0).strip() if operand else ""
                if not is_literal(expression) and not is_identifier(expression, where):
                    problems.append(f"{place}: + {expression} puts a value into the statement's text")
                rest += plus.end() + (operand.end() if operand else 0)
            else:
                break
        # A value pasted before the literal ("..." + value + "...").
        before = code[max(0, match.start() - 80):match.start()]
        joined = re.search(r"([A-Za-z_][\w.\->()]*)\s*\+\s*$", before)
        if joined and not is_identifier(joined.group(1), where) and not joined.group(1).endswith("sql"):
            problems.append(f"{place}: {joined.group(1)} + puts a value into the statement's text")
    return problems


def scan_folders(folders):
    problems = []
    for folder in folders:
        for directory, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(directory, name)
                    with open(path, encoding="utf-8") as source:
                        problems += scan(source.read(), path)
    return problems


PASTED = [
    'query.exec("SELECT * FROM list_tarh WHERE cod_tarh = \'" + typed + "\'");',
    'query.exec(QStringLiteral("DELETE FROM list_manb WHERE Cod_manb = %1").arg(code));',
    'run(QStringLiteral("UPDATE masolin SET sal = ") + year);',
    'const QString sql = QStringLiteral("SELECT * FROM t WHERE a = \'%1\'").arg(quotedName(x));',
    'Connection::exec("SELECT 1 FROM " + table + " WHERE ID = ?", {id});',
    'exec(QStringLiteral("DELETE FROM \\"%1\\" WHERE sal = %2").arg(table, year));',
    'exec(QStringLiteral("DELETE FROM \\"%1\\" WHERE sal = ") + QString::number(year));',
]
BOUND = [
    'query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = \'table\' AND name = ?"));',
    'sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1Char(\',\')), quotedName(m_table));',
    'run(QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(quotedName(m_table)), {currentId()});',
    'exec(QStringLiteral("SELECT 1 FROM \\"%1\\" LIMIT 1").arg(table));',
]


def self_test():
    failures = []
    for code in PASTED:
        if not scan(code, "dataset.cpp"):
            failures.append("not caught: " + code)
    for code in BOUND:
        found = scan(code, "dataset.cpp")
        if found:
            failures.append("wrongly caught: " + code + " -> " + "; ".join(found))
    return failures


def main():
    if sys.argv[1:] == ["--self-test"]:
        problems = self_test()
    elif len(sys.argv) > 1:
        problems = scan_folders(sys.argv[1:])
    else:
        print(__doc__)
        return 2
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
