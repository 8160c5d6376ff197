# The layer table: every folder of code, and which folders it may include.
#
# tarvo_layer(<folder> [LIBRARY <target>] [MAY_INCLUDE <folders...>]
#             [TESTS_MAY_INCLUDE <folders...>] [MAY_NOT_INCLUDE <paths...>]
#             [TEST_SUPPORT])
#
# A file belongs to the longest folder of this table that holds it. It may
# include its own folder, the folders named under MAY_INCLUDE, and whatever
# those may include in turn, except the files and folders named under
# MAY_NOT_INCLUDE of its folder or of a table folder above it. Tests
# (<folder>/tests/) may include what their folder may include, the folder
# itself, the tests/support of any folder they may include, and
# TESTS_MAY_INCLUDE. LIBRARY names the library the folder builds (a folder
# with its own CMakeLists.txt); folders without one belong to the library of
# the folder above them. Tests of a folder also test the folders below it
# that belong to the same library (can/tests tests every part of the CAN
# library, not can/transfer). TEST_SUPPORT lets a program (benchmarks, fuzz
# targets) include the tests/support folders of what it may include.
#
# The table is also the one list of each library's project libraries:
# tarvo_library links the libraries of the folders its folders may include
# (DEPS names outside libraries only), and programs link only libraries
# their folder may include.
#
# The table must stay free of cycles, and nothing includes upward: a lower
# folder that needs a type of a higher one gets the data model, and the
# behaviour stays high (an abstract interface the higher layer implements,
# or, for dialogs, the registry of dialog ids). tools/layercheck/
# check_layers.py enforces it as the CTest test LayerTable, on quoted and
# angle-bracket includes of every source-like file (.h, .inl, .cpp ...) and
# on the CMakeLists.txt files.

# The foundation (tarvo_foundation), lowest first.
tarvo_layer(foundation/log)
tarvo_layer(foundation/system MAY_INCLUDE foundation/log)
tarvo_layer(foundation/checksum MAY_INCLUDE foundation/log)
tarvo_layer(foundation/compress MAY_INCLUDE foundation/checksum)
tarvo_layer(foundation/file MAY_INCLUDE foundation/compress foundation/system)
tarvo_layer(foundation/time MAY_INCLUDE foundation/file foundation/system)
tarvo_layer(foundation/text MAY_INCLUDE foundation/time)
tarvo_layer(foundation/units MAY_INCLUDE foundation/text)
tarvo_layer(foundation/math MAY_INCLUDE foundation/units)
tarvo_layer(foundation/geometry MAY_INCLUDE foundation/file)
tarvo_layer(foundation/pixmap MAY_INCLUDE foundation/geometry)
tarvo_layer(foundation/io MAY_INCLUDE foundation/file)
tarvo_layer(foundation/xml MAY_INCLUDE foundation/text)
tarvo_layer(foundation/folder MAY_INCLUDE foundation/text)
tarvo_layer(foundation/sqlite MAY_INCLUDE foundation/text)
tarvo_layer(foundation/parallel MAY_INCLUDE foundation/log)
tarvo_layer(foundation/country MAY_INCLUDE foundation/text)
tarvo_layer(foundation LIBRARY tarvo_foundation
  MAY_INCLUDE foundation/math foundation/pixmap foundation/io foundation/xml foundation/folder
              foundation/sqlite foundation/parallel foundation/country)

# The map data need only the foundation, so it sits this low and
# everything above may use its coordinates.
# mapdata/geo: coordinates and bounds; mapdata/tiles: the quadtree tile ids
# and windows shared by the vector and elevation tiles; mapdata/raster: the
# raster chart files and the catalogue that chooses the chart shown.
tarvo_layer(mapdata/geo MAY_INCLUDE foundation)
tarvo_layer(mapdata/tiles MAY_INCLUDE mapdata/geo)
tarvo_layer(mapdata/raster MAY_INCLUDE mapdata/geo)
# mapdata/elevation: elevation tiles, the elevation world and its colouring.
tarvo_layer(mapdata/elevation MAY_INCLUDE mapdata/tiles)
tarvo_layer(mapdata LIBRARY tarvo_mapdata MAY_INCLUDE foundation mapdata/geo mapdata/tiles mapdata/elevation mapdata/raster
  TESTS_MAY_INCLUDE tools/terraingen tools/vecgen tools/chartgen)
# mapdata/vector: the vector tiles and airfield drawings with their caches.
tarvo_layer(mapdata/vector MAY_INCLUDE mapdata/tiles)

# The data models: option blocks, the settings database, unit
# flash blocks and the unit configuration models (engine unit, tanks,
# input/output box, indicators). The CAN units and the aircraft-state model
# read them, so they sit below both.
tarvo_layer(options LIBRARY tarvo_options MAY_INCLUDE foundation)

# The CAN library. Its root folder holds the frames, ids and
# the value store; the handler that ties the services together sits above
# them in can/handler.
tarvo_layer(can/detail)
tarvo_layer(can LIBRARY tarvo_can MAY_INCLUDE can/detail foundation
  TESTS_MAY_INCLUDE tools/unitsim/bootloader tools/unitsim/responders)
tarvo_layer(can/port MAY_INCLUDE can)
tarvo_layer(can/receiver MAY_INCLUDE can)
tarvo_layer(can/compass MAY_INCLUDE can)
tarvo_layer(can/oldservice MAY_INCLUDE can)
tarvo_layer(can/service MAY_INCLUDE can/oldservice)
tarvo_layer(can/service/pull MAY_INCLUDE can/service)
tarvo_layer(can/service/push MAY_INCLUDE can/service/pull)
tarvo_layer(can/service/execute MAY_INCLUDE can/service/pull)
tarvo_layer(can/service/broadcast MAY_INCLUDE can/service/pull)
tarvo_layer(can/service/sync MAY_INCLUDE can/service/pull)
tarvo_layer(can/handler
  MAY_INCLUDE can/service/push can/service/execute can/service/broadcast can/service/sync)
tarvo_layer(can/unit MAY_INCLUDE can/handler can/port can/receiver can/compass options)
tarvo_layer(can/firmware MAY_INCLUDE can/unit)

# The settings image for the other display, sent over the CAN push
# service: above the CAN services, below the product model.
tarvo_layer(can/transfer LIBRARY tarvo_can_transfer MAY_INCLUDE can/service/push options)

# The navigation core (waypoint, route, the core the displays
# exchange), held by the aircraft-state model; the databases sit higher.
tarvo_layer(navigation/core LIBRARY tarvo_navigation_core MAY_INCLUDE mapdata)

# The devices' data model: what the aircraft-state model reads of the
# devices (GNSS state, traffic, constellations) and the sender interface
# the devices send through.
# devices/model/flarm holds the FLARM records and their broadcast BLOBs,
# devices/model/traffic the traffic picture, alarms, zones, errors and voice.
tarvo_layer(devices/model/flarm MAY_INCLUDE can/receiver options mapdata)
tarvo_layer(devices/model/traffic MAY_INCLUDE devices/model/flarm)
tarvo_layer(devices/model LIBRARY tarvo_devices_model
  MAY_INCLUDE can/handler navigation/core options devices/model/traffic)

# The text-to-speech voice tables, read by the checklists.
tarvo_layer(services/voice LIBRARY tarvo_services_voice MAY_INCLUDE foundation)

# Parameters and the aircraft-state model (tarvo_state).
tarvo_layer(state/parameter MAY_INCLUDE can options)
tarvo_layer(state/format MAY_INCLUDE state/parameter)
tarvo_layer(state/message MAY_INCLUDE foundation)
tarvo_layer(state/crew MAY_INCLUDE foundation)
tarvo_layer(state/checklist MAY_INCLUDE foundation services/voice)
tarvo_layer(state/flight MAY_INCLUDE mapdata options)
tarvo_layer(state/engine MAY_INCLUDE state/parameter)
tarvo_layer(state/alarms MAY_INCLUDE state/engine)
tarvo_layer(state/model
  MAY_INCLUDE state/alarms state/format state/message state/flight can/handler devices/model navigation/core)
tarvo_layer(state LIBRARY tarvo_state MAY_INCLUDE state/model state/crew state/checklist
  TESTS_MAY_INCLUDE can/port)

# OpenGL rendering: shader programs, renderers, atlases, the
# terrain mesh and its worker. It needs only the foundation and the map
# data; the map-layer renderers over the airspace, waypoint and weather
# stores live with the moving map in panel/chart/layers.
# gl/terrain: the synthetic-vision terrain mesh, its worker, the elevation
# world's ground it reads and the stand-in height field of the tests.
tarvo_layer(gl/terrain MAY_INCLUDE foundation mapdata)
tarvo_layer(gl LIBRARY tarvo_gl MAY_INCLUDE foundation mapdata gl/terrain
  TESTS_MAY_INCLUDE tools/chartgen)
# gl/map: the sphere mesh, the earth renderers and the weather image on the
# globe, over the map data alone.
tarvo_layer(gl/map MAY_INCLUDE gl)

# The navigation databases, airspace, routes, importers and the
# approach charts, which draw with GL.
# navigation/waypoint: the waypoint database, the VFR transits, the user
# waypoints and the nearest airfields. Its tests use the database generator.
tarvo_layer(navigation/waypoint MAY_INCLUDE navigation/core options)
# navigation/kml: the KML reader; navigation/import: the user-waypoint
# importers (CUP, GPX, KML) and the GPX route import; navigation/geomag: the
# geomagnetic field model.
tarvo_layer(navigation/kml MAY_INCLUDE mapdata)
tarvo_layer(navigation/import MAY_INCLUDE navigation/kml navigation/waypoint)
tarvo_layer(navigation/geomag)
# navigation/approach: the approach chart files, their index and their GL
# layer on the map.
tarvo_layer(navigation/approach MAY_INCLUDE mapdata options gl)
# navigation/airspace: the airspace zones, their database and the watcher of
# the zones around the aircraft. Its tests use the airspace generator.
tarvo_layer(navigation/airspace LIBRARY tarvo_navigation_airspace MAY_INCLUDE mapdata options
  TESTS_MAY_INCLUDE tools/airgen)
tarvo_layer(navigation LIBRARY tarvo_navigation
  MAY_INCLUDE state navigation/core navigation/waypoint navigation/airspace navigation/approach navigation/import
              navigation/geomag gl
  TESTS_MAY_INCLUDE tools/wptgen tools/airgen tools/chartgen)

# Weather: METAR and TAF, FIS-B, the NEXRAD products and their GL
# drawing. The GDL 90 device that feeds it is a device (devices/gdl90),
# above it.
tarvo_layer(weather LIBRARY tarvo_weather MAY_INCLUDE state devices/model gl)

# The devices: buses, NMEA, radios, transponders, GNSS, FLARM, traffic;
# devices/gdl90 is the GDL 90 link and device, which hands its reports to
# the weather library.
tarvo_layer(devices LIBRARY tarvo_devices MAY_INCLUDE state devices/model)
# The FLARM data port: its sentence parser and the receiver device.
tarvo_layer(devices/flarm MAY_INCLUDE devices)
tarvo_layer(devices/gdl90 MAY_INCLUDE devices weather)

# The flight logger.
tarvo_layer(logger LIBRARY tarvo_logger MAY_INCLUDE state)
# The logbook (entries from the event chain, the extracted time-series
# table) and the exports made from it (statistics, KML, TAB, HTML).
tarvo_layer(logger/logbook MAY_INCLUDE logger)
tarvo_layer(logger/export MAY_INCLUDE logger/logbook)

# The system services below the application: audio, boot environment, partitions,
# update bundles, the production report, received cloud items. The parts
# that use the logger, the progress dialog or the application's services
# (installer, downloads, cloud link) are online/, above the application.
tarvo_layer(services LIBRARY tarvo_services MAY_INCLUDE state services/voice)

# The application core and product model (tarvo_app). app/base
# is what the menus and widgets use of it without the application object:
# the icon and pixmap catalogues and the knob-and-key input mix-in.
tarvo_layer(app/base LIBRARY tarvo_app_base MAY_INCLUDE options)
tarvo_layer(app LIBRARY tarvo_app
  MAY_INCLUDE app/base state can/firmware can/transfer navigation devices/gdl90 devices/flarm logger/export services
              mapdata/vector
  TESTS_MAY_INCLUDE tools/unitsim tools/airgen tools/terraingen tools/chartgen)

# Menus and widgets. They take the application's services
# through interfaces, not the application object.
tarvo_layer(ui LIBRARY tarvo_ui MAY_INCLUDE app/base state can/unit gl)

# The panel framework only (main window, item tree, painter,
# drawing helpers, layouts, list and tab items, panel base and roles).
tarvo_layer(panel LIBRARY tarvo_panel MAY_INCLUDE ui app)

# The dialog framework: dialog base, list, message, line edit,
# progress, file selection and value editor dialogs. Below every dialog
# family and below the moving map, which asks its questions through it.
# Like every dialog family and online/, it never includes the application
# object, the main window or the display's CAN unit: what the dialogs need
# of them comes through the hosts the program fills
# (program/InstallDialogs.cpp); the model they may use.
tarvo_layer(dialogs/base LIBRARY tarvo_dialogs_base MAY_INCLUDE panel
  MAY_NOT_INCLUDE app/TarvoApplication.h panel/MainPanel.h app/TarvoUnitCAN.h)

# The instruments. They get their inputs at construction
# (parameters, or narrow read-only sources), never the product model, the
# application object or the live value store.
tarvo_layer(panel/items LIBRARY tarvo_panel_items MAY_INCLUDE panel
  MAY_NOT_INCLUDE app/TarvoModel.h app/TarvoApplication.h can/DirectNOD.h)
# Gauges and modern instruments, built from the instruments'
# parameter reference and base.
# scale/ paints gauge scales (needs only the parameters' bands); classic/
# holds the classic gauges with their kinds.
tarvo_layer(panel/gauges/scale MAY_INCLUDE state)
tarvo_layer(panel/gauges/classic MAY_INCLUDE panel/items panel/gauges/scale)
# minibar/ holds the minibar strips and the fuel minibars of the mini slots.
tarvo_layer(panel/gauges/minibar MAY_INCLUDE panel/items)
# layout/ holds the layout languages: the element writer, the gauge and
# engine-strip texts with their readers, factories and defaults.
tarvo_layer(panel/gauges/layout MAY_INCLUDE panel/items panel/gauges/classic panel/gauges/minibar)
tarvo_layer(panel/gauges LIBRARY tarvo_panel_gauges MAY_INCLUDE panel/items panel/gauges/classic panel/gauges/layout
  panel/gauges/minibar
  MAY_NOT_INCLUDE app/TarvoModel.h app/TarvoApplication.h can/DirectNOD.h)
# The moving map and its chart items; panel/chart/layers holds
# the map-layer renderers over the stores (airspace zones, waypoints,
# NEXRAD products), which they read through panel/ChartSources and the
# pass's copies, never the model. The map opens the navigation dialogs through the dialog
# registry, by id.
tarvo_layer(panel/chart/layers MAY_INCLUDE panel gl/map)
# panel/chart/profile draws the vertical path profile into an image;
# panel/chart/route holds the route editor's edited route, its profile and
# its METAR list.
# The profile drawings and the look-ahead run on task-pool workers: they get
# the stores and the GUI thread's copies through their sources, never the
# model, the application or the value store.
tarvo_layer(panel/chart/profile MAY_INCLUDE panel
  MAY_NOT_INCLUDE app/TarvoModel.h app/TarvoApplication.h can/DirectNOD.h)
tarvo_layer(panel/chart/route MAY_INCLUDE panel/chart/profile panel/chart/map)
# panel/chart/map holds the moving-map item, its view update and map thread.
tarvo_layer(panel/chart/map MAY_INCLUDE panel/chart/layers dialogs/base)
# panel/chart/items holds the chart items drawn over the map and its
# companions (compass rose, wind arrow, scale bar, buttons).
tarvo_layer(panel/chart/items MAY_INCLUDE panel/chart/map panel/gauges)
# panel/chart/lookahead: the look-ahead profile strip under the map.
tarvo_layer(panel/chart/lookahead MAY_INCLUDE panel/chart/map panel/chart/profile panel/gauges
  MAY_NOT_INCLUDE app/TarvoModel.h app/TarvoApplication.h can/DirectNOD.h)
# Like the instruments, the map and its chart items never include the product
# model, the application or the value store: what they read of the product
# comes through panel/ChartSources.h, the one view over the model.
tarvo_layer(panel/chart LIBRARY tarvo_panel_chart MAY_INCLUDE panel/chart/layers panel/chart/map panel/chart/route panel/gauges dialogs/base
  panel/chart/items panel/chart/lookahead
  MAY_NOT_INCLUDE app/TarvoModel.h app/TarvoApplication.h can/DirectNOD.h
  TESTS_MAY_INCLUDE tools/chartgen tools/terraingen tools/vecgen tools/airgen tools/wptgen)
# The panel set: the concrete panels, the modern instrument groups,
# the options panel (options/) and the route-edit panel. They place
# instruments, gauges and the map.
tarvo_layer(panel/panels LIBRARY tarvo_panel_panels MAY_INCLUDE panel/chart
  TESTS_MAY_INCLUDE tools/unitsim tools/wptgen)

# The system services above the application: the installer of updates, approach
# charts and the map partition, HTTP downloads and periodic files, the cloud
# link. They use the logger and the progress dialog; what they need of the
# application comes through interfaces (app/ApplicationServices.h, the cloud
# link's AbstractCloudHost), never the application object.
tarvo_layer(online LIBRARY tarvo_online MAY_INCLUDE dialogs/base
  MAY_NOT_INCLUDE app/TarvoApplication.h panel/MainPanel.h app/TarvoUnitCAN.h)

# The dialog families. dialogs/parameter is the parameter list and editor
# that the service dialogs' gauge references and the unit dialogs both run.
# Their tests run the dialogs against the simulated units.
tarvo_layer(dialogs/parameter LIBRARY tarvo_dialogs_parameter MAY_INCLUDE dialogs/base panel/items
  MAY_NOT_INCLUDE app/TarvoApplication.h panel/MainPanel.h app/TarvoUnitCAN.h
  TESTS_MAY_INCLUDE tools/unitsim)
tarvo_layer(dialogs/settings LIBRARY tarvo_dialogs_settings MAY_INCLUDE dialogs/base panel/chart
  MAY_NOT_INCLUDE app/TarvoApplication.h panel/MainPanel.h app/TarvoUnitCAN.h)
tarvo_layer(dialogs/navigation LIBRARY tarvo_dialogs_navigation MAY_INCLUDE dialogs/base panel/chart online
  MAY_NOT_INCLUDE app/TarvoApplication.h panel/MainPanel.h app/TarvoUnitCAN.h
  TESTS_MAY_INCLUDE tools/chartgen)
tarvo_layer(dialogs/service LIBRARY tarvo_dialogs_service MAY_INCLUDE dialogs/parameter panel/gauges online
  MAY_NOT_INCLUDE app/TarvoApplication.h panel/MainPanel.h app/TarvoUnitCAN.h
  TESTS_MAY_INCLUDE tools/unitsim tools/chartgen)
tarvo_layer(dialogs/units LIBRARY tarvo_dialogs_units MAY_INCLUDE dialogs/parameter
  MAY_NOT_INCLUDE app/TarvoApplication.h panel/MainPanel.h app/TarvoUnitCAN.h
  TESTS_MAY_INCLUDE tools/unitsim)

# The display program `tarvo` above everything: the application's entry with
# the main window, the panel set and the dialogs wired in.
tarvo_layer(program LIBRARY tarvo_program
  MAY_INCLUDE panel/panels dialogs/settings dialogs/navigation dialogs/service dialogs/units online
  TESTS_MAY_INCLUDE tools/unitsim tools/wptgen)

# Development programs and checks.
tarvo_layer(tools/unitsim/bootloader MAY_INCLUDE can)
tarvo_layer(tools/unitsim/responders MAY_INCLUDE can/handler options)
tarvo_layer(tools/unitsim LIBRARY tarvo_unitsim MAY_INCLUDE tools/unitsim/bootloader tools/unitsim/responders can/port devices/model)
tarvo_layer(tools/wptgen LIBRARY tarvo_wptgen MAY_INCLUDE navigation tools/unitsim)
# The chart generator writes the stored layouts itself: it needs only the
# foundation.
tarvo_layer(tools/chartgen LIBRARY tarvo_chartgen MAY_INCLUDE foundation)
tarvo_layer(tools/vecgen LIBRARY tarvo_vecgen MAY_INCLUDE foundation)
tarvo_layer(tools/airgen LIBRARY tarvo_airgen MAY_INCLUDE navigation/airspace tools/unitsim)
tarvo_layer(tools/terraingen LIBRARY tarvo_terraingen MAY_INCLUDE mapdata tools/unitsim tools/vecgen)
# The map partition's vector tiles from packaged geographic data (GMT's
# shorelines, borders and rivers), written through the vector generator's
# record writer; its tests read the tiles back through the display's cache.
tarvo_layer(tools/mapgen LIBRARY tarvo_mapgen MAY_INCLUDE tools/vecgen tools/unitsim TESTS_MAY_INCLUDE mapdata mapdata/vector)
tarvo_layer(tools MAY_INCLUDE program tools/unitsim tools/wptgen tools/airgen tools/terraingen tools/vecgen tools/chartgen)
tarvo_layer(bench MAY_INCLUDE tools TEST_SUPPORT)
tarvo_layer(fuzz MAY_INCLUDE tools TEST_SUPPORT)
