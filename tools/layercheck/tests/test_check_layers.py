#!/usr/bin/env python3
"""Self-test of the layer check: small trees with one fault each."""

import contextlib
import importlib.util
import io
import os
import shutil
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, '..', '..', '..'))
spec = importlib.util.spec_from_file_location('check_layers', os.path.join(HERE, '..', 'check_layers.py'))
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)

TABLE = '''
tarvo_layer(low LIBRARY tarvo_low)
tarvo_layer(low/detail MAY_INCLUDE low)
tarvo_layer(low/sub LIBRARY tarvo_low_sub MAY_INCLUDE low)
tarvo_layer(mid LIBRARY tarvo_mid MAY_INCLUDE low)
tarvo_layer(top LIBRARY tarvo_top MAY_INCLUDE mid)
tarvo_layer(top/items LIBRARY tarvo_top_items MAY_INCLUDE mid MAY_NOT_INCLUDE mid/Model.h)
tarvo_layer(prog MAY_INCLUDE mid)
'''

CLEAN = {
    'low/CMakeLists.txt': 'tarvo_library(tarvo_low DEPS Qt5::Core)\ntarvo_tests(tarvo_low)\n',
    'low/Low.h': '#pragma once\n#include <QString>\n#include "Schema_generated.h"\n',
    'low/detail/Detail.h': '#include "low/Low.h"\n',
    'low/sub/CMakeLists.txt': 'tarvo_library(tarvo_low_sub)\n',
    'low/sub/Sub.h': '#include "low/Low.h"\n',
    'low/tests/LowTest.cpp': '#include <gtest/gtest.h>\n#include "low/detail/Detail.h"\n',
    'mid/CMakeLists.txt': 'tarvo_library(tarvo_mid)\n',
    'mid/Model.h': '#include <low/Low.h>\n',
    'mid/Mid.inl': '#include "low/Low.h"\n',
    'top/CMakeLists.txt': 'tarvo_library(tarvo_top)\n',
    'top/Top.h': '#include "mid/Model.h"\n',
    'top/items/CMakeLists.txt': 'tarvo_library(tarvo_top_items)\n',
    'top/items/Item.h': '#include "mid/Mid.inl"\n',
    'prog/CMakeLists.txt': 'add_executable(prog main.cpp)\ntarget_link_libraries(prog PRIVATE tarvo_mid)\n',
    'prog/main.cpp': '#include "mid/Model.h"\n',
}


def write(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(textwrap.dedent(text))


class TreeTest(unittest.TestCase):
    """A tree of its own in a temporary folder, checked with its table."""

    def make_tree(self, files):
        self.root = tempfile.mkdtemp(prefix='layercheck-')
        self.addCleanup(shutil.rmtree, self.root)
        write(self.root, files)

    def run_check(self, extra=None):
        if extra:
            write(self.root, extra)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = check_layers.main(['check_layers.py', self.root])
        return rc, out.getvalue()


class LayerCheckTest(TreeTest):
    def setUp(self):
        self.make_tree(dict(CLEAN, **{'cmake/Layers.cmake': TABLE}))

    def test_clean_tree_passes_without_warnings(self):
        rc, out = self.run_check()
        self.assertEqual(rc, 0, out)
        self.assertNotIn('warning', out)

    def test_each_fault_fails_the_check(self):
        cases = [
            ('angle-bracket upward include', {'low/Bad.cpp': '#include <top/Top.h>\n'},
             'low/Bad.cpp:1: includes "top/Top.h": low may not include top'),
            ('upward include in an .inl', {'low/Bad.inl': '\n#include "mid/Model.h"\n'},
             'low/Bad.inl:2: includes "mid/Model.h": low may not include mid'),
            ('quoted include of a missing project file', {'mid/Bad.cpp': '#include "low/Gone.h"\n'},
             'mid/Bad.cpp:1: includes "low/Gone.h", a file of the tree that does not exist'),
            ('angle include of a missing project file', {'mid/Bad.cpp': '#include <low/Gone.h>\n'},
             'mid/Bad.cpp:1: includes "low/Gone.h", a file of the tree that does not exist'),
            ('source-like file outside the table', {'stray/Thing.tpp': '\n'},
             'stray/Thing.tpp: its folder is not in the layer table'),
            ('project library in a library\'s DEPS', {'low/CMakeLists.txt': 'tarvo_library(tarvo_low DEPS tarvo_mid)\n'},
             'low/CMakeLists.txt: tarvo_library(tarvo_low) names the project library tarvo_mid'),
            ('program links a library above it',
             {'prog/CMakeLists.txt': 'add_executable(prog main.cpp)\ntarget_link_libraries(prog PRIVATE tarvo_top)\n'},
             'prog/CMakeLists.txt:2: links tarvo_top: prog may not include top'),
            ('tests link a library above them', {'low/CMakeLists.txt': 'tarvo_library(tarvo_low)\ntarvo_tests(tarvo_low DEPS tarvo_mid)\n'},
             'low/CMakeLists.txt:2: links tarvo_mid: tests of low may not include mid'),
            ('item includes a file the table forbids it', {'top/items/Bad.cpp': '#include "mid/Model.h"\n'},
             'top/items/Bad.cpp:1: includes "mid/Model.h": top/items may not include mid/Model.h'),
            ('tests include a library below their folder', {'low/tests/SubTest.cpp': '#include "low/sub/Sub.h"\n'},
             'low/tests/SubTest.cpp:1: includes "low/sub/Sub.h": tests of low may not include low/sub'),
            ('cycle in the table', {'cmake/Layers.cmake': TABLE.replace('tarvo_layer(low LIBRARY tarvo_low)',
                                                                        'tarvo_layer(low LIBRARY tarvo_low MAY_INCLUDE top)')},
             'layer table has a cycle'),
            ('cycle between libraries', {'cmake/Layers.cmake': TABLE.replace('tarvo_layer(low/detail MAY_INCLUDE low)',
                                                                             'tarvo_layer(low/detail MAY_INCLUDE low/sub)')},
             'library graph of the layer table has a cycle'),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                self.setUp()
                rc, out = self.run_check(files)
                self.assertEqual(rc, 1, out)
                self.assertIn(expected, out)

    def test_include_that_resolves_nowhere_is_a_warning(self):
        rc, out = self.run_check({'mid/Other.cpp': '#include "libsomething.h"\n#include <vector>\n'})
        self.assertEqual(rc, 0, out)
        self.assertIn('warning: mid/Other.cpp:1: includes "libsomething.h", which resolves nowhere', out)
        self.assertNotIn('Other.cpp:2', out)


class ProjectTableTest(TreeTest):
    """The project's own table: panels reach instruments, gauges and the map;
    instruments, gauges and the map reach neither the model, the application
    object nor the value store; the dialogs and online/ reach the model but
    neither the application object, the main window nor the display's CAN
    unit."""

    def setUp(self):
        with open(os.path.join(REPO, 'cmake', 'Layers.cmake'), encoding='utf-8') as f:
            table = f.read()
        self.make_tree({
            'cmake/Layers.cmake': table,
            'app/TarvoModel.h': '\n', 'app/TarvoApplication.h': '\n', 'can/DirectNOD.h': '\n',
            'app/TarvoUnitCAN.h': '\n', 'panel/MainPanel.h': '\n',
            'app/base/Icons.h': '\n', 'panel/AbstractItem.h': '\n',
            'panel/items/Instrument.h': '#include "panel/AbstractItem.h"\n#include "app/base/Icons.h"\n',
            'panel/gauges/Gauge.h': '#include "panel/items/Instrument.h"\n',
            'panel/chart/Map.h': '#include "panel/gauges/Gauge.h"\n',
            'panel/panels/NewPanel.cpp': ('#include "panel/items/Instrument.h"\n#include "panel/gauges/Gauge.h"\n'
                                          '#include "panel/chart/Map.h"\n#include "app/TarvoModel.h"\n'),
        })

    def test_a_panel_places_an_instrument_a_gauge_and_the_map(self):
        rc, out = self.run_check()
        self.assertEqual(rc, 0, out)

    def test_instruments_gauges_and_the_map_may_not_include_the_model_or_the_value_store(self):
        for folder in ('panel/items', 'panel/gauges', 'panel/chart', 'panel/chart/items', 'panel/chart/map'):
            for header in ('app/TarvoModel.h', 'app/TarvoApplication.h', 'can/DirectNOD.h'):
                with self.subTest(folder=folder, header=header):
                    self.setUp()
                    rc, out = self.run_check({f'{folder}/Bad.cpp': f'#include "{header}"\n'})
                    self.assertEqual(rc, 1, out)
                    self.assertIn(f'{folder}/Bad.cpp:1: includes "{header}": {folder} may not include {header}', out)

    def test_dialogs_and_online_may_not_include_the_application_the_window_or_the_can_unit(self):
        folders = ('dialogs/base', 'dialogs/settings', 'dialogs/navigation', 'dialogs/navigation/maps',
                   'dialogs/service', 'dialogs/parameter', 'dialogs/units', 'online', 'online/cloud')
        for folder in folders:
            for header in ('app/TarvoApplication.h', 'panel/MainPanel.h', 'app/TarvoUnitCAN.h'):
                with self.subTest(folder=folder, header=header):
                    self.setUp()
                    rc, out = self.run_check({f'{folder}/Bad.cpp': f'#include "{header}"\n'})
                    self.assertEqual(rc, 1, out)
                    self.assertIn(f'{folder}/Bad.cpp:1: includes "{header}": ', out)
            with self.subTest(folder=folder, header='app/TarvoModel.h'):
                self.setUp()
                rc, out = self.run_check({f'{folder}/Fine.cpp': '#include "app/TarvoModel.h"\n'})
                self.assertEqual(rc, 0, out)

    def test_the_map_may_not_include_the_panel_set(self):
        rc, out = self.run_check({'panel/panels/PanelSet.h': '\n',
                                  'panel/chart/Bad.cpp': '#include "panel/panels/PanelSet.h"\n'})
        self.assertEqual(rc, 1, out)
        self.assertIn('panel/chart may not include panel/panels', out)


if __name__ == '__main__':
    unittest.main()
