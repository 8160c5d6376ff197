#!/usr/bin/env python3
"""Every path of the tree that README.md and docs/*.md name in backticks
must exist. Exits 1 and lists them when one does not.

A name counts as a path of the tree when its first folder is one of the
tree's top-level entries, when it is a bare source file name (`Foo.h`), or
when it stands in a table row whose first cell names a folder (the layout
table names sub-folders relative to their row). It is looked for from the
top of the tree, from the document's folder and from the row's folder.
Paths below the run root that the running program makes (`tmp/sda1`,
`.run-root/`) are not the tree's and are left alone.

Usage: check_doc_paths.py <source root>
"""
import os
import re
import subprocess
import sys

TICK = re.compile(r'`([^`\n]+)`')
PATH = re.compile(r'^[\w.\-/]+$')
SOURCE = re.compile(r'\.(h|cpp|inl|py|cmake|md|fbs|sh)$')


def tree(root):
    """The tree's files and folders: git's list, or a walk outside a clone."""
    listed = subprocess.run(['git', '-C', root, 'ls-files'], capture_output=True, text=True)
    if listed.returncode == 0:
        names = listed.stdout.split()
    else:
        names = []
        for folder, subfolders, files in os.walk(root):
            subfolders[:] = [d for d in subfolders if not d.startswith('.') and d != 'build']
            names += [os.path.relpath(os.path.join(folder, f), root) for f in files]
    entries = set()
    for name in names:
        parts = name.split('/')
        entries.add(name)
        for i in range(1, len(parts)):
            entries.add('/'.join(parts[:i]))
    return entries


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else '.'
    entries = tree(root)
    top = {e for e in entries if '/' not in e}
    docs = ['README.md'] + sorted('docs/' + f for f in os.listdir(os.path.join(root, 'docs')) if f.endswith('.md'))
    missing = []
    for doc in docs:
        with open(os.path.join(root, doc), encoding='utf-8') as text:
            lines = text.read().splitlines()
        for number, line in enumerate(lines, 1):
            base = ''
            if line.startswith('|'):
                first = TICK.search(line.split('|')[1])
                if first and first.group(1).endswith('/'):
                    base = first.group(1)
            for match in TICK.finditer(line):
                name = match.group(1).strip()
                if not PATH.match(name) or name.startswith('/'):
                    continue
                bare = name.rstrip('/')
                tried = [bare, os.path.normpath(os.path.join(os.path.dirname(doc), bare))]
                if base:
                    tried.append(base + bare)
                if '/' in bare:
                    ours = bare.split('/')[0] in top or bool(base)
                else:
                    # A file's name; a word or an extension (`.fbs`) is none.
                    ours = bool(SOURCE.search(bare)) and not bare.startswith('.')
                if not ours:
                    continue
                if not any(t in entries for t in tried):
                    missing.append(f'{doc}:{number}: `{name}`')
    for line in missing:
        print(line)
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
