#include "fonts/LineOutlines.h"

#include <fontconfig/fontconfig.h>
#include <hb-ft.h>
#include FT_ADVANCES_H
#include FT_FONT_FORMATS_H
#include <hb-ot.h>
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
// How far contour bounds may lie apart: 1/64 pixel, Qt's own unit, and a
// little for the flattening of curves. Points inside a contour are not compared.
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

bool IsOneLatinRun(const QString& AText) {
  return std::all_of(AText.begin(), AText.end(),
                     [](QChar c) { return LaidOutAsOneLatinRun(c.unicode()); });
}

// Qt may draw such fonts from their own pictures; and it draws TrueType fonts
// without hinting programs (DejaVu Math TeX Gyre) in ways of its own.
bool PicturedOtherwise(FT_Face AFace) {
  return FT_HAS_FIXED_SIZES(AFace) || FT_HAS_COLOR(AFace) ||
         (HasSfntTable(AFace, FT_MAKE_TAG('g', 'l', 'y', 'f')) &&
          !HasSfntTable(AFace, FT_MAKE_TAG('f', 'p', 'g', 'm')));
}

// Does HarfBuzz kern a Latin run of this font by its kern table? It does
// where the GPOS table has no kern feature for the script and language it
// picks for the run (Cardo kerns only Hebrew there), or there is no GPOS.
bool KernsByKernTable(FT_Face AFace) {
  if (!HasSfntTable(AFace, FT_MAKE_TAG('k', 'e', 'r', 'n'))) return false;
  if (!HasSfntTable(AFace, FT_MAKE_TAG('G', 'P', 'O', 'S'))) return true;
  const std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face(
      hb_ft_face_create_referenced(AFace), hb_face_destroy);
  hb_tag_t scripts[HB_OT_MAX_TAGS_PER_SCRIPT], languages[HB_OT_MAX_TAGS_PER_LANGUAGE];
  unsigned int scriptCount = HB_OT_MAX_TAGS_PER_SCRIPT, languageCount = HB_OT_MAX_TAGS_PER_LANGUAGE;
  hb_ot_tags_from_script_and_language(HB_SCRIPT_LATIN, hb_language_get_default(), &scriptCount,
                                      scripts, &languageCount, languages);
  unsigned int script = 0, language = HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX, feature = 0;
  hb_tag_t chosen = 0;
  // Falls back to the default script as shaping does.
  if (!hb_ot_layout_table_select_script(face.get(), HB_OT_TAG_GPOS, scriptCount, scripts, &script,
                                        &chosen) &&
      chosen == HB_TAG_NONE)
    return true;
  hb_ot_layout_script_select_language(face.get(), HB_OT_TAG_GPOS, script, languageCount, languages,
                                      &language);
  return !hb_ot_layout_language_find_feature(face.get(), HB_OT_TAG_GPOS, script, language,
                                             HB_TAG('k', 'e', 'r', 'n'), &feature);
}

// The kind of font whose fonts Qt draws alike: FreeType's format, with the
// TrueType fonts that carry hinting programs and the CFF2 ones apart, and the
// fonts kerned by an old kern table apart again: under full hinting Qt places
// their glyphs otherwise than those of fonts kerned by GPOS.
std::string FontKind(FT_Face AFace) {
  const char* format = FT_Get_Font_Format(AFace);
  std::string kind = format ? format : "";
  if (HasSfntTable(AFace, FT_MAKE_TAG('C', 'F', 'F', '2')))
    kind = "CFF2";
  else if (HasSfntTable(AFace, FT_MAKE_TAG('f', 'p', 'g', 'm')))
    kind += " with hinting programs";
  if (KernsByKernTable(AFace)) kind += ", kerned by a kern table";
  return kind;
}

std::optional<TLineOutline> OutlineLine(FT_Face AFace, int32_t APixelSize, const QString& AText,
                                        TAdvanceMode AMode,
                                        const std::optional<TRasterMode>& ARaster) {
  const std::optional<TShaped> shaped = Shape(AFace, AText, AMode);
  if (!shaped) return std::nullopt;
  TLineOutline out;
  if (ARaster) {
    if (!AddGlyphPictures(out, AFace, *shaped, *ARaster)) return std::nullopt;
  } else {
    for (size_t i = 0; i < shaped->Glyphs.size(); ++i) {
      if (FT_Load_Glyph(AFace, shaped->Glyphs[i], FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
          AFace->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return std::nullopt;
      AddOutlineToPath(out.Path, AFace->glyph->outline, shaped->X[i] / 64.0, shaped->Y[i] / 64.0);
    }
  }
  int32_t ascent = 0, descent = 0;
  HeightMetrics(AFace, APixelSize, true, ascent, descent);
  out.Ascent = RoundFixed(ascent);
  out.Height = out.Ascent + RoundFixed(descent);
  // Rounded as Qt rounds its own 26.6 measures, so the width equals Qt's.
  out.Width = RoundFixed(static_cast<int32_t>(std::clamp<int64_t>(shaped->Width, 0, INT32_MAX)));
  return out;
}

// The face a line can be drawn from: its text in one Latin run, and for a
// picture (APictures) a font Qt draws from its glyph cache.
TFacePtr FaceForLine(const std::string& AFile, int32_t APixelSize, const QString& AText,
                     bool APictures) {
  // FreeType takes sizes in 26.6 within 32 bits.
  if (!IsOneLatinRun(AText) || APixelSize <= 0 || APixelSize > kMaxPixelSize) return nullptr;
  TFacePtr face = OpenSizedFace(AFile, APixelSize);
  if (face && APictures && PicturedOtherwise(face.get())) return nullptr;
  return face;
}

}  // namespace

std::optional<TLineOutline> OutlineLineFromFile(const std::string& AFile, int32_t APixelSize,
                                                const std::string& AText, TAdvanceMode AMode,
                                                const std::optional<TRasterMode>& ARaster) {
  const QString text = ToQString(AText);
  const TFacePtr face = FaceForLine(AFile, APixelSize, text, ARaster.has_value());
  if (!face) return std::nullopt;
  return OutlineLine(face.get(), APixelSize, text, AMode, ARaster);
}

namespace {

// QtAdvanceModes, but nothing at all where the probe line cannot be outlined
// from AFile (a glyph it lacks): that tells nothing of how Qt draws the file.
// The file is read first, so such a file costs no Qt font engine.
std::optional<std::vector<TAdvanceMode>> ProbeAdvanceModes(const std::string& AFamily,
                                                           const std::string& AFile,
                                                           int32_t APixelSize) {
  const QString probe = QString::fromLatin1(kProbeText);
  // One face for every mode: the file is read once.
  const TFacePtr face = FaceForLine(AFile, APixelSize, probe, false);
  if (!face) return std::nullopt;
  std::vector<TLineOutline> lines;
  for (const TAdvanceMode mode : kAdvanceModes) {
    std::optional<TLineOutline> line = OutlineLine(face.get(), APixelSize, probe, mode, {});
    if (!line) return std::nullopt;
    lines.push_back(std::move(*line));
  }
  QFont font(ToQString(AFamily));
  font.setPixelSize(APixelSize);
  QPainterPath qtPath;
  qtPath.addText(0, 0, font, probe);
  const QFontMetrics fm(font);
  std::vector<TAdvanceMode> modes;
  // The placing of glyphs moves no line metric: one line tells them for all.
  if (lines.front().Ascent != fm.ascent() || lines.front().Height != fm.height()) return modes;
  for (size_t m = 0; m < lines.size(); ++m)
    if (FirstContourDifference(lines[m].Path, qtPath, kProbeTolerance) < 0)
      modes.push_back(kAdvanceModes[m]);
  return modes;
}

}  // namespace

std::vector<TAdvanceMode> QtAdvanceModes(const std::string& AFamily, const std::string& AFile,
                                         int32_t APixelSize) {
  return ProbeAdvanceModes(AFamily, AFile, APixelSize).value_or(std::vector<TAdvanceMode>());
}

std::optional<TAdvanceMode> FindQtAdvanceMode(const std::string& AFamily, const std::string& AFile,
                                              int32_t APixelSize) {
  const std::vector<TAdvanceMode> modes = QtAdvanceModes(AFamily, AFile, APixelSize);
  if (modes.empty()) return std::nullopt;
  return modes.front();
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

namespace {

using TPictureModes = std::vector<std::pair<TAdvanceMode, TRasterMode>>;

// QtPictureModes, but nothing at all where the probe line cannot be drawn from
// AFile, as ProbeAdvanceModes.
std::optional<TPictureModes> ProbePictureModes(const std::string& AFamily, const std::string& AFile,
                                               int32_t APixelSize) {
  // Qt's raster engine caches glyphs up to 64 pixels.
  if (APixelSize < 1 || APixelSize > 64) return TPictureModes();
  const QString probe = QString::fromLatin1(kProbeText);
  const TFacePtr face = FaceForLine(AFile, APixelSize, probe, true);
  if (!face) return std::nullopt;
  using H = TRasterMode::THinting;
  const TRasterMode rasters[] = {{H::Light, true}, {H::Full, false}, {H::None, true}};
  std::vector<std::pair<TPictureModes::value_type, TLineOutline>> lines;
  for (const TRasterMode raster : rasters) {
    for (const TAdvanceMode advance : kAdvanceModes) {
      std::optional<TLineOutline> line =
          OutlineLine(face.get(), APixelSize, probe, advance, raster);
      if (!line) return std::nullopt;
      lines.emplace_back(std::pair(advance, raster), std::move(*line));
    }
  }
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
  TPictureModes modes;
  for (const auto& [mode, line] : lines) {
    if (line.Width != fm.horizontalAdvance(probe) || line.Height != fm.height()) continue;
    QImage ours = blank;
    DrawLineOnPicture(ours, margin, margin + line.Ascent, line, qRgb(0, 0, 0));
    if (ours == qt) modes.push_back(mode);
  }
  return modes;
}

}  // namespace

std::vector<std::pair<TAdvanceMode, TRasterMode>> QtPictureModes(const std::string& AFamily,
                                                                 const std::string& AFile,
                                                                 int32_t APixelSize) {
  return ProbePictureModes(AFamily, AFile, APixelSize).value_or(TPictureModes());
}

std::optional<std::pair<TAdvanceMode, TRasterMode>> FindQtPictureModes(const std::string& AFamily,
                                                                       const std::string& AFile,
                                                                       int32_t APixelSize) {
  const auto modes = QtPictureModes(AFamily, AFile, APixelSize);
  if (modes.empty()) return std::nullopt;
  return modes.front();
}

namespace {

// Agreeing files of one kind probed before its other files are drawn in the
// modes left to it.
constexpr size_t kLeastAgreeingProbes = 2;

// The same line to the bit: glyph pictures, or the path point by point.
bool SameLine(const TLineOutline& A, const TLineOutline& B) {
  // QPainterPath's own comparison allows a little, which a page could show.
  if (A.Ascent != B.Ascent || A.Height != B.Height || A.Width != B.Width ||
      A.Glyphs != B.Glyphs || A.Path.elementCount() != B.Path.elementCount())
    return false;
  for (int i = 0; i < A.Path.elementCount(); ++i) {
    const QPainterPath::Element a = A.Path.elementAt(i), b = B.Path.elementAt(i);
    if (a.type != b.type || a.x != b.x || a.y != b.y) return false;
  }
  return true;
}

using TPatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

}  // namespace

// How fontconfig's rules have Qt render a face: Qt builds a pattern of the
// family it asks for, the file, the face and the pixel size, and reads the
// antialiasing, hint style and autohinting from its match. Font packages ship
// rules that set these for their own families and sizes.
class TLineOutliner::TRenderingRules {
 public:
  // GUI thread: the configuration's own patterns of the jobs' files, which
  // hold every element a rule may test (a listing's copies hold only those
  // listed). The reference keeps them for the outliner's life.
  explicit TRenderingRules(const std::vector<TJob>& AJobs) : FConfig(FcConfigReference(nullptr)) {
    if (!FConfig) return;
    std::set<std::string> files;
    for (const TJob& job : AJobs)
      if (!job.File.empty()) files.insert(job.File);
    // The tests, and hosts, add fonts of their own as application fonts.
    for (const FcSetName which : {FcSetSystem, FcSetApplication}) {
      const FcFontSet* set = FcConfigGetFonts(FConfig, which);
      for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file ||
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) != FcResultMatch || index != 0)
          continue;
        const std::string name = reinterpret_cast<const char*>(file);
        if (files.count(name) && FFaces.emplace(name, set->fonts[i]).second)
          FcPatternReference(set->fonts[i]);
      }
    }
  }
  ~TRenderingRules() {
    for (const auto& [file, face] : FFaces) FcPatternDestroy(face);
    if (FConfig) FcConfigDestroy(FConfig);
  }
  TRenderingRules(const TRenderingRules&) = delete;
  TRenderingRules& operator=(const TRenderingRules&) = delete;

  // Part of the kind's key: what the rules give face 0 of AFile, selected by
  // AFamily, at APixelSize. Any thread. A file fontconfig does not list is a
  // kind of its own.
  std::string Key(const std::string& AFamily, const std::string& AFile, int32_t APixelSize) const {
    const auto face = FFaces.find(AFile);
    if (face == FFaces.end()) return ", unlisted";
    const TPatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
    if (!pattern ||
        !FcPatternAddString(pattern.get(), FC_FAMILY,
                            reinterpret_cast<const FcChar8*>(AFamily.c_str())) ||
        !FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(AFile.c_str())) ||
        !FcPatternAddInteger(pattern.get(), FC_INDEX, 0) ||
        !FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, APixelSize) ||
        !FcConfigSubstitute(FConfig, pattern.get(), FcMatchPattern))
      return ", unlisted";
    FcDefaultSubstitute(pattern.get());
    const TPatternPtr rendered(FcFontRenderPrepare(FConfig, pattern.get(), face->second),
                               FcPatternDestroy);
    if (!rendered) return ", unlisted";
    // Absent, as Qt takes them: antialiased, fully hinted, not autohinted.
    FcBool antialias = FcTrue, autohint = FcFalse;
    int hintStyle = FC_HINT_FULL;
    FcPatternGetBool(rendered.get(), FC_ANTIALIAS, 0, &antialias);
    FcPatternGetBool(rendered.get(), FC_AUTOHINT, 0, &autohint);
    FcPatternGetInteger(rendered.get(), FC_HINT_STYLE, 0, &hintStyle);
    return ", antialias " + std::to_string(antialias) + ", hint style " +
           std::to_string(hintStyle) + ", autohint " + std::to_string(autohint);
  }

 private:
  FcConfig* const FConfig;
  std::map<std::string, FcPattern*> FFaces;  // face 0 of each file
};

TLineOutliner::TLineOutliner(std::vector<TJob> AJobs, int32_t APixelSize, bool APictures)
    : FJobs(std::move(AJobs)),
      FPixelSize(APixelSize),
      FPictures(APictures),
      FRules(std::make_unique<const TRenderingRules>(FJobs)),
      FResults(FJobs.size()),
      FDone(FJobs.size(), 0) {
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

std::vector<TLineOutliner::TModes> TLineOutliner::ModesToDraw(const TKind& AKind,
                                                              const std::string& AFile) {
  const auto probed = AKind.Probed.find(AFile);
  if (probed != AKind.Probed.end() && probed->second) {
    // A file probed is drawn only in modes of its own, and one that
    // disagreed is left to Qt, whatever later probes find.
    const std::vector<TModes>& own = *probed->second;
    if (!AKind.Mixed) {
      std::vector<TModes> common;
      for (const TModes& m : own)
        if (std::find(AKind.Candidates.begin(), AKind.Candidates.end(), m) !=
            AKind.Candidates.end())
          common.push_back(m);
      if (!common.empty()) return common;
    }
    return own;
  }
  // Not probed, or its probe could not tell: the kind's way, once it is known.
  if (AKind.Mixed || AKind.Agreeing < kLeastAgreeingProbes) return {};
  return AKind.Candidates;
}

void TLineOutliner::MakeAhead(const std::string& AKind, const TOutlineIn& AOutline,
                              TMadeOutlines& AMade) {
  try {
    std::vector<TModes> modes;
    {
      const std::lock_guard<std::mutex> lock(FLock);
      const auto kind = FKinds.find(AKind);
      if (kind == FKinds.end() || kind->second.Mixed ||
          kind->second.Agreeing < kLeastAgreeingProbes || kind->second.Candidates.size() < 2)
        return;
      modes = kind->second.Candidates;
    }
    for (const TModes& m : modes) AMade.emplace_back(m, AOutline(m));
  } catch (...) {
    // Made in turn instead.
  }
}

std::optional<TLineOutline> TLineOutliner::AlikeUnderEach(const std::vector<TModes>& AModes,
                                                          const TOutlineIn& AOutline,
                                                          TMadeOutlines& AMade,
                                                          bool& ADiffer) noexcept {
  ADiffer = false;
  try {
    size_t first = AMade.size();
    for (const TModes& m : AModes) {
      auto made = std::find_if(AMade.begin(), AMade.end(), [&](const auto& e) { return e.first == m; });
      if (made == AMade.end()) made = AMade.emplace(AMade.end(), m, AOutline(m));
      if (!made->second) return std::nullopt;
      const size_t at = static_cast<size_t>(made - AMade.begin());
      if (first == AMade.size()) {
        first = at;
      } else if (!SameLine(*AMade[first].second, *made->second)) {
        ADiffer = true;
        return std::nullopt;
      }
    }
    if (first == AMade.size()) return std::nullopt;
    return std::move(AMade[first].second);
  } catch (...) {
    return std::nullopt;  // Qt draws the line
  }
}

bool TLineOutliner::ProbeInTurn(std::unique_lock<std::mutex>& ALock, size_t AIndex,
                                const std::string& AKind) {
  // Only the line whose turn it is asks, so one probe at most is pending.
  TKind& k = FKinds[AKind];
  const std::string& file = FJobs[AIndex].File;
  FProbe.emplace(AIndex, AKind);
  FChanged.notify_all();
  FChanged.wait(ALock, [&] { return FStop || k.Mixed || k.Probed.count(file) != 0; });
  return !FStop;
}

std::optional<TLineOutline> TLineOutliner::OutlineInTurn(size_t AIndex, const std::string* AKind,
                                                         const TOutlineIn& AOutline) {
  TMadeOutlines made;
  if (AKind) MakeAhead(*AKind, AOutline, made);
  std::unique_lock<std::mutex> lock(FLock);
  // Lines are settled in their order, so that which files are probed, and so
  // which lines Qt draws, does not hang on the workers' timing.
  FChanged.wait(lock, [&] { return FStop || FTurn == AIndex; });
  if (FStop) return std::nullopt;
  std::optional<TModes> single;
  std::optional<TLineOutline> outline;
  if (AKind) try {
    TKind& k = FKinds[*AKind];
    const std::string& file = FJobs[AIndex].File;
    for (;;) {
      // Each probe settles the file or ends the kind's probing: this ends.
      const bool mayProbe = !k.Mixed && k.Probed.count(file) == 0;
      if (mayProbe && k.Agreeing < kLeastAgreeingProbes) {
        if (!ProbeInTurn(lock, AIndex, *AKind)) return std::nullopt;
        continue;
      }
      const std::vector<TModes> modes = ModesToDraw(k, file);
      if (modes.size() <= 1) {
        if (!modes.empty()) single = modes.front();
        break;
      }
      // Several modes left: the line is drawn only where they all draw it
      // alike. Made while the turn stays this line's, so the kind cannot change.
      lock.unlock();
      bool differ = false;
      outline = AlikeUnderEach(modes, AOutline, made, differ);
      lock.lock();
      if (FStop) return std::nullopt;
      if (outline || !differ || !mayProbe) break;
      if (!ProbeInTurn(lock, AIndex, *AKind)) return std::nullopt;
    }
  } catch (...) {
    // Qt draws the line; the turn passes on all the same
    single.reset();
    outline.reset();
  }
  ++FTurn;
  lock.unlock();
  FChanged.notify_all();
  if (single) {
    // Made here, beside the other workers, unless made ahead.
    const auto ahead =
        std::find_if(made.begin(), made.end(), [&](const auto& e) { return e.first == *single; });
    outline = ahead != made.end() ? std::move(ahead->second) : AOutline(*single);
  }
  return outline;
}

void TLineOutliner::Settle(TKind& AKind, const std::string& AFile,
                           std::optional<std::vector<TModes>> AModes) {
  if (AModes) {
    // Qt draws a kind in one way: the modes every probe agrees under. A file
    // that agrees under none of them shows that it does not, and the files of
    // the kind that are not probed are left to Qt.
    std::vector<TModes> common;
    for (const TModes& m : AModes.value())
      if (AKind.Agreeing == 0 ||
          std::find(AKind.Candidates.begin(), AKind.Candidates.end(), m) != AKind.Candidates.end())
        common.push_back(m);
    if (common.empty()) {
      AKind.Mixed = true;
    } else {
      AKind.Candidates = std::move(common);
      ++AKind.Agreeing;
    }
  }
  AKind.Probed[AFile] = std::move(AModes);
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
    const TJob& job = FJobs[i];
    struct {
      QString Text;
      TFacePtr Face;
    } line;
    std::string kind;
    try {
      line.Text = ToQString(job.Text);
      if (!job.File.empty()) line.Face = FaceForLine(job.File, FPixelSize, line.Text, FPictures);
      if (line.Face) kind = FontKind(line.Face.get()) + FRules->Key(job.Family, job.File, FPixelSize);
    } catch (...) {
      line.Face.reset();  // the line is drawn through Qt instead
    }
    // Two pointers: held without an allocation, so making it cannot throw.
    const TOutlineIn outlineIn = [this, &line](const TModes& AModes) -> std::optional<TLineOutline> {
      try {
        return OutlineLine(line.Face.get(), FPixelSize, line.Text, AModes.first, AModes.second);
      } catch (...) {
        return std::nullopt;
      }
    };
    // Every line takes its turn, so that the lines after it take theirs.
    std::optional<TLineOutline> outline = OutlineInTurn(i, line.Face ? &kind : nullptr, outlineIn);
    {
      const std::lock_guard<std::mutex> lock(FLock);
      FResults[i] = std::move(outline);
      FDone[i] = 1;
    }
    FChanged.notify_all();
  }
}

std::optional<std::vector<TLineOutliner::TModes>> TLineOutliner::Probe(size_t AIndex) const {
  const TJob& job = FJobs[AIndex];
  try {
    std::vector<TModes> modes;
    if (FPictures) {
      const auto found = ProbePictureModes(job.Family, job.File, FPixelSize);
      if (!found) return std::nullopt;
      for (const auto& [advance, raster] : *found) modes.emplace_back(advance, raster);
    } else {
      const auto found = ProbeAdvanceModes(job.Family, job.File, FPixelSize);
      if (!found) return std::nullopt;
      for (const TAdvanceMode advance : *found) modes.emplace_back(advance, std::nullopt);
    }
    return modes;
  } catch (...) {
    return std::nullopt;  // nothing shown either way: Qt draws the file's lines
  }
}

std::optional<TLineOutline> TLineOutliner::Take(size_t AIndex) {
  std::unique_lock<std::mutex> lock(FLock);
  if (AIndex >= FJobs.size()) return std::nullopt;
  if (FDone[AIndex] == 0) {
    // Lines skipped over let the workers reach this one.
    FTaken = std::max(FTaken, AIndex);
    FChanged.notify_all();
    for (;;) {
      FChanged.wait(lock, [&] { return FDone[AIndex] != 0 || FProbe.has_value(); });
      if (FDone[AIndex] != 0) break;
      const auto [job, kind] = *std::exchange(FProbe, std::nullopt);
      lock.unlock();
      std::optional<std::vector<TModes>> modes = Probe(job);
      lock.lock();
      TKind& k = FKinds[kind];
      try {
        Settle(k, FJobs[job].File, std::move(modes));
      } catch (...) {
        // No memory to probe with: the files of the kind not yet shown go to Qt.
        k.Mixed = true;
      }
      FChanged.notify_all();
    }
  }
  std::optional<TLineOutline> outline = std::move(FResults[AIndex]);
  FResults[AIndex].reset();
  FTaken = std::max(FTaken, AIndex + 1);
  lock.unlock();
  FChanged.notify_all();
  return outline;
}
