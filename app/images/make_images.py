#!/usr/bin/env python3
"""Writes the program's icons and pixmaps: plain drawings of our own.

Run from anywhere: python3 app/images/make_images.py. SVG files are small
pictograms on a 64 x 64 grid; PNG files are drawn pixel by pixel (no
imaging library needed) and written with zlib. The file list is the one
the icon and pixmap tables of app/base/Icons.cpp and app/base/Pixmaps.cpp name.
"""
import math
import os
import re
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def table_files(source):
    text = open(os.path.join(ROOT, 'app', 'base', source)).read()
    return re.findall(r'\{\s*\d+,\s*"([^"]+)"\s*\}', text)


# SVG ----------------------------------------------------------------------

FG = '#e8e8e8'
ACCENT = '#4caf50'
WARN = '#ffb300'
RED = '#e53935'

SHAPES = [
    # (words in the name, pictogram)
    (('remove', 'delete', 'clear', 'no', 'disconnect', 'stop', 'exit'),
     '<path d="M18 18 L46 46 M46 18 L18 46" stroke="{c}" stroke-width="6" stroke-linecap="round"/>'),
    (('yes', 'select', 'checked', 'check', 'activate', 'finish'),
     '<path d="M16 34 L28 46 L50 20" fill="none" stroke="{c}" stroke-width="6" stroke-linecap="round"/>'),
    (('new', 'insert', 'add'),
     '<path d="M32 14 V50 M14 32 H50" stroke="{c}" stroke-width="6" stroke-linecap="round"/>'),
    (('alarm', 'warning'),
     '<path d="M32 10 L56 52 H8 Z" fill="none" stroke="{w}" stroke-width="4"/><path d="M32 24 V38" stroke="{w}" stroke-width="4"/><circle cx="32" cy="45" r="2.5" fill="{w}"/>'),
    (('compass', 'navigation', 'direct'),
     '<circle cx="32" cy="32" r="22" fill="none" stroke="{c}" stroke-width="3"/><path d="M32 12 L38 32 L32 52 L26 32 Z" fill="{a}"/>'),
    (('route', 'waypoint', 'transit', 'glide', 'takeoff'),
     '<path d="M12 50 L26 26 L40 38 L52 14" fill="none" stroke="{c}" stroke-width="4"/><circle cx="12" cy="50" r="4" fill="{a}"/><circle cx="26" cy="26" r="4" fill="{a}"/><circle cx="40" cy="38" r="4" fill="{a}"/><circle cx="52" cy="14" r="4" fill="{a}"/>'),
    (('fuel', 'tank'),
     '<rect x="18" y="12" width="28" height="42" rx="4" fill="none" stroke="{c}" stroke-width="4"/><rect x="22" y="32" width="20" height="18" fill="{a}"/>'),
    (('battery',),
     '<rect x="12" y="22" width="36" height="20" fill="none" stroke="{c}" stroke-width="4"/><rect x="48" y="28" width="5" height="8" fill="{c}"/><rect x="16" y="26" width="20" height="12" fill="{a}"/>'),
    (('audio', 'voice', 'volume'),
     '<path d="M12 26 H22 L34 14 V50 L22 38 H12 Z" fill="{c}"/><path d="M42 22 Q50 32 42 42" fill="none" stroke="{c}" stroke-width="4"/>'),
    (('settings', 'options', 'config', 'parameters', 'param'),
     '<circle cx="32" cy="32" r="10" fill="none" stroke="{c}" stroke-width="5"/><path d="M32 8 V18 M32 46 V56 M8 32 H18 M46 32 H56 M15 15 L22 22 M42 42 L49 49 M49 15 L42 22 M22 42 L15 49" stroke="{c}" stroke-width="5"/>'),
    (('map', 'chart', 'layers', 'terrain'),
     '<path d="M8 18 L24 12 L40 18 L56 12 V46 L40 52 L24 46 L8 52 Z" fill="none" stroke="{c}" stroke-width="4"/><path d="M24 12 V46 M40 18 V52" stroke="{c}" stroke-width="3"/>'),
    (('copy', 'usb', 'import', 'download', 'export', 'sync', 'update'),
     '<path d="M32 10 V40 M20 28 L32 40 L44 28" fill="none" stroke="{c}" stroke-width="5" stroke-linecap="round"/><path d="M12 46 V54 H52 V46" fill="none" stroke="{c}" stroke-width="4"/>'),
    (('pilot', 'crew', 'user'),
     '<circle cx="32" cy="22" r="10" fill="{c}"/><path d="M12 56 Q12 36 32 36 Q52 36 52 56 Z" fill="{c}"/>'),
    (('info', 'details', 'question', 'statistics'),
     '<circle cx="32" cy="32" r="22" fill="none" stroke="{c}" stroke-width="4"/><path d="M32 28 V46" stroke="{c}" stroke-width="5"/><circle cx="32" cy="19" r="3" fill="{c}"/>'),
    (('file', 'folder', 'logbook', 'checklist', 'list', 'save'),
     '<path d="M16 8 H40 L50 18 V56 H16 Z" fill="none" stroke="{c}" stroke-width="4"/><path d="M22 28 H44 M22 36 H44 M22 44 H38" stroke="{c}" stroke-width="3"/>'),
    (('engine', 'propeller', 'rotor', 'rotorcraft', 'vibrations'),
     '<circle cx="32" cy="32" r="5" fill="{c}"/><path d="M32 32 Q24 12 32 8 Q40 12 32 32 Q52 40 54 46 Q48 50 32 32 Q12 40 10 46 Q16 50 32 32" fill="{a}"/>'),
    (('radio', 'wireless', 'adsb', 'connect', 'traffic', 'radar'),
     '<circle cx="32" cy="44" r="4" fill="{c}"/><path d="M22 34 Q32 24 42 34 M14 26 Q32 8 50 26" fill="none" stroke="{c}" stroke-width="4"/>'),
    (('lock', 'password'),
     '<rect x="16" y="28" width="32" height="26" rx="3" fill="{c}"/><path d="M22 28 V20 Q32 8 42 20 V28" fill="none" stroke="{c}" stroke-width="5"/>'),
    (('ap', 'autopilot', 'servo'),
     '<circle cx="32" cy="32" r="22" fill="none" stroke="{c}" stroke-width="4"/><path d="M10 32 H24 L32 40 L40 32 H54" fill="none" stroke="{a}" stroke-width="4"/>'),
]


# Pictures of their own for the icons no word of SHAPES fits, by the name
# without its number: what the entry does, drawn plainly.
DRAWINGS = {
    'Brightness':  # a sun
        '<circle cx="32" cy="32" r="11" fill="{w}"/><path d="M32 6 V14 M32 50 V58 M6 32 H14 M50 32 H58 M13.6 13.6 L19.3 19.3 '
        'M44.7 44.7 L50.4 50.4 M50.4 13.6 L44.7 19.3 M19.3 44.7 L13.6 50.4" stroke="{w}" stroke-width="4" stroke-linecap="round"/>',
    'Flaps':  # a wing section with its flap let down
        '<path d="M6 30 Q14 20 30 22 L44 26 Q46 30 44 32 L8 34 Q4 33 6 30 Z" fill="{c}"/>'
        '<path d="M47 30 L58 44 L54 46 L45 34 Z" fill="{a}"/>',
    'Record':  # the record button
        '<circle cx="32" cy="32" r="24" fill="none" stroke="{c}" stroke-width="4"/><circle cx="32" cy="32" r="13" fill="{r}"/>',
    'SerialPort':  # a nine-pin plug
        '<path d="M6 20 H58 L52 46 H12 Z" fill="none" stroke="{c}" stroke-width="4" stroke-linejoin="round"/>'
        '<g fill="{c}"><circle cx="17" cy="28" r="3"/><circle cx="25" cy="28" r="3"/><circle cx="32" cy="28" r="3"/>'
        '<circle cx="39" cy="28" r="3"/><circle cx="47" cy="28" r="3"/><circle cx="21" cy="38" r="3"/>'
        '<circle cx="28" cy="38" r="3"/><circle cx="36" cy="38" r="3"/><circle cx="43" cy="38" r="3"/></g>',
    'CO':  # a molecule of two atoms, a cloud of gas around
        '<path d="M10 46 Q4 36 14 32 Q14 20 28 22 Q36 12 48 20 Q60 22 56 34 Q62 44 52 48 Z" fill="none" stroke="{c}" '
        'stroke-width="3" stroke-dasharray="5 4"/><circle cx="25" cy="36" r="8" fill="{w}"/><circle cx="42" cy="36" r="6" '
        'fill="{r}"/><path d="M31 33 H37 M31 39 H37" stroke="{c}" stroke-width="2.5"/>',
    'SwitchToService':  # a spanner
        '<path d="M44 8 A12 12 0 0 0 34 26 L10 50 L14 54 L38 30 A12 12 0 0 0 56 20 L48 24 L42 22 L40 16 Z" fill="{c}"/>',
    'Layout':  # a screen parted into instruments
        '<rect x="6" y="12" width="52" height="40" rx="3" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M30 12 V52 M30 32 H58" stroke="{c}" stroke-width="3"/><circle cx="18" cy="32" r="7" fill="{a}"/>',
    'Video':  # a camera
        '<rect x="6" y="18" width="36" height="28" rx="4" fill="{c}"/><path d="M42 28 L58 18 V46 L42 36 Z" fill="{c}"/>'
        '<circle cx="18" cy="26" r="3" fill="{r}"/>',
    'MapsFormat':  # a drive wiped clean
        '<rect x="8" y="14" width="48" height="36" rx="4" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M8 38 H56" stroke="{c}" stroke-width="3"/><circle cx="48" cy="44" r="2.5" fill="{a}"/>'
        '<path d="M16 22 L32 22 M16 29 L40 29" stroke="{w}" stroke-width="3" stroke-dasharray="4 3"/>',
    'SetToDefault':  # turning back to the mark it came with
        '<path d="M16 20 A20 20 0 1 1 12 36" fill="none" stroke="{c}" stroke-width="5" stroke-linecap="round"/>'
        '<path d="M6 14 L18 10 L20 24 Z" fill="{c}"/><rect x="27" y="27" width="10" height="10" fill="{a}"/>',
    'LayoutEdit':  # the parted screen and a pencil
        '<rect x="6" y="10" width="40" height="32" rx="3" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M26 10 V42 M26 26 H46" stroke="{c}" stroke-width="3"/>'
        '<path d="M34 56 L38 44 L54 28 L60 34 L44 50 Z" fill="{a}"/>',
    'Synchronize':  # two arrows chasing round
        '<path d="M14 28 A18 18 0 0 1 46 20" fill="none" stroke="{c}" stroke-width="5"/><path d="M52 10 L50 28 L36 22 Z" fill="{c}"/>'
        '<path d="M50 36 A18 18 0 0 1 18 44" fill="none" stroke="{a}" stroke-width="5"/><path d="M12 54 L14 36 L28 42 Z" fill="{a}"/>',
    'ScreenToggle':  # one screen for another
        '<rect x="4" y="10" width="32" height="24" rx="2" fill="none" stroke="{c}" stroke-width="4"/>'
        '<rect x="28" y="30" width="32" height="24" rx="2" fill="{c}"/><path d="M44 14 H54 V24 M50 10 L54 14 L58 10" '
        'fill="none" stroke="{a}" stroke-width="4"/>',
    'StartScreen':  # a screen with a house in it
        '<rect x="6" y="10" width="52" height="38" rx="3" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M24 56 H40" stroke="{c}" stroke-width="4"/><path d="M20 32 L32 20 L44 32 M24 30 V42 H40 V30" '
        'fill="none" stroke="{a}" stroke-width="4" stroke-linejoin="round"/>',
    'Search':  # a magnifying glass
        '<circle cx="26" cy="26" r="16" fill="none" stroke="{c}" stroke-width="5"/>'
        '<path d="M38 38 L56 56" stroke="{c}" stroke-width="8" stroke-linecap="round"/>',
    'Automatic':  # a wand that does it by itself
        '<path d="M10 56 L40 26" stroke="{c}" stroke-width="6" stroke-linecap="round"/>'
        '<path d="M46 6 L49 15 L58 18 L49 21 L46 30 L43 21 L34 18 L43 15 Z" fill="{w}"/>'
        '<circle cx="24" cy="14" r="3" fill="{w}"/><circle cx="54" cy="40" r="3" fill="{w}"/>',
    'AHRSLevel':  # an attitude ball with its level marks
        '<path d="M8 32 A24 24 0 0 1 56 32 Z" fill="#2f7fd0"/><path d="M8 32 A24 24 0 0 0 56 32 Z" fill="#8d5a2b"/>'
        '<circle cx="32" cy="32" r="24" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M14 32 H26 L32 38 L38 32 H50" fill="none" stroke="{w}" stroke-width="4"/>',
    'Replace':  # one for the other: two arrows crossing over
        '<path d="M8 22 H48" stroke="{c}" stroke-width="5"/><path d="M44 12 L58 22 L44 32 Z" fill="{c}"/>'
        '<path d="M56 42 H16" stroke="{a}" stroke-width="5"/><path d="M20 32 L6 42 L20 52 Z" fill="{a}"/>',
    'FollowExternalSource':  # an arrow coming in from outside a box
        '<rect x="30" y="10" width="28" height="44" rx="3" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M4 28 H30 V18 L46 32 L30 46 V36 H4 Z" fill="{a}"/>',
    'Reset':  # going round to the start
        '<path d="M48 20 A20 20 0 1 0 52 36" fill="none" stroke="{c}" stroke-width="5" stroke-linecap="round"/>'
        '<path d="M58 12 L56 28 L42 22 Z" fill="{c}"/>',
    'GoBack':  # an arrow turning back
        '<path d="M22 20 H40 A14 14 0 0 1 40 48 H20" fill="none" stroke="{c}" stroke-width="6"/>'
        '<path d="M26 8 L8 20 L26 32 Z" fill="{c}"/>',
    'Sum':  # the sign of a sum
        '<path d="M48 12 H16 L34 32 L16 52 H48" fill="none" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>',
    'Terminal':  # a console with its prompt
        '<rect x="4" y="10" width="56" height="44" rx="4" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M14 24 L24 32 L14 40" fill="none" stroke="{a}" stroke-width="4"/><path d="M28 42 H42" stroke="{a}" stroke-width="4"/>',
    'ItemChecked':  # a switch on: the tick box filled, its tick cut out
        '<rect x="14" y="14" width="36" height="36" rx="4" fill="{a}" stroke="{c}" stroke-width="5"/>'
        '<path d="M21 32 L29 40 L43 24" fill="none" stroke="#202020" stroke-width="6" stroke-linecap="round" '
        'stroke-linejoin="round"/>',
    'ItemUnchecked':  # a switch off: the same tick box, empty
        '<rect x="14" y="14" width="36" height="36" rx="4" fill="none" stroke="{c}" stroke-width="5"/>',
    'Delta':  # a difference: the triangle
        '<path d="M32 10 L56 54 H8 Z" fill="none" stroke="{c}" stroke-width="5" stroke-linejoin="round"/>',
    'Value':  # a number box with its step arrows
        '<rect x="6" y="18" width="38" height="28" rx="3" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M14 32 H36" stroke="{c}" stroke-width="4" stroke-dasharray="5 3"/>'
        '<path d="M48 28 L54 18 L60 28 Z M48 36 L54 46 L60 36 Z" fill="{a}"/>',
    'ShowMessages':  # a speech bubble with lines of text
        '<path d="M8 10 H56 V42 H26 L14 54 V42 H8 Z" fill="none" stroke="{c}" stroke-width="4" stroke-linejoin="round"/>'
        '<path d="M16 20 H48 M16 28 H48 M16 36 H36" stroke="{c}" stroke-width="3"/>',
    'Fiko':  # a stick grip with its keys
        '<path d="M22 10 Q32 4 42 10 L44 30 Q44 36 38 38 L36 58 H28 L26 38 Q20 36 20 30 Z" fill="{c}"/>'
        '<circle cx="28" cy="16" r="3" fill="{a}"/><circle cx="36" cy="16" r="3" fill="{a}"/>'
        '<rect x="29" y="22" width="6" height="8" rx="2" fill="{r}"/>',
    'Ulvo':  # a box with its ports in and out
        '<rect x="14" y="14" width="36" height="36" rx="4" fill="{c}"/>'
        '<path d="M2 24 H14 M2 40 H14 M50 24 H62 M50 32 H62 M50 40 H62" stroke="{a}" stroke-width="4"/>'
        '<circle cx="32" cy="32" r="6" fill="#303030"/>',
    'CAS':  # an airspeed dial with its coloured arcs
        '<path d="M12 46 A22 22 0 0 1 22 14" fill="none" stroke="{c}" stroke-width="5"/>'
        '<path d="M22 14 A22 22 0 0 1 50 18" fill="none" stroke="{a}" stroke-width="5"/>'
        '<path d="M50 18 A22 22 0 0 1 54 30" fill="none" stroke="{w}" stroke-width="5"/>'
        '<path d="M54 30 A22 22 0 0 1 52 42" fill="none" stroke="{r}" stroke-width="5"/>'
        '<path d="M32 34 L46 22" stroke="{c}" stroke-width="4" stroke-linecap="round"/><circle cx="32" cy="34" r="4" fill="{c}"/>',
    'Offset':  # a line moved off its zero
        '<path d="M8 46 H56" stroke="{c}" stroke-width="3" stroke-dasharray="5 4"/><path d="M8 18 H56" stroke="{a}" stroke-width="5"/>'
        '<path d="M32 24 V40 M26 30 L32 24 L38 30 M26 34 L32 40 L38 34" fill="none" stroke="{c}" stroke-width="3"/>',
    'CANDevices':  # units hanging on the bus
        '<path d="M4 44 H60" stroke="{c}" stroke-width="4"/><path d="M14 32 V44 M32 32 V44 M50 32 V44" stroke="{c}" stroke-width="3"/>'
        '<rect x="6" y="16" width="16" height="16" rx="2" fill="{a}"/><rect x="24" y="16" width="16" height="16" rx="2" fill="{a}"/>'
        '<rect x="42" y="16" width="16" height="16" rx="2" fill="{a}"/>',
    'Deactivate':  # the power sign, off
        '<path d="M20 18 A18 18 0 1 0 44 18" fill="none" stroke="{c}" stroke-width="5" stroke-linecap="round"/>'
        '<path d="M32 8 V32" stroke="{c}" stroke-width="5" stroke-linecap="round"/>',
    'Edit':  # a pencil
        '<path d="M10 54 L14 40 L42 12 L52 22 L24 50 Z" fill="{c}"/><path d="M10 54 L14 40 L24 50 Z" fill="{w}"/>'
        '<path d="M38 16 L48 26" stroke="#303030" stroke-width="2"/>',
    'Rename':  # a name field with the text cursor
        '<rect x="4" y="20" width="56" height="24" rx="3" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M12 32 H30" stroke="{c}" stroke-width="4"/><path d="M40 12 V52 M34 12 H46 M34 52 H46" stroke="{a}" stroke-width="3"/>',
    'Reverse':  # turning round: up one way, down the other
        '<path d="M20 54 V22 A12 12 0 0 1 44 22 V40" fill="none" stroke="{c}" stroke-width="5"/>'
        '<path d="M34 38 L44 54 L54 38 Z" fill="{c}"/>',
    'Units':  # a ruler
        '<rect x="4" y="22" width="56" height="20" rx="2" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M14 22 V32 M24 22 V28 M34 22 V32 M44 22 V28 M54 22 V32" stroke="{c}" stroke-width="3"/>',
    'Screen':  # a display
        '<rect x="6" y="10" width="52" height="36" rx="3" fill="none" stroke="{c}" stroke-width="4"/>'
        '<rect x="12" y="16" width="40" height="24" fill="{a}"/><path d="M24 56 H40 M32 46 V56" stroke="{c}" stroke-width="4"/>',
    'Maps':  # a folded map with a pin
        '<path d="M8 18 L24 12 L40 18 L56 12 V46 L40 52 L24 46 L8 52 Z" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M24 12 V46 M40 18 V52" stroke="{c}" stroke-width="3"/><circle cx="32" cy="30" r="6" fill="{r}"/>',
    'Copilot':  # two seats, two persons
        '<circle cx="22" cy="22" r="8" fill="{c}"/><path d="M6 54 Q6 36 22 36 Q38 36 38 54 Z" fill="{c}"/>'
        '<circle cx="44" cy="22" r="8" fill="{a}"/><path d="M30 54 Q30 36 44 36 Q60 36 60 54 Z" fill="{a}"/>',
    'SetMarker':  # a map pin
        '<path d="M32 58 L18 34 A16 16 0 1 1 46 34 Z" fill="{r}"/><circle cx="32" cy="24" r="6" fill="{c}"/>',
    'BaroCorrection':  # a pressure dial with its setting knob
        '<circle cx="30" cy="30" r="22" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M30 30 L42 16" stroke="{a}" stroke-width="4" stroke-linecap="round"/><circle cx="30" cy="30" r="3" fill="{c}"/>'
        '<path d="M16 30 H20 M30 14 V18 M40 30 H44" stroke="{c}" stroke-width="3"/><circle cx="52" cy="52" r="8" fill="{c}"/>',
    'PitchAdjust':  # an aeroplane from the side, nose set up
        '<path d="M6 34 H58" stroke="{c}" stroke-width="2" stroke-dasharray="4 3"/>'
        '<g transform="rotate(-12 32 34)"><path d="M10 34 Q12 28 22 28 H48 Q56 30 56 34 Q56 38 48 38 H18 Z" fill="{c}"/>'
        '<path d="M12 28 L8 18 H14 L22 28 Z" fill="{c}"/></g><path d="M56 16 A24 24 0 0 1 58 28" fill="none" '
        'stroke="{a}" stroke-width="4"/><path d="M52 12 L60 12 L58 20 Z" fill="{a}"/>',
    'Heliport':  # a landing pad
        '<circle cx="32" cy="32" r="24" fill="none" stroke="{c}" stroke-width="4"/>'
        '<path d="M22 18 V46 M42 18 V46 M22 32 H42" stroke="{c}" stroke-width="6"/>',
    'WeatherTransparency':  # a cloud one sees through
        '<rect x="4" y="4" width="28" height="28" fill="#606060"/><rect x="32" y="32" width="28" height="28" fill="#606060"/>'
        '<path d="M14 48 Q4 48 6 38 Q8 30 18 32 Q20 18 34 20 Q46 16 50 28 Q60 30 58 40 Q56 48 48 48 Z" '
        'fill="{c}" fill-opacity="0.6"/>',
    'Airspace':  # a zone from above: its border and band
        '<path d="M12 14 H44 L56 30 L46 52 H16 L8 34 Z" fill="none" stroke="{r}" stroke-width="3"/>'
        '<path d="M17 19 H41 L50 31 L42 47 H20 L14 34 Z" fill="none" stroke="{r}" stroke-width="6" stroke-opacity="0.4"/>',
    'ApproachTransparency':  # an approach over a runway, seen through
        '<rect x="4" y="4" width="28" height="28" fill="#606060"/><rect x="32" y="32" width="28" height="28" fill="#606060"/>'
        '<path d="M26 58 L30 26 H34 L38 58 Z" fill="{c}" fill-opacity="0.6"/><path d="M32 24 L54 6" stroke="{a}" stroke-width="3" '
        'stroke-dasharray="5 3"/>',
    'Weather':  # a cloud with rain
        '<path d="M14 38 Q4 38 6 28 Q8 20 18 22 Q20 8 34 10 Q46 6 50 18 Q60 20 58 30 Q56 38 48 38 Z" fill="{c}"/>'
        '<path d="M20 44 L16 54 M32 44 L28 54 M44 44 L40 54" stroke="#4fc3f7" stroke-width="4" stroke-linecap="round"/>',
    'ToggleView':  # an eye: what is shown
        '<path d="M4 32 Q32 6 60 32 Q32 58 4 32 Z" fill="none" stroke="{c}" stroke-width="4"/>'
        '<circle cx="32" cy="32" r="10" fill="{a}"/><circle cx="32" cy="32" r="4" fill="#202020"/>',
    'Airfield':  # the airfield symbol: a ring and its runway
        '<circle cx="32" cy="32" r="20" fill="none" stroke="#c80078" stroke-width="5"/>'
        '<rect x="28" y="4" width="8" height="56" fill="#c80078"/>',
    'VFR':  # a reporting point
        '<path d="M32 8 L58 54 H6 Z" fill="#00823c"/><path d="M32 26 L44 46 H20 Z" fill="#202020"/>',
    'NavAid':  # a radio beacon: the hexagon and its centre
        '<path d="M20 12 H44 L56 32 L44 52 H20 L8 32 Z" fill="none" stroke="#4a90d9" stroke-width="5"/>'
        '<circle cx="32" cy="32" r="5" fill="#4a90d9"/>',
    'AllWaypoints':  # an airfield, a reporting point and a beacon together
        '<circle cx="18" cy="20" r="11" fill="none" stroke="#c80078" stroke-width="4"/><rect x="16" y="5" width="4" height="30" '
        'fill="#c80078"/><path d="M46 8 L60 32 H32 Z" fill="#00823c"/>'
        '<path d="M26 40 H40 L46 50 L40 60 H26 L20 50 Z" fill="none" stroke="#4a90d9" stroke-width="4"/>',
}

def words(name):
    base = re.sub(r'^\d+b?-', '', os.path.splitext(os.path.basename(name))[0])
    parts = re.findall(r'[A-Z]+(?=[A-Z][a-z])|[A-Z]?[a-z]+|[A-Z]+|\d+', base)
    return base, [p.lower() for p in parts]


def svg_for(name):
    base, ws = words(name)
    body = None
    if base in DRAWINGS:
        body = DRAWINGS[base].format(c=FG, a=ACCENT, w=WARN, r=RED)
    for keys, shape in SHAPES if body is None else ():
        if any(w in keys for w in ws):
            body = shape.format(c=FG, a=ACCENT, w=WARN)
            break
    if '/Gauge/' in name:
        body = ('<circle cx="32" cy="32" r="24" fill="none" stroke="{c}" stroke-width="3"/>'
                '<path d="M32 32 L48 20" stroke="{a}" stroke-width="4"/>').format(c=FG, a=ACCENT)
    if body is None:
        # Every icon is a picture: a name no drawing fits is a fault here.
        raise SystemExit('make_images.py: no picture for ' + name)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
            '<title>{t}</title>\n{b}\n</svg>\n').format(t=base, b=body)


# PNG ----------------------------------------------------------------------

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def fill(self, inside, colour, box=None):
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for y in range(max(0, int(y0) - 1), min(self.h, int(y1) + 2)):
            for x in range(max(0, int(x0) - 1), min(self.w, int(x1) + 2)):
                if inside(x + 0.5, y + 0.5):
                    self.px[y][x] = colour

    def circle(self, cx, cy, r, colour, ring=None):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            return d <= r and (ring is None or d >= r - ring)
        self.fill(inside, colour, (cx - r, cy - r, cx + r, cy + r))

    def ellipse(self, cx, cy, rx, ry, colour):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, colour,
                  (cx - rx, cy - ry, cx + rx, cy + ry))

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, colour, (x0, y0, x1, y1))

    def polygon(self, pts, colour):
        def inside(x, y):
            c = False
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[i - 1]
                if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                    c = not c
            return c
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.fill(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, x0, y0, x1, y1, width, colour):
        # A stroke with square ends: the rectangle around the segment.
        dx, dy = x1 - x0, y1 - y0
        n = math.hypot(dx, dy) or 1.0
        ox, oy = -dy / n * width / 2, dx / n * width / 2
        self.polygon([(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)], colour)

    def arc(self, cx, cy, r, width, start, end, colour):
        # Degrees clockwise from 12 o'clock, start to end.
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if d > r or d < r - width:
                return False
            a = math.degrees(math.atan2(x - cx, cy - y)) % 360.0
            return (a - start) % 360.0 <= (end - start) % 360.0
        self.fill(inside, colour, (cx - r, cy - r, cx + r, cy + r))

    def png(self):
        raw = b''.join(b'\x00' + b''.join(struct.pack('4B', *p) for p in row) for row in self.px)

        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


WHITE = (232, 232, 232, 255)
GREY = (128, 128, 128, 255)
GREEN = (76, 175, 80, 255)
AMBER = (255, 179, 0, 255)
REDC = (229, 57, 53, 255)
CYAN = (0, 188, 212, 255)


def png_for(name):
    base = os.path.splitext(os.path.basename(name))[0]
    size = 80 if base.endswith('-80') else 64
    if name.startswith('Layout/') and base in ('ResizeV', 'ResizeH', 'Menu'):
        size = 32
    c = Canvas(size, size)
    s = size / 64.0
    low = base.lower()
    colour = WHITE
    # The colour words before 'alert': an alert point or zone may be empty,
    # amber or grey.
    for key, col in (('red', REDC), ('err', REDC), ('amber', AMBER), ('caution', AMBER),
                     ('yellow', AMBER), ('green', GREEN), ('ok', GREEN), ('low', CYAN), ('gray', GREY),
                     ('none', GREY), ('closed', GREY), ('empty', GREY), ('alert', REDC)):
        if key in low:
            colour = col
            break
    if name == 'Empty-Null.png':
        return c.png()  # fully transparent on purpose
    if name == 'FikoBig.png':
        return stick_grip_png()
    if name == 'UlvoII-Top.png':
        return io_box_png()
    if name.startswith('Status/') and status_png(base, c, s, colour):
        return c.png()
    if 'light' in low or 'level' in low or 'point' in low:
        c.circle(32 * s, 32 * s, 26 * s, colour)
    elif low.startswith('bat'):
        c.rect(6 * s, 20 * s, 54 * s, 44 * s, GREY)
        c.rect(54 * s, 27 * s, 60 * s, 37 * s, GREY)
        fill = {'bat-000': 0, 'bat-033': 0.33, 'bat-066': 0.66, 'bat-100': 1.0}.get(low, 0.5)
        c.rect(9 * s, 23 * s, (9 + 42 * fill) * s, 41 * s, REDC if low == 'bat-err' else GREEN)
    elif 'arrow' in low or low.startswith('dir') or 'vario' in low:
        pts = [(32, 6), (54, 56), (32, 44), (10, 56)]
        if 'down' in low:
            pts = [(x, 64 - y) for x, y in pts]
        c.polygon([(x * s, y * s) for x, y in pts], colour)
    elif low.startswith('nondir') or 'zone' in low:
        c.circle(32 * s, 32 * s, 26 * s, colour, ring=6 * s)
    elif name.startswith('Traffic/Aircraft/') or low in ('planeside', 'aircraft'):
        c.rect(29 * s, 8 * s, 35 * s, 56 * s, colour)
        c.polygon([(6 * s, 30 * s), (58 * s, 30 * s), (58 * s, 36 * s), (6 * s, 36 * s)], colour)
        c.rect(22 * s, 50 * s, 42 * s, 54 * s, colour)
    elif name.startswith('Waypoint/'):
        c.circle(32 * s, 32 * s, 22 * s, colour if colour != WHITE else CYAN, ring=5 * s)
        if 'Airfield' in name:
            c.polygon([(28 * s, 8 * s), (36 * s, 8 * s), (36 * s, 56 * s), (28 * s, 56 * s)], colour)
        else:
            c.circle(32 * s, 32 * s, 5 * s, colour if colour != WHITE else CYAN)
    elif name.startswith('Layout/'):
        if 'ResizeV' in base:
            c.polygon([(16 * s, 28 * s), (32 * s, 8 * s), (48 * s, 28 * s)], WHITE)
            c.polygon([(16 * s, 36 * s), (32 * s, 56 * s), (48 * s, 36 * s)], WHITE)
        elif 'ResizeH' in base:
            c.polygon([(28 * s, 16 * s), (8 * s, 32 * s), (28 * s, 48 * s)], WHITE)
            c.polygon([(36 * s, 16 * s), (56 * s, 32 * s), (36 * s, 48 * s)], WHITE)
        elif 'Arc' in base:
            c.circle(32 * s, 40 * s, 24 * s, WHITE, ring=6 * s)
            c.rect(0, 40 * s, 64 * s, 64 * s, (0, 0, 0, 0))
        elif 'HBar' in base:
            c.rect(6 * s, 24 * s, 58 * s, 40 * s, GREEN)
        else:
            c.rect(12 * s, 6 * s, 52 * s, 58 * s, GREY)
            c.rect(16 * s, 10 * s, 48 * s, 54 * s, (40, 40, 40, 255))
            if 'VBar' in base:
                c.rect(26 * s, 20 * s, 38 * s, 54 * s, GREEN)
    elif name.startswith('Chart/'):
        c.circle(32 * s, 32 * s, 28 * s, (40, 40, 40, 220))
        c.circle(32 * s, 32 * s, 28 * s, WHITE, ring=3 * s)
        chart_button(c, base, s)
    elif name == 'Invalid.png':
        c.rect(4 * s, 4 * s, 60 * s, 60 * s, REDC)
        c.polygon([(12 * s, 8 * s), (56 * s, 52 * s), (52 * s, 56 * s), (8 * s, 12 * s)], WHITE)
        c.polygon([(52 * s, 8 * s), (56 * s, 12 * s), (12 * s, 56 * s), (8 * s, 52 * s)], WHITE)
    else:
        c.circle(32 * s, 32 * s, 26 * s, colour, ring=5 * s)
        c.rect(29 * s, 14 * s, 35 * s, 50 * s, colour)
    return c.png()


def chart_button(c, base, s):
    """The picture of each round map button, one of its own per button
    (two buttons side by side never look alike)."""
    def P(pts):
        return [(x * s, y * s) for x, y in pts]
    if base == 'ButtonRecord':
        c.circle(32 * s, 32 * s, 12 * s, REDC)
    elif base == 'ButtonStopMark':
        c.rect(21 * s, 21 * s, 43 * s, 43 * s, WHITE)
    elif base == 'Zoom-80':
        c.rect(18 * s, 29 * s, 46 * s, 35 * s, WHITE)
        c.rect(29 * s, 18 * s, 35 * s, 46 * s, WHITE)
    elif base == 'ButtonFly':
        # Fly the route: an aircraft seen from above, nose up.
        c.polygon(P([(30, 12), (34, 12), (35, 26), (52, 36), (52, 40), (35, 35), (34, 47), (40, 51), (40, 54),
                     (24, 54), (24, 51), (30, 47), (29, 35), (12, 40), (12, 36), (29, 26)]), GREEN)
    elif base == 'Layers-80':
        # Map layers: three sheets stacked.
        for dy in (14, 4, -6):
            c.polygon(P([(32, 22 + dy), (50, 31 + dy), (32, 40 + dy), (14, 31 + dy)]), (40, 40, 40, 255))
            c.polygon(P([(32, 24 + dy), (47, 31 + dy), (32, 38 + dy), (17, 31 + dy)]), WHITE)
    elif base == 'Home-80':
        # Back to the aircraft: a cross hair on the centre.
        c.circle(32 * s, 32 * s, 14 * s, WHITE, ring=3 * s)
        c.rect(30 * s, 12 * s, 34 * s, 24 * s, WHITE)
        c.rect(30 * s, 40 * s, 34 * s, 52 * s, WHITE)
        c.rect(12 * s, 30 * s, 24 * s, 34 * s, WHITE)
        c.rect(40 * s, 30 * s, 52 * s, 34 * s, WHITE)
    elif base == 'MapOrient-80':
        # The north arrow turned over the orientation button: only the
        # arrow head at its rim, so the letter beneath stays readable.
        c.px = [[(0, 0, 0, 0)] * c.w for _ in range(c.h)]
        c.polygon(P([(32, 3), (39, 15), (25, 15)]), REDC)
    else:
        # The orientation button carries its letter and arrow drawn over it.
        pass


def status_png(base, c, s, colour):
    """The status bar's pictures, one drawing each; False for those drawn
    by the general rules (the batteries)."""
    def P(pts):
        return [(x * s, y * s) for x, y in pts]
    low = base.lower()
    if low.startswith('bat'):
        return False
    state = colour if colour != WHITE else GREEN  # a device's own state colour
    if low == 'oat':  # a thermometer
        c.circle(32 * s, 48 * s, 10 * s, WHITE)
        c.rect(27 * s, 8 * s, 37 * s, 44 * s, WHITE)
        c.rect(30 * s, 20 * s, 34 * s, 46 * s, CYAN)
        c.circle(32 * s, 48 * s, 6 * s, CYAN)
        for y in (14, 22, 30):
            c.rect(40 * s, y * s, 48 * s, (y + 2) * s, WHITE)
    elif low == 'speed3':  # a speedometer: dial and needle
        c.arc(32 * s, 38 * s, 26 * s, 5 * s, 270, 90, WHITE)
        c.line(32 * s, 38 * s, 48 * s, 20 * s, 5 * s, AMBER)
        c.circle(32 * s, 38 * s, 5 * s, WHITE)
    elif low == 'time':  # a clock
        c.circle(32 * s, 32 * s, 27 * s, WHITE, ring=5 * s)
        c.line(32 * s, 32 * s, 32 * s, 14 * s, 5 * s, WHITE)
        c.line(32 * s, 32 * s, 45 * s, 32 * s, 5 * s, WHITE)
    elif low == 'stopwatch':  # a clock with a crown and one hand
        c.circle(32 * s, 36 * s, 23 * s, WHITE, ring=5 * s)
        c.rect(28 * s, 4 * s, 36 * s, 10 * s, WHITE)
        c.rect(30 * s, 8 * s, 34 * s, 14 * s, WHITE)
        c.line(32 * s, 36 * s, 42 * s, 24 * s, 4 * s, AMBER)
    elif low == 'target':  # cross hairs in a ring
        c.circle(32 * s, 32 * s, 22 * s, WHITE, ring=4 * s)
        c.rect(30 * s, 4 * s, 34 * s, 60 * s, WHITE)
        c.rect(4 * s, 30 * s, 60 * s, 34 * s, WHITE)
        c.circle(32 * s, 32 * s, 5 * s, REDC)
    elif low == 'cdi-bar':  # a deviation scale of dots and the bar
        for x in (8, 18, 46, 56):
            c.circle(x * s, 32 * s, 4 * s, WHITE)
        c.polygon(P([(32, 6), (38, 14), (26, 14)]), WHITE)
        c.rect(37 * s, 16 * s, 42 * s, 58 * s, AMBER)
    elif low == 'beardis':  # a bearing arrow over a distance line
        c.polygon(P([(32, 4), (48, 26), (36, 26), (36, 40), (28, 40), (28, 26), (16, 26)]), WHITE)
        c.rect(6 * s, 50 * s, 58 * s, 54 * s, WHITE)
        c.rect(6 * s, 44 * s, 10 * s, 60 * s, WHITE)
        c.rect(54 * s, 44 * s, 58 * s, 60 * s, WHITE)
    elif low == 'sunset':  # half a sun on the horizon
        c.circle(32 * s, 44 * s, 16 * s, AMBER)
        c.rect(0, 44 * s, 64 * s, 64 * s, (0, 0, 0, 0))
        for a in (270, 315, 0, 45, 90):
            r = math.radians(a)
            c.line((32 + 20 * math.sin(r)) * s, (44 - 20 * math.cos(r)) * s,
                   (32 + 28 * math.sin(r)) * s, (44 - 28 * math.cos(r)) * s, 4 * s, AMBER)
        c.rect(4 * s, 46 * s, 60 * s, 50 * s, WHITE)
        c.polygon(P([(24, 54), (40, 54), (32, 62)]), WHITE)
    elif low == 'warning':  # a triangle with an exclamation mark
        c.polygon(P([(32, 4), (62, 58), (2, 58)]), AMBER)
        c.rect(29 * s, 20 * s, 35 * s, 42 * s, (20, 20, 20, 255))
        c.rect(29 * s, 47 * s, 35 * s, 53 * s, (20, 20, 20, 255))
    elif low == 'wifi':  # three arcs over a dot
        for r in (28, 19, 10):
            c.arc(32 * s, 54 * s, r * s, 5 * s, 315, 45, WHITE)
        c.circle(32 * s, 54 * s, 4 * s, WHITE)
    elif low == 'radio':  # a mast with waves on both sides
        c.polygon(P([(32, 14), (40, 60), (24, 60)]), WHITE)
        c.circle(32 * s, 14 * s, 5 * s, WHITE)
        for r in (14, 22):
            c.arc(32 * s, 14 * s, r * s, 4 * s, 45, 135, WHITE)
            c.arc(32 * s, 14 * s, r * s, 4 * s, 225, 315, WHITE)
    elif low == 'transponder':  # a box sending waves
        c.rect(6 * s, 30 * s, 38 * s, 58 * s, WHITE)
        c.rect(10 * s, 36 * s, 34 * s, 42 * s, (20, 20, 20, 255))
        for r in (12, 20, 28):
            c.arc(22 * s, 30 * s, r * s, 4 * s, 20, 80, WHITE)
    elif low.startswith('gps'):  # a satellite; its fix as bars
        c.rect(24 * s, 10 * s, 40 * s, 26 * s, state)
        c.rect(4 * s, 14 * s, 20 * s, 22 * s, state)
        c.rect(44 * s, 14 * s, 60 * s, 22 * s, state)
        c.rect(20 * s, 16 * s, 44 * s, 20 * s, state)
        bars = {'gps-2d': 2, 'gps-3d': 3, 'gps-4d': 4}.get(low, 0)
        for i in range(4):
            x = 14 + i * 10
            top = 56 - (i + 1) * 6
            c.rect(x * s, top * s, (x + 6) * s, 58 * s, GREEN if i < bars else GREY)
        if low == 'gps-err':
            c.line(8 * s, 34 * s, 56 * s, 60 * s, 5 * s, REDC)
    elif low.startswith('flarm') or low.startswith('gdl90'):
        # An aircraft seen from above with the waves of its link: FLARM
        # reports its receiver (G) and its radio (R) apart.
        body = state if low not in ('flarmr',) else GREY
        waves = state if low not in ('flarmg',) else GREY
        if low in ('flarmg', 'flarmr'):
            body, waves = (GREEN, GREY) if low == 'flarmg' else (GREY, GREEN)
        c.rect(22 * s, 24 * s, 26 * s, 60 * s, body)
        c.rect(8 * s, 38 * s, 40 * s, 43 * s, body)
        c.rect(16 * s, 54 * s, 32 * s, 58 * s, body)
        for r in (10, 18, 26):
            c.arc(40 * s, 24 * s, r * s, 4 * s, 0, 90, waves)
        if low.startswith('gdl90'):
            c.rect(44 * s, 44 * s, 60 * s, 60 * s, waves)
    elif low in ('externalsource', 'externalsourcefollowdt'):
        # An arrow coming in from outside a box; followed, the box holds
        # the direct-to arrow.
        c.rect(30 * s, 10 * s, 58 * s, 54 * s, WHITE)
        c.rect(34 * s, 14 * s, 54 * s, 50 * s, (20, 20, 20, 255))
        c.polygon(P([(4, 28), (30, 28), (30, 18), (46, 32), (30, 46), (30, 36), (4, 36)]), CYAN)
        if low == 'externalsourcefollowdt':
            c.polygon(P([(44, 18), (52, 28), (47, 28), (47, 46), (41, 46), (41, 28), (36, 28)]), GREEN)
    elif low == 'waypoint':  # a flag on its pole over the point
        c.rect(14 * s, 6 * s, 19 * s, 56 * s, WHITE)
        c.polygon(P([(19, 6), (52, 16), (19, 28)]), CYAN)
        c.circle(16 * s, 56 * s, 6 * s, WHITE)
    else:
        return False
    return True


def stick_grip_png():
    """The stick grip seen from the pilot's seat, for its key set-up: the
    grip on its stick, the hat switch on top, two push keys, the trigger in
    front and a key on either side."""
    c = Canvas(280, 280)
    body = (70, 70, 70, 255)
    edge = (150, 150, 150, 255)
    c.rect(124, 200, 156, 279, (110, 110, 110, 255))  # the stick
    c.rect(112, 196, 168, 212, edge)                   # the collar
    c.ellipse(140, 120, 62, 88, edge)                   # the grip
    c.ellipse(140, 120, 56, 82, body)
    c.ellipse(140, 52, 30, 26, (40, 40, 40, 255))      # the hat switch in its well
    c.circle(140, 52, 14, WHITE)
    for dx, dy in ((0, -20), (0, 20), (-20, 0), (20, 0)):
        x, y = 140 + dx, 52 + dy
        if dx == 0:
            pts = [(x - 6, y - 5 * (dy > 0) + 5 * (dy < 0)), (x + 6, y - 5 * (dy > 0) + 5 * (dy < 0)),
                   (x, y + 5 * (dy > 0) - 5 * (dy < 0))]
        else:
            pts = [(x - 5 * (dx > 0) + 5 * (dx < 0), y - 6), (x - 5 * (dx > 0) + 5 * (dx < 0), y + 6),
                   (x + 5 * (dx > 0) - 5 * (dx < 0), y)]
        c.polygon(pts, WHITE)
    c.circle(112, 100, 13, GREEN)                      # two push keys
    c.circle(168, 100, 13, AMBER)
    c.rect(126, 118, 154, 160, REDC)                   # the trigger
    c.rect(130, 122, 150, 156, (180, 40, 40, 255))
    c.rect(72, 132, 86, 166, CYAN)                     # side keys
    c.rect(194, 132, 208, 166, CYAN)
    return c.png()


def io_box_png():
    """The input/output box from above, its connectors where the dialog
    writes their values: the two ports on the left (currents), on the right
    the push-to-talk inputs, the voltages and the two motors."""
    c = Canvas(370, 262)
    case = (60, 60, 60, 255)
    edge = (140, 140, 140, 255)
    c.rect(80, 12, 290, 252, edge)
    c.rect(84, 16, 286, 248, case)
    for y in (75, 118):  # the ports, with their wire to the value
        c.rect(66, y - 12, 84, y + 12, WHITE)
        c.rect(70, y - 7, 80, y + 7, (30, 30, 30, 255))
        c.rect(58, y - 1, 66, y + 1, WHITE)
    pins = ((61, GREEN), (97, GREEN), (123, AMBER), (141, AMBER), (168, AMBER),
            (195, CYAN), (212, CYAN), (230, CYAN), (248, CYAN))
    c.rect(280, 44, 298, 258, (30, 30, 30, 255))  # the terminal strip
    for y, colour in pins:
        c.rect(284, y - 5, 294, y + 5, colour)
        c.rect(294, y - 1, 306, y + 1, colour)
    # On the lid: a microphone for push-to-talk, a battery for the
    # voltages, a motor's gear for the servos.
    c.ellipse(250, 74, 7, 11, GREEN)
    c.rect(249, 85, 251, 95, GREEN)
    c.rect(243, 95, 257, 97, GREEN)
    c.rect(236, 138, 262, 154, AMBER)
    c.rect(262, 142, 266, 150, AMBER)
    c.circle(250, 222, 14, CYAN)
    c.circle(250, 222, 6, case)
    for a in range(0, 360, 45):
        r = math.radians(a)
        c.circle(250 + 16 * math.sin(r), 222 - 16 * math.cos(r), 4, CYAN)
    return c.png()


# The classic gauges' shared pictures, loaded by name rather than through
# the tables: a dark face in a grey bezel (round and rectangular) and the
# cap over the needles' pivot.
GAUGE_FILES = ('InstrumentBaseRound-v02-A.png', 'InstrumentBaseRect-v02-A.png', 'NeedleCenter.png')


def gauge_png(name):
    if name == 'NeedleCenter.png':
        c = Canvas(64, 64)
        c.circle(32, 32, 31, (70, 70, 70, 255))
        c.circle(32, 32, 24, (20, 20, 20, 255))
        return c.png()
    c = Canvas(256, 256)
    face = (12, 12, 12, 255)
    bezel = (90, 90, 90, 255)
    if 'Round' in name:
        c.circle(128, 128, 127, bezel)
        c.circle(128, 128, 121, face)
    else:
        c.rect(0, 0, 255, 255, bezel)
        c.rect(6, 6, 249, 249, face)
    return c.png()


# The moving map's waypoint symbols, drawn centred on the point, small
# enough that all of them share the map's 256 x 256 atlas with its pens.
MAP_SYMBOLS = ('Simple.png', 'User.png', 'NavAid/VOR.png', 'NavAid/DME.png', 'NavAid/VORDME.png',
               'NavAid/NDB.png', 'NavAid/TACAN.png', 'NavAid/VORTAC.png', 'VFR/NonCumpolsory.png',
               'VFR/Cumpolsory.png', 'VFR/HeliNonCumpolsory.png', 'VFR/HeliCumpolsory.png', 'Airfield/Closed.png',
               'Airfield/Civil.png', 'Airfield/Glider.png', 'Airfield/Water.png', 'Airfield/Military.png',
               'Airfield/Heliport.png')
NAVAID = (0, 90, 170, 255)
VFRC = (0, 130, 60, 255)
FIELD = (200, 0, 120, 255)


def map_symbol_png(name):
    c = Canvas(24, 24)
    base = os.path.splitext(os.path.basename(name))[0]
    hexagon = [(12 + 9 * math.cos(math.pi / 3 * k), 12 + 9 * math.sin(math.pi / 3 * k)) for k in range(6)]
    triangle = [(12, 3), (21, 20), (3, 20)]
    if base == 'Simple':
        c.polygon(triangle, CYAN)
    elif base == 'User':
        c.polygon([(12, 2), (22, 12), (12, 22), (2, 12)], (255, 0, 200, 255))
        c.circle(12, 12, 3, WHITE)
    elif name.startswith('NavAid/'):
        if base in ('DME', 'VORDME', 'TACAN'):
            c.rect(3, 3, 21, 21, NAVAID)
            c.rect(5, 5, 19, 19, (0, 0, 0, 0))
        if base == 'NDB':
            c.circle(12, 12, 10, NAVAID, ring=2)
            c.circle(12, 12, 6, NAVAID, ring=1.5)
        if base in ('VOR', 'VORDME', 'VORTAC'):
            c.polygon(hexagon, NAVAID)
            c.polygon([(12 + 7 * math.cos(math.pi / 3 * k), 12 + 7 * math.sin(math.pi / 3 * k)) for k in range(6)],
                      (0, 0, 0, 0))
        if base in ('TACAN', 'VORTAC'):
            for k in (0, 2, 4):
                a = math.pi / 3 * k + math.pi / 6
                c.circle(12 + 9 * math.cos(a), 12 + 9 * math.sin(a), 3, NAVAID)
        c.circle(12, 12, 2, NAVAID)
    elif name.startswith('VFR/'):
        filled = not base.startswith('Non') and not base.startswith('HeliNon')
        c.polygon(triangle, VFRC)
        if not filled:
            c.polygon([(12, 8), (17, 17), (7, 17)], (0, 0, 0, 0))
        if base.startswith('Heli'):
            c.rect(9, 11, 10, 18, WHITE)
            c.rect(14, 11, 15, 18, WHITE)
            c.rect(9, 14, 15, 15, WHITE)
    else:
        colour = {'Closed': GREY, 'Military': REDC, 'Water': NAVAID}.get(base, FIELD)
        c.circle(12, 12, 10, colour, ring=3)
        if base == 'Heliport':
            c.rect(8, 6, 10, 18, colour)
            c.rect(14, 6, 16, 18, colour)
            c.rect(8, 11, 16, 13, colour)
        elif base == 'Glider':
            c.rect(3, 11, 21, 13, colour)
        elif base == 'Water':
            c.rect(6, 11, 18, 13, colour)
            c.rect(6, 15, 18, 16, colour)
        elif base == 'Closed':
            c.polygon([(6, 8), (8, 6), (18, 16), (16, 18)], colour)
            c.polygon([(16, 6), (18, 8), (8, 18), (6, 16)], colour)
        else:
            c.rect(11, 1, 13, 23, colour)
    return c.png()


def main():
    for name in GAUGE_FILES:
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(gauge_png(name))
    files = sorted(set(table_files('Pixmaps.cpp')) | set(table_files('Icons.cpp')))
    for name in files:
        path = os.path.join(HERE, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if name.endswith('.svg'):
            data = svg_for(name).encode()
        else:
            data = png_for(name)
        with open(path, 'wb') as f:
            f.write(data)
    for name in MAP_SYMBOLS:
        path = os.path.join(HERE, 'Waypoint', name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(map_symbol_png(name))
    print(len(files) + len(MAP_SYMBOLS), 'files')


if __name__ == '__main__':
    main()
