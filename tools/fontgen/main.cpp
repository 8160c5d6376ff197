// fontgen <font.ttf> <out.ftx>: the GL font texture from a TrueType font.
//
// Every glyph is rendered at a pixel size of 256, so one pixel is one font
// unit, into a mask with the spread as margin; the exact Euclidean distance
// to the glyph's edge, signed positive inside, becomes the image value
// (128 on the edge, rising inwards), averaged down by 4 in each direction.

#include "foundation/file/MemoryFile.h"
#include "foundation/log/Log.h"
#include "foundation/units/Unit.h"
#include "gl/FontTexture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int UnitsPerPixelSize = 256;
constexpr int Spread = 40;       // font units, a multiple of Scale
constexpr int Scale = 4;         // font units per image pixel
constexpr int ImageWidth = 1024; // pixels, a multiple of 4

// The code points wanted: ASCII, Latin-1 and the signs the panels use.
std::vector<char32_t> WantedCodePoints()
{
   std::vector<char32_t> out;
   for (char32_t c = 0x20; c < 0x7F; ++c) {
      out.push_back(c);
   }
   for (char32_t c = 0xA0; c <= 0xFF; ++c) {
      out.push_back(c);
   }
   for (char32_t c : {0x2013, 0x2014, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2195, 0x2212, 0x2264,
                      0x2265, 0x25B2, 0x25BC, 0x0394}) {
      out.push_back(c);
   }
   return out;
}

// 1-D squared distance transform (lower envelope of parabolas).
void Edt1D(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v, std::vector<double>& z)
{
   const int n = static_cast<int>(f.size());
   constexpr double Inf = std::numeric_limits<double>::infinity();
   int k = 0;
   v[0] = 0;
   z[0] = -Inf;
   z[1] = Inf;
   for (int q = 1; q < n; ++q) {
      double s = 0;
      while (true) {
         const int p = v[static_cast<std::size_t>(k)];
         s = ((f[static_cast<std::size_t>(q)] + q * q) - (f[static_cast<std::size_t>(p)] + p * p))
           / (2.0 * q - 2.0 * p);
         if (s > z[static_cast<std::size_t>(k)] || k == 0) {
            break;
         }
         --k;
      }
      if (s <= z[static_cast<std::size_t>(k)]) {
         // Only at k == 0 with an infinite start: replace it.
         v[0] = q;
         z[0] = -Inf;
         z[1] = Inf;
         k = 0;
         continue;
      }
      ++k;
      v[static_cast<std::size_t>(k)] = q;
      z[static_cast<std::size_t>(k)] = s;
      z[static_cast<std::size_t>(k) + 1] = Inf;
   }
   k = 0;
   for (int q = 0; q < n; ++q) {
      while (z[static_cast<std::size_t>(k) + 1] < q) {
         ++k;
      }
      const int p = v[static_cast<std::size_t>(k)];
      d[static_cast<std::size_t>(q)] = (q - p) * (q - p) + f[static_cast<std::size_t>(p)];
   }
}

// Squared distance of every pixel to the nearest pixel where seed is true.
std::vector<double> SquaredDistance(const std::vector<bool>& seed, int w, int h)
{
   constexpr double Big = 1e12;
   std::vector<double> grid(static_cast<std::size_t>(w) * h);
   for (std::size_t i = 0; i < grid.size(); ++i) {
      grid[i] = seed[i] ? 0 : Big;
   }
   const int n = std::max(w, h);
   std::vector<double> f(static_cast<std::size_t>(n));
   std::vector<double> d(static_cast<std::size_t>(n));
   std::vector<int> v(static_cast<std::size_t>(n));
   std::vector<double> z(static_cast<std::size_t>(n) + 1);
   for (int x = 0; x < w; ++x) {
      f.resize(static_cast<std::size_t>(h));
      d.resize(static_cast<std::size_t>(h));
      for (int y = 0; y < h; ++y) {
         f[static_cast<std::size_t>(y)] = grid[static_cast<std::size_t>(y) * w + x];
      }
      Edt1D(f, d, v, z);
      for (int y = 0; y < h; ++y) {
         grid[static_cast<std::size_t>(y) * w + x] = d[static_cast<std::size_t>(y)];
      }
   }
   for (int y = 0; y < h; ++y) {
      f.assign(grid.begin() + static_cast<std::ptrdiff_t>(y) * w,
               grid.begin() + static_cast<std::ptrdiff_t>(y + 1) * w);
      d.resize(static_cast<std::size_t>(w));
      Edt1D(f, d, v, z);
      std::copy(d.begin(), d.end(), grid.begin() + static_cast<std::ptrdiff_t>(y) * w);
   }
   return grid;
}

int RoundUpTo(int v, int m)
{
   return (v + m - 1) / m * m;
}

struct Rendered
{
   std::uint32_t codePoint = 0;
   opengl::FontGlyph glyph;
   QImage distance; // Alpha8, (gw + 2 spread) / Scale wide
};

Rendered RenderPath(std::uint32_t codePoint, const QPainterPath& path, double advance)
{
   Rendered r;
   r.codePoint = codePoint;
   r.glyph.advance = static_cast<std::int32_t>(std::lround(advance));
   const QRectF ink = path.boundingRect();
   int x0 = 0;
   int y0 = 0;
   int gw = 0;
   int gh = 0;
   if (!path.isEmpty()) {
      x0 = static_cast<int>(std::floor(ink.left()));
      y0 = static_cast<int>(std::floor(ink.top()));
      gw = RoundUpTo(static_cast<int>(std::ceil(ink.right())) - x0, Scale);
      gh = RoundUpTo(static_cast<int>(std::ceil(ink.bottom())) - y0, Scale);
   }
   r.glyph.offset = QPoint(x0, -y0);
   r.glyph.size = QSize(gw, gh);
   const int w = gw + 2 * Spread;
   const int h = gh + 2 * Spread;
   QImage mask(w, h, QImage::Format_Grayscale8);
   mask.fill(0);
   if (!path.isEmpty()) {
      QPainter p(&mask);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.translate(Spread - x0, Spread - y0);
      p.fillPath(path, Qt::white);
   }
   std::vector<bool> inside(static_cast<std::size_t>(w) * h);
   std::vector<bool> outside(inside.size());
   for (int y = 0; y < h; ++y) {
      const uchar* line = mask.constScanLine(y);
      for (int x = 0; x < w; ++x) {
         const bool in = line[x] >= 128;
         inside[static_cast<std::size_t>(y) * w + x] = in;
         outside[static_cast<std::size_t>(y) * w + x] = !in;
      }
   }
   const std::vector<double> toInside = SquaredDistance(inside, w, h);
   const std::vector<double> toOutside = SquaredDistance(outside, w, h);
   r.distance = QImage(w / Scale, h / Scale, QImage::Format_Alpha8);
   for (int j = 0; j < h / Scale; ++j) {
      uchar* out = r.distance.scanLine(j);
      for (int i = 0; i < w / Scale; ++i) {
         double sum = 0;
         for (int dy = 0; dy < Scale; ++dy) {
            for (int dx = 0; dx < Scale; ++dx) {
               const std::size_t k = static_cast<std::size_t>(j * Scale + dy) * w + (i * Scale + dx);
               // Half a pixel either way: the edge lies between pixels.
               sum += inside[k] ? std::sqrt(toOutside[k]) - 0.5 : 0.5 - std::sqrt(toInside[k]);
            }
         }
         const double signedDistance = sum / (Scale * Scale);
         const double value = 128.0 + signedDistance * 127.0 / Spread;
         out[i] = static_cast<uchar>(std::clamp(std::lround(value), 0L, 255L));
      }
   }
   return r;
}

Rendered RenderGlyph(const QRawFont& font, std::uint32_t codePoint, quint32 index)
{
   const QPointF advance = font.advancesForGlyphIndexes(QVector<quint32>{index}).value(0);
   return RenderPath(codePoint, font.pathForGlyph(index), advance.x());
}

// The outline of a text at a scale, its baseline at (x, y); x moves on by
// the text's advance.
QPainterPath TextPath(const QRawFont& font, const QString& text, double scale, double& x, double y)
{
   QPainterPath out;
   const QVector<quint32> indexes = font.glyphIndexesForString(text);
   const QVector<QPointF> advances = font.advancesForGlyphIndexes(indexes);
   for (int i = 0; i < indexes.size(); ++i) {
      QTransform t;
      t.translate(x, y);
      t.scale(scale, scale);
      out.addPath(t.map(font.pathForGlyph(indexes[i])));
      x += advances.value(i).x() * scale;
   }
   return out;
}

// The unit symbols and degree signs the formatter writes as private-use
// characters are not in a stock font: each is composed from the font's own
// letters. Form 1 is the symbol raised beside a number, form 2 a smaller one
// on the baseline; a degree sign of a reference carries its letter.
std::vector<Rendered> RenderUnitGlyphs(const QRawFont& font)
{
   std::vector<Rendered> out;
   std::vector<char32_t> done;
   const double capHeight = font.capHeight();
   const double gap = 0.06 * UnitsPerPixelSize;
   auto add = [&](char32_t code, const QString& lead, const QString& small, double scale, bool raised) {
      if (code == 0 || std::find(done.begin(), done.end(), code) != done.end()) {
         return;
      }
      done.push_back(code);
      double x = gap;
      QPainterPath path = TextPath(font, lead, 1.0, x, 0);
      path.addPath(TextPath(font, small, scale, x, raised ? -(capHeight * (1.0 - scale)) : 0));
      out.push_back(RenderPath(static_cast<std::uint32_t>(code), path.simplified(), x + gap));
   };
   const QString degree = QString(QChar(0x00B0));
   for (unit::Key k = 0; k < unit::UnitCount; ++k) {
      for (int form = 1; form <= 2; ++form) {
         const char32_t code = unit::FormatterUtf8::GetGlyph(k, form);
         const QString text = QString::fromStdString(unit::FormatterUtf8::GetSignature(k));
         if (text.startsWith(degree) || k == unit::key::deg) {
            add(code, degree, text.mid(1), 0.8, false); // degrees: full size
         } else {
            add(code, {}, text, form == 1 ? 0.62 : 0.5, form == 1);
         }
      }
   }
   // Degree signs of the azimuth reference (magnetic or true, track or
   // heading), as the formatter writes them.
   const unit::FormatterUtf8 formatter;
   for (const vazu::AzimuthRef ref : {vazu::AzimuthRef::MagneticNorth, vazu::AzimuthRef::TrueNorth}) {
      const QString letter = ref == vazu::AzimuthRef::MagneticNorth ? QStringLiteral("M") : QStringLiteral("T");
      std::vector<std::string> signs{formatter.GetDegree(ref)};
      for (const vazu::AzimuthMode mode : {vazu::AzimuthMode::Heading, vazu::AzimuthMode::Track}) {
         signs.push_back(formatter.GetDegree(ref, mode));
      }
      for (const std::string& sign : signs) {
         for (const uint code : QString::fromStdString(sign).toUcs4()) {
            add(code, degree, letter, 0.55, false);
         }
      }
   }
   return out;
}

} // namespace

int main(int argc, char** argv)
{
   if (argc != 3) {
      TARVO_WARN(tools, "usage: fontgen <font.ttf> <out.ftx>");
      return 2;
   }
   if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
   }
   QGuiApplication app(argc, argv);
   const QRawFont font(QString::fromLocal8Bit(argv[1]), UnitsPerPixelSize);
   if (!font.isValid()) {
      TARVO_WARN(tools, "fontgen: cannot read the font {}", argv[1]);
      return 1;
   }

   std::vector<Rendered> glyphs;
   for (const char32_t c : WantedCodePoints()) {
      const QString text = QString::fromUcs4(&c, 1);
      const QVector<quint32> indexes = font.glyphIndexesForString(text);
      if (indexes.size() != 1 || (indexes[0] == 0 && c != 0x20)) {
         continue; // not in this font
      }
      glyphs.push_back(RenderGlyph(font, static_cast<std::uint32_t>(c), indexes[0]));
   }
   for (Rendered& unitGlyph : RenderUnitGlyphs(font)) {
      glyphs.push_back(std::move(unitGlyph));
   }

   // Shelves of glyphs, tallest first, one pixel apart.
   std::vector<std::size_t> order(glyphs.size());
   for (std::size_t i = 0; i < order.size(); ++i) {
      order[i] = i;
   }
   std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return glyphs[a].distance.height() > glyphs[b].distance.height();
   });
   std::vector<QPoint> place(glyphs.size());
   int x = 0;
   int y = 0;
   int shelf = 0;
   for (const std::size_t i : order) {
      const QImage& d = glyphs[i].distance;
      if (x + d.width() > ImageWidth) {
         x = 0;
         y += shelf + 1;
         shelf = 0;
      }
      place[i] = QPoint(x, y);
      x += d.width() + 1;
      shelf = std::max(shelf, d.height());
   }
   // A power of two: GLES 2 builds mipmaps of such textures only.
   int height = 4;
   while (height < y + shelf) {
      height *= 2;
   }

   opengl::FontTexture out;
   out.spread = Spread;
   out.image = QImage(ImageWidth, height, QImage::Format_Alpha8);
   out.image.fill(0);
   {
      QPainter p(&out.image);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      for (std::size_t i = 0; i < glyphs.size(); ++i) {
         p.drawImage(place[i], glyphs[i].distance);
      }
   }
   for (std::size_t i = 0; i < glyphs.size(); ++i) {
      opengl::FontGlyph g = glyphs[i].glyph;
      const QImage& d = glyphs[i].distance;
      g.texture = QRectF(static_cast<double>(place[i].x()) / ImageWidth, static_cast<double>(place[i].y()) / height,
                         static_cast<double>(d.width()) / ImageWidth, static_cast<double>(d.height()) / height);
      out.glyphs[opengl::MakeGlyphKey(glyphs[i].codePoint)] = std::move(g);
   }
   opengl::FontFace face;
   face.values = {static_cast<std::int16_t>(std::lround(font.ascent())),
                  static_cast<std::int16_t>(std::lround(font.descent())),
                  static_cast<std::int16_t>(std::lround(font.leading())), static_cast<std::int16_t>(UnitsPerPixelSize)};
   out.faces[1] = face;

   // Room for the records and for the compressor's work memory and output.
   const std::size_t content = static_cast<std::size_t>(ImageWidth) * height + glyphs.size() * 128 + 4096;
   file::MemoryFile memory(static_cast<std::uint32_t>(3 * content + (1u << 20)));
   if (!memory.Open(0) || !opengl::Write(memory, out) || !memory.SaveCompressed(argv[2], opengl::FontFileTag)) {
      TARVO_WARN(tools, "fontgen: cannot write {}", argv[2]);
      return 1;
   }
   TARVO_OUT(tools, "fontgen: {} glyphs, image {} x {}", glyphs.size(), ImageWidth, height);
   return 0;
}
