// The product model's import from the USB stick: a GPX file placed in the
// stick's folder becomes a stored route, a waypoint file stored user
// waypoints; names that leave the folder are refused.

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "can/tests/support/TestFolder.h"
#include "foundation/file/MemoryFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void WriteUsbFile(const fs::path& file, const std::string& text)
{
   // The temporary stream closes at the end of this statement, so the text is in the file before
   // the function returns. Binary mode keeps the line ends as given.
   std::ofstream(file, std::ios::binary) << text;
}

TEST(ModelImportTest, AGpxFileOnTheStickBecomesAStoredRoute)
{
   file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
   cantest::TestFolder folder("model-import");
   const fs::path db = fs::path(folder.Path()) / "Tarvo.sqlite";
   const fs::path usb = fs::path(folder.Path()) / "tmp" / "sda1";
   fs::create_directories(usb);
   WriteUsbFile(usb / "Plan.gpx", R"(<?xml version="1.0"?>
<gpx version="1.1" creator="planner">
  <rte><name>Sunday</name>
    <rtept lat="46.2237" lon="14.4576"><name>LJLJ</name></rtept>
    <rtept lat="46.4797" lon="15.6861"><name>LJMB</name></rtept>
  </rte>
</gpx>
)");
   // Latitude and longitude are degrees followed by minutes: 4612.345N is 46 degrees 12.345
   // minutes, about 46.2058, and 01130.000E is 11.5 degrees.
   WriteUsbFile(usb / "Fields.cup", "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n"
                                    "\"Alpine\",,,4612.345N,01130.000E,300m,1,,,,\"Strip\"\n");
   // This file really exists one level above the stick, so the refusal of its name below cannot
   // come from a missing file.
   WriteUsbFile(fs::path(folder.Path()) / "tmp" / "Outside.gpx", "<gpx/>");
   {
      can::DirectNOD nod;
      tarvo::Model model(111, nod, db);
      using Kind = tarvo::Model::ImportKind;
      ::testing::internal::CaptureStderr();
      // The result is the number of items added. Importing the same plan twice gives 1 and then 0,
      // while a refused name gives nullopt, so callers can tell "nothing new" from "not imported".
      EXPECT_EQ(model.Import(usb, "Plan.gpx", Kind::Routes), 1);
      EXPECT_EQ(model.Import(usb, "Plan.gpx", Kind::Routes), 0); // held already
      EXPECT_EQ(model.Import(usb, "../Outside.gpx", Kind::Routes), std::nullopt);
      EXPECT_EQ(model.Import(usb, "Fields.cup", Kind::UserWaypoints), 1);
      EXPECT_EQ(model.Import(usb, "Plan.doc", Kind::UserWaypoints), std::nullopt);
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find("'../Outside.gpx' is no file name of the USB stick"), std::string::npos) << err;
      // Still one route after two imports of the plan; the assertion also guards the Get(0) that
      // follows.
      ASSERT_EQ(model.GetRoutes().GetCount(), 1u);
      EXPECT_EQ(model.GetRoutes().Get(0).name, "Sunday");
   }
   // Stored: the next start has them.
   can::DirectNOD nod;
   // The first model is destroyed by now and nothing is imported into this one, so whatever it
   // holds was read back from the database.
   tarvo::Model again(111, nod, db);
   ASSERT_EQ(again.GetRoutes().GetCount(), 1u);
   EXPECT_EQ(again.GetRoutes().Get(0).GetTitle(), "Sunday");
   ASSERT_EQ(again.GetRoutes().Get(0).waypoints.size(), 2u);
   // Route points keep their order in the GPX file, so index 1 is the second rtept.
   EXPECT_EQ(again.GetRoutes().Get(0).waypoints[1].name, "LJMB");
   ASSERT_EQ(again.GetUserWaypoints().GetCount(), 1u);
   EXPECT_EQ(again.GetUserWaypoints().GetAll()[0].name, "Alpine");
   EXPECT_EQ(again.GetUserWaypoints().GetAll()[0].description, "Strip");
}

} // namespace
