#include "fonts/LineOutlines.h"

#include <hb-ft.h>
#include FT_ADVANCES_H
#include <hb.h>

#include <QFont>
#include <QFontMetrics>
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

}  // namespace

std::optional<TLineOutline> OutlineLineFromFile(const std::string& AFile, int32_t APixelSize,
                                                const std::string& AText, TAdvanceMode AMode) {
  const QString text = ToQString(AText);
  for (const QChar c : text)
    if (!LaidOutAsOneLatinRun(c.unicode())) return std::nullopt;
  // FreeType takes sizes in 26.6 within 32 bits.
  if (APixelSize <= 0 || APixelSize > kMaxPixelSize) return std::nullopt;
  const TFacePtr face = OpenSizedFace(AFile, APixelSize);
  if (!face) return std::nullopt;
  FT_Face ft = face.get();
  const std::optional<TShaped> shaped = Shape(ft, text, AMode);
  if (!shaped) return std::nullopt;
  TLineOutline out;
  for (size_t i = 0; i < shaped->Glyphs.size(); ++i) {
    if (FT_Load_Glyph(ft, shaped->Glyphs[i], FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      return std::nullopt;
    AddOutlineToPath(out.Path, ft->glyph->outline, shaped->X[i] / 64.0, shaped->Y[i] / 64.0);
  }
  int32_t ascent = 0, descent = 0;
  HeightMetrics(ft, APixelSize, true, ascent, descent);
  out.Ascent = RoundFixed(ascent);
  out.Height = out.Ascent + RoundFixed(descent);
  // Rounded as Qt rounds its own 26.6 measures, so the width equals Qt's.
  out.Width = RoundFixed(static_cast<int32_t>(std::clamp<int64_t>(shaped->Width, 0, INT32_MAX)));
  return out;
}

std::optional<TAdvanceMode> FindQtAdvanceMode(const std::string& AFamily, const std::string& AFile,
                                              int32_t APixelSize) {
  // Kerned pairs and letters whose advances round in both directions.
  const QString probe = QStringLiteral("AVATAR Wa To Ty, Example Text fi 1,5");
  QFont font(ToQString(AFamily));
  font.setPixelSize(APixelSize);
  QPainterPath qtPath;
  qtPath.addText(0, 0, font, probe);
  const QFontMetrics fm(font);
  const TAdvanceMode modes[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const TAdvanceMode mode : modes) {
    const std::optional<TLineOutline> line =
        OutlineLineFromFile(AFile, APixelSize, FromQString(probe), mode);
    if (!line || line->Ascent != fm.ascent() || line->Height != fm.height()) return std::nullopt;
    if (FirstContourDifference(line->Path, qtPath, kProbeTolerance) < 0) return mode;
  }
  return std::nullopt;
}

TLineOutliner::TLineOutliner(std::vector<TJob> AJobs, int32_t APixelSize)
    : FJobs(std::move(AJobs)),
      FPixelSize(APixelSize),
      FResults(FJobs.size()),
      FDone(FJobs.size(), 0) {
  // The first family that can tell gives Qt's mode here.
  std::set<std::string> seen;
  std::optional<TAdvanceMode> mode;
  for (const TJob& job : FJobs) {
    if (job.File.empty() || !seen.insert(job.File).second) continue;
    mode = FindQtAdvanceMode(job.Family, job.File, FPixelSize);
    if (mode || seen.size() >= 8) break;
  }
  if (!mode) {
    std::fill(FDone.begin(), FDone.end(), 1);
    return;
  }
  FMode = *mode;
  const size_t workers =
      std::min(static_cast<size_t>(TFontClassifier::ProcessorCount()), FJobs.size());
  for (size_t k = 0; k < workers; ++k) FWorkers.emplace_back([this] { Work(); });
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
        outline = OutlineLineFromFile(FJobs[i].File, FPixelSize, FJobs[i].Text, FMode);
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
