#!/usr/bin/env python3
"""Checks every quoted include of the tree against the layer table.

Usage: check_layers.py <repository root> [<layer table>]

The table is cmake/Layers.cmake (see the comment at its top for the rules).
Prints one line per include against the table, naming the file, the line,
the included path and the rule, and exits 1; exits 0 when all is in order.
"""

import os
import re
import sys

SKIP_DIRS = {'.git', 'build', '.run-root', 'corpus', 'regressions'}
CODE = ('.h', '.hpp', '.cpp', '.cc', '.c')


class Layer:
    def __init__(self, folder):
        self.folder = folder
        self.library = None
        self.may_include = []
        self.tests_may_include = []
        self.test_support = False


def read_table(path):
    text = open(path, encoding='utf-8').read()
    text = re.sub(r'#[^\n]*', '', text)
    layers = {}
    errors = []
    for m in re.finditer(r'tarvo_layer\(([^)]*)\)', text):
        words = m.group(1).split()
        if not words:
            continue
        layer = Layer(words[0].rstrip('/'))
        mode = None
        for w in words[1:]:
            if w in ('LIBRARY', 'MAY_INCLUDE', 'TESTS_MAY_INCLUDE'):
                mode = w
            elif w == 'TEST_SUPPORT':
                layer.test_support = True
                mode = None
            elif mode == 'LIBRARY':
                layer.library = w
                mode = None
            elif mode == 'MAY_INCLUDE':
                layer.may_include.append(w)
            elif mode == 'TESTS_MAY_INCLUDE':
                layer.tests_may_include.append(w)
            else:
                errors.append(f'{path}: unexpected word "{w}" in tarvo_layer({layer.folder} ...)')
        if layer.folder in layers:
            errors.append(f'{path}: {layer.folder} is listed twice')
        layers[layer.folder] = layer
    for layer in layers.values():
        for other in layer.may_include + layer.tests_may_include:
            if other not in layers:
                errors.append(f'{path}: {layer.folder} names {other}, which is not in the table')
    return layers, errors


def closure(layers, start):
    """Every folder reachable from start through MAY_INCLUDE, start included."""
    seen = set()
    todo = [start]
    while todo:
        f = todo.pop()
        if f in seen or f not in layers:
            continue
        seen.add(f)
        todo.extend(layers[f].may_include)
    return seen


def find_cycles(layers):
    errors = []
    state = {}

    def visit(f, stack):
        state[f] = 1
        stack.append(f)
        for g in layers[f].may_include:
            if g not in layers:
                continue
            if state.get(g) == 1:
                cycle = stack[stack.index(g):] + [g]
                errors.append('layer table has a cycle: ' + ' -> '.join(cycle))
            elif g not in state:
                visit(g, stack)
        stack.pop()
        state[f] = 2

    for f in sorted(layers):
        if f not in state:
            visit(f, [])
    return errors


def owner(layers, path):
    """(folder, is_test) of the table that holds path, or (None, False)."""
    parts = path.split('/')[:-1]
    is_test = 'tests' in parts
    if is_test:
        parts = parts[:parts.index('tests')]
    while parts:
        folder = '/'.join(parts)
        if folder in layers:
            return folder, is_test
        parts = parts[:-1]
    return None, is_test


def allowed_folders(layers, folder, is_test):
    allowed = closure(layers, folder)
    support = set()
    if is_test:
        # Tests of a folder test the folders below it too.
        for f in layers:
            if f.startswith(folder + '/'):
                allowed |= closure(layers, f)
        for extra in layers[folder].tests_may_include:
            allowed |= closure(layers, extra)
        support = set(allowed)
    elif layers[folder].test_support:
        support = set(allowed)
    return allowed, support


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
    table = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'cmake', 'Layers.cmake')
    layers, errors = read_table(table)
    errors += find_cycles(layers)

    cache = {}
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS and not d.startswith('.')]
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == '.':
            if 'CMakeLists.txt' in filenames:
                pass
            continue
        if 'CMakeLists.txt' in filenames:
            text = open(os.path.join(dirpath, 'CMakeLists.txt'), encoding='utf-8').read()
            for m in re.finditer(r'tarvo_library\(\s*(\w+)', text):
                layer = layers.get(rel_dir)
                if layer is None or layer.library != m.group(1):
                    errors.append(f'{rel_dir}/CMakeLists.txt: library {m.group(1)} must be listed in '
                                  f'{os.path.relpath(table, root)} as tarvo_layer({rel_dir} LIBRARY {m.group(1)} ...)')
        for name in sorted(filenames):
            if not name.endswith(CODE):
                continue
            rel = os.path.join(rel_dir, name)
            folder, is_test = owner(layers, rel)
            if folder is None:
                errors.append(f'{rel}: its folder is not in the layer table {os.path.relpath(table, root)}')
                continue
            key = (folder, is_test)
            if key not in cache:
                cache[key] = allowed_folders(layers, folder, is_test)
            allowed, support = cache[key]
            with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                    if not m:
                        continue
                    inc = m.group(1)
                    if os.path.exists(os.path.join(dirpath, inc)):
                        target = os.path.normpath(os.path.join(rel_dir, inc))
                    elif os.path.exists(os.path.join(root, inc)):
                        target = os.path.normpath(inc)
                    else:
                        continue  # generated (flatc, moc) or a system header
                    if target.startswith('..'):
                        errors.append(f'{rel}:{number}: includes "{inc}", outside the tree')
                        continue
                    tfolder, tis_test = owner(layers, target)
                    if tfolder is None:
                        errors.append(f'{rel}:{number}: includes "{inc}", whose folder is not in the layer table')
                        continue
                    if tis_test:
                        ok = (tfolder == folder and is_test) or ('/tests/support/' in '/' + target and tfolder in support)
                        if not ok:
                            errors.append(f'{rel}:{number}: includes "{inc}" from the tests of {tfolder}; '
                                          f'only tests of {tfolder} (or of a folder allowed to include it) may')
                        continue
                    if tfolder not in allowed:
                        who = f'tests of {folder}' if is_test else folder
                        errors.append(f'{rel}:{number}: includes "{inc}": {who} may not include {tfolder} '
                                      f'(layer table {os.path.relpath(table, root)})')

    for e in errors:
        print(e)
    if errors:
        print(f'layer check: {len(errors)} problem(s)')
        return 1
    print('layer check: every include follows the layer table')
    return 0


if __name__ == '__main__':
    sys.exit(main())
