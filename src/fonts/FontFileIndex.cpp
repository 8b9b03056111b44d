#include "fonts/FontFileIndex.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <memory>
#include <tuple>

std::vector<TFontFaceInfo> ListInstalledFontFaces() {
  std::vector<TFontFaceInfo> faces;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                  FcPatternDestroy);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_SLANT, FC_WEIGHT, FC_WIDTH, FC_VARIABLE,
                       nullptr),
      FcObjectSetDestroy);
  if (!pattern || !objects) return faces;
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(
      FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
  if (!set) return faces;
  faces.reserve(static_cast<size_t>(set->nfont));
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    FcChar8* file = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    TFontFaceInfo face;
    face.File = reinterpret_cast<const char*>(file);
    int value = 0;
    if (FcPatternGetInteger(p, FC_INDEX, 0, &value) == FcResultMatch) face.Index = value;
    if (FcPatternGetInteger(p, FC_SLANT, 0, &value) == FcResultMatch) face.Slant = value;
    double d = 0;
    // A weight or width given as a range belongs to a variable font.
    if (FcPatternGetDouble(p, FC_WEIGHT, 0, &d) == FcResultMatch)
      face.Weight = d;
    else
      face.Variable = true;
    if (FcPatternGetDouble(p, FC_WIDTH, 0, &d) == FcResultMatch)
      face.Width = d;
    else
      face.Variable = true;
    FcBool variable = FcFalse;
    if (FcPatternGetBool(p, FC_VARIABLE, 0, &variable) == FcResultMatch && variable)
      face.Variable = true;
    for (int k = 0; FcPatternGetString(p, FC_FAMILY, k, &file) == FcResultMatch; ++k)
      if (file) face.Families.emplace_back(reinterpret_cast<const char*>(file));
    faces.push_back(std::move(face));
  }
  return faces;
}

std::set<std::string> ListFirstFamilyNames() {
  std::set<std::string> names;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                  FcPatternDestroy);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_FAMILY, nullptr), FcObjectSetDestroy);
  if (!pattern || !objects) return names;
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(
      FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
  if (!set) return names;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
      names.emplace(reinterpret_cast<const char*>(family));
  }
  return names;
}

std::map<std::string, std::string> ResolveFontFamilies(const std::vector<TFontFaceInfo>& AFaces) {
  struct TBest {
    const TFontFaceInfo* Face = nullptr;
    std::tuple<bool, double, double> Rank;
    bool Tie = false;
  };
  std::map<std::string, TBest> best;
  for (const TFontFaceInfo& face : AFaces) {
    const auto rank = std::make_tuple(face.Slant != 0, std::fabs(face.Weight - 80),
                                      std::fabs(face.Width - 100));
    for (const std::string& family : face.Families) {
      TBest& b = best[family];
      if (b.Face && b.Face->File == face.File && b.Face->Index == face.Index) continue;
      if (!b.Face || rank < b.Rank) {
        b = {&face, rank, false};
      } else if (rank == b.Rank) {
        b.Tie = true;
      }
    }
  }
  std::map<std::string, std::string> files;
  for (const auto& [family, b] : best)
    if (!b.Tie && b.Face->Index == 0 && !b.Face->Variable) files.emplace(family, b.Face->File);
  return files;
}
