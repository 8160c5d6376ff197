#!/usr/bin/env python3
"""Checks every include and every link dependency of the tree against the
layer table.

Usage: check_layers.py <repository root> [<layer table>]

The table is cmake/Layers.cmake (see the comment at its top for the rules).
Prints one line per include or link dependency against the table, naming
the file, the line, the included path or library and the rule, and exits 1;
exits 0 when all is in order. Includes that resolve nowhere (neither in the
tree nor among the generated headers) are printed as warnings.
"""

import os
import re
import sys

SKIP_DIRS = {'.git', 'build', '.run-root', 'corpus', 'regressions'}
# Every file a compiler reads: sources, headers and the inline or template
# parts headers pull in.
CODE = ('.h', '.hh', '.hpp', '.hxx', '.inl', '.ipp', '.tpp', '.inc', '.cpp', '.cc', '.cxx', '.c')
# Headers the build writes (flatc, moc, uic, rcc): they resolve nowhere in
# the tree and that is in order.
GENERATED = re.compile(r'(_generated\.h|^moc_.*|\.moc|^ui_.*\.h|^qrc_.*)$')
INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')
KEYWORDS = ('LIBRARY', 'MAY_INCLUDE', 'TESTS_MAY_INCLUDE', 'MAY_NOT_INCLUDE')


class Layer:
    def __init__(self, folder):
        self.folder = folder
        self.library = None
        self.may_include = []
        self.tests_may_include = []
        self.may_not_include = []
        self.test_support = False


def read_table(path):
    with open(path, encoding='utf-8') as f:
        text = re.sub(r'#[^\n]*', '', f.read())
    layers = {}
    errors = []
    for m in re.finditer(r'tarvo_layer\(([^)]*)\)', text):
        words = m.group(1).split()
        if not words:
            continue
        layer = Layer(words[0].rstrip('/'))
        mode = None
        for w in words[1:]:
            if w in KEYWORDS:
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
            elif mode == 'MAY_NOT_INCLUDE':
                layer.may_not_include.append(w.rstrip('/'))
            else:
                errors.append(f'{path}: unexpected word "{w}" in tarvo_layer({layer.folder} ...)')
        if layer.folder in layers:
            errors.append(f'{path}: {layer.folder} is listed twice')
        layers[layer.folder] = layer
    libraries = {}
    for layer in layers.values():
        for other in layer.may_include + layer.tests_may_include:
            if other not in layers:
                errors.append(f'{path}: {layer.folder} names {other}, which is not in the table')
        if layer.library:
            if layer.library in libraries:
                errors.append(f'{path}: library {layer.library} is named by {libraries[layer.library]} '
                              f'and {layer.folder}')
            libraries[layer.library] = layer.folder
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


def find_cycles(graph, what):
    errors = []
    state = {}

    def visit(f, stack):
        state[f] = 1
        stack.append(f)
        for g in sorted(graph.get(f, ())):
            if g not in graph:
                continue
            if state.get(g) == 1:
                cycle = stack[stack.index(g):] + [g]
                errors.append(f'{what} has a cycle: ' + ' -> '.join(cycle))
            elif g not in state:
                visit(g, stack)
        stack.pop()
        state[f] = 2

    for f in sorted(graph):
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


def library_of(layers, folder):
    """The library a table folder belongs to: its own, or the nearest one of
    the folders above it; None for programs and checks."""
    parts = folder.split('/')
    while parts:
        f = '/'.join(parts)
        if f in layers and layers[f].library:
            return layers[f].library
        parts = parts[:-1]
    return None


def library_dependencies(layers):
    """{library: set of libraries} as the table gives them: the libraries of
    every folder a folder of the library may include."""
    deps = {}
    for layer in layers.values():
        lib = library_of(layers, layer.folder)
        if lib is None:
            continue
        mine = deps.setdefault(lib, set())
        for other in layer.may_include:
            olib = library_of(layers, other)
            if olib and olib != lib:
                mine.add(olib)
    return deps


def allowed_folders(layers, folder, is_test):
    allowed = closure(layers, folder)
    support = set()
    if is_test:
        # Tests of a folder test the folders below it in the same library.
        lib = library_of(layers, folder)
        for f in layers:
            if f.startswith(folder + '/') and library_of(layers, f) == lib:
                allowed |= closure(layers, f)
        for extra in layers[folder].tests_may_include:
            allowed |= closure(layers, extra)
        support = set(allowed)
    elif layers[folder].test_support:
        support = set(allowed)
    return allowed, support


def denied_paths(layers, folder):
    """MAY_NOT_INCLUDE of the folder and of the table folders above it."""
    denied = []
    for f, layer in layers.items():
        if folder == f or folder.startswith(f + '/'):
            denied.extend(layer.may_not_include)
    return denied


class Checker:
    def __init__(self, root, table):
        self.root = root
        self.table = table
        self.table_name = os.path.relpath(table, root)
        self.layers, self.errors = read_table(table)
        self.warnings = []
        self.cache = {}
        # First path parts that name the tree's own folders: an include that
        # starts with one of them is a project include, quoted or not.
        self.top_folders = {f.split('/')[0] for f in self.layers}
        self.libraries = {l.library: f for f, l in self.layers.items() if l.library}
        self.errors += find_cycles({f: l.may_include for f, l in self.layers.items()}, 'layer table')
        self.errors += find_cycles(library_dependencies(self.layers), 'library graph of the layer table')
        for f, layer in self.layers.items():
            for path in layer.may_not_include:
                if not os.path.exists(os.path.join(root, path)):
                    self.errors.append(f'{self.table_name}: {f} names MAY_NOT_INCLUDE {path}, which does not exist')

    def allowed(self, folder, is_test):
        key = (folder, is_test)
        if key not in self.cache:
            self.cache[key] = allowed_folders(self.layers, folder, is_test)
        return self.cache[key]

    def resolve(self, dirpath, rel_dir, quote, inc):
        """The included file relative to the root, None when it is not one of
        the tree's files (system or generated header); '' when it names a
        project file that does not exist."""
        if quote == '"' and os.path.exists(os.path.join(dirpath, inc)):
            return os.path.normpath(os.path.join(rel_dir, inc))
        first = inc.split('/')[0]
        if '/' in inc and first in self.top_folders:
            return os.path.normpath(inc) if os.path.isfile(os.path.join(self.root, inc)) else ''
        if quote == '"' and os.path.exists(os.path.join(self.root, inc)):
            return os.path.normpath(inc)
        return None

    def check_file(self, dirpath, rel_dir, name):
        rel = os.path.join(rel_dir, name)
        folder, is_test = owner(self.layers, rel)
        if folder is None:
            self.errors.append(f'{rel}: its folder is not in the layer table {self.table_name}')
            return
        allowed, support = self.allowed(folder, is_test)
        denied = [] if is_test else denied_paths(self.layers, folder)
        with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quote, inc = m.group(1), m.group(2)
                target = self.resolve(dirpath, rel_dir, quote, inc)
                if target == '':
                    self.errors.append(f'{rel}:{number}: includes "{inc}", a file of the tree that does not exist')
                    continue
                if target is None:
                    if quote == '"' and not GENERATED.search(os.path.basename(inc)):
                        self.warnings.append(f'warning: {rel}:{number}: includes "{inc}", which resolves nowhere '
                                             f'(neither in the tree nor a generated header)')
                    continue
                self.check_include(rel, number, inc, target, folder, is_test, allowed, support, denied)

    def check_include(self, rel, number, inc, target, folder, is_test, allowed, support, denied):
        if target.startswith('..'):
            self.errors.append(f'{rel}:{number}: includes "{inc}", outside the tree')
            return
        for path in denied:
            if target == path or target.startswith(path + '/'):
                self.errors.append(f'{rel}:{number}: includes "{inc}": {folder} may not include {path} '
                                   f'(MAY_NOT_INCLUDE in {self.table_name})')
                return
        tfolder, tis_test = owner(self.layers, target)
        if tfolder is None:
            self.errors.append(f'{rel}:{number}: includes "{inc}", whose folder is not in the layer table')
            return
        if tis_test:
            ok = (tfolder == folder and is_test) or ('/tests/support/' in '/' + target and tfolder in support)
            if not ok:
                self.errors.append(f'{rel}:{number}: includes "{inc}" from the tests of {tfolder}; '
                                   f'only tests of {tfolder} (or of a folder allowed to include it) may')
            return
        if tfolder not in allowed:
            who = f'tests of {folder}' if is_test else folder
            self.errors.append(f'{rel}:{number}: includes "{inc}": {who} may not include {tfolder} '
                               f'(layer table {self.table_name})')

    def check_cmake(self, dirpath, rel_dir):
        """Link dependencies: a library's project libraries come from the
        table alone (tarvo_library derives them), and anything else a folder
        links must be a library its layer may include."""
        name = os.path.join(rel_dir, 'CMakeLists.txt')
        with open(os.path.join(dirpath, 'CMakeLists.txt'), encoding='utf-8') as f:
            text = re.sub(r'#[^\n]*', '', f.read())
        folder, _ = owner(self.layers, rel_dir + '/CMakeLists.txt')
        own = library_of(self.layers, folder) if folder else None
        # The ThreadSanitizer programs are tests of their folder too.
        calls = [(m.start(), m.end()) for m in re.finditer(r'tarvo_(?:library|tests|dialog_tests|tsan_test)\([^)]*\)', text)]
        for m in re.finditer(r'tarvo_library\(\s*(\w+)([^)]*)\)', text):
            layer = self.layers.get(rel_dir)
            if layer is None or layer.library != m.group(1):
                self.errors.append(f'{name}: library {m.group(1)} must be listed in {self.table_name} '
                                   f'as tarvo_layer({rel_dir} LIBRARY {m.group(1)} ...)')
            for dep in re.findall(r'\b(tarvo_\w+)\b', m.group(2)):
                if dep in self.libraries:
                    self.errors.append(f'{name}: tarvo_library({m.group(1)}) names the project library {dep}; '
                                       f'a library links the libraries the layer table lets it include, '
                                       f'and only those ({self.table_name})')
        if folder is None:
            return
        for m in re.finditer(r'\b(tarvo_\w+)\b', text):
            lib = m.group(1)
            if lib not in self.libraries or lib == own:
                continue
            inside = [c for c in calls if c[0] <= m.start() < c[1]]
            if inside and text[inside[0][0]:].startswith('tarvo_library'):
                continue  # reported above
            is_test = bool(inside) and text[inside[0][0]:].startswith(('tarvo_tests', 'tarvo_dialog_tests', 'tarvo_tsan_test'))
            allowed, _ = self.allowed(folder, is_test)
            if self.libraries[lib] not in allowed:
                line = text.count('\n', 0, m.start()) + 1
                self.errors.append(f'{name}:{line}: links {lib}: {"tests of " if is_test else ""}{folder} '
                                   f'may not include {self.libraries[lib]} (layer table {self.table_name})')

    def run(self):
        for dirpath, dirnames, filenames in os.walk(self.root):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS and not d.startswith('.'))
            rel_dir = os.path.relpath(dirpath, self.root)
            if rel_dir == '.':
                continue
            if 'CMakeLists.txt' in filenames:
                self.check_cmake(dirpath, rel_dir)
            for name in sorted(filenames):
                if name.endswith(CODE):
                    self.check_file(dirpath, rel_dir, name)
        return self.errors, self.warnings


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else '.')
    table = argv[2] if len(argv) > 2 else os.path.join(root, 'cmake', 'Layers.cmake')
    errors, warnings = Checker(root, table).run()
    for w in warnings:
        print(w)
    for e in errors:
        print(e)
    if errors:
        print(f'layer check: {len(errors)} problem(s)')
        return 1
    print('layer check: every include and link follows the layer table')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
