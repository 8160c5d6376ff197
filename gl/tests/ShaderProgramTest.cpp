// The shader programs read the files and the input names their shaders are
// written against: with shaders of our own under those names, in a folder of
// their own, every program links and finds its transform and each input.

#include "gl/RasRenderer.h"
#include "gl/ShaderProgram.h"
#include "gl/ShaderProgramWeather.h"
#include "gl/map/ShaderProgramSphere.h"
#include "gl/tests/support/OffscreenContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// GL ES has no default float precision in fragment shaders, so the varyings there would not
// compile without this; desktop GL skips it. As a string literal it joins the literal after it in
// the table.
#define TEST_PRECISION "#ifdef GL_ES\nprecision mediump float;\n#endif\n"

// Every input is used, so that the linker keeps it.
struct ShaderFile
{
   const char* name;
   const char* source;
};
// The file names are the ones the programs open, and the attribute and uniform names inside are
// the ones they look up. An input that does not reach the output may be dropped and then has
// location -1; FontVertex.vsh adds its two colours just to keep both.
const ShaderFile g_files[] = {
   {"SimpleVertex.vsh", "attribute vec3 gla_vPos;\nattribute vec2 gla_vTex;\nuniform mat4 glu_matrix;\n"
                        "varying vec2 t;\nvoid main() { t = gla_vTex; gl_Position = glu_matrix * vec4(gla_vPos, 1.0); }\n"},
   {"SimpleFragment.fsh", TEST_PRECISION "uniform sampler2D glu_samplerTex;\nvarying vec2 t;\n"
                                         "void main() { gl_FragColor = texture2D(glu_samplerTex, t); }\n"},
   {"ColorVertex.vsh", "attribute vec3 gla_vPos;\nattribute vec4 gla_vCol2;\nuniform mat4 glu_matrix;\n"
                       "varying vec4 c;\nvoid main() { c = gla_vCol2; gl_Position = glu_matrix * vec4(gla_vPos, 1.0); }\n"},
   {"ColorFragment.fsh", TEST_PRECISION "varying vec4 c;\nvoid main() { gl_FragColor = c; }\n"},
   {"FontVertex.vsh", "attribute vec3 gla_vPos;\nattribute vec2 gla_vTex;\nattribute vec4 gla_vOutlineColor;\n"
                      "attribute vec4 gla_vGlyphColor;\nuniform mat4 glu_matrix;\nvarying vec2 t;\nvarying vec4 c;\n"
                      "void main() { t = gla_vTex; c = gla_vOutlineColor + gla_vGlyphColor;\n"
                      "gl_Position = glu_matrix * vec4(gla_vPos, 1.0); }\n"},
   {"FontOutline.fsh", TEST_PRECISION "uniform sampler2D glu_samplerTex;\nvarying vec2 t;\nvarying vec4 c;\n"
                                      "void main() { gl_FragColor = c * texture2D(glu_samplerTex, t).a; }\n"},
   {"FullSphere.vsh", "attribute vec3 vPos;\nattribute vec3 vTex;\nuniform mat4 glu_matrix;\nvarying vec3 d;\n"
                      "void main() { d = vTex; gl_Position = glu_matrix * vec4(vPos, 1.0); }\n"},
   {"FullSphere.fsh", TEST_PRECISION "uniform samplerCube samTex;\nvarying vec3 d;\n"
                                     "void main() { gl_FragColor = textureCube(samTex, d); }\n"},
   {"Weather.fsh", TEST_PRECISION "uniform sampler2D glu_samplerTex;\nuniform float glf_alpha;\nvarying vec2 t;\n"
                                  "void main() { gl_FragColor = texture2D(glu_samplerTex, t) * glf_alpha; }\n"},
};

// True only if the file opened and took all the bytes; write returns -1 on an error, which equals
// no length. WriteOnly empties an existing file, so a second call under the same name replaces the
// shader.
bool WriteFile(const QString& path, const char* text)
{
   QFile file(path);
   return file.open(QIODevice::WriteOnly) && file.write(text) == static_cast<qint64>(std::strlen(text));
}

// Gives each test a GL context and a folder holding all of g_files. The tests point the programs
// at it themselves: SetPath is static, so its value is shared by the whole process and outlives a
// test.
class ShaderPrograms : public testing::Test
{
protected:
   void SetUp() override
   {
      if (std::getenv("DISPLAY") == nullptr) {
         // Leaves SetUp at once with m_gl still null; the test body is then not run, but TearDown
         // is.
         GTEST_SKIP() << "no X server (scripts/test starts one)";
      }
      m_gl = std::make_unique<gltest::OffscreenContext>("shaders");
      ASSERT_TRUE(m_gl->IsValid());
      ASSERT_TRUE(m_dir.isValid());
      for (const ShaderFile& f : g_files) {
         ASSERT_TRUE(WriteFile(m_dir.filePath(QString::fromLatin1(f.name)), f.source)) << f.name;
      }
   }
   // The build's folder again for the tests after this one.
   void TearDown() override { opengl::ShaderProgramCommon::SetPath(QStringLiteral(TARVO_BINARY_DIR "/shaders/")); }

   std::unique_ptr<gltest::OffscreenContext> m_gl;
   // Removed with the fixture, and a new one is made for each test, so a shader overwritten in one
   // test is not seen by the next.
   QTemporaryDir m_dir;
};

struct Made
{
   std::unique_ptr<opengl::ShaderProgramCommon> program;
   std::vector<int> locations; // attributes and uniforms besides the transform
};

// Builds a P and reads the given members from it in the order passed: for ShaderProgramArea with
// m_vPos and m_vCol, the locations hold m_vPos at index 0 and m_vCol at index 1.
template <typename P, typename... Members>
Made Make(Members... members)
{
   auto p = std::make_unique<P>(nullptr);
   // Read before p is moved into the result, since p is null after that.
   std::vector<int> locations{((*p).*members)...};
   return {std::move(p), std::move(locations)};
}

} // namespace

TEST_F(ShaderPrograms, EachReadsItsFilesAndFindsItsInputsByName)
{
   using namespace opengl;
   // QTemporaryDir::path() has no closing slash, so it is added here. The folder is set before the
   // first row is made, because a program reads its files while it is constructed.
   opengl::ShaderProgramCommon::SetPath(m_dir.path() + QLatin1Char('/'));
   struct Row
   {
      const char* name;
      // A function rather than a finished program, so that each one is built inside the loop,
      // where SCOPED_TRACE puts the row's name on a failure.
      std::function<Made()> make;
      std::size_t inputs;
   };
   const Row rows[] = {
      {"line",
       [] { return Make<ShaderProgramLine>(&ShaderProgramLine::m_vPos, &ShaderProgramLine::m_vTex,
                                           &ShaderProgramLine::m_samplerTex); },
       3},
      {"pixmap",
       [] { return Make<ShaderProgramPixmap>(&ShaderProgramPixmap::m_vPos, &ShaderProgramPixmap::m_vTex,
                                             &ShaderProgramPixmap::m_samplerTex); },
       3},
      {"area", [] { return Make<ShaderProgramArea>(&ShaderProgramArea::m_vPos, &ShaderProgramArea::m_vCol); }, 2},
      {"font",
       [] {
          return Make<ShaderProgramFont>(&ShaderProgramFont::m_vPos, &ShaderProgramFont::m_vTex,
                                         &ShaderProgramFont::m_vOutlineColor, &ShaderProgramFont::m_vGlyphColor,
                                         &ShaderProgramFont::m_samplerTex);
       },
       5},
      {"terrain patch",
       [] {
          return Make<ShaderProgramPartialSphere>(&ShaderProgramPartialSphere::m_vPos,
                                                  &ShaderProgramPartialSphere::m_vTex,
                                                  &ShaderProgramPartialSphere::m_samplerTex);
       },
       3},
      {"globe",
       [] {
          return Make<ShaderProgramFullSphere>(&ShaderProgramFullSphere::m_vPos, &ShaderProgramFullSphere::m_vTex,
                                               &ShaderProgramFullSphere::m_samTex);
       },
       3},
      {"raster chart",
       [] { return Make<ShaderProgramRas>(&ShaderProgramRas::m_vPos, &ShaderProgramRas::m_vTex,
                                          &ShaderProgramRas::m_samplerTex); },
       3},
      {"weather",
       [] {
          return Make<weather::ShaderProgramWeather>(
             &weather::ShaderProgramWeather::m_vPos, &weather::ShaderProgramWeather::m_vTex,
             &weather::ShaderProgramWeather::m_samplerTex, &weather::ShaderProgramWeather::m_alpha);
       },
       4},
   };
   for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      const Made made = row.make();
      EXPECT_TRUE(made.program->isLinked());
      // GL answers -1 for a name it does not find, and 0 is a valid location, hence at least 0
      // here and below.
      EXPECT_GE(made.program->GetMatrixLocation(), 0);
      ASSERT_EQ(made.locations.size(), row.inputs);
      for (std::size_t i = 0; i < made.locations.size(); ++i) {
         EXPECT_GE(made.locations[i], 0) << "input " << i;
      }
   }
}

// Without a shader folder the names are taken from the working directory; a
// vertex shader without the transform still gives a program, which says so.
TEST_F(ShaderPrograms, AnEmptyFolderIsTheWorkingDirectoryAndAMissingTransformIsTold)
{
   // The working directory belongs to the whole process, so it is put back at the end for the
   // tests that follow.
   const QString saved = QDir::currentPath();
   ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
   opengl::ShaderProgramCommon::SetPath(QString());
   {
      // Uses the Color shaders; finding gla_vCol2 shows that they were read from the current
      // directory.
      const opengl::ShaderProgramArea area(nullptr);
      EXPECT_TRUE(area.isLinked());
      EXPECT_GE(area.m_vCol, 0);
   }
   // Replaces the file by one without glu_matrix that is otherwise complete, so the program still
   // links and only the transform's lookup fails.
   ASSERT_TRUE(WriteFile(m_dir.filePath(QStringLiteral("SimpleVertex.vsh")),
                         "attribute vec3 gla_vPos;\nattribute vec2 gla_vTex;\nvarying vec2 t;\n"
                         "void main() { t = gla_vTex; gl_Position = vec4(gla_vPos, 1.0); }\n"));
   testing::internal::CaptureStderr();
   opengl::ShaderProgramLine line(nullptr);
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("Error: glu_matrix was not found in SimpleVertex.vsh"), std::string::npos) << log;
   EXPECT_EQ(line.GetMatrixLocation(), -1);
   EXPECT_GE(line.m_vTex, 0);
   line.bind();
   line.SetMatrix(QMatrix4x4()); // no transform: nothing happens
   line.release();
   ASSERT_TRUE(QDir::setCurrent(saved));
}
