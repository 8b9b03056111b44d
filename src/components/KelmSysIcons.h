// An image list of 16 x 16 icons from the desktop's icon theme: the folder
// icon and one icon per file extension, chosen by the generic icon names of
// the shared MIME database. Icons are GUI objects: every call belongs on the
// GUI thread (readers on other threads ask through it).
#pragma once

#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "components/KelmMimeTypeFinder.h"
#include "foundation/KelmHashTables.h"

// Makes the desktop's icon themes findable where Qt alone finds none (the
// offscreen platform, no desktop session): the "icons" folders of
// XDG_DATA_DIRS, ~/.local/share/icons and ~/.icons join the search path, and
// "Adwaita" stands in for an empty or "hicolor" theme name. Once per process.
void EnsureIconThemeSearchPath();

// The theme icon of a name at ASize pixels; a null image when the theme has none.
QImage LoadThemeIconImage(const std::string& AName, int32_t ASize);

// An image of ASize x ASize whose pixels are either opaque (alpha of 151 or
// more) or fully transparent, the icon centred when it is smaller.
QImage ToMaskedIconImage(const QImage& AImage, int32_t ASize);

// What LoadIconIndex is asked for.
enum TSysIconKind : int32_t {
  sikExtension = 0,  // an upper-case extension; cached
  sikFile = 1,       // a file path
  sikFileName = 2,   // a file name whose extension is looked up (cache read only)
  sikFolder = 3,
};

class TSysIconsImageList {
 public:
  explicit TSysIconsImageList(const std::string& AMimeFolder = "/usr/share/mime/");

  // The icon of a file by its extension in any letter case, or of the file
  // itself when it has none; -1 when no icon could be loaded. Failures are
  // remembered like icons, so a theme without them is not asked again.
  int32_t GetFileIconIndex(const std::string& APath);
  // The folder icon, loaded once; -1 when the theme has none (not asked again).
  int32_t GetFolderIconIndex(const std::string& APath);
  int32_t GetCachedIndex(const std::string& AKey) const;
  int32_t LoadIconIndex(const std::string& AName, TSysIconKind AKind);

  int32_t FolderIconIndex() const { return FFolderIconIndex; }
  int32_t Count() const { return static_cast<int32_t>(FImages.size()); }
  int32_t IconSize() const { return FIconSize; }
  const QPixmap& Pixmap(int32_t AIndex) const { return FImages[static_cast<size_t>(AIndex)]; }
  const TMimeTypeFinder& MimeTypes() const { return FMimeTypes; }

  // Where theme icons come from; tests put in a theme of their own.
  std::function<QImage(const std::string& AName, int32_t ASize)> IconLoader = LoadThemeIconImage;

 private:
  // The first name of the chain that loads (each also tried with "-ltr"),
  // made into the list's kind of image; a null image when none loads.
  QImage LoadFirst(std::initializer_list<std::string> ANames);
  int32_t Append(const QImage& AImage);

  TStrIntHashTable FExtensionCache{263};
  // Requests without a cached extension share one image per icon name, so
  // that a list of files without extensions does not grow with every file.
  TStrIntHashTable FIconNameCache{263};
  int32_t FFolderIconIndex = -1;
  bool FFolderIconTried = false;  // -1 alone cannot tell "not tried" from "failed"
  int32_t FIconSize = 16;
  TMimeTypeFinder FMimeTypes;
  std::vector<QPixmap> FImages;
};
