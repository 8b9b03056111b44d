#include "fonts/LineOutlines.h"

#include <hb-ft.h>
#include FT_ADVANCES_H
#include <hb.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <set>

#include "fonts/FontClassifier.h"
#include "fonts/FreeTypeFaces.h"
#include "foundation/QStringConv.h"

namespace {

// Qt splits other scripts into runs shaped apart, and reorders right-to-left
// text; in these ranges one left-to-right Latin run is what it shapes too.
bool LaidOutAsOneLatinRun(char16_t AChar) {
  return (AChar >= 0x20 && AChar <= 0x7E) || (AChar >= 0xA0 && AChar <= 0x24F && AChar != 0xAD) ||
         (AChar >= 0x300 && AChar <= 0x36F) || (AChar >= 0x1E00 && AChar <= 0x1EFF) ||
         (AChar >= 0x2010 && AChar <= 0x2027) || (AChar >= 0x2030 && AChar <= 0x205E) ||
         (AChar >= 0x20A0 && AChar <= 0x20C0);
}

// The jobs finished ahead of the taker: enough to keep the workers busy while
// the page is painted, few enough to hold little memory.
constexpr size_t kLookAhead = 64;
constexpr int32_t kMaxPixelSize = 0xFFFF;
// 1/64 pixel, Qt's own unit, and a little for the flattening of curves.
constexpr double kProbeTolerance = 1.0 / 64 + 1e-6;
// Kerned pairs and letters whose advances round in both directions.
constexpr char kProbeText[] = "AVATAR Wa To Ty, Example Text fi 1,5";
// Every way of placing glyphs, in the order they are tried.
constexpr TAdvanceMode kAdvanceModes[] = {{false, false}, {false, true}, {true, false}, {true, true}};

}  // namespace

int32_t FirstContourDifference(const QPainterPath& A, const QPainterPath& B, double ATolerance) {
  // Bounds of each contour: the same whichever point a contour starts from.
  const QList<QPolygonF> a = A.toSubpathPolygons(), b = B.toSubpathPolygons();
  const qsizetype count = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < count; ++i) {
    const QRectF ra = a[i].boundingRect(), rb = b[i].boundingRect();
    if (std::fabs(ra.left() - rb.left()) > ATolerance || std::fabs(ra.top() - rb.top()) > ATolerance ||
        std::fabs(ra.right() - rb.right()) > ATolerance ||
        std::fabs(ra.bottom() - rb.bottom()) > ATolerance)
      return static_cast<int32_t>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<int32_t>(count);
}

int32_t PixelSizeForPoints(int32_t APoints, int32_t ADpi) {
  // As a QFont turns its point size into the pixel size it asks for, halves
  // rounded up as qRound does.
  const double pixels =
      std::floor(std::floor((static_cast<double>(APoints) * ADpi * 100 + 36) / 72) / 100 + 0.5);
  return static_cast<int32_t>(std::clamp(pixels, 0.0, 2147483647.0));
}

namespace {

struct TShaped {
  std::vector<hb_codepoint_t> Glyphs;
  std::vector<int64_t> X, Y;  // 26.6, origin of each glyph
  int64_t Width = 0;          // 26.6
};

// A glyph's advance in 26.6 as Qt's engine gives it to HarfBuzz: the hinted
// advance rounded to whole pixels, or the unhinted one cut to 26.6.
hb_position_t HintedAdvance(hb_font_t*, void* AFace, hb_codepoint_t AGlyph, void*) {
  const FT_Face face = static_cast<FT_Face>(AFace);
  if (FT_Load_Glyph(face, AGlyph, FT_LOAD_DEFAULT) != 0) return 0;
  return static_cast<hb_position_t>(FixedRound(static_cast<int32_t>(face->glyph->metrics.horiAdvance)));
}
hb_position_t UnhintedAdvance(hb_font_t*, void* AFace, hb_codepoint_t AGlyph, void*) {
  FT_Fixed advance = 0;
  if (FT_Get_Advance(static_cast<FT_Face>(AFace), AGlyph, FT_LOAD_NO_HINTING, &advance) != 0) return 0;
  return static_cast<hb_position_t>(advance >> 10);
}

// Shaped as Qt shapes a run: HarfBuzz with kerning, the advances as AMode says.
std::optional<TShaped> Shape(FT_Face AFace, const QString& AText, TAdvanceMode AMode) {
  const std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> parent(
      hb_ft_font_create_referenced(AFace), hb_font_destroy);
  // Everything from the file but the advances, which come as Qt's.
  const std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font(
      hb_font_create_sub_font(parent.get()), hb_font_destroy);
  const std::unique_ptr<hb_font_funcs_t, decltype(&hb_font_funcs_destroy)> funcs(
      hb_font_funcs_create(), hb_font_funcs_destroy);
  hb_font_funcs_set_glyph_h_advance_func(funcs.get(), AMode.Hinted ? HintedAdvance : UnhintedAdvance,
                                         nullptr, nullptr);
  hb_font_set_funcs(font.get(), funcs.get(), AFace, nullptr);
  const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(),
                                                                          hb_buffer_destroy);
  hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t*>(AText.utf16()),
                      static_cast<int>(AText.size()), 0, static_cast<int>(AText.size()));
  hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer.get(), HB_SCRIPT_LATIN);
  hb_buffer_set_language(buffer.get(), hb_language_get_default());
  const hb_feature_t kern = {HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START,
                             HB_FEATURE_GLOBAL_END};
  hb_shape(font.get(), buffer.get(), &kern, 1);
  unsigned int count = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
  TShaped out;
  for (unsigned int i = 0; i < count; ++i) {
    // Qt would borrow a missing glyph from another font; this file alone cannot.
    if (glyphs[i].codepoint == 0) return std::nullopt;
    out.Glyphs.push_back(glyphs[i].codepoint);
    out.X.push_back(out.Width + positions[i].x_offset);
    out.Y.push_back(-positions[i].y_offset);
    out.Width += AMode.Rounded ? FixedRound(positions[i].x_advance) : positions[i].x_advance;
  }
  return out;
}

// The glyphs of a shaped line as Qt's glyph cache renders and places them:
// hinted as fontconfig asks, on a quarter pixel (the fraction taken with
// 1/64 more, as Qt does) or on the nearest whole one.
bool AddGlyphPictures(TLineOutline& AOut, FT_Face AFace, const TShaped& AShaped,
                      TRasterMode AMode) {
  FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;
  switch (AMode.Hinting) {
    case TRasterMode::THinting::None:
      flags |= FT_LOAD_NO_HINTING;
      break;
    case TRasterMode::THinting::Light:
      flags |= FT_LOAD_TARGET_LIGHT;
      break;
    case TRasterMode::THinting::Full:
      flags |= FT_LOAD_TARGET_NORMAL;
      break;
  }
  const FT_Render_Mode render =
      AMode.Hinting == TRasterMode::THinting::Light ? FT_RENDER_MODE_LIGHT : FT_RENDER_MODE_NORMAL;
  bool ok = true;
  for (size_t i = 0; ok && i < AShaped.Glyphs.size(); ++i) {
    int64_t x = AShaped.X[i] >> 6;
    FT_Vector shift{0, 0};
    if (AMode.QuarterPixels) {
      if (const int64_t fraction = AShaped.X[i] & 63; fraction != 0) {
        const int64_t quarter = ((fraction + 1) * 4) >> 6;
        if (quarter == 4)
          ++x;
        else
          shift.x = static_cast<FT_Pos>(quarter * 16);
      }
    } else {
      x = (AShaped.X[i] + 32) >> 6;
    }
    const int64_t y = (AShaped.Y[i] + 32) >> 6;
    FT_Set_Transform(AFace, nullptr, &shift);
    ok = FT_Load_Glyph(AFace, AShaped.Glyphs[i], flags) == 0 &&
         AFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
         FT_Render_Glyph(AFace->glyph, render) == 0 &&
         AFace->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    if (!ok) break;
    const FT_Bitmap& bitmap = AFace->glyph->bitmap;
    TGlyphCoverage glyph;
    glyph.Left = static_cast<int32_t>(
        std::clamp<int64_t>(x + AFace->glyph->bitmap_left, INT32_MIN / 2, INT32_MAX / 2));
    glyph.Top = static_cast<int32_t>(
        std::clamp<int64_t>(y - AFace->glyph->bitmap_top, INT32_MIN / 2, INT32_MAX / 2));
    glyph.Width = static_cast<int32_t>(bitmap.width);
    glyph.Height = static_cast<int32_t>(bitmap.rows);
    glyph.Alpha.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
    for (unsigned int row = 0; row < bitmap.rows; ++row)
      std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, bitmap.width,
                  glyph.Alpha.begin() + static_cast<ptrdiff_t>(row) * bitmap.width);
    AOut.Glyphs.push_back(std::move(glyph));
  }
  FT_Set_Transform(AFace, nullptr, nullptr);
  return ok;
}

}  // namespace

std::optional<TLineOutline> OutlineLineFromFile(const std::string& AFile, int32_t APixelSize,
                                                const std::string& AText, TAdvanceMode AMode,
                                                const std::optional<TRasterMode>& ARaster) {
  const QString text = ToQString(AText);
  for (const QChar c : text)
    if (!LaidOutAsOneLatinRun(c.unicode())) return std::nullopt;
  // FreeType takes sizes in 26.6 within 32 bits.
  if (APixelSize <= 0 || APixelSize > kMaxPixelSize) return std::nullopt;
  const TFacePtr face = OpenSizedFace(AFile, APixelSize);
  if (!face) return std::nullopt;
  FT_Face ft = face.get();
  // Qt may draw such fonts from their own pictures; and it draws TrueType
  // fonts without hinting programs (DejaVu Math TeX Gyre) in ways of its own.
  if (ARaster && (FT_HAS_FIXED_SIZES(ft) || FT_HAS_COLOR(ft) ||
                  (HasSfntTable(ft, FT_MAKE_TAG('g', 'l', 'y', 'f')) &&
                   !HasSfntTable(ft, FT_MAKE_TAG('f', 'p', 'g', 'm')))))
    return std::nullopt;
  const std::optional<TShaped> shaped = Shape(ft, text, AMode);
  if (!shaped) return std::nullopt;
  TLineOutline out;
  if (ARaster) {
    if (!AddGlyphPictures(out, ft, *shaped, *ARaster)) return std::nullopt;
  } else {
    for (size_t i = 0; i < shaped->Glyphs.size(); ++i) {
      if (FT_Load_Glyph(ft, shaped->Glyphs[i], FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
          ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return std::nullopt;
      AddOutlineToPath(out.Path, ft->glyph->outline, shaped->X[i] / 64.0, shaped->Y[i] / 64.0);
    }
  }
  int32_t ascent = 0, descent = 0;
  HeightMetrics(ft, APixelSize, true, ascent, descent, ARaster.has_value());
  out.Ascent = RoundFixed(ascent);
  out.Height = out.Ascent + RoundFixed(descent);
  // Rounded as Qt rounds its own 26.6 measures, so the width equals Qt's.
  out.Width = RoundFixed(static_cast<int32_t>(std::clamp<int64_t>(shaped->Width, 0, INT32_MAX)));
  return out;
}

std::optional<TAdvanceMode> FindQtAdvanceMode(const std::string& AFamily, const std::string& AFile,
                                              int32_t APixelSize) {
  const QString probe = QString::fromLatin1(kProbeText);
  QFont font(ToQString(AFamily));
  font.setPixelSize(APixelSize);
  QPainterPath qtPath;
  qtPath.addText(0, 0, font, probe);
  const QFontMetrics fm(font);
  for (const TAdvanceMode mode : kAdvanceModes) {
    const std::optional<TLineOutline> line =
        OutlineLineFromFile(AFile, APixelSize, kProbeText, mode);
    if (!line || line->Ascent != fm.ascent() || line->Height != fm.height()) return std::nullopt;
    if (FirstContourDifference(line->Path, qtPath, kProbeTolerance) < 0) return mode;
  }
  return std::nullopt;
}

namespace {

// Qt's blend of a pen colour over a pixel by a coverage: the pen times the
// coverage over the pixel, channel by channel, each product rounded as Qt does.
uint32_t ByteMul(uint32_t AValue, uint32_t AFactor) {
  const uint32_t t = AValue * AFactor;
  return ((t + (t >> 8) + 0x80) >> 8) & 0xFF;
}
QRgb BlendCoverage(QRgb APen, uint32_t ACoverage, QRgb APixel) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t channel = ByteMul((APen >> shift) & 0xFF, ACoverage) +
                             ByteMul((APixel >> shift) & 0xFF, 255 - ACoverage);
    out |= (channel & 0xFF) << shift;
  }
  return out;
}

}  // namespace

void DrawLineOnPicture(QImage& APicture, int32_t AX, int32_t ABaseline, const TLineOutline& ALine,
                       QRgb AColor) {
  if (APicture.isNull() || APicture.depth() != 32) return;
  const QRgb pen = AColor | 0xFF000000u;
  const int64_t width = APicture.width(), height = APicture.height();
  for (const TGlyphCoverage& g : ALine.Glyphs) {
    const int64_t left = static_cast<int64_t>(AX) + g.Left,
                  top = static_cast<int64_t>(ABaseline) + g.Top;
    for (int64_t row = std::max<int64_t>(0, -top); row < g.Height && top + row < height; ++row) {
      auto* line = reinterpret_cast<QRgb*>(APicture.scanLine(static_cast<int>(top + row)));
      const uint8_t* alpha = g.Alpha.data() + row * g.Width;
      for (int64_t col = std::max<int64_t>(0, -left); col < g.Width && left + col < width; ++col) {
        const uint32_t coverage = alpha[col];
        if (coverage == 0) continue;
        QRgb& pixel = line[left + col];
        pixel = coverage == 255 ? pen : BlendCoverage(pen, coverage, pixel);
      }
    }
  }
}

std::optional<std::pair<TAdvanceMode, TRasterMode>> FindQtPictureModes(const std::string& AFamily,
                                                                       const std::string& AFile,
                                                                       int32_t APixelSize) {
  // Qt's raster engine caches glyphs up to 64 pixels.
  if (APixelSize < 1 || APixelSize > 64) return std::nullopt;
  const QString probe = QString::fromLatin1(kProbeText);
  QFont font(ToQString(AFamily));
  font.setPixelSize(APixelSize);
  const QFontMetrics fm(font);
  const int margin = APixelSize;
  const int width = fm.horizontalAdvance(probe) + 2 * margin;
  const int height = fm.height() + 2 * margin;
  QImage blank(width, height, QImage::Format_RGB32);
  blank.fill(Qt::white);
  QImage qt = blank;
  {
    QPainter p(&qt);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(margin, margin + fm.ascent(), probe);
  }
  using H = TRasterMode::THinting;
  const TRasterMode rasters[] = {{H::Light, true}, {H::Full, false}, {H::None, true}};
  for (const TRasterMode raster : rasters) {
    for (const TAdvanceMode advance : kAdvanceModes) {
      const std::optional<TLineOutline> line =
          OutlineLineFromFile(AFile, APixelSize, kProbeText, advance, raster);
      if (!line) return std::nullopt;
      if (line->Width != fm.horizontalAdvance(probe) || line->Height != fm.height()) continue;
      QImage ours = blank;
      DrawLineOnPicture(ours, margin, margin + line->Ascent, *line, qRgb(0, 0, 0));
      if (ours == qt) return std::make_pair(advance, raster);
    }
  }
  return std::nullopt;
}

TLineOutliner::TLineOutliner(std::vector<TJob> AJobs, int32_t APixelSize, bool APictures)
    : FJobs(std::move(AJobs)),
      FPixelSize(APixelSize),
      FResults(FJobs.size()),
      FDone(FJobs.size(), 0) {
  // The first family that can tell gives Qt's mode here.
  std::set<std::string> seen;
  std::optional<TAdvanceMode> mode;
  for (const TJob& job : FJobs) {
    if (job.File.empty() || !seen.insert(job.File).second) continue;
    if (APictures) {
      if (const auto modes = FindQtPictureModes(job.Family, job.File, FPixelSize)) {
        mode = modes->first;
        FRaster = modes->second;
      }
    } else {
      mode = FindQtAdvanceMode(job.Family, job.File, FPixelSize);
    }
    if (mode || seen.size() >= 8) break;
  }
  if (!mode) {
    std::fill(FDone.begin(), FDone.end(), 1);
    return;
  }
  FMode = *mode;
  const size_t workers =
      std::min(static_cast<size_t>(TFontClassifier::ProcessorCount()), FJobs.size());
  try {
    for (size_t k = 0; k < workers; ++k) FWorkers.emplace_back([this] { Work(); });
  } catch (...) {
    // No thread to be had: the workers started make every line, and without
    // one every line is drawn through Qt (a thread left unjoined would end the
    // program).
    if (FWorkers.empty()) std::fill(FDone.begin(), FDone.end(), 1);
  }
}

TLineOutliner::~TLineOutliner() {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
  }
  FChanged.notify_all();
  for (std::thread& t : FWorkers) t.join();
}

void TLineOutliner::Work() {
  for (;;) {
    size_t i = 0;
    {
      std::unique_lock<std::mutex> lock(FLock);
      FChanged.wait(lock, [&] { return FStop || FNext >= FJobs.size() || FNext < FTaken + kLookAhead; });
      if (FStop || FNext >= FJobs.size()) return;
      i = FNext++;
    }
    std::optional<TLineOutline> outline;
    try {
      if (!FJobs[i].File.empty())
        outline = OutlineLineFromFile(FJobs[i].File, FPixelSize, FJobs[i].Text, FMode, FRaster);
    } catch (...) {
      outline.reset();  // the line is drawn through Qt instead
    }
    {
      const std::lock_guard<std::mutex> lock(FLock);
      FResults[i] = std::move(outline);
      FDone[i] = 1;
    }
    FChanged.notify_all();
  }
}

std::optional<TLineOutline> TLineOutliner::Take(size_t AIndex) {
  std::unique_lock<std::mutex> lock(FLock);
  if (AIndex >= FJobs.size()) return std::nullopt;
  if (FDone[AIndex] == 0) {
    // Lines skipped over let the workers reach this one.
    FTaken = std::max(FTaken, AIndex);
    FChanged.notify_all();
    FChanged.wait(lock, [&] { return FDone[AIndex] != 0; });
  }
  std::optional<TLineOutline> outline = std::move(FResults[AIndex]);
  FResults[AIndex].reset();
  FTaken = std::max(FTaken, AIndex + 1);
  lock.unlock();
  FChanged.notify_all();
  return outline;
}
